// Chord banks: the strummer's 24 chord slots as a ".chords" file, or as the "Chords" element
// of the state document.

#include "instrument/VQGParameterList.h"

#include "platform/XmlContentFile.h"
#include "parameters/ParameterIds.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>

namespace
{
constexpr int transposeIndex = params::chordBankTranspose;
// These are the rows of slot 0. The code adds the slot index to reach the others, so slot 5's root
// is at firstRootIndex + 5. Each kind must therefore keep its 24 rows consecutive and in slot
// order.
constexpr int firstRootIndex = params::chordRoot1;
constexpr int firstTypeIndex = params::chordType1;
constexpr int firstPosIndex = params::chordPosition1;

/** Position of `text` in a table, or `fallback` when it is not there. */
template <size_t N>
int indexOr (const VocabTable<N>& table, const juce::String& text, int fallback)
{
    const int i = vocabIndexOf (table, text);
    return i >= 0 ? i : fallback;
}

/** Highest fret a bank may hold: the transpose wraps played frets within 13..24. */
constexpr int highestFret = 24;
} // namespace

juce::File VQGParameterList::chordBankFile (const ChordBankInfo& info)
{
    return vgk::xmlfile::fileIn (info.folder, info.name, ChordBankInfo::extension);
}

// The descriptor is replaced before the file is read, so after a failed read chordBank already
// names the new bank while the slots and rows still hold the former chords. A step in either
// direction then goes on from the file that did not read.
bool VQGParameterList::loadChordBank (ChordBankInfo info)
{
    chordBank = std::move (info);

    auto element = vgk::xmlfile::read (chordBankFile (chordBank), false, vgk::xmlfile::maximumContentFileBytes,
                                       &lastContentFileError);
    if (element == nullptr)
        return false;

    // The flag is up for the whole apply, including the parameter changes it sends. applyChordBank
    // does not raise it itself, so a caller has to, as the state document's restoreChords also
    // does.
    loadingChordBank = true;
    applyChordBank (*element);
    loadingChordBank = false;
    return true;
}

bool VQGParameterList::loadChordBankFile (const juce::File& file)
{
    // Starting from a copy of the current descriptor keeps author, category and key at their
    // present values until the file's own replace them.
    auto info = chordBank;
    info.folder = file.getParentDirectory().getFullPathName();
    info.name = file.getFileNameWithoutExtension();
    return loadChordBank (info);
}

// Reads the bank's attributes into the descriptor, then one slot per child, found by its ID and
// not by its place in the document. A slot without an entry keeps its chord, and of two entries
// with the same ID the later one wins. A table voicing is rebuilt from the root, type and position
// rows, while a hand-made shape goes through storeEditedChord with its frets.
void VQGParameterList::applyChordBank (const juce::XmlElement& element)
{
    // The transpose is reset first: it copies itself into the descriptor's key, which must
    // end up as the file's.
    setNotifying (transposeIndex, 0.0f);

    chordBank.author = element.getStringAttribute ("Author");
    // Text that is not in a table is no error here: the bank still loads, with category index 12
    // or key index 11.
    chordBank.categoryIndex = indexOr (musicStyleNames, element.getStringAttribute ("Category"), 12);
    chordBank.keyIndex = indexOr (noteNames, element.getStringAttribute ("Key"), 11);

    for (auto* entry : element.getChildIterator())
    {
        const int id = vgk::xmlfile::leadingInteger (*entry, "ID", 0);

        // The 25th slot is the detected chord and not part of a bank; other IDs name no slot.
        if (id < 1 || id > numChordSlots)
            continue;

        const int slot = id - 1;
        // Starting from the slot's present record means that a string the entry does not list goes
        // into the steps below with the fret it already had.
        auto chord = chordSlotCopy (slot);

        int root = indexOr (noteNames, entry->getStringAttribute ("Root"), 0);
        int type = indexOr (chordTypeNames, entry->getStringAttribute ("Type"), 0);
        // Wide enough that "Pos" at the int range's ends cannot overflow.
        auto mode = (juce::int64) vgk::xmlfile::leadingInteger (*entry, "Pos", 1) - 1;

        for (auto* string : entry->getChildIterator())
        {
            const int stringNumber = vgk::xmlfile::leadingInteger (*string, "ID", 0);
            if (stringNumber < 1 || stringNumber > 6)
                continue;

            const int fret = vgk::xmlfile::leadingInteger (*string, "Fret", 0);
            // String 6 is stored at index 0 and string 1 at index 5. A fret of 30 is lowered to
            // 24, and a negative one becomes mutedFret.
            chord.frets[(size_t) (6 - stringNumber)] = fret < 0 ? mutedFret : juce::jmin (fret, highestFret);
        }

        if (type == userChordType)
        {
            // A user chord takes its root, type and mode from its frets, in place of the entry's
            // "Root" and "Pos". This relies on the string loop above having filled the frets
            // first.
            chord.identifyFromFrets();
            root = chord.root;
            type = chord.type;
            mode = chord.voicingMode;
        }

        // "Pos" 4 (mode 3) is a hand-made shape: its frets are the chord.
        mode = juce::jlimit<juce::int64> (0, 3, mode);
        // The clamp keeps odd positions usable: "Pos" 0 gives mode -1 and then 0, the first
        // voicing, while "Pos" 9 gives mode 8 and then 3, a hand-made shape.
        if (mode == 3)
        {
            chord.setAll (root, type, 3, -1);   // mode 3 keeps the frets as they are
            storeEditedChord (slot, chord);
            continue;
        }

        // The three rows are sent before the slot's record is built, because the record is made
        // from what the rows hold afterwards.
        setNotifying (firstPosIndex + slot, (float) mode);
        setNotifying (firstTypeIndex + slot, (float) type);
        setNotifying (firstRootIndex + slot, (float) root);

        // Reading the rows back keeps the record in step with the parameters, even where a row
        // ends up with another value than the one sent.
        auto storedInt = [this] (int index) { return (int) getParameter (index)->getValueAsFloat(); };
        chord.setAll (storedInt (firstRootIndex + slot), storedInt (firstTypeIndex + slot),
                      storedInt (firstPosIndex + slot), -1);
        // Drops what storeEditedChord may have armed for an earlier hand-made shape in this slot;
        // a table voicing has no edited frets to keep.
        keptChords[(size_t) slot].armed = false;
        // The chord is worked out before the lock is taken, so the spin lock is held for one
        // assignment.
        const juce::SpinLock::ScopedLockType sl (chordLock);
        chordSlots[(size_t) slot] = chord;
    }

    // This has to come after the loop, because storeEditedChord clears the flag for a hand-made
    // shape.
    chordBankUnchanged = true;
}

std::unique_ptr<juce::XmlElement> VQGParameterList::chordBankToXml (const ChordBankInfo& info) const
{
    // Chord rows may change on the audio thread meanwhile: the bank is read as one copy.
    std::array<GuitarChord, numChordSlots> bank;
    {
        const juce::SpinLock::ScopedLockType sl (chordLock);
        // The copy stops after numChordSlots records, which leaves out the detected chord stored
        // behind them.
        std::copy (chordSlots.begin(), chordSlots.begin() + numChordSlots, bank.begin());
    }

    std::array<int, numChordSlots> positions {};
    for (int slot = 0; slot < numChordSlots; ++slot)
    {
        // A shape edited fret by fret is saved as position 4 ("Pos" 1..3 are table voicings).
        positions[(size_t) slot] = bank[(size_t) slot].voicingMode == 3
                                       ? 3
                                       : (int) getParameter (firstPosIndex + slot)->getValueAsFloat();
    }

    return chordBankElement (info, bank.data(), positions.data());
}

// The upper limit is numChordSlots itself, so index 24 reaches the detected chord, and a larger
// index ends there too.
GuitarChord VQGParameterList::chordSlotCopy (int slot) const noexcept
{
    // Binding the reference reads no chord data. The copy is made by the return statement, while
    // the lock is still held.
    const auto& record = chordSlots[(size_t) juce::jlimit (0, numChordSlots, slot)];
    const juce::SpinLock::ScopedLockType sl (chordLock);
    return record;
}

// Stores a chord with its frets and then brings the slot's three rows into line with it. Index
// numChordSlots is accepted and means the detected chord, which has rows of its own.
void VQGParameterList::storeEditedChord (int slot, const GuitarChord& chord)
{
    if (slot < 0 || slot > numChordSlots)
        return;

    {
        const juce::SpinLock::ScopedLockType sl (chordLock);
        chordSlots[(size_t) slot] = chord;
    }

    // A host sees the position row as 0..2 and may bring a 3 (a hand-made shape) back as 2:
    // the guard below keeps the record whichever of the two the row ends up holding.
    const int position = juce::jlimit (0, 3, (int) chord.voicingMode);
    const int type = juce::jlimit (0, userChordType, (int) chord.type);
    // The second modulo makes negative roots wrap upwards: -1 gives 11, and 14 gives 2.
    const int root = ((int) chord.root % 12 + 12) % 12;
    const int posRow = slot < numChordSlots ? firstPosIndex + slot : params::detectedChordPosition;
    const int rootRow = slot < numChordSlots ? firstRootIndex + slot : params::detectedChordRoot;
    const int typeRow = slot < numChordSlots ? firstTypeIndex + slot : params::detectedChordType;

    // chordBeingStored names the slot while its rows are sent, and -1 means that none is being
    // stored. It has to be set before the first of the three calls and cleared after the last.
    chordBeingStored = slot;
    setNotifying (posRow, (float) position);
    setNotifying (rootRow, (float) root);
    setNotifying (typeRow, (float) type);
    chordBeingStored = -1;

    auto stored = [this] (int row) { return (int) getParameter (row)->getValueAsFloat(); };
    // The values are read back from the rows instead of reusing position, root and type, so that a
    // later comparison is made with what the rows really hold.
    keptChords[(size_t) slot] = { true, stored (rootRow), stored (typeRow), stored (posRow) };
    // The detected chord is not part of the bank, so storing it does not mark the bank as changed.
    if (slot < numChordSlots)
        chordBankUnchanged = false;
    refreshSequencerChordNotes();
}

// Works from its arguments alone and takes no lock, so the caller passes copies. Both arrays must
// hold at least numChordSlots entries. Positions are 0-based here and 1-based in the document, so
// a hand-made shape's 3 is written as "Pos" 4.
std::unique_ptr<juce::XmlElement> VQGParameterList::chordBankElement (const ChordBankInfo& info, const GuitarChord* chords,
                                                                      const int* positions)
{
    auto root = std::make_unique<juce::XmlElement> ("Chords");
    root->setAttribute ("Author", info.author);
    root->setAttribute ("Category", vocabLiteral (musicStyleNames, info.categoryIndex));
    root->setAttribute ("Key", vocabLiteral (noteNames, info.keyIndex));

    for (int slot = 0; slot < numChordSlots; ++slot)
    {
        const auto& chord = chords[slot];
        auto* entry = root->createNewChildElement ("Chord");
        entry->setAttribute ("ID", slot + 1);
        entry->setAttribute ("Root", vocabLiteral (noteNames, chord.root));
        entry->setAttribute ("Type", vocabLiteral (chordTypeNames, chord.type));
        entry->setAttribute ("Pos", positions[slot] + 1);

        for (int stringNumber = 6; stringNumber >= 1; --stringNumber)
        {
            auto* string = entry->createNewChildElement ("String");
            string->setAttribute ("ID", stringNumber);
            string->setAttribute ("Fret", chord.frets[(size_t) (6 - stringNumber)]);
        }
    }

    return root;
}

bool VQGParameterList::saveChordBank (const ChordBankInfo& info)
{
    const auto file = chordBankFile (info);
    if (file.getFullPathName().isEmpty())
        return false;

    auto element = chordBankToXml (info);

    // The new element carries no rating, so one in the file about to be replaced is copied over
    // first. A missing or negative rating is not copied.
    if (file.existsAsFile())
        if (auto previous = vgk::xmlfile::read (file, true))
            if (previous->hasAttribute ("Rating"))
                if (const int rating = vgk::xmlfile::leadingInteger (*previous, "Rating", -1); rating >= 0)
                    element->setAttribute ("Rating", rating);

    return vgk::xmlfile::writeAtomically (*element, file);
}

bool VQGParameterList::stepChordBank (int direction)
{
    // juce::File expects an absolute path, so a bank without such a folder cannot be stepped.
    if (! juce::File::isAbsolutePath (chordBank.folder))
        return false;

    auto files = juce::File (chordBank.folder).findChildFiles (juce::File::findFiles, false,
                                                               juce::String ("*") + ChordBankInfo::extension);
    if (files.isEmpty())
        return false;

    // A directory search promises no order. Sorting makes next and previous go through the names
    // the same way each time.
    files.sort();
    int current = -1;
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFileNameWithoutExtension() == chordBank.name)
            current = i;

    const int n = files.size();
    // Wraps at both ends: with 5 files, stepping back from 0 gives -1 % 5 = -1, then -1 + 5 = 4. A
    // bank that is not in the folder starts at the first file going forward and at the last going
    // back.
    const int next = current < 0 ? (direction > 0 ? 0 : n - 1) : ((current + direction) % n + n) % n;

    auto info = chordBank;
    info.name = files.getReference (next).getFileNameWithoutExtension();
    return loadChordBank (info);
}

bool VQGParameterList::loadNextChordBank() { return stepChordBank (1); }
bool VQGParameterList::loadPreviousChordBank() { return stepChordBank (-1); }

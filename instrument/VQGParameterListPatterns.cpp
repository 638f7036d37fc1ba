// Strum patterns: the eight pattern slots as ".strumseq" files, or as the "Pattern"
// elements of the state document.

#include "instrument/VQGParameterList.h"

#include "control/VTSequencer.h"
#include "engine/VTPluginController.h"
#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "platform/XmlContentFile.h"
#include "parameters/ParameterIds.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/VocabularyTables.h"

namespace
{
constexpr int patternIndexRow = params::patternIndex;

/** Only the first six metres are the sequencer's; any other text reads as "3/4Tri". */
int readTimeSignature (const juce::String& text)
{
    for (int i = 0; i < 6; ++i)
        if (text == timeSignatureNames[(size_t) i])
            return i;
    return 5;
}

/** A 1-based step number of a file as a 0-based index, -1 for none or below (the
    subtraction may not overflow for a number at the int range's low end). */
int stepIndex (const juce::XmlElement& element, const char* attribute)
{
    // The limit is applied before the subtraction: "3" gives 2, while 0 and -7 both give -1.
    return juce::jmax (0, vgk::xmlfile::leadingInteger (element, attribute, 0)) - 1;
}

template <size_t N>
int indexOr (const VocabTable<N>& table, const juce::String& text, int fallback)
{
    const int i = vocabIndexOf (table, text);
    return i >= 0 ? i : fallback;
}
} // namespace

juce::File VQGParameterList::strumPatternFile (const VTSEQPattern& slot)
{
    return vgk::xmlfile::fileIn (slot.folder, slot.name, VQGParameterList::strumPatternExtension);
}

// The limit lets callers index strumPatternSlots with the result without a check of their own.
int VQGParameterList::currentPatternSlot() const noexcept
{
    return juce::jlimit (0, numPatternSlots - 1, (int) getParameter (patternIndexRow)->getValueAsFloat());
}

// Brings a slot's numbers into the ranges that strumPatternToXml needs, since it uses three of
// them as table indexes. Whatever is out of range is replaced by a default and not moved to the
// nearest limit: a tempo of 1200 becomes 120, not 999.
void VQGParameterList::makeIndexesValid (VTSEQPattern& slot) noexcept
{
    if (slot.category < 0 || slot.category >= (int) musicStyleNames.size())
        slot.category = (int) musicStyleNames.size() - 1;
    if (slot.timeSignature < 0 || slot.timeSignature >= 6)
        slot.timeSignature = 2;
    if (slot.quantize < 0 || slot.quantize >= (int) syncRateNames.size())
        slot.quantize = 2;
    if (slot.tempo < 1 || slot.tempo > 999)
        slot.tempo = 120;
}

// Writes the pattern's content without its ID, folder or name. In a pattern file the location says
// these, and the state document adds them as attributes itself.
std::unique_ptr<juce::XmlElement> VQGParameterList::strumPatternToXml (const VTSEQPattern& slot)
{
    auto element = std::make_unique<juce::XmlElement> ("Pattern");
    element->setAttribute ("Author", slot.author);
    element->setAttribute ("Category", vocabLiteral (musicStyleNames, slot.category));
    element->setAttribute ("Time-Signature", vocabLiteral (timeSignatureNames, slot.timeSignature));
    element->setAttribute ("Quantize", vocabLiteral (syncRateNames, slot.quantize));
    element->setAttribute ("BPM", slot.tempo);

    for (const auto& step : slot.notes)
    {
        auto* note = element->createNewChildElement ("Note");
        note->setAttribute ("Note", step.note);
        note->setAttribute ("Velocity", step.velocity);
        // Steps are 1-based in the document. Index 0 is written as 1 and the "none" value -1 as 0,
        // which stepIndex turns back into -1.
        note->setAttribute ("Begin", step.beginStep + 1);
        note->setAttribute ("End", step.endStep + 1);
    }

    return element;
}

// Leaves the slot's notes, folder and name alone. Unknown or missing texts take the fallbacks
// given here, so reading the metadata cannot fail.
void VQGParameterList::readStrumPatternMetadata (const juce::XmlElement& element, VTSEQPattern& slot)
{
    slot.author = element.getStringAttribute ("Author");
    slot.category = indexOr (musicStyleNames, element.getStringAttribute ("Category"), 12);
    slot.timeSignature = readTimeSignature (element.getStringAttribute ("Time-Signature"));
    slot.quantize = indexOr (syncRateNames, element.getStringAttribute ("Quantize"), 6);
    slot.tempo = vgk::xmlfile::leadingInteger (element, "BPM", 120);
    if (slot.tempo < 1 || slot.tempo > 999)
        slot.tempo = 120;
}

// The shared end of loading a pattern file and of restoring a slot from the state document. It
// fills the slot first and hands it to the sequencer last, so that the prepared copy has the final
// notes and tempo.
void VQGParameterList::applyStrumPatternElement (const juce::XmlElement& element, int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= numPatternSlots)
        return;

    auto& slot = strumPatternSlots[(size_t) slotIndex];
    readStrumPatternMetadata (element, slot);

    // An element without notes leaves an empty pattern, not the former steps.
    slot.notes.clear();
    for (auto* child : element.getChildIterator())
    {
        // Steps beyond the maximum are dropped without failing the load.
        if ((int) slot.notes.size() >= VQGParameterList::maximumPatternSteps)
            break;

        VTSEQPattern::Note step;
        step.note = juce::jlimit (0, 127, vgk::xmlfile::leadingInteger (*child, "Note", 0));
        step.velocity = juce::jlimit (0, 127, vgk::xmlfile::leadingInteger (*child, "Velocity", 0));
        step.beginStep = stepIndex (*child, "Begin");
        step.endStep = stepIndex (*child, "End");
        slot.notes.push_back (step);
    }

    // patternTempo follows the selected slot alone. Callers that fill another slot therefore
    // select it first, as loadStrumPatternFile and the state document's restorePattern do.
    if (slotIndex == currentPatternSlot())
        patternTempo = slot.tempo;

    // The sequencer's step timing depends on the slot's tempo.
    parameterChanged (params::sequencerSync, getParameter (params::sequencerSync)->getValueAsFloat());
    slot.saved = true;

    // Every slot keeps a prepared copy in the sequencer, so that selecting it never copies.
    if (sequencer != nullptr)
        sequencer->preparePattern (slotIndex, slot);
}

// Loads into the selected slot. The location replaces the whole slot before the file is read, so
// after a failure the slot holds the location's content and not the former pattern; a caller that
// wants the old one back must keep a copy, as stepStrumPattern does.
bool VQGParameterList::loadStrumPattern (const VTSEQPattern& location)
{
    const int slotIndex = currentPatternSlot();
    auto& slot = strumPatternSlots[(size_t) slotIndex];
    slot = location;
    makeIndexesValid (slot);

    auto element = vgk::xmlfile::read (strumPatternFile (slot), false, vgk::xmlfile::maximumContentFileBytes,
                                       &lastContentFileError);
    if (element == nullptr)
    {
        // The slot has already changed, so the sequencer's prepared copy is renewed on failure as
        // well.
        if (sequencer != nullptr)
            sequencer->preparePattern (slotIndex, slot);
        return false;
    }

    applyStrumPatternElement (*element, slotIndex);

    if (controller != nullptr)
        controller->requestUpdate (updates::patternInfo);

    // The metre and grid rows are sent after the slot is filled, so that code reacting to them
    // finds the new pattern in place.
    setNotifying (params::sequencerTimeSignature, (float) slot.timeSignature);
    setNotifying (params::sequencerQuantize, (float) slot.quantize);

    if (isLive() && sequencer != nullptr && sequencer->isActive())
        setSequencerPlaying (true); // starts again from its first step with the new tempo and grid

    return true;
}

// Reaches any slot by moving the selection for the length of the load, since loadStrumPattern
// writes to the selected one. The selection is put back whether or not the load succeeds, so no
// return may be added between the two stores.
bool VQGParameterList::loadStrumPatternFile (int slotIndex, const juce::File& file)
{
    if (slotIndex < 0 || slotIndex >= numPatternSlots)
        return false;

    auto* selection = getParameter (patternIndexRow);
    const float selected = selection->getValueAsFloat();
    selection->storeFromFloat ((float) slotIndex);

    VTSEQPattern location;
    location.folder = file.getParentDirectory().getFullPathName();
    location.name = file.getFileNameWithoutExtension();
    const bool loaded = loadStrumPattern (location);

    selection->storeFromFloat (selected);
    return loaded;
}

// The slot's saved flag follows the result: it is cleared when there is no usable path or when the
// write fails.
bool VQGParameterList::saveStrumPattern (VTSEQPattern& slot)
{
    const auto file = strumPatternFile (slot);
    if (file.getFullPathName().isEmpty())
    {
        slot.saved = false;
        return false;
    }

    auto element = strumPatternToXml (slot);

    // The rating is kept in the file and not in the slot, so it has to be fetched from the old
    // file before that is replaced.
    if (file.existsAsFile())
        if (auto previous = vgk::xmlfile::read (file, true))
            if (const int rating = vgk::xmlfile::leadingInteger (*previous, "Rating", -1); rating >= 0)
                element->setAttribute ("Rating", rating);

    slot.saved = vgk::xmlfile::writeAtomically (*element, file);
    return slot.saved;
}

// Walks the library's list from the slot's present pattern and loads the first neighbour that
// reads. It returns false when the list is empty or no entry can be loaded.
bool VQGParameterList::stepStrumPattern (int direction)
{
    auto* library = presetManagerForKind (PresetKind::strumPattern);
    if (library == nullptr)
        return false;

    // The library's list may hold other files too; a copy, as a load may rescan it.
    const auto files = library->getPresets();
    const int n = (int) files.size();
    if (n == 0)
        return false;

    // From the slot's own pattern when the library lists it, else from the library's
    // current entry (a slot nothing was loaded into).
    const int slotIndex = currentPatternSlot();
    // A slot without a usable path gives an empty file, which the loop below must not match
    // against the list.
    const auto slotFile = strumPatternFile (strumPatternSlots[(size_t) slotIndex]);
    int index = library->getCurrentIndex();
    for (int i = 0; i < n; ++i)
        if (slotFile != juce::File() && juce::File (files[(size_t) i].path) == slotFile)
            index = i;

    // Wraps at both ends and copes with a starting index outside the list. With 4 entries, 3
    // forward gives 0 and 0 back gives 3; from -1 the result is 0 forward and 3 back.
    const auto neighbour = [n, direction] (int from)
    {
        if (direction < 0)
            return from - 1 < 0 ? n - 1 : (from - 1 >= n ? 0 : from - 1);
        return from + 1 < 0 || from + 1 >= n ? 0 : from + 1;
    };

    // Taken before the first try, because loadStrumPattern overwrites the slot even when the file
    // does not read.
    const auto before = strumPatternSlots[(size_t) slotIndex];
    // With n tries every entry is visited once, ending at the starting one, so a list of
    // unreadable files cannot loop forever.
    for (int tries = 0; tries < n; ++tries)
    {
        index = neighbour (index);
        const auto& path = files[(size_t) index].path;
        if (! library->isPresetFile (path))
            continue;

        const juce::File file (path);
        VTSEQPattern location;
        location.folder = file.getParentDirectory().getFullPathName();
        location.name = file.getFileNameWithoutExtension();
        if (loadStrumPattern (location))
        {
            // The library's selection moves after the load has succeeded, so it does not come to
            // rest on an entry that was passed over.
            library->selectPresetByPath (path, true);
            return true;
        }

        // A file that does not read is passed over; the slot keeps what it held.
        strumPatternSlots[(size_t) slotIndex] = before;
        if (sequencer != nullptr)
            sequencer->preparePattern (slotIndex, before);
    }
    return false;
}

bool VQGParameterList::loadNextStrumPattern() { return stepStrumPattern (1); }
bool VQGParameterList::loadPreviousStrumPattern() { return stepStrumPattern (-1); }

/*
 * Fills a VTRiffer's riff from an XML element: settings, notes, chord and strum blocks and
 * controller points. The header comes first, because the version flags, grid, string count and
 * tick limit it yields decide how the child elements are read. Notes and points collect in pending
 * queues that flushPendingElements moves into the riff, while chord blocks and current-style strum
 * blocks are added at once. Older files then go through conversions whose order matters, since
 * they work on notes already in their lanes. String links and the velocity lane are derived at the
 * very end.
 */
#include "riff/RiffXmlReader.h"

#include "engine/GuitarArticulations.h"
#include "control/VTSEQPattern.h"
#include "platform/XmlContentFile.h"
#include "riff/RiffFileNames.h"
#include "riff/VTRiffer.h"
#include "riff/edits/VTUndoableAction.h"
#include "vocabulary/StrumStringRange.h"

#include <algorithm>
#include <cmath>

using namespace riffFileNames;

namespace
{
constexpr int maxTempo = 999;

int intAttr (const juce::XmlElement& e, const char* name, int fallback)
{
    return vgk::xmlfile::leadingInteger (e, name, fallback);
}

juce::String textAttr (const juce::XmlElement& e, const char* name, const char* fallback = "")
{
    return e.getStringAttribute (name, fallback);
}

/** A decimal that is finite, else the fallback. */
double decimalAttr (const juce::XmlElement& e, const char* name, double fallback)
{
    const double v = e.getDoubleAttribute (name, fallback);
    return std::isfinite (v) ? v : fallback;
}

// A string outside 0 to 5 gets pitch 40 instead of a lookup in the tuning.
int openPitchOf (const VTRiffer& riffer, int string) noexcept
{
    return string >= 0 && string < 6 ? riffer.getOpenStringPitch (string) : 40;
}

/** A chord record of root, type (with its selector values), bass and voicing mode. */
GuitarChord makeChord (int root, int type, int bass, int voicingMode)
{
    GuitarChord c;
    c.root = root;
    c.type = type;
    const auto s = selectorIndicesForType (type);
    c.triadIndex = s.triad;
    c.extensionIndex = s.extension;
    c.alterationIndex = s.alteration;
    c.bass = bass;
    c.voicingMode = voicingMode;
    // Only named chords in modes 0 to 2 get computed frets. User chords and mode 3 leave the
    // fingering to the caller.
    if (type < userChordType && voicingMode != 3)
        c.applyVoicing();
    c.updateNotes();
    return c;
}

/** Frets above 20: every fret of 12 or more an octave lower, and the chord named again. */
void lowerHighFrets (GuitarChord& chord)
{
    if (chord.fretsWithinLimit())
        return;
    // One high fret moves all frets from 12 up, so 22, 12, 10 become 10, 0, 10. Muted strings lie
    // below 12 and stay. One octave is enough, as the callers limit frets to 24, which becomes 12.
    for (auto& f : chord.frets)
        if (f >= 12)
            f -= 12;
    chord.identifyFromFrets();
}

// Reverses selectorIndicesForType by trying the named types in order; the first match wins. A
// triad above 7 or an unlisted combination is a user chord.
int typeOfSelectors (int triad, int extension, int alteration) noexcept
{
    if (triad > 7)
        return userChordType;
    for (int t = 0; t < userChordType; ++t)
    {
        const auto s = selectorIndicesForType (t);
        if (s.triad == triad && s.extension == extension && s.alteration == alteration)
            return t;
    }
    return userChordType;
}
} // namespace

//==============================================================================
int RiffXmlReader::riffKindForExtension (const juce::String& extension)
{
    // The extension may come with or without its dot, but case counts: only "griff" gives kind 1,
    // which numbers strings differently and keeps stored chord fingerings.
    const auto bare = extension.startsWithChar ('.') ? extension.substring (1) : extension;
    return bare == "griff" ? 1 : 0;
}

int RiffXmlReader::limitTick (double tick) const noexcept
{
    // Limits while still in double, so a huge position can't overflow the int. Valid only once
    // readHeader has set maxTick for this riff.
    if (! std::isfinite (tick))
        return 0;
    return (int) juce::jlimit (0.0, (double) maxTick, tick);
}

int RiffXmlReader::tickOf (const juce::XmlElement& e, const char* attribute) const
{
    return limitTick (decimalAttr (e, attribute, 0.0));
}

// A null point or one for a lane outside the riff is dropped here, so callers may pass on what
// they created without checking.
void RiffXmlReader::queuePoint (const ControlPointPtr& point)
{
    if (point != nullptr && point->laneIndex >= 0 && point->laneIndex < VTRiff::numControllerLanes)
        pendingPoints[(size_t) point->laneIndex].push_back (point);
}

void RiffXmlReader::readRiff (VTRiffer& riffer, const juce::XmlElement& element, const juce::String& extension)
{
    readRiffOfKind (riffer, element, riffKindForExtension (extension));
}

void RiffXmlReader::readRiffOfKind (VTRiffer& riffer, const juce::XmlElement& element, int kind)
{
    auto& riff = riffer.getRiff();
    riffKind = kind;
    readHeader (riffer, element);
    riff.clear();

    const juce::XmlElement* container = &element;
    // Elements may sit inside a Measure element or directly under the root. The first Measure
    // found is the only one read; slot settings come from the root either way.
    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Measure"))
        {
            container = child;
            break;
        }

    if (isCurrent)
        readSlots (riff, element);
    else
        riff.resetControllerSlots();

    for (auto* child : container->getChildIterator())
        readChild (riffer, *child);

    flushPendingElements (riffer);
    // These steps read or change what the flush has placed: vibrato becomes modulation, connected
    // notes are lengthened, and only then do strums collect their notes and take over the notes'
    // ends.
    if (! isCurrent)
        convertVibratoToModulation (riffer);
    if (! isVersion2)
        extendLegacyLegatoNotes (riff);
    if (! riff.getChordBlocks().empty())
        riff.sortChordBlocks();
    if (! isVersion2)
        convertLegacyStrums (riffer);
    flushPendingElements (riffer);

    const int total = riff.getNumMeasures() * riff.getTicksPerMeasure();
    // Linking waits until the notes are final, because the strum conversion removes some and
    // lengthening moves ends.
    if (total > 0)
        for (int s = 0; s < 6; ++s)
            riff.linkStringNotes (s, 0, total);
    riff.getVelocityLane().rebuild (riff);
}

// May be called repeatedly: the queues are emptied each time, and points already in a lane are
// merged with the new ones.
void RiffXmlReader::flushPendingElements (VTRiffer& riffer)
{
    auto& riff = riffer.getRiff();
    riff.addNotes (pendingNotes);
    pendingNotes.clear();

    for (int laneIndex = 0; laneIndex < VTRiff::numControllerLanes; ++laneIndex)
    {
        auto& queued = pendingPoints[(size_t) laneIndex];
        if (queued.empty())
            continue;
        auto* lane = riff.getControllerLane (laneIndex);
        // The lane's own points first, so a queued point goes after points already at its tick.
        std::vector<ControlPointPtr> run (lane->getPoints().begin(), lane->getPoints().end());
        run.insert (run.end(), queued.begin(), queued.end());
        queued.clear();
        std::stable_sort (run.begin(), run.end(), [] (const ControlPointPtr& a, const ControlPointPtr& b) { return a->tick < b->tick; });
        for (size_t i = 0; i < run.size(); ++i)
        {
            // The links are set anew for the whole run, as queued points may fall between older
            // neighbours.
            run[i]->prev = i > 0 ? run[i - 1].get() : nullptr;
            run[i]->next = i + 1 < run.size() ? run[i + 1].get() : nullptr;
        }
        {
            const juce::ScopedWriteLock sl (lane->getLock());
            lane->clearPoints();
        }
        lane->reserve (run.size());
        lane->insertPoints (run);
    }
}

//==============================================================================
void RiffXmlReader::readHeader (VTRiffer& riffer, const juce::XmlElement& e)
{
    auto& riff = riffer.getRiff();
    riff.author = textAttr (e, "Author");
    const int category = indexIn (musicStyleNames, textAttr (e, "Category"));
    riff.category = category < 0 ? 12 : category;

    riff.version = textAttr (e, "Ver", "1.0");
    // Looks at the first character only: "2.0" is version 2 but not current, "2.1" is both, "1.5"
    // is neither. A missing version counts as "1.0" and so takes the grid path.
    isVersion2 = riff.version.isNotEmpty() && riff.version[0] > '1' && riff.version[0] <= '9';
    const auto parts = juce::StringArray::fromTokens (riff.version, ".", "");
    isCurrent = isVersion2 && parts.size() > 1 && parts[1].getIntValue() >= 1;

    // Must precede readLegacyHeader, which builds its grid from this count and may raise it.
    measureCount = juce::jlimit (VTRiff::minMeasures, VTRiff::maxMeasures, intAttr (e, "Measures", 1));
    if (isVersion2)
    {
        auto metre = parseTimeSignatureText (textAttr (e, "Time-Signature"));
        if (! isValidTimeSignature (metre.first, metre.second))
            metre = { 4, 4 };
        riff.numerator = metre.first;
        riff.denominator = metre.second;
        const int q = indexIn (noteValueNames, textAttr (e, "Quantize"));
        riff.quantizeIndex = q < 0 ? 4 : q;
        stepTicks = noteValueToTicks (riff.quantizeIndex).ticks;
    }
    else
    {
        readLegacyHeader (e, riff);
    }

    // A missing, non-finite, zero or negative tempo becomes 120; anything above 999 is cut to 999.
    double tempo = decimalAttr (e, "Tempo", 120.0);
    if (tempo <= 0.0)
        tempo = 120.0;
    riff.tempo = (float) std::min (tempo, (double) maxTempo);

    const int type = indexIn (riffTypeNames, textAttr (e, "Type"));
    riff.riffType = type < 0 ? 0 : type;
    riff.rating = intAttr (e, "Rating", 0);
    stringCount = intAttr (e, "numStr", 0);
    riff.instrumentId = textAttr (e, "Inst");

    riff.savedNumMeasures = measureCount;
    riff.setNumMeasures (measureCount);
    // Depends on the metre and measure count set above, and must come before the loop points, the
    // first values to go through limitTick.
    maxTick = riff.getNumMeasures() * riff.getTicksPerMeasure();

    riff.loopMode = e.getBoolAttribute ("loopMode", false);
    riff.loopStart = limitTick (intAttr (e, "loopStart", 0));
    // The loop never ends before it starts: a start of 480 with no end gives an end of 480.
    riff.loopEnd = std::max ((int) riff.loopStart, limitTick (intAttr (e, "loopEnd", 0)));

    const int key = indexIn (keyNames, textAttr (e, "Key", "--"));
    riff.setKey (key < 0 ? 0 : key);
    // The riff's key falls back to entry 0, while fileKey keeps -1 to show that the file gave no
    // usable key or is of version 1.
    riff.fileKey = isVersion2 && key >= 0 ? key : -1;

    // The player's own timing follows the riff, so strum blocks are laid out at it.
    riffer.setTimeSignature (riff.numerator, riff.denominator, true);
    riffer.setTempo (riff.tempo, true);
    riffer.setQuantize (riff.quantizeIndex);
}

void RiffXmlReader::readSlots (VTRiff& riff, const juce::XmlElement& e)
{
    auto& lanes = riff.getSlotLanes();
    auto& visible = riff.getSlotVisibility();
    for (int n = 0; n < 5; ++n)
    {
        const auto suffix = juce::String (n);
        lanes[(size_t) n] = indexIn (midiControllerIds, e.getStringAttribute ("ccName-" + suffix), true);
        visible[(size_t) n] = e.getBoolAttribute ("ccVisibility-" + suffix, true);
    }
    const int topLane = indexIn (midiControllerIds, e.getStringAttribute ("ccAtTop"), true);
    // Without this test an unknown name, -1, would match the first slot that has no lane.
    if (topLane >= 0)
        for (int n = 0; n < 5; ++n)
            if (lanes[(size_t) n] == topLane)
            {
                riff.setCcAtTop (n);
                break;
            }
}

void RiffXmlReader::readChild (VTRiffer& riffer, const juce::XmlElement& child)
{
    const auto tag = child.getTagName();
    if (tag.equalsIgnoreCase ("String"))
        readStringGroup (riffer, child);
    else if (tag.equalsIgnoreCase ("Chord"))
        readChordBlock (riffer, child);
    else if (tag.equalsIgnoreCase ("Strum"))
        readStrumBlock (riffer, child);
    else if (tag.equalsIgnoreCase ("Note"))
    {
        // Older files store the sustain pedal as a note with Sus set. It has to be caught before
        // the other note forms; a muted one falls through to them.
        if (! isCurrent && intAttr (child, "Sus", 0) == 1 && ! child.getBoolAttribute ("Muted", false))
        {
            readSustainNote (riffer, child);
            return;
        }
        if (child.hasAttribute ("FX") && intAttr (child, "FX", 0) == 1)
            readFxNote (riffer, child);
        else if (intAttr (child, "FX", 0) == 2 || intAttr (child, "Str", 0) == 1)
        {
            // Old-form strums exist only in version 1 files, whose grid converts their steps.
            if (! isVersion2)
                readLegacyStrum (riffer, child);
        }
        else if (intAttr (child, "Leg", 0) == 1)
            readLegatoNote (riffer, child);
    }
    else if (isCurrent && tag.startsWith ("cc-"))
    {
        // The tag is "cc-" followed by the controller's id. Only current files are read this way,
        // since older ones get their lanes from note detail.
        const int lane = indexIn (midiControllerIds, tag.substring (3), true);
        if (lane >= 0 && lane != 119)   // controller 118 marks strums: rendered, never read back
            readControllerLane (riffer, child, lane);
    }
}

void RiffXmlReader::readStringGroup (VTRiffer& riffer, const juce::XmlElement& group)
{
    const int id = intAttr (group, "ID", 0);
    if (id < 1)
        return;
    const auto& riff = riffer.getRiff();
    int s = -1;
    const int note = intAttr (group, "note", 0);
    // With an instrument named, the group is matched by its open pitch and not by its ID. A pitch
    // outside the standard tuning drops the whole group.
    if (riff.instrumentId.isNotEmpty() && note > 0)
    {
        const auto it = std::find (::standardTuning.begin(), ::standardTuning.end(), note);
        if (it == ::standardTuning.end())
            return;
        s = (int) (it - ::standardTuning.begin());
    }
    else if (riffKind == 0 || riffKind == 3)
    {
        // IDs run from the highest string down, while s counts from the lowest. Here ID 1 gives
        // string 3, or 4 when numStr is 6; in the other branch ID 1 gives string 5 and ID 6 string
        // 0.
        s = (stringCount == 6 ? 5 : 4) - id;
    }
    else
    {
        s = 6 - id;
    }
    if (s < 0 || s > 5)
        return;
    for (auto* child : group.getChildIterator())
        readToneNote (riffer, *child, s);
}

//==============================================================================
void RiffXmlReader::readToneNote (VTRiffer& riffer, const juce::XmlElement& e, int s)
{
    int articulation = indexIn (GuitarNameLists::riffArticulationAbbreviations, textAttr (e, "Articulation"));
    const int rawVelocity = intAttr (e, "Velocity", 0);
    // Indices 0 and 1 differ only by velocity: 127 selects 1, anything lower 0. Unknown names (-1)
    // are treated the same way.
    if (articulation <= 1)
        articulation = rawVelocity >= 127 ? 1 : 0;

    // Frets past the string's top come down by whole octaves; a negative fret only where it
    // still gives a pitch of the riff's range (the lowest string tuned down).
    std::int64_t fret = intAttr (e, "Fret", 0);
    const int top = riffer.getHighestPlayableFret (s, false);
    // With a top fret of 20, fret 21 drops 12 to 9, and fret 33 drops 24 to 9, the fewest octaves
    // that fit. The 64-bit type keeps extreme file values from overflowing.
    if (fret > top)
        fret -= 12 * ((fret - top - 1) / 12 + 1);
    const int open = openPitchOf (riffer, s);
    if (fret < 0 && (open + fret - riffLanes::lowestPitch < 0 || open + fret - riffLanes::lowestPitch >= riffLanes::numPitchLanes))
        return;

    const auto ticks = readNoteTicks (e, true);
    auto note = riffer.toneNotePool.make (juce::jlimit (0, 127, rawVelocity), juce::jlimit (0, 127, intAttr (e, "Off-Velocity", 0)),
                                          articulation, ticks.start, ticks.end);
    // Kept for extendLegacyLegatoNotes, which tests whether two notes touch by steps.
    note->legacyStartStep = ticks.beginStep;
    note->legacyEndStep = ticks.endStep;
    const int release = indexIn (GuitarNameLists::legatoNames, textAttr (e, "Legato"));
    // Harmonics take no release from the table. readLegacyLegato follows because it reads and may
    // replace this value.
    note->releaseType = articulation == riffLanes::naturalHarmonic || release < 0 ? 0 : release;
    if (! isVersion2)
        readLegacyLegato (riffer, *note, e);
    if (! isCurrent)
        readNoteDetail (riffer, *note, e);
    note->muted = e.getBoolAttribute ("Muted", false);

    if (articulation != riffLanes::naturalHarmonic)
    {
        note->fret = (int) fret;
        note->setPitchIndex (open + (int) fret - riffLanes::lowestPitch);
        note->setString (s);
    }
    else
    {
        // A stored NoteID is the pitch itself and takes precedence over the one computed from
        // string and fret. Pitches outside 40 to 72 drop the note.
        const int pitch = e.hasAttribute ("NoteID") ? intAttr (e, "NoteID", 0) : riffer.getNaturalHarmonicPitch (s, (int) fret);
        if (pitch < 40 || pitch > 72)
            return;
        const int index = pitch - riffLanes::lowestPitch;
        // A harmonic pitch may be playable on two strings: the written string stays if it is the
        // alternative one, otherwise the pitch's main string is used. The fret then holds the
        // pitch index.
        note->setString (riffEdit::harmonicAltString (index) == s ? s : riffEdit::harmonicString (index));
        note->fret = index;
        note->setPitchIndex (index);
    }
    // Remembers the written position, which takeStrumNotesAt restores when a harmonic turns out to
    // belong to a strum.
    note->legacyString = s;
    note->legacyFret = (int) fret;
    if (note->getPitchIndex() < 0 || note->getPitchIndex() >= riffLanes::numPitchLanes)
        return;
    // Rendering comes last, when string, fret, pitch, release and mute state are settled.
    note->renderMidi();
    pendingNotes.push_back (note);
}

void RiffXmlReader::readFxNote (VTRiffer& riffer, const juce::XmlElement& e)
{
    const int type = indexIn (GuitarNameLists::noiseNames, textAttr (e, "Articulation"));
    // Passing false for isTone makes a version 1 note fill its whole step range, as
    // Duration-Percentage is not applied.
    const auto ticks = readNoteTicks (e, false);
    RiffNotePtr note = riffer.createFXNote (juce::jlimit (0, 127, intAttr (e, "Velocity", 0)), type < 0 ? 0 : type,
                                            ticks.start, ticks.end);
    note->muted = e.getBoolAttribute ("Muted", false);
    note->renderMidi();
    pendingNotes.push_back (note);
}

void RiffXmlReader::readLegatoNote (VTRiffer& riffer, const juce::XmlElement& e)
{
    if (! textAttr (e, "LegType").equalsIgnoreCase (legatoTypeNames[0]))
        return;
    // The last argument gives the note at least one grid step of length in version 1 files.
    const auto ticks = readNoteTicks (e, false, true);
    RiffNotePtr note = riffer.createLegatoNote (0, juce::jlimit (0, 127, intAttr (e, "Velocity", 0)), ticks.start, ticks.end);
    note->muted = e.getBoolAttribute ("Muted", false);
    note->renderMidi();
    pendingNotes.push_back (note);
}

void RiffXmlReader::readChordBlock (VTRiffer& riffer, const juce::XmlElement& e)
{
    int triad = indexIn (chordTriadNames, textAttr (e, "ChordType"), true);
    triad = triad < 0 ? 0 : triad;
    const int rootIndex = indexIn (noteNames, textAttr (e, "RootNote"));
    int extension = indexIn (chordExtensionNames, textAttr (e, "Extension"));
    extension = extension >= 0 && extension <= 3 ? extension : 5;
    int alteration = indexIn (chordAlterationNames, textAttr (e, "Alteration"));
    alteration = alteration >= 0 && alteration <= 7 ? alteration : 9;
    const int mode = juce::jlimit (0, 3, intAttr (e, "Position", 0));
    const int begin = tickOf (e, "Begin");
    const int end = tickOf (e, "End");
    const int bassIndex = indexIn (noteNames, textAttr (e, "BassNote", "C"));
    const int root = std::max (0, rootIndex);
    // A missing BassNote reads as C, but a text that names no note falls back to the root.
    const int bass = bassIndex < 0 ? root : bassIndex;
    // Both ticks are already limited, so a block lying wholly past the riff's end has shrunk to
    // zero length and is dropped here too.
    if (! (0 <= begin && begin < end))
        return;

    auto block = riffer.createChordBlock (triad, root, { begin, end });
    auto& chord = block->chord;
    chord.triadIndex = triad;
    chord.extensionIndex = extension;
    chord.alterationIndex = alteration;
    chord.type = typeOfSelectors (triad, extension, alteration);
    chord.bass = bass;
    chord.voicingMode = mode;
    for (auto* string : e.getChildWithTagNameIterator ("String"))
    {
        const int id = intAttr (*string, "ID", 0);
        // IDs count from the highest string, so ID 1 fills index 5 and ID 6 index 0. A missing
        // Fret means unplayed, -1.
        if (id >= 1 && id <= 6)
            chord.frets[(size_t) (6 - id)] = juce::jlimit (-1, 24, intAttr (*string, "Fret", -1));
    }
    lowerHighFrets (chord);
    // Kind 1 files and user chords keep the fingering just read. Other chords are set again from
    // root, type, mode and bass; the type tested is the one after lowerHighFrets, which may have
    // renamed the chord.
    if (riffKind != 1 && chord.type != userChordType)
        chord.setAll (root, chord.type, mode, bass);
    chord.updateNotes();
    riffer.getRiff().addChordBlock (block);
}

void RiffXmlReader::readStrumBlock (VTRiffer& riffer, const juce::XmlElement& e)
{
    const bool muted = e.getBoolAttribute ("Muted", false);
    int type = indexIn (vgk::seq::strokeNames, textAttr (e, "StrumType"));
    type = type < 0 ? 0 : type;
    const int strumTime = juce::jlimit (0, 1000, intAttr (e, "StrumTime", 0));
    const int velocity = juce::jlimit (0, 127, intAttr (e, "Velocity", 80));
    const int variance = juce::jlimit (-100, 100, intAttr (e, "VelVariance", 0));
    const int begin = tickOf (e, "Begin");
    // A strum without an End lasts one grid step, which relies on readHeader having passed the
    // quantize value to the player.
    const int end = e.hasAttribute ("End") ? tickOf (e, "End") : limitTick ((double) begin + riffer.getGridTicks());

    // Sustain and Pop are one choice: Pop is a full-velocity strum.
    int articulation = indexIn (GuitarNameLists::riffArticulationNames, textAttr (e, "Articulation"), true);
    if (articulation <= 1)
        articulation = velocity >= 127 ? 1 : 0;
    int release = indexIn (GuitarNameLists::legatoNames, textAttr (e, "Legato"), true);
    release = release < 0 ? 0 : release;
    int releaseMode = indexIn (vgk::seq::strumReleaseNames, textAttr (e, "RelType"), true);
    // Articulation 3 forces release mode 1, whatever the file says.
    releaseMode = articulation == 3 ? 1 : (releaseMode < 0 ? 0 : releaseMode);

    auto block = riffer.createStrumBlock (type, strumTime, velocity, variance, articulation, release, begin);
    block->setEndTick (std::max (begin, end));
    // A mute strum needs neither release mode nor chord, so both are skipped.
    if (block->isMuteStrum())
    {
        block->setMuted (muted);
        riffer.getRiff().addStrumBlock (block);
        return;
    }
    block->setReleaseMode (releaseMode);
    block->setMuted (muted);
    readStrumChord (riffer, *block, e);
    riffer.getRiff().addStrumBlock (block);
}

void RiffXmlReader::readStrumChord (VTRiffer& riffer, VTRiffStrumBlock& block, const juce::XmlElement& e)
{
    const int type = std::min (userChordType, std::max (0, indexIn (chordTypeNames, textAttr (e, "ChordType"))));
    const int rootIndex = indexIn (noteNames, textAttr (e, "ChordRoot"));
    // A strum without a valid root takes the root of the riff's key, set earlier by readHeader.
    const int root = rootIndex < 0 ? riffer.getRiff().getKeyRoot() : rootIndex;
    int mode = intAttr (e, "ChordPos", 0);
    // Anything outside 0 to 3 becomes 3, the mode in which makeChord computes no frets.
    mode = mode < 0 || mode > 3 ? 3 : mode;
    const int bassIndex = indexIn (noteNames, textAttr (e, "Bass"));
    const int bass = bassIndex < 0 ? root : bassIndex;
    auto chord = makeChord (root, type, bass, mode);

    // Both bounds lie just outside the strummed strings, so -1 and 6 leave all six in.
    int low = -1, high = 6;
    for (auto* fingering : e.getChildIterator())
    {
        if (! fingering->getTagName().equalsIgnoreCase ("Fingering"))
            continue;
        std::array<bool, 6> ignored {};
        for (auto* string : fingering->getChildIterator())
        {
            const int id = intAttr (*string, "ID", 0);
            if (id < 1 || id > 6)
                continue;
            chord.frets[(size_t) (6 - id)] = juce::jlimit (-1, 24, intAttr (*string, "Fret", 0));
            if (string->getBoolAttribute ("Ignored", false))
                ignored[(size_t) (6 - id)] = true;
        }
        const auto played = chord.playedStrings();
        // Only ignored strings at either edge narrow the range. If strings 0 to 5 are played and
        // 0, 1 and 5 ignored, low becomes 1 and high 5, leaving 2 to 4. An ignored string between
        // sounding ones changes nothing.
        for (auto it = played.begin(); it != played.end() && ignored[(size_t) *it]; ++it)
            low = *it;
        for (auto it = played.rbegin(); it != played.rend() && ignored[(size_t) *it]; ++it)
            high = *it;
        break;
    }
    lowerHighFrets (chord);
    if (riffKind != 1 && type != userChordType)
    {
        // The range belongs to the file's fingering, so it is first turned into a strum type. The
        // chord is then voiced anew and the type translated back into bounds for the new shape;
        // doing this after the rebuild would measure the wrong frets.
        const int code = strumTypeForStringRange (chord, low, high);
        chord = makeChord (root, type, bass, mode);
        const auto bounds = selectStrumStrings (chord, code, block.getStrumType() == 0);
        low = bounds.below;
        high = bounds.above;
    }
    block.setChord (chord);
    block.setStringRange (low, high, true);
}

void RiffXmlReader::readControllerLane (VTRiffer& riffer, const juce::XmlElement& e, int laneIndex)
{
    auto* lane = riffer.getRiff().getControllerLane (laneIndex);
    {
        const juce::ScopedWriteLock sl (lane->getLock());
        lane->clearPoints();
    }
    // Points already queued for this lane go as well, so a later element for the same lane
    // replaces an earlier one.
    pendingPoints[(size_t) laneIndex].clear();
    for (auto* child : e.getChildIterator())
    {
        double value = decimalAttr (*child, "value", 0.0);
        value = juce::jlimit ((double) lane->minValue, (double) lane->maxValue, value);
        // Lane 0, the bend, keeps its fractions; other lanes hold whole numbers, so 63.9 becomes
        // 63.
        if (laneIndex != 0)
            value = std::trunc (value);
        const bool curve = textAttr (*child, "curveType") == "curve";
        auto point = riffer.createControlPoint (laneIndex, limitTick (intAttr (*child, "tick", 0)), (float) value, curve ? 1 : 0);
        if (curve)
        {
            point->curvePointTickProp = (float) juce::jlimit (0.0, 1.0, decimalAttr (*child, "curvePointTickProp", 0.0));
            point->curvePointValueProp = (float) juce::jlimit (0.0, 1.0, decimalAttr (*child, "curvePointValueProp", 0.0));
        }
        // The points may come in any tick order, as flushPendingElements sorts and links them.
        queuePoint (point);
    }
}

#pragma once

#include "riff/LegacyRiffGrid.h"
#include "riff/MidiController.h"
#include "riff/VTRiff.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

class VTRiffer;

/** Reads a riff element (root "Riff") into the riff of a riff player: the current format
    ("Ver" 2.1 and later), version "2.0" (ticks, but bend, vibrato and sustain detail on the
    notes) and version 1 (positions in grid steps, strums as special notes).

    The element comes from files and host state, so it may be hostile: the measure count is
    limited to 1..256, the tempo read as a decimal (not finite or not above 0: 120), a metre
    that is not valid becomes 4/4, every tick is limited to the riff's length, element counts
    are bounded by the document (the strict reader caps it) and notes and points go into the
    lanes in bulk at the end, so time stays near linear in the document.

    One reader context per read (it holds the scratch lists), owned by the caller.
    Threads: message thread; the caller has stopped playback and the generator's use of the
    riff first (loadRiffXml does).
*/
class RiffXmlReader
{
public:
    /** 1 for "griff" (this instrument), 0 for any other extension (the dot is optional). */
    static int riffKindForExtension (const juce::String& extension);

    /** Reads the whole element, the kind taken from the file extension. */
    void readRiff (VTRiffer& riffer, const juce::XmlElement& element, const juce::String& extension);
    /** The same with an explicit kind (0..8); kinds other than 1 number strings differently
        and re-voice chords. */
    void readRiffOfKind (VTRiffer& riffer, const juce::XmlElement& element, int kind);

    struct PendingStrum
    {
        int endTick = 0, chordType = 0, root = 0, voicingMode = 0;
        StrumBlockPtr block;
    };
    struct VibratoSpan
    {
        float percentage = 0.0f;
        int start = 0, end = 0;
    };

    int riffKind = 0;
    bool isVersion2 = false;
    bool isCurrent = false;   ///< "2.1" or later
    int stringCount = 0;
    int measureCount = 1;
    int stepTicks = 120;
    std::unique_ptr<LegacyRiffGrid> legacyGrid;
    std::vector<PendingStrum> pendingLegacyStrums;
    std::vector<VibratoSpan> vibratoSpans;

private:
    // ----- current generation ----------------------------------------------------------------
    void readHeader (VTRiffer& riffer, const juce::XmlElement& e);
    void readSlots (VTRiff& riff, const juce::XmlElement& e);
    void readChild (VTRiffer& riffer, const juce::XmlElement& child);
    void readStringGroup (VTRiffer& riffer, const juce::XmlElement& group);
    void readToneNote (VTRiffer& riffer, const juce::XmlElement& e, int string);
    void readFxNote (VTRiffer& riffer, const juce::XmlElement& e);
    void readLegatoNote (VTRiffer& riffer, const juce::XmlElement& e);
    void readChordBlock (VTRiffer& riffer, const juce::XmlElement& e);
    void readStrumBlock (VTRiffer& riffer, const juce::XmlElement& e);
    void readStrumChord (VTRiffer& riffer, VTRiffStrumBlock& block, const juce::XmlElement& e);
    void readControllerLane (VTRiffer& riffer, const juce::XmlElement& e, int lane);
    void flushPendingElements (VTRiffer& riffer);

    // ----- older generations (RiffXmlLegacy.cpp) ---------------------------------------------
    void readLegacyHeader (const juce::XmlElement& e, VTRiff& riff);
    struct NoteTicks
    {
        int start = 0, end = 0, beginStep = 0, endStep = 0;
    };
    /** Begin and end: ticks, or grid steps in version 1 files (tone notes scaled by their
        "Duration-Percentage", legato notes at least one step long). */
    NoteTicks readNoteTicks (const juce::XmlElement& e, bool isTone, bool isLegato = false) const;
    void readLegacyLegato (VTRiffer& riffer, VTRiffToneNote& note, const juce::XmlElement& e);
    void readLegacyStrum (VTRiffer& riffer, const juce::XmlElement& e);
    void readSustainNote (VTRiffer& riffer, const juce::XmlElement& e);
    void readNoteDetail (VTRiffer& riffer, const VTRiffToneNote& note, const juce::XmlElement& e);
    void convertBendPoints (VTRiffer& riffer, const VTRiffToneNote& note,
                            const std::vector<std::pair<float, int>>& bendPoints);
    void convertVibratoToModulation (VTRiffer& riffer);
    void extendLegacyLegatoNotes (VTRiff& riff);
    void convertLegacyStrums (VTRiffer& riffer);
    std::vector<RiffNotePtr> takeStrumNotesAt (VTRiffer& riffer, PendingStrum& record);
    ChordBlockPtr makeChordBlockForStrum (VTRiffer& riffer, const PendingStrum& record, const GuitarChord& notesChord);
    static std::vector<ChordBlockPtr> mergeChordBlocks (std::vector<ChordBlockPtr> blocks);

    // ----- helpers --------------------------------------------------------------------------
    int tickOf (const juce::XmlElement& e, const char* attribute) const;
    int limitTick (double tick) const noexcept;
    /** Queues a point for its lane (inserted in bulk, after the lane's own points). */
    void queuePoint (const ControlPointPtr& point);

    int maxTick = 1920 * 16;
    int bendPointBudget = 1000000;   ///< bend points that old notes may still add in this read
    std::vector<RiffNotePtr> pendingNotes;
    std::array<std::vector<ControlPointPtr>, VTRiff::numControllerLanes> pendingPoints;
};


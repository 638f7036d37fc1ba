#pragma once

#include "riff/ChordBlock.h"
#include "riff/MidiController.h"
#include "riff/RiffNoteLane.h"
#include "riff/VTRiffStrumBlock.h"
#include "vocabulary/GuitarChord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VTRiffer;

using ChordBlockPtr = std::shared_ptr<ChordBlock>;
using StrumBlockPtr = std::shared_ptr<VTRiffStrumBlock>;

/** A tone note's span record (the automatic modulation curve reads them). */
struct StringNoteSpan
{
    std::int32_t start = 0, end = 0, velocity = 0, articulation = 0, pitchIndex = 0, stringIndex = 0, length = 0;
};

/** The riff document: one guitar riff on a grid of 480 ticks per quarter note.

    It holds the header (name, folder, tempo, metre, measures, key, loop, ...), the notes in
    55 note lanes (pitch lanes 0..46 for MIDI 38..84, legato 47, FX 48, strings 49..54; a tone
    note sits in its pitch lane and its string lane), 129 controller lanes (bend, then
    controllers 0..127) plus the velocity lane, the chord-block track and the strum-block
    track, the editor's five controller-view slots and a change callback.

    Elements are shared: a copy of a riff (undo snapshots, the viewer's copy) holds the same
    note, block and point objects; elements belong to the riff player's pools, so every riff
    that holds them must be gone before that player.

    Threads (what each call may do where):
    - Message thread: every change (add/remove/move notes and blocks, header setters, copy,
      move, clear, setDefaults). Each note lane and controller lane is changed under its own
      write lock; the chord and strum tracks under `chordBlockLock` / `strumBlockLock`
      (whole-riff copy, move and clear take them too). Who learns of an edit: the edit
      model reports every one to the riff player's owner (RifferLinks::riffEdited).
      An edit changes notes in place too (properties, rendered messages, mute flags), which
      no lane lock covers: every edit action holds `noteEditLock` for writing meanwhile.
    - Generator thread (the riff player's): reads lanes under their read locks and the tracks
      under the block read locks (see RiffMidiRenderer), and copies notes under the read
      side of `noteEditLock`. Queries take no lock themselves.
    - Audio thread: never. No pointer into the riff reaches it.
*/
class VTRiff
{
public:
    static constexpr int numNoteLanes = 55;
    static constexpr int numControllerLanes = 129;
    static constexpr int minMeasures = 1;
    static constexpr int maxMeasures = 256;

    VTRiff();
    VTRiff (const VTRiff& other);
    VTRiff (VTRiff&& other);
    VTRiff& operator= (const VTRiff& other);
    VTRiff& operator= (VTRiff&& other);
    ~VTRiff();

    // ----- whole riff (message thread) --------------------------------------------------------
    /** Header defaults, fresh controller lanes (every point gone) and controller slots; notes,
        blocks, extension, version and instrument stay. */
    void setDefaults();
    /** Empties every lane, both tracks and the velocity lane; the header stays. */
    void clear();
    void resetControllerSlots();

    // ----- file (message thread) ---------------------------------------------------------------
    /** The riff as a "Riff" element of the riff file format. */
    std::unique_ptr<juce::XmlElement> createXml() const;
    /** Writes the riff to folder / name ".griff" (the name made a plain file name), keeping
        the "Rating" of a file already there, atomically (temporary file, then renamed). Only
        a successful write marks the riff clean and its measure count saved. */
    bool saveRiffFile();
    /** The file saveRiffFile writes; a non-existent file when the folder is not absolute. */
    juce::File getRiffFile() const;

    // ----- header -----------------------------------------------------------------------------
    void setKey (int newKey);
    void updateKeyChord();
    int getKey() const noexcept { return key; }
    int getKeyRoot() const noexcept { return ((key % 12) + 12) % 12; }
    /** Whether a key (negative: the riff's own) is major. */
    bool isMajorKey (int k) const noexcept { return (k < 0 ? key : k) / 12 == 0; }
    /** Stores n limited to 1..256; unless it equals the saved count, the riff is no longer
        clean. */
    void setNumMeasures (int n);
    int getNumMeasures() const noexcept { return numMeasures; }
    void setClean (bool isCleanNow, bool commitMeasures);
    bool isClean() const noexcept { return clean; }
    juce::String getTimeSignatureText() const;
    int getTicksPerMeasure() const noexcept;
    /** Measures the content fills (rounded up), 0 for an empty riff. */
    int getUsedMeasures() const;

    // ----- controller lanes and slots ---------------------------------------------------------
    /** -1 the velocity lane, 0..128 a controller lane, null otherwise. */
    MidiController* getControllerLane (int index) noexcept;
    const MidiController* getControllerLane (int index) const noexcept;
    NoteOnVelocityController& getVelocityLane() noexcept { return velocityLane; }
    int getSlotLane (int slot) const noexcept { return ccSlotLanes[(size_t) slot]; }
    int getTopSlotLane() const noexcept;
    int getCcAtTop() const noexcept { return ccAtTop; }
    void setCcAtTop (int slot) noexcept { ccAtTop = slot; }
    bool isVelocityLaneVisible() const noexcept;
    std::array<bool, 5>& getSlotVisibility() noexcept { return ccSlotVisible; }
    std::array<int, 5>& getSlotLanes() noexcept { return ccSlotLanes; }
    const std::array<bool, 5>& getSlotVisibility() const noexcept { return ccSlotVisible; }
    const std::array<int, 5>& getSlotLanes() const noexcept { return ccSlotLanes; }

    // ----- lanes ------------------------------------------------------------------------------
    RiffNoteLane& getLane (int index) noexcept { return noteLanes[(size_t) index]; }
    const RiffNoteLane& getLane (int index) const noexcept { return noteLanes[(size_t) index]; }
    void sortLane (int index);
    bool isLaneEmpty (int index) const noexcept { return noteLanes[(size_t) index].isEmpty(); }
    /** renderMidi on every note of every lane (after a load or an import). */
    void renderAllNotes();

    const StrumBlockList& getStrumBlocks() const noexcept { return strumBlocks; }
    const std::vector<ChordBlockPtr>& getChordBlocks() const noexcept { return chordBlocks; }
    const GuitarChord& getKeyChord() const noexcept { return keyChord; }
    juce::ReadWriteLock& getStrumBlockLock() const noexcept { return strumBlockLock; }
    juce::ReadWriteLock& getChordBlockLock() const noexcept { return chordBlockLock; }
    /** Written by an edit action while it applies (message thread), read while the generator
        thread copies notes; taken before any lane or track lock. */
    juce::ReadWriteLock& getNoteEditLock() const noexcept { return noteEditLock; }

    // ----- notes (message thread) -------------------------------------------------------------
    void addNote (const RiffNotePtr& note);
    /** Adds many notes, rebuilding each touched lane's overlap set once. */
    void addNotes (const std::vector<RiffNotePtr>& notes);
    void removeNote (const RiffNotePtr& note);
    void insertNoteIntoLane (const RiffNotePtr& note, bool pitchLane);
    void removeNoteFromLane (const RiffNotePtr& note, bool pitchLane);
    void setNoteEnd (const RiffNotePtr& note, int endTick);
    void setNoteStart (const RiffNotePtr& note, int startTick);

    /** While one lives, every note lane defers its re-sort and overlap rebuild to the end
        (RiffNoteLane::beginDeferredUpkeep): an edit of many notes sorts each lane once, not
        once per note. String links asked for meanwhile (they follow lane order) are made
        once, after the lanes are in order again. Message thread; scopes nest. */
    class DeferredLaneUpkeep
    {
    public:
        explicit DeferredLaneUpkeep (VTRiff& r) noexcept : riff (r)
        {
            ++riff.upkeepDepth;
            for (auto& lane : riff.noteLanes)
                lane.beginDeferredUpkeep();
        }
        ~DeferredLaneUpkeep()
        {
            for (auto& lane : riff.noteLanes)
                lane.endDeferredUpkeep();
            if (--riff.upkeepDepth == 0)
                riff.linkDeferredStringNotes();
        }
        DeferredLaneUpkeep (const DeferredLaneUpkeep&) = delete;
        DeferredLaneUpkeep& operator= (const DeferredLaneUpkeep&) = delete;

    private:
        VTRiff& riff;
    };
    RiffNotePtr getNextInPitchLane (const RiffNotePtr& note) const;
    RiffNotePtr findNoteInLaneAt (int lane, int tick) const;
    std::vector<RiffNotePtr> collectNotes (bool includeMuted, bool sortByStart, const std::vector<int>& lanes) const;
    std::vector<StringNoteSpan> collectStringNoteSpans() const;
    static std::vector<RiffNotePtr> collectNaturalHarmonicNotes (const std::vector<RiffNotePtr>& notes);

    // ----- strings and frets ------------------------------------------------------------------
    /** The string and fret that play `pitch` at `tick` (-1, -1 when none). */
    void findStringAndFret (const VTRiffer& riffer, int& string, int& fret, int pitch, int tick,
                            const VTRiffNote* excluded) const;
    /** A new note for a click in a lane (not added): legato, FX type 6, or a placed tone note. */
    RiffNotePtr createNoteForLane (VTRiffer& riffer, int tick, int velocity, int lane) const;
    void linkStringNotes (int string, int from, int to);
    /** Sets a tone note's links to its neighbours on its string, under the lock the generator
        thread holds while it copies the note: its strum's note lock, else its pitch lane's. */
    void setStringLinks (VTRiffToneNote& note, VTRiffToneNote* next, VTRiffToneNote* previous);
    void linkAllStringNotes (int from, int to);
    /** After the tuning of one string changed: re-pitches its notes and strum blocks. */
    void retuneString (VTRiffer& riffer, int string);
    void repitchStringNotes (VTRiffer& riffer, int string);

    // ----- strum track ------------------------------------------------------------------------
    void addStrumBlock (const StrumBlockPtr& block);
    void removeStrumBlock (const StrumBlockPtr& block);
    void sortStrumBlocks();
    StrumBlockList getStrumBlocksInRange (int from, int to) const;
    bool hasStrumBlockInRange (int from, int to) const;
    StrumBlockPtr findStrumBlockAt (int tick, int pitchIndex) const;
    StrumBlockPtr findPreviousChordStrum (int tick) const;
    StrumBlockPtr findStrumBlockIf (const std::function<bool (const VTRiffStrumBlock&)>& predicate) const;
    const GuitarChord& getChordForStrum (const VTRiffStrumBlock& block) const;

    // ----- chord track ------------------------------------------------------------------------
    void addChordBlock (const ChordBlockPtr& block);
    void removeChordBlock (const ChordBlockPtr& block);
    void sortChordBlocks();
    std::vector<ChordBlockPtr> getChordBlocksInRange (int from, int to) const;
    ChordBlockPtr findChordBlockFrom (int tick) const;
    ChordBlockPtr findChordBlockBefore (int tick) const;
    ChordBlockPtr findChordBlockAt (int tick) const;

    // ----- header fields ----------------------------------------------------------------------
    juce::String folder, name, extension;
    bool clean = true;
    juce::String author;
    std::int32_t category = 0;
    float tempo = 120.0f;
    std::int32_t riffType = 0;
    std::int32_t rating = 0;
    std::int32_t numerator = 4, denominator = 4;
    std::int32_t quantizeIndex = 4;
    juce::String version, instrumentId;
    std::int32_t fileKey = -1;
    std::int32_t savedNumMeasures = 16;
    bool loopMode = false;
    std::int32_t loopStart = 0, loopEnd = 0;

    static juce::String defaultName();
    static juce::String defaultFolder();

private:
    void buildLanes (bool bindStrumSources);
    void rebuildControllerLanes();
    void copyFrom (const VTRiff& other);
    void moveFrom (VTRiff& other);
    void copyHeaderFrom (const VTRiff& other);
    void unlinkToneNote (VTRiffToneNote& note);
    void linkDeferredStringNotes();

    std::int32_t key = 0;
    std::array<RiffNoteLane, numNoteLanes> noteLanes;
    std::array<std::unique_ptr<MidiController>, numControllerLanes> controllerLanes;
    NoteOnVelocityController velocityLane;
    std::array<bool, 5> ccSlotVisible { true, true, true, true, true };
    std::array<int, 5> ccSlotLanes { 0, 2, -1, 65, 8 };
    std::int32_t ccAtTop = 2;
    std::vector<ChordBlockPtr> chordBlocks;
    mutable juce::ReadWriteLock chordBlockLock;
    GuitarChord keyChord;
    StrumBlockList strumBlocks;
    mutable juce::ReadWriteLock strumBlockLock;
    mutable juce::ReadWriteLock noteEditLock;   ///< never copied: each riff has its own
    std::int32_t numMeasures = 16;
    int upkeepDepth = 0;                 ///< open DeferredLaneUpkeep scopes (never copied)
    std::array<std::pair<int, int>, 6> pendingLinks {};   ///< string links asked for meanwhile
};

#pragma once

#include "control/VTFileExporter.h"
#include "control/VTMidiPlayer.h"
#include "riff/ChordBlock.h"
#include "riff/MidiController.h"
#include "riff/RiffChaseSnapshot.h"
#include "riff/RiffElementPool.h"
#include "riff/RiffTime.h"
#include "riff/RifferNoteAllocators.h"
#include "riff/VTRiff.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class RiffEditModel;
class VTChordClock;
class VTPluginController;
class VTSamplerEngine;
class VTStrumClock;

/** What the riff player reads of its surroundings; every pointer may be null (tests, tools).
    The pointed-to values belong to the control module and the parameter list and outlive
    the player. */
struct RifferLinks
{
    VTSamplerEngine* engine = nullptr;
    VTPluginController* pluginController = nullptr;
    VTInstrumentAPI* processor = nullptr;
    const int* openStringPitches = nullptr;     ///< six MIDI notes, lowest string first
    const std::atomic<int>* stringChannels = nullptr;   ///< six channel indices (MIDI export)
    /** The live fretting-hand position, the fret the control module keeps for live playing
        (read by the MIDI import on the message thread; the audio thread writes it). */
    std::function<int()> handPosition;
    /** A parameter's current value: capo logic (222), auto legato (212), riff sync (36),
        open string first (209) are read by the MIDI import. */
    std::function<float (int)> parameterValue;
    /** Called on the message thread after every edit, undo or redo the edit model applies
        (the instance marks its state modified); never from the audio or generator thread. */
    std::function<void()> riffEdited;
};

/** Dirty kinds of the riff player's generator (the flags of MidiGeneratorBase). */
enum RiffDirtyFlag : int
{
    riffDirtyFull = 0,
    riffDirtyToneNotes = 1,
    riffDirtyFxNotes = 2,
    riffDirtyChordMarkers = 3,
    riffDirtyTempo = 4,
    riffDirtyTimeSignature = 5,
    riffDirtySync = 6,
    riffDirtyLane = 7
};

/** The riff player: owner of the one riff of an instance, of its element pools, its timing
    (tempo, metre, grid, loop) and of the MIDI sequence that plays it.

    How playback works: editors change the riff on the message thread and mark what changed
    (markDirty / setDirtyFlag; a controller lane by id). The generator thread "Riffer Midi
    Generator" renders the changed part (RiffMidiRenderer) and stages new lists in the
    sequence together with a chase snapshot; the audio thread takes both over at the start of
    its next block (updateForBlock) and plays the sequence tick by tick (free-running) or by
    host ticks (host following). No pointer into the riff reaches the audio thread.

    Sequence layout: note list 1 tone notes with their key switches and strum noises, note
    list 2 FX notes, note list 3 legato notes; tracks 0..128 the controller lanes (bend, CC
    0..127), track `controller118Track` the strum markers; plain events the chord names.

    Threads, per call:
    - Message thread: construction, destruction, every editing call (riff, factories, timing,
      measures, loop, quantize, metronome sound, previews, locateTo), export.
    - Any thread but the audio thread: markDirty, markDirtyFor (they wake the generator).
      The base's setDirtyFlag may also be called on the audio thread (parameter dispatch).
    - Audio thread (allocation- and lock-free apart from short spin locks): updateForBlock,
      onTick, chaseNotesAt, isMetronomeTick, host following (locateFromHost, startFromHost,
      stopFromHost, renderHostBlock), applyHostTiming, setMetronomeEnabled.
    - Generator thread: run only. The most-derived player starts it (startGeneratorThread)
      last in its constructor and stops it (stopGeneratorThread) first in its destructor, so
      the thread never calls into a half-built or half-destroyed object.
*/
class VTRiffer : public RifferNoteAllocators,
                 public VTFileExporter,
                 public VTMidiPlayerV1,
                 public juce::AsyncUpdater
{
public:
    /** The track of the controller-118 strum markers: an id of its own, so it never replaces
        a controller lane's track. */
    static constexpr int controller118Track = 129;
    static constexpr int maxChaseKeySwitches = 16;

    explicit VTRiffer (RifferLinks links);
    ~VTRiffer() override;

    // ----- the riff ---------------------------------------------------------------------------
    VTRiff& getRiff() noexcept { return riff; }
    const VTRiff& getRiff() const noexcept { return riff; }
    /** Replaces the riff by the one an element holds (null: a new empty riff named
        "Untitled"); the history is cleared, playback moves to the start and the whole
        sequence is rebuilt. The element's "Name" is made a plain file name and its "Path"
        taken only when it names an existing absolute folder (message thread). */
    void loadRiffXml (const juce::XmlElement* element, const juce::String& extension);

    /** Hooks for an instrument whose legato type follows a legato note's velocity, or the
        reverse; this instrument keeps the two apart, so each returns its own input. */
    static int legatoTypeForVelocity (int legatoType, int /*velocity*/) noexcept { return legatoType; }
    static int velocityForLegatoType (int /*legatoType*/, int velocity) noexcept { return velocity; }

    /** The one edit model (undo history) of this riff (message thread). */
    RiffEditModel& getEditModel() noexcept { return *editModel; }

    // ----- factories (message thread; any thread is safe for the pools) ----------------------
    std::shared_ptr<VTRiffToneNote> createToneNote (int tick, int velocity, int string, int fret);
    std::shared_ptr<VTRiffLegatoNote> createLegatoNote (int legatoType, int velocity, int start, int end);
    std::shared_ptr<VTRiffFXNote> createFXNote (int velocity, int fxType, int start, int end);
    std::shared_ptr<VTRiffStrumBlock> createStrumBlock (int strumType, int strumTimeMs, int velocity,
                                                        int velocityVariance, int articulation,
                                                        int releaseType, int startTick);
    std::shared_ptr<ChordBlock> createChordBlock (int triadKind, int root, std::pair<int, int> range);
    ControlPointPtr createControlPoint (int lane, int tick, float value, int curveType);

    RiffElementPool<ControlPoint>& getControlPointPool() noexcept { return controlPointPool; }
    RiffElementPool<ChordBlock>& getChordBlockPool() noexcept { return chordBlockPool; }

    // ----- dirty marks ------------------------------------------------------------------------
    /** By the kind of the changed note: FX -> flag 2, tone -> flag 1, anything else a full
        rebuild. Wakes the generator. */
    void markDirty (int noteKind);
    void markDirtyFor (std::initializer_list<int> kinds);
    /** A controller lane to re-render (-1 velocity, 0 bend, 1..128). */
    void markLaneDirty (int lane);

    // ----- timing (message thread unless said otherwise) -------------------------------------
    void setTempo (double bpm, bool storeInRiff);
    /** Keeps the current metre when the pair is not a valid time signature. Returns the
        ticks of a measure. */
    int setTimeSignature (int numerator, int denominator, bool storeInRiff);
    bool consumeTimeSignatureChanged() noexcept { return timeSignatureChanged.exchange (false); }
    juce::String getTimeSignatureText() const;
    /** Host tempo and metre while the riff follows the host ("R-Sync Toggle"); any thread.
        A metre that is not valid is ignored. The strum blocks are re-timed on the message
        thread (see handleAsyncUpdate) and a full rebuild is marked. numerator < 0 returns to
        the riff's own tempo and metre. */
    void applyHostTiming (double bpm, int numerator, int denominator, bool syncDirty) noexcept;
    void setQuantize (int index);
    void setNumMeasures (int n);
    void setLoopRange (int start, int end);
    void setLoopEnabled (bool on);
    void setStopMode (int mode) noexcept { setSeekMode (mode); }
    void setExportMode (int mode) noexcept { exportMode.store (mode); }
    int getExportMode() const noexcept { return exportMode.load(); }
    /** Re-times every strum block at the current tempo and metre (message thread). */
    void refreshStrumTiming();

    /** The tempo playback runs at (the host's while following it); any thread. */
    float getRiffTempo() const noexcept { return playTempo.load(); }
    int getNumerator() const noexcept { return numerator.load(); }
    int getDenominator() const noexcept { return denominator.load(); }
    int getTicksPerBeat() const noexcept { return ticksPerBeat.load(); }
    int getTicksPerMeasure() const noexcept { return ticksPerMeasure.load(); }
    int getGridTicks() const noexcept { return gridTicks.load(); }
    bool isGridTriplet() const noexcept { return gridIsTriplet; }
    int getQuantizeIndex() const noexcept { return quantizeIndex; }
    std::int32_t getLengthTicks() const override { return lengthTicks.load(); }

    // ----- metronome --------------------------------------------------------------------------
    /** Sound 0..3 ("Slap", "Hit Top(mute)", "Hit Top(open)", "Hit Rim": keys 90, 101, 102, 103). */
    void setMetronomeSound (int index);
    int getMetronomeSound() const noexcept { return metronomeSound; }
    void setMetronomeEnabled (bool on) noexcept { metronomeEnabled.store (on); }
    bool isMetronomeEnabled() const noexcept { return metronomeEnabled.load(); }
    bool isMetronomeTick (double tick) override;
    static int metronomeKeyOfSound (int index) noexcept;

    // ----- grid and positions -----------------------------------------------------------------
    int snapTickToGrid (int tick, const std::vector<int>& groove) const;
    int ceilToGrid (int tick) const;
    int floorToGrid (int tick) const;
    std::vector<int> makeGroovePoints (float swingPercent) const;
    int positionToTick (const RiffPosition& p) const noexcept;
    RiffPosition tickToPosition (int tick) const noexcept;
    /** "measure.beat.sixteenth.tick" (first three from 1) to a tick; -1 when invalid. */
    int parsePosition (const juce::String& text) const;
    bool isValidTick (int tick) const noexcept;
    int clampToLength (double ticks) const noexcept;
    static float secondsToTicks (int denominator, float tempo, float seconds) noexcept;

    // ----- transport --------------------------------------------------------------------------
    /** Asks the audio thread to move playback to a tick at its next block (message thread). */
    void locateTo (int tick) noexcept { pendingLocate.store (tick); }
    bool isFollowingHost() const noexcept { return active && holding.load(); }

    // ----- the editor's play position ---------------------------------------------------------
    /** Whether playback runs or is about to (the play wish; any thread). */
    bool isPlaying() const noexcept { return isPlayRequested(); }
    /** While playing with the position lock on, the editor leaves the play position alone. */
    bool isPositionLocked() const noexcept { return isPlayRequested() && positionLockOn.load(); }
    void setPositionLock (bool on) noexcept { positionLockOn.store (on); }
    /** Set by every seek of playback (audio thread); the time ruler follows and clears it. */
    bool isRepositioned() const noexcept { return repositioned.load(); }
    void clearRepositioned() noexcept { repositioned.store (false); }
    /** The play position as of the audio thread's latest block, or the user's latest move. */
    int getPlayPositionInTicks() const noexcept { return playPositionTicks.load(); }
    /** A play position chosen in the editor (message thread), clamped to the riff. It is
        written under the position spin lock, which the audio thread takes to read it at its
        next block (there it seeks: chase, resync); the published position shows it at once. */
    void setUserPlayPosition (int tick) noexcept;
    /** The pending user position in ticks, or -1 (any thread; tests). */
    int getPendingUserPosition() noexcept;

    /** Audio thread, once per block: takes the generator's lists and chase snapshot over,
        performs a pending locate and applies the play wish. */
    void updateForBlock() override;
    void applyPendingSequence() { updateForBlock(); }

    /** Audio thread: the key switches and controller values in force at a tick, into the
        player's start lists (from the latest chase snapshot; no allocation). */
    void chaseNotesAt (int tick) override;

    /** Audio thread: relocates to a tick (chase, resync, cursors, notes released). */
    void locateFromHost (int tick) noexcept;
    /** Audio thread: starts as a host-driven clock at a tick. */
    void startFromHost (int tick) noexcept;
    /** Audio thread: clears the play wish and host following and stops. */
    void stopFromHost() noexcept;
    /** Audio thread: the events of the host ticks [from, to) into a buffer (cursors move). */
    void renderHostBlock (juce::MidiBuffer& buffer, double fromTick, double toTick, double beatsPerSample) noexcept;

    // ----- previews (message thread) ----------------------------------------------------------
    void previewStrum (const VTRiffStrumBlock& block, bool chokeAtEnd);
    void previewChord (const GuitarChord& chord);
    void stopStrumPreview();
    void stopChordPreview();
    bool isChordPreviewPlaying() const noexcept;
    const VTStrumClock* getStrumPreviewClock (int slot) const noexcept { return strumPreviewClocks[(size_t) (slot & 1)].get(); }

    // ----- strings ----------------------------------------------------------------------------
    int getOpenStringPitch (int string) const noexcept;
    const int* getOpenStringPitches() const noexcept { return openStringPitches; }
    int getStringMidiChannel (int string) const noexcept;
    const std::vector<int>& getStringOrder() const noexcept { return stringOrder; }
    /** Whether a tone note follows a releasing (legato) note on its string. */
    virtual bool followsReleasingNote (const VTRiffToneNote& note) const;
    virtual int getHighestPlayableFret (int string, bool harmonic) const = 0;
    virtual bool isPlayablePosition (int string, int fret, bool harmonic) const = 0;
    static bool shiftChordShape (GuitarChord& chord, int frets);
    static void identifyChord (GuitarChord& chord) { chord.identifyFromFrets(); }
    /** The sounding pitch of a natural harmonic: the open string (40 above string 5) plus 19
        at fret 3, 12 at 5, 7 at 7, 16 at 9, 0 at 12 and -12 at any other fret. */
    int getNaturalHarmonicPitch (int string, int harmonicFret) const noexcept;
    /** From a string, walking up (or down) one string at a time, the first string that can
        play a MIDI pitch; -1 when none can. */
    int findStringFrom (bool upwards, int startString, int pitch) const;

    // ----- transposition (message thread; every change is an action of the current transaction)
    /** Moves the riff from one key (0..11 major, 12..23 minor; negative: the riff's own) to
        another: chord blocks are re-rooted (diatonic types follow a change of mode) and
        re-fingered, the notes under them follow their chord, the other notes follow the key
        chord measure by measure, strum blocks take the chord above them (or the key chord). */
    void transposeKey (int oldKey, int newKey);
    /** Re-pitches tone notes from one chord (root, type, bass) to another: chord tones that
        differ between the types, then the root move, then the lowest notes onto the new bass
        (a negative new bass keeps it). Notes stay on strings that can play them. */
    void transposeChordNotes (const std::vector<RiffNotePtr>& notes, int oldRoot, int newRoot,
                              int oldType, int newType, int oldBass, int newBass);
    /** The tone notes of the six string lanes starting inside the block's range, each marked. */
    std::vector<RiffNotePtr> collectChordBlockNotes (const ChordBlock& block);
    void clearChordMarks();
    /** One string per note for a shift in semitones (-1: none; FX, legato and natural
        harmonics get -1). Larger shifts prefer strings further away (one string per 5
        semitones). Origins default to the notes' strings, targets to their pitch + shift. */
    std::vector<int> chooseStringsForTransposition (const std::vector<RiffNotePtr>& notes, int shift,
                                                    const std::vector<int>& originStrings = {},
                                                    const std::vector<int>& targetPitches = {}) const;
    /** Deletes, in the current transaction, what starts in a measure: the legato, FX and
        string-lane notes, the bend, modulation, pan and sustain points, and the strum blocks. */
    void clearMeasure (int measure);

    // ----- export -----------------------------------------------------------------------------
    /** Writes the current sequence as a standard MIDI file into the export folder. */
    juce::String exportFile() override;
    /** Kind 0 the MIDI file, 1 the riff rendered offline through the processor into a 24-bit
        stereo WAV file at the processor's rate (rendered and written in blocks into a
        temporary file that is renamed at the end); other kinds write nothing. */
    using VTFileExporter::exportFile;

    // ----- import (message thread) -------------------------------------------------------------
    /** Replaces the riff by one track of a standard MIDI file, as one undoable step. `file`
        given: `path` is only the riff's name; else the file at `path` is read (at most
        16 MB). False, with nothing changed, when the file cannot be read or has no track. */
    bool importMidiFile (const juce::String& path, const juce::MidiFile* file);

    /** A parameter's value through the links (0 without them). */
    float getParameterValue (int index) const { return links.parameterValue ? links.parameterValue (index) : 0.0f; }
    /** The live fretting-hand position (0 without a link). */
    int getLiveHandPosition() const { return links.handPosition ? links.handPosition() : 0; }
    /** The edit model reports an edit, undo or redo (message thread). */
    void reportRiffEdited() const
    {
        if (links.riffEdited)
            links.riffEdited();
    }

    // ----- generator thread -------------------------------------------------------------------
    void run() override;
    /** Rebuilds one dirty item now (the thread body's step); true when there was one. Tests. */
    bool processNextDirtyItem();
    /** Rebuilds of the sequence so far (tests read it to wait for a pass). */
    int getRebuildCount() const noexcept { return rebuildCount.load(); }

    // ----- editor settings --------------------------------------------------------------------
    ScaleMask scaleMask;
    std::array<int, 7> toolSettings { 4, 7, 0, 0, 0, 100, 100 };
    std::atomic<int> defaultNoteVelocity { 70 };
    int toolSettingB = 20;
    std::array<bool, 3> toolFlags { false, true, false };
    bool snapToGrid = true;
    /** The MIDI tools' dice choices (note count "8", style "Arp1", velocity variation "20"):
        kept here so they outlive the editor window for the instance's life. */
    int diceNoteCountIndex = 7, diceStyleIndex = 0, diceVelocityVariationIndex = 4;

protected:
    void handleAsyncUpdate() override;

private:
    juce::String exportFileOfKind (int kind) override;
    juce::String exportWavFile();
    void refreshLength() noexcept;
    void installTimeSignature (int num, int den) noexcept;
    void rebuildAll();
    void rebuildToneNotes();
    void rebuildNoteList (int lane);
    void rebuildChordMarkers();
    void rebuildLane (int lane);
    void writeTempoMeta();
    void writeTimeSignatureMeta();
    void publishChaseSnapshot();
    void finishRebuild();
    void placeAtTick (int tick) noexcept;

    RiffElementPool<ControlPoint> controlPointPool;
    RiffElementPool<ChordBlock> chordBlockPool;

    RifferLinks links;
    std::array<int, 6> fallbackOpenStrings { 40, 45, 50, 55, 59, 64 };
    std::array<std::atomic<int>, 6> fallbackChannels { 0, 1, 2, 3, 4, 5 };
    const int* openStringPitches;
    const std::atomic<int>* stringChannels;
    std::vector<int> stringOrder { 0, 1, 2, 3, 4, 5 };

    std::unique_ptr<VTChordClock> chordPreviewClock, retiredChordClock;
    std::array<std::unique_ptr<VTStrumClock>, 2> strumPreviewClocks;
    int strumPreviewIndex = 0;

    int metronomeSound = 0;
    std::atomic<bool> metronomeEnabled { false };
    std::atomic<int> exportMode { 1 };

    VTRiff riff;
    std::unique_ptr<RiffEditModel> editModel;

    bool gridIsTriplet = false;
    std::atomic<bool> timeSignatureChanged { false };
    int quantizeIndex = 4;
    std::atomic<int> numerator { 4 }, denominator { 4 };
    std::atomic<int> ticksPerBeat { 480 }, ticksPerMeasure { 1920 }, gridTicks { 120 };
    std::atomic<std::int32_t> lengthTicks { 1920 * 16 };
    std::atomic<float> ownTempo { 120.0f };
    std::atomic<float> playTempo { 120.0f };
    std::atomic<int> ownNumerator { 4 }, ownDenominator { 4 };
    std::atomic<bool> strumTimingStale { false };
    std::atomic<int> pendingLocate { -1 };
    std::atomic<bool> positionLockOn { false };
    std::atomic<bool> repositioned { false };
    std::atomic<int> playPositionTicks { 0 };
    /** The editor's position move, guarded by positionLock: the tick, the same in quarter
        notes, and whether the audio thread still has to take it. */
    struct UserPosition
    {
        bool changed = false;
        double ticks = 0.0;
        double quarterNotes = 0.0;
    } userPosition;
    std::atomic<int> rebuildCount { 0 };

    RiffChaseSnapshotExchange chase;
    RiffChaseData generatorChase;   ///< generator thread: the data of the last snapshot
};

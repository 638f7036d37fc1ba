#pragma once

#include "engine/VTClock.h"
#include "control/VTFileExporter.h"
#include "control/VTSEQPattern.h"
#include "vocabulary/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VTSamplerEngine;
class VTPluginController;

/** The strum step sequencer: plays a strum pattern in a loop by sending strum-mode keys
    (strums, mutes, single strings) into the engine's control-message path, so the control
    module plays them with the current chord exactly as if a player pressed the keys. One
    firing is one step; all note-offs of a step go out before its note-ons.

    It is also a file exporter: the selected pattern can be written as a standard MIDI file
    for drag and drop into a host.

    Pattern hand-over: the sequencer keeps one prepared copy per pattern slot, built on the
    message thread whenever a slot is loaded or edited (preparePattern, commitPattern) and
    swapped in under a short spin lock. Selecting a slot (selectPattern, from any thread) only
    stores the slot's number, so a pattern key or host automation on the audio thread
    allocates nothing. The audio thread adopts the selected slot's prepared copy at its next
    step with a try-lock (it never waits; a busy lock is tried again at the next step). A copy
    it replaces that no slot holds any more is parked, and the message thread frees it at its
    next commit or in the destructor: no pattern is ever freed on the audio thread.

    Threads: onTick, start, stop, setQuantize and setTimeSignature on the audio thread (the
    last two also on the message thread while the sequencer is not running); selectPattern on
    any thread; commitPattern, preparePattern, setPatternSlots, setEditedPattern, exportFile
    and the destructor on the message thread. The audio-thread
    operations allocate nothing and never block.
*/
class VTSequencer : public VTClock, public VTFileExporter
{
public:
    VTSequencer (VTSamplerEngine* engine, VTPluginController* controller);
    ~VTSequencer() override;

    // ----- clock (audio thread) ---------------------------------------------------------------
    /** As the base, then moves the position back by ten samples' worth of steps, so the first
        step sounds ten samples after the start. */
    void start (double interval, double scale, const double* step, double startPosition,
                bool fireAtStart, bool deleteWhenDone) override;

    /** Releases every note, clears active and asks for update flag 5. */
    void stop() override;

    /** One step. Never finishes by itself. */
    bool onTick() override;

    /** Applies a retime asked for since the last sample (requestRetime), then the base's tick. */
    bool tick() override;

    /** Any thread, never blocks: from its next sample the clock runs with `newInterval` and
        starts counting its steps afresh (position 0, the next firing one step away). The
        clock fields belong to the audio thread; this is how other threads change its tempo. */
    void requestRetime (double newInterval) noexcept;

    /** Any thread: whether the sequencer is playing, and its step counter (the firing count
        after the last step played, so (counter - 1) mod steps is the step sounding now).
        Published by the audio thread for the pattern grid's highlight. */
    bool isPlayingNow() const noexcept { return playingNow.load(); }
    std::int64_t getStepCounter() const noexcept { return stepCounter.load(); }

    // ----- grid (parameter dispatch) ----------------------------------------------------------
    void setQuantize (int index) noexcept;
    void setTimeSignature (int index) noexcept;
    void setJitter (int ticks) noexcept { jitter = ticks > 0 ? ticks : 0; }

    int getQuantize() const noexcept { return quantize; }
    int getTimeSignature() const noexcept { return timeSignature; }
    int getStepTicks() const noexcept { return stepTicks; }
    int getStepsPerPattern() const noexcept { return stepsPerPattern; }
    int getJitter() const noexcept { return jitter; }

    /** The clock interval that makes one firing one step: (1 when synchronised to the host,
        else host tempo / pattern tempo) / speed, speed 1.0, 2.0 or 0.5 for tempo modes 0, 1
        and 2. A tempo that is not a positive finite number counts as synchronised (1.0). */
    static double stepInterval (bool syncToHost, double hostTempo, double patternTempo, int tempoMode) noexcept;

    /** Any thread: queues the start as the parameter list does when "S-SEQ Play Tog" goes on.
        `beatsPerSample` (the list's sequencer step) must outlive the run. */
    void postStart (bool syncToHost, double hostTempo, int tempoMode, const double* beatsPerSample);

    // ----- patterns (message thread) -----------------------------------------------------------
    /** The slot the user interface edits (owned by the parameter list; may be null). */
    void setEditedPattern (VTSEQPattern* pattern) noexcept { editedPattern = pattern; }
    VTSEQPattern* getEditedPattern() const noexcept { return editedPattern; }

    /** The slots patterns are edited in (owned by the parameter list): an edited pattern that is
        one of them is committed as that slot's prepared copy. Prepares every slot. */
    void setPatternSlots (const VTSEQPattern* slots, int slotCount);

    /** Prepares a copy of the edited pattern and selects it for the audio thread: the copy of
        its slot when the edited pattern is one of the slots, else a copy of its own. Frees the
        copy the audio thread retired since the last commit. Nothing happens without an edited
        pattern. */
    void commitPattern();

    /** Builds the prepared copy of slot `slot` (0 .. numSlots - 1) from `pattern`; when the slot
        is the selected one the audio thread adopts the new copy at its next step. Frees the
        copy the audio thread retired since the last commit. */
    void preparePattern (int slot, const VTSEQPattern& pattern);

    /** Any thread, never allocates or blocks: the audio thread plays slot `slot`'s prepared
        copy from its next step. A slot out of range or not yet prepared changes nothing. */
    void selectPattern (int slot) noexcept;

    /** The slot selected last, or -1 before any selection. */
    int getSelectedPattern() const noexcept { return selectedSlot.load (std::memory_order_relaxed); }

    static constexpr int numSlots = 8;

    /** The pattern the audio thread plays (audio thread, or tests while it is not running). */
    const VTSEQPattern* getActivePattern() const noexcept { return activePattern.get(); }

    /** True while a copy the audio thread replaced waits to be freed by the next commit. */
    bool hasRetiredPattern() const noexcept { return retiredPattern != nullptr; }

    /** Notes written at the start of an exported file, so that playing the file back first
        lets the control module detect the chord (chord-detect mode). */
    /** May run on the audio thread (a parameter change there rebuilds the notes): the copy
        fits the room reserved for a full chord, so nothing is allocated or freed. */
    void setChordNotes (const std::vector<int>& notes) { chordNotes.assign (notes.begin(), notes.end()); }

    /** The sequencer tempo used by the export (host tempo when synchronised, else the pattern's). */
    void setTempoSource (std::function<double()> source) { tempoSource = std::move (source); }

    // ----- export (message thread) -------------------------------------------------------------
    /** The edited pattern as the bytes of a standard MIDI file (format 1, one track, 480 ticks
        per quarter note). */
    juce::MemoryBlock createPatternMidiFile();

    /** Writes the edited pattern to the export folder as its name + ".mid" and returns the
        path; empty when there is no edited pattern or the file could not be written. */
    juce::String exportFile() override;

    void setEngine (VTSamplerEngine* e) noexcept { engine = e; }
    void setController (VTPluginController* c) noexcept { controller = c; }

private:
    void sendNote (std::uint8_t status, const VTSEQPattern::Note& note);
    void adoptPendingPattern() noexcept;
    void resetGrid() noexcept;

    // Written by the dispatch (any thread), read by the pattern grid on the message thread.
    RelaxedAtomic<std::int32_t> timeSignature { 2 };
    RelaxedAtomic<std::int32_t> quantize { 2 };
    RelaxedAtomic<std::int32_t> stepTicks { 120 };
    std::int32_t jitter = 0;
    RelaxedAtomic<std::int32_t> stepsPerPattern { 16 };
    RelaxedAtomic<bool> playingNow { false };
    RelaxedAtomic<std::int64_t> stepCounter { 0 };
    std::atomic<bool> retimePending { false };
    std::atomic<double> retimeInterval { 1.0 };
    static constexpr size_t maxChordNotes = 12;   // a chord names each pitch class at most once
    std::vector<int> chordNotes;
    VTSEQPattern* editedPattern = nullptr;
    std::shared_ptr<const VTSEQPattern> activePattern;
    std::atomic<bool> patternChanged { false };
    // The prepared copies: the slots', then one for an edited pattern that is no slot.
    std::array<std::shared_ptr<const VTSEQPattern>, numSlots + 1> preparedPatterns;
    std::atomic<int> selectedSlot { -1 };
    const VTSEQPattern* patternSlots = nullptr;
    int patternSlotCount = 0;
    std::shared_ptr<const VTSEQPattern> retiredPattern;   // replaced on the audio thread, freed here
    juce::SpinLock patternLock;
    VTSamplerEngine* engine;
    VTPluginController* controller;
    std::function<double()> tempoSource;
};

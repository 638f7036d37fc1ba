#pragma once

#include "control/VTClock.h"
#include "control/VTFileExporter.h"
#include "control/VTSEQPattern.h"

#include <juce_core/juce_core.h>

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

    Pattern hand-over: the message thread edits `editedPattern` and commits it; commitPattern
    builds a complete copy and publishes it under a short spin lock. The audio thread adopts
    the copy at its next step with a try-lock (it never waits; a busy lock is tried again at
    the next step) and parks the copy it replaces, which the message thread frees at its next
    commit or in the destructor: no pattern is ever freed on the audio thread.

    Threads: onTick, start, stop, setQuantize and setTimeSignature on the audio thread (the
    last two also on the message thread while the sequencer is not running); commitPattern,
    setEditedPattern, exportFile and the destructor on the message thread. The audio-thread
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

    /** Publishes a copy of the edited pattern for the audio thread. Frees the copy the audio
        thread retired since the last commit. Nothing is published without an edited pattern. */
    void commitPattern();

    /** The pattern the audio thread plays (audio thread, or tests while it is not running). */
    const VTSEQPattern* getActivePattern() const noexcept { return activePattern.get(); }

    /** True while a copy the audio thread replaced waits to be freed by the next commit. */
    bool hasRetiredPattern() const noexcept { return retiredPattern != nullptr; }

    /** Notes written at the start of an exported file, so that playing the file back first
        lets the control module detect the chord (chord-detect mode). */
    void setChordNotes (std::vector<int> notes) { chordNotes = std::move (notes); }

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

    std::int32_t timeSignature = 2;
    std::int32_t quantize = 2;
    std::int32_t stepTicks = 120;
    std::int32_t jitter = 0;
    std::int32_t stepsPerPattern = 16;
    std::vector<int> chordNotes;
    VTSEQPattern* editedPattern = nullptr;
    std::shared_ptr<const VTSEQPattern> activePattern;
    std::atomic<bool> patternChanged { false };
    std::shared_ptr<const VTSEQPattern> pendingPattern;
    std::shared_ptr<const VTSEQPattern> retiredPattern;   // replaced on the audio thread, freed here
    juce::SpinLock patternLock;
    VTSamplerEngine* engine;
    VTPluginController* controller;
    std::function<double()> tempoSource;
};

#pragma once

#include "control/MidiGeneratorBase.h"
#include "control/TimedMessage.h"
#include "engine/VTClock.h"
#include "engine/VTClock.h"
#include "parameters/ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

class VTSamplerEngine;
class VTInstrumentAPI;

/** Sends one MIDI channel message into the engine as the control module's input at the
    engine's current sample (three bytes, source internal). Anything but a channel message
    (meta events, system messages) is not sent. Audio thread. */
void sendEventToEngine (const juce::MidiMessage& message, VTSamplerEngine* engine);

/** The clock half of a MIDI player: a tick clock (interval 1, scale 1/480 beat, its own
    beats-per-sample step) whose fireOffset counts ticks, and the play wish and metronome
    settings that other threads set.

    Threads: requestPlay and the metronome setters from the message thread; everything that
    touches the generator list on the audio thread. See VTMidiPlayerV1.
*/
class VTMidiPlayerClock : public VTClock, public MidiGeneratorBase
{
public:
    static constexpr double ticksPerBeat = 480.0;

    explicit VTMidiPlayerClock (VTSamplerEngine* engine);

    /** Records the play state asked for; the next setPlaying on the audio thread applies it. */
    virtual void requestPlay (bool play) { wantPlaying.store (play); }

    /** Whether a metronome click sounds at a tick (none here). */
    virtual bool isMetronomeTick (double /*tick*/) { return false; }

    /** Back to tick 0. */
    virtual void rewind() = 0;

    /** Moves to the start tick (seek mode 0) or re-chases at the current tick (mode 1). */
    virtual void seekToTick() = 0;

    std::int32_t getCurrentTick() const override;

    bool isPlayRequested() const noexcept { return wantPlaying.load(); }
    double getBeatsPerSample() const noexcept { return beatsPerSample; }
    const double* getBeatsPerSamplePointer() const noexcept { return &beatsPerSample; }
    std::int32_t getStartTick() const noexcept { return startTick; }
    std::int32_t getChaseStart() const noexcept { return chaseStart; }
    float getTempo() const noexcept { return tempo; }
    int getSampleRate() const noexcept { return sampleRate; }
    const juce::MidiMessage& getMetronomeMessage() const noexcept { return metronomeMessage; }

protected:
    /** Puts the next firing at tick: fireOffset = tick, and the position one sample's step
        short of tick / 480 beats, so the next sample fires it. Call under positionLock. */
    void placeAt (double tick) noexcept;

    VTSamplerEngine* engine;
    std::atomic<bool> wantPlaying { false };
    double beatsPerSample = 1.0 / 44100.0;      ///< tempo / 60 / sample rate
    std::int32_t startTick = 0;
    std::int32_t chaseStart = 0;
    std::int32_t seekMode = 0;
    bool resyncRequested = false;                ///< guarded by positionLock
    std::atomic<bool> notifyOnSeek { false };
    juce::SpinLock positionLock;
    std::atomic<bool> holding { false };
    std::atomic<bool> startEventsPending { false };
    juce::MidiMessage metronomeMessage;
    int sampleRate = 44100;
    float tempo = 60.0f;
    std::uint8_t metronomeNote = 1;
    std::uint8_t metronomeVelocity = 80;
};

/** A MIDI player at 480 ticks per quarter note: plays the sequence into the engine tick by
    tick, loops, seeks, chases the notes that sound at a start point, follows the host's
    transport and copies its events to the host's MIDI output.

    The derived player (the riff player) supplies the material: it fills the sequence on the
    generator thread, answers getLengthTicks and chaseNotesAt, and implements updateForBlock
    (usually by calling applyPendingAndResume).

    Copying a block to the host's output does not move the play cursors, so the same events
    still reach the engine when the render plays that block.

    Threads: onTick, setPlaying, releaseAllNotes, sendStartState, writeEventsToMidiBuffer and
    updateForBlock on the audio thread, allocation-free; seeks from other threads take
    positionLock; setters on the message thread while the player is stopped, or on the audio
    thread.
*/
class VTMidiPlayerV1 : public VTMidiPlayerClock
{
public:
    static constexpr int playToggleParameter = params::riffPlay;   ///< "R-Play Toggle"

    VTMidiPlayerV1 (VTSamplerEngine* engine, VTInstrumentAPI* owner);

    // ----- clock ------------------------------------------------------------------------------
    bool onTick() override;
    void rewind() override;
    void seekToTick() override;

    /** Once per audio block: swap in the generator's pending material and apply the play wish. */
    virtual void updateForBlock() = 0;

    // ----- transport (audio thread) -----------------------------------------------------------
    /** Brings the player to the requested play state. Playing resumes where the position
        stands; `takeLock` takes positionLock around the move. */
    void setPlaying (bool takeLock);

    /** Silences every voice (choke all). */
    void releaseAllNotes();

    /** Positions every cursor at tick, resets controller 118 and, above tick 0, restores the
        state and the sounding notes there. Nothing when the sequence is empty. */
    void sendStartState (int tick);

    /** Copies the events of the block's tick window [fromTick, toTick) into the host's MIDI
        buffer (and the start notes when they are due). The play cursors do not move unless
        `moveCursors` (a host-driven player whose events reach the engine only this way). */
    void writeEventsToMidiBuffer (juce::MidiBuffer& buffer, double fromTick, double toTick,
                                  double blockBeatsPerSample, bool moveCursors = false);

    /** The start-state events go to the host's output at `tick` (the derived player arms it
        when playback starts away from the beginning). */
    void armStartEvents (int tick) noexcept;

    // ----- settings ---------------------------------------------------------------------------
    /** A tempo that is not a positive finite number stops the clock's advance (no division). */
    void setTempo (float bpm) noexcept;
    /** Rates of 0 or less are ignored. */
    void setSampleRate (int rate) noexcept;
    void setMetronomeNote (std::uint8_t note);
    void setMetronomeVelocity (std::uint8_t velocity);
    void setLoopEnabled (bool on) noexcept { loopEnabled.store (on); }
    /** A range with end <= start turns looping off until a valid range is set. */
    void setLoopRange (int start, int end) noexcept;
    void setStartTick (int tick) noexcept;
    void setSeekMode (int mode) noexcept { seekMode = mode; }
    void setHolding (bool on) noexcept { holding.store (on); }

    bool isLoopEnabled() const noexcept { return loopEnabled.load(); }
    int getLoopStart() const noexcept { return loopStart.load(); }
    int getLoopEnd() const noexcept { return loopEnd.load(); }
    double getLastOutputTick() const noexcept { return lastOutputTick; }

    /** The notes that sound at the start point and the controller and key messages that
        restore the state there; filled by the derived player's chaseNotesAt (reserve their
        capacity off the audio thread). */
    std::vector<TimedMessage> startNotes;
    std::vector<TimedMessage> startState;

protected:
    /** The body of a typical updateForBlock: applies the generator's pending material; when
        something changed, the sequence is not empty and the player runs, re-positions the
        cursors at the current tick (ceil of the last output tick while holding); then applies
        the play wish. */
    void applyPendingAndResume();

    /** The voices' round-robin counters restart with the song (tick 0). */
    virtual void resetRoundRobin();

    VTInstrumentAPI* owner;
    std::atomic<bool> loopEnabled { false };
    std::atomic<std::int32_t> loopStart { 0 };
    std::atomic<std::int32_t> loopEnd { 0 };
    std::int32_t pendingStartTick = -1;
    double lastOutputTick = -1.0;

private:
    void switchPlayToggleOff();
};

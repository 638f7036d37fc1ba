#pragma once

#include "fx/CircularBuffer.h"
#include "fx/DelayTap.h"
#include "fx/VTWaveSimple.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** The tempo-synchronised six-tap echo of the effects chain, run as a send effect.

    From the post-equaliser signal it makes two outputs: the main output (the effects
    module adds it to the dry signal) and the reverb send (added to the reverb input). The
    dry signal is part of neither. Six `DelayTap`s run in parallel; a tap sounds while it
    is both activated and enabled. Their outputs are summed, and the two send gains carry
    1 / (number of running taps), so adding taps does not raise the level. With two or more
    taps running, the right input reaches the taps 7 ms after the left.

    Threads.
    - Audio thread: `process`, `processStereo`, `processMono`, `updateMeters`. They hold
      `tapLock` for the whole block and allocate nothing.
    - Any thread that changes parameters (message thread, host automation thread, the
      processor's audio callback for the host tempo): the setters. Structure changes
      (tempo, grid, multiplier, activation, enabling, sample rate, filter coefficient
      values) take `tapLock` for a short, allocation-free moment; the other tap values and
      the send levels are atomics read once per block. A tempo, grid or multiplier change
      allocates nothing: every tap's storage is built for the longest echo.
    - `setSampleRate` builds the new storage first, swaps it in under the lock and frees the
      old storage after it: call it off the audio thread (the effects module's prepare).
    - Meters: the echo editor sets `setMetersEnabled` and reads the six histories from its
      timer (single reader); the audio thread is their single writer.
*/
class VTDelayV1
{
public:
    static constexpr int numTaps = 6;

    /** The kinds of `setTapParameter`. */
    enum TapParameterKind
    {
        lowCutFrequencyKind = 0,
        highCutFrequencyKind = 1,
        panKind = 2,
        volumeKind = 3,
        multiplierKind = 4,
        lowCutOnKind = 5,
        highCutOnKind = 6,
        feedbackKind = 7,
        activatedKind = 8,
        enabledKind = 9
    };

    /** Six taps at their construction values (none running), sends at −9 dB, 44100 Hz. */
    VTDelayV1();

    VTDelayV1 (const VTDelayV1&) = delete;
    VTDelayV1& operator= (const VTDelayV1&) = delete;

    //==========================================================================================
    // Setters the parameter dispatch calls (real values, unclamped: each is limited here)

    /** Grid index 0..17 for every tap (parameter "FX-Delay-Grid"). */
    void setGrid (int gridIndex);
    /** The tempo (whole bpm, 1..300) and time-signature denominator for every tap: the host
        tempo while sync is on, "FX-Delay-BPM" while it is off. */
    void setTempo (double bpm, int beatUnit);
    /** Main output level in dB (−100 or below: silence; at most +6). Ignored while the
        sends are locked. */
    void setSendLevel (float db);
    /** Reverb send level in dB (as `setSendLevel`). */
    void setReverbSendLevel (float db);

    /** While locked, both send levels keep their values whatever arrives for them (a preset,
        automation): the echo editor's send lock. Any thread. */
    void setSendLocked (bool locked) noexcept   { sendLocked.store (locked); }
    bool isSendLocked() const noexcept          { return sendLocked.load(); }
    /** One per-tap setting (tap 0..5, kind as `TapParameterKind`); other taps or kinds are
        ignored. */
    void setTapParameter (int tap, int kind, float value);
    void setTapActivated (int tap, bool on);
    void setTapEnabled (int tap, bool on);
    void setTapMultiplier (int tap, int multiplier);
    /** Activates the lowest tap not yet activated and returns its index; −1 when all six
        are activated. */
    int activateFirstFreeTap();

    /** Nothing when fs equals the current rate or is not positive; otherwise every tap's
        storage and filters for the new rate (running echoes stop). Allocates: not on the
        audio thread. */
    void setSampleRate (double fs);

    //==========================================================================================
    // Audio thread

    /** One or two channels: `processMono` or `processStereo`, then the meters while they are
        enabled. The outputs need as many channels and samples as the input. */
    void process (const juce::dsp::AudioBlock<const float>& input,
                  const juce::dsp::AudioBlock<float>& echoOut,
                  const juce::dsp::AudioBlock<float>& send);

    /** Writes the main output to echoOut and the reverb send to send (channels 0 and 1;
        any number of samples, the common length of the three blocks). */
    void processStereo (const juce::dsp::AudioBlock<const float>& input,
                        const juce::dsp::AudioBlock<float>& echoOut,
                        const juce::dsp::AudioBlock<float>& send);

    /** The same on channel 0 only: left buffers, left filters and left pan gains. */
    void processMono (const juce::dsp::AudioBlock<const float>& input,
                      const juce::dsp::AudioBlock<float>& echoOut,
                      const juce::dsp::AudioBlock<float>& send);

    /** Folds one processed block into the six meter histories (the left ones only for one
        channel), pushing a point every 882 samples. */
    void updateMeters (const juce::dsp::AudioBlock<const float>& input,
                       const juce::dsp::AudioBlock<const float>& echoOut,
                       const juce::dsp::AudioBlock<const float>& send);

    //==========================================================================================
    // Meters (echo editor)

    void setMetersEnabled (bool on) noexcept    { metersEnabled.store (on); }
    bool areMetersEnabled() const noexcept      { return metersEnabled.load(); }
    /** Empties the six histories from the reader's side (reads until nothing is waiting),
        so the audio thread may go on pushing meanwhile. Reader thread only. */
    void resetMeters() noexcept;

    VTWaveHistory& getInputHistory (int channel) noexcept   { return channel == 0 ? inputLeftHistory : inputRightHistory; }
    VTWaveSend& getEchoHistory (int channel) noexcept       { return channel == 0 ? echoLeftHistory : echoRightHistory; }
    VTWaveHistory& getSendHistory (int channel) noexcept    { return channel == 0 ? sendLeftHistory : sendRightHistory; }

    //==========================================================================================
    // State

    /** Taps both activated and enabled; the effects module runs the echo only above 0. */
    int getEnabledCount() const noexcept        { return enabledCount.load (std::memory_order_relaxed); }
    /** The longest delay of the running taps plus the right input's delay, in samples: how
        long an echo goes on after its input fell silent before it repeats (audio thread;
        takes the tap lock for the count). */
    int getTailSamples() noexcept;
    int getActivatedCount() const noexcept      { return activatedCount.load (std::memory_order_relaxed); }
    float getTapNormaliser() const noexcept     { return tapNormaliser.load (std::memory_order_relaxed); }
    /** The gains applied to the tap sum: level × tap normaliser. */
    float getSendGain() const noexcept;
    float getReverbSendGain() const noexcept;
    float getSendDb() const noexcept            { return sendDb.load (std::memory_order_relaxed); }
    float getReverbSendDb() const noexcept      { return reverbSendDb.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept       { return sampleRate.load (std::memory_order_relaxed); }

    /** A tap for reading (editor, tests); index limited to 0..5. Its structure is stable only
        while no other thread changes it. */
    const DelayTap& getTap (int tap) const noexcept;
    /** Whether tap 0..5 exists (false for other indices); any thread, no lock. */
    bool isTapActivated (int tap) const noexcept { return tap >= 0 && tap < numTaps && taps[(size_t) tap]->isActivated(); }

private:
    /** Recounts the taps, updates the normaliser (kept when no tap runs) and clears the
        right-input delay when the running count rises to 2 or more. Caller holds tapLock. */
    void updateTapMix() noexcept;

    static float levelForDb (float db) noexcept;

    template <typename Fn>
    void withTap (int tap, Fn&& fn)
    {
        if (tap >= 0 && tap < numTaps)
            fn (*taps[(size_t) tap]);
    }

    void render (const float* inLeft, const float* inRight, float* echoLeft, float* echoRight,
                 float* sendLeft, float* sendRight, int n) noexcept;

    VTWaveHistory inputLeftHistory, inputRightHistory;
    VTWaveSend echoLeftHistory, echoRightHistory;
    VTWaveHistory sendLeftHistory, sendRightHistory;
    std::atomic<bool> metersEnabled { false };
    std::atomic<bool> sendLocked { false };

    juce::SpinLock tapLock;
    std::array<std::unique_ptr<DelayTap>, numTaps> taps;
    std::array<DelayTap*, numTaps> activeTaps {};
    int numActiveTaps = 0;

    std::atomic<float> tapNormaliser { 0.0f };
    std::atomic<int> activatedCount { 0 }, enabledCount { 0 };

    // Linear levels from the dB settings; the normaliser is applied per block.
    std::atomic<float> sendLevel { 0.0f }, reverbSendLevel { 0.0f };
    std::atomic<float> sendDb { -9.0f }, reverbSendDb { -9.0f };
    float blockSendGain = 0.0f;     // the main gain of the last block, for the meters

    CircularBufferMono rightDelay;
    std::atomic<double> sampleRate { 0.0 };

    // Work areas of one chunk (the taps' filtered outputs, the sums, the delayed right input).
    std::array<float, DelayTap::maxChunk> scratchLeft {}, scratchRight {}, sumLeft {}, sumRight {}, delayedRight {};
};

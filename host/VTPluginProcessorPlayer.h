#pragma once

#include "host/VTOutputRecorder.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>

namespace tesselon
{
/** Plays the loaded instrument module from the audio device: the framework's processor player
    (module, MIDI inputs and the keyboard's message collector) followed by an output gain, a
    play head giving the module a tempo and a 4/4 metre, and the output recorder.

    Threads: the audio thread runs the device callback and `getPosition` (the module asks for
    the play head from its processBlock); they allocate nothing and take no lock beyond the
    base player's own callback lock. The gain and tempo are atomics set from the message
    thread (a new gain applies from the next block, with no ramp).

    The module is handed over on the message thread through `attachProcessor` and
    `detachProcessor`, never the base player's `setProcessor` directly: that takes the lock
    the audio callback holds while the module renders, so a module that stopped answering in
    its callback would block the message thread for ever. `detachProcessor` first closes a
    gate the callback checks before it calls the module (a closed gate gives silence), then
    waits at most its time limit for a call under way to leave; only then does it let go of
    the processor. When the call has not left by then, the player is stuck: the module and
    the audio device are held by the audio thread, and nothing here waits for them again.
*/
class VTPluginProcessorPlayer : public juce::AudioProcessorPlayer,
                                public juce::AudioPlayHead
{
public:
    explicit VTPluginProcessorPlayer (double tempo = 110.0);
    ~VTPluginProcessorPlayer() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** 4/4 at the current tempo, stopped at position 0. */
    juce::Optional<PositionInfo> getPosition() const override;

    /** Linear output gain; values that are not finite are ignored, others clamped to 0..4. */
    void setGain (float gain) noexcept;
    float getGain() const noexcept { return gain.load(); }

    /** Beats per minute for the play head; values outside 1..999 (or not finite) are ignored. */
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load(); }

    VTOutputRecorder& getRecorder() noexcept { return recorder; }

    /** Gives the player a module to play (message thread); false, and nothing changes, while
        the player is stuck. */
    bool attachProcessor (juce::AudioProcessor* module);

    /** Lets go of the module (message thread): no new call reaches it, a call under way is
        waited for at most `timeLimitMilliseconds`. False when that call did not return in
        time: the player is then stuck (`isStuck`) and keeps the module, which must be kept
        alive. */
    bool detachProcessor (int timeLimitMilliseconds);

    /** A module's audio callback did not return within a detach's time limit and still has
        not; it may return later, which ends this state. */
    bool isStuck() const noexcept { return stuck.load() && insideModule.load(); }

private:
    std::atomic<double> tempo;
    VTOutputRecorder recorder;
    std::atomic<float> gain { 1.0f };
    std::atomic<bool> gateOpen { true };      // the callback may call the module
    std::atomic<bool> insideModule { false }; // a callback is at or past the gate
    // A detach gave up on a callback inside the module. Cleared by the next callback that gets
    // past the module (there is one audio thread, so the stuck one has returned by then): a
    // callback that only passes the closed gate is not a module that stopped answering.
    std::atomic<bool> stuck { false };

    JUCE_DECLARE_NON_COPYABLE (VTPluginProcessorPlayer)
};
} // namespace tesselon

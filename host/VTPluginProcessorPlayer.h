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
    thread (a new gain applies from the next block, with no ramp). The processor is handed
    over through the base player's `setProcessor`, which takes its callback lock.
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

private:
    std::atomic<double> tempo;
    VTOutputRecorder recorder;
    std::atomic<float> gain { 1.0f };

    JUCE_DECLARE_NON_COPYABLE (VTPluginProcessorPlayer)
};
} // namespace tesselon

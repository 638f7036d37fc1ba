#include "host/VTPluginProcessorPlayer.h"

#include <cmath>

namespace tesselon
{
VTPluginProcessorPlayer::VTPluginProcessorPlayer (double initialTempo) : tempo (initialTempo)
{
    recorder.prepare (44100.0);
}

VTPluginProcessorPlayer::~VTPluginProcessorPlayer()
{
    setProcessor (nullptr);
}

void VTPluginProcessorPlayer::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                                float* const* outputs, int numOutputs, int numSamples,
                                                                const juce::AudioIODeviceCallbackContext& context)
{
    juce::AudioProcessorPlayer::audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples,
                                                                  context);
    const float g = gain.load (std::memory_order_relaxed);
    if (g != 1.0f)
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::multiply (outputs[c], g, numSamples);

    recorder.push (outputs, numOutputs, numSamples);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> VTPluginProcessorPlayer::getPosition() const
{
    PositionInfo info;
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setBpm (tempo.load (std::memory_order_relaxed));
    info.setTimeInSamples (0);
    info.setPpqPosition (0.0);
    info.setPpqPositionOfLastBarStart (0.0);
    info.setFrameRate (FrameRate());
    return info;
}

void VTPluginProcessorPlayer::setGain (float newGain) noexcept
{
    if (std::isfinite (newGain))
        gain.store (juce::jlimit (0.0f, 4.0f, newGain));
}

void VTPluginProcessorPlayer::setTempo (double bpm) noexcept
{
    if (std::isfinite (bpm) && bpm >= 1.0 && bpm <= 999.0)
        tempo.store (bpm);
}
} // namespace tesselon

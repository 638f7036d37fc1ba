#include "host/VTPluginProcessorPlayer.h"
#include "platform/ThreadRole.h"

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

bool VTPluginProcessorPlayer::attachProcessor (juce::AudioProcessor* module)
{
    if (isStuck())
        return false;
    // The gate is closed here unless no module was ever detached: the base player's lock is
    // taken by no callback then.
    gateOpen.store (false);
    setProcessor (module);
    gateOpen.store (true);
    return true;
}

bool VTPluginProcessorPlayer::detachProcessor (int timeLimitMilliseconds)
{
    // The callback marks itself inside before it looks at the gate, and this closes the gate
    // before it looks at the mark (both sequentially consistent): once the mark reads clear,
    // every later callback sees the gate closed and leaves the module alone.
    gateOpen.store (false);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, timeLimitMilliseconds);
    while (insideModule.load())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            stuck.store (true);
            return false;
        }
        juce::Thread::sleep (1);
    }
    setProcessor (nullptr); // no callback holds the base player's lock now
    return true;
}

void VTPluginProcessorPlayer::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                                float* const* outputs, int numOutputs, int numSamples,
                                                                const juce::AudioIODeviceCallbackContext& context)
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::audio);
    insideModule.store (true);
    if (gateOpen.load())
        juce::AudioProcessorPlayer::audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples,
                                                                      context);
    else
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
    insideModule.store (false);
    stuck.store (false);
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

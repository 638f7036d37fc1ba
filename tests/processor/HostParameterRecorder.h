#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace vgk::test
{
/** Records what the framework passes on to the host for one parameter: values, gesture
    begins and ends, and whether any arrived on a thread other than the one that built it
    (the message thread of the test). */
struct HostParameterRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override
    {
        ++values;
        if (std::this_thread::get_id() != messageThread)
            onOtherThread = true;
    }

    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    const std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<int> values { 0 }, begins { 0 }, ends { 0 };
    std::atomic<bool> onOtherThread { false };
};
} // namespace vgk::test

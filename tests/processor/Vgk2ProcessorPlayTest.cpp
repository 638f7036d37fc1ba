#include "ProcessorLibraryFixture.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

float renderNote (Vgk2AudioProcessor& p, int key, int blocks, int block = 512)
{
    juce::AudioBuffer<float> buffer (2, block);
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        buffer.clear();
        p.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, block));
    }
    return peak;
}

TEST (Vgk2Processor, LoadsTheDemoLibraryAndPlaysANote)
{
    ProcessorWithLibrary p;
    EXPECT_EQ (p->getLoadStatusText(), "Success");
    EXPECT_EQ (p->getEngine().getName(), "VGKFg");
    EXPECT_GT (renderNote (*p, 57, 20), 1.0e-3f);
}
} // namespace

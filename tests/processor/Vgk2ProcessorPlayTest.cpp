#include "ProcessorLibraryFixture.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST (Vgk2Processor, DenseMidiWithEveryHostParameterAutomatedAllocatesAndLocksNothing)
{
    // The audio thread's worst steady case: many notes, controllers and bends in every block
    // while the host automates every parameter it sees. Counted here; under make rtsan the
    // counted scope is also a real-time context (no allocation, lock or blocking call).
    ProcessorWithLibrary p;
    const auto& parameters = p->getParameters();
    constexpr int block = 256, patterns = 32;

    std::vector<juce::MidiBuffer> blocks ((size_t) patterns);
    juce::Random random (7);
    for (auto& m : blocks)
    {
        for (int e = 0; e < 48; ++e)
        {
            const int time = random.nextInt (block), key = 40 + random.nextInt (45);
            switch (e % 4)
            {
                case 0:  m.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))), time); break;
                case 1:  m.addEvent (juce::MidiMessage::noteOff (1, key), time); break;
                case 2:  m.addEvent (juce::MidiMessage::controllerEvent (1, 1 + random.nextInt (100), random.nextInt (128)), time); break;
                default: m.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), time); break;
            }
        }
    }

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    auto run = [&] (int first, int count)
    {
        for (int b = first; b < first + count; ++b)
        {
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValue ((float) ((b * 7 + i * 13) % 101) / 100.0f);   // this thread as the host's audio thread
            midi.clear();
            midi.addEvents (blocks[(size_t) (b % patterns)], 0, block, 0);
            buffer.clear();
            p->processBlock (buffer, midi);
        }
    };

    run (0, 300);   // every queue and voice list grows to its working size

    bool finite = true;
    {
        AllocationCounter counter;
        run (300, 400);
        EXPECT_EQ (counter.count(), 0u);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            finite = finite && std::isfinite (buffer.getSample (ch, i));
    EXPECT_TRUE (finite);
}
} // namespace

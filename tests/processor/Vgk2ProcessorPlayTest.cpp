#include "HostParameterRecorder.h"
#include "ProcessorLibraryFixture.h"
#include "processor/VTHostParameters.h"

#include "support/AllocationCounter.h"
#include "tests/support/OwnedEditor.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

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

namespace
{
/** One block of dense host MIDI: notes over the whole keyboard on every channel (key
    switches included), their releases, controllers, pitch bend and both pressures. */
void fillDenseMidi (juce::MidiBuffer& midi, int block, int blockSize, juce::Random& random)
{
    midi.clear();
    for (int e = 0; e < 48; ++e)
    {
        const int at = random.nextInt (blockSize);
        const int channel = 1 + random.nextInt (16);
        const int key = 12 + random.nextInt (100);
        switch ((block + e) % 8)
        {
            case 0: case 1: case 2:
                midi.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) (1 + random.nextInt (127))), at); break;
            case 3: case 4:
                midi.addEvent (juce::MidiMessage::noteOff (channel, key), at); break;
            case 5:
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextInt (128), random.nextInt (128)), at); break;
            case 6:
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), at); break;
            default:
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)), at);
                midi.addEvent (juce::MidiMessage::aftertouchChange (channel, key, random.nextInt (128)), at);
                break;
        }
    }
}
} // namespace

TEST (Vgk2Processor, DenseMidiWithEveryParameterAutomatedStaysRealTimeSafe)
{
    // The way a plug-in wrapper delivers automation: each host parameter's value set on the
    // audio thread just before the block, here every parameter before every block. Under
    // make rtsan the counted blocks are a real-time context as well.
    constexpr int blockSize = 256;
    ProcessorWithLibrary p (48000.0, blockSize);
    const auto& parameters = p->getParameters();
    ASSERT_GT (parameters.size(), 100);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    juce::Random random (40);

    const auto block = [&] (int b)
    {
        for (auto* parameter : parameters)
            parameter->setValue (random.nextFloat());
        fillDenseMidi (midi, b, blockSize, random);
        buffer.clear();
        p->processBlock (buffer, midi);
    };

    // An open editor: MIDI-driven changes then also refresh its controls.
    vgk::test::OwnedEditor<> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    pumpMessages (100);

    // The blocks run on an audio thread of their own while this (message) thread keeps
    // taking the deferred work (chord-note rebuilds, control refreshes), as in a host. The
    // first blocks bring queues, message lists and voice lists to their working sizes.
    std::atomic<bool> done { false };
    std::size_t allocations = 1;
    bool finite = true;
    std::thread audioThread ([&]
    {
        for (int b = 0; b < 100; ++b)
            block (b);

        AllocationCounter counter;
        for (int b = 100; b < 600; ++b)
        {
            block (b);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (buffer.getSample (channel, i));
        }
        allocations = counter.count();
        done = true;
    });
    pumpUntil ([&] { return done.load(); }, 3600000);   // ends with the audio thread: only the test limit stops it
    audioThread.join();
    editor.reset();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (finite);
}

TEST (Vgk2Processor, MidiLearnedMovesReachTheHostThroughTheMessageThreadPoll)
{
    ProcessorWithLibrary p;
    auto& list = p->getParameterList();
    list.setControllerAssignment (4 + 7, 2);   // controller 7 -> master volume
    auto* host = vgk::hostparams::frameworkParameterOf (*list.getParameter (2));
    ASSERT_NE (host, nullptr);
    HostParameterRecorder recorder;
    host->addListener (&recorder);
    const float before = list.getParameterValue (2);

    // The block runs on an audio thread of its own; the controller moves the parameter there.
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 20), 0);
        p->processBlock (buffer, midi);
    });
    audioThread.join();
    const float moved = list.getParameterValue (2);
    ASSERT_NE (moved, before);

    // A state saved before the host has heard of the move holds it.
    juce::MemoryBlock chunk;
    p->getStateInformation (chunk);

    // The poll tells the host, on the message thread, inside one gesture, with no echo.
    EXPECT_TRUE (pumpUntil ([&] { return recorder.ends.load() > 0; }));
    EXPECT_EQ (recorder.values.load(), 1);
    EXPECT_EQ (recorder.begins.load(), 1);
    EXPECT_FALSE (recorder.onOtherThread.load());
    EXPECT_NEAR (host->convertFrom0to1 (host->getValue()), moved, 0.01f);
    EXPECT_FLOAT_EQ (list.getParameterValue (2), moved);
    host->removeListener (&recorder);

    p->setParameterFromSource (2, before, nullptr);
    p->setStateInformation (chunk.getData(), (int) chunk.getSize());
    p->waitForLoader();
    EXPECT_FLOAT_EQ (list.getParameterValue (2), moved);
}

// Host parameter changes reach the engine only where no block runs beside them: from another
// thread while blocks keep coming they wait for the next block, which applies them at its
// start; with no blocks coming (or on the block's own thread) they go in at once. A value
// that waits is never lost, and the host's return to the stored value meanwhile still counts.

#include "ProcessorLibraryFixture.h"
#include "processor/VTHostParameters.h"

#include "support/GuiTestSupport.h"

#include "processor/PendingHostChanges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using namespace vgk::test;

TEST (PendingHostChanges, AValueCountsAsWaitingUntilAppliedAndANewerOneSurvivesTheApply)
{
    PendingHostChanges<8> pending;
    pending.put (3, 1.0f);
    pending.put (5, 7.0f);
    pending.put (3, 2.0f);   // the latest value replaces the first

    std::vector<std::pair<int, float>> applied;
    pending.takeEach ([&] (int index, float value)
    {
        applied.emplace_back (index, value);
        EXPECT_TRUE (pending.isWaiting (index)) << "still waiting while it is applied";
        if (index == 3)
            pending.put (3, 4.0f);   // the host moves it again meanwhile
        if (index == 5)
            pending.discard (5);
    });
    EXPECT_EQ (applied, (std::vector<std::pair<int, float>> { { 3, 2.0f }, { 5, 7.0f } }));

    float value = 0.0f;
    EXPECT_TRUE (pending.valueIfWaiting (3, value));
    EXPECT_EQ (value, 4.0f);
    EXPECT_FALSE (pending.isWaiting (5));
    EXPECT_FALSE (pending.isEmpty());

    applied.clear();
    pending.takeEach ([&] (int index, float v) { applied.emplace_back (index, v); });
    EXPECT_EQ (applied, (std::vector<std::pair<int, float>> { { 3, 4.0f } }));
    EXPECT_FALSE (pending.isWaiting (3));
    EXPECT_TRUE (pending.isEmpty());
}

TEST (HostChangeHandover, ChangesFromAnotherThreadWaitForTheNextBlockAndNoneIsLost)
{
    ProcessorWithLibrary p (48000.0, 128);
    const int panIndex = p->getParameterList().indexOfName ("M-Pan");
    ASSERT_GE (panIndex, 0);
    auto* pan = vgk::hostparams::frameworkParameterOf (*p->getParameterList().getParameter (panIndex));   // the host's object
    ASSERT_NE (pan, nullptr);
    const auto stored = [&] { return p->getParameterList().getParameterValue (panIndex); };

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    const auto blockOnAudioThread = [&] (std::function<void()> thenOnThatThread = {})
    {
        std::thread audio ([&]
        {
            p->processBlock (buffer, midi);
            if (thenOnThatThread)
                thenOnThatThread();
        });
        audio.join();
    };

    // Blocks keep coming on the audio thread (as long as this test wishes).
    p->setBlockActivityWindow (std::chrono::hours (1));
    const float original = stored();
    blockOnAudioThread();

    pan->setValue (0.8f);
    EXPECT_NEAR (pan->getValue(), 0.8f, 1.0e-6f) << "the host reads its value back at once";
    EXPECT_FLOAT_EQ (stored(), original) << "the engine side waits for the block";
    blockOnAudioThread();
    EXPECT_NEAR (stored(), pan->convertFrom0to1 (0.8f), 1.0e-3f) << "the block applied it";

    // A move and a return to the stored value before the next block: the return wins.
    pan->setValue (0.1f);
    pan->setValue (0.8f);
    blockOnAudioThread();
    EXPECT_NEAR (stored(), pan->convertFrom0to1 (0.8f), 1.0e-3f);

    // The block's own thread, between its blocks, changes at once.
    float seenOnAudioThread = 0.0f;
    blockOnAudioThread ([&]
    {
        pan->setValue (0.6f);
        seenOnAudioThread = stored();
    });
    EXPECT_NEAR (seenOnAudioThread, pan->convertFrom0to1 (0.6f), 1.0e-3f);

    // A change kept for blocks that stopped coming: the message-thread poll applies it.
    pan->setValue (0.2f);
    EXPECT_NEAR (stored(), pan->convertFrom0to1 (0.6f), 1.0e-3f);
    p->setBlockActivityWindow (std::chrono::milliseconds (0));
    pumpUntil ([&] { return std::abs (stored() - pan->convertFrom0to1 (0.2f)) < 1.0e-3f; }, 10000);
    EXPECT_NEAR (stored(), pan->convertFrom0to1 (0.2f), 1.0e-3f);

    // No block comes: a change goes in at once.
    pan->setValue (0.3f);
    EXPECT_NEAR (stored(), pan->convertFrom0to1 (0.3f), 1.0e-3f);
}
} // namespace

// The processing gate: suspensions count, blocks run one at a time and never beside a
// suspender, host changes never beside a suspender, and nobody waits for themselves.

#include "processor/ProcessingGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST (ProcessingGate, ProcessingResumesOnlyWhenEverySuspenderHasResumed)
{
    ProcessingGate gate;
    ASSERT_TRUE (gate.tryEnter());
    EXPECT_FALSE (gate.tryEnter()) << "one block at a time";
    gate.leave();

    // restore, then its reload, then a voice-count change inside the restore; they end in
    // another order than they began.
    gate.suspend();
    gate.suspend();
    gate.suspend();
    EXPECT_EQ (gate.getSuspensionCount(), 3);
    for (int left = 2; left >= 0; --left)
    {
        EXPECT_FALSE (gate.tryEnter());
        EXPECT_FALSE (gate.tryEnterShared());
        gate.resume();
        EXPECT_EQ (gate.getSuspensionCount(), left);
    }

    EXPECT_TRUE (gate.tryEnter());
    EXPECT_TRUE (gate.isInsideOnThisThread());
    gate.leave();
    EXPECT_FALSE (gate.isInsideOnThisThread());
}

TEST (ProcessingGate, ASuspenderWaitsForTheBlockInsideButNotForItself)
{
    ProcessingGate gate;
    ASSERT_TRUE (gate.tryEnter());

    // From inside the block (a voice-count change the block makes): no wait.
    gate.suspend();
    gate.resume();

    std::atomic<bool> suspended { false };
    std::thread other ([&] { gate.suspend(); suspended = true; });
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (suspended.load()) << "the block is still inside";
    gate.leave();
    other.join();
    EXPECT_TRUE (suspended.load());
    EXPECT_FALSE (gate.tryEnter());
    gate.resume();
}

TEST (ProcessingGate, HostChangesGoBesideABlockOneAtATimeAndNeverBesideASuspender)
{
    ProcessingGate gate;
    ASSERT_TRUE (gate.tryEnter());
    EXPECT_TRUE (gate.tryEnterShared()) << "beside the block";

    // The same thread may go in again (a change that sets another); another thread may not.
    EXPECT_TRUE (gate.tryEnterShared());
    gate.leaveShared();
    bool otherGotIn = true;
    std::thread ([&] { otherGotIn = gate.tryEnterShared(); }).join();
    EXPECT_FALSE (otherGotIn);

    // A change that suspends (the voice count) waits for the block, not for itself.
    gate.leave();
    gate.suspend();
    gate.resume();
    gate.leaveShared();

    // A suspender waits for a change on another thread to end.
    std::atomic<bool> changeInside { false }, suspended { false };
    std::thread change ([&]
    {
        ASSERT_TRUE (gate.tryEnterShared());
        changeInside = true;
        std::this_thread::sleep_for (50ms);
        EXPECT_FALSE (suspended.load());
        gate.leaveShared();
    });
    while (! changeInside.load())
        std::this_thread::yield();
    gate.suspend();
    suspended = true;
    change.join();
    EXPECT_FALSE (gate.tryEnterShared());
    gate.resume();
    EXPECT_TRUE (gate.tryEnterShared());
    gate.leaveShared();
}

TEST (ProcessingGate, ABlockAndAHostChangeThatBothSuspendDoNotWaitForEachOther)
{
    // A voice-count change from host automation (a host change) and one from a MIDI
    // controller inside the block, at the same moment: both end.
    ProcessingGate gate;
    ASSERT_TRUE (gate.tryEnter());

    std::atomic<bool> changeSuspending { false }, changeDone { false };
    std::thread change ([&]
    {
        ASSERT_TRUE (gate.tryEnterShared());
        changeSuspending = true;
        gate.suspend();   // waits for the block to leave
        gate.resume();
        gate.leaveShared();
        changeDone = true;
    });
    while (! changeSuspending.load())
        std::this_thread::yield();
    std::this_thread::sleep_for (20ms);

    gate.suspend();   // the block's own change: returns at once
    gate.resume();
    EXPECT_FALSE (changeDone.load()) << "the host change waits until the block has left";
    gate.leave();
    change.join();
    EXPECT_TRUE (changeDone.load());
    EXPECT_EQ (gate.getSuspensionCount(), 0);
}

TEST (ProcessingGate, AnOfflineBlockWaitsUntilTheGateOpensOrItsTimeRunsOut)
{
    ProcessingGate gate;
    gate.suspend();

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE (gate.enterWhenOpen (40ms));
    EXPECT_GE (std::chrono::steady_clock::now() - started, 40ms);

    std::thread loader ([&] { std::this_thread::sleep_for (30ms); gate.resume(); });
    EXPECT_TRUE (gate.enterWhenOpen (10s));
    EXPECT_EQ (gate.getSuspensionCount(), 0);
    gate.leave();
    loader.join();
}

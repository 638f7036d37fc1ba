// The wakeable poll: ticks at its fast rate while it finds work, drops to its idle rate or
// stops after a quiet second, and a wake from another thread brings the fast rate back.

#include "platform/MessageThreadPoll.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vgk::test;

namespace
{
struct CountingPoll
{
    WakeablePoll poll;
    std::atomic<int> ticks { 0 };
    std::atomic<bool> work { false };

    void start (int idleMs)
    {
        poll.start ([this]
                    {
                        ++ticks;
                        return work.load();
                    }, 10, idleMs);
    }
};
} // namespace

TEST (WakeablePoll, IdlesAfterAQuietSecondAndAWakeFromAnotherThreadBringsItBack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case { int idleMs; int expectedIdleInterval; };
    for (const auto& c : { Case { 0, 0 }, Case { 200, 200 } })
    {
        SCOPED_TRACE (c.idleMs);
        CountingPoll counting;
        counting.start (c.idleMs);
        EXPECT_TRUE (counting.poll.isRunning());
        EXPECT_EQ (counting.poll.getInterval(), 10);

        EXPECT_TRUE (pumpUntil ([&] { return counting.poll.isIdling(); })) << "a quiet second";
        EXPECT_GE (counting.ticks.load(), 20) << "it ticked at its fast rate meanwhile";
        EXPECT_EQ (counting.poll.getInterval(), c.expectedIdleInterval);
        EXPECT_EQ (counting.poll.isRunning(), c.idleMs > 0);

        // Stopped, it does not tick.
        if (c.idleMs == 0)
        {
            const int before = counting.ticks.load();
            pumpMessages (150);
            EXPECT_EQ (counting.ticks.load(), before);
        }

        // Work turns up on another thread, which wakes the poll.
        counting.work = true;
        std::thread ([&] { counting.poll.wake(); }).join();
        EXPECT_TRUE (pumpUntil ([&] { return ! counting.poll.isIdling() && counting.poll.getInterval() == 10; }));
        const int before = counting.ticks.load();
        EXPECT_TRUE (pumpUntil ([&] { return counting.ticks.load() >= before + 5; })) << "fast again";

        counting.poll.stop();
        EXPECT_FALSE (counting.poll.isRunning());
    }
}

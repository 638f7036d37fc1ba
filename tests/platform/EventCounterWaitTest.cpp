// The event counter's waits: a wait without a limit sleeps until the counter moves (the
// threads that sleep on one would otherwise spin), a zero wait only looks, and a bounded one
// gives up after its time.

#include "platform/EventCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vgk::platform::EventCounter;
using namespace std::chrono;

TEST (EventCounter, AWaitWithoutALimitSleepsUntilTheCounterMoves)
{
    EventCounter counter;
    const auto seen = counter.current();
    std::atomic<int> returns { 0 };
    std::atomic<bool> moved { false };

    std::thread waiter ([&]
    {
        moved = counter.waitForChange (seen, microseconds (-1));
        ++returns;
    });

    std::this_thread::sleep_for (milliseconds (100));
    EXPECT_EQ (returns.load(), 0) << "a wait without a limit returned while nothing moved";

    counter.advance();
    waiter.join();
    EXPECT_EQ (returns.load(), 1);
    EXPECT_TRUE (moved.load());
}

TEST (EventCounter, AZeroWaitLooksAndABoundedOneGivesUp)
{
    EventCounter counter;
    const auto seen = counter.current();

    EXPECT_FALSE (counter.waitForChange (seen, microseconds (0)));
    EXPECT_FALSE (counter.waitForChange (seen, milliseconds (5)));

    counter.advance();
    EXPECT_TRUE (counter.waitForChange (seen, microseconds (0)));
    EXPECT_TRUE (counter.waitForChange (seen, microseconds (-1))) << "a moved counter returns at once";
}

#include "platform/PlatformTime.h"

#include <gtest/gtest.h>

TEST (PlatformTime, MillisecondsAndMicrosecondsReadOneWallClock)
{
    using namespace vgk::platform;

    // The voices order their starts by the millisecond reading and the disk wait measures in
    // microseconds: both are the same clock in their own units (the milliseconds wrap as
    // the microseconds divided by 1000 do when cut to 32 bits).
    for (int i = 0; i < 100; ++i)
    {
        const auto msBefore = monotonicMilliseconds();
        const auto us = monotonicMicroseconds();
        const auto msAfter = monotonicMilliseconds();
        const auto usAsMs = static_cast<std::uint32_t> (us / 1000u);
        ASSERT_LE (msBefore, usAsMs) << i;
        ASSERT_LE (usAsMs, msAfter) << i;
    }

    // A wall clock: it advances while the thread sleeps (a CPU-time clock would barely move).
    const auto before = monotonicMilliseconds();
    const auto usBefore = monotonicMicroseconds();
    sleepMilliseconds (20);
    EXPECT_GE (monotonicMilliseconds() - before, 19u);
    EXPECT_GE (monotonicMicroseconds() - usBefore, 19000u);
}

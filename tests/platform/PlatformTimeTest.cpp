#include "platform/PlatformTime.h"

#include <gtest/gtest.h>

TEST (PlatformTime, MillisecondsAdvanceWhileSleeping)
{
    const auto before = vgk::platform::monotonicMilliseconds();
    vgk::platform::sleepMilliseconds (20);
    const auto after = vgk::platform::monotonicMilliseconds();
    // A CPU-time clock would barely move here.
    EXPECT_GE (after - before, 19u);
}

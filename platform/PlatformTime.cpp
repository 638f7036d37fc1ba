/*
 * Thin wrappers over the standard steady clock and thread calls.
 */
#include "platform/PlatformTime.h"

#include <chrono>
#include <thread>

namespace vgk::platform
{

std::uint32_t monotonicMilliseconds() noexcept
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days; unsigned
    // subtraction still measures a gap across one wrap.
    return static_cast<std::uint32_t> (duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count());
}

std::uint64_t monotonicMicroseconds() noexcept
{
    using namespace std::chrono;
    return static_cast<std::uint64_t> (duration_cast<microseconds> (steady_clock::now().time_since_epoch()).count());
}

void yieldThread() noexcept { std::this_thread::yield(); }

void sleepMilliseconds (int milliseconds) noexcept
{
    if (milliseconds > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

} // namespace vgk::platform

#pragma once

#include <cstdint>

namespace vgk::platform
{

/** Milliseconds from a monotonic wall clock (the stand-in for the Windows tick counter).

    Unlike the C run-time's clock(), which counts CPU time on Linux, this advances while
    the process sleeps, so "which voice started first" and timeouts mean what they say.
    Safe on any thread; no allocation, no lock.
*/
std::uint32_t monotonicMilliseconds() noexcept;

/** Microseconds from the same monotonic clock. Safe on any thread. */
std::uint64_t monotonicMicroseconds() noexcept;

/** Gives up the rest of the time slice (the stand-in for Sleep(0)). */
void yieldThread() noexcept;

/** Sleeps the calling thread for the given number of milliseconds (never on the audio thread). */
void sleepMilliseconds (int milliseconds) noexcept;

} // namespace vgk::platform

/*
 * Keeps the count in one atomic that is also the word sleepers wait on in the kernel. Taking and
 * releasing are compare-and-swap loops; the waiters counter lets release() skip the kernel call
 * when nobody sleeps. Waking grants nothing by itself: acquire() and acquireFor() go back to
 * tryAcquire() after each sleep.
 */
#include "platform/CountingSemaphore.h"

#include "platform/EventCounter.h"

#include <algorithm>

namespace vgk::platform
{

// A maximum below 1 becomes 1, and the initial count is clamped to it: (5, 3) starts at 3.
CountingSemaphore::CountingSemaphore (int initialCount, int maximumCount) noexcept
    : count (std::clamp (initialCount, 0, std::max (maximumCount, 1))),
      maximum (std::max (maximumCount, 1))
{
}

bool CountingSemaphore::release() noexcept
{
    int current = count.load();
    do
    {
        if (current >= maximum)
            return false;
    }
    while (! count.compare_exchange_weak (current, current + 1));

    // A waiter registers before it sleeps and the kernel re-checks the count before it
    // sleeps, so a release that sees no waiter cannot be missed.
    if (waiters.load() > 0)
    {
        kernelWakes.fetch_add (1, std::memory_order_relaxed);
        wakeSleepers (count, 1);
    }

    return true;
}

bool CountingSemaphore::tryAcquire() noexcept
{
    int current = count.load();
    // A failed exchange reloads current, so the test runs on the fresh count and it never drops
    // below 0.
    while (current > 0)
        if (count.compare_exchange_weak (current, current - 1))
            return true;

    return false;
}

void CountingSemaphore::waitWhileEmpty (std::chrono::microseconds timeout) noexcept
{
    waiters.fetch_add (1);
    kernelWaits.fetch_add (1, std::memory_order_relaxed);
    sleepWhileEquals (count, 0, timeout);
    waiters.fetch_sub (1);
}

void CountingSemaphore::acquire() noexcept
{
    while (! tryAcquire())
        waitWhileEmpty (std::chrono::microseconds (-1));
}

bool CountingSemaphore::acquireFor (std::chrono::microseconds timeout) noexcept
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (! tryAcquire())
    {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds> (deadline - std::chrono::steady_clock::now());
        // Besides ending the wait, this keeps a negative time from waitWhileEmpty(), where it
        // would mean no limit. A timeout of 0 thus tries once and returns.
        if (left.count() <= 0)
            return false;
        waitWhileEmpty (left);
    }

    return true;
}

} // namespace vgk::platform

#include "platform/CountingSemaphore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace vgk::platform
{

static_assert (sizeof (std::atomic<int>) == sizeof (int) && std::atomic<int>::is_always_lock_free,
               "the semaphore's count doubles as the kernel's wait word");

namespace
{
    int* futexWord (std::atomic<int>& value) noexcept
    {
        return reinterpret_cast<int*> (&value);
    }
}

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
        ::syscall (SYS_futex, futexWord (count), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);

    return true;
}

bool CountingSemaphore::tryAcquire() noexcept
{
    int current = count.load();
    while (current > 0)
        if (count.compare_exchange_weak (current, current - 1))
            return true;

    return false;
}

void CountingSemaphore::waitWhileEmpty (std::chrono::microseconds timeout) noexcept
{
    waiters.fetch_add (1);

    if (timeout.count() < 0)
    {
        ::syscall (SYS_futex, futexWord (count), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }
    else
    {
        timespec relative {};
        relative.tv_sec = (time_t) (timeout.count() / 1000000);
        relative.tv_nsec = (long) ((timeout.count() % 1000000) * 1000);
        ::syscall (SYS_futex, futexWord (count), FUTEX_WAIT_PRIVATE, 0, &relative, nullptr, 0);
    }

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
        if (left.count() <= 0)
            return false;
        waitWhileEmpty (left);
    }

    return true;
}

} // namespace vgk::platform

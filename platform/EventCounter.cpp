#include "platform/EventCounter.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace vgk::platform
{

static_assert (sizeof (std::atomic<int>) == sizeof (int) && std::atomic<int>::is_always_lock_free,
               "an atomic int doubles as the kernel's wait word");

void sleepWhileEquals (std::atomic<int>& word, int expected, std::chrono::microseconds timeout) noexcept
{
    auto* address = reinterpret_cast<int*> (&word);

    if (timeout.count() < 0)
    {
        ::syscall (SYS_futex, address, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
        return;
    }

    timespec relative {};
    relative.tv_sec = (time_t) (timeout.count() / 1000000);
    relative.tv_nsec = (long) ((timeout.count() % 1000000) * 1000);
    ::syscall (SYS_futex, address, FUTEX_WAIT_PRIVATE, expected, &relative, nullptr, 0);
}

void wakeSleepers (std::atomic<int>& word, int count) noexcept
{
    ::syscall (SYS_futex, reinterpret_cast<int*> (&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

void EventCounter::advance() noexcept
{
    word.fetch_add (1);

    // A sleeper registers before it sleeps and the kernel re-reads the word before sleeping,
    // so an advance that sees no sleeper cannot be missed.
    if (sleepers.load() > 0)
        wakeSleepers (word, INT_MAX);
}

bool EventCounter::waitForChange (std::uint32_t seen, std::chrono::microseconds timeout) noexcept
{
    if (current() != seen)
        return true;

    if (timeout.count() == 0)
        return false;   // a look, no wait (a negative timeout waits without a limit)

    sleepers.fetch_add (1);
    sleepWhileEquals (word, (int) seen, timeout);
    sleepers.fetch_sub (1);

    return current() != seen;
}

} // namespace vgk::platform

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vgk::platform
{

/** A counter that threads can sleep on until it moves: the signal "something you may be
    waiting for has happened; look again".

    advance() adds one and wakes every sleeper; waitForChange (seen, timeout) sleeps while
    the counter still reads `seen`, at most `timeout`. A waiter reads the counter, checks its
    own condition, and sleeps on the value it read: an advance after that read is never
    missed. Spurious returns are possible, so waiters re-check their condition.

    Threads: advance() on any thread, the audio thread included: it takes no lock and only
    calls into the kernel when a thread sleeps. waitForChange blocks and belongs on threads
    that may wait (and on an offline render).
*/
class EventCounter
{
public:
    EventCounter() noexcept = default;
    EventCounter (const EventCounter&) = delete;
    EventCounter& operator= (const EventCounter&) = delete;

    std::uint32_t current() const noexcept { return (std::uint32_t) word.load(); }

    void advance() noexcept;

    /** Returns when the counter no longer reads `seen`, or after `timeout` (true when it moved);
        a negative timeout waits without a limit, a zero one only looks. */
    bool waitForChange (std::uint32_t seen, std::chrono::microseconds timeout) noexcept;

private:
    std::atomic<int> word { 0 };
    std::atomic<int> sleepers { 0 };
};

/** Kernel wait on a 32-bit atomic word (Linux futex): sleeps while it holds `expected`, at
    most `timeout` (negative: no limit). Returns at once when the word differs. */
void sleepWhileEquals (std::atomic<int>& word, int expected, std::chrono::microseconds timeout) noexcept;

/** Wakes up to `count` threads sleeping on the word. Lock-free. */
void wakeSleepers (std::atomic<int>& word, int count) noexcept;

} // namespace vgk::platform

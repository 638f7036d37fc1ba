#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vgk::platform
{

/** A counting semaphore with a ceiling (the stand-in for an unnamed Windows semaphore made
    with an initial and a maximum count).

    release() adds one to the count unless the count already stands at the maximum, in which
    case the release is dropped (and reported as false); acquire() waits until the count is
    above 0 and takes one.

    Threads: any thread may release or acquire. release() takes no lock: it is one
    compare-and-swap, plus a wake-up call into the kernel when a thread is waiting, so the
    audio thread may call it. acquire() may block and belongs on a worker thread.
*/
class CountingSemaphore
{
public:
    CountingSemaphore (int initialCount, int maximumCount) noexcept;

    CountingSemaphore (const CountingSemaphore&) = delete;
    CountingSemaphore& operator= (const CountingSemaphore&) = delete;

    /** Adds one; false (and nothing changes) when the count is at its maximum. */
    bool release() noexcept;

    /** Waits without a time limit until it can take one. */
    void acquire() noexcept;

    /** Takes one if it can at once. */
    bool tryAcquire() noexcept;

    /** Waits at most the given time; true when one was taken. */
    bool acquireFor (std::chrono::microseconds timeout) noexcept;

    int getCount() const noexcept { return count.load(); }
    int getMaximum() const noexcept { return maximum; }

    /** Calls into the kernel so far (diagnostics): releases that found a waiter and woke it,
        and waits that went to sleep. A release that finds nobody waiting makes none. */
    std::uint64_t getKernelWakes() const noexcept { return kernelWakes.load (std::memory_order_relaxed); }
    std::uint64_t getKernelWaits() const noexcept { return kernelWaits.load (std::memory_order_relaxed); }

private:
    /** Sleeps while the count reads 0, at most `timeout` (negative: no limit). */
    void waitWhileEmpty (std::chrono::microseconds timeout) noexcept;

    std::atomic<int> count;
    std::atomic<int> waiters { 0 };
    const int maximum;
    std::atomic<std::uint64_t> kernelWakes { 0 };
    std::atomic<std::uint64_t> kernelWaits { 0 };
};

} // namespace vgk::platform

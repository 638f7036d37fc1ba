#pragma once

// A real-time factor, a share of real time or a count of voices a thread keeps fed is a
// ratio of two times: a plain number. Google Benchmark's rate counters divide by its own
// timer but print "/s" (or "s" when inverted), so such figures are measured here instead,
// around exactly the sections the benchmark times, and reported as plain counters.

#include <sys/resource.h>
#include <time.h>

namespace vgk::bench
{
/** Adds up the time of the sections between start() and stop(): wall-clock time for
    benchmarks that use real time, or the calling thread's CPU time for those that use
    Google Benchmark's default CPU timer (so a loaded machine does not skew them).
    Benchmark thread only. */
class SectionTimer
{
public:
    enum class Base { wallClock, threadCpu };

    explicit SectionTimer (Base baseToUse) noexcept : base (baseToUse) {}

    void start() noexcept { began = now(); }
    void stop() noexcept { total += now() - began; }
    double seconds() const noexcept { return total; }

private:
    double now() const noexcept
    {
        timespec t {};
        clock_gettime (base == Base::wallClock ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    Base base;
    double began = 0.0, total = 0.0;
};

/** The CPU time of every thread of the process so far, user and system, in seconds: what a
    render costs its user, the threads it wakes included. */
inline double processCpuSeconds() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
           + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

/** numerator / denominator, or 0 when the denominator is not positive. */
inline double ratio (double numerator, double denominator) noexcept
{
    return denominator > 0.0 ? numerator / denominator : 0.0;
}
} // namespace vgk::bench

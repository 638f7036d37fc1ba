#pragma once

#include <chrono>

namespace vgk::test
{
/** How long a step that must end by itself (a destructor that stops a thread, a cancelled
    child process, a parse) may take before the test calls it hung. The tests check order and
    outcome; this bound is far above what any load or sanitizer makes of a step that works,
    so it fails only on a hang. How fast a step is belongs in bench/.

    Children and modules that must be stopped (a sleeping program, a hanging module) are made
    to last longer than this, so a step that waited for them cannot pass. */
constexpr double hangSeconds = 60.0;
constexpr int hangMilliseconds = 60000;

/** Seconds on the steady clock since `start`. */
inline double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace vgk::test

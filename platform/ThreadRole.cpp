/*
 * Keeps one role mark per thread and backs the expectation macros, which test that mark or the
 * message manager and end the process through fail() on a mismatch. The mark is thread-local, so
 * it needs no lock, and a new thread starts unmarked whatever its creator carries.
 */
#include "platform/ThreadRole.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace vgk::platform
{
namespace
{
thread_local ThreadRole currentRole = ThreadRole::unmarked;
} // namespace

void setCurrentThreadRole (ThreadRole role) noexcept
{
    currentRole = role;
}

ThreadRole getCurrentThreadRole() noexcept
{
    return currentRole;
}

const char* getThreadRoleName (ThreadRole role) noexcept
{
    switch (role)
    {
        case ThreadRole::audio:          return "audio";
        case ThreadRole::disk:           return "disk";
        case ThreadRole::sampleLoader:   return "sample loader";
        case ThreadRole::backgroundJobs: return "background jobs";
        case ThreadRole::riffGenerator:  return "riff generator";
        case ThreadRole::messageClock:   return "message clock";
        case ThreadRole::worker:         return "worker";
        case ThreadRole::unmarked:       break;
    }
    // Reached by unmarked and by a value outside the enumeration.
    return "unmarked";
}

namespace threadcheck
{
bool mayBe (ThreadRole role) noexcept
{
    // A check for disk passes on a disk or unmarked thread and fails on an audio one.
    return currentRole == role || currentRole == ThreadRole::unmarked;
}

bool onMessageThread() noexcept
{
    // Looks without creating, so that a check never brings a manager into being.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

void fail (const char* expectation, const char* function, const char* file, int line) noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    const bool message = manager != nullptr && manager->isThisTheMessageThread();
    std::fprintf (stderr, "thread check failed: %s (%s:%d) expects %s, called on the %s thread%s\n", function, file,
                  line, expectation, getThreadRoleName (currentRole), message ? " (the message thread)" : "");
    // abort() need not flush stdio buffers, so the report is pushed out first.
    std::fflush (stderr);
    std::abort();
}
} // namespace threadcheck

} // namespace vgk::platform

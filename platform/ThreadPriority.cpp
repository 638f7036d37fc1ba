#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace vgk::platform
{

bool setCurrentThreadPriority (ThreadPriority priority) noexcept
{
    // A normal thread's priority on Linux is its niceness, kept per thread (by thread id).
    // The highest normal class is a few steps above the default, as on the desktop systems
    // the instrument came from; real-time scheduling is left to the host's audio thread.
    const int nice = priority == ThreadPriority::highest ? -5 : 0;
    const auto tid = (id_t) ::syscall (SYS_gettid);
    return ::setpriority (PRIO_PROCESS, tid, nice) == 0;
}

void setCurrentThreadName (const char* name) noexcept
{
    if (name == nullptr)
        return;

    char shortName[16] = {};
    std::strncpy (shortName, name, sizeof (shortName) - 1);
    ::pthread_setname_np (::pthread_self(), shortName);
}

} // namespace vgk::platform

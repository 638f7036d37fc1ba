/*
 * Reads the process's descriptor limits, lifts only the soft one, and reports the old value if the
 * system refuses.
 */
#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

int raiseOpenFileLimit() noexcept
{
    constexpr rlim_t wanted = 8192;

    rlimit limit {};
    if (getrlimit (RLIMIT_NOFILE, &limit) != 0)
        return -1;

    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
    {
        rlimit raised = limit;
        // With a hard limit of 4096 this asks for 4096.
        raised.rlim_cur = (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted) ? wanted : limit.rlim_max;
        if (setrlimit (RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }

    return limit.rlim_cur == RLIM_INFINITY ? wanted : static_cast<int> (limit.rlim_cur);
}

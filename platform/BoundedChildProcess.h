#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vgk::platform
{
/** How a child process ended. */
struct ChildProcessOutcome
{
    bool started = false;        ///< false: the program could not be run at all
    bool exited = false;         ///< ended by itself, with `exitCode`
    int exitCode = -1;
    int signal = 0;              ///< the signal that ended it (a crash), when not `exited`
    bool timedOut = false;       ///< killed at the time limit
    bool stopped = false;        ///< killed because the caller asked to stop
    std::string output;          ///< what it wrote to its standard output, at most the cap
};

/** Runs a program (no shell: the arguments go to it as they are) as a child process in a
    process group of its own, with standard input from /dev/null, standard error shared with
    this process and standard output captured up to `outputCap` bytes. The child inherits no
    other open file of this process. It is killed with its whole group when it runs past
    `timeLimitMilliseconds` or when `shouldStop` returns true (polled every 50 ms); when it
    ends by itself, whatever it left running in its group (a process it forked) is killed
    then. It is always reaped before this returns.

    Threads: any thread but the audio thread; blocks until the child has ended. */
ChildProcessOutcome runBoundedChildProcess (const std::vector<std::string>& arguments, int timeLimitMilliseconds,
                                            std::size_t outputCap = 4096,
                                            const std::function<bool()>& shouldStop = {});
} // namespace vgk::platform

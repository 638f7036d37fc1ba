/*
 * Spawns a program with its standard output on a pipe and watches it from one loop on the calling
 * thread. Each pass looks first for the child's end, then for a stop request or the deadline, and
 * only then reads a piece of output. After the loop the rest of the pipe is drained, so the
 * outcome carries the output of a killed child too. The descriptors close themselves on every
 * return path.
 */
#include "platform/BoundedChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vgk::platform
{
namespace
{
struct Descriptor
{
    int fd = -1;
    ~Descriptor() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }
};

void appendCapped (std::string& output, const char* data, ssize_t count, std::size_t cap)
{
    // Bytes past the cap are dropped, but the callers still read them, so a talkative child does
    // not block on a full pipe. With a cap of 4096 and 4000 bytes held, a read of 1024 adds 96.
    if (count > 0 && output.size() < cap)
        output.append (data, std::min ((std::size_t) count, cap - output.size()));
}

void noteEnd (ChildProcessOutcome& outcome, int status)
{
    if (WIFEXITED (status))
    {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS (status);
    }
    else if (WIFSIGNALED (status))
    {
        outcome.signal = WTERMSIG (status);
    }
}
} // namespace

ChildProcessOutcome runBoundedChildProcess (const std::vector<std::string>& arguments, int timeLimitMilliseconds,
                                            std::size_t outputCap, const std::function<bool()>& shouldStop)
{
    ChildProcessOutcome outcome;
    if (arguments.empty())
        return outcome;

    int pipeEnds[2];
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return outcome;
    Descriptor readEnd { pipeEnds[0] }, writeEnd { pipeEnds[1] };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, writeEnd.fd, 1);
    // The actions run in the order they were added: the pipe must already be duplicated onto 1
    // before everything from 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, defaults;
    sigemptyset (&none);
    sigemptyset (&defaults);
    for (int s : { SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP })
        sigaddset (&defaults, s);
    // Blocked and ignored signals survive an exec, so without the empty mask and the defaults the
    // child would inherit this thread's mask and the host's ignored signals.
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setpgroup (&attributes, 0);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    // While this process held a write end, the read below could never report end of file.
    writeEnd.reset();
    if (spawned != 0)
        return outcome;
    outcome.started = true;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeLimitMilliseconds);
    bool outputOpen = true;
    for (;;)
    {
        int status = 0;

        // The child's end is seen before it is reaped: whatever it left running in its group
        // (a process it forked) is ended with the group while the group's number cannot yet
        // pass to another process.
        siginfo_t ended {};
        const auto looked = ::waitid (P_PID, (id_t) pid, &ended, WEXITED | WNOHANG | WNOWAIT);
        // With WNOHANG a child that is still running also gives 0, but leaves si_pid at the zero
        // it was initialised to, hence the second test.
        if (looked == 0 && ended.si_pid == pid)
        {
            ::kill (-pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            noteEnd (outcome, status);
            break;
        }
        if (looked < 0 && errno != EINTR)
            break;

        const bool stopAsked = shouldStop && shouldStop();
        if (stopAsked || Clock::now() >= deadline)
        {
            (stopAsked ? outcome.stopped : outcome.timedOut) = true;
            ::kill (-pid, SIGKILL);
            ::kill (pid, SIGKILL);
            // The status is reaped but not noted: a child killed here leaves exited false and
            // signal 0, and only stopped or timedOut tells why.
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            break;
        }

        if (outputOpen)
        {
            pollfd p { readEnd.fd, POLLIN, 0 };
            // This wait of at most 50 ms also paces the loop. A closed pipe counts as ready as
            // well, and the read then returns 0.
            if (::poll (&p, 1, 50) > 0)
            {
                char buffer[1024];
                const auto n = ::read (readEnd.fd, buffer, sizeof (buffer));
                if (n > 0)
                    appendCapped (outcome.output, buffer, n, outputCap);
                else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    outputOpen = false;
            }
        }
        else
        {
            ::usleep (10000);
        }
    }

    // What the child wrote just before it ended is still in the pipe.
    ::fcntl (readEnd.fd, F_SETFL, O_NONBLOCK);
    // Reading stops at end of file or as soon as the pipe is empty. A process that moved to
    // another group may still hold the write end, and a blocking read would wait for it.
    char buffer[1024];
    for (ssize_t n; (n = ::read (readEnd.fd, buffer, sizeof (buffer))) > 0;)
        appendCapped (outcome.output, buffer, n, outputCap);
    return outcome;
}
} // namespace vgk::platform

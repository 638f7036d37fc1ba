#include "PartialFileRemoval.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace vgk::render
{
namespace
{
enum State : int
{
    stateIdle,
    stateOpening,
    stateWatching
};

constexpr int endingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL };
constexpr int signalCount = (int) (sizeof (endingSignals) / sizeof (endingSignals[0]));

struct sigaction previousActions[signalCount];
struct sigaction previousFileSizeAction;
char partialPath[PATH_MAX + 1];
std::atomic<int> state { stateIdle };
std::atomic<bool> signalWaiting { false };
std::atomic<int> waitingSignal { 0 };
std::atomic<bool> waitingIsFault { false };
static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

/** Gives the signal back to whoever had it before and lets it end the process. */
void passOn (int sig, bool fault)
{
    for (int i = 0; i < signalCount; ++i)
        if (endingSignals[i] == sig)
            ::sigaction (sig, &previousActions[i], nullptr);
    // A fault comes again as its instruction runs again on return; a sent signal is sent anew.
    if (! fault)
        ::raise (sig);
}

void onEndingSignal (int sig, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // A fault is raised by the kernel for an instruction (si_code above zero); the same
    // signal sent by kill() or raise() is not.
    const bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL)
                       && info != nullptr && info->si_code > 0;
    // First say that a signal waits, then look: the main thread does the same in the other
    // order in watch(), so at least one of the two sees the other.
    waitingSignal.store (sig);
    waitingIsFault.store (fault);
    signalWaiting.store (true);
    const int now = state.load();
    // A fault cannot wait: its instruction would only fault again on return, for ever.
    if (now == stateOpening && ! fault)
    {
        errno = savedErrno;
        return;   // watch() removes the file, once it has its name, and passes the signal on
    }
    signalWaiting.store (false);
    if (now == stateWatching)
        ::unlink (partialPath);
    passOn (sig, fault);
    errno = savedErrno;
}
} // namespace

PartialFileRemoval::PartialFileRemoval()
{
    state.store (stateIdle);
    signalWaiting.store (false);

    struct sigaction action {};
    action.sa_sigaction = onEndingSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int i = 0; i < signalCount; ++i)
    {
        ::sigaction (endingSignals[i], nullptr, &previousActions[i]);
        // A signal the process was started to ignore (SIGHUP under nohup, SIGINT in a job
        // started with &) stays ignored: the render goes on through it.
        if (previousActions[i].sa_handler != SIG_IGN)
            ::sigaction (endingSignals[i], &action, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    ::sigaction (SIGXFSZ, &ignore, &previousFileSizeAction);
}

PartialFileRemoval::~PartialFileRemoval()
{
    state.store (stateIdle);
    for (int i = 0; i < signalCount; ++i)
        ::sigaction (endingSignals[i], &previousActions[i], nullptr);
    ::sigaction (SIGXFSZ, &previousFileSizeAction, nullptr);
}

void PartialFileRemoval::opening()
{
    state.store (stateOpening);
}

void PartialFileRemoval::watch (const juce::File& partial)
{
    const auto path = partial.getFullPathName();
    const bool named = path.isNotEmpty() && (size_t) path.getNumBytesAsUTF8() <= PATH_MAX;

    state.store (stateOpening);   // a signal now waits while the path is written
    if (named)
        std::memcpy (partialPath, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8() + 1);
    state.store (named ? stateWatching : stateIdle);

    if (signalWaiting.load())
    {
        // A signal came while the file was being made: it ends the process now.
        if (named)
            ::unlink (partialPath);
        passOn (waitingSignal.load(), waitingIsFault.load());
    }
}
} // namespace vgk::render

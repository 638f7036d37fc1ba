#include "platform/PluginMessageThreadRest.h"

#include "platform/MessageThreadPoll.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
    // The framework's list of the descriptors its loop watches (it hands the same list to a
    // host's run loop): there is no other way to learn them.
    #include <juce_events/native/juce_linux_EventLoopInternal.h>

    #include <cerrno>
    #include <poll.h>
    #include <sys/eventfd.h>
    #include <unistd.h>
#endif

#include <atomic>
#include <vector>

namespace vgk::platform
{
#if JUCE_LINUX || JUCE_BSD

namespace
{
/** The framework's name for the message thread it starts inside a module. */
constexpr const char* frameworkThreadName = "JUCE Plugin Message Thread";
}

struct PluginMessageThreadRest::State final : private juce::Thread::Listener
{
    State()
    {
        gate = ::eventfd (1, EFD_CLOEXEC | EFD_NONBLOCK);
        bell = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

        // After another loop has emptied the gate, the next tick fills it again; with
        // nothing to do the poll stops after a quiet second until the next emptying.
        rearm.start ([this]
                     {
                         fill (gate);
                         return false;
                     },
                     1000, 0);
    }

    ~State() override
    {
        for (int fd : { gate, bell })
            if (fd >= 0)
                ::close (fd);
    }

    bool isUsable() const noexcept { return gate >= 0 && bell >= 0; }

    /** The gate's callback: the framework's loop calls it on every pass while the gate is
        readable. */
    void onGate()
    {
        auto* thread = juce::Thread::getCurrentThread();
        if (thread == nullptr || thread->getThreadName() != frameworkThreadName)
        {
            // A host's loop serves the descriptors now: answer once, and look again later.
            empty (gate);
            rearm.wake();
            return;
        }

        if (closing.load())
            return;

        // Only the framework's thread gets here, one pass at a time.
        watched.clear();
        for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fd != gate)
                watched.push_back ({ fd, POLLIN, 0 });
        watched.push_back ({ bell, POLLIN, 0 });

        // Listening before looking: a request to end that came first is seen by the look,
        // one that comes after rings the bell.
        thread->addListener (this);
        if (! thread->threadShouldExit() && ! closing.load()
            && ::poll (watched.data(), (nfds_t) watched.size(), longestRestMilliseconds) < 0 && errno != EINTR)
            juce::Thread::sleep (1);   // a failed poll: the framework's own pace, never a spin
        thread->removeListener (this);
        empty (bell);
    }

    /** Ends a rest now (any thread). */
    void ring() noexcept { fill (bell); }

    std::atomic<bool> closing { false };
    int gate = -1;   // kept readable, so the framework's loop calls onGate on every pass
    int bell = -1;   // readable while a rest must end

private:
    void exitSignalSent() override { ring(); }

    static void fill (int fd) noexcept
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof one);
    }

    static void empty (int fd) noexcept
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read (fd, &count, sizeof count);
    }

    std::vector<pollfd> watched;
    WakeablePoll rearm;
};

PluginMessageThreadRest::PluginMessageThreadRest()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    auto made = std::make_shared<State>();
    if (! made->isUsable())
        return;

    state = std::move (made);
    juce::LinuxEventLoop::registerFdCallback (state->gate, [s = state] (int) { s->onGate(); });
}

PluginMessageThreadRest::~PluginMessageThreadRest()
{
    if (state == nullptr)
        return;

    // A rest in progress ends at once; the loop's copy of the callback keeps the state
    // alive until that pass is over. The state's last reference goes to the message thread,
    // so its message-clock poll is freed where its ticks are delivered, never beside one.
    state->closing = true;
    juce::LinuxEventLoop::unregisterFdCallback (state->gate);
    state->ring();
    juce::MessageManager::callAsync ([last = std::move (state)]() mutable { last.reset(); });
}

#else

struct PluginMessageThreadRest::State
{
};

PluginMessageThreadRest::PluginMessageThreadRest() = default;
PluginMessageThreadRest::~PluginMessageThreadRest() = default;

#endif

} // namespace vgk::platform

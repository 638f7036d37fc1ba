#include "processor/MessageThreadPoll.h"

#include "platform/EventCounter.h"

#include <algorithm>
#include <vector>

/** The process's one thread that turns a `wake` from any thread into a restart on the
    message thread. It sleeps on an event counter until a poll rings it, then triggers the
    asynchronous restart of every rung poll; it never wakes by itself. */
class WakeablePoll::Doorbell : private juce::Thread
{
public:
    Doorbell() : juce::Thread ("Message thread doorbell") { startThread (juce::Thread::Priority::low); }

    ~Doorbell() override
    {
        signalThreadShouldExit();
        bell.advance();
        stopThread (-1);
    }

    void ring() noexcept { bell.advance(); }

    void add (WakeablePoll& poll)
    {
        const juce::ScopedLock sl (lock);
        polls.push_back (&poll);
    }

    /** Returns once the doorbell touches the poll no more. */
    void remove (WakeablePoll& poll)
    {
        const juce::ScopedLock sl (lock);
        polls.erase (std::remove (polls.begin(), polls.end(), &poll), polls.end());
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            const auto seen = bell.current();
            {
                const juce::ScopedLock sl (lock);
                for (auto* poll : polls)
                    if (poll->rung.exchange (false))
                        poll->triggerAsyncUpdate();
            }
            bell.waitForChange (seen, std::chrono::microseconds (-1));
        }
    }

    vgk::platform::EventCounter bell;
    juce::CriticalSection lock;
    std::vector<WakeablePoll*> polls;   // guarded by lock
};

WakeablePoll::WakeablePoll()
{
    doorbell->add (*this);
}

WakeablePoll::~WakeablePoll()
{
    doorbell->remove (*this);
    cancelPendingUpdate();
    stopTimer();
}

void WakeablePoll::start (std::function<bool()> tick, int fastMs, int idleMs)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    work = std::move (tick);
    fastInterval = std::max (1, fastMs);
    idleInterval = std::max (0, idleMs);
    started = true;
    goFast();
}

void WakeablePoll::stop()
{
    started = false;
    idling = false;
    cancelPendingUpdate();
    stopTimer();
}

void WakeablePoll::wake() noexcept
{
    // While it runs fast a wake costs a fence and a load; while it idles, one ring per idle
    // spell. The fence orders the caller's flag before the look at `idling` (the tick sets
    // `idling`, fences, then looks at the flags).
    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (idling.load() && ! rung.exchange (true))
        doorbell->ring();
}

void WakeablePoll::goFast()
{
    quietTicks = 0;
    idling = false;
    if (getTimerInterval() != fastInterval)
        startTimer (fastInterval);
}

void WakeablePoll::handleAsyncUpdate()
{
    if (started)
        goFast();
}

void WakeablePoll::timerCallback()
{
    const bool found = work != nullptr && work();
    if (! started)
        return;

    if (found)
    {
        if (idling.load())
            goFast();
        quietTicks = 0;
        return;
    }

    if (idling.load() || ++quietTicks * fastInterval < 1000)
        return;

    // A quiet second: idle. A wake from now on rings the doorbell; one that came just
    // before the flag was set saw a fast poll and rang nothing, so look once more.
    idling = true;
    if (idleInterval > 0)
        startTimer (idleInterval);
    else
        stopTimer();

    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (work != nullptr && work())
        goFast();
}

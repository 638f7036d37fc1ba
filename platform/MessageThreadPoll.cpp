#include "platform/MessageThreadPoll.h"

#include "platform/EventCounter.h"
#include "platform/ThreadRole.h"

#include <algorithm>
#include <vector>

/** The process's one thread that times the polls and turns a `wake` from any thread into a
    restart on the message thread. It sleeps on an event counter until the next poll is due
    or a poll rings it (without a limit while no poll is scheduled), then posts the due
    ticks and the restarts of rung polls to the message thread. */
class WakeablePoll::Clock : private juce::Thread
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Clock() : juce::Thread ("Message clock") { startThread (juce::Thread::Priority::low); }

    ~Clock() override
    {
        signalThreadShouldExit();
        bell.advance();
        stopThread (-1);
    }

    /** Any thread, the audio thread included. */
    void ring() noexcept { bell.advance(); }

    void add (WakeablePoll& poll)
    {
        const juce::ScopedLock sl (lock);
        polls.push_back (&poll);
    }

    /** Returns once the clock touches the poll no more. */
    void remove (WakeablePoll& poll)
    {
        const juce::ScopedLock sl (lock);
        polls.erase (std::remove (polls.begin(), polls.end(), &poll), polls.end());
    }

    /** The poll's next tick one interval from now (none for 0). Message thread. */
    void reschedule (WakeablePoll& poll, int ms)
    {
        {
            const juce::ScopedLock sl (lock);
            poll.interval = ms;
            poll.nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        }
        ring();
    }

private:
    void run() override
    {
        vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::messageClock);
        while (! threadShouldExit())
        {
            const auto seen = bell.current();

            // The destructor asks the thread to exit before it rings: a ring already counted
            // in `seen` wakes nobody, so the request is looked at again after reading it, or
            // the last poll's destruction would wait for ever on a clock asleep without limit.
            if (threadShouldExit())
                break;

            auto sleep = std::chrono::microseconds (-1);
            {
                const juce::ScopedLock sl (lock);
                const auto now = std::chrono::steady_clock::now();
                for (auto* poll : polls)
                {
                    if (poll->rung.exchange (false))
                    {
                        poll->woken = true;
                        poll->triggerAsyncUpdate();
                    }

                    const int ms = poll->interval.load();
                    if (ms <= 0)
                        continue;

                    if (poll->nextTick <= now)
                    {
                        // A tick still on its way is not posted twice: the next one is one
                        // interval later, as for a slow message thread.
                        if (! poll->due.exchange (true))
                            poll->triggerAsyncUpdate();
                        poll->nextTick = now + std::chrono::milliseconds (ms);
                    }

                    const auto left = std::chrono::duration_cast<std::chrono::microseconds> (poll->nextTick - now);
                    if (sleep.count() < 0 || left < sleep)
                        sleep = std::max (left, std::chrono::microseconds (1));
                }
            }
            bell.waitForChange (seen, sleep);
        }
    }

    vgk::platform::EventCounter bell;
    juce::CriticalSection lock;
    std::vector<WakeablePoll*> polls;   // guarded by lock
};

WakeablePoll::WakeablePoll()
{
    clock->add (*this);
}

WakeablePoll::~WakeablePoll()
{
    clock->remove (*this);
    cancelPendingUpdate();
}

void WakeablePoll::start (std::function<bool()> tickWork, int fastMs, int idleMs)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    work = std::move (tickWork);
    fastInterval = std::max (1, fastMs);
    idleInterval = std::max (0, idleMs);
    started = true;
    goFast();
}

void WakeablePoll::stop()
{
    started = false;
    idling = false;
    schedule (0);
    cancelPendingUpdate();
    due = false;
    woken = false;
}

void WakeablePoll::schedule (int ms)
{
    clock->reschedule (*this, std::max (0, ms));
}

void WakeablePoll::wake() noexcept
{
    // While it runs fast a wake costs a fence and a load; while it idles, one ring per idle
    // spell. The fence orders the caller's flag before the look at `idling` (the tick sets
    // `idling`, fences, then looks at the flags).
    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (idling.load() && ! rung.exchange (true))
        clock->ring();
}

void WakeablePoll::goFast()
{
    quietTicks = 0;
    idling = false;
    if (interval.load() != fastInterval)
        schedule (fastInterval);
}

void WakeablePoll::handleAsyncUpdate()
{
    const bool wasWoken = woken.exchange (false);
    const bool wasDue = due.exchange (false);
    if (! started)
        return;
    if (wasWoken)
        goFast();
    if (wasDue)
        tick();
}

void WakeablePoll::tick()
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

    // A quiet second: idle. A wake from now on rings the clock; one that came just before
    // the flag was set saw a fast poll and rang nothing, so look once more.
    idling = true;
    schedule (idleInterval);

    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (work != nullptr && work())
        goFast();
}

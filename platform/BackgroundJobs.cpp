/*
 * Runs queued jobs one at a time, oldest first, on a single low-priority thread. Callers push
 * under the lock and notify; the worker pops under the same lock, runs the job unlocked and then
 * signals jobEnded. The queue and the busy flag together define idleness, which is what
 * cancelPending() and waitUntilIdle() wait for.
 */
#include "platform/BackgroundJobs.h"
#include "platform/BackgroundJobs.h"
#include "platform/ThreadRole.h"

BackgroundJobs::BackgroundJobs() : juce::Thread ("Instrument jobs")
{
    startThread (juce::Thread::Priority::low);
}

BackgroundJobs::~BackgroundJobs()
{
    cancelPending();
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void BackgroundJobs::add (std::function<void()> job)
{
    VGK_EXPECT_NOT_THREAD (audio);
    {
        const juce::ScopedLock sl (lock);
        queue.push_back (std::move (job));
    }
    notify();
}

bool BackgroundJobs::isIdle() const
{
    const juce::ScopedLock sl (lock);
    return queue.empty() && ! busy;
}

void BackgroundJobs::cancelPending()
{
    VGK_EXPECT_NOT_THREAD (audio);
    {
        const juce::ScopedLock sl (lock);
        queue.clear();
    }
    // A job must not call this: busy stays set until that job returns, so the loop would not end.
    // The 5 ms limit re-checks the state even when another waiter took the signal.
    while (! isIdle())
        jobEnded.wait (5);
}

bool BackgroundJobs::waitUntilIdle (int timeoutMs) const
{
    VGK_EXPECT_NOT_THREAD (audio);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (! isIdle())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        jobEnded.wait (5);
    }
    return true;
}

void BackgroundJobs::run()
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::backgroundJobs);
    while (! threadShouldExit())
    {
        std::function<void()> job;
        {
            const juce::ScopedLock sl (lock);
            if (! queue.empty())
            {
                job = std::move (queue.front());
                queue.pop_front();
                // Set in the same locked section as the pop, so isIdle() cannot report idle while
                // the popped job still has to run.
                busy = true;
            }
        }

        if (! job)
        {
            // Asleep until a job or the end comes: add() and the destructor notify, and a
            // notification sent before this wait keeps the event set, so none is missed.
            wait (-1);
            continue;
        }

        job();
        job = nullptr;   // what the job captured goes here, outside the lock
        {
            const juce::ScopedLock sl (lock);
            // Cleared only after the captures are destroyed, so idle also means they are gone.
            busy = false;
        }
        jobEnded.signal();
    }
}

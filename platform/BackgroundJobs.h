#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

/** One worker thread that runs jobs in the order they were added: the instrument's slow
    chores (releasing a replaced instrument's samples) that must not hold up the thread that
    asks for them.

    Threads: `add`, `cancelPending` and `waitUntilIdle` from any thread except the audio
    thread (they allocate and lock); jobs run on the worker with no lock held. Destruction
    drops the jobs not yet started, waits for the running one and joins the worker with no
    time limit: a worker killed half-way through a job would leave its locks and files in any
    state, and under heavy load a time limit is reached by threads that are merely waiting
    for a core. */
class BackgroundJobs final : private juce::Thread
{
public:
    BackgroundJobs();
    ~BackgroundJobs() override;

    void add (std::function<void()> job);

    /** Drops the jobs not yet started and returns once the running one, if any, has ended. */
    void cancelPending();

    /** Waits until no job is queued or running; false when `timeoutMs` passed first. */
    bool waitUntilIdle (int timeoutMs) const;

private:
    void run() override;
    bool isIdle() const;

    juce::CriticalSection lock;
    std::deque<std::function<void()>> queue;
    bool busy = false;
    mutable juce::WaitableEvent jobEnded;
};

#include "platform/BackgroundJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (BackgroundJobs, RunsJobsInTheOrderAdded)
{
    BackgroundJobs jobs;
    std::vector<int> done;   // only the worker writes it until it is idle
    for (int i = 0; i < 50; ++i)
        jobs.add ([&done, i] { done.push_back (i); });
    ASSERT_TRUE (jobs.waitUntilIdle (10000));
    ASSERT_EQ (done.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (done[(size_t) i], i);
}

TEST (BackgroundJobs, DestructionWaitsForTheRunningJobAndDropsTheRest)
{
    std::atomic<bool> started { false }, finished { false };
    std::atomic<int> laterJobs { 0 };
    {
        BackgroundJobs jobs;
        jobs.add ([&]
        {
            started = true;
            // Longer than any time limit a thread pool gives its threads on shutdown: the
            // job must be allowed to end, not be killed.
            juce::Thread::sleep (700);
            finished = true;
        });
        for (int i = 0; i < 5; ++i)
            jobs.add ([&] { ++laterJobs; });
        while (! started)
            juce::Thread::sleep (1);
    }
    EXPECT_TRUE (finished);
    EXPECT_EQ (laterJobs.load(), 0);
}

TEST (BackgroundJobs, CancelDropsQueuedJobsAndTheWorkerGoesOn)
{
    BackgroundJobs jobs;
    std::atomic<bool> release { false };
    std::atomic<int> ran { 0 };
    jobs.add ([&] { while (! release) juce::Thread::sleep (1); ++ran; });
    for (int i = 0; i < 3; ++i)
        jobs.add ([&] { ran += 10; });
    EXPECT_FALSE (jobs.waitUntilIdle (20));

    std::thread releaser ([&] { juce::Thread::sleep (50); release = true; });
    jobs.cancelPending();   // returns once the blocked job has ended
    releaser.join();
    EXPECT_EQ (ran.load(), 1);

    jobs.add ([&] { ran += 100; });
    ASSERT_TRUE (jobs.waitUntilIdle (10000));
    EXPECT_EQ (ran.load(), 101);
}

/*
 * Checks the role mark that a thread carries: a scope object sets it and gives the previous one
 * back when it ends, a thread without a scope reads as unmarked, and the job thread marks itself.
 * The death tests exist only where VGK_THREAD_CHECKS is on, and expect the process to stop with a
 * message when a marked thread does work barred to its role.
 */
#include "platform/ThreadRole.h"
#include "platform/BackgroundJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vgk::platform::ThreadRole;

TEST (ThreadRole, AScopeMarksTheThreadAndGivesItsMarkBack)
{
    ASSERT_EQ (vgk::platform::getCurrentThreadRole(), ThreadRole::unmarked);
    {
        const vgk::platform::ScopedThreadRole audio (ThreadRole::audio);
        EXPECT_EQ (vgk::platform::getCurrentThreadRole(), ThreadRole::audio);
        {
            const vgk::platform::ScopedThreadRole disk (ThreadRole::disk);
            EXPECT_EQ (vgk::platform::getCurrentThreadRole(), ThreadRole::disk);
        }
        EXPECT_EQ (vgk::platform::getCurrentThreadRole(), ThreadRole::audio);

        // The mark is the thread's own: another thread meanwhile carries none.
        ThreadRole other = ThreadRole::audio;
        // The join comes before the read of other, so a plain variable is enough. It starts as
        // audio so that a thread that failed to write it would not pass.
        std::thread ([&other] { other = vgk::platform::getCurrentThreadRole(); }).join();
        EXPECT_EQ (other, ThreadRole::unmarked);
    }
    EXPECT_EQ (vgk::platform::getCurrentThreadRole(), ThreadRole::unmarked);
}

TEST (ThreadRole, AnUnmarkedThreadMayStandInForAnyRole)
{
    using vgk::platform::threadcheck::mayBe;
    EXPECT_TRUE (mayBe (ThreadRole::audio));
    EXPECT_TRUE (mayBe (ThreadRole::disk));

    const vgk::platform::ScopedThreadRole disk (ThreadRole::disk);
    EXPECT_TRUE (mayBe (ThreadRole::disk));
    EXPECT_FALSE (mayBe (ThreadRole::audio));
}

TEST (ThreadRole, TheJobThreadMarksItself)
{
    BackgroundJobs jobs;
    std::atomic<int> seen { -1 };
    jobs.add ([&seen] { seen = (int) vgk::platform::getCurrentThreadRole(); });
    // The job runs on another thread, so its result may be read only after this wait.
    ASSERT_TRUE (jobs.waitUntilIdle (60000));
    EXPECT_EQ (seen.load(), (int) ThreadRole::backgroundJobs);
}

#if VGK_THREAD_CHECKS
TEST (ThreadRoleDeathTest, TheAudioThreadMayNotQueueAJob)
{
    // This style runs the test program anew for the statement instead of only forking, which
    // matters where threads run.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH ({
        BackgroundJobs jobs;
        const vgk::platform::ScopedThreadRole audio (ThreadRole::audio);
        jobs.add ([] {});
    }, "thread check failed: add .* expects any thread but the audio thread");
}

TEST (ThreadRoleDeathTest, AudioWorkOnTheDiskThreadStops)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH ({
        const vgk::platform::ScopedThreadRole disk (ThreadRole::disk);
        VGK_EXPECT_THREAD (audio);
    }, "expects the audio thread, called on the disk thread");
}
#endif

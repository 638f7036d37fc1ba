#include "StreamingTestSupport.h"

#include "engine/VTDiskStreamer.h"
#include "engine/VTSamplerEngine.h"
#include "platform/CountingSemaphore.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vgk::streamtest;

namespace
{
    /** Waits until a condition holds; false when it never did within the hang limit. */
    template <class Condition>
    bool eventually (Condition condition, int milliseconds = vgk::test::hangMilliseconds)
    {
        // The condition is polled about once a millisecond and may have side effects: many callers
        // call wake() inside it, so the thread is woken again at each poll. The steady clock keeps
        // the deadline independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return true;
    }

    /** An engine whose voices only count refill passes. */
    struct CountedEngine
    {
        // The engine holds a pointer to the voices. They are declared after it and so destroyed
        // first, which is why the destructor takes the pointer back beforehand.
        CountedEngine() { engine.setVoices (&voices); }
        ~CountedEngine() { engine.setVoices (nullptr); }

        VTSamplerEngine engine { 2, 1024, nullptr, nullptr };
        RefillOnlyVoices voices;
    };
}

TEST (CountingSemaphore, DropsReleasesBeyondItsMaximum)
{
    vgk::platform::CountingSemaphore semaphore (0, 10);

    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (semaphore.release());

    // The eleventh release is refused and leaves the count at 10, so exactly ten acquires succeed
    // below.
    EXPECT_FALSE (semaphore.release());
    EXPECT_EQ (semaphore.getCount(), 10);

    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (semaphore.tryAcquire());

    EXPECT_FALSE (semaphore.tryAcquire());
    // With the count at zero, the timed acquire gives up after 2 ms.
    EXPECT_FALSE (semaphore.acquireFor (std::chrono::microseconds (2000)));
}

TEST (CountingSemaphore, AReleaseFromAnotherThreadWakesAWaiter)
{
    vgk::platform::CountingSemaphore semaphore (0, 10);
    // The delay lets the main thread reach acquire() first. The result is the same if it does not,
    // since the release stays counted.
    std::thread releaser ([&] { std::this_thread::sleep_for (std::chrono::milliseconds (5)); semaphore.release(); });
    semaphore.acquire();
    releaser.join();
    EXPECT_EQ (semaphore.getCount(), 0);
}

// One engine is destroyed while the thread keeps serving the other, which shows that
// queueUnregister() returns only when the engine is no longer in use.
TEST (VTDiskStreamer, OneThreadServesTwoEnginesAndUnregisteringOneKeepsTheOther)
{
    VTDiskStreamer streamer;
    ASSERT_TRUE (streamer.start());
    ASSERT_TRUE (eventually ([&] { return streamer.getState() == VTDiskStreamer::stateRunning; }));

    CountedEngine b;
    // Held by pointer so that it can be destroyed in the middle of the test, while b lives on.
    auto a = std::make_unique<CountedEngine>();

    streamer.queueRegister (&a->engine);
    streamer.queueRegister (&b.engine);
    ASSERT_TRUE (eventually ([&] { streamer.wake(); return a->voices.refills > 0 && b.voices.refills > 0; }));
    EXPECT_EQ (streamer.registeredEngineCount(), 2);

    streamer.queueUnregister (&a->engine);
    const int aAfterUnregister = a->voices.refills;
    a.reset();   // destroyed at once: the streamer must no longer touch it

    const int bBefore = b.voices.refills;
    // More than 20 further refills of b give the thread many passes in which a leftover pointer to
    // the destroyed engine would be used.
    ASSERT_TRUE (eventually ([&] { streamer.wake(); return b.voices.refills > bBefore + 20; }));
    EXPECT_EQ (streamer.registeredEngineCount(), 1);
    EXPECT_GT (aAfterUnregister, 0);

    streamer.queueUnregister (&b.engine);
    streamer.stop();
    EXPECT_EQ (streamer.getState(), VTDiskStreamer::stateStopped);
}

// Registrations are not merged: an engine listed twice is refilled twice per pass. The refill
// count goes from 2 after the first pass to 2 + 1 = 3 after the second, when one entry is left.
TEST (VTDiskStreamer, RegisteringTwiceListsTheEngineTwiceAndOneUnregisterRemovesOne)
{
    VTDiskStreamer streamer;   // no thread: runOnce applies the queue
    CountedEngine e;

    streamer.queueRegister (&e.engine);
    streamer.queueRegister (&e.engine);
    streamer.runOnce();
    EXPECT_EQ (streamer.registeredEngineCount(), 2);
    EXPECT_EQ (e.voices.refills, 2);

    streamer.queueUnregister (&e.engine);   // applied at once: there is no thread to wait for
    EXPECT_EQ (streamer.registeredEngineCount(), 1);

    streamer.runOnce();
    EXPECT_EQ (e.voices.refills, 3);
}

// Pausing stops the refills but not the handling of the queue.
TEST (VTDiskStreamer, UnregisterIsAppliedWhilePausedAndPausedPassesServiceNothing)
{
    VTDiskStreamer streamer;
    CountedEngine e;
    ASSERT_TRUE (streamer.start());

    streamer.queueRegister (&e.engine);
    ASSERT_TRUE (eventually ([&] { streamer.wake(); return e.voices.refills > 0; }));

    streamer.setPaused (true);
    EXPECT_TRUE (streamer.isPaused());
    // A stable value, since setPaused (true) returns after any running pass has ended.
    const int whilePaused = e.voices.refills;

    for (int i = 0; i < 20; ++i)
        streamer.wake();

    // A paused thread still takes the unregister: this returns instead of hanging.
    streamer.queueUnregister (&e.engine);
    EXPECT_EQ (streamer.registeredEngineCount(), 0);
    // Neither the 20 wakes nor the unregister may have led to a refill.
    EXPECT_EQ (e.voices.refills, whilePaused);

    streamer.setPaused (false);
    streamer.stop();
}

TEST (VTDiskStreamer, PauseWaitsForARunningPassToEnd)
{
    VTDiskStreamer streamer;
    CountedEngine e;
    std::atomic<bool> inPass { false }, letGo { false }, passEnded { false };

    // Runs on the disk thread and is set before the engine is registered, so no pass can be
    // reading it meanwhile. It blocks the first pass alone; once passEnded is set, later passes go
    // straight through.
    e.voices.onRefill = [&]
    {
        if (passEnded)
            return;
        inPass = true;
        while (! letGo)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        passEnded = true;
    };

    ASSERT_TRUE (streamer.start());
    streamer.queueRegister (&e.engine);
    ASSERT_TRUE (eventually ([&] { streamer.wake(); return inPass.load(); }));

    std::atomic<bool> pauseReturned { false }, passHadEnded { false };
    // Whether the pass had ended is recorded right after setPaused() returns. Checking it after
    // the join would be too late, as a call that returned early would then look correct.
    std::thread pauser ([&] { streamer.setPaused (true); passHadEnded = passEnded.load(); pauseReturned = true; });

    // Gives the other thread time to enter setPaused(), which must still be blocked because the
    // pass is being held.
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_FALSE (pauseReturned.load());
    // Must come before the join: the pause waits for the pass, and the pass waits for this flag.
    letGo = true;
    pauser.join();

    EXPECT_TRUE (passHadEnded.load());
    streamer.queueUnregister (&e.engine);
    streamer.stop();
}

TEST (VTDiskStreamer, WakesDuringAPassMakeOneMorePassAndNoKernelCall)
{
    // Twenty voices asking while a pass runs (the running pass may have read them already)
    // get one pass after it, and the thread, awake meanwhile, costs them no call into the
    // kernel; then it sleeps again.
    VTDiskStreamer streamer;
    CountedEngine e;
    std::atomic<bool> holding { false }, inPass { false }, letGo { false };

    // Passes run freely until holding is set. The held pass clears it on its way out, so the pass
    // that follows is not blocked.
    e.voices.onRefill = [&]
    {
        if (! holding)
            return;
        inPass = true;
        while (! letGo)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        holding = false;
    };

    // The start and the register wake the thread once each; no wake() is made before the
    // thread has served them both and found nothing more to do.
    const auto& semaphore = streamer.getSemaphore();
    ASSERT_TRUE (streamer.start());
    streamer.queueRegister (&e.engine);
    ASSERT_TRUE (eventually ([&] { return streamer.getPassCount() == 2 && semaphore.getCount() == 0; }));
    ASSERT_GT (e.voices.refills.load(), 0);

    holding = true;
    streamer.wake();
    ASSERT_TRUE (eventually ([&] { return inPass.load(); }));

    // All counters are read while the pass is held, so the thread cannot change them between the
    // reading and the 20 wakes.
    const auto passesBefore = streamer.getPassCount();   // the held pass is not counted yet
    const auto releasesBefore = streamer.getWakeReleases();
    const auto kernelWakesBefore = semaphore.getKernelWakes();
    for (int i = 0; i < 20; ++i)
        streamer.wake();
    // The first wake leaves one release behind for the running thread, and the other 19 add
    // nothing to it.
    EXPECT_EQ (streamer.getWakeReleases() - releasesBefore, 1u);
    EXPECT_EQ (semaphore.getKernelWakes(), kernelWakesBefore) << "woke a thread that was awake";

    // Read before the pass is let go, otherwise the thread might already be asleep again and the
    // wait below would miss it.
    const auto waitsBefore = semaphore.getKernelWaits();
    letGo = true;
    ASSERT_TRUE (eventually ([&] { return semaphore.getKernelWaits() > waitsBefore; })) << "the thread never slept again";
    EXPECT_EQ (streamer.getPassCount() - passesBefore, 2u) << "the held pass and one more";
    EXPECT_EQ (semaphore.getCount(), 0);

    streamer.queueUnregister (&e.engine);
    streamer.stop();
}

// A paused thread must still react to stop(), or the call would wait forever for it to end.
TEST (VTDiskStreamer, StopWhilePausedEndsTheThread)
{
    VTDiskStreamer streamer;
    ASSERT_TRUE (streamer.start());
    ASSERT_TRUE (eventually ([&] { return streamer.getState() == VTDiskStreamer::stateRunning; }));

    streamer.setPaused (true);
    streamer.stop();
    EXPECT_EQ (streamer.getState(), VTDiskStreamer::stateStopped);

    // Stopping twice, and destroying a stopped streamer, are harmless.
    streamer.stop();
}

TEST (VTDiskStreamer, AStreamerThatNeverStartedStopsAtOnce)
{
    VTDiskStreamer streamer;
    streamer.stop();
    // Without a thread there is nothing to stop, so the state stays at created and does not become
    // stopped.
    EXPECT_EQ (streamer.getState(), VTDiskStreamer::stateCreated);
}

// The pool starts its streamer when the first engine is registered, not on construction. The
// engine is declared before the pool and so outlives it.
TEST (VTSamplePool, StartsItsDiskThreadWithTheFirstEngineAndStopsItWhenDestroyed)
{
    CountedEngine e;
    auto pool = std::make_unique<VTSamplePool>();
    EXPECT_EQ (pool->getDiskStreamer().getState(), VTDiskStreamer::stateCreated);

    pool->queueRegister (&e.engine);
    ASSERT_TRUE (eventually ([&] { pool->wakeDiskThread(); return e.voices.refills > 0; }));
    EXPECT_EQ (pool->registeredEngineCount(), 1);

    pool->setDiskThreadPaused (true);
    EXPECT_TRUE (pool->getDiskStreamer().isPaused());
    pool->setDiskThreadPaused (false);

    pool->queueUnregister (&e.engine);
    EXPECT_EQ (pool->registeredEngineCount(), 0);
    pool.reset();
}

// Releasing an instrument has to wait for a running pass, which may still be reading the samples
// about to be freed. The pass is held in the same way as in the pause test.
TEST (VTSamplePool, FreesAReleasedInstrumentOnlyAfterARunningRefillPass)
{
    ScratchFolder folder;
    writeInstrument (folder.path(), "Held", 81, 60, 61, 2000, 1);

    VTSamplePool pool;
    ASSERT_EQ (pool.loadInstrument (folder.path() + "/Held_DBConfig.cf", "Held", 512, loadOptions (folder.path(), true)), 0);

    CountedEngine e;
    std::atomic<bool> inPass { false }, letGo { false }, passEnded { false };
    e.voices.onRefill = [&]
    {
        if (passEnded)
            return;
        inPass = true;
        while (! letGo)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        passEnded = true;
    };

    pool.queueRegister (&e.engine);
    ASSERT_TRUE (eventually ([&] { pool.wakeDiskThread(); return inPass.load(); }));

    std::atomic<bool> releaseReturned { false }, passHadEnded { false };
    // Notes whether the pass was over at the moment releaseInstrument() returned, before the main
    // thread can affect the answer.
    std::thread releaser ([&] { pool.releaseInstrument ("Held"); passHadEnded = passEnded.load(); releaseReturned = true; });

    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_FALSE (releaseReturned.load());
    letGo = true;
    releaser.join();

    EXPECT_TRUE (passHadEnded.load());
    EXPECT_FALSE (pool.isLoaded ("Held"));
    pool.queueUnregister (&e.engine);
}

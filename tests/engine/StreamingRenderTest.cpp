/*
 * Plays notes through a complete engine, pool and audio module, and checks that samples streamed
 * from disk sound like samples held in memory, take far less memory, and keep up both under
 * concurrent loading and at real-time pace. EngineRig ties the parts together: it loads an
 * instrument that the test has already written to a scratch folder, builds the module, and only
 * then registers the engine for disk refills. The tests send events to the module and pull one
 * frame at a time, and the streaming voices count the refills that came too late.
 */
#include "StreamingTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTDSVoice.h"
#include "engine/VTSamplerEngine.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vgk::streamtest;

namespace
{
    // Articulation 81 has to match the group id the tests pass to writeInstrument, or the event
    // would name a group the instrument does not have.
    GuitarEvent noteEvent (int type, int key, int transpose = 0, int velocity = 100)
    {
        GuitarEvent e;
        e.type = type;
        e.articulation = 81;
        e.key = key;
        e.velocity = velocity;
        e.transpose = transpose;
        e.string = 2;
        return e;
    }

    /** One engine with its audio module over an instrument loaded from `folder`, in memory
        mode or streaming (then registered with the pool's disk thread). */
    struct EngineRig
    {
        // The order matters: the module is built over a pool that already holds the instrument,
        // and the engine joins the disk thread's list last, when its voices exist. A failed load
        // is recorded with EXPECT because ASSERT cannot return from a constructor.
        EngineRig (const std::string& folder, bool streaming, int streamBufferFrames = 1024)
            : engine (2, streamBufferFrames, nullptr, nullptr)
        {
            buildCentsTable();
            engine.streaming = streaming ? 1 : 0;
            engine.setName ("VGKFg");
            EXPECT_EQ (pool.loadInstrument (folder + "/VGKFg_DBConfig.cf", "VGKFg", streamBufferFrames,
                                            loadOptions (folder, streaming)), 0);
            module = std::make_unique<VTAudioModule> (engine, pool);

            if (streaming)
                pool.queueRegister (&engine);
        }

        // Runs for memory rigs too, which were never registered, so unregistering must accept an
        // engine the pool does not know.
        ~EngineRig()
        {
            // An engine leaves the disk thread before its voices go.
            pool.queueUnregister (&engine);
            module.reset();
        }

        VTMixFrame renderFrame()
        {
            VTMixFrame dry, send;
            module->renderFrame (dry, send, false);
            module->pruneFinishedVoices();
            return dry;
        }

        // Goes through all voice slots, not just the sounding ones, so that notes already finished
        // still count. The cast skips voices of another class, which makes the sum 0 for a memory
        // rig.
        std::uint32_t underruns() const
        {
            std::uint32_t n = 0;
            for (int i = 0; i < VTAudioModule::maxVoices; ++i)
                if (auto* v = dynamic_cast<VTDSVoice*> (module->getVoice (i)))
                    n += v->getUnderruns();
            return n;
        }

        // Members are destroyed in reverse order, so the pool, declared first, outlives the engine
        // and module that refer to it.
        VTSamplePool pool;
        VTSamplerEngine engine;
        std::unique_ptr<VTAudioModule> module;
    };
}

TEST (DiskStreaming, AnOfflineStreamedRenderEqualsTheMemoryRender)
{
    ScratchFolder folder;
    writeInstrument (folder.path(), "VGKFg", 81, 50, 70, 30000, 2);

    EngineRig memory (folder.path(), false);
    EngineRig streamed (folder.path(), true);
    streamed.engine.waitForDisk = true;

    // Makes sure the two rigs really use different voice classes; otherwise the comparison below
    // could pass by comparing one mode with itself.
    ASSERT_EQ (dynamic_cast<VTDSVoice*> (streamed.module->getVoice (0)) != nullptr, true);
    ASSERT_EQ (dynamic_cast<VTDSVoice*> (memory.module->getVoice (0)) == nullptr, true);

    struct Event { int frame; GuitarEvent event; };
    // Entries must stay sorted by frame, since the loop below stops at the first one that is not
    // due. Key plus transpose stays within the written keys 50 to 70: 55 + 7 and 65 - 3 both give
    // 62, and 52 + 2 gives 54.
    const Event schedule[] = {
        { 0, noteEvent (GuitarEvent::noteStart, 60) },
        { 500, noteEvent (GuitarEvent::noteStart, 55, 7) },
        { 3000, noteEvent (GuitarEvent::noteStart, 65, -3) },
        { 4100, noteEvent (GuitarEvent::noteStart, 52, 2, 60) },
        { 9000, noteEvent (GuitarEvent::release, 60) },
        { 12000, noteEvent (GuitarEvent::release, 52, 2) },
    };

    size_t next = 0;
    for (int frame = 0; frame < 20000; ++frame)
    {
        for (; next < std::size (schedule) && schedule[next].frame == frame; ++next)
        {
            memory.module->handleGuitarEvent (schedule[next].event);
            streamed.module->handleGuitarEvent (schedule[next].event);
        }

        const auto a = memory.renderFrame();
        const auto b = streamed.renderFrame();
        ASSERT_NEAR (a.left, b.left, 1.0e-5f) << "frame " << frame;
        ASSERT_NEAR (a.right, b.right, 1.0e-5f) << "frame " << frame;
    }

    EXPECT_EQ (streamed.underruns(), 0u);
    EXPECT_EQ (streamed.module->getActiveVoiceCount(), memory.module->getActiveVoiceCount());
}

TEST (DiskStreaming, StreamingHoldsAFractionOfTheMemoryOfMemoryMode)
{
    ScratchFolder folder;
    writeInstrument (folder.path(), "VGKFg", 81, 50, 70, 44100, 2);

    // The memory figure is shared by all samples in the process, so each mode is measured as a
    // difference from this value. Each pool lives in its own scope, so the first one's samples are
    // gone before the second is measured.
    const float before = Sample::sampleMemoryMB();
    float memoryMode = 0.0f, streamingMode = 0.0f;
    {
        VTSamplePool pool;
        ASSERT_EQ (pool.loadInstrument (folder.path() + "/VGKFg_DBConfig.cf", "VGKFg", 1024, loadOptions (folder.path(), false)), 0);
        memoryMode = Sample::sampleMemoryMB() - before;
    }
    {
        VTSamplePool pool;
        ASSERT_EQ (pool.loadInstrument (folder.path() + "/VGKFg_DBConfig.cf", "VGKFg", 1024, loadOptions (folder.path(), true)), 0);
        streamingMode = Sample::sampleMemoryMB() - before;
    }

    EXPECT_GT (memoryMode, 0.0f);
    // A head of 1024 frames out of 44100 is about 1/43 of a sample, so a limit of 1/20 leaves room
    // for some extra data per sample but not for a whole one.
    EXPECT_LT (streamingMode, memoryMode / 20.0f);
}

TEST (DiskStreaming, StressHundredsOfNotesWhileAnotherThreadLoadsAndReleases)
{
    ScratchFolder folder;
    writeInstrument (folder.path(), "VGKFg", 81, 40, 80, 6000, 2);
    writeInstrument (folder.path(), "Other", 81, 40, 60, 3000, 1);

    EngineRig rig (folder.path(), true, 256);
    rig.engine.setPolyphony (24);   // so that voices are stolen and restarted

    std::atomic<bool> done { false };
    std::atomic<int> loads { 0 };

    std::thread loader ([&]
    {
        for (int i = 0; i < 60 && ! done; ++i)
        {
            // The disk thread is paused only around the load and runs again before the release.
            // The count goes up last, so a load counted is a full round of load and release.
            rig.pool.setDiskThreadPaused (true);
            rig.pool.loadInstrument (folder.path() + "/Other_DBConfig.cf", "Other", 256, loadOptions (folder.path(), true, i % 2 == 1));
            rig.pool.setDiskThreadPaused (false);
            rig.pool.releaseInstrument ("Other");
            ++loads;
        }
    });

    std::uint32_t seed = 12345;
    // A fixed seed gives the same notes on each run, although the timing between threads still
    // varies. The unsigned product wraps by definition, and the low 8 bits are dropped because
    // they repeat after short periods in such a generator. The result lies in 0 to n - 1, so n
    // must be above zero.
    auto random = [&seed] (int n) { seed = seed * 1664525u + 1013904223u; return (int) ((seed >> 8) % (std::uint32_t) n); };

    // At least 1500 blocks, and on until the loader has made one load and release while the
    // voices play (a loaded machine may hold it up past the 1500).
    int started = 0;
    const auto loadDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (vgk::test::hangMilliseconds);
    for (int block = 0; block < 1500 || (loads.load() == 0 && std::chrono::steady_clock::now() < loadDeadline); ++block)
    {
        for (int k = 0, n = random (4); k < n; ++k, ++started)
            rig.module->handleGuitarEvent (noteEvent (GuitarEvent::noteStart, 40 + random (41), random (13) - 6, 1 + random (127)));

        if (random (3) == 0)
            rig.module->handleGuitarEvent (noteEvent (GuitarEvent::release, 40 + random (41)));
        if (random (40) == 0)
            rig.module->handleGuitarEvent (noteEvent (GuitarEvent::chokeAll, 0));

        for (int i = 0; i < 64; ++i)
        {
            const auto frame = rig.renderFrame();
            ASSERT_TRUE (std::isfinite (frame.left) && std::isfinite (frame.right));
        }
    }

    // The loader refers to the pool and folder of this function, so it is joined before either
    // goes and before the counts are checked.
    done = true;
    loader.join();
    EXPECT_GT (started, 500);
    EXPECT_GT (loads.load(), 0);

    // Every file hold of a voice goes back once the voices are reset and the disk has run;
    // the loaded instrument's own hold keeps the file open.
    rig.module->resetVoices();
    const auto* instrument = rig.pool.findInstrument ("VGKFg");
    ASSERT_NE (instrument, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (vgk::test::hangMilliseconds);
    while (instrument->compactFiles[0]->getOpenCount() > 1 && std::chrono::steady_clock::now() < deadline)
    {
        rig.pool.wakeDiskThread();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_EQ (instrument->compactFiles[0]->getOpenCount(), 1);
    EXPECT_TRUE (instrument->compactFiles[0]->isOpen());
}

TEST (DiskStreaming, ARealTimePacedRunHasNoUnderruns)
{
    // 24 long notes streamed from disk in 64-frame blocks at the pace of real time (a sleep of
    // one block's length after each block, so a late block never makes the next ones hurry):
    // every refill a voice asks for arrives before it plays that buffer.
    ScratchFolder folder;
    writeInstrument (folder.path(), "VGKFg", 81, 40, 63, 3 * 44100, 2);
    EngineRig rig (folder.path(), true, 4096);

    constexpr int blockFrames = 64;
    const auto blockLength = std::chrono::microseconds ((std::int64_t) (1.0e6 * blockFrames / 44100.0));
    // 1.2 seconds make 826 blocks of about 1451 microseconds. One note starts every 8 blocks, the
    // last at block 184, and each sample lasts 3 seconds, so no note runs out and all 24 overlap.
    const int blocks = (int) (1.2 * 44100.0 / blockFrames);
    int started = 0, peakVoices = 0;

    for (int block = 0; block < blocks; ++block)
    {
        if (block % 8 == 0 && started < 24)
        {
            rig.module->handleGuitarEvent (noteEvent (GuitarEvent::noteStart, 40 + started, 0, 100));
            ++started;
        }

        for (int i = 0; i < blockFrames; ++i)
            rig.renderFrame();

        peakVoices = std::max (peakVoices, rig.module->getActiveVoiceCount());
        std::this_thread::sleep_for (blockLength);
    }

    EXPECT_EQ (started, 24);
    EXPECT_EQ (peakVoices, 24);
    EXPECT_EQ (rig.underruns(), 0u);
}

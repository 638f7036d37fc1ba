#include "StreamingTestSupport.h"

#include "engine/VTDSVoice.h"
#include "engine/VTDiskStreamer.h"
#include "engine/VTSamplerEngine.h"
#include "FakeInstrument.h"
#include "support/AllocationCounter.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace vgk::streamtest;

namespace
{
    struct NullListener : VTVoice::Listener
    {
        int finished = 0;
        void voiceFinished (VTVoice*) override { ++finished; }
    };

    /** An engine at 44100 Hz (so a voice steps one frame per sample) and streaming voices
        with B = 1024 whose refills the test runs by hand. */
    struct StreamRig
    {
        static constexpr int B = 1024;

        StreamRig() { buildCentsTable(); }

        bool start (VTDSVoice& v, Sample* sample, double startPosition = 0.0, int transpose = 0)
        {
            NoteSettings note;
            note.velocity = 127.0f;
            note.startPosition = startPosition;
            note.transpose = transpose;
            SampleSlot slot;
            slot.sample = sample;
            slot.nextFileFrame = slot.endFrame = sample->getHeadFrames();
            return v.start (slot, note, EnvelopeSettings {}, 0, 0);
        }

        /** Renders frames, running the disk refills every `serviceEvery` frames (0: never). */
        std::vector<float> render (VTDSVoice& v, int frames, int serviceEvery = 256)
        {
            std::vector<float> out;
            for (int i = 0; i < frames; ++i)
            {
                if (serviceEvery > 0 && i % serviceEvery == 0)
                    v.serviceOwnRequest();
                float l = 0.0f, r = 0.0f;
                v.renderSample (l, r);
                out.push_back (l);
                out.push_back (r);
            }
            return out;
        }

        VTSamplerEngine engine { 2, B, nullptr, nullptr };
        NullListener listener;
        VTDSVoice voice { &engine, &listener, B, nullptr };
    };

    void expectFrames (const std::vector<float>& out, std::int64_t firstFrame, int channels, const char* what)
    {
        for (size_t i = 0; i < out.size() / 2; ++i)
        {
            const auto f = firstFrame + (std::int64_t) i;
            const float left = frameValue (f, 0);
            const float right = channels == 1 ? left : frameValue (f, 1);
            ASSERT_EQ (out[2 * i], left) << what << ", frame " << f;
            ASSERT_EQ (out[2 * i + 1], right) << what << ", frame " << f;
        }
    }
}

TEST (VTDSVoice, PlaysTheHeadThenAlternatesBuffersAndRefillsTheOneItLeft)
{
    StreamRig rig;
    StreamedSample sample (8192, 2, StreamRig::B);
    ASSERT_TRUE (sample.get()->isOk());
    ASSERT_EQ (sample.get()->getHeadFrames(), 1024);

    auto& v = rig.voice;
    ASSERT_TRUE (rig.start (v, sample.get()));
    EXPECT_EQ (v.getCurrentBuffer(), -1);
    EXPECT_EQ (v.getStreamStart(), 1024);
    EXPECT_EQ (v.getPendingRequests(), 1);

    v.serviceOwnRequest();   // both buffers: frames 1024..2047 and 2048..3071
    EXPECT_TRUE (v.isBlockReady (0));
    EXPECT_TRUE (v.isBlockReady (1));
    EXPECT_EQ (v.getNextFileFrame(), 3072);

    struct Step { int frames; int buffer; std::int64_t block; };
    const Step steps[] = {
        { 1024, 0, 0 },    // frames 0..1023 from the head; the last advance enters buffer 0
        { 1024, 1, 1 },    // 1024..2047 from buffer 0, then buffer 1
    };

    std::int64_t at = 0;
    for (const auto& step : steps)
    {
        expectFrames (rig.render (v, step.frames, 0), at, 2, "before the crossing");
        at += step.frames;
        EXPECT_EQ (v.getCurrentBuffer(), step.buffer) << at;
        EXPECT_EQ (v.getCurrentBlock(), step.block) << at;
    }

    // Crossing 2048 asked for buffer 0 to be refilled with frames 3072..4095.
    EXPECT_EQ (v.getRequestedBuffer(), 0);
    EXPECT_EQ (v.getPendingRequests(), 1);
    v.serviceOwnRequest();
    EXPECT_TRUE (v.isBlockReady (2));
    EXPECT_EQ (v.getNextFileFrame(), 4096);

    expectFrames (rig.render (v, 8192 - 2048 - 3, 512), at, 2, "to the end");
    EXPECT_EQ (v.getUnderruns(), 0u);
}

TEST (VTDSVoice, VoicesOfOneSampleShareTheDiskThreadsReadsAndPlayEveryFrame)
{
    StreamRig rig;
    VTDiskStreamer streamer;   // not started: the test runs the refills
    VTDSVoice first { &rig.engine, &rig.listener, StreamRig::B, &streamer };
    VTDSVoice second { &rig.engine, &rig.listener, StreamRig::B, &streamer };
    constexpr std::int64_t frames = 65536;
    StreamedSample sample (frames, 2, StreamRig::B);
    ASSERT_TRUE (sample.get()->isOk());

    const auto readsBefore = sample.file->getReadCount();
    ASSERT_TRUE (rig.start (first, sample.get()));
    expectFrames (rig.render (first, (int) frames - 3, 256), 0, 2, "the first voice");
    const auto firstReads = sample.file->getReadCount() - readsBefore;

    // 63 blocks of 1024 stereo 24-bit frames were one request each; a 64 KB chunk holds ten.
    EXPECT_LE (firstReads, 8u);

    // The same note again takes every block from what the first one read.
    ASSERT_TRUE (rig.start (second, sample.get()));
    expectFrames (rig.render (second, (int) frames - 3, 256), 0, 2, "the second voice");
    EXPECT_EQ (sample.file->getReadCount() - readsBefore, firstReads);
    EXPECT_EQ (first.getUnderruns() + second.getUnderruns(), 0u);
}

TEST (VTDSVoice, WakesTheDiskThreadAtTheBlocksMarkAndOnlyForARequestStillWaiting)
{
    // B = 1024 after a 1024-frame head. In real time the mark lies halfway through a block:
    // the first fill is asked for at the start and woken for when half a buffer of the head
    // is left (512); crossing 2048 asks for a refill, and the thread is woken for it only
    // halfway through the block (2560), unless a pass took it before. Offline a late block
    // is waited for, not dropped, so the mark lies an eighth of a buffer before the block's
    // end (896, 2944): each pass then serves the requests of most of a block's length.
    struct Case { bool offline; int mark; };
    for (const auto c : { Case { false, 512 }, Case { true, 896 } })
    {
        SCOPED_TRACE (c.offline ? "offline" : "real time");
        StreamRig rig;
        rig.engine.waitForDisk = c.offline;
        VTDiskStreamer streamer;   // not started: the test counts the wake-ups and serves by hand
        VTDSVoice v { &rig.engine, &rig.listener, StreamRig::B, &streamer };
        StreamedSample sample (16384, 2, StreamRig::B);
        ASSERT_TRUE (rig.start (v, sample.get()));
        EXPECT_EQ (v.getPendingRequests(), 1);
        EXPECT_EQ (streamer.getWakeCalls(), 0u) << "woken at the note's start";

        // Renders to the frame before a mark, then across it: woken there and not before.
        const auto crossMark = [&] (std::uint64_t wakesBefore, const char* mark)
        {
            rig.render (v, c.mark - 1, 0);
            EXPECT_EQ (streamer.getWakeCalls(), wakesBefore) << "woken before " << mark;
            rig.render (v, 1, 0);
            EXPECT_EQ (streamer.getWakeCalls(), wakesBefore + 1) << "not woken at " << mark;
        };

        crossMark (0, "the first fill's mark");
        v.serviceOwnRequest();

        rig.render (v, 2048 - c.mark, 0);
        ASSERT_EQ (v.getCurrentBlock(), 1);
        EXPECT_EQ (v.getPendingRequests(), 1);
        EXPECT_EQ (streamer.getWakeCalls(), 1u) << "woken at the crossing";
        crossMark (1, "the block's mark");

        // A pass between the crossing at 3072 and the block's mark serves the request:
        // passing the mark then wakes nothing.
        v.serviceOwnRequest();
        rig.render (v, 3072 - (2048 + c.mark) + 100, 0);
        ASSERT_EQ (v.getCurrentBlock(), 2);
        v.serviceOwnRequest();
        rig.render (v, 1000, 0);
        EXPECT_EQ (v.getCurrentBlock(), 3);
        EXPECT_EQ (streamer.getWakeCalls(), 2u) << "woken for a request already served";
        EXPECT_EQ (v.getUnderruns(), 0u);
    }
}

TEST (VTDSVoice, VoicesReachingTheirMarksInOneBlockCostOneWakeOfTheDiskThread)
{
    // Eight notes start together (B = 1024 after a 1024-frame head) and play through the
    // block path, as the engine renders them: the host block that takes them past the first
    // fill's mark (512) wakes the thread once for all of them, and so does the block that
    // takes them past the mark of their first refill (2560).
    StreamRig rig;
    VTDiskStreamer streamer;   // not started: the test runs the due pass by hand
    StreamedSample sample (16384, 2, StreamRig::B);
    constexpr int voiceCount = 8;
    std::vector<std::unique_ptr<VTDSVoice>> voices;
    for (int i = 0; i < voiceCount; ++i)
    {
        voices.push_back (std::make_unique<VTDSVoice> (&rig.engine, &rig.listener, StreamRig::B, &streamer));
        ASSERT_TRUE (rig.start (*voices.back(), sample.get()));
    }

    std::vector<float> dry (2 * 2048), send (2 * 2048);
    const auto renderAll = [&] (int frames)
    {
        for (auto& v : voices)
        {
            float* d[2] = { dry.data(), dry.data() + 2048 };
            float* s[2] = { send.data(), send.data() + 2048 };
            v->renderBlock (d, s, frames, false);
        }
    };
    const auto servePass = [&]
    {
        streamer.runOnce();   // takes the due pass up (no engine is registered) ...
        for (auto& v : voices)
            v->serviceOwnRequest();   // ... and serves the voices as that pass would
    };
    const auto& semaphore = streamer.getSemaphore();

    renderAll (400);
    EXPECT_EQ (streamer.getWakeCalls(), 0u) << "woken in a block that stays before the mark";
    renderAll (200);
    EXPECT_EQ (streamer.getWakeCalls(), (std::uint64_t) voiceCount) << "a voice did not ask at its mark";
    EXPECT_EQ (streamer.getWakeReleases(), 1u);
    EXPECT_EQ (semaphore.getCount(), 1) << "one pass due for all the voices";
    EXPECT_EQ (semaphore.getKernelWakes(), 0u) << "a release that finds nobody waiting calls the kernel";
    servePass();

    renderAll (2048 - 600);   // into block 1: each voice asks for buffer 0 again
    for (auto& v : voices)
        ASSERT_EQ (v->getPendingRequests(), 1);
    EXPECT_EQ (streamer.getWakeReleases(), 1u) << "woken at the crossing";
    renderAll (600);          // past the mark at 2560
    EXPECT_EQ (streamer.getWakeCalls(), 2u * voiceCount);
    EXPECT_EQ (streamer.getWakeReleases(), 2u);
    servePass();

    renderAll (1000);
    for (auto& v : voices)
    {
        EXPECT_EQ (v->getCurrentBlock(), 2);
        EXPECT_EQ (v->getUnderruns(), 0u);
    }
}

TEST (VTDSVoice, ALateRefillPlaysSilenceAndCountsAnUnderrunNeverStaleData)
{
    StreamRig rig;
    StreamedSample sample (8192, 1, StreamRig::B);
    auto& v = rig.voice;
    ASSERT_TRUE (rig.start (v, sample.get()));
    v.serviceOwnRequest();

    // Frames 0..3071 are there; buffer 0 still holds 1024..2047 when block 2 is due.
    expectFrames (rig.render (v, 3072, 0), 0, 1, "preloaded and filled");
    const auto late = rig.render (v, 100, 0);
    for (float x : late)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (v.getUnderruns(), 1u);
    EXPECT_EQ (v.getUnderrunFrames(), 100u);

    // The refill arrives: the voice goes on with the right frames.
    v.serviceOwnRequest();
    expectFrames (rig.render (v, 200, 0), 3172, 1, "after the late refill");
    EXPECT_EQ (v.getUnderruns(), 1u);
}

TEST (VTDSVoice, ARestartedVoiceNeverPlaysTheBuffersOfItsPreviousNote)
{
    StreamRig rig;
    StreamedSample first (8192, 1, StreamRig::B);
    StreamedSample second (8192, 2, StreamRig::B, false, [] (SampleZoneRecord& r) { r.rootNote = 61; });
    auto& v = rig.voice;

    ASSERT_TRUE (rig.start (v, first.get()));
    v.serviceOwnRequest();
    rig.render (v, 1500, 0);
    v.stop();

    // Same block numbers, different note: without a refill the stream part is silent.
    ASSERT_TRUE (rig.start (v, second.get(), 1100.0));
    const auto out = rig.render (v, 10, 0);
    for (float x : out)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (v.getUnderruns(), 1u);
}

TEST (VTDSVoice, WithPurgeAtStartTheFirstFillBecomesTheHeadOfLaterVoices)
{
    StreamRig rig;
    StreamedSample sample (6000, 2, StreamRig::B, true);
    ASSERT_EQ (sample.get()->getState(), 1);

    auto& v = rig.voice;
    ASSERT_TRUE (rig.start (v, sample.get()));
    EXPECT_EQ (v.getCurrentBuffer(), 0);   // nothing preloaded: buffer 0 plays from frame 0

    v.serviceOwnRequest();
    EXPECT_EQ (sample.get()->getState(), 2);
    EXPECT_EQ (sample.get()->getHeadFrames(), StreamRig::B);
    EXPECT_EQ (sample.get()->getDataFrames(), StreamRig::B);
    expectFrames (rig.render (v, 5000, 256), 0, 2, "first voice");

    VTDSVoice later { &rig.engine, &rig.listener, StreamRig::B, nullptr };
    ASSERT_TRUE (rig.start (later, sample.get()));
    EXPECT_EQ (sample.get()->getState(), 3);
    EXPECT_EQ (later.getCurrentBuffer(), -1);
    EXPECT_EQ (later.getStreamStart(), StreamRig::B);
    expectFrames (rig.render (later, 5000, 256), 0, 2, "later voice");
}

TEST (VTDSVoice, CueBlocksArePlayedBeforeTheStream)
{
    StreamRig rig;
    // Cue at 1600: past the middle of block 1, so head + two cue blocks are preloaded.
    StreamedSample sample (10000, 2, StreamRig::B, false, [] (SampleZoneRecord& r) { r.cueStart = 1600; });
    ASSERT_EQ (sample.get()->getCueBlockCount(), 2);
    ASSERT_EQ (sample.get()->getHeadFrames(), 3 * StreamRig::B);

    auto& v = rig.voice;
    ASSERT_TRUE (rig.start (v, sample.get()));
    EXPECT_EQ (v.getStreamStart(), 3 * StreamRig::B);
    expectFrames (rig.render (v, 9000, 256), 0, 2, "head, cue blocks and stream");
}

TEST (VTDSVoice, InterpolatesAcrossBlockEdgesLikeTheMemoryVoice)
{
    StreamRig rig;
    StreamedSample streamed (9000, 2, StreamRig::B);
    StreamedSample inMemory (9000, 2, StreamRig::B, false, {}, false);

    // A streaming voice given a memory-mode sample plays it from memory: the reference.
    VTDSVoice reference { &rig.engine, &rig.listener, StreamRig::B, nullptr };

    const int transposes[] = { 7, -5, 12 };
    for (int t : transposes)
    {
        ASSERT_TRUE (rig.start (rig.voice, streamed.get(), 0.0, t));
        ASSERT_TRUE (rig.start (reference, inMemory.get(), 0.0, t));

        const int frames = (int) (8000.0 / std::pow (2.0, t / 12.0));
        const auto a = rig.render (rig.voice, frames, 64);
        const auto b = rig.render (reference, frames, 0);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1.0e-6f) << "transpose " << t << ", value " << i;

        EXPECT_EQ (rig.voice.getUnderruns(), 0u);
        rig.voice.stop();
        reference.stop();
    }
}

TEST (VTDSVoice, NotesHandedToARunningDiskThreadPlayOnlyTheirOwnFrames)
{
    // The disk thread serves the voice on a thread of its own while the voice starts notes,
    // crosses blocks and stops: the hand-over has no lock, so a note may meet a refill of
    // the note before it. Every frame is the note's own, never one of another note; stopped
    // notes give their files back through the disk thread's taking (the ThreadSanitizer
    // build runs this too).
    StreamRig rig;
    StreamedSample sample (16384, 2, StreamRig::B);
    auto& v = rig.voice;
    const int holdsBefore = sample.get()->getFile()->getOpenCount();

    std::atomic<bool> done { false };
    std::thread disk ([&]
    {
        Sample* finished[8];
        while (! done.load())
        {
            v.serviceOwnRequest();
            for (int n = v.takeFinishedSamples (finished, 8); n > 0; n = v.takeFinishedSamples (finished, 8))
                for (int k = 0; k < n; ++k)
                    finished[k]->releaseFile();
            std::this_thread::yield();
        }
    });

    // Before a frame of a stream block the test gives the disk thread time to bring it (a
    // bound that only catches a block that never comes), so every frame must be the note's.
    const auto blockArrives = [&v] (std::int64_t block)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds (vgk::test::hangMilliseconds);
        while (! v.isBlockReady (block) && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return v.isBlockReady (block);
    };

    for (int n = 0; n < 60; ++n)
    {
        const auto first = (std::int64_t) (n * 131) % 4000;
        ASSERT_TRUE (rig.start (v, sample.get(), (double) first));
        const auto preloaded = v.getPreloadedFrames();
        for (std::int64_t f = first; f < first + 3 * StreamRig::B; ++f)
        {
            if (f >= preloaded && (f == first || (f - preloaded) % StreamRig::B == 0))
            {
                ASSERT_TRUE (blockArrives ((f - preloaded) / StreamRig::B)) << "note " << n << ", frame " << f;
            }

            float l = 0.0f, r = 0.0f;
            v.renderSample (l, r);
            ASSERT_EQ (l, frameValue (f, 0)) << "note " << n << ", frame " << f;
            ASSERT_EQ (r, frameValue (f, 1)) << "note " << n << ", frame " << f;
        }
        v.stop();
    }

    done = true;
    disk.join();

    // Every hold the notes took went back.
    EXPECT_EQ (v.getUnderruns(), 0u);
    Sample* rest[64];
    for (int n = v.takeFinishedSamples (rest, 64), k = 0; k < n; ++k)
        rest[k]->releaseFile();
    EXPECT_EQ (sample.get()->getFile()->getOpenCount(), holdsBefore);
}

TEST (VTDSVoice, StartAndRenderAllocateNothing)
{
    StreamRig rig;
    StreamedSample sample (8192, 2, StreamRig::B);
    rig.voice.serviceOwnRequest();   // the disk thread's scratch space exists

    {
        vgk::test::AllocationCounter counter;
        ASSERT_TRUE (rig.start (rig.voice, sample.get()));
        for (int i = 0; i < 2000; ++i)
        {
            float l, r;
            rig.voice.renderSample (l, r);
        }
        EXPECT_EQ (counter.count(), 0u);
    }
}

TEST (VTDSVoice, CountsItsBuffersInTheEngine)
{
    VTSamplerEngine engine { 2, 1024, nullptr, nullptr };
    NullListener listener;
    {
        VTDSVoice v { &engine, &listener, 1024, nullptr };
        EXPECT_FLOAT_EQ (engine.streamBufferMB.load(), 2.0f * 2 * 1024 * 4 / (1024.0f * 1024.0f));
        EXPECT_EQ (v.getStreamBufferFrames(), 1024);
    }
    EXPECT_FLOAT_EQ (engine.streamBufferMB.load(), 0.0f);

    // A missing buffer size takes the default; sizes are kept within bounds.
    struct Case { int asked; int kept; };
    for (const auto c : { Case { 0, VTDSVoice::defaultStreamBufferFrames }, Case { 8, 64 }, Case { 1 << 20, 65536 } })
    {
        VTDSVoice v { &engine, &listener, c.asked, nullptr };
        EXPECT_EQ (v.getStreamBufferFrames(), c.kept) << c.asked;
    }
}

namespace
{
    /** A processor that reports offline (non-realtime) rendering. */
    struct OfflineProcessor : vgk::test::FakeInstrument
    {
        bool getSecondaryFlag() override { return true; }
    };
}

TEST (VTDSVoice, OfflineItWaitsForTheDiskThreadInsteadOfDroppingFrames)
{
    buildCentsTable();
    StreamedSample sample (20000, 2, 1024);

    struct Case { bool processorOffline; bool engineWaits; };
    for (const auto c : { Case { true, false }, Case { false, true } })
    {
        OfflineProcessor offline;
        VTSamplerEngine engine { 2, 1024, c.processorOffline ? &offline : nullptr, nullptr };
        engine.waitForDisk = c.engineWaits;
        NullListener listener;
        VTDiskStreamer streamer;
        VTDSVoice voice { &engine, &listener, 1024, &streamer };

        RefillOnlyVoices voices;
        voices.onRefill = [&] { voice.serviceOwnRequest(); };
        engine.setVoices (&voices);
        streamer.queueRegister (&engine);
        ASSERT_TRUE (streamer.start());

        NoteSettings note;
        note.velocity = 127.0f;
        SampleSlot slot;
        slot.sample = sample.get();
        ASSERT_TRUE (voice.start (slot, note, EnvelopeSettings {}, 0, 0));

        // Far faster than real time and without a hand-made refill: every block is waited for.
        std::vector<float> out;
        for (int i = 0; i < 19000; ++i)
        {
            float l = 0.0f, r = 0.0f;
            voice.renderSample (l, r);
            out.push_back (l);
            out.push_back (r);
        }

        expectFrames (out, 0, 2, c.processorOffline ? "processor offline" : "engine waits for disk");
        EXPECT_EQ (voice.getUnderruns(), 0u);

        streamer.queueUnregister (&engine);
        streamer.stop();
        engine.setVoices (nullptr);
    }
}

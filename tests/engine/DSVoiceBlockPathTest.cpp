// The streaming voice's block path (runs of frames read straight from the head, a cue block
// or a stream buffer) against its frame path (one frame per call), over the places where a
// run must end or hand over: stream buffer crossings, cue blocks, loops read across by the
// disk thread, releases, pitch ratios above and below 1, frames that fall exactly on a sample,
// the end of the sample, waits before the start, delays before the attack and the release, the
// hold, and samples held in memory.

#include "StreamingTestSupport.h"

#include "engine/VTDSVoice.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vgk::streamtest;

namespace
{
struct NullListener : VTVoice::Listener
{
    void voiceFinished (VTVoice*) override {}
};

struct Case
{
    const char* name;
    int channels;
    std::int64_t frames;
    int useLoop;
    std::int64_t loopStart, loopEnd, cueStart;
    int transpose;
    float engineRate;
    int curve;
    float attack, decay, sustain, release;
    int releaseAt;       // frame at which the note is released (-1: never)
    double startPosition;
    bool streaming = true;
    bool purgeAtStart = false;
    float delay = 0.0f, hold = 0.0f;   // seconds
    bool companion = false;            // the companion side: the left channel only, on the right bus
};

constexpr int B = 1024;
constexpr int total = 24000;

/** Output of one voice over `total` frames, left then right per frame. The disk refills run
    at fixed frames (every 64, and between the block path's chunks), often enough that no
    block is ever late, so both paths read the same data. */
struct Render
{
    std::vector<float> left = std::vector<float> (total), right = std::vector<float> (total);
    bool playing = false;
    std::uint32_t underruns = 0;
    std::uint64_t blockPathFrames = 0;
};

class Rig
{
public:
    explicit Rig (const Case& c) : engine (2, B, nullptr, nullptr), voice (&engine, &listener, B, nullptr), c (c)
    {
        buildCentsTable();
        engine.setSampleRate (c.engineRate);
    }

    bool start (Sample* sample)
    {
        NoteSettings note;
        note.velocity = 100.0f;
        note.transpose = c.transpose;
        note.startPosition = c.startPosition;
        EnvelopeSettings s;
        s.curveType = c.curve;
        s.attackTime = c.attack;
        s.decayTime = c.decay;
        s.sustainLevel = c.sustain;
        s.releaseTime = c.release;
        s.delayTime = c.delay;
        s.holdTime = c.hold;
        SampleSlot slot;
        slot.sample = sample;
        slot.nextFileFrame = slot.endFrame = sample->getHeadFrames();
        return voice.start (slot, note, s, c.companion ? 1 : 0, 0);
    }

    Render renderFrameByFrame()
    {
        Render out;
        for (int i = 0; i < total; ++i)
        {
            if (i % 64 == 0)
                voice.serviceOwnRequest();
            if (i == c.releaseAt)
                voice.startRelease();
            float l = 0.0f, r = 0.0f;
            voice.renderSample (l, r);
            // What the block path adds to the buses for the same frame: a companion voice's
            // left channel goes to the right bus.
            out.left[(size_t) i] = c.companion ? 0.0f : l;
            out.right[(size_t) i] = c.companion ? l : r;
        }
        return finish (out);
    }

    Render renderInBlocks()
    {
        Render out;
        std::vector<float> sendLeft ((size_t) total), sendRight ((size_t) total);
        const int chunkSizes[] = { 1, 7, 64, 251, 256, 3 };
        int done = 0, chunk = 0;

        while (done < total)
        {
            int count = std::min (chunkSizes[chunk++ % 6], total - done);
            if (c.releaseAt > done && c.releaseAt < done + count)
                count = c.releaseAt - done;

            voice.serviceOwnRequest();
            if (done == c.releaseAt)
                voice.startRelease();

            float* dry[2] = { out.left.data() + done, out.right.data() + done };
            float* send[2] = { sendLeft.data() + done, sendRight.data() + done };
            voice.renderBlock (dry, send, count, c.companion);
            done += count;
        }
        return finish (out);
    }

private:
    Render finish (Render& out)
    {
        out.playing = voice.playing;
        out.underruns = voice.getUnderruns();
        out.blockPathFrames = voice.getBlockPathFrames();
        return std::move (out);
    }

    VTSamplerEngine engine;
    NullListener listener;

public:
    VTDSVoice voice;

private:
    const Case& c;
};
/** The case's loop and cue points, for the sample's zone. */
std::function<void (SampleZoneRecord&)> zoneOf (const Case& c)
{
    return [&c] (SampleZoneRecord& r)
    {
        r.useLoop = c.useLoop;
        r.loopStart = c.loopStart;
        r.loopEnd = c.loopEnd;
        r.cueStart = c.cueStart;
    };
}

/** Every frame of both channels the same, bit for bit; at most five differences are named. */
void expectSameFrames (const Render& actual, const Render& expected)
{
    int mismatches = 0;
    for (int i = 0; i < total && mismatches < 5; ++i)
        if (actual.left[(size_t) i] != expected.left[(size_t) i] || actual.right[(size_t) i] != expected.right[(size_t) i])
        {
            ADD_FAILURE() << "frame " << i << ": " << actual.left[(size_t) i] << ", " << actual.right[(size_t) i]
                          << " instead of " << expected.left[(size_t) i] << ", " << expected.right[(size_t) i];
            ++mismatches;
        }
}

/** The case's note rendered frame by frame (expected) and in blocks (actual), each in a voice
    of its own, and the two compared frame by frame. */
struct BothRenders
{
    Render expected, actual;
};

BothRenders renderBothWays (const Case& c, Sample* sample)
{
    BothRenders both;
    Rig frameByFrame (c), inBlocks (c);
    if (! frameByFrame.start (sample) || ! inBlocks.start (sample))
    {
        ADD_FAILURE() << "the voice did not start";
        return both;
    }
    both.expected = frameByFrame.renderFrameByFrame();
    both.actual = inBlocks.renderInBlocks();
    expectSameFrames (both.actual, both.expected);
    return both;
}
} // namespace

TEST (VTDSVoice, TheBlockPathRendersExactlyWhatTheFramePathRenders)
{
    const Case cases[] = {
        // name                          ch  frames  loop  start  end   cue  tr  rate    crv  att    dec   sus     rel    relAt  startPos
        { "pitch up across buffers",      2, 30000,  0,    0,     0,    0,   7,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  0.0 },
        { "pitch down across buffers",    2, 30000,  0,    0,     0,    0,   -5, 44100,  0,   0.01f, 0.2f, -6.0f,  0.05f, 15000, 0.0 },
        { "mono an octave up",            1, 60000,  0,    0,     0,    0,   12, 44100,  0,   0.005f, 0.5f, -3.0f, 0.1f,  20000, 0.0 },
        { "loop read across blocks",      2, 12000,  1,    3000,  7100, 0,   3,  48000,  0,   0.002f, 0.5f, -3.0f, 0.05f, 21000, 0.0 },
        { "mono loop below pitch 1",      1, 12000,  2,    2500,  9999, 0,   -7, 48000,  0,   0.0f,  0.0f,  0.0f,  0.02f, -1,    0.0 },
        { "cue blocks before the stream", 2, 30000,  0,    0,     0,    1600, 2, 48000,  0,   0.01f, 0.3f, -6.0f,  0.05f, 12000, 0.0 },
        { "frames exactly on samples",    2, 30000,  0,    0,     0,    0,   0,  44100,  0,   0.01f, 0.2f, -6.0f,  0.05f, 10000, 0.0 },
        { "runs to the sample's end",     2, 9000,   0,    0,     0,    0,   4,  44100,  0,   0.0f,  0.0f,  0.0f,  1.0f,  -1,    0.0 },
        { "shaped curves",                2, 30000,  0,    0,     0,    0,   1,  48000,  4,   0.02f, 0.1f, -12.0f, 0.03f, 8000,  0.0 },
        { "linear curves",                2, 30000,  0,    0,     0,    0,   -2, 48000,  3,   0.02f, 0.1f, -12.0f, 0.03f, 8000,  0.0 },
        { "silent sustain ends a run",    2, 30000,  0,    0,     0,    0,   5,  48000,  0,   0.001f, 0.002f, -99.0f, 0.02f, -1, 0.0 },
        { "waits before its start",       2, 30000,  0,    0,     0,    0,   3,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  -700.0 },
        { "starts inside the head",       2, 30000,  0,    0,     0,    0,   -3, 48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  517.25 },
        { "sample held in memory",        2, 30000,  1,    4000,  20000, 0,  6,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 22000, 0.0, false },
        { "nothing preloaded",            2, 30000,  0,    0,     0,    0,   2,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  0.0, true, true },
        { "delays and a hold",            2, 30000,  0,    0,     0,    0,   2,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  0.0, true, false, 0.03f, 0.04f },
        { "mono delays and a hold",       1, 60000,  0,    0,     0,    0,   -4, 44100,  0,   0.01f, 0.2f, -6.0f,  0.1f,  12000, 0.0, true, false, 0.011f, 0.025f },
        { "delay before a shaped attack", 2, 30000,  0,    0,     0,    0,   1,  48000,  4,   0.02f, 0.1f, -12.0f, 0.03f, 8000,  0.0, true, false, 0.02f, 0.01f },
        { "stereo companion side",        2, 30000,  0,    0,     0,    0,   3,  48000,  0,   0.01f, 0.2f, -6.0f,  0.05f, 9000,  0.0, true, false, 0.0f, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StreamedSample sample (c.frames, c.channels, B, c.purgeAtStart, zoneOf (c), c.streaming);
        ASSERT_TRUE (sample.get()->isOk());

        const auto [expected, actual] = renderBothWays (c, sample.get());

        EXPECT_EQ (actual.playing, expected.playing);
        EXPECT_EQ (expected.underruns, 0u);
        EXPECT_EQ (actual.underruns, 0u);
        EXPECT_EQ (expected.blockPathFrames, 0u);
        // Most frames went through the runs (the wait before the start goes frame by frame).
        EXPECT_GT (actual.blockPathFrames, 2000u);
    }
}

TEST (VTDSVoice, CurvedReleasesGoThroughTheRunsAndRenderWhatTheFramePathRenders)
{
    // Release curves 1 and 2 (quadratic), 3 (straight) and 5 (shaped), after curved and
    // exponential attacks, mono and stereo, the release landing inside a block.
    const Case cases[] = {
        // name                     ch  frames  loop  start  end  cue  tr  rate    crv  att    dec   sus     rel    relAt  startPos
        { "quadratic",              2, 30000,  0,    0,     0,   0,   2,  48000,  1,   0.01f, 0.1f, -6.0f,  0.03f, 8000,  0.0 },
        { "quadratic, mono",        1, 60000,  0,    0,     0,   0,   -3, 44100,  2,   0.01f, 0.1f, -6.0f,  0.03f, 8003,  0.0 },
        { "straight",               2, 30000,  0,    0,     0,   0,   5,  48000,  3,   0.02f, 0.1f, -12.0f, 0.03f, 9001,  0.0 },
        { "shaped, mono",           1, 60000,  0,    0,     0,   0,   1,  48000,  5,   0.01f, 0.2f, -6.0f,  0.03f, 8500,  0.0 },
        { "shaped after a delay",   2, 30000,  0,    0,     0,   0,   -1, 48000,  5,   0.01f, 0.2f, -6.0f,  0.03f, 8000,  0.0, true, false, 0.01f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StreamedSample sample (c.frames, c.channels, B, false, [] (SampleZoneRecord&) {});
        ASSERT_TRUE (sample.get()->isOk());

        const auto [expected, actual] = renderBothWays (c, sample.get());

        // The release ended the note, and nearly all of its frames (it lasts over 1300) went
        // through the runs.
        EXPECT_FALSE (actual.playing);
        EXPECT_FALSE (expected.playing);
        EXPECT_GT (actual.blockPathFrames, (std::uint64_t) c.releaseAt + 1200u);
    }
}

TEST (VTDSVoice, TheBlockPathAllocatesNothing)
{
    Case c { "allocation", 2, 30000, 1, 3000, 7100, 1600, 7, 48000, 0, 0.01f, 0.2f, -6.0f, 0.05f, 9000, 0.0 };
    StreamedSample sample (c.frames, c.channels, B, false, zoneOf (c));
    Rig rig (c);
    ASSERT_TRUE (rig.start (sample.get()));
    rig.voice.serviceOwnRequest();   // the disk side's scratch space exists

    std::vector<float> left (256), right (256), sendLeft (256), sendRight (256);
    float* dry[2] = { left.data(), right.data() };
    float* send[2] = { sendLeft.data(), sendRight.data() };

    std::uint64_t allocations = 0;
    for (int block = 0; block < 100; ++block)
    {
        rig.voice.serviceOwnRequest();
        vgk::test::AllocationCounter counter;
        rig.voice.renderBlock (dry, send, 256, false);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (rig.voice.getBlockPathFrames(), 20000u);
    EXPECT_EQ (rig.voice.getUnderruns(), 0u);
}

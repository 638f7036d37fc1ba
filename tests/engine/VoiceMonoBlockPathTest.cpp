// Mono voices, as the libraries hold them (16-bit and 24-bit PCM), through the block path that
// interpolates four frames at once, against the frame path that reads one frame per call with
// the scalar cubic: memory and streaming voices, loops, releases, pitch bends mid-note, pitch
// ratios above and below 1, and the companion side (left only).

#include "StreamingTestSupport.h"

#include "engine/VTDSVoice.h"
#include "engine/VTMemoryVoice.h"
#include "engine/VTSamplerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct NullListener : VTVoice::Listener
{
    void voiceFinished (VTVoice*) override {}
};

struct Case
{
    const char* name;
    int bytesPerSample;
    bool streaming;
    int useLoop;
    std::int64_t loopStart, loopEnd;
    int transpose;
    int releaseAt;       // -1: never
    int bendAt;          // frame at which the pitch wheel moves (-1: never)
    float bend;
    bool companion = false;
};

constexpr int B = 1024;
constexpr int total = 20000;
constexpr std::int64_t sampleFrames = 16000;

/** A mono guitar-like tone (a decaying mix of partials), quantised to the stored format. */
std::vector<float> monoTone (int bytesPerSample)
{
    const double scale = bytesPerSample == 2 ? 32768.0 : 8388608.0;
    std::vector<float> data ((size_t) sampleFrames);
    for (std::int64_t f = 0; f < sampleFrames; ++f)
    {
        const double t = (double) f;
        const double v = std::exp (-t / 9000.0) * (0.5 * std::sin (t * 0.0571) + 0.25 * std::sin (t * 0.1713 + 0.4)
                                                   + 0.1 * std::sin (t * 0.4001 + 1.1));
        data[(size_t) f] = (float) (std::round (v * scale) / scale);
    }
    return data;
}

struct MonoSample
{
    MonoSample (const Case& c)
    {
        buildCentsTable();
        const auto values = monoTone (c.bytesPerSample);
        vgk::library::CompactFileWriter writer ("Mono.vtc");
        const auto offset = writer.addStream (values.data(), sampleFrames, 1, c.bytesPerSample);
        writer.writeTo (folder.path());

        file = std::make_unique<CompactSampleFile> ("Mono", "Mono.vtc", folder.file ("Mono.vtc"));
        file->acquire();

        SampleZoneRecord record;
        record.groupId = 81;
        record.rootNote = record.lowKey = record.highKey = 60;
        record.useLoop = c.useLoop;
        record.loopStart = c.loopStart;
        record.loopEnd = c.loopEnd;

        SampleBuildSettings settings;
        settings.streaming = c.streaming;
        settings.streamBufferFrames = B;
        sample = std::make_unique<Sample> (record, file.get(), offset, settings, nullptr);
        if (! c.streaming)
            file->release();
    }

    vgk::streamtest::ScratchFolder folder;
    std::unique_ptr<CompactSampleFile> file;
    std::unique_ptr<Sample> sample;
};

struct Output
{
    std::vector<float> left = std::vector<float> (total), right = std::vector<float> (total);
    bool playing = false;
    std::uint64_t blockPathFrames = 0;
    std::uint64_t playedFrames = 0;   // frame path: frames that sounded
};

/** One voice of the case's kind on an engine of its own (the pitch wheel is the engine's). */
class Rig
{
public:
    explicit Rig (const Case& c) : engine (2, B, nullptr, nullptr), c (c)
    {
        engine.setSampleRate (48000.0f);
        if (c.streaming)
            voice = std::make_unique<VTDSVoice> (&engine, &listener, B, nullptr);
        else
            voice = std::make_unique<VTMemoryVoice> (&engine, &listener);
    }

    bool start (Sample* sample)
    {
        NoteSettings note;
        note.velocity = 100.0f;
        note.transpose = c.transpose;
        EnvelopeSettings s;
        s.attackTime = 0.01f;
        s.decayTime = 0.3f;
        s.sustainLevel = -6.0f;
        s.releaseTime = 0.05f;
        SampleSlot slot;
        slot.sample = sample;
        slot.nextFileFrame = slot.endFrame = sample->getHeadFrames();
        return voice->start (slot, note, s, c.companion ? 1 : 0, 0);
    }

    /** What happens before frame i: refills, the release, the pitch wheel. */
    void eventsAt (int i)
    {
        voice->serviceOwnRequest();
        if (i == c.releaseAt)
            voice->startRelease();
        if (i == c.bendAt)
            engine.pitchBendFactor = c.bend;
    }

    Output frameByFrame()
    {
        Output out;
        for (int i = 0; i < total; ++i)
        {
            if (i % 64 == 0 || i == c.releaseAt || i == c.bendAt)
                eventsAt (i);
            float l = 0.0f, r = 0.0f;
            if (voice->renderSample (l, r))
            {
                // What the block path adds to the buses for the same frame: a companion
                // voice (side 1) gives its left sample to the right bus.
                out.left[(size_t) i] = c.companion ? 0.0f : l;
                out.right[(size_t) i] = c.companion ? l : r;
                ++out.playedFrames;
            }
        }
        return finish (out);
    }

    Output inBlocks()
    {
        Output out;
        std::vector<float> sendLeft ((size_t) total), sendRight ((size_t) total);
        const int chunkSizes[] = { 1, 7, 64, 251, 256, 3, 512 };
        int done = 0, chunk = 0;

        while (done < total)
        {
            int count = std::min (chunkSizes[chunk++ % 7], total - done);
            for (int at : { c.releaseAt, c.bendAt })
                if (at > done && at < done + count)
                    count = at - done;

            eventsAt (done);

            float* dry[2] = { out.left.data() + done, out.right.data() + done };
            float* send[2] = { sendLeft.data() + done, sendRight.data() + done };
            voice->renderBlock (dry, send, count, c.companion);
            done += count;
        }

        return finish (out);
    }

private:
    Output finish (Output& out)
    {
        out.playing = voice->playing;
        out.blockPathFrames = voice->getBlockPathFrames();
        return std::move (out);
    }

    VTSamplerEngine engine;
    NullListener listener;
    std::unique_ptr<VTVoice> voice;
    const Case& c;
};
} // namespace

TEST (MonoVoiceBlockPath, FourFramesAtOnceMatchTheScalarFramePath)
{
    const Case cases[] = {
        // name                              bytes stream loop start  end    tr   relAt  bendAt bend
        { "16-bit memory, pitch up",          2,    false, 0,   0,     0,     5,   9000,  -1,    1.0f },
        { "24-bit memory, pitch down",        3,    false, 0,   0,     0,     -7,  14000, -1,    1.0f },
        { "16-bit memory loop, bend",         2,    false, 1,   3000,  9000,  2,   17000, 6000,  1.12f },
        { "24-bit memory sustain loop",       3,    false, 2,   4000,  15999, 0,   -1,    3000,  0.94f },
        { "16-bit streaming, pitch up",       2,    true,  0,   0,     0,     7,   9000,  -1,    1.0f },
        { "24-bit streaming, pitch down",     3,    true,  0,   0,     0,     -5,  15000, -1,    1.0f },
        { "16-bit streaming loop, bend",      2,    true,  1,   3000,  7100,  3,   18000, 5000,  1.06f },
        { "24-bit streaming loop, bend down", 3,    true,  2,   2500,  9999,  -2,  -1,    7000,  0.9f },
        { "16-bit streaming, companion side", 2,    true,  0,   0,     0,     4,   8000,  -1,    1.0f, true },
        { "24-bit memory, companion side",    3,    false, 1,   3000,  9000,  -3,  12000, 4000,  1.03f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MonoSample sample (c);
        ASSERT_TRUE (sample.sample->isOk());
        ASSERT_EQ (sample.sample->getChannels(), 1);

        Rig scalar (c), simd (c);
        ASSERT_TRUE (scalar.start (sample.sample.get()));
        ASSERT_TRUE (simd.start (sample.sample.get()));
        const auto expected = scalar.frameByFrame();
        const auto actual = simd.inBlocks();

        // The vector lanes compute the scalar operations in the scalar order: the outputs agree
        // to the bit, well inside any tolerance.
        int mismatches = 0;
        double peak = 0.0;
        for (int i = 0; i < total && mismatches < 5; ++i)
        {
            peak = std::max ({ peak, (double) std::abs (expected.left[(size_t) i]), (double) std::abs (expected.right[(size_t) i]) });
            if (actual.left[(size_t) i] != expected.left[(size_t) i] || actual.right[(size_t) i] != expected.right[(size_t) i])
            {
                ADD_FAILURE() << "frame " << i << ": " << actual.left[(size_t) i] << ", " << actual.right[(size_t) i]
                              << " instead of " << expected.left[(size_t) i] << ", " << expected.right[(size_t) i];
                ++mismatches;
            }
        }

        EXPECT_GT (peak, 0.05) << "the voice must sound";
        EXPECT_EQ (actual.playing, expected.playing);
        EXPECT_EQ (expected.blockPathFrames, 0u);
        // Nearly every frame goes through the runs (only the attack's end, block edges and
        // the frames after each event go one by one).
        EXPECT_GT (actual.blockPathFrames, expected.playedFrames * 6 / 10);
        EXPECT_GT (expected.playedFrames, (std::uint64_t) (total / 2));
    }
}

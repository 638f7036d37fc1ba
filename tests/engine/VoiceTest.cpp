/*
 * Checks a memory-resident voice from pitch table to rendered output, with expected values that
 * are computed independently, traced by hand or loaded from a golden render. The rig wires engine,
 * listener and voice together; a test starts the voice on a synthetic sample, then pulls frames
 * one by one or in blocks and compares the audio or the voice's state. The envelope is also driven
 * alone, without a voice, so that its curves and lengths can be counted step by step. A voice
 * refuses a second start while it plays, so tests that need several starts build a new rig for
 * each.
 */
#include "VoiceTestSupport.h"

#include "engine/PitchRatio.h"
#include "engine/VTMemoryVoice.h"
#include "engine/VTSamplerEngine.h"
#include "support/GoldenRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vgk::test;

namespace
{
    // Counts the callbacks instead of setting a flag, so a test can also catch a voice that
    // reports its end twice.
    struct CountingListener : VTVoice::Listener
    {
        int finished = 0;
        void voiceFinished (VTVoice*) override { ++finished; }
    };

    /** An engine, a listener and one memory voice. */
    struct VoiceRig
    {
        VoiceRig() { buildCentsTable(); }

        // A velocity of 0 is replaced by 127, so default note settings play at full level; a test
        // therefore can't ask for velocity 0 through this helper.
        bool start (Sample* sample, NoteSettings note = {}, EnvelopeSettings envelope = {})
        {
            if (note.velocity == 0.0f)
                note.velocity = 127.0f;
            SampleSlot slot;
            slot.sample = sample;
            return voice.start (slot, note, envelope, 0, 0);
        }

        // Returns interleaved frames: frame i has its left sample at 2 * i and its right at 2 * i
        // + 1. The release starts before frame releaseAt is rendered, and the default of -1
        // matches no frame.
        std::vector<float> render (int frames, int releaseAt = -1)
        {
            std::vector<float> out;
            for (int i = 0; i < frames; ++i)
            {
                if (i == releaseAt)
                    voice.startRelease();
                // Reset for each frame, so a call that leaves them untouched, as after the voice
                // has ended, is recorded as silence and not as the previous frame.
                float l = 0, r = 0;
                voice.renderSample (l, r);
                out.push_back (l);
                out.push_back (r);
            }
            return out;
        }

        // The voice gets pointers to the engine and the listener, so it is declared last: members
        // are built in this order and destroyed in reverse.
        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        CountingListener listener;
        VTMemoryVoice voice { &engine, &listener };
    };

    // The index is the pitch in cents plus 2400: 0 is two octaves down, 2400 the original pitch,
    // 4800 two octaves up. The table must have been built before this is called.
    float tableEntry (int index) { return centsToRatioTable[(size_t) index]; }
}

TEST (PitchRatio, TableWithinTwoOctavesAndPowfBeyond)
{
    // The expected values below are read from the table while the array is initialised, so it has
    // to be filled first.
    buildCentsTable();

    struct Case { float semitones; float expected; };
    // Both ends of the table, at 24 and -24 semitones, still come from it. The negative fraction
    // shows the direction of rounding: -12.9 cents becomes -12, entry 2388, where rounding down
    // would give 2387.
    const Case cases[] = {
        { 0.0f, tableEntry (2400) },
        { 24.0f, tableEntry (4800) },
        { -24.0f, tableEntry (0) },
        { 0.129f, tableEntry (2412) },      // 12.9 cents: the fraction is dropped toward 0
        { -0.129f, tableEntry (2388) },
        { 25.0f, std::pow (2.0f, 25.0f / 12.0f) },
        { -30.0f, std::pow (2.0f, -30.0f / 12.0f) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (semitonesToPitchRatio (c.semitones), c.expected) << c.semitones;
}

TEST (VTMemoryVoice, ReferencePitchAndTransposeSetTheIncrement)
{
    SyntheticSample sample (gridFrames (1000, 1), 1);

    struct Case { int a4; int transpose; float expected; };
    // The reference pitch acts in whole cents, to the nearest: 446 against 440 is 23.45 cents,
    // entry 2423; 430 is -39.8, entry 2360; 450 is 38.9, entry 2439. Values outside 430 to 450
    // leave the pitch alone. Reference and transpose are looked up separately and their ratios
    // multiplied, as the last case shows.
    const Case cases[] = {
        { 440, 0, 1.0f },
        { 446, 0, tableEntry (2423) },   // +23 cents
        { 430, 0, tableEntry (2360) },
        { 450, 0, tableEntry (2439) },
        { 429, 0, 1.0f },
        { 451, 0, 1.0f },
        { 440, 24, tableEntry (4800) },
        { 440, 25, std::pow (2.0f, 25.0f / 12.0f) },
        { 446, -12, tableEntry (2423) * tableEntry (1200) },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        // Must precede start, because the increment is checked straight after it, before any frame
        // is rendered.
        rig.engine.a4Frequency = c.a4;
        NoteSettings note;
        note.transpose = c.transpose;
        ASSERT_TRUE (rig.start (sample.get(), note));
        EXPECT_FLOAT_EQ ((float) rig.voice.increment, c.expected) << c.a4 << " " << c.transpose;
    }
}

// The order matters: the second start succeeds only if the refused null sample left the voice
// free, and the third fails because the second is still playing.
TEST (VTMemoryVoice, StartRefusesAPlayingVoiceAndAMissingSample)
{
    SyntheticSample sample (gridFrames (100, 1), 1);
    VoiceRig rig;
    EXPECT_FALSE (rig.start (nullptr));
    EXPECT_TRUE (rig.start (sample.get()));
    EXPECT_FALSE (rig.start (sample.get()));
}

TEST (VoiceEnvelope, AllTimesZeroGiveFullLevelAtOnceAndEndWithinOneSample)
{
    VoiceEnvelope envelope;
    envelope.begin (EnvelopeSettings {}, 44100.0f);
    EXPECT_EQ (envelope.next(), 1.0f);
    EXPECT_EQ (envelope.next(), 1.0f);

    // A value of 0 or less is how the envelope reports its end, so the release is over on its
    // first step.
    envelope.beginRelease();
    EXPECT_LE (envelope.next(), 0.0f);
}

TEST (VoiceEnvelope, ExponentialReleasesEndWhenTheirTimeConstantSays)
{
    // Steps of (1 - c) on the distance to the release target, from the sustain level down
    // to 0: the exact count follows from c alone. A ratio a few millionths below 1 must not
    // be rounded to float: that would end the 90 s release 3 % early.
    struct Case { const char* name; float releaseTime; bool longRelease; };
    const Case cases[] = { { "20 ms", 0.02f, false }, { "3 s", 3.0f, false }, { "the long release (90 s)", 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EnvelopeSettings s;
        s.sustainLevel = -6.0f;
        s.releaseTime = c.releaseTime;
        s.longRelease = c.longRelease;

        VoiceEnvelope envelope;
        envelope.begin (s, 48000.0f);
        // The level passes the sustain gain on its way up, so closeness to that gain means nothing
        // until the attack is over.
        while (envelope.attacking)
            envelope.next();
        for (int i = 0; i < 2000000 && std::abs (envelope.level - envelope.settings.sustainGain) > 1.0e-6f; ++i)
            envelope.next();

        // Read before the release begins, since the formula needs the level it departs from. The
        // target lies below 0, so the exponential crosses 0 after a finite number of steps instead
        // of only approaching it.
        const double start = envelope.level, target = VoiceEnvelope::releaseTarget;
        // Solves (start - target) * (1 - c)^n = -target for n, the step at which the level is 0.
        // With round numbers, start 0.5, target -0.5 and c 0.5 give a distance of 1 that must
        // shrink to 0.5: log 0.5 / log 0.5 = 1 step.
        const double expected = std::log (-target / (start - target)) / std::log (1.0 - (double) envelope.settings.releaseCoefficient);

        envelope.beginRelease();
        std::int64_t steps = 0;
        // The cap keeps a release that never reaches 0 from hanging the test; 90 s at 48 kHz is
        // 4.32 million samples, well below it.
        while (steps < 10000000 && envelope.next() > 0.0f)
            ++steps;

        // The loop doesn't count the step that returns 0 or less, hence the + 1. The crossing
        // usually falls between two steps, hence the ceil.
        EXPECT_NEAR ((double) steps + 1.0, std::ceil (expected), 1.0) << "expected about " << expected << " steps";
    }
}

TEST (VoiceEnvelope, ShapedStagesFollowTheirCurvesAfterTheDelay)
{
    EnvelopeSettings s;
    s.curveType = 3;          // straight lines
    s.attackTime = 0.004f;    // 4 samples at 1 kHz
    s.delayTime = 0.002f;     // 2 samples
    s.releaseTime = 0.004f;

    VoiceEnvelope envelope;
    envelope.begin (s, 1000.0f);

    // The position p counts from 1 at the first call. With a delay d of 2, p = 1 and 2 give
    // 0.0001, p = 3 gives (3 - 2) / 4 = 0.25 and p = 6 gives 1.0; the seventh call shows that the
    // level then stays. Quarters are exact in float, so the vectors can be compared for equality.
    std::vector<float> attack;
    for (int i = 0; i < 7; ++i)
        attack.push_back (envelope.next());

    // Delay (level 0.0001 while the position is within it), then t = (p - d) / 4.
    const std::vector<float> expectedAttack { 0.0001f, 0.0001f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f };
    EXPECT_EQ (attack, expectedAttack);
    EXPECT_FALSE (envelope.attacking);

    envelope.beginRelease();
    std::vector<float> release;
    for (int i = 0; i < 6; ++i)
        release.push_back (envelope.next());

    // The release holds through the same delay, then falls linearly.
    const std::vector<float> expectedRelease { 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f };
    EXPECT_EQ (release, expectedRelease);
}

// A choke may shorten a running release but not lengthen it. At 44.1 kHz the first voice keeps its
// 22 samples against a quick release of 2205, while the second is cut from 44100 to 2205. Both are
// marked as choked.
TEST (VTMemoryVoice, ChokeOfAShortReleaseKeepsItsLengthButMarksTheVoice)
{
    SyntheticSample sample (gridFrames (50000, 1), 1);
    VoiceRig rig;
    EnvelopeSettings s;
    s.releaseTime = 0.0005f;        // 22 samples
    s.quickReleaseTime = 0.05f;     // 2205 samples
    ASSERT_TRUE (rig.start (sample.get(), {}, s));

    rig.voice.startRelease();
    rig.voice.choke();
    EXPECT_TRUE (rig.voice.choked);
    EXPECT_EQ (rig.voice.envelope.settings.releaseLength, 22u);

    VoiceRig longer;
    s.releaseTime = 1.0f;
    ASSERT_TRUE (longer.start (sample.get(), {}, s));
    longer.voice.startRelease();
    longer.voice.choke();
    EXPECT_TRUE (longer.voice.choked);
    EXPECT_EQ (longer.voice.envelope.settings.releaseLength, 2205u);
}

TEST (VTMemoryVoice, InterpolationUsesTheCubicInsideAndNeverReadsPastTheLastFrame)
{
    for (int channels : { 1, 2 })
    {
        const int n = 12;
        SyntheticSample sample (gridFrames (n, channels), channels);
        VoiceRig rig;
        ASSERT_TRUE (rig.start (sample.get()));

        // The frame before the first counts as 0, and a mono sample is expected on both outputs.
        const auto y = [&] (int k, int c) { return k < 0 ? 0.0f : gridValue (k, channels == 1 ? 0 : c); };

        // The cubic needs frames i - 1 to i + 2. With 12 frames it serves i = 0 to 9; i = 10 is a
        // straight line to the last frame, and i = 11 continues the slope between frames 10 and
        // 11, as there is no frame 12 to read.
        for (int i = 0; i < n; ++i)
            for (float f : { 0.25f, 0.5f, 0.9f })
            {
                float out[2];
                rig.voice.interpolateFrame (i, f, out[0], out[1]);

                for (int c = 0; c < 2; ++c)
                {
                    float expected;
                    if (i + 1 == n)
                        expected = y (i, c) + (y (i, c) - y (i - 1, c)) * f;
                    else if (i + 2 == n)
                        expected = y (i, c) + (y (i + 1, c) - y (i, c)) * f;
                    else
                    {
                        // Sums and differences of the pairs on either side of the midpoint feed
                        // the even and odd powers of z. At f = 0.5, z is 0 and the result is c0
                        // alone.
                        const float even1 = y (i + 1, c) + y (i, c), odd1 = y (i + 1, c) - y (i, c);
                        const float even2 = y (i + 2, c) + y (i - 1, c), odd2 = y (i + 2, c) - y (i - 1, c);
                        const float c0 = even1 * 0.45868972f + even2 * 0.04131402f;
                        const float c1 = odd1 * 0.48068026f + odd2 * 0.17577925f;
                        const float c2 = even1 * -0.246185f + even2 * 0.24614027f;
                        const float c3 = odd1 * -0.36030924f + odd2 * 0.10174986f;
                        const float z = f - 0.5f;
                        expected = ((c3 * z + c2) * z + c1) * z + c0;
                    }
                    EXPECT_FLOAT_EQ (out[c], expected) << "channels " << channels << " frame " << i << " f " << f << " side " << c;
                }
            }
    }
}

TEST (VTMemoryVoice, NonLoopingSampleStopsAtItsEnd)
{
    SyntheticSample sample (gridFrames (100, 2), 2);
    VoiceRig rig;
    NoteSettings note;
    note.transpose = 5;
    ASSERT_TRUE (rig.start (sample.get(), note));

    int rendered = 0;
    // The limit of 1000 only stops a voice that fails to end. Five semitones up is a ratio of
    // about 1.335, so 100 frames last about 75 calls.
    while (rig.voice.playing && rendered < 1000)
    {
        float l, r;
        rig.voice.renderSample (l, r);
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
        ++rendered;
    }

    EXPECT_FALSE (rig.voice.playing);
    EXPECT_EQ (rig.listener.finished, 1);
    EXPECT_NEAR (rendered, 100 / std::pow (2.0, 5.0 / 12.0), 1.0);
}

TEST (VTMemoryVoice, NegativeStartPositionWaitsInSilence)
{
    SyntheticSample sample (gridFrames (100, 1), 1);
    VoiceRig rig;
    NoteSettings note;
    note.startPosition = -3.0;
    ASSERT_TRUE (rig.start (sample.get(), note));

    // At an increment of 1, positions -3, -2 and -1 fill three silent frames, and the fourth,
    // out[6], is the sample's first frame at full level. Even indices are the left channel.
    const auto out = rig.render (5);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[2], 0.0f);
    EXPECT_EQ (out[4], 0.0f);
    EXPECT_EQ (out[6], gridValue (0, 0));
    EXPECT_EQ (out[8], gridValue (1, 0));
}

TEST (VTMemoryVoice, LoopingSamplePlaysOnInsideItsData)
{
    struct Case { std::int64_t loopStart, loopEnd; int useLoop; };
    const Case cases[] = { { 1000, 2000, 1 }, { 100, 1500, 1 }, { 0, 1200, 2 }, { 600, 2999, 1 } };

    for (const auto& c : cases)
    {
        const std::int64_t frames = 3000;
        SyntheticSample sample (gridFrames (frames, 2), 2, 98, [&] (SampleZoneRecord& r)
        {
            r.useLoop = c.useLoop;
            r.loopStart = c.loopStart;
            r.loopEnd = c.loopEnd;
        });

        // The data before the crossfade is the recording itself; a loop near the start fades
        // only over the frames that exist before it.
        const float* data = sample.get()->getData();
        // A loop start of 1000 fades over 441 frames, so frames 0 to 1558 must be unaltered for a
        // loop end of 2000. A start of 100 fades over 100 frames, and a start of 0 over none.
        const auto fade = std::min<std::int64_t> (441, c.loopStart);
        for (std::int64_t k = 0; k < c.loopEnd - fade; ++k)
            ASSERT_EQ (data[2 * k], gridValue (k, 0)) << k;

        VoiceRig rig;
        NoteSettings note;
        note.transpose = 7;
        ASSERT_TRUE (rig.start (sample.get(), note));

        // Seven semitones up, 40000 calls advance about 59900 frames, so even the longest loop of
        // 2399 frames wraps more than twenty times.
        double furthest = 0.0;
        for (int i = 0; i < 40000; ++i)
        {
            float l, r;
            ASSERT_TRUE (rig.voice.renderSample (l, r)) << "loop " << c.loopStart << " sample " << i;
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            ASSERT_GE (rig.voice.position, 0.0);
            furthest = std::max (furthest, rig.voice.position);
        }

        // Below frames - 1, the frame after the current one still exists for interpolation, even
        // with the loop end on the last frame, 2999.
        EXPECT_LT (furthest, (double) frames - 1.0) << c.loopStart;
    }
}

TEST (VTMemoryVoice, ReferenceRender)
{
    // A stereo tone with a running envelope and a pitch between semitones.
    const int frames = 6000;
    std::vector<float> data ((size_t) frames * 2);
    for (int f = 0; f < frames; ++f)
    {
        // Rounded to steps of 1 / 8388608, the resolution of 24-bit PCM.
        data[(size_t) (2 * f)] = std::round (std::sin (f * 0.05) * 0.6 * 8388608.0) / 8388608.0f;
        data[(size_t) (2 * f + 1)] = std::round (std::sin (f * 0.031 + 1.0) * 0.4 * 8388608.0) / 8388608.0f;
    }

    SyntheticSample sample (data, 2, 98, [] (SampleZoneRecord& r) { r.tune = 0; });
    sample.get()->setTune (37);

    VoiceRig rig;
    NoteSettings note;
    note.transpose = 3;
    note.velocity = 100.0f;
    EnvelopeSettings s;
    s.attackTime = 0.01f;
    s.decayTime = 0.05f;
    s.sustainLevel = -6.0f;
    s.releaseTime = 0.02f;
    ASSERT_TRUE (rig.start (sample.get(), note, s));

    // The release at frame 2000 puts attack, decay, sustain and release into the stored render.
    // Even four semitones up, 3000 calls use about 3780 of the 6000 frames, so the sample's end
    // isn't reached. Changing the tone, the settings or these counts invalidates the golden data.
    const auto out = rig.render (3000, 2000);
    expectMatchesGolden ("memory_voice_render", out, 1.0e-6f);
}

TEST (VTMemoryVoice, RunsOfFramesMatchFrameByFrameRendering)
{
    struct Case
    {
        const char* name;
        int channels;
        int useLoop;
        int curve;
        float attack, decay, sustain, release;
        int transpose;
        int releaseAt;
    };
    // A releaseAt of -1 means no release. The last case ends by itself: two semitones up, 5000
    // frames last about 4450 of the 12000 rendered, so the end falls inside a block.
    const Case cases[] = {
        { "stereo exponential", 2, 0, 0, 0.01f, 0.05f, -6.0f, 0.02f, 3, 3000 },
        { "mono exponential", 1, 0, 0, 0.01f, 0.05f, -6.0f, 0.02f, -5, 2500 },
        { "stereo loop", 2, 1, 0, 0.002f, 0.5f, -3.0f, 0.05f, 7, 7000 },
        { "mono loop", 1, 2, 0, 0.0f, 0.0f, 0.0f, 0.01f, 12, 6000 },
        { "shaped curves", 2, 0, 4, 0.02f, 0.1f, -12.0f, 0.03f, 0, 2000 },
        { "linear curves", 2, 1, 3, 0.02f, 0.1f, -12.0f, 0.03f, 1, 2000 },
        { "silent sustain", 2, 0, 0, 0.001f, 0.002f, -99.0f, 0.02f, 0, -1 },
        { "runs to its end", 2, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 2, -1 },
    };

    for (const auto& c : cases)
    {
        SyntheticSample sample (gridFrames (5000, c.channels), c.channels, 98, [&] (SampleZoneRecord& r)
        {
            r.useLoop = c.useLoop;
            r.loopStart = 1500;
            r.loopEnd = 4000;
        });

        NoteSettings note;
        note.transpose = c.transpose;
        note.velocity = 90.0f;
        EnvelopeSettings s;
        s.curveType = c.curve;
        s.attackTime = c.attack;
        s.decayTime = c.decay;
        s.sustainLevel = c.sustain;
        s.releaseTime = c.release;

        // Two voices share one sample and identical settings, so any difference comes from how
        // they are rendered.
        VoiceRig single, runs;
        ASSERT_TRUE (single.start (sample.get(), note, s));
        ASSERT_TRUE (runs.start (sample.get(), note, s));

        const int total = 12000;
        const auto expected = single.render (total, c.releaseAt);

        // The buses start at zero, so frames after the voice's end compare equal to the silence in
        // the frame-by-frame render. The sends are supplied for the call but not compared.
        std::vector<float> left ((size_t) total), right ((size_t) total), sendLeft ((size_t) total), sendRight ((size_t) total);
        const int chunkSizes[] = { 1, 7, 64, 333, 512 };
        int done = 0, chunk = 0;
        while (done < total)
        {
            // A block is cut short so that the release falls on a block boundary, at the same
            // frame as in the other voice. For a release at 3000, the block of 333 that starts at
            // 2823 shrinks to 177, and the next pass starts the release before rendering.
            int count = std::min (chunkSizes[chunk++ % 5], total - done);
            if (c.releaseAt > done && c.releaseAt < done + count)
                count = c.releaseAt - done;
            if (done == c.releaseAt)
                runs.voice.startRelease();

            float* dry[2] = { left.data() + done, right.data() + done };
            float* send[2] = { sendLeft.data() + done, sendRight.data() + done };
            runs.voice.renderBlock (dry, send, count, false);
            done += count;
        }

        // Samples must be equal to the bit, with no tolerance; the scan stops after five
        // mismatches to keep a failing log short.
        int mismatches = 0;
        for (int i = 0; i < total && mismatches < 5; ++i)
            if (left[(size_t) i] != expected[(size_t) (2 * i)] || right[(size_t) i] != expected[(size_t) (2 * i + 1)])
            {
                ADD_FAILURE() << c.name << ": frame " << i << " " << left[(size_t) i] << " vs " << expected[(size_t) (2 * i)];
                ++mismatches;
            }

        EXPECT_EQ (single.voice.playing, runs.voice.playing) << c.name;
    }
}

/*
 * Checks the sample-by-sample gain fades VTFadeOut and VTCrossFade: the contents of their gain
 * tables, and what apply() writes into blocks of audio. A fade is idle until start(); each apply()
 * then moves its position on by the block length, and once the table is used up the fade goes idle
 * again by itself. The tables depend on the duration, the sample rate and the curve type, so the
 * tests change each of these and look at the lengths and values. The last tests count allocations
 * and feed extreme input.
 */
#include "fx/VTFade.h"

#include "fx/Denormals.h"
#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

TEST (VTFade, TenthOfASecondFadeOutAt44100RunsFrom0dBToMinus180dB)
{
    VTFadeOut fade (0.1f);
    const auto& g = fade.getGains();

    // 0.1 s at 44100 Hz gives 4410 gains, and both end points are in the table, so they span 4409
    // steps. Index 2205 is therefore at -180 * 2205 / 4409 = -90.02 dB, which the 0.05 tolerance
    // allows for.
    ASSERT_EQ (fade.getLength(), 4410);
    ASSERT_EQ (g.size(), 4410u);
    EXPECT_FLOAT_EQ (g.front(), 1.0f);
    EXPECT_NEAR (20.0 * std::log10 (g.back()), -180.0, 0.01); // steps summed in single precision
    EXPECT_NEAR (20.0 * std::log10 (g[2205]), -90.0, 0.05); // a straight line in dB

    for (size_t i = 1; i < g.size(); ++i)
        ASSERT_LT (g[i], g[i - 1]) << i;
}

TEST (VTFade, FadeOutEndsInSilenceAndGoesIdle)
{
    VTFadeOut fade (0.1f);
    EXPECT_FALSE (fade.isRunning());

    std::vector<float> left (512), right (512);
    fade.start();
    int processed = 0;

    // The buffers are refilled on each pass because apply() works in place. With an input of 1 and
    // -1 the output is the gain itself, so it can be compared exactly with the table.
    while (fade.isRunning())
    {
        std::fill (left.begin(), left.end(), 1.0f);
        std::fill (right.begin(), right.end(), -1.0f);
        // Read before apply(), which moves the position on.
        const int before = fade.getPosition();
        fade.apply (left.data(), right.data(), 512);

        for (int i = 0; i < 512; ++i)
        {
            // In the ninth block before is 4096, so i = 314 gives p = 4410, the first index past
            // the table. The 198 samples from there on must be exactly zero.
            const int p = before + i;
            const float expected = p < 4410 ? fade.getGains()[(size_t) p] : 0.0f;
            ASSERT_EQ (left[(size_t) i], expected) << p;
            ASSERT_EQ (right[(size_t) i], -expected) << p;
        }

        processed += 512;
    }

    EXPECT_EQ (processed, 9 * 512); // 4410 samples end inside the ninth block
    EXPECT_EQ (fade.getPosition(), -1);

    // Idle: the block is left alone.
    std::fill (left.begin(), left.end(), 0.5f);
    fade.apply (left.data(), 512);
    EXPECT_EQ (left[0], 0.5f);
}

TEST (VTFade, CrossFadeTablesMirrorEachOther)
{
    VTCrossFade fade (0.1f);
    const auto& in = fade.getFadeIn();
    const auto& out = fade.getFadeOut();
    ASSERT_EQ (in.size(), 4410u);

    EXPECT_NEAR (20.0 * std::log10 (in.front()), -180.0, 1.0e-3);
    EXPECT_NEAR (20.0 * std::log10 (in.back()), 0.0, 0.01);
    EXPECT_FLOAT_EQ (out.front(), 1.0f);
    EXPECT_NEAR (in[100], out[4409 - 100], 1.0e-3f * in[100] + 1.0e-9f);

    // The checks below ask the getters again, so they don't rely on in and out staying valid
    // across the curve change.
    fade.setCurveType (VTFade::linearCurve);
    EXPECT_EQ (fade.getFadeIn()[0], 0.0f);
    EXPECT_EQ (fade.getFadeIn()[4409], 1.0f);
    EXPECT_EQ (fade.getFadeOut()[0], 1.0f);
    EXPECT_EQ (fade.getFadeOut()[4409], 0.0f);
    EXPECT_FLOAT_EQ (fade.getFadeIn()[1000] + fade.getFadeOut()[1000], 1.0f);
}

TEST (VTFade, CrossFadeMixesFromTheOffsetAndCopiesIncomingAfterTheEnd)
{
    // 0.001 * 44100 is 44.1, which becomes 44.
    VTCrossFade fade (0.001f); // 44 samples at 44100
    fade.setCurveType (VTFade::linearCurve);
    ASSERT_EQ (fade.getLength(), 44);

    std::vector<float> incoming (64, 2.0f), outgoing (64, 1.0f);
    fade.start();
    // The mix is written over the outgoing buffer. With an offset of 10 the fade covers samples 10
    // to 53, so it starts and ends inside this one call.
    fade.apply (incoming.data(), outgoing.data(), 64, 10);

    EXPECT_FALSE (fade.isRunning());

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (outgoing[(size_t) i], 1.0f) << "before the offset";

    // Expected is 1 * (1 - p / 43) + 2 * p / 43 = 1 + p / 43, from 1 at p = 0 to 2 at p = 43.
    for (int p = 0; p < 44; ++p)
        EXPECT_NEAR (outgoing[(size_t) (10 + p)], 1.0f + (float) p / 43.0f, 1.0e-6f) << p;

    for (int i = 54; i < 64; ++i)
        EXPECT_EQ (outgoing[(size_t) i], 2.0f) << "after the end";
}

TEST (VTFade, SampleRateChangeRebuildsTheTables)
{
    VTFadeOut fadeOut (0.1f);
    VTCrossFade crossFade (0.1f);

    fadeOut.setSampleRate (48000.0f);
    crossFade.setSampleRate (96000.0f);
    EXPECT_EQ (fadeOut.getLength(), 4800);
    EXPECT_EQ (fadeOut.getGains().size(), 4800u);
    EXPECT_EQ (crossFade.getFadeIn().size(), 9600u);
    EXPECT_EQ (crossFade.getFadeOut().size(), 9600u);
}

TEST (VTFade, TooShortFadeIsRejected)
{
    // The second value is a fade of a single sample at 44100 Hz. NaN is here because it compares
    // false with everything, so a plain "less than the minimum" test would let it through.
    const float tooShort[] = { 0.0f, 1.0f / 44100.0f, -1.0f, NAN };

    for (float s : tooShort)
    {
        // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
        try
        {
            VTFadeOut fade (s);
            ADD_FAILURE() << "accepted " << s;
        }
        catch (const std::range_error& e)
        {
            EXPECT_STREQ (e.what(), "crossFade, the time is too small!");
        }
    }

    VTCrossFade fade (0.001f);
    // 0.001 s at 1000 Hz is one sample.
    EXPECT_THROW (fade.setSampleRate (1000.0f), std::range_error);
    EXPECT_EQ (fade.getSampleRate(), 44100.0f); // a rejected rate changes nothing
    EXPECT_EQ (fade.getLength(), 44);
}

TEST (VTFade, RateChangeDuringAFadeCannotRunPastTheTable)
{
    VTFadeOut fade (0.1f);
    fade.start();
    std::vector<float> block (512, 1.0f);

    for (int i = 0; i < 8; ++i)
        fade.apply (block.data(), 512); // position 4096

    fade.setSampleRate (22050.0f); // 2205 samples, shorter than the position
    std::fill (block.begin(), block.end(), 1.0f);
    fade.apply (block.data(), 512);

    EXPECT_FALSE (fade.isRunning());
    EXPECT_EQ (block[0], 0.0f);
}

TEST (VTFade, ApplyDoesNotAllocate)
{
    VTFadeOut fadeOut (0.1f);
    VTCrossFade crossFade (0.1f);
    // Allocated before the counter exists, so only the work of the fades is counted. Ten blocks
    // are 5120 samples, which takes both fades past their 4410 samples and into the idle state.
    std::vector<float> a (512, 1.0f), b (512, 0.5f), c (512, 0.25f), d (512, 0.125f);

    vgk::test::AllocationCounter counter;
    fadeOut.start();
    crossFade.start();

    for (int i = 0; i < 10; ++i)
    {
        fadeOut.apply (a.data(), b.data(), 512);
        crossFade.apply (a.data(), b.data(), c.data(), d.data(), 512, 0);
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (VTFade, FadeOutSurvivesExtremeInputsAndNeverAmplifies)
{
    VTFadeOut fade (0.1f);
    std::vector<float> input;
    int louder = 0, ended = 0, tailNotSilent = 0;

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        if (! fade.isRunning())
            fade.start();

        input.resize ((size_t) (numChannels * n));
        for (int c = 0; c < numChannels; ++c)
            std::copy (ch[c], ch[c] + n, input.begin() + c * n);

        fade.apply (ch, numChannels, n);

        // Written as a negated "less or equal" so that a NaN in the output counts as a failure as
        // well.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                if (! (std::abs (ch[c][i]) <= std::abs (input[(size_t) (c * n + i)])))
                    ++louder;
        if (! fade.isRunning())
        {
            ++ended;   // the fade reached silence inside this block: its last sample is silent
            for (int c = 0; c < numChannels; ++c)
                tailNotSilent += ch[c][n - 1] != 0.0f ? 1 : 0;
        }
    });

    EXPECT_EQ (louder, 0) << "a fade-out gain never exceeds 1";
    EXPECT_GT (ended, 1) << "fades ran to their end and were started again";
    EXPECT_EQ (tailNotSilent, 0);
}

TEST (VTFade, CrossFadeSurvivesExtremeInputsAndStaysWithinItsInputs)
{
    VTCrossFade fade (0.1f);
    // Room for two channels of 512 frames; the callback indexes it unchecked, so larger blocks
    // would need larger buffers.
    std::vector<std::vector<float>> outgoing (2, std::vector<float> (512, 0.0f));
    int louder = 0;

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        if (! fade.isRunning())
            fade.start();

        float* out[] = { outgoing[0].data(), outgoing[1].data() };

        // Halving a very small normal float can give a denormal, hence the flush before the fade
        // sees it.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = vgk::flushDenormal (-0.5f * ch[c][i]);

        fade.apply (ch, out, numChannels, n, n / 4);

        // The outgoing signal is the incoming one at half level, inverted: any mix of the
        // two by gains of at most 1 is no louder than the incoming signal.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                if (! (std::abs (out[c][i]) <= std::abs (ch[c][i]) * 1.00001f))
                    ++louder;

        // The mix is in out, so it is copied back to hand the helper the result rather than the
        // untouched input.
        for (int c = 0; c < numChannels; ++c)
            std::copy (out[c], out[c] + n, ch[c]);
    });

    EXPECT_EQ (louder, 0);
}

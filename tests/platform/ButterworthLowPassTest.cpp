/*
 * Holds the low-pass filter to the closed-form bilinear Butterworth curve, first through the
 * magnitude it reports and then through the peak of sines it has filtered. The reported magnitude
 * is checked first because the sine test uses it as its reference. The remaining tests cover
 * refused designs, separate channel state and extreme samples.
 */
#include "platform/ButterworthLowPass.h"
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vgk::platform::ButterworthLowPass;

namespace
{
// The bilinear Butterworth response: |H|^2 = 1 / (1 + (tan(pi f/fs) / tan(pi fc/fs))^(2N)).
double idealMagnitude (double f, double fs, double fc, int order)
{
    // Both tangents carry the bilinear frequency warping, so the ratio is exactly 1 at the cutoff.
    const double ratio = std::tan (M_PI * f / fs) / std::tan (M_PI * fc / fs);
    return 1.0 / std::sqrt (1.0 + std::pow (ratio, 2.0 * order));
}
} // namespace

TEST (ButterworthLowPass, ResponseIsTheBilinearButterworthForEveryOrder)
{
    for (int order = 1; order <= 6; ++order)
    {
        ButterworthLowPass f;
        ASSERT_TRUE (f.setup (96000.0, 18000.0, order));
        for (double hz : { 10.0, 1000.0, 10000.0, 18000.0, 25000.0, 40000.0, 47000.0 })
            EXPECT_NEAR (f.magnitudeAt (hz), idealMagnitude (hz, 96000.0, 18000.0, order), 1e-9)
                << "order " << order << " at " << hz;

        // At the cutoff the ratio is 1 whatever the order, so the gain is 1/sqrt(2), or -3.0103
        // dB.
        EXPECT_NEAR (20.0 * std::log10 (f.magnitudeAt (18000.0)), -3.0103, 1e-3);
    }
}

TEST (ButterworthLowPass, FilteredSineHasTheDesignedGain)
{
    ButterworthLowPass f;
    ASSERT_TRUE (f.setup (48000.0, 2000.0, 6));

    for (double hz : { 500.0, 2000.0, 4000.0 })
    {
        // One filter serves all three sines, so the previous tone's state must go first.
        f.reset();
        std::vector<float> x (48000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (2.0 * M_PI * hz * (double) i / 48000.0);
        f.processChannel (0, x.data(), (int) x.size());

        float peak = 0.0f;
        // The first half second is skipped to let the start-up transient die out.
        for (size_t i = 24000; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        EXPECT_NEAR (peak, f.magnitudeAt (hz), 2e-3) << hz;
    }
}

TEST (ButterworthLowPass, InvalidDesignsAreRefusedAndKeepThePreviousOne)
{
    ButterworthLowPass f;
    EXPECT_EQ (f.magnitudeAt (20000.0), 1.0); // never designed: passes through

    ASSERT_TRUE (f.setup (48000.0, 1000.0, 2));
    const double before = f.magnitudeAt (5000.0);
    // Refused in turn: a zero rate, a cutoff at half the rate, a negative cutoff, and orders
    // either side of 1 to 6.
    EXPECT_FALSE (f.setup (0.0, 1000.0, 2));
    EXPECT_FALSE (f.setup (48000.0, 24000.0, 2));
    EXPECT_FALSE (f.setup (48000.0, -5.0, 2));
    EXPECT_FALSE (f.setup (48000.0, 1000.0, 7));
    EXPECT_FALSE (f.setup (48000.0, 1000.0, 0));
    EXPECT_EQ (f.magnitudeAt (5000.0), before);
    EXPECT_EQ (f.getOrder(), 2);
}

TEST (ButterworthLowPass, ChannelsKeepSeparateState)
{
    ButterworthLowPass f;
    ASSERT_TRUE (f.setup (48000.0, 1000.0, 4));
    std::vector<float> a (256, 0.0f), b (256, 0.0f);
    a[0] = 1.0f;
    float* ch[2] = { a.data(), b.data() };
    f.process (256, ch, 2);
    for (float v : b)
        ASSERT_EQ (v, 0.0f);
    // Shows that the impulse did ring in its own channel, so the silence in the other means
    // something.
    EXPECT_NE (a[10], 0.0f);
}

TEST (ButterworthLowPass, SurvivesExtremeInputs)
{
    ButterworthLowPass f;
    ASSERT_TRUE (f.setup (192000.0, 18000.0, 6));
    vgk::test::expectSurvivesExtremeInputs ([&f] (float* const* ch, int n, int frames)
    {
        f.process (frames, ch, n);
    });
}

/*
 * Checks the equaliser's second-order filter by comparing what it reports with what it does to
 * audio. setup takes a type number from 0 to 4, a rate, a frequency, a Q and a gain, and an
 * unusable argument leaves the earlier design standing. Coefficients are the same for both
 * channels while the signal state is kept per channel and survives a new setup. getMagnitude takes
 * radians per sample here and answers in decibels.
 */
#include "fx/BiquadFilter.h"
#include "fx/MITFilter.h"
#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "tests/fx/FilterTestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vgk::test::filterTestPi;

namespace
{
// Hertz to radians per sample: 1000 Hz at 44100 gives 2 pi * 1000 / 44100, about 0.1425.
float angular (double hz, double fs = 44100.0)
{
    return (float) (2.0 * filterTestPi * hz / fs);
}

std::vector<float> probeFrequencies()
{
    std::vector<float> w;

    for (double hz : { 30.0, 120.0, 500.0, 1000.0, 3000.0, 8000.0, 16000.0 })
        w.push_back (angular (hz));

    return w;
}
} // namespace

TEST (BiquadFilter, HighPassAtOneKilohertzIsThreeDecibelsDownAtItsCutoff)
{
    BiquadFilter f;
    f.setup ((int) EQFilterType::LoCut, 44100.0f, 1000.0f, 1.0f, 0.0f);
    // A Q of 1 is converted to 0.7071 (see the convertQ test), and 20 log10 (0.7071) is -3.01 dB,
    // the gain such a section has at its cutoff.
    EXPECT_NEAR (f.getMagnitude (angular (1000.0)), -3.01f, 0.01f);

    // The same point on the low-pass.
    f.setup ((int) EQFilterType::HiCut, 44100.0f, 1000.0f, 1.0f, 0.0f);
    EXPECT_NEAR (f.getMagnitude (angular (1000.0)), -3.01f, 0.01f);
}

TEST (BiquadFilter, NeverDesignedFilterIsSilent)
{
    BiquadFilter f;
    auto noise = vgk::test::makeNoise (256);
    f.processMono ((int) noise.size(), noise.data());

    for (float x : noise)
        ASSERT_EQ (x, 0.0f);

    // Silence is reported as -100 dB, a finite floor in place of the logarithm of zero.
    EXPECT_EQ (f.getMagnitude (angular (1000.0)), -100.0f);
}

TEST (BiquadFilter, RejectedSetupsLeaveTheDesignInPlace)
{
    struct Case
    {
        const char* what;
        int type;
        float fs, f, q;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one argument of an otherwise usable call, so a row that changes the
    // coefficients points to the check that let it through.
    const Case cases[] = {
        { "rate 0",        1, 0.0f,     800.0f, 1.0f },
        { "negative rate", 1, -44100.f, 800.0f, 1.0f },
        { "frequency -1",  1, 44100.0f, -1.0f,  1.0f },
        { "q 0",           1, 44100.0f, 800.0f, 0.0f },
        { "q below 1e-6",  1, 44100.0f, 800.0f, 9.0e-7f },
        { "type 5",        5, 44100.0f, 800.0f, 1.0f },
        { "type 9",        9, 44100.0f, 800.0f, 1.0f },
        { "type -1",      -1, 44100.0f, 800.0f, 1.0f },
        { "NaN rate",      1, nan,      800.0f, 1.0f },
        { "NaN frequency", 1, 44100.0f, nan,    1.0f },
    };

    for (const auto& c : cases)
    {
        BiquadFilter f;
        f.setup ((int) EQFilterType::Peak, 44100.0f, 2000.0f, 2.0f, 9.0f);
        // Taken by value, so the second setup cannot alter what it is compared with.
        const auto before = f.getSection (0);

        // Frequency and gain differ from the first setup, so a call that was wrongly accepted
        // would show in the coefficients.
        f.setup (c.type, c.fs, c.f, c.q, -6.0f);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& s = f.getSection (ch);
            EXPECT_EQ (s.b0, before.b0) << c.what;
            EXPECT_EQ (s.b1, before.b1) << c.what;
            EXPECT_EQ (s.b2, before.b2) << c.what;
            EXPECT_EQ (s.a1, before.a1) << c.what;
            EXPECT_EQ (s.a2, before.a2) << c.what;
        }
    }
}

TEST (BiquadFilter, PeakWithoutGainIsUnityEverywhere)
{
    BiquadFilter f;
    // At 0 dB the numerator and denominator of a peak section are the same, so they cancel at each
    // frequency whatever the Q.
    f.setup ((int) EQFilterType::Peak, 44100.0f, 1000.0f, 3.0f, 0.0f);
    std::vector<float> db;
    f.getMagnitudeResponse (probeFrequencies(), db);

    ASSERT_EQ (db.size(), probeFrequencies().size());

    for (float v : db)
        EXPECT_NEAR (v, 0.0f, 1.0e-4f);
}

TEST (BiquadFilter, ShelvesAndPeakReachTheirGain)
{
    struct Case
    {
        EQFilterType type;
        double probeHz;
    };

    // The shelves are probed far out on their flat side, 20 Hz and 20 kHz for a 1 kHz corner, and
    // the peak at its centre, where each has its full gain.
    const Case cases[] = {
        { EQFilterType::LoShelf, 20.0 },
        { EQFilterType::HiShelf, 20000.0 },
        { EQFilterType::Peak, 1000.0 },
    };

    for (const auto& c : cases)
        for (float gain : { -12.0f, 6.0f, 18.0f })
        {
            BiquadFilter f;
            f.setup ((int) c.type, 44100.0f, 1000.0f, 1.0f, gain);
            EXPECT_NEAR (f.getMagnitude (angular (c.probeHz)), gain, 0.2f) << (int) c.type << " " << gain;
        }
}

TEST (BiquadFilter, MeasuredSineGainMatchesReportedMagnitude)
{
    const int bins[] = { 20, 186, 743, 2600 }; // about 108 Hz, 1 kHz, 4 kHz, 14 kHz at 8192 points

    for (int type = 0; type <= 4; ++type)
        for (int bin : bins)
        {
            BiquadFilter f;
            f.setup (type, 44100.0f, 1000.0f, 1.5f, 9.0f);
            const double measuredDb = 20.0 * std::log10 (vgk::test::measureSineGain (f, bin));
            // A bin is a count of cycles per 8192 samples, so bin 186 is 2 pi * 186 / 8192, about
            // 0.1427 radians per sample.
            const float w = (float) (2.0 * filterTestPi * bin / 8192.0);
            EXPECT_NEAR (measuredDb, f.getMagnitude (w), 0.05) << "type " << type << " bin " << bin;
        }
}

TEST (BiquadFilter, ChannelsShareCoefficientsButNotState)
{
    BiquadFilter f;
    f.setup ((int) EQFilterType::HiCut, 44100.0f, 3000.0f, 1.0f, 0.0f);

    auto left = vgk::test::makeNoise (512);
    // The right channel is silent, so any non-zero sample there must have leaked over from the
    // left.
    std::vector<float> right (512, 0.0f);
    float* channels[] = { left.data(), right.data() };
    f.process (512, channels);

    for (float x : right)
        ASSERT_EQ (x, 0.0f);

    EXPECT_EQ (f.getSection (1).b0, f.getSection (0).b0);
    EXPECT_EQ (f.getSection (1).a2, f.getSection (0).a2);
}

TEST (BiquadFilter, RetuningKeepsTheStateSoTheSignalRunsOn)
{
    auto input = vgk::test::makeNoise (1024);

    BiquadFilter continuous, retuned;
    continuous.setup (1, 44100.0f, 300.0f, 1.0f, 6.0f);
    retuned.setup (1, 44100.0f, 300.0f, 1.0f, 6.0f);

    std::vector<float> a (input), b (input);
    continuous.processMono (1024, a.data());
    retuned.processMono (512, b.data());
    retuned.setup (1, 44100.0f, 300.0f, 1.0f, 6.0f); // same design again: must not reset
    retuned.processMono (512, b.data() + 512);

    // Exact equality is wanted: had the second setup cleared the state, b would part from a at
    // sample 512.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

TEST (BiquadFilter, ConvertQDiffersBetweenBiquadAndOtherFilters)
{
    BiquadFilter biquad;
    LowPassFilter lowPass;
    // Both calls go through RBJFilter references, so the different answers have to come from the
    // object behind each one.
    RBJFilter& a = biquad;
    RBJFilter& b = lowPass;
    EXPECT_FLOAT_EQ (a.convertQ (1.0f), 0.7071f);
    EXPECT_FLOAT_EQ (b.convertQ (1.0f), 1.0f);
}

TEST (BiquadFilter, ProcessBlockFiltersTwoChannelBlocksOnly)
{
    auto noise = vgk::test::makeNoise (300);
    // The second input is the first one reversed, so swapped channels would not go unnoticed.
    std::vector<float> in0 (noise), in1 (noise.rbegin(), noise.rend());
    const float* inputs[] = { in0.data(), in1.data() };

    BiquadFilter f, reference;
    f.setup (3, 44100.0f, 5000.0f, 0.5f, -6.0f);
    reference.setup (3, 44100.0f, 5000.0f, 0.5f, -6.0f);

    // 7 marks output that has not been written.
    std::vector<float> out0 (300, 7.0f), out1 (300, 7.0f);
    float* outputs[] = { out0.data(), out1.data() };

    // One channel: nothing is written.
    juce::dsp::AudioBlock<const float> mono (inputs, 1, 300);
    juce::dsp::AudioBlock<float> outBlock (outputs, 2, 300);
    f.processBlock (mono, outBlock);

    for (float x : out0)
        ASSERT_EQ (x, 7.0f);

    juce::dsp::AudioBlock<const float> stereo (inputs, 2, 300);
    f.processBlock (stereo, outBlock);

    std::vector<float> ref0 (300), ref1 (300);
    // The reference never saw the one-channel block, so exact equality also shows that the refused
    // block left the state of f untouched.
    reference.processChannel (0, in0.data(), ref0.data(), 300);
    reference.processChannel (1, in1.data(), ref1.data(), 300);
    EXPECT_EQ (out0, ref0);
    EXPECT_EQ (out1, ref1);
}

TEST (BiquadFilter, StaysStableWhenTheFrequencyIsAboveNyquist)
{
    // The equaliser's 20 kHz top is above Nyquist at 32 kHz; the cookbook would put the
    // poles outside the unit circle there.
    for (int type = 0; type <= 4; ++type)
    {
        BiquadFilter f;
        // 20 kHz lies above the 16 kHz Nyquist frequency of this rate.
        f.setup (type, 32000.0f, 20000.0f, 1.0f, 12.0f);
        auto noise = vgk::test::makeNoise (32768);
        f.processMono ((int) noise.size(), noise.data());

        float peak = 0.0f;
        // The first half is left out so that the starting transient does not count, while a
        // growing oscillation would have had 16384 samples to build up.
        for (size_t i = 16384; i < noise.size(); ++i)
            peak = std::max (peak, std::fabs (noise[i]));

        EXPECT_LT (peak, 100.0f) << "type " << type;
    }
}

TEST (BiquadFilter, SurvivesExtremeInputs)
{
    for (int type = 0; type <= 4; ++type)
    {
        BiquadFilter f;
        f.setup (type, 44100.0f, type == 4 ? 60.0f : 1000.0f, 4.0f, 18.0f);
        // The filter is captured by reference, so its state carries on from one block to the next;
        // process takes the sample count before the channels.
        vgk::test::expectSurvivesExtremeInputs ([&f] (float* const* ch, int, int n) { f.process (n, ch); });
    }
}

TEST (BiquadFilter, ProcessingAndRetuningDoNotAllocate)
{
    BiquadFilter f;
    auto left = vgk::test::makeNoise (512), right = vgk::test::makeNoise (512, 7u);
    float* channels[] = { left.data(), right.data() };
    std::vector<float> out (512);

    // The buffers are made before counting starts, so what is counted is setup, the three ways of
    // processing and reset.
    vgk::test::AllocationCounter counter;
    f.setup (2, 48000.0f, 800.0f, 2.0f, 4.0f);
    f.process (512, channels);
    f.processMono (512, left.data());
    f.processChannel (1, right.data(), out.data(), 512);
    f.reset();
    EXPECT_EQ (counter.count(), 0u);
}

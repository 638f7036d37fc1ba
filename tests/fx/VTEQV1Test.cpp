/*
 * Checks an eight-band equaliser that works in place on audio blocks and crossfades whenever its
 * filter chain changes. The tests set band parameters, solo, enable state or make-up gain, read
 * the transition state that results, then run signals through processBlock and compare the output
 * with a copy of the input or with a measured gain. Transitions advance only while audio is
 * processed, so the helpers settle the equaliser before steady-state measurements. Further tests
 * cover hostile values, allocation on the audio path, two threads at once, the analysis spectra
 * and a stored reference render.
 */
#include "fx/VTEQV1.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "support/GoldenRender.h"
#include "tests/fx/FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using vgk::test::filterTestPi;

namespace
{
constexpr float fs = 44100.0f;
// Samples for which a swap keeps playing the old path before its fade begins. It is taken from the
// class so that the sample counts below follow it.
constexpr int hold = vgk::SwapTransition::holdSamples;
constexpr int fadeLength = 4410;   // 0.1 s at 44.1 kHz

// A stereo buffer that is both input and output, since the equaliser overwrites it. A test that
// needs the original copies left before calling run.
struct Signal
{
    std::vector<float> left, right;

    explicit Signal (int n) : left ((size_t) n), right ((size_t) n) {}

    static Signal sine (int n, double hz, double amplitude = 0.5)
    {
        Signal s (n);

        for (int i = 0; i < n; ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = (float) (amplitude * std::sin (2.0 * filterTestPi * hz * i / fs));

        return s;
    }

    static Signal noise (int n)
    {
        Signal s (n);
        // Different seeds make the channels differ, while fixed seeds make each call with the same
        // length return the same samples, which the block-size comparison depends on.
        s.left = vgk::test::makeNoise (n, 7u);
        s.right = vgk::test::makeNoise (n, 11u);

        for (auto* v : { &s.left, &s.right })
            for (auto& x : *v)
                x *= 0.5f;

        return s;
    }
};

/** Runs a signal through the equaliser in blocks of blockSize. */
void run (VTEQV1& eq, Signal& s, int blockSize = 512, int from = 0, int to = -1)
{
    // A negative to means the end of the signal. The range from..to lets a test change a parameter
    // at an exact sample and carry on in the same buffer.
    const int end = to < 0 ? (int) s.left.size() : to;

    for (int start = from; start < end; start += blockSize)
    {
        // The pointers stay at the start of the buffers and the offset goes in as an argument. The
        // last block is shortened to what is left.
        float* channels[] = { s.left.data(), s.right.data() };
        eq.processBlock (channels, 2, start, std::min (blockSize, end - start));
    }
}

/** Processes silence until the running transition has ended. */
void settle (VTEQV1& eq)
{
    Signal quiet (512);

    // The limit of 100 blocks, 51200 samples, keeps a transition that never ends from hanging the
    // test; the assertion below then reports it.
    for (int i = 0; i < 100 && eq.getTransitionState() != VTEQV1::Steady; ++i)
        run (eq, quiet);

    ASSERT_EQ (eq.getTransitionState(), VTEQV1::Steady);
}

/** An engaged equaliser with no transition running. */
void engageAndSettle (VTEQV1& eq)
{
    eq.setEnabled (true);
    settle (eq);
}

/** Steady-state amplitude ratio of the whole equaliser at an exact-bin sine. */
double measureGain (VTEQV1& eq, int bin, int measureLength = 8192, int settleLength = 16384)
{
    const int total = settleLength + measureLength;
    // The measuring window holds exactly bin whole periods, so the sums below pick out this
    // frequency without leakage. Bin 2000 is 2000 * 44100 / 8192, about 10766 Hz.
    const double hz = (double) bin * fs / measureLength;
    auto s = Signal::sine (total, hz);
    run (eq, s);
    double sn = 0.0, cs = 0.0;
    const double w = 2.0 * filterTestPi * bin / measureLength;

    // The first settleLength samples are skipped to let filter ringing, glides and the jump at the
    // signal's start die away.
    for (int i = settleLength; i < total; ++i)
    {
        sn += s.left[(size_t) i] * std::sin (w * i);
        cs += s.left[(size_t) i] * std::cos (w * i);
    }

    // 2 / N times the length of the sine and cosine sums is the amplitude whatever the phase, so
    // phase shift in the filters does not matter. The division by 0.5 removes the input amplitude.
    return 2.0 * std::hypot (sn, cs) / measureLength / 0.5;
}

double rms (const std::vector<float>& v, int from, int to)
{
    double sum = 0.0;

    for (int i = from; i < to; ++i)
        sum += (double) v[(size_t) i] * v[(size_t) i];

    // The lower limit of 1 avoids dividing by zero for an empty range, which gives 0.
    return std::sqrt (sum / std::max (1, to - from));
}

} // namespace

//==============================================================================
TEST (VTEQV1, StartsWithBandOneAsAQuietPeakAndTheOthersOff)
{
    VTEQV1 eq;
    const auto b0 = eq.getBandSettings (0);
    EXPECT_EQ (b0.type, (int) EQFilterType::Peak);
    // Band 0 has no gain yet, so the equaliser starts out neutral although this band is in the
    // chain.
    EXPECT_FLOAT_EQ (b0.frequency, 1000.0f);
    EXPECT_TRUE (b0.activated && b0.enabled);

    for (int b = 1; b < 8; ++b)
    {
        const auto s = eq.getBandSettings (b);
        EXPECT_FLOAT_EQ (s.frequency, 20.0f);
        EXPECT_FLOAT_EQ (s.frequencyEx, 20000.0f);
        EXPECT_FALSE (s.activated || s.enabled);
    }

    EXPECT_EQ (eq.getChainBands(), std::vector<int> { 0 });
    EXPECT_EQ (eq.getSoloBand(), -1);
    EXPECT_FLOAT_EQ (eq.getSampleRate(), 44100.0f);
    EXPECT_EQ (eq.countActivatedBands(), 1);
    EXPECT_EQ (eq.firstInactiveBand(), 1);
    EXPECT_FALSE (eq.isEnabled());
}

TEST (VTEQV1, SettingsFollowTheirThresholdsLimitsAndBandPassEdgeRules)
{
    struct Case
    {
        const char* what;
        int type;            // band type set first
        int kind;
        float value;
        float frequencyBefore, upperBefore;
        float expectedFrequency, expectedUpper;
    };

    // Band-pass edges keep a ratio of at least 1.2001. Asking for a lower edge of 1900 under an
    // upper one of 2000 stores 2000 / 1.2001, about 1666.5; asking for an upper edge of 1100 over
    // 1000 stores 1200.1. The rule is for band-pass only: the third row stores 20000 although its
    // upper edge is 20000 too.
    const Case cases[] = {
        { "frequency within 0.1 Hz ignored",     2, VTEQV1::kindFrequency,      1000.1f, 1000.0f, 20000.0f, 1000.0f,  20000.0f },
        { "frequency 5 stores 20",               2, VTEQV1::kindFrequency,      5.0f,    1000.0f, 20000.0f, 20.0f,    20000.0f },
        { "frequency 25000 stores 20000",        2, VTEQV1::kindFrequency,      25000.0f, 1000.0f, 20000.0f, 20000.0f, 20000.0f },
        { "band-pass lower edge kept 1.2 below", 5, VTEQV1::kindFrequency,      1900.0f, 1000.0f, 2000.0f, 2000.0f / 1.2001f, 2000.0f },
        { "band-pass upper edge kept 1.2 above", 5, VTEQV1::kindUpperFrequency, 1100.0f, 1000.0f, 2000.0f, 1000.0f, 1200.1f },
        { "upper edge within 0.01 ignored",      5, VTEQV1::kindUpperFrequency, 2000.005f, 1000.0f, 2000.0f, 1000.0f, 2000.0f },
        { "upper edge limited to 20000",         5, VTEQV1::kindUpperFrequency, 30000.0f, 1000.0f, 2000.0f, 1000.0f, 20000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VTEQV1 eq;
        // The type goes first because the edge rule depends on it, and the upper edge before the
        // lower so that the starting pair is accepted as given.
        eq.setBandParameter (0, VTEQV1::kindType, (float) c.type);
        eq.setBandParameter (0, VTEQV1::kindUpperFrequency, c.upperBefore);
        eq.setBandParameter (0, VTEQV1::kindFrequency, c.frequencyBefore);
        // Confirms the starting point, so that a failure further down can be put down to the
        // change under test.
        ASSERT_FLOAT_EQ (eq.getBandSettings (0).frequency, c.frequencyBefore);
        eq.setBandParameter (0, c.kind, c.value);
        EXPECT_NEAR (eq.getBandSettings (0).frequency, c.expectedFrequency, 0.01f);
        EXPECT_NEAR (eq.getBandSettings (0).frequencyEx, c.expectedUpper, 0.01f);
    }
}

TEST (VTEQV1, SmallQAndGainChangesAreIgnoredAndHostileValuesLimited)
{
    VTEQV1 eq;
    // Steps of 0.005 in q and 0.009 in gain are too small to count, so the stored values must not
    // move at all.
    eq.setBandParameter (0, VTEQV1::kindQ, 1.005f);
    eq.setBandParameter (0, VTEQV1::kindGain, 0.009f);
    EXPECT_FLOAT_EQ (eq.getBandSettings (0).q, 1.0f);
    EXPECT_FLOAT_EQ (eq.getBandSettings (0).gain, 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (int kind = 0; kind < 8; ++kind)
    {
        // NaN fails every ordered comparison, so a plain range limit may let it through. These
        // values have to be turned away, and the stored gain and type must be what they were.
        eq.setBandParameter (0, kind, nan);
        eq.setBandParameter (0, kind, inf);
    }

    // Band numbers just outside 0..7 and an unknown kind must be ignored, without touching band 0.
    eq.setBandParameter (-1, VTEQV1::kindGain, 3.0f);
    eq.setBandParameter (8, VTEQV1::kindGain, 3.0f);
    eq.setBandParameter (0, 99, 3.0f);
    EXPECT_FLOAT_EQ (eq.getBandSettings (0).gain, 0.0f);
    EXPECT_EQ (eq.getBandSettings (0).type, (int) EQFilterType::Peak);

    struct Case { int kind; float value; float expected; };
    // The rows run in order on one equaliser, each pair going from the upper limit to the lower.
    // 3.0e9 and 1.0e12 do not fit in an int, so type and order have to be limited as floats before
    // they are converted.
    const Case limits[] = {
        { VTEQV1::kindQ, 1.0e9f, 40.0f },   { VTEQV1::kindQ, -3.0f, 0.1f },
        { VTEQV1::kindGain, 400.0f, 18.0f }, { VTEQV1::kindGain, -1.0e30f, -18.0f },
        { VTEQV1::kindOrder, 1.0e12f, 6.0f }, { VTEQV1::kindOrder, -7.0f, 1.0f },
        { VTEQV1::kindType, 3.0e9f, 5.0f },   { VTEQV1::kindType, -2.0f, 0.0f },
    };

    for (const auto& c : limits)
    {
        eq.setBandParameter (0, c.kind, c.value);
        const auto s = eq.getBandSettings (0);
        const float stored = c.kind == VTEQV1::kindQ ? s.q : c.kind == VTEQV1::kindGain ? s.gain
                           : c.kind == VTEQV1::kindOrder ? (float) s.order : (float) s.type;
        EXPECT_FLOAT_EQ (stored, c.expected) << "kind " << c.kind << " value " << c.value;
    }

    EXPECT_EQ (eq.getPoolMisses(), 0);
}

TEST (VTEQV1, GainOfACutBandIsStoredAndChangesNoFilter)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindType, 0.0f);
    eq.setBandParameter (0, VTEQV1::kindFrequency, 200.0f);
    std::vector<float> grid, before, after;
    eq.makeLogFrequencyGrid (64, grid);
    eq.getBandResponse (0, grid, before);
    // The gain is kept for the day the band becomes a type that uses it. The responses are
    // compared for exact equality, so even a rounding difference would fail.
    eq.setBandParameter (0, VTEQV1::kindGain, 12.0f);
    eq.getBandResponse (0, grid, after);
    EXPECT_FLOAT_EQ (eq.getBandSettings (0).gain, 12.0f);
    EXPECT_EQ (before, after);
}

TEST (VTEQV1, QGainAndFrequencyRetuneInPlaceWithoutTransition)
{
    struct Case { int type; int kind; float value; bool changesResponse; };
    // The false rows are settings that the type does not use: gain on type 0, q on the band-pass
    // type 5, and the upper edge on type 2.
    const Case cases[] = {
        { 0, VTEQV1::kindQ, 4.0f, true },          { 0, VTEQV1::kindFrequency, 300.0f, true },
        { 0, VTEQV1::kindGain, 6.0f, false },      { 1, VTEQV1::kindGain, 6.0f, true },
        { 2, VTEQV1::kindQ, 4.0f, true },          { 3, VTEQV1::kindFrequency, 300.0f, true },
        { 4, VTEQV1::kindQ, 0.3f, true },          { 5, VTEQV1::kindQ, 4.0f, false },
        { 5, VTEQV1::kindFrequency, 300.0f, true }, { 5, VTEQV1::kindUpperFrequency, 5000.0f, true },
        { 2, VTEQV1::kindUpperFrequency, 5000.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " kind " << c.kind);
        VTEQV1 eq;
        eq.setBandParameter (0, VTEQV1::kindType, (float) c.type);
        // A non-zero gain matters here: at 0 dB a peak or shelf is flat, and a change of q or
        // frequency would leave the response as it was.
        eq.setBandParameter (0, VTEQV1::kindGain, -3.0f);
        engageAndSettle (eq);
        std::vector<float> grid, before, after;
        eq.makeLogFrequencyGrid (200, grid);
        eq.getBandResponse (0, grid, before);
        eq.setBandParameter (0, c.kind, c.value);
        // No audio runs between the setter and this query, so the response shows the new setting
        // at once, even though the sound may still be gliding.
        eq.getBandResponse (0, grid, after);
        EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
        EXPECT_EQ (before != after, c.changesResponse);
    }
}

TEST (VTEQV1, TheListenFilterFollowsItsBand)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::BandPass);
    eq.setBandParameter (0, VTEQV1::kindFrequency, 400.0f);
    eq.setBandParameter (0, VTEQV1::kindUpperFrequency, 800.0f);
    engageAndSettle (eq);
    eq.setSoloBand (0);
    settle (eq);
    // 3000 * 8192 / 44100 is 557.3, so bin 557, about 2998.5 Hz.
    const int bin3k = (int) std::lround (3000.0 * 8192 / fs);
    EXPECT_LT (measureGain (eq, bin3k), 0.05);

    // The band moves up to 2..6 kHz: its listen filter follows (the glide is over long before
    // the measurement) and the type change swaps it for a new one.
    eq.setBandParameter (0, VTEQV1::kindUpperFrequency, 6000.0f);
    eq.setBandParameter (0, VTEQV1::kindFrequency, 2000.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    EXPECT_NEAR (measureGain (eq, bin3k), 1.0, 0.1);

    // A high-cut acts above its frequency: that is where its listen filter listens.
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiCut);
    // While a band is soloed the listener hears its listen filter, so a type change swaps that and
    // reports SoloSwap where an unsoloed band reports BandSwap.
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::SoloSwap);
    settle (eq);
    EXPECT_LT (measureGain (eq, (int) std::lround (500.0 * 8192 / fs)), 0.05);
    EXPECT_NEAR (measureGain (eq, (int) std::lround (8000.0 * 8192 / fs)), 1.0, 0.1);
}

TEST (VTEQV1, TypeSwapHoldsTheOldBandThenCrossfadesOverATenthOfASecond)
{
    VTEQV1 eq;
    engageAndSettle (eq);

    // The 0 dB peak passes the sine unchanged; the new 1 kHz high-cut nearly removes it.
    const int total = hold + fadeLength + 2048;
    auto s = Signal::sine (total, 8000.0);
    // The copy must be taken before run overwrites the signal.
    const auto input = s.left;
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiCut);
    ASSERT_EQ (eq.getTransitionState(), VTEQV1::BandSwap);

    // Blocks of one sample allow the state to be checked at exact sample counts.
    run (eq, s, 1, 0, hold);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::BandSwap);

    for (int i = 0; i < hold; ++i)
        ASSERT_NEAR (s.left[(size_t) i], input[(size_t) i], 1.0e-5f) << i;

    // One sample short of the full fade the swap must still be running; the single sample after it
    // ends the swap. Together the two checks fix the length at hold + 4410.
    run (eq, s, 1, hold, hold + fadeLength - 1);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::BandSwap);
    run (eq, s, 1, hold + fadeLength - 1, hold + fadeLength);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    run (eq, s, 512, hold + fadeLength, total);

    // Mid-fade the level lies between the two paths; after it the cut is in force.
    const double midLevel = rms (s.left, hold + fadeLength / 2 - 200, hold + fadeLength / 2 + 200);
    EXPECT_GT (midLevel, 0.1);
    EXPECT_LT (midLevel, 0.3);
    EXPECT_LT (rms (s.left, hold + fadeLength, total), 0.02);
}

TEST (VTEQV1, CrossfadeBetweenEquivalentPathsKeepsTheLevel)
{
    // A 0 dB peak swapped for a 0 dB low shelf: both pass the signal, so a sound crossfade
    // must too (a decibel-curve crossfade would drop to about -84 dB half-way).
    VTEQV1 eq;
    engageAndSettle (eq);
    auto s = Signal::noise (hold + fadeLength + 512);
    const auto input = s.left;
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::LoShelf);
    run (eq, s);

    // With weights a and 1 - a, two paths that both pass x give a * x + (1 - a) * x = x. The check
    // therefore holds at each sample only if the weights add up to 1 throughout the fade.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (s.left[i], input[i], 1.0e-4f) << i;
}

TEST (VTEQV1, SoloTransitionsAndTheListenFilter)
{
    VTEQV1 eq;

    for (int b : { 3, 5 })
    {
        // Both flags are needed before a band joins the chain. The gains stay at 0 dB, so without
        // solo the chain is still neutral.
        eq.setBandParameter (b, VTEQV1::kindActivated, 1.0f);
        eq.setBandParameter (b, VTEQV1::kindEnabled, 1.0f);
        eq.setBandParameter (b, VTEQV1::kindFrequency, b == 3 ? 200.0f : 5000.0f);
    }

    engageAndSettle (eq);

    eq.setSoloBand (5);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::SoloIn);
    // A new solo band while the first solo is still fading in turns the transition into a swap;
    // nothing has to settle in between.
    eq.setSoloBand (3);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::SoloSwap);
    EXPECT_EQ (eq.getSoloBand(), 3);
    settle (eq);

    // Band 3 is a 200 Hz peak with q 1: its listen band passes 200 Hz and stops 5 kHz.
    EXPECT_NEAR (measureGain (eq, (int) std::lround (200.0 * 8192 / fs)), 1.0, 0.15);
    EXPECT_LT (measureGain (eq, (int) std::lround (5000.0 * 8192 / fs)), 0.01);

    // An invalid number is ignored and keeps the current solo, unlike -1, which ends it.
    eq.setSoloBand (9);   // not a band
    EXPECT_EQ (eq.getSoloBand(), 3);

    eq.setSoloBand (-1);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::SoloOut);
    settle (eq);
    EXPECT_NEAR (measureGain (eq, (int) std::lround (5000.0 * 8192 / fs)), 1.0, 0.01);

    // A soloed band that is switched off releases the solo.
    eq.setSoloBand (5);
    // If the solo stayed on a band that is off, the listener would be left with a band outside the
    // chain. Clearing it takes precedence, so the state is SoloOut and not BandFadeOut.
    eq.setBandParameter (5, VTEQV1::kindEnabled, 0.0f);
    EXPECT_EQ (eq.getSoloBand(), -1);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::SoloOut);
    EXPECT_EQ (eq.getChainBands(), (std::vector<int> { 0, 3 }));
}

TEST (VTEQV1, MakeupGainSilencesLeavesUntouchedOrScales)
{
    struct Case { float db; float factor; };

    // From -100 dB down the factor is exactly 0. 6 dB is 10^(6 / 20) = 1.995, and 50 dB is first
    // limited to 18 dB, which gives 10^0.9 = 7.943.
    for (const auto& c : { Case { -100.0f, 0.0f }, Case { -200.0f, 0.0f }, Case { 0.0f, 1.0f }, Case { 6.0f, 1.9952623f }, Case { 50.0f, 7.9432823f } })
    {
        VTEQV1 eq;
        eq.setBandParameter (0, VTEQV1::kindEnabled, 0.0f);   // an empty chain
        engageAndSettle (eq);
        // Set in the steady state, the gain applies in full from the very first sample; the loop
        // below starts at index 0.
        eq.setMakeupGain (c.db);
        auto s = Signal::noise (1000);
        const auto input = s.left;
        run (eq, s);

        for (size_t i = 0; i < input.size(); ++i)
        {
            if (c.factor == 1.0f)
                ASSERT_EQ (s.left[i], input[i]);   // bit-exact, no multiplication
            else
                ASSERT_FLOAT_EQ (s.left[i], input[i] * c.factor);
        }
    }
}

TEST (VTEQV1, BypassFadesToTheDryInputBitExactAndEngageStartsFromIt)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindGain, 12.0f);
    engageAndSettle (eq);

    eq.setEnabled (false);
    // Bypassing is a ChainSwap towards the dry signal, and isFadingOut is what tells it from other
    // chain swaps. The equaliser must still be called until it returns false.
    EXPECT_TRUE (eq.isFadingOut());
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::ChainSwap);
    settle (eq);
    EXPECT_FALSE (eq.isFadingOut());

    auto s = Signal::noise (4096);
    const auto input = s.left;
    run (eq, s);
    // Exact equality: once out, the samples have to pass unprocessed, not through neutral filters
    // that would round them.
    EXPECT_EQ (s.left, input);

    // Bypass then engage at once: the bypass is dropped and the fade starts from dry.
    VTEQV1 eq2;
    eq2.setBandParameter (0, VTEQV1::kindGain, 12.0f);
    engageAndSettle (eq2);
    eq2.bypass();
    eq2.engage();
    EXPECT_EQ (eq2.getTransitionState(), VTEQV1::EngageIn);
    auto t = Signal::noise (64);
    const auto dry = t.left;
    run (eq2, t);
    EXPECT_FLOAT_EQ (t.left[0], dry[0]);

    // After 63 samples of a 4410-sample fade the new path has a weight of only about 1.4 %, so the
    // output must still lie close to dry.
    for (int i = 1; i < 64; ++i)
        EXPECT_NEAR (t.left[(size_t) i], dry[(size_t) i], 0.05f);
}

TEST (VTEQV1, MakeupGainFadesInAndOutWithEngageAndBypass)
{
    // The effects module does not call a switched-out equaliser: its output must meet the
    // dry signal at both ends of the fades, make-up gain included.
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindEnabled, 0.0f);   // only the make-up gain acts
    eq.setMakeupGain (12.0f);
    const float g = std::pow (10.0f, 12.0f / 20.0f);

    // Room for the engage fade and then the hold and fade of the bypass, with a dry stretch at the
    // end. A constant input makes the output trace the gain curve directly.
    Signal s (hold + 2 * fadeLength + 4096);
    std::fill (s.left.begin(), s.left.end(), 0.5f);
    std::fill (s.right.begin(), s.right.end(), 0.5f);
    eq.setEnabled (true);
    run (eq, s, 512, 0, fadeLength + 512);
    EXPECT_FLOAT_EQ (s.left[0], 0.5f);
    // Full gain just 100 samples after fadeLength shows that engaging fades at once, without the
    // hold that a bypass has.
    EXPECT_FLOAT_EQ (s.left[(size_t) fadeLength + 100], 0.5f * g);

    eq.setEnabled (false);
    run (eq, s, 512, fadeLength + 512, (int) s.left.size());
    EXPECT_FLOAT_EQ (s.left[(size_t) fadeLength + 600], 0.5f * g);   // the hold of the bypass
    EXPECT_EQ (s.left.back(), 0.5f);
    EXPECT_FALSE (eq.isFadingOut());

    // 12 dB takes 0.5 up to about 1.99, a rise of 1.49. Spread over 4410 samples that is about
    // 0.0003 per sample, well within the limit, whereas a missing fade at either end would show as
    // one large step.
    for (size_t i = 1; i < s.left.size(); ++i)
        ASSERT_LT (std::fabs (s.left[i] - s.left[i - 1]), 0.002f) << i;
}

TEST (VTEQV1, ARebuildDuringTheBypassFadeLetsItFinish)
{
    VTEQV1 eq;
    eq.setMakeupGain (6.0f);
    eq.setBandParameter (0, VTEQV1::kindGain, 12.0f);
    engageAndSettle (eq);
    eq.setEnabled (false);
    Signal s (hold + fadeLength + 1024);
    std::fill (s.left.begin(), s.left.end(), 0.25f);
    std::fill (s.right.begin(), s.right.end(), 0.25f);
    run (eq, s, 512, 0, 1024);
    // The rebuild must not turn the fade-out back into a normal chain, or the equaliser would
    // never reach the dry signal its caller is waiting for.
    eq.rebuildFilters();   // a preset loaded while the equaliser fades out
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::ChainSwap);
    run (eq, s, 512, 1024, (int) s.left.size());
    EXPECT_FALSE (eq.isFadingOut());
    EXPECT_EQ (s.left.back(), 0.25f);

    // Index 1024 is compared with 1023, the last sample before the rebuild, so a click at the
    // rebuild itself is caught too. Earlier samples are left out, where the jump from silence to
    // 0.25 makes the filter ring.
    for (size_t i = 1024; i < s.left.size(); ++i)
        ASSERT_LT (std::fabs (s.left[i] - s.left[i - 1]), 0.002f) << i;
}

TEST (VTEQV1, GlobalBypassAndTheEqualiserSwitchTogether)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindGain, 12.0f);
    engageAndSettle (eq);

    eq.bypass();              // effects switched off globally
    settle (eq);
    eq.setEnabled (false);    // then the equaliser's own switch: already out, nothing to fade
    // Two switches lead to the same dry state. The second must not start a fade, because the
    // output is already dry and a caller that has stopped calling would never see it finish.
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    EXPECT_FALSE (eq.isFadingOut());

    auto s = Signal::noise (1024);
    const auto input = s.left;
    run (eq, s);
    EXPECT_EQ (s.left, input);

    // Switched on again while the effects are off, then the effects come back: the module
    // starts calling, and the equaliser fades in from the dry signal it last passed.
    eq.setEnabled (true);
    eq.engage();
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::EngageIn);
    auto t = Signal::noise (64);
    const auto dry = t.left;
    run (eq, t);
    // The first sample equals the input even though the band has 12 dB of gain, so the fade starts
    // from weight 0.
    EXPECT_FLOAT_EQ (t.left[0], dry[0]);
}

TEST (VTEQV1, ChangesWhileSwitchedOutAreSilentAndStartNoTransition)
{
    VTEQV1 eq;
    engageAndSettle (eq);
    eq.setEnabled (false);
    settle (eq);

    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiCut);
    eq.setSoloBand (0);
    eq.rebuildFilters();
    // With the output dry there is nothing to crossfade, so new filters can be put in place
    // directly. A transition started here would be left hanging if processBlock were not called.
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);

    auto s = Signal::noise (2048);
    const auto input = s.left;
    run (eq, s);
    EXPECT_EQ (s.left, input);
}

TEST (VTEQV1, BandsOutsideTheChainChangeWithoutTransition)
{
    VTEQV1 eq;
    engageAndSettle (eq);
    auto s = Signal::noise (4096);
    const auto input = s.left;

    eq.setBandParameter (4, VTEQV1::kindType, (float) EQFilterType::HiCut);
    eq.setBandParameter (4, VTEQV1::kindOrder, 6.0f);
    // Enabled without activated does not put the band into the chain, so these changes remain
    // inaudible.
    eq.setBandParameter (4, VTEQV1::kindEnabled, 1.0f);   // activated bit still clear
    eq.setBandParameter (4, VTEQV1::kindEnabled, 0.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);

    run (eq, s);

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (s.left[i], input[i], 1.0e-5f);
}

TEST (VTEQV1, BandsJoinAndLeaveTheChainWithCrossfades)
{
    VTEQV1 eq;
    // Set while the band is outside the chain, so 18 dB of gain starts no transition and is not
    // heard yet.
    eq.setBandParameter (2, VTEQV1::kindGain, 18.0f);
    eq.setBandParameter (2, VTEQV1::kindFrequency, 3000.0f);
    engageAndSettle (eq);

    // Joining: the band runs alongside for the hold, then fades in.
    eq.setBandParameter (2, VTEQV1::kindActivated, 1.0f);
    eq.setBandParameter (2, VTEQV1::kindEnabled, 1.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::BandSwap);
    // getChainBands gives the chain being faded to, not what is still being heard; below, band 2
    // likewise leaves the list as soon as its fade-out starts.
    EXPECT_EQ (eq.getChainBands(), (std::vector<int> { 0, 2 }));
    auto s = Signal::sine (hold, 3000.0);
    const auto input = s.left;
    run (eq, s);

    for (int i = 0; i < hold; ++i)
        ASSERT_NEAR (s.left[(size_t) i], input[(size_t) i], 1.0e-5f);

    settle (eq);
    // 18 dB is a factor of 10^0.9, about 7.94.
    EXPECT_NEAR (measureGain (eq, (int) std::lround (3000.0 * 8192 / fs)), std::pow (10.0, 18.0 / 20.0), 0.1);

    // Leaving: a fade-out over 0.1 s from the chain with the band to the chain without.
    eq.setBandParameter (2, VTEQV1::kindEnabled, 0.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::BandFadeOut);
    EXPECT_EQ (eq.getChainBands(), std::vector<int> { 0 });
    auto t = Signal::sine (fadeLength, 3000.0);
    // Nine blocks of 490 samples are exactly 4410, so the steady state afterwards shows that
    // leaving has no hold before its fade.
    run (eq, t, 490);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    // At the start of the fade the band is still almost fully heard: 0.354 * 7.94 is an RMS of
    // about 2.8.
    EXPECT_GT (rms (t.left, 0, 100), 2.0);
    EXPECT_NEAR (measureGain (eq, (int) std::lround (3000.0 * 8192 / fs)), 1.0, 0.01);
}

TEST (VTEQV1, PresetLoadingStoresThenRebuildsWithOneCrossfade)
{
    VTEQV1 eq;
    engageAndSettle (eq);
    // With live updates off the setters only store values; the chain and its filters stay as they
    // are. rebuildFilters then takes up all the changes in a single crossfade, where separate
    // updates would keep interrupting one another's transitions.
    eq.setLiveBandUpdates (false);
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiShelf);
    eq.setBandParameter (0, VTEQV1::kindGain, -12.0f);
    eq.setBandParameter (1, VTEQV1::kindActivated, 1.0f);
    eq.setBandParameter (1, VTEQV1::kindEnabled, 1.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    EXPECT_EQ (eq.getChainBands(), std::vector<int> { 0 });
    eq.setLiveBandUpdates (true);
    eq.rebuildFilters();
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::ChainSwap);
    EXPECT_EQ (eq.getChainBands(), (std::vector<int> { 0, 1 }));
    settle (eq);
    EXPECT_NEAR (20.0 * std::log10 (measureGain (eq, 2000)), -12.0, 0.2);   // ~10.8 kHz
}

TEST (VTEQV1, SameSampleRateRebuildsNothing)
{
    VTEQV1 eq;
    engageAndSettle (eq);
    // The current rate, NaN and a negative rate must all be ignored. Since the state is read only
    // after the three calls, any one of them starting a rebuild would show.
    eq.setSampleRate (44100.0f);
    eq.setSampleRate (std::numeric_limits<float>::quiet_NaN());
    eq.setSampleRate (-48000.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::Steady);
    eq.setSampleRate (48000.0f);
    EXPECT_EQ (eq.getTransitionState(), VTEQV1::ChainSwap);
    EXPECT_FLOAT_EQ (eq.getSampleRate(), 48000.0f);
}

TEST (VTEQV1, LongBlocksDuringATransitionMatchShortOnes)
{
    // Each render builds its own equaliser and the same noise, so the block size is the only
    // difference. Exact equality requires that hold and fade are counted in samples and that a
    // long block spanning their ends is split there.
    auto render = [] (int blockSize)
    {
        VTEQV1 eq;
        engageAndSettle (eq);
        eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::LoCut);
        auto s = Signal::noise (hold + fadeLength + 1000);
        run (eq, s, blockSize);
        return s.left;
    };

    const auto short512 = render (512);
    const auto long1024 = render (1024);
    const auto long3000 = render (3000);
    EXPECT_EQ (short512, long1024);
    EXPECT_EQ (short512, long3000);
}

TEST (VTEQV1, MeasuredResponseIsTheProductOfTheBandResponses)
{
    VTEQV1 eq;
    const struct { int band; int type; float f; float q; float gain; int order; } setup[] = {
        { 0, (int) EQFilterType::Peak,    1000.0f, 2.0f,  6.0f, 2 },
        { 1, (int) EQFilterType::LoCut,     80.0f, 1.0f,  0.0f, 4 },
        { 2, (int) EQFilterType::HiShelf, 6000.0f, 1.0f, -5.0f, 2 },
        { 3, (int) EQFilterType::HiCut,  15000.0f, 1.0f,  0.0f, 3 },
    };

    // The settings are made before the equaliser is engaged, so no glide or swap is left to
    // disturb the measurement.
    for (const auto& b : setup)
    {
        eq.setBandParameter (b.band, VTEQV1::kindType, (float) b.type);
        eq.setBandParameter (b.band, VTEQV1::kindFrequency, b.f);
        eq.setBandParameter (b.band, VTEQV1::kindQ, b.q);
        eq.setBandParameter (b.band, VTEQV1::kindGain, b.gain);
        eq.setBandParameter (b.band, VTEQV1::kindOrder, (float) b.order);
        eq.setBandParameter (b.band, VTEQV1::kindActivated, 1.0f);
        eq.setBandParameter (b.band, VTEQV1::kindEnabled, 1.0f);
    }

    engageAndSettle (eq);
    EXPECT_EQ (eq.getChainBands(), (std::vector<int> { 0, 1, 2, 3 }));

    for (int bin : { 12, 30, 100, 186, 400, 1100, 2600 })
    {
        // The query takes an angular frequency per sample. Bin 186 of 8192 at 44.1 kHz is about
        // 1001 Hz, close to the centre of the peak.
        const float w = (float) (2.0 * filterTestPi * bin / 8192);
        double expectedDb = 0.0;

        for (const auto& b : setup)
        {
            std::vector<float> db;
            eq.getBandResponse (b.band, { w }, db);
            // Bands in series multiply, so their decibel values add up.
            expectedDb += db[0];
        }

        EXPECT_NEAR (20.0 * std::log10 (measureGain (eq, bin)), expectedDb, 0.05) << "bin " << bin;
    }
}

TEST (VTEQV1, BandRangesAndMagnitudeQueries)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindQ, 2.0f);
    const auto [low, high] = eq.getBandRange (0);
    // The edges of a peak lie symmetrically around its frequency on a logarithmic scale, with a
    // width of frequency / q. For 1000 Hz and q 2 that is about 780.8 and 1280.8 Hz: product
    // 1000000, difference 500.
    EXPECT_NEAR (low * high, 1000.0f * 1000.0f, 1.0f);
    EXPECT_NEAR (high - low, 500.0f, 0.01f);

    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::LoCut);
    // For cuts and shelves the range is the side the filter acts on: below the frequency for a low
    // cut, above it for a high shelf.
    EXPECT_EQ (eq.getBandRange (0), std::make_pair (20.0f, 1000.0f));
    EXPECT_TRUE (eq.isCutType (0));
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiShelf);
    EXPECT_EQ (eq.getBandRange (0), std::make_pair (1000.0f, 20000.0f));
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::BandPass);
    EXPECT_TRUE (eq.isBandPass (0));
    EXPECT_EQ (eq.getBandRange (0), std::make_pair (1000.0f, 20000.0f));

    // Every type answers in dB: a band-pass is near 0 dB inside its band and far down outside.
    EXPECT_NEAR (eq.getBandMagnitudeAt (0, std::log10 (4000.0f)), 0.0f, 1.0f);
    EXPECT_LT (eq.getBandMagnitudeAt (0, std::log10 (100.0f)), -30.0f);

    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::Peak);
    eq.setBandParameter (0, VTEQV1::kindGain, 9.0f);
    EXPECT_NEAR (eq.getBandMagnitudeAt (0, 3.0f), 9.0f, 0.01f);

    std::vector<float> grid;
    // Three points on a logarithmic grid are the two ends and their geometric mean, 632.4555 Hz,
    // each given as an angular frequency.
    eq.makeLogFrequencyGrid (3, grid);
    ASSERT_EQ (grid.size(), 3u);
    EXPECT_NEAR (grid[0], eq.toAngularFrequency (20.0f), 1.0e-6f);
    EXPECT_NEAR (grid[1], eq.toAngularFrequency (632.4555f), 1.0e-5f);
    EXPECT_NEAR (grid[2], eq.toAngularFrequency (20000.0f), 1.0e-4f);
}

TEST (VTEQV1, MonoBlocksAreEqualisedToo)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiCut);
    engageAndSettle (eq);
    auto s = Signal::sine (16384, 8000.0);
    // The array holds a single pointer, so reading a second channel would go past its end.
    float* channels[] = { s.left.data() };

    for (int start = 0; start < 16384; start += 512)
        eq.processBlock (channels, 1, start, 512);

    EXPECT_LT (rms (s.left, 8192, 16384), 0.02);
}

TEST (VTEQV1, ParameterChangesAndTransitionsAllocateNothing)
{
    VTEQV1 eq;

    for (int b = 0; b < 8; ++b)
    {
        eq.setBandParameter (b, VTEQV1::kindActivated, 1.0f);
        eq.setBandParameter (b, VTEQV1::kindEnabled, 1.0f);
        eq.setBandParameter (b, VTEQV1::kindFrequency, 100.0f * (float) (b + 1));
    }

    engageAndSettle (eq);
    auto s = Signal::noise (512);
    std::uint32_t seed = 1;
    // A small generator with a fixed seed, so each run makes the same sequence of changes. The
    // lowest bits are shifted out because they repeat after short periods; the result lies in
    // 0..n-1.
    auto next = [&seed] (int n) { seed = seed * 1664525u + 1013904223u; return (int) ((seed >> 8) % (std::uint32_t) n); };

    // Construction, the band setup and the noise buffer come before the counter, so it sees only
    // the changes and the processing.
    vgk::test::AllocationCounter counter;

    // Host automation arrives on the audio thread between blocks: every kind of change,
    // interrupting transitions of every kind.
    for (int i = 0; i < 3000; ++i)
    {
        const int band = next (8);

        switch (next (12))
        {
            case 0:  eq.setBandParameter (band, VTEQV1::kindType, (float) next (6)); break;
            case 1:  eq.setBandParameter (band, VTEQV1::kindOrder, (float) (1 + next (6))); break;
            case 2:  eq.setBandParameter (band, VTEQV1::kindQ, 0.1f + (float) next (400) * 0.1f); break;
            case 3:  eq.setBandParameter (band, VTEQV1::kindGain, (float) next (37) - 18.0f); break;
            // Reaches 20019 Hz, a little beyond the 20 kHz limit, so limiting is exercised too.
            case 4:  eq.setBandParameter (band, VTEQV1::kindFrequency, 20.0f + (float) next (20000)); break;
            case 5:  eq.setBandParameter (band, VTEQV1::kindUpperFrequency, 20.0f + (float) next (20000)); break;
            case 6:  eq.setBandParameter (band, VTEQV1::kindActivated, (float) next (2)); break;
            case 7:  eq.setBandParameter (band, VTEQV1::kindEnabled, (float) next (2)); break;
            // Gives -1..7, where -1 releases the solo.
            case 8:  eq.setSoloBand (next (9) - 1); break;
            case 9:  eq.setEnabled (next (4) != 0); break;
            case 10: eq.setMakeupGain ((float) next (37) - 18.0f); break;
            default: eq.rebuildFilters(); break;
        }

        float* channels[] = { s.left.data(), s.right.data() };
        // Block lengths vary from 1 to 512, so changes interrupt the holds and fades at irregular
        // points.
        eq.processBlock (channels, 2, 0, 1 + next (512));
    }

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (eq.getPoolMisses(), 0);
}

TEST (VTEQV1, SurvivesExtremeInputsSteadyAndDuringTransitions)
{
    for (bool transitions : { false, true })
    {
        SCOPED_TRACE (transitions ? "during transitions" : "steady");
        VTEQV1 eq;
        const int types[] = { 0, 1, 2, 3, 4, 5, 2, 0 };

        for (int b = 0; b < 8; ++b)
        {
            eq.setBandParameter (b, VTEQV1::kindType, (float) types[b]);
            // Order, q and gain sit at their upper limits, the settings that ring longest and
            // amplify most. The frequencies run from 30 Hz to 30 * 64 = 1920 Hz.
            eq.setBandParameter (b, VTEQV1::kindOrder, 6.0f);
            eq.setBandParameter (b, VTEQV1::kindQ, 40.0f);
            eq.setBandParameter (b, VTEQV1::kindGain, 18.0f);
            eq.setBandParameter (b, VTEQV1::kindFrequency, 30.0f * (float) (b + 1) * (float) (b + 1));
            eq.setBandParameter (b, VTEQV1::kindActivated, 1.0f);
            eq.setBandParameter (b, VTEQV1::kindEnabled, 1.0f);
        }

        eq.setMakeupGain (18.0f);
        engageAndSettle (eq);
        int blocks = 0;

        vgk::test::expectSurvivesExtremeInputs ([&] (float* const* channels, int numChannels, int numFrames)
        {
            // blocks counts only in the second round. Every third block changes one band: at block
            // 3 that is band 1, to type (1 + 3) % 6 = 4 with the solo released; at block 15 it is
            // band 5, to type (5 + 15) % 6 = 2, and this band is soloed.
            if (transitions && ++blocks % 3 == 0)
            {
                const int band = (blocks / 3) % 8;
                eq.setBandParameter (band, VTEQV1::kindType, (float) ((types[band] + blocks) % 6));
                eq.setSoloBand ((blocks / 3) % 5 == 0 ? band : -1);
            }

            eq.processBlock (channels, numChannels, 0, numFrames);
        });
    }
}

TEST (VTEQV1, ParameterThreadAndAudioThreadTogether)
{
    VTEQV1 eq;
    engageAndSettle (eq);
    // An atomic flag, because both threads use it. The thread captures it and the equaliser by
    // reference, so it must be joined before either goes out of scope.
    std::atomic<bool> stop { false };

    std::thread parameters ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Band and kind use the same remainder, so band 0 gets kind 0, band 1 kind 1 and so
            // on, with values from 1 to 6001 that often have to be limited.
            eq.setBandParameter (i % 8, i % 8, (float) (i % 7) * 1000.0f + 1.0f);
            eq.setSoloBand (i % 11 == 0 ? i % 8 : -1);
        }
    });

    auto s = Signal::noise (512);

    for (int i = 0; i < 400; ++i)
    {
        float* channels[] = { s.left.data(), s.right.data() };
        eq.processBlock (channels, 2, 0, 512);

        // Which settings are in force depends on timing, so no exact output can be expected, only
        // finite samples.
        for (float x : s.left)
            ASSERT_TRUE (std::isfinite (x));
    }

    stop = true;
    parameters.join();
}

TEST (VTEQV1, AnalysisSeesTheBlockBeforeAndAfterTheEqualiser)
{
    VTEQV1 eq;
    // This gain silences the output, so the two spectra differ as much as possible: the input side
    // must show the tone and the output side next to nothing.
    eq.setMakeupGain (-100.0f);
    engageAndSettle (eq);
    eq.analysisEnabled = true;
    auto s = Signal::sine (44100, 1000.0);
    run (eq, s);

    struct XY { float x, y; };
    std::vector<XY> in (501), out (501);
    float inPeak = 0.0f, outPeak = 0.0f;

    // Draining the queue also matters for the end of the test, where a spectrum left over would
    // look like one made after analysis was switched off.
    while (eq.readSpectra (in.data(), out.data(), 501))
        for (int k = 0; k < 501; ++k)
        {
            inPeak = std::max (inPeak, in[(size_t) k].y);
            outPeak = std::max (outPeak, out[(size_t) k].y);
        }

    EXPECT_GT (inPeak, 100.0f);
    EXPECT_LT (outPeak, 1.0e-3f);

    // Switched off, nothing more is produced.
    eq.analysisEnabled = false;
    run (eq, s);
    EXPECT_FALSE (eq.readSpectra (in.data(), out.data(), 501));
}

TEST (VTEQV1, GoldenRender)
{
    VTEQV1 eq;
    eq.setBandParameter (0, VTEQV1::kindGain, 6.0f);
    eq.setBandParameter (0, VTEQV1::kindQ, 3.0f);
    eq.setBandParameter (1, VTEQV1::kindType, (float) EQFilterType::LoCut);
    eq.setBandParameter (1, VTEQV1::kindFrequency, 120.0f);
    eq.setBandParameter (1, VTEQV1::kindOrder, 4.0f);
    eq.setBandParameter (1, VTEQV1::kindActivated, 1.0f);
    eq.setBandParameter (1, VTEQV1::kindEnabled, 1.0f);
    eq.setBandParameter (2, VTEQV1::kindType, (float) EQFilterType::BandPass);
    eq.setBandParameter (2, VTEQV1::kindFrequency, 300.0f);
    eq.setBandParameter (2, VTEQV1::kindUpperFrequency, 9000.0f);
    eq.setBandParameter (2, VTEQV1::kindActivated, 1.0f);
    eq.setBandParameter (2, VTEQV1::kindEnabled, 1.0f);
    eq.setMakeupGain (-3.0f);
    eq.setEnabled (true);

    // The equaliser is not settled first, so the engage fade of 4410 samples is part of the render
    // and is over before the change at 8192.
    auto s = Signal::noise (16384);
    run (eq, s, 512, 0, 8192);
    eq.setBandParameter (0, VTEQV1::kindType, (float) EQFilterType::HiShelf);   // a swap mid-render
    // The glide starts while the type swap of band 0 is running, so the render covers the two
    // together.
    eq.setBandParameter (2, VTEQV1::kindFrequency, 500.0f);                   // a glide
    run (eq, s, 512, 8192, 16384);

    std::vector<float> render;
    render.reserve (s.left.size() * 2);

    for (size_t i = 0; i < s.left.size(); ++i)
    {
        // Left and right are interleaved, left at index 2i and right at 2i + 1. The reference is
        // compared in this order, so changing it would invalidate the stored render.
        render.push_back (s.left[i]);
        render.push_back (s.right[i]);
    }

    vgk::test::expectMatchesGolden ("eq_eight_band", render, 1.0e-5f);
}

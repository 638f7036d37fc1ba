/*
 * Checks a compressor's gain curve, detector paths, timing, make-up gain, meters and threading
 * against values worked out here. Most tests set up a new VTCompV1, send a generated signal
 * through render() and read the gain from the output or the getters. A curve change goes from a
 * setter into a new table, made by updateGainTable() or the builder thread, and the audio side
 * takes that table over at its next process() call. render() therefore builds the table first, so
 * its results do not hang on thread timing. selectPath() picks one of four detector paths, and
 * loops over allPaths repeat a check on each.
 */
#include "fx/VTCompV1.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "support/GoldenRender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Path = VTCompV1::DetectorPath;

constexpr double fs = 44100.0;
constexpr double pi = 3.14159265358979323846;

const Path allPaths[] { Path::peakFixed, Path::rmsFixed, Path::peakAdaptive, Path::rmsAdaptive };

const char* nameOf (Path p)
{
    switch (p)
    {
        case Path::peakFixed:    return "peak fixed";
        case Path::rmsFixed:     return "rms fixed";
        case Path::peakAdaptive: return "peak adaptive";
        case Path::rmsAdaptive:  return "rms adaptive";
    }
    return "?";
}

// A path is the combination of two switches, RMS or peak and adaptive or fixed release. Both are
// written on each call, so a path chosen earlier on the same compressor leaves nothing behind.
void selectPath (VTCompV1& comp, Path p)
{
    comp.setRmsDetection (p == Path::rmsFixed || p == Path::rmsAdaptive);
    comp.setAutoRelease (p == Path::peakAdaptive || p == Path::rmsAdaptive);
}

// Converts an amplitude ratio, not a power: 0.5 gives about -6.02 dB.
double dB (double v) { return 20.0 * std::log10 (v); }
double fromDb (double d) { return std::pow (10.0, d / 20.0); }

/** The designed static curve: output level for input level x (hard knee). */
double designedOutputDb (double x, double threshold, double ratio)
{
    // Levels above 0 dB are treated as 0 dB, so a caller that wants the gain must subtract the
    // limited level too. With threshold -24 and ratio 4, an input of -12 gives -24 + 12 / 4 = -21,
    // a gain of -9 dB.
    x = std::min (x, 0.0);
    return x <= threshold ? x : threshold + (x - threshold) / ratio;
}

/** Runs a stereo (or mono) signal through the compressor in 512-sample blocks, after
    applying any curve change at once (rather than waiting for the builder thread). */
template <typename Signal>
void render (VTCompV1& comp, int numChannels, int numSamples, Signal signal,
             std::vector<float>* left = nullptr, std::vector<float>* right = nullptr)
{
    comp.updateGainTable();
    std::vector<float> l (512), r (512);

    for (int start = 0; start < numSamples; start += 512)
    {
        // The last block may be shorter: 2000 samples run as three blocks of 512 and one of 464.
        const int n = std::min (512, numSamples - start);

        // The signal is called once per sample and its value goes to both channels, so a source
        // with state, such as Noise, stays in step.
        for (int i = 0; i < n; ++i)
            l[(size_t) i] = r[(size_t) i] = signal (start + i);

        float* channels[] = { l.data(), r.data() };
        comp.process (channels, numChannels, n);

        // process() works in place, so l and r now hold the output. It is appended, which means
        // that a caller reusing a vector has to clear it first.
        if (left != nullptr)
            left->insert (left->end(), l.begin(), l.begin() + n);
        if (right != nullptr && numChannels == 2)
            right->insert (right->end(), r.begin(), r.begin() + n);
    }
}

/** Deterministic noise in [-1, 1). */
struct Noise
{
    unsigned state = 12345u;
    // Relies on unsigned arithmetic wrapping at 32 bits. Dividing by 2^31 and subtracting 1
    // centres the values on zero, and the fixed start state gives each new Noise the same
    // sequence.
    float operator()() { state = state * 1664525u + 1013904223u; return (float) ((double) state / 2147483648.0 - 1.0); }
};
} // namespace

//==============================================================================
TEST (VTCompV1, TableCoversMinus60To0DbIn1201Steps)
{
    VTCompV1 comp;
    const auto* table = comp.getActiveTable();
    ASSERT_NE (table, nullptr);
    // Both end points count: 60 dB / 0.05 dB = 1200 steps, so 1201 values.
    EXPECT_EQ (table->values.size(), 1201u);
    EXPECT_DOUBLE_EQ (table->getX0(), -60.0);
    EXPECT_NEAR (table->getStep(), 0.05, 1e-7);
    // The constructor builds the first table, so build counts in the later tests start from 1.
    EXPECT_EQ (comp.getTableBuildCount(), 1);
}

TEST (VTCompV1, SmallSettingChangesDoNotRebuildTheTable)
{
    VTCompV1 comp; // threshold -18, ratio 4, hard knee
    struct Case { const char* what; std::function<void()> change; int builds; };
    // The cases run in order on one compressor, and builds is the running total. Moves of less
    // than 0.01 leave it alone, a NaN is ignored, and -500 and -90 both end up at -59.9, so that
    // pair adds a single build.
    const Case cases[] {
        { "threshold within 0.01", [&] { comp.setThreshold (-18.009f); }, 1 },
        { "ratio within 0.01",     [&] { comp.setRatio (4.009f); }, 1 },
        { "knee already hard",     [&] { comp.setSoftKnee (false); }, 1 },
        { "threshold moved",       [&] { comp.setThreshold (-18.02f); }, 2 },
        { "ratio moved",           [&] { comp.setRatio (4.5f); }, 3 },
        { "knee made soft",        [&] { comp.setSoftKnee (true); }, 4 },
        { "knee soft again",       [&] { comp.setSoftKnee (true); }, 4 },
        { "NaN threshold",         [&] { comp.setThreshold (std::nanf ("")); }, 4 },
        { "threshold clamped to -59.9 twice", [&] { comp.setThreshold (-500.0f); comp.setThreshold (-90.0f); }, 5 },
    };

    for (const auto& c : cases)
    {
        c.change();
        comp.updateGainTable(); // or the builder thread did it already: one build either way
        EXPECT_EQ (comp.getTableBuildCount(), c.builds) << c.what;
    }

    // The NaN and the out-of-range values must not have disturbed the stored settings: the
    // threshold is at its limit and the ratio is still the last valid one.
    EXPECT_FLOAT_EQ (comp.getThreshold(), -59.9f);
    EXPECT_FLOAT_EQ (comp.getRatio(), 4.5f);
}

TEST (VTCompV1, NewTableIsTakenOverAtTheNextBlock)
{
    VTCompV1 comp;
    const auto* before = comp.getActiveTable();
    // Read while this table is still active. After the takeover the old pointer is only compared,
    // never followed.
    const double gainAtMinus6 = before->lookup (-6.0);

    comp.setThreshold (-40.0f);
    comp.setRatio (8.0f);
    comp.updateGainTable();
    EXPECT_EQ (comp.getActiveTable(), before) << "the audio side keeps its table until the next block";

    // A block of one sample is enough to trigger the takeover.
    render (comp, 2, 1, [] (int) { return 0.0f; });
    ASSERT_NE (comp.getActiveTable(), before);
    EXPECT_LT (comp.getActiveTable()->lookup (-6.0), gainAtMinus6);
    // At -8 dB the input is 32 dB over the threshold, which 8:1 turns into 4 dB: output -36, so a
    // gain of -28 dB. Adding 8 takes the input level back out.
    EXPECT_NEAR (dB (comp.getActiveTable()->lookup (-8.0)), designedOutputDb (-8.0, -40.0, 8.0) + 8.0, 1e-3);
    comp.freeRetiredTable(); // the replaced table goes back here, off the audio thread
}

TEST (VTCompV1, SoftKneeSpans30DbAroundTheThresholdInsideTheRange)
{
    struct Case { float threshold, kneeStart, kneeEnd; };
    // The knee keeps its 30 dB width and is shifted, not cut, at the ends of the range. A
    // threshold of -50 would give -65 to -35 and becomes -60 to -30; -5 would give -20 to +10 and
    // becomes -30 to 0.
    const Case cases[] { { -18.0f, -33.0f, -3.0f }, { -50.0f, -60.0f, -30.0f }, { -5.0f, -30.0f, 0.0f } };
    // Matches the ratio a new compressor starts with; the loop below does not set it.
    const double ratio = 4.0;

    for (const auto& c : cases)
    {
        VTCompV1 comp;
        comp.setThreshold (c.threshold);
        comp.setSoftKnee (true);
        render (comp, 2, 1, [] (int) { return 0.0f; });
        const auto& table = *comp.getActiveTable();
        const auto gainDb = [&] (double x) { return dB (table.lookup (x)); };
        const auto hardGainDb = [&] (double x) { return designedOutputDb (x, c.threshold, ratio) - x; };

        // A straight part below the knee exists in the table only if the knee starts above -60 dB,
        // and the check on the far side has the same kind of guard at 0 dB.
        if (c.kneeStart > -60.0f)
        {
            EXPECT_NEAR (gainDb (c.kneeStart - 0.1), 0.0, 1e-6) << c.threshold;
            EXPECT_LT (gainDb (c.kneeStart + 5.0), -1e-3) << c.threshold << ": the knee starts reducing";
        }

        // The rounded corner runs below both straight lines: more reduction near the threshold.
        EXPECT_LT (gainDb (c.threshold), hardGainDb (c.threshold) - 0.5) << c.threshold << ": rounded at the threshold";
        EXPECT_LT (gainDb (c.kneeEnd - 5.0), hardGainDb (c.kneeEnd - 5.0) - 1e-3) << c.threshold;

        if (c.kneeEnd < 0.0f)
        {
            EXPECT_NEAR (gainDb (c.kneeEnd + 0.1), hardGainDb (c.kneeEnd + 0.1), 1e-3) << c.threshold;
        }
    }
}

TEST (VTCompV1, BelowMinus60DbTheGainIsExactlyOne)
{
    for (const auto path : allPaths)
    {
        VTCompV1 comp;
        // With this threshold, a high ratio, a soft knee and fast attacks, even a slight rise over
        // the floor would bring the gain below one.
        comp.setThreshold (-59.9f);
        comp.setRatio (8.0f);
        comp.setSoftKnee (true);
        comp.setAttackTime (0.1f);
        comp.setLevelAttackTime (0.01f);
        selectPath (comp, path);

        // Peaks just under -60 dB: every detector level stays at or below the floor.
        Noise noise;
        std::vector<float> input, output;
        // The factor 0.00099 is about -60.1 dB. Each value is recorded as it is drawn, because
        // render() overwrites its buffers with the output.
        const auto quiet = [&] (int) { const float v = 0.00099f * noise(); input.push_back (v); return v; };
        render (comp, 2, 44100, quiet, &output);

        // The comparison below is exact, so a gain that is merely close to one would fail.
        ASSERT_EQ (input.size(), output.size());
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (output[i], input[i]) << nameOf (path) << " at " << i;
        EXPECT_EQ (comp.getSmoothedGain(), 1.0) << nameOf (path);

        // After compression, a quiet signal lets the gain return to 1 at the release rate.
        render (comp, 2, 22050, [] (int) { return 0.9f; });
        EXPECT_LT (comp.getSmoothedGain(), 0.5) << nameOf (path);
        // The gain approaches 1 gradually, so this check has a tolerance, unlike the one before
        // the compression.
        render (comp, 2, 10 * 44100, quiet);
        EXPECT_NEAR (comp.getSmoothedGain(), 1.0, 1e-3) << nameOf (path);
    }
}

TEST (VTCompV1, SteadySinesFollowTheDesignedCurve)
{
    const double threshold = -24.0, ratio = 4.0;
    // Peak paths measure the sine's peak; RMS paths (with equal level times) its RMS,
    // 3.01 dB below the peak. Levels above 0 dB get the gain of 0 dB.
    const double levels[] { -40.0, -24.0, -12.0, -6.0, 0.0, 6.0 };

    for (const auto path : allPaths)
    {
        const bool rms = path == Path::rmsFixed || path == Path::rmsAdaptive;

        for (const double inputDb : levels)
        {
            // A new compressor for each level, so that no detector or gain state from the previous
            // level affects the reading.
            VTCompV1 comp;
            comp.setThreshold ((float) threshold);
            comp.setRatio ((float) ratio);
            comp.setAttackTime (1.0f);
            comp.setReleaseTime (500.0f);
            // A very fast rise and slow fall hold the sine's peak on the peak paths. Equal times
            // on the RMS paths average the square without leaning towards loud or quiet moments.
            comp.setLevelAttackTime (rms ? 10.0f : 0.01f);
            comp.setLevelReleaseTime (rms ? 10.0f : 500.0f);
            selectPath (comp, path);

            const double amplitude = fromDb (inputDb);
            std::vector<float> out;
            // Runs for 1.5 s so the gain can settle, then measures the last 0.1 s. That spans
            // about 100 cycles of 997 Hz, sampled at varying phases, so some samples land close to
            // the true peak.
            const int total = 66150, tail = 4410;
            render (comp, 2, total, [&] (int i) { return (float) (amplitude * std::sin (2.0 * pi * 997.0 * i / fs)); }, &out);

            float peak = 0.0f;
            for (size_t i = out.size() - tail; i < out.size(); ++i)
                peak = std::max (peak, std::abs (out[i]));

            // Worked for -12 dB on an RMS path: detected -15.01, which is 8.99 over the threshold;
            // the curve gives -24 + 2.25 = -21.75, so the gain is about -6.74 dB.
            const double detected = inputDb - (rms ? 3.0103 : 0.0);
            const double expectedGainDb = designedOutputDb (detected, threshold, ratio) - std::min (detected, 0.0);
            EXPECT_NEAR (dB (peak), inputDb + expectedGainDb, 0.1) << nameOf (path) << " at " << inputDb << " dB";
        }
    }
}

TEST (VTCompV1, AllPathsAndChannelCountsAgreeOnTheDetectorMagnitude)
{
    // A steady level of 0.5 (-6 dB): every path reports a detector level of 0.5, one or two
    // channels. (Feeding the two-channel adaptive path the square would read -12 dB.)
    for (const auto path : allPaths)
        for (const int channels : { 1, 2 })
        {
            VTCompV1 comp;
            comp.setLevelAttackTime (1.0f);
            comp.setLevelReleaseTime (1.0f);
            selectPath (comp, path);
            // A signal that alternates between +0.5 and -0.5 has the same peak and RMS value, so a
            // single expected number fits the peak and the RMS paths.
            render (comp, channels, 44100, [] (int i) { return (i & 1) ? 0.5f : -0.5f; });
            EXPECT_NEAR (comp.getDetectorLevel(), 0.5, 1e-6) << nameOf (path) << ", " << channels << " channel(s)";
        }

    // And a signal rendered in one channel comes out as it does in each of two equal ones.
    for (const auto path : allPaths)
    {
        VTCompV1 mono, stereo;
        selectPath (mono, path);
        selectPath (stereo, path);
        mono.setThreshold (-30.0f);
        stereo.setThreshold (-30.0f);

        // Switches between 0.9 and 0.02 every 4410 samples, or 100 ms, so both attack and release
        // are at work during the comparison.
        const auto burst = [] (int i) {
            const double envelope = (i / 4410) % 2 == 0 ? 0.9 : 0.02;
            return (float) (envelope * std::sin (2.0 * pi * 440.0 * i / fs));
        };
        std::vector<float> m, sl, sr;
        render (mono, 1, 30000, burst, &m);
        render (stereo, 2, 30000, burst, &sl, &sr);
        ASSERT_EQ (m.size(), sl.size());
        for (size_t i = 0; i < m.size(); ++i)
        {
            // Exact equality: linking two identical channels must give the same gain, to the last
            // bit, as one channel alone.
            ASSERT_EQ (m[i], sl[i]) << nameOf (path) << " at " << i;
            ASSERT_EQ (m[i], sr[i]) << nameOf (path) << " at " << i;
        }
    }
}

TEST (VTCompV1, AttackAndReleaseTimesOnAStep)
{
    // 10 % to 90 % of the gain change takes 4 x the attack and 2.5 x the release time.
    struct Case { Path path; float attackMs, releaseMs; };
    const Case cases[] { { Path::peakFixed, 10.0f, 100.0f }, { Path::peakFixed, 2.0f, 400.0f },
                         { Path::rmsFixed, 10.0f, 100.0f } };

    for (const auto& c : cases)
    {
        VTCompV1 comp;
        comp.setThreshold (-20.0f);
        comp.setRatio (8.0f);
        comp.setAttackTime (c.attackMs);
        comp.setReleaseTime (c.releaseMs);
        // The level detector rises almost at once, so the measured attack is that of the gain
        // smoothing and not of the detector in front of it.
        comp.setLevelAttackTime (0.01f);
        comp.setLevelReleaseTime (10.0f);
        selectPath (comp, c.path);

        // In time: 0.1 s quiet, 2 s loud, 3 s quiet. The loud part must be long enough for the
        // gain to settle, as the release is measured from there.
        const int stepUp = 4410, stepDown = stepUp + 88200, total = stepDown + 132300;
        // The quiet level of 0.01 is -40 dB, below the threshold, so the gain is 1 before the
        // step. It is not zero because the gain is found by dividing by the input.
        const auto input = [&] (int i) { return (i >= stepUp && i < stepDown) ? 1.0f : 0.01f; };
        std::vector<float> out;
        render (comp, 2, total, input, &out);

        std::vector<double> gain (out.size());
        for (size_t i = 0; i < out.size(); ++i)
            gain[i] = out[i] / input ((int) i);

        const double low = fromDb (-17.5); // 0 dB in: 20 dB over the threshold at 8:1
        EXPECT_NEAR (gain[(size_t) stepDown - 1], low, 1e-4);

        // Index of the first sample at or past the value in the given direction. If the value is
        // never reached it returns total, and the time worked out from it then misses its
        // tolerance.
        const auto crossing = [&] (int from, double value, bool falling) {
            for (int i = from; i < total; ++i)
                if (falling ? gain[(size_t) i] <= value : gain[(size_t) i] >= value)
                    return i;
            return total;
        };
        // low is about 0.133, so g10 is about 0.913 and g90 about 0.220. The attack passes g10
        // first; the release climbs back through g90 first, which is why the two differences below
        // are taken in opposite order.
        const double g10 = 1.0 - 0.1 * (1.0 - low), g90 = 1.0 - 0.9 * (1.0 - low);
        const double attackMs = (crossing (stepUp, g90, true) - crossing (stepUp, g10, true)) * 1000.0 / fs;
        const double releaseMs = (crossing (stepDown, g10, false) - crossing (stepDown, g90, false)) * 1000.0 / fs;

        // Allows 3 %: an attack setting of 10 ms must measure 40 ms, give or take 1.2 ms.
        EXPECT_NEAR (attackMs, 4.0 * c.attackMs, 0.03 * 4.0 * c.attackMs) << nameOf (c.path);
        EXPECT_NEAR (releaseMs, 2.5 * c.releaseMs, 0.03 * 2.5 * c.releaseMs) << nameOf (c.path);
    }
}

TEST (VTCompV1, AutomaticMakeupFollowsTheLongTermGainReduction)
{
    VTCompV1 comp;
    comp.setThreshold (-24.0f);
    comp.setRatio (4.0f);
    // If this were added as well, the steady output at the end would be 12 dB too high.
    comp.setMakeupGain (12.0f); // not applied while the automatic make-up is on
    comp.setAutoGain (true);

    const float level = 0.5f; // -6 dB: 18 dB over the threshold, 13.5 dB of reduction
    std::vector<float> out;
    // The make-up works over many seconds, so 40 s are rendered to reach its steady state.
    render (comp, 2, 40 * 44100, [&] (int) { return level; }, &out);

    const auto outDbAt = [&] (double seconds) { return dB (out[(size_t) (seconds * fs)]); };
    EXPECT_LE (outDbAt (0.0), 0.0 + 1e-3) << "the output estimate is kept at or below 0 dB";
    EXPECT_LT (outDbAt (0.5), dB (level) - 6.0) << "reduction applied at first";
    EXPECT_GT (outDbAt (10.0), outDbAt (0.5) + 3.0) << "and given back over about 10 s";
    EXPECT_NEAR (outDbAt (39.9), dB (level), 0.1) << "steady state: the gain returns to 1";
    // The smoothed gain leaves out the make-up. It stays near -13.5 dB although the output is back
    // at the input level, which shows that the make-up and not a release restored the level.
    EXPECT_LT (comp.getSmoothedGain(), fromDb (-13.0)) << "the compressor itself still reduces";
}

TEST (VTCompV1, AutomaticMakeupKeepsTheOutputEstimateAtOrBelow0DbOnEveryPath)
{
    // The estimate uses the signal's magnitude on every path (not the squared detector
    // input of the RMS paths, which would read -6 dB as -12 dB and allow +6 dB out).
    for (const auto path : allPaths)
    {
        VTCompV1 comp;
        comp.setThreshold (-24.0f);
        comp.setRatio (4.0f);
        comp.setAutoGain (true);
        selectPath (comp, path);

        std::vector<float> out;
        render (comp, 2, 4410, [] (int) { return 0.5f; }, &out);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_LE (out[i], 1.0f + 1e-5f) << nameOf (path) << " at " << i;
        // An input of 0.5 leaves at 1.0 on the very first sample, so the lift starts at the full 6
        // dB that the 0 dB limit permits.
        EXPECT_NEAR (out.front(), 1.0f, 1e-4f) << nameOf (path) << ": the first sample is lifted to 0 dB";
    }
}

TEST (VTCompV1, ManualMakeupGain)
{
    VTCompV1 comp;
    comp.setMakeupGain (6.0f);
    std::vector<float> out;
    render (comp, 2, 1000, [] (int) { return 0.01f; }, &out); // -40 dB: below the threshold
    EXPECT_NEAR (dB (out.back() / 0.01f), 6.0, 1e-4);

    comp.setMakeupGain (100.0f); // beyond the range: clamped to 24 dB
    // render() appends, so without this the new samples would follow the old ones.
    out.clear();
    render (comp, 2, 1000, [] (int) { return 0.01f; }, &out);
    EXPECT_NEAR (dB (out.back() / 0.01f), 24.0, 1e-4);
}

TEST (VTCompV1, MetersDeliverOnePointEvery588Samples)
{
    VTCompV1 comp;
    comp.setRatio (1.0f); // identity: the output equals the input
    // The value 99 is a marker: if it is still there after a read, that field was not written.
    float in[2] { 99.0f, 99.0f }, out[2] { 99.0f, 99.0f }, gr = 99.0f;

    // These 2000 samples pass with the meters off and must not count towards the first point, as
    // the total at the end of the loop confirms.
    render (comp, 2, 2000, [] (int) { return -0.5f; });
    EXPECT_FALSE (comp.readMeters (in, out, gr)) << "meters off: nothing collected";
    EXPECT_EQ (gr, 99.0f);

    comp.setMetersEnabled (true);
    // One sample short of the 588 that complete a point.
    render (comp, 2, 587, [] (int) { return -0.5f; });
    EXPECT_FALSE (comp.readMeters (in, out, gr));
    EXPECT_EQ (in[0], 99.0f) << "nothing written before the first point";

    int points = 0;
    for (int i = 0; i < 20; ++i)
    {
        // 100-sample blocks: points fall due across block boundaries.
        std::vector<float> l (100, -0.5f), r (100, -0.25f);
        // The vectors are filled anew for each block, since process() overwrites them.
        float* channels[] = { l.data(), r.data() };
        comp.process (channels, 2, 100);

        // Reads until nothing is left, so a point cannot be carried into the next block's count.
        while (comp.readMeters (in, out, gr))
        {
            ++points;
            EXPECT_NEAR (in[0], dB (0.5), 1e-3);
            // The first point also holds the -0.5 samples before the loop.
            EXPECT_NEAR (in[1], dB (points == 1 ? 0.5 : 0.25), 1e-3);
            EXPECT_NEAR (out[0], dB (0.5), 1e-3) << "a negative-going output reads as loud";
            EXPECT_NEAR (out[1], dB (points == 1 ? 0.5 : 0.25), 1e-3);
            EXPECT_NEAR (gr, 0.0, 1e-3);
        }
    }
    // 2587 / 588 gives 4 whole points and leaves 235 samples in the unfinished one.
    EXPECT_EQ (points, (587 + 2000) / 588);

    // One channel: only the left meters are written.
    render (comp, 1, 600, [] (int) { return 0.1f; });
    // The 235 samples left over plus these 600 complete exactly one point, with 247 remaining. The
    // right-hand fields are set back to the marker just before that point is read.
    in[1] = out[1] = 99.0f;
    ASSERT_TRUE (comp.readMeters (in, out, gr));
    EXPECT_EQ (in[1], 99.0f);
    EXPECT_EQ (out[1], 99.0f);

    render (comp, 1, 1200, [] (int) { return 0.1f; });
    // The 247 remaining samples plus 1200 complete two more points, and the reset must discard
    // them unread.
    comp.resetMeters();
    EXPECT_FALSE (comp.readMeters (in, out, gr));
}

TEST (VTCompV1, GainReductionMeterShowsTheSmoothedGain)
{
    VTCompV1 comp;
    comp.setThreshold (-20.0f);
    comp.setRatio (8.0f);
    comp.setMetersEnabled (true);
    render (comp, 2, 44100, [] (int) { return 1.0f; });
    // While the gain settled, 44100 / 588 = 75 points fell due. Dropping them makes the next 588
    // samples the one point read below, taken at the settled gain.
    comp.resetMeters();
    render (comp, 2, 588, [] (int) { return 1.0f; });

    float in[2], out[2], gr = 0.0f;
    ASSERT_TRUE (comp.readMeters (in, out, gr));
    // A 0 dB input is 20 dB over the threshold; at 8:1 it leaves 2.5 dB over, so the reduction is
    // 17.5 dB.
    EXPECT_NEAR (gr, -17.5, 0.01);
    EXPECT_NEAR (in[0], 0.0, 1e-3);
    EXPECT_NEAR (out[0], -17.5, 0.01);
}

TEST (VTCompV1, HostileSettingsAreClampedOrIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float values[] { nan, inf, -inf, 1.0e30f, -1.0e30f, 0.0f, -1.0f, 1.0e-30f };

    // One compressor takes all the values in turn, so each is also tried on the state its
    // predecessors left.
    VTCompV1 comp;
    comp.setMetersEnabled (true);
    Noise noise;

    for (const float v : values)
    {
        comp.setAttackTime (v);
        comp.setReleaseTime (v);
        comp.setThreshold (v);
        comp.setRatio (v);
        comp.setMakeupGain (v);
        comp.setLevelAttackTime (v);
        comp.setLevelReleaseTime (v);
        // The sample rate gets the same bad values, as time constants derived from it could turn
        // into NaN or infinity as well.
        comp.setSampleRate ((double) v);
        comp.setSoftKnee (v > 0.5f);

        for (const auto path : allPaths)
        {
            selectPath (comp, path);
            std::vector<float> out;
            render (comp, 2, 2048, [&] (int) { return noise(); }, &out);
            for (const float x : out)
                ASSERT_TRUE (std::isfinite (x)) << "setting " << v << ", " << nameOf (path);
        }

        // A stored NaN would fail these checks too, because each ordered comparison with NaN is
        // false.
        EXPECT_GE (comp.getAttackTime(), VTCompV1::minAttackMs);
        EXPECT_LE (comp.getAttackTime(), VTCompV1::maxAttackMs);
        EXPECT_GE (comp.getReleaseTime(), VTCompV1::minReleaseMs);
        EXPECT_LE (comp.getReleaseTime(), VTCompV1::maxReleaseMs);
        EXPECT_GE (comp.getThreshold(), VTCompV1::minThresholdDb);
        EXPECT_LE (comp.getThreshold(), VTCompV1::maxThresholdDb);
        EXPECT_GE (comp.getRatio(), VTCompV1::minRatio);
        EXPECT_LE (comp.getRatio(), VTCompV1::maxRatio);
        EXPECT_GE (comp.getMakeupDb(), VTCompV1::minMakeupDb);
        EXPECT_LE (comp.getMakeupDb(), VTCompV1::maxMakeupDb);
        EXPECT_GE (comp.getLevelAttackTime(), VTCompV1::minLevelAttackMs);
        EXPECT_LE (comp.getLevelReleaseTime(), VTCompV1::maxLevelReleaseMs);
        EXPECT_TRUE (comp.getSampleRate() >= 8000.0 && comp.getSampleRate() <= 768000.0);
        ASSERT_EQ (comp.getActiveTable()->values.size(), 1201u);
    }
}

TEST (VTCompV1, SettersAllocateAndLockNothing)
{
    // Host automation may call them on the audio thread.
    VTCompV1 comp;
    // Starts after the compressor exists, as construction allocates its first table.
    vgk::test::AllocationCounter counter;
    for (const float v : { -30.0f, 3.0f, 0.5f, std::nanf (""), 1.0e9f, -1.0e9f })
    {
        comp.setThreshold (v);
        comp.setRatio (v);
        comp.setSoftKnee (v > 0.5f);
        comp.setAttackTime (v);
        comp.setReleaseTime (v);
        comp.setLevelAttackTime (v);
        comp.setLevelReleaseTime (v);
        comp.setMakeupGain (v);
        comp.setRmsDetection (v > 0.5f);
        comp.setAutoGain (v > 0.5f);
        comp.setAutoRelease (v > 0.5f);
        comp.setSampleRate ((double) v);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (VTCompV1, BuilderThreadAppliesACurveChangeByItself)
{
    VTCompV1 comp;
    comp.setThreshold (-40.0f);
    comp.setRatio (8.0f);

    // The setters ring the builder, which builds once or twice (the second change may come
    // during the first build); the block then takes the table with both changes. The bound
    // only catches a builder that never wakes.
    std::vector<float> l (64, 0.5f), r (64, 0.5f);
    float* channels[] = { l.data(), r.data() };
    // The gain for both changes together, -28 dB. A table holding just the new threshold does not
    // match, so the loop goes on until the ratio has arrived too.
    const double wanted = designedOutputDb (-8.0, -40.0, 8.0) + 8.0;
    bool applied = false;
    // Waits for at least about 5 s in total before giving up, in steps of 1 ms.
    for (int waited = 0; ! applied && waited < 5000; ++waited)
    {
        comp.process (channels, 2, 64);
        applied = std::abs (dB (comp.getActiveTable()->lookup (-8.0)) - wanted) < 1e-3;
        if (! applied)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    EXPECT_TRUE (applied);
    // One build from the constructor plus one or two by the builder.
    EXPECT_GE (comp.getTableBuildCount(), 2);
    EXPECT_LE (comp.getTableBuildCount(), 3);
}

TEST (VTCompV1, ProcessAllocatesNothingWhileParametersMove)
{
    VTCompV1 comp;
    comp.setMetersEnabled (true);
    std::atomic<bool> running { true };
    std::atomic<int> moves { 0 };

    // Another thread moves every parameter, the curve ones included, all the time.
    std::thread mover ([&] {
        for (int k = 0; running.load(); ++k)
        {
            const float f = (float) (k % 100) / 100.0f;
            comp.setThreshold (-50.0f + 45.0f * f);
            comp.setRatio (1.0f + 7.0f * f);
            // The four switches use different bits of k, so any 16 moves in a row go through every
            // combination of knee, detector, release and automatic gain.
            comp.setSoftKnee ((k & 1) != 0);
            comp.setAttackTime (0.1f + 99.0f * f);
            comp.setReleaseTime (10.0f + 900.0f * f);
            comp.setLevelAttackTime (0.01f + 9.0f * f);
            comp.setLevelReleaseTime (0.1f + 400.0f * f);
            comp.setMakeupGain (24.0f * f);
            comp.setRmsDetection ((k & 2) != 0);
            comp.setAutoRelease ((k & 4) != 0);
            comp.setAutoGain ((k & 8) != 0);
            if (k % 3 == 0)
                comp.updateGainTable(); // as a message-thread caller would
            moves.fetch_add (1);
        }
    });

    std::vector<float> l (4096), r (4096);
    Noise noise;
    for (auto& x : l) x = noise();
    r = l;
    float in[2], out[2], gr;

    // Declared outside the block so that the count outlives the counter, which must be gone before
    // the join.
    std::size_t allocations = 0;
    {
        // Only the audio-thread loop is counted (and is a real-time context under make
        // rtsan); the join below is not.
        vgk::test::AllocationCounter counter;
        // Needs both 3000 blocks and 50 moves, so the loop cannot finish before a slowly started
        // mover thread has changed anything.
        for (int block = 0; block < 3000 || moves.load() < 50; ++block)
        {
            float* channels[] = { l.data(), r.data() };
            // Every tenth block uses the full 4096 samples, the size of the vectors and so the
            // upper limit for n. The others run from 213 to 511 samples.
            const int n = (block % 10 == 0) ? 4096 : 512 - block % 300; // some blocks longer than 512
            comp.process (channels, 1 + block % 2, n);
            comp.readMeters (in, out, gr);

            // Host automation on the audio thread moves the curve too.
            comp.setThreshold (-40.0f + (float) (block % 7));
            comp.setSoftKnee (block % 5 == 0);

            // New noise each time, because process() works in place and a make-up gain of up to
            // 23.76 dB would otherwise pile up from block to block.
            for (size_t i = 0; i < (size_t) n; ++i)
                l[i] = r[i] = noise();
        }
        allocations = counter.count();
    }

    // Must come before the join, as the mover runs until it sees this flag.
    running.store (false);
    mover.join();
    EXPECT_EQ (allocations, 0u);
    // Shows that the curve really was rebuilt many times; without that, a count of zero
    // allocations would prove little.
    EXPECT_GE (comp.getTableBuildCount(), 50);
}

TEST (VTCompV1, SurvivesExtremeInputsOnEveryPath)
{
    for (const auto path : allPaths)
        for (const int channels : { 1, 2 })
            for (const bool autoGain : { false, true })
            {
                SCOPED_TRACE (std::string (nameOf (path)) + (channels == 1 ? ", mono" : ", stereo")
                              + (autoGain ? ", auto gain" : ""));
                VTCompV1 comp;
                selectPath (comp, path);
                comp.setAutoGain (autoGain);
                // Affects the runs without automatic gain, where it pushes the output up by the
                // full 24 dB range; the automatic make-up takes its place in the others.
                comp.setMakeupGain (24.0f);
                comp.setMetersEnabled (true);
                vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int numFrames) {
                    comp.process (ch, numChannels, numFrames);
                }, channels);
            }
}

TEST (VTCompV1, GoldenRenderOfEveryPath)
{
    // Tone bursts with a loud onset and a quiet tail, through each path with the default
    // parameter values; 3072 samples per path, both channels interleaved.
    std::vector<float> render;

    // The paths are written one after another, 4 * 3072 * 2 = 24576 values in all, so the order of
    // allPaths is part of the stored data.
    for (const auto path : allPaths)
    {
        VTCompV1 comp;
        // Every value that shapes the sound is set here, so the stored render does not depend on
        // what the constructor chooses; its ratio, for one, is 4 and not 2.
        comp.setAttackTime (5.0f);
        comp.setReleaseTime (500.0f);
        comp.setThreshold (-18.0f);
        comp.setRatio (2.0f);
        comp.setLevelAttackTime (0.2f);
        comp.setLevelReleaseTime (1.0f);
        // One path gets the soft knee, so the stored data covers both curve shapes.
        comp.setSoftKnee (path == Path::rmsFixed);
        selectPath (comp, path);
        // Without this, the moment at which the builder thread finished would decide which block
        // gets the new curve, and the output could vary from run to run.
        comp.updateGainTable();

        std::vector<float> l (3072), r (3072);
        for (int i = 0; i < 3072; ++i)
        {
            // Decays from 0.9 to about 0.16 over the first 1024 samples, then drops to a constant
            // 0.05.
            const double envelope = i < 1024 ? 0.9 * std::exp (-i / 600.0) : 0.05;
            l[(size_t) i] = (float) (envelope * std::sin (2.0 * pi * 220.0 * i / fs));
            // A different pitch and level from the left channel, so swapped or merged channels
            // would not match the stored data.
            r[(size_t) i] = (float) (0.7 * envelope * std::sin (2.0 * pi * 331.0 * i / fs));
        }

        for (int start = 0; start < 3072; start += 512)
        {
            float* channels[] = { l.data() + start, r.data() + start };
            comp.process (channels, 2, 512);
        }

        for (int i = 0; i < 3072; ++i)
        {
            render.push_back (l[(size_t) i]);
            render.push_back (r[(size_t) i]);
        }
    }

    vgk::test::expectMatchesGolden ("compressor_paths", render, 1.0e-5f);
}

TEST (VTCompV1, ProcessContextRunsOneOrTwoChannels)
{
    VTCompV1 viaContext, viaPointers;
    viaContext.setThreshold (-40.0f);
    viaPointers.setThreshold (-40.0f);
    // Both tables are built before the first block; otherwise one compressor might run that block
    // on its old curve and the exact comparison would fail.
    viaContext.updateGainTable();
    viaPointers.updateGainTable();

    juce::AudioBuffer<float> buffer (3, 256);
    std::vector<float> l (256), r (256);
    for (int i = 0; i < 256; ++i)
    {
        const float v = (float) std::sin (0.05 * i);
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, 0.5f * v);
        buffer.setSample (2, i, v);
        l[(size_t) i] = v;
        r[(size_t) i] = 0.5f * v;
    }

    // The block refers to the buffer's own memory, so the processed samples are read back from
    // buffer below.
    juce::dsp::AudioBlock<float> block (buffer);
    viaContext.process (juce::dsp::ProcessContextReplacing<float> (block));
    float* channels[] = { l.data(), r.data() };
    viaPointers.process (channels, 2, 256);

    for (int i = 0; i < 256; ++i)
    {
        // Exact, since both calls are given the same samples and settings.
        ASSERT_EQ (buffer.getSample (0, i), l[(size_t) i]);
        ASSERT_EQ (buffer.getSample (1, i), r[(size_t) i]);
        ASSERT_EQ (buffer.getSample (2, i), (float) std::sin (0.05 * i)) << "a third channel is left alone";
    }
}

/*
 * Checks how a curve of input and output levels in dB becomes a path with an optional rounded
 * knee, and how that path becomes a lookup table. The table is indexed by input level and stores
 * linear gain, that is output minus input converted from dB, so an identity curve gives 1.0
 * throughout. Most tests build the same three-point compressor curve and vary threshold, ratio and
 * knee. Curves with no points, or ending early, must still fill the whole table.
 */
#include "vocabulary/ResponseCurve.h"
#include "vocabulary/CurveLookupTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The compressor's curve: -60..0 dB, points (-60, -60), (T, T), (0, T - T / R). */
std::unique_ptr<ResponseCurve> compressorCurve (float threshold, float ratio, float kneeFraction)
{
    auto curve = std::make_unique<ResponseCurve> (-60.0f, -60.0f, 0.0f, 0.0f, kneeFraction, 0.05f);
    // The last point is the output at 0 dB input: for threshold -18 and ratio 4 it is -18 + 18 / 4
    // = -13.5.
    curve->setPoints ({ { -60.0f, -60.0f }, { threshold, threshold }, { 0.0f, threshold - threshold / ratio } });
    return curve;
}

double gainDb (const CurveLookupTable& table, double x)
{
    // A stored gain of zero would give minus infinity here, so this suits only entries above the
    // cut-off.
    return 20.0 * std::log10 (table.lookup (x));
}
} // namespace

TEST (ResponseCurve, KneeSpans)
{
    // The knee is a fraction of the 60 dB range, so 0.5 means 30 dB, centred on the threshold. For
    // -50 that would be -65 to -35; it is shifted by 5 to -60 to -30 and keeps its width, while
    // the corner itself stays at the threshold.
    struct Case { float threshold, kneeFraction, x0, x1; };
    const Case cases[] {
        { -18.0f, 0.5f, -33.0f, -3.0f },   // a 30 dB knee around the threshold
        { -50.0f, 0.5f, -60.0f, -30.0f },  // would start below -60: moved inside the range
        { -5.0f, 0.5f, -30.0f, 0.0f },     // would end above 0: moved inside the range
        { -18.0f, 0.0f, -18.0f, -18.0f },  // no knee
    };

    for (const auto& c : cases)
    {
        const auto curve = compressorCurve (c.threshold, 4.0f, c.kneeFraction);
        const auto corners = curve->getCurve().getCorners();
        ASSERT_EQ (corners.size(), 1u);
        EXPECT_FLOAT_EQ (corners[0].x0, c.x0) << c.threshold;
        EXPECT_FLOAT_EQ (corners[0].x1, c.x1) << c.threshold;
        EXPECT_FLOAT_EQ (corners[0].xc, c.threshold);
    }
}

TEST (ResponseCurve, PathWithAndWithoutKnee)
{
    auto curve = compressorCurve (-18.0f, 4.0f, 0.0f);
    auto path = curve->getCurve().getPath();
    ASSERT_EQ (path.size(), 3u) << "start, line to the threshold, line to the end";
    EXPECT_EQ (path[0].kind, PathElement::start);
    EXPECT_EQ (path[1].kind, PathElement::line);
    EXPECT_FLOAT_EQ (path[1].a, -18.0f);
    EXPECT_EQ (path[2].kind, PathElement::line);
    EXPECT_FLOAT_EQ (path[2].b, -13.5f);

    curve->setKnee (0.5f);
    EXPECT_FLOAT_EQ (curve->getCurve().getKneeWidth(), 30.0f);
    // The path is fetched again because changing the knee gives it one more element, the curve
    // between the two lines.
    path = curve->getCurve().getPath();
    ASSERT_EQ (path.size(), 4u);
    EXPECT_EQ (path[2].kind, PathElement::curve);
    EXPECT_FLOAT_EQ (path[2].a, -18.0f);
    EXPECT_FLOAT_EQ (path[2].c, -3.0f);
}

TEST (ResponseCurve, ClosePointsGiveNoSegment)
{
    ResponseCurve curve (-60.0f, -60.0f, 0.0f, 0.0f, 0.0f, 0.05f);
    // The second and third points share x = -20, so the step between them yields no segment and
    // four points leave two.
    curve.setPoints ({ { -60.0f, -60.0f }, { -20.0f, -20.0f }, { -20.0f, -10.0f }, { 0.0f, -15.0f } });
    EXPECT_EQ (curve.getCurve().getSegments().size(), 2u);
}

TEST (ResponseCurve, TableForTheCompressorRange)
{
    const auto curve = compressorCurve (-18.0f, 4.0f, 0.5f);
    const auto table = buildCurveLookupTable (*curve);

    // 60 dB in steps of 0.05 makes 1200 intervals and 1201 entries, counting both ends.
    ASSERT_EQ (table->values.size(), 1201u);
    EXPECT_DOUBLE_EQ (table->getX0(), -60.0);
    EXPECT_NEAR (table->getStep(), 0.05, 1e-9);

    // Below the knee the curve is the identity: unity gain.
    EXPECT_NEAR (table->values[0], 1.0, 1e-12);
    EXPECT_NEAR (table->lookup (-45.0), 1.0, 1e-9);

    // The last entry lies at x = 0: output -13.5 dB, a gain of -13.5 dB.
    EXPECT_NEAR (20.0 * std::log10 (table->values.back()), -13.5, 1e-3);

    // Inside the knee the gain falls smoothly and monotonically from 0 to the straight line.
    double previous = 1.0;
    for (std::size_t i = 0; i < table->values.size(); ++i)
    {
        EXPECT_LE (table->values[i], previous + 1e-9) << i;
        previous = table->values[i];
    }
    // With a hard corner the gain at the threshold would be exactly 0 dB; the rounded knee already
    // lowers it there, by about 2.8 dB.
    EXPECT_LT (gainDb (*table, -18.0), -0.5);
    EXPECT_GT (gainDb (*table, -18.0), -3.0);
}

TEST (ResponseCurve, HardKneeTableMatchesTheStraightLines)
{
    const auto curve = compressorCurve (-24.0f, 2.0f, 0.0f);
    const auto table = buildCurveLookupTable (*curve);
    ASSERT_EQ (table->values.size(), 1201u);

    struct Case { double x, gainDb; };
    // Above -24 the output rises at half the rate: input -12 gives -24 + 12 / 2 = -18, a gain of
    // -6 dB.
    for (const auto& c : { Case { -50.0, 0.0 }, Case { -24.0, 0.0 }, Case { -12.0, -6.0 }, Case { 0.0, -12.0 } })
        EXPECT_NEAR (gainDb (*table, c.x), c.gainDb, 1e-3) << c.x;
}

TEST (ResponseCurve, VeryLowGainIsStoredAsZero)
{
    ResponseCurve curve (-60.0f, -200.0f, 0.0f, 0.0f, 0.0f, 0.05f);
    curve.setPoints ({ { -60.0f, -200.0f }, { 0.0f, -150.0f } });
    const auto table = buildCurveLookupTable (curve);
    // The output is -200 at input -60, hence a gain of -140 dB. As a number that is 1e-7, so the
    // exact comparison with 0.0 tells a cut-off from a merely small gain.
    EXPECT_EQ (table->values.front(), 0.0) << "-140 dB";
    EXPECT_EQ (table->values.back(), 0.0) << "-150 dB";
}

TEST (ResponseCurve, DegenerateCurvesGiveAFullyDefinedTable)
{
    ResponseCurve noPoints (-60.0f, -60.0f, 0.0f, 0.0f, 0.5f, 0.05f);
    auto table = buildCurveLookupTable (noPoints);
    ASSERT_EQ (table->values.size(), 1201u);
    for (double v : table->values)
        ASSERT_EQ (v, 1.0);

    // A curve that stops at -30 dB: the rest of the table holds the last gain.
    ResponseCurve shortCurve (-60.0f, -60.0f, 0.0f, 0.0f, 0.0f, 0.05f);
    shortCurve.setPoints ({ { -60.0f, -60.0f }, { -30.0f, -36.0f } });
    table = buildCurveLookupTable (shortCurve);
    EXPECT_NEAR (20.0 * std::log10 (table->lookup (-30.0)), -6.0, 1e-3);
    // Entry 600 lies at -60 + 600 * 0.05 = -30, where the curve ends, and its gain of -6 dB is
    // repeated up to 0 dB.
    EXPECT_EQ (table->values.back(), table->values[600]);
}

TEST (ResponseCurve, EvaluateCurveElementSolvesForX)
{
    // With the start at (-1, -1), x runs as 2t - 1, so x = 0.25 is reached at t = 0.625, away from
    // the initial 0.5.
    const PathElement element { PathElement::curve, 0.0f, 0.0f, 1.0f, 1.0f };
    double t = 0.5;
    // A straight Bezier through (0,0), (0,0), (1,1): y equals x everywhere.
    EXPECT_NEAR (evaluateCurveElement ({ -1.0f, -1.0f }, element, 0.25, t), 0.25, 1e-2);
}

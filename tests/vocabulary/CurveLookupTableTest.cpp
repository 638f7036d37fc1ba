#include "vocabulary/CurveLookupTable.h"

#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** y = 2x + 1 on x = −10, −8, ..., 10 bent at 0 (slope 0.5 above): a compressor-like knee. */
CurveLookupTable makeKnee()
{
    CurveLookupTable table (-10.0, 2.0);

    for (int k = 0; k <= 10; ++k)
    {
        const double x = -10.0 + 2.0 * k;
        table.values.push_back (x <= 0.0 ? 2.0 * x + 1.0 : 0.5 * x + 1.0);
    }

    return table;
}
} // namespace

TEST (CurveLookupTable, InterpolatesOnTheGridAndExtendsTheEndSegments)
{
    const auto table = makeKnee();

    struct Case { double x, expected; };
    const Case cases[] = {
        { -10.0, -19.0 },   // first grid point
        { -9.0, -17.0 },    // between grid points
        { -1.0, -1.0 },
        { 1.0, 1.5 },
        { 10.0, 6.0 },      // exactly the last grid x gives the last value
        { 9.5, 5.75 },
        { 14.0, 8.0 },      // beyond: the last segment continued
        { -14.0, -27.0 },   // below: the first segment continued
    };

    for (const auto& c : cases)
        EXPECT_NEAR (table.lookup (c.x), c.expected, 1.0e-12) << "x = " << c.x;
}

TEST (CurveLookupTable, OddInputsAndShortTablesAreSafe)
{
    const auto table = makeKnee();
    EXPECT_TRUE (std::isnan (table.lookup (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isfinite (table.lookup (1.0e300)));
    EXPECT_TRUE (std::isfinite (table.lookup (-1.0e300)));

    CurveLookupTable empty (0.0, 1.0);
    EXPECT_EQ (empty.lookup (3.0), 0.0);

    CurveLookupTable single (0.0, 1.0);
    single.values = { 4.0 };
    EXPECT_EQ (single.lookup (-3.0), 4.0);
}

TEST (CurveLookupTable, SurvivesExtremeInputs)
{
    // A gain curve in dB looked up with the signal's level in dB, applied as a gain.
    CurveLookupTable curve (-100.0, 1.0);

    for (int k = 0; k <= 120; ++k)
    {
        const double x = -100.0 + k;
        curve.values.push_back (x < -20.0 ? 0.0 : -(x + 20.0) * 0.75);
    }

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
            {
                const double level = std::max (std::abs ((double) ch[c][i]), 1.0e-5);
                const double gainDb = curve.lookup (20.0 * std::log10 (level));
                const float y = (float) (ch[c][i] * std::pow (10.0, gainDb / 20.0));
                ch[c][i] = std::abs (y) < 1.0e-30f ? 0.0f : y;
            }
    });
}

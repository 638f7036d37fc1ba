#include "fx/CardinalCubicBSpline.h"

#include "support/AllocationCounter.h"

#include <boost/math/interpolators/cardinal_cubic_b_spline.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (CardinalCubicBSpline, AgreesWithTheReferenceImplementation)
{
    // A magnitude-spectrum-like sequence: positive, rough, with a peak.
    std::vector<float> f (233);

    for (size_t i = 0; i < f.size(); ++i)
        f[i] = (float) (1.0 + 0.5 * std::sin (0.37 * (double) i) + 40.0 * std::exp (-0.02 * std::pow ((double) i - 70.0, 2.0)));

    const double step = 44100.0 / 2048.0;
    vgk::CardinalCubicBSpline spline;
    spline.prepare ((int) f.size());
    ASSERT_TRUE (spline.build (f.data(), (int) f.size(), 0.0, step));

    std::vector<double> fd (f.begin(), f.end());
    boost::math::interpolators::cardinal_cubic_b_spline<double> reference (fd.data(), fd.size(), 0.0, step);

    // The reference estimates its right end slope at the fifth sample from the end rather
    // than at the end itself; the difference dies out within a few steps of that end, so
    // the comparison stops short of it.
    for (double x = -30.0; x < step * (233 - 16); x += 7.3)
        ASSERT_NEAR (spline (x), reference (x), 1.0e-9 * (1.0 + std::abs (reference (x)))) << "x = " << x;

    // It interpolates: the samples come back at the grid points.
    for (size_t i = 0; i < f.size(); ++i)
        ASSERT_NEAR (spline ((double) i * step), f[i], 1.0e-4) << i;
}

TEST (CardinalCubicBSpline, ReproducesACubicExactly)
{
    auto cubic = [] (double x) { return 0.5 * x * x * x - 2.0 * x * x + x - 3.0; };
    std::vector<float> f;

    for (int i = 0; i < 12; ++i)
        f.push_back ((float) cubic (0.25 * i));

    vgk::CardinalCubicBSpline spline;
    spline.prepare (12);
    ASSERT_TRUE (spline.build (f.data(), 12, 0.0, 0.25));

    for (double x = 0.0; x <= 2.75; x += 0.1)
        EXPECT_NEAR (spline (x), cubic (x), 1.0e-5) << x;
}

TEST (CardinalCubicBSpline, RefusesWhatItCannotInterpolateAndNeverAllocatesWhenBuilding)
{
    vgk::CardinalCubicBSpline spline;
    spline.prepare (300);
    std::vector<float> f (300, 1.0f);
    f[10] = NAN; // taken as 0

    {
        vgk::test::AllocationCounter counter;
        EXPECT_TRUE (spline.build (f.data(), 300, 0.0, 1.0));
        EXPECT_TRUE (std::isfinite (spline (10.0)));
        EXPECT_FALSE (spline.build (f.data(), 4, 0.0, 1.0));     // too few points
        EXPECT_FALSE (spline.build (f.data(), 301, 0.0, 1.0));   // more than prepared
        EXPECT_FALSE (spline.build (f.data(), 100, 0.0, 0.0));   // no step
        EXPECT_EQ (counter.count(), 0u);
    }

    EXPECT_EQ (spline (5.0), 0.0); // after a refused build
}

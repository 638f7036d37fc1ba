/*
 * Fits a cubic spline to evenly spaced samples by solving for n + 2 coefficients, then evaluates
 * it as the mean plus a few weighted basis functions. Storage has to be prepared before a build,
 * and a build has to succeed before evaluation gives anything but 0. Building overwrites the
 * coefficients in place, so it must not overlap an evaluation on another thread.
 */
#include "fx/CardinalCubicBSpline.h"

#include <algorithm>
#include <cmath>

namespace vgk
{

void CardinalCubicBSpline::prepare (int points)
{
    maxPoints = std::max (points, 0);
    beta.assign ((size_t) maxPoints + 2, 0.0);
    rhs.assign ((size_t) maxPoints + 2, 0.0);
    superDiagonal.assign ((size_t) maxPoints + 2, 0.0);
    numCoefficients = 0;
}

// The value is 4/6 at 0, 1/6 at +-1 and 0 from +-2 outwards; times 6, these are the 1 4 1 of the
// matrix rows.
double CardinalCubicBSpline::basis (double x) noexcept
{
    const double ax = std::abs (x);

    if (ax < 1.0)
    {
        const double y = 2.0 - ax, z = 1.0 - ax;
        return (y * y * y - 4.0 * z * z * z) / 6.0;
    }

    if (ax < 2.0)
    {
        const double y = 2.0 - ax;
        return y * y * y / 6.0;
    }

    return 0.0;
}

bool CardinalCubicBSpline::build (const float* samples, int n, double first, double step) noexcept
{
    // Cleared first, so a rejected build does not leave the previous spline in use.
    numCoefficients = 0;

    if (n < 5 || n > maxPoints || ! (step > 0.0) || ! std::isfinite (first))
        return false;

    auto f = [samples] (int i) -> double
    {
        const double v = samples[i];
        return std::isfinite (v) ? v : 0.0;
    };

    a = first;
    inverseStep = 1.0 / step;

    // End slopes from fourth-order one-sided differences: forward at the left end,
    // backward (the mirror image) at the right end.
    auto oneSidedSlope = [&f] (int i0, int direction)
    {
        // At the right end the offsets run backwards and the factor restores the sign. For samples
        // 0, 1, 2, 3, 4 the sum is 4 - 6 + 4 - 1 = 1.
        return (-25.0 / 12.0 * f (i0) + 4.0 * f (i0 + direction) - 3.0 * f (i0 + 2 * direction)
                + 4.0 / 3.0 * f (i0 + 3 * direction) - 0.25 * f (i0 + 4 * direction)) * (double) direction;
    };

    const double leftSlope = inverseStep * oneSidedSlope (0, 1);
    const double rightSlope = inverseStep * oneSidedSlope (n - 1, -1);

    // The running mean is taken off, so the compact basis decays towards it past the ends.
    mean = 0.0;

    for (int i = 0; i < n; ++i)
        mean += (f (i) - mean) / (double) (i + 1);

    // Rows: [1 0 −1 | −2h·s'(a)], n rows of [1 4 1 | 6(f − mean)], [1 0 −1 | −2h·s'(b)].
    const int size = n + 2;
    rhs[0] = -2.0 * step * leftSlope;
    rhs[(size_t) size - 1] = -2.0 * step * rightSlope;
    superDiagonal[0] = 0.0;

    for (int i = 1; i < size - 1; ++i)
    {
        rhs[(size_t) i] = 6.0 * (f (i - 1) - mean);
        superDiagonal[(size_t) i] = 1.0;
    }

    // Eliminate the first row's far entry, then reduce the tridiagonal part.
    superDiagonal[1] = 0.5;
    // Row 1 minus row 0 leaves 4 beta[1] + 2 beta[2]; dividing by 4 gives the 0.5 above.
    rhs[1] = (rhs[1] - rhs[0]) / 4.0;

    for (int i = 2; i < size - 1; ++i)
    {
        // The pivot starts at 3.5 and stays between 3.5 and 4, so no row exchange is needed.
        const double diagonal = 4.0 - superDiagonal[(size_t) i - 1];
        rhs[(size_t) i] = (rhs[(size_t) i] - rhs[(size_t) i - 1]) / diagonal;
        superDiagonal[(size_t) i] /= diagonal;
    }

    // The last row [1 0 −1] against the two rows above it.
    const double finalSubDiagonal = -superDiagonal[(size_t) size - 3];
    rhs[(size_t) size - 1] = (rhs[(size_t) size - 1] - rhs[(size_t) size - 3]) / finalSubDiagonal;
    const double finalDiagonal = -1.0 / finalSubDiagonal - superDiagonal[(size_t) size - 2];
    rhs[(size_t) size - 1] -= rhs[(size_t) size - 2];

    beta[(size_t) size - 1] = rhs[(size_t) size - 1] / finalDiagonal;

    for (int i = size - 2; i > 0; --i)
        beta[(size_t) i] = rhs[(size_t) i] - superDiagonal[(size_t) i] * beta[(size_t) i + 1];

    // Row 0 was kept out of the sweep, so its unknown follows last, from beta[2].
    beta[0] = beta[2] + rhs[0];
    numCoefficients = size;
    return true;
}

double CardinalCubicBSpline::operator() (double x) const noexcept
{
    if (numCoefficients == 0 || ! std::isfinite (x))
        return numCoefficients == 0 ? 0.0 : mean;

    // Coefficient 0 sits one step left of the first sample, so x = a gives t = 1.
    const double t = inverseStep * (x - a) + 1.0;
    const double lastK = (double) (numCoefficients - 1);
    const double lo = std::max (0.0, std::ceil (t - 2.0));
    const double hi = std::min (lastK, std::floor (t + 2.0));
    double z = mean;

    // Tested while the bounds are still doubles, as a far-off x could exceed the int range.
    if (lo > lastK || hi < 0.0)
        return z;

    for (int k = (int) lo; k <= (int) hi; ++k)
        z += beta[(size_t) k] * basis (t - (double) k);

    return z;
}

} // namespace vgk

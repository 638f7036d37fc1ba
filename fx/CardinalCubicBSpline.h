#pragma once

#include <vector>

namespace vgk
{

/** A cubic B-spline interpolant through evenly spaced samples, with the end slopes
    estimated from the samples by fourth-order one-sided differences (Kress's construction:
    a nearly tridiagonal system solved in O(n), evaluation from at most five basis
    functions). Both end slopes are true one-sided estimates at their own end, so cubics
    are reproduced exactly over the whole range.

    Unlike a general-purpose spline it keeps its working storage between builds: `prepare`
    sizes it once off the audio thread, and `build` and evaluation then never allocate, so
    the spectrum analysis can rebuild it for every frame on the audio thread.
*/
class CardinalCubicBSpline
{
public:
    /** Reserves room for up to maxPoints samples (allocates). */
    void prepare (int maxPoints);

    /** Interpolates f[0..numPoints−1] at x = first + i·step. Needs at least 5 points and at
        most the prepared number, and a positive step; returns false (and evaluates to 0)
        otherwise. Non-finite samples are taken as 0. No allocation. */
    bool build (const float* f, int numPoints, double first, double step) noexcept;

    /** The spline at x; near the ends it decays towards the samples' mean. */
    double operator() (double x) const noexcept;

    int getMaxPoints() const noexcept { return maxPoints; }

private:
    static double basis (double x) noexcept;

    std::vector<double> beta, rhs, superDiagonal;
    int maxPoints = 0;
    int numCoefficients = 0;
    double a = 0.0, inverseStep = 1.0, mean = 0.0;
};

} // namespace vgk

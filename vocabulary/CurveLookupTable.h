#pragma once

#include <vector>

/** A curve sampled on a uniform grid, read back by linear interpolation: the compressor's
    gain curve. Beyond the last grid point it extends the last segment, below the first
    point the first segment.

    The owner fills `values` (at least two points for interpolation) off the audio thread;
    `lookup` is then read-only, allocation-free and safe for any input, including NaN and
    values far off the grid. A table with one value returns it everywhere, an empty one 0.
*/
class CurveLookupTable
{
public:
    CurveLookupTable (double x0, double step);

    /** The curve at x, linearly interpolated between grid points. */
    double lookup (double x) const noexcept;

    double getX0() const noexcept    { return x0; }
    double getStep() const noexcept  { return step; }

    /** values[k] is the curve at x0 + k·step. */
    std::vector<double> values;

private:
    double x0, step, inverseStep;
};

#include "vocabulary/CurveLookupTable.h"

#include <cmath>

CurveLookupTable::CurveLookupTable (double firstX, double gridStep)
    : x0 (firstX), step (gridStep), inverseStep (1.0 / gridStep)
{
}

double CurveLookupTable::lookup (double x) const noexcept
{
    const auto count = (long) values.size();

    if (count < 2)
        return count == 1 ? values[0] : 0.0;

    // The segment index is limited while still a double: a NaN or a huge x must not be
    // converted to an int out of its range.
    const double segment = std::floor ((x - x0) * inverseStep);
    const double lastSegment = (double) (count - 2);
    long k = 0;

    if (segment > 0.0)
        k = segment < lastSegment ? (long) segment : (long) lastSegment;

    const double xk = x0 + (double) k * step;
    return ((step + xk - x) * values[(size_t) k] + (x - xk) * values[(size_t) k + 1]) * inverseStep;
}

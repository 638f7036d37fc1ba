/*
 * Turns a few control points into a path with one rounded corner, then samples that path into a
 * table of linear gains. setPoints derives straight segments and corners from the points, and
 * rebuildSegmentsLocked turns those into the path, so a change of points or knee ends there. The
 * methods whose names end in Locked expect the caller to hold the lock. buildCurveLookupTable
 * takes its first entry from the control points and the rest from a copy of the path, going
 * through path and table once in rising x.
 */
#include "vocabulary/ResponseCurve.h"

#include "vocabulary/CurveLookupTable.h"

#include <cmath>

namespace
{
/** Linear gain of an output level y at input level x, both in dB; 0 at -100 dB or less. */
double gainFor (double x, double y) noexcept
{
    // For 0 dB in and -15 dB out, db is -15 and the gain 10^(-0.75), about 0.178.
    const double db = y - x;
    return db <= -100.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

/** Solves x(t) = x for the cubic Bezier whose two inner control points both lie at cx. */
double solveCurveParameter (double x0, double cx, double x1, double x, double guess) noexcept
{
    const double width = x1 - x0;
    if (width == 0.0)
        return guess;

    // With both inner control points at cx, the cubic reduces to x(t) = x0 + 3 (cx - x0) t (1 - t)
    // + (x1 - x0) t^3. Dividing by the width gives f below, whose root is the wanted t.
    const double c = 1.0 / width;
    const double d = 3.0 * (cx - x0) * c;
    double t = guess;

    for (int step = 0; step < 10; ++step)
    {
        const double f = t * t * t - (t * t - t) * d + (x0 - x) * c;
        const double slope = 3.0 * t * t - (2.0 * t - 1.0) * d;
        if (slope == 0.0 || ! std::isfinite (slope))
            return guess;

        const double next = t - f / slope;
        if (std::abs (next - t) < 0.001 * std::abs (t))
            return next;
        t = next;
    }

    return guess;
}

double bezierY (double y0, double cy, double y1, double t) noexcept
{
    // Since u + t is 1, the inner terms 3 cy u^2 t and 3 cy u t^2 add up to 3 cy t u. With y0 -35,
    // cy -20, y1 -16.25 and t 0.5 the result is about -21.41, a little under the sharp corner.
    const double u = 1.0 - t;
    return y0 * u * u * u + 3.0 * cy * t * u + y1 * t * t * t;
}
} // namespace

//==============================================================================
BezierCurve::BezierCurve (float minX, float maxX, float kneeFraction)
    : kneeWidth ((maxX - minX) * kneeFraction),
      kneeRadius ((maxX - minX) * kneeFraction * 0.5f),
      xMin (minX),
      xMax (maxX)
{
}

// A corner that would leave the x range is moved back inside at full knee width, with its y values
// recomputed on the two slopes. For xMax 0, width 30, corner (-10, -10) and slopes 1 and 0.25, the
// rounding ends at (0, -7.5) and starts at (-30, -30) rather than (-25, -25).
void BezierCurve::clampCornerLocked (CurveCorner& corner, bool first, bool last) const
{
    if (first && xMin > corner.x0)
    {
        corner.x0 = xMin;
        corner.y0 = corner.yc - (corner.xc - xMin) * corner.slopeIn;
        corner.x1 = xMin + kneeWidth;
        corner.y1 = corner.yc + (corner.x1 - corner.xc) * corner.slopeOut;
    }

    if (last && xMax < corner.x1)
    {
        corner.x1 = xMax;
        corner.y1 = corner.yc + (xMax - corner.xc) * corner.slopeOut;
        corner.x0 = xMax - kneeWidth;
        corner.y0 = corner.yc - (corner.xc - corner.x0) * corner.slopeIn;
    }
}

void BezierCurve::setPoints (const std::vector<CurvePoint>& points)
{
    const juce::ScopedLock sl (lock);

    if (points.size() < 2)
        return;

    segments.clear();
    corners.clear();

    for (std::size_t k = 1; k < points.size(); ++k)
    {
        const auto& p = points[k - 1];
        const auto& q = points[k];
        // Pairs with equal, nearly equal or falling x are skipped, which keeps the slope's divisor
        // above zero.
        if (static_cast<double> (q.x) - static_cast<double> (p.x) > 1e-9)
            segments.push_back ({ p.x, p.y, q.x, q.y, (q.y - p.y) / (q.x - p.x) });
    }

    if (segments.size() >= 2)
    {
        // The radius is cut to a whole number: 12.5 becomes 12, and anything below 1 becomes 0, a
        // sharp corner. clampCornerLocked works with the uncut kneeWidth.
        const auto r = static_cast<float> (static_cast<int> (kneeRadius));

        for (std::size_t k = 1; k < segments.size(); ++k)
        {
            const float xc = segments[k].x0, yc = segments[k].y0;
            const float slopeIn = segments[k - 1].slope, slopeOut = segments[k].slope;
            corners.push_back ({ xc - r, yc - r * slopeIn, xc, yc, xc + r, yc + r * slopeOut, slopeIn, slopeOut });
        }

        for (std::size_t k = 0; k < corners.size(); ++k)
            clampCornerLocked (corners[k], k == 0, k + 1 == corners.size());
    }

    rebuildSegmentsLocked();
}

// Starts again from the corner point and its slopes, so clamping done for an earlier knee width
// leaves no trace.
void BezierCurve::shapeFirstCornerLocked()
{
    if (corners.empty())
    {
        rebuildSegmentsLocked();
        return;
    }

    auto& corner = corners.front();
    const auto r = static_cast<float> (static_cast<int> (kneeRadius));
    corner.x0 = corner.xc - r;
    corner.y0 = corner.yc - r * corner.slopeIn;
    corner.x1 = corner.xc + r;
    corner.y1 = corner.yc + r * corner.slopeOut;

    clampCornerLocked (corners.front(), true, corners.size() == 1);
    if (corners.size() > 1)
        clampCornerLocked (corners.back(), false, true);

    rebuildSegmentsLocked();
}

void BezierCurve::setKnee (float fraction)
{
    const juce::ScopedLock sl (lock);
    kneeWidth = (xMax - xMin) * fraction;
    kneeRadius = kneeWidth * 0.5f;
    shapeFirstCornerLocked();
}

void BezierCurve::refreshKnee()
{
    const juce::ScopedLock sl (lock);
    shapeFirstCornerLocked();
}

void BezierCurve::rebuildSegments()
{
    const juce::ScopedLock sl (lock);
    rebuildSegmentsLocked();
}

void BezierCurve::rebuildSegmentsLocked()
{
    path.clear();

    if (segments.empty())
        return;

    path.push_back ({ PathElement::start, segments.front().x0, segments.front().y0, 0.0f, 0.0f });

    if (! corners.empty())
    {
        const auto& corner = corners.front();
        path.push_back ({ PathElement::line, corner.x0, corner.y0, 0.0f, 0.0f });

        // A corner of no width gets no curve, and the two lines simply meet there.
        if (corner.x1 != corner.x0)
            path.push_back ({ PathElement::curve, corner.xc, corner.yc, corner.x1, corner.y1 });

        path.push_back ({ PathElement::line, segments.back().x1, segments.back().y1, 0.0f, 0.0f });
    }
    else
    {
        path.push_back ({ PathElement::line, segments.front().x1, segments.front().y1, 0.0f, 0.0f });
        if (segments.size() > 1)
            path.push_back ({ PathElement::line, segments[1].x1, segments[1].y1, 0.0f, 0.0f });
    }
}

std::vector<PathElement> BezierCurve::getPath() const
{
    // The copy is made under the lock, so the caller can walk it while the geometry changes.
    const juce::ScopedLock sl (lock);
    return path;
}

std::vector<CurveSegment> BezierCurve::getSegments() const
{
    const juce::ScopedLock sl (lock);
    return segments;
}

std::vector<CurveCorner> BezierCurve::getCorners() const
{
    const juce::ScopedLock sl (lock);
    return corners;
}

float BezierCurve::getKneeWidth() const
{
    const juce::ScopedLock sl (lock);
    return kneeWidth;
}

float BezierCurve::getKneeRadius() const
{
    const juce::ScopedLock sl (lock);
    return kneeRadius;
}

//==============================================================================
ResponseCurve::ResponseCurve (float minX, float minY, float maxX, float maxY, float kneeFraction, float step)
    : curve (minX, maxX, kneeFraction),
      tableMin (minX),
      tableMax (maxX),
      yMin (minY),
      yMax (maxY),
      tableStep (step)
{
}

void ResponseCurve::setPoints (const std::vector<CurvePoint>& newPoints)
{
    points = newPoints;
    curve.setPoints (points);
}

void ResponseCurve::setPoint (int index, CurvePoint point, bool rebuild)
{
    if (index < 0 || static_cast<std::size_t> (index) >= points.size())
        return;

    // Without a rebuild the curve keeps the geometry of the earlier points, so several points can
    // be changed and the geometry rebuilt once with the last of them.
    points[static_cast<std::size_t> (index)] = point;
    if (rebuild)
        curve.setPoints (points);
}

void ResponseCurve::clearPoints()
{
    // The curve's geometry stays as it was, but buildCurveLookupTable looks at the points first
    // and returns a table of ones when there are none.
    points.clear();
}

//==============================================================================
double evaluateCurveElement (CurvePoint start, const PathElement& element, double x, double& t) noexcept
{
    t = solveCurveParameter (start.x, element.a, element.c, x, t);
    return bezierY (start.y, element.b, element.d, t);
}

std::unique_ptr<CurveLookupTable> buildCurveLookupTable (const ResponseCurve& responseCurve)
{
    const float tableMin = responseCurve.getTableMin();
    const float tableMax = responseCurve.getTableMax();
    const float tableStep = responseCurve.getTableStep();

    auto table = std::make_unique<CurveLookupTable> (tableMin, tableStep > 0.0f ? static_cast<double> (tableStep) : 1.0);

    int size = 1;
    if (tableStep > 0.0f && tableMax > tableMin)
        size = static_cast<int> ((tableMax - tableMin) / tableStep) + 1;

    table->values.assign (static_cast<std::size_t> (size), 1.0);

    const auto& points = responseCurve.getPoints();
    if (points.empty())
        return table;

    double e = points.front().x, d = points.front().y;
    table->values[0] = gainFor (e, d);

    // The curve's lock is held by getPath while it copies the path.
    const auto path = responseCurve.getCurve().getPath();

    std::size_t i = 1;
    double x = static_cast<double> (tableMin) + static_cast<double> (tableStep);

    for (const auto& element : path)
    {
        if (i >= table->values.size() || x > tableMax)
            break;

        if (element.kind == PathElement::start)
        {
            e = element.a;
            d = element.b;
        }
        else if (element.kind == PathElement::line)
        {
            const double m = element.a, l = element.b;
            // A line of no width only moves the current position (e, d), which avoids a division
            // by zero.
            if (std::abs (m - e) >= 1e-10)
            {
                // The index and x advance together and carry over to the next element. As a float,
                // 0.05 is slightly too large, so from -60 the 1200th step lands about 9e-7 above
                // 0; the tolerance still lets the last entry be computed.
                for (; i < table->values.size() && (x <= m || std::abs (x - m) < 1e-6); ++i, x += tableStep)
                    table->values[i] = gainFor (x, (l - d) / (m - e) * (x - e) + d);
            }
            e = m;
            d = l;
        }
        else if (element.kind == PathElement::curve)
        {
            // Each solution stays in t and becomes the first guess for the next x, which lies
            // close by.
            double t = 0.001;
            const CurvePoint from { static_cast<float> (e), static_cast<float> (d) };
            for (; i < table->values.size() && x <= element.c; ++i, x += tableStep)
                table->values[i] = gainFor (x, evaluateCurveElement (from, element, x, t));
            e = element.c;
            d = element.d;
        }
    }

    // Entry 0 is already set and i is at least 1, so there is an earlier entry to repeat.
    for (; i < table->values.size(); ++i)
        table->values[i] = table->values[i - 1];

    return table;
}

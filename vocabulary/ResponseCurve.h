#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

/** A straight stretch of the curve between two consecutive control points. */
struct CurveSegment
{
    float x0, y0, x1, y1, slope;
};

/** The rounding of an interior control point (xc, yc): it starts at (x0, y0) on the incoming
    segment and ends at (x1, y1) on the outgoing one. */
struct CurveCorner
{
    float x0, y0, xc, yc, x1, y1, slopeIn, slopeOut;
};

/** One element of the drawn path: kind 0 starts at (a, b); kind 1 is a line to (a, b);
    kind 2 is a curve with control point (a, b) ending at (c, d). */
struct PathElement
{
    enum Kind : std::int32_t { start = 0, line = 1, curve = 2 };

    std::int32_t kind;
    float a, b, c, d;
};

struct CurvePoint
{
    float x, y;
};

//==============================================================================
/** The geometry of a piecewise-linear curve whose first interior corner is rounded into a
    curve of adjustable width (the soft knee of a compressor's static curve).

    Threads: geometry changes come from the message thread and table building from the
    effect that owns the curve; an internal critical section serialises them (all public
    members take it). Not for the audio thread: it locks and allocates. The audio thread
    reads only a finished `CurveLookupTable`.
*/
class BezierCurve
{
public:
    BezierCurve (float xMin, float xMax, float kneeFraction);

    /** Rebuilds segments, corners and path from the control points; fewer than two points
        change nothing. Consecutive points closer than 1e-9 in x give no segment. */
    void setPoints (const std::vector<CurvePoint>& points);

    /** Knee width = (xMax - xMin) x fraction; reshapes the first corner and rebuilds the path. */
    void setKnee (float fraction);

    /** Reshapes the first corner with the current radius and rebuilds the path. */
    void refreshKnee();

    /** Rebuilds the path from segments and corners (only the first corner is rounded). */
    void rebuildSegments();

    std::vector<PathElement> getPath() const;
    std::vector<CurveSegment> getSegments() const;
    std::vector<CurveCorner> getCorners() const;
    float getKneeWidth() const;
    float getKneeRadius() const;
    float getXMin() const noexcept { return xMin; }
    float getXMax() const noexcept { return xMax; }

private:
    void shapeFirstCornerLocked();
    void clampCornerLocked (CurveCorner& corner, bool first, bool last) const;
    void rebuildSegmentsLocked();

    juce::CriticalSection lock;
    std::vector<CurveSegment> segments;
    std::vector<CurveCorner> corners;
    float kneeWidth = 0.0f;
    float kneeRadius = 0.0f;
    float xMin = 0.0f, xMax = 0.0f;
    std::vector<PathElement> path;
};

/** The sampled gain table the compressor reads on the audio thread (declared with the
    effects, which own the reader); `buildCurveLookupTable` below fills one. */
class CurveLookupTable;

//==============================================================================
/** A curve through a few control points with a rounded first corner and a lookup table of
    the gain it implies: the compressor's static gain curve, x the input level in dB, y the
    output level in dB, the rounded corner the soft knee.

    The compressor uses xMin -60, xMax 0, yMin -60, yMax 0, step 0.05, knee fraction 0.5 with
    the soft knee on (30 dB) and 0 with it off, and the points (-60, -60), (T, T) and
    (0, T - T / R) for threshold T and ratio R.

    Threads: as `BezierCurve` (message thread and the owning effect; not the audio thread).
    `points` is not locked: change points from one thread only.
*/
class ResponseCurve
{
public:
    ResponseCurve (float xMin, float yMin, float xMax, float yMax, float kneeFraction, float step);

    /** Replaces every control point and rebuilds the geometry. */
    void setPoints (const std::vector<CurvePoint>& newPoints);

    /** Replaces point `index` (ignored when out of range); with `rebuild`, rebuilds the geometry. */
    void setPoint (int index, CurvePoint point, bool rebuild);

    void clearPoints();

    void setKnee (float fraction) { curve.setKnee (fraction); }
    void refreshKnee() { curve.refreshKnee(); }
    void rebuildSegments() { curve.rebuildSegments(); }

    const std::vector<CurvePoint>& getPoints() const noexcept { return points; }
    const BezierCurve& getCurve() const noexcept { return curve; }
    BezierCurve& getCurve() noexcept { return curve; }

    float getTableMin() const noexcept { return tableMin; }
    float getTableMax() const noexcept { return tableMax; }
    float getYMin() const noexcept { return yMin; }
    float getYMax() const noexcept { return yMax; }
    float getTableStep() const noexcept { return tableStep; }

private:
    std::vector<CurvePoint> points;
    BezierCurve curve;
    float tableMin, tableMax, yMin, yMax, tableStep;
};

/** Samples the curve's linear gain 10^((y - x) / 20) (0 at -100 dB or less) every
    `tableStep` from `tableMin` to `tableMax` (1201 entries for the compressor). Entries the path does not reach (a path ending early, or no points at
    all) repeat the last computed gain (1 when there is none), so a table is always fully
    defined. Allocates: not on the audio thread. */
std::unique_ptr<CurveLookupTable> buildCurveLookupTable (const ResponseCurve& curve);

/** y of a curve element (from `start` with control point (a, b) to (c, d)) at x: solves
    x(t) = x by Newton steps from the guess `t`, leaving the solution in `t` (the guess
    itself when the steps do not settle within 10). */
double evaluateCurveElement (CurvePoint start, const PathElement& element, double x, double& t) noexcept;

#pragma once

#include "riff/edits/ControlPointActions.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** One controller stroke of the Draw tool, from press to release: freehand screen points
    (kept a function of x: a sweep back over drawn ground replaces it) or grid-snapped
    positions (several mouse positions in one grid step keep the latest value). On release a
    freehand stroke is simplified to its ends and the points where it has turned by 0.05
    radians more than 80 pixels after the last kept point.
    Threads: message thread only; plain object owned by the controller map. */
class CCPointList
{
public:
    using ToPosition = std::function<PointPosition (const juce::Point<float>&)>;
    using ToScreen = std::function<juce::Point<float> (const PointPosition&)>;

    CCPointList (VTRiffer& riffer, ToPosition toPosition, ToScreen toScreen);

    /** Adds the newest mouse position (`previous` is the one before; both the press at first). */
    void setPoint (juce::Point<int> current, juce::Point<int> previous);
    /** Freehand mode: `positions` from the screen points. */
    void simplifyDrawnStroke();
    /** The stroke's screen points (rebuilt from the positions in snap mode). */
    const std::vector<juce::Point<float>>& evaluateAll();
    /** A mouse position as a position; snapped down to the grid in snap mode (a grid step of
        0 or less counts as 1). */
    PointPosition toPointPosition (juce::Point<int> point) const;
    /** Removes the points strictly between x = a and x = b (the points at a and b stay) and
        returns the index of the first point with x >= b (the size when none). */
    size_t eraseBetween (float a, float b);
    /** atan of the slope of each segment (one fewer than the points). */
    std::vector<float> computeSegmentAngles() const;

    bool snapToGrid = false;
    std::vector<juce::Point<float>> screenPoints;
    std::vector<PointPosition> positions;

private:
    VTRiffer& riffer;
    ToPosition toPosition;
    ToScreen toScreen;
};

// One row of the controller lane: the curve of a controller lane (stairs, Bezier segments,
// the flat run after the last point), the faint area between the curve and the value 0, the
// point marks, the live previews of drags and Draw strokes, the velocity lane, and the value
// labels. Every painter builds its curve in the one reused path, `scratchPath`.

#include "riffeditor/maps/controllerlane/ControllerMap.h"

#include <cmath>

using namespace controllerLane;

namespace
{
// Reads the cached screen position, so updateScreenPosition must have run for the point since its
// tick, value or the view last changed.
juce::Point<float> screenOf (const ControlPoint& p) noexcept { return { p.displayCache[0], p.displayCache[1] }; }
} // namespace

//==============================================================================
// Segments

void ControllerMap::appendSegment (int lane, juce::Path& path, ControlPoint& p)
{
    // The path must already end at p's screen position, and both p and its successor need fresh
    // screen positions. A point without a successor adds nothing; the flat run after it is left to
    // the caller.
    const ControlPoint* n = p.next;
    if (n == nullptr)
        return;
    if (p.curveType == 0)
    {
        // Stairs: hold p's height up to the next point's x, then go straight up or down to it.
        path.lineTo (n->displayCache[0], p.displayCache[1]);
        path.lineTo (screenOf (*n));
    }
    else if (p.curveType == 1 && n->tick >= p.tick + 4 && std::abs (p.value - n->value) > 2.0f)
    {
        // A Bezier segment needs at least 4 ticks and a value change above 2; ticks 100 to 103, or
        // values 60 to 62, give a straight line instead. The anchor's screen position is stored in
        // the point's cache, which is why p is not const.
        p.displayCache[2] = tickToX (p.anchorTick);
        p.displayCache[3] = (float) valueToY (lane, p.anchorValue);
        const juce::Point<float> anchor (p.displayCache[2], p.displayCache[3]);
        path.cubicTo (anchor, anchor, screenOf (*n));
    }
    else
    {
        path.lineTo (screenOf (*n));
    }
}

// Draws the segment leaving p towards a target that need not be p's successor, such as a dragged
// point or the start of a stroke. The anchor is worked out for this target, and p's stored anchor
// is neither read nor changed.
void ControllerMap::appendSegmentTo (int lane, juce::Path& path, const ControlPoint& p, PointPosition target,
                                     juce::Point<float> targetScreen) const
{
    if (p.curveType == 0)
    {
        path.lineTo (targetScreen.x, p.displayCache[1]);
        path.lineTo (targetScreen);
        return;
    }
    int anchorTick;
    float anchorValue;
    if (p.curveType == 1)
    {
        // The anchor keeps its relative place between the two ends. With p at tick 100 and value
        // 20, a target at tick 300 and value 100, and proportions 0.25 and 0.5, it lands on tick
        // 150 and value 60.
        anchorTick = (int) ((float) (target.tick - p.tick) * p.curvePointTickProp + (float) p.tick);
        anchorValue = (target.value - p.value) * p.curvePointValueProp + p.value;
    }
    else
    {
        // Halfway in time at p's own value, so the curve leaves p horizontally. The sum is taken
        // in 64 bits because two large int ticks could overflow before the division.
        anchorTick = (int) (((std::int64_t) p.tick + target.tick) / 2);
        anchorValue = p.value;
    }
    const auto anchor = positionToScreen (lane, { anchorTick, anchorValue });
    path.cubicTo (anchor, anchor, targetScreen);
}

// Expects the path to end at first. The segment of the point before last runs on to *last itself,
// so that point needs a current screen position although it lies outside the range.
void ControllerMap::appendSegmentsFrom (int lane, juce::Path& path, PointIter first, PointIter last, PointIter laneEnd)
{
    for (auto it = first; it != last; ++it)
    {
        // The lane's final point has no segment to draw; its value is held flat up to the right
        // edge.
        if (it + 1 == laneEnd)
        {
            path.lineTo ((float) paintRight, (*it)->displayCache[1]);
            return;
        }
        appendSegment (lane, path, **it);
    }
}

void ControllerMap::appendSelectedRun (int lane, juce::Path& path, const PointSelection& s) const
{
    // Joins neighbours within the selection and ignores their next pointers. Writing the test as i
    // + 1 < size keeps an empty selection from wrapping the unsigned size; a single point adds
    // nothing.
    for (size_t i = 0; i + 1 < s.size(); ++i)
        appendSegmentTo (lane, path, *s[i], { s[i + 1]->tick, s[i + 1]->value }, screenOf (*s[i + 1]));
}

// Appends whole segments while the following point is still left of x, and returns the point where
// the path now ends. The caller draws the segment that crosses x. With points at 10, 50 and 90 and
// x = 70, it appends 10 to 50 and returns the point at 50. The range must not be empty.
ControllerMap::PointIter ControllerMap::appendLanePointsBefore (int lane, juce::Path& path, PointIter first, PointIter end, float x)
{
    auto it = first;
    while (it + 1 != end)
    {
        // The walk may pass the visible range, whose points are the ones paintLane has updated, so
        // the next position is refreshed before it is compared or drawn to.
        updateScreenPosition (lane, **(it + 1));
        if ((*(it + 1))->displayCache[0] >= x)
            break;
        appendSegment (lane, path, **it);
        ++it;
    }
    return it;
}

void ControllerMap::strokeAndFill (juce::Graphics& g, int row, float rightX, float leftX, float y0)
{
    const bool current = isCurrentRow (row);
    g.setColour (juce::Colour (laneColours[(size_t) row]).withAlpha (current ? currentAlpha : otherAlpha));
    // The stroke must come before the path is closed, or the sides and the line along y0 would be
    // outlined too. Afterwards scratchPath holds the closed area and has to be cleared before
    // another curve is built.
    g.strokePath (scratchPath, juce::PathStrokeType (current ? currentStroke : otherStroke,
                                                     juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    scratchPath.lineTo (rightX, y0);
    scratchPath.lineTo (leftX, y0);
    scratchPath.closeSubPath();
    g.setOpacity (current ? currentFill : otherFill);
    g.fillPath (scratchPath);
}

//==============================================================================
// Dispatch

void ControllerMap::paintLane (juce::Graphics& g, int row)
{
    const int lane = laneOfRow (riff.getSlotLanes(), row);
    if (lane == noLane || ! isLaneUsable (lane))
        return;
    if (lane == riffControllerLanes::velocity)
    {
        paintVelocityLane (g);
        return;
    }

    const auto* controller = riff.getControllerLane (lane);
    const auto& points = controller->getPoints();
    const bool current = isCurrentRow (row);
    const bool drawing = toolManager->getState() == EditToolState::Draw;
    // An empty lane still has something to show when its row is the current one and a stroke or a
    // drag is in progress.
    if (points.empty() && (! current || (! drawing && dragSet.empty())))
        return;

    g.setColour (juce::Colour (laneColours[(size_t) row]));
    const float y0 = (float) valueToY (lane, 0.0f);
    // The painters below append to scratchPath without clearing it, so a row that skipped this
    // would also draw the previous row's area.
    scratchPath.clear();

    if (points.empty())
    {
        if (drawing)
            paintStrokeOnly (g, row, y0);
        else
            paintSelectionOnly (g, row, lane, y0);
        return;
    }

    auto first = controller->lowerBound (firstTick);
    // No point at or after firstTick: the view shows the value held from the last point, plus a
    // preview if there is one. The lane is known to be non-empty here, so back() is valid.
    if (first == points.end())
    {
        paintPastLastPoint (g, row, lane, *points.back(), y0);
        return;
    }
    // Step back one point so the segment entering from the left is drawn. With firstTick 480 and
    // points at 400 and 500, drawing starts at 400; a point exactly on 480 needs no step back.
    if ((*first)->tick > firstTick && first != points.begin())
        --first;
    // The range is half-open and starts out holding one point, so the painters can dereference
    // first even if that point lies beyond endTick.
    auto last = first + 1;
    while (last != points.end() && (*last)->tick <= endTick)
        ++last;
    for (auto it = first; it != last; ++it)
        updateScreenPosition (lane, **it);
    // The last visible point's segment ends at this one, so its position must be current as well.
    if (last != points.end())
        updateScreenPosition (lane, **last);

    // Previews belong to the current row; other rows get the plain curve. In the Draw state with a
    // stroke that is still empty, control falls through to the drag test and then to the plain
    // curve.
    if (current)
    {
        if (drawing && ! pointList->evaluateAll().empty())
        {
            paintLaneWithStroke (g, row, lane, first, last, points.end(), y0);
            return;
        }
        if (! dragSet.empty())
        {
            // Two or more selected points are merged with the lane in a sorted copy, since they
            // may interleave with lane points. A single one is spliced into the lane's curve
            // directly.
            if (laneSelection (lane).size() >= 2)
                paintMultiPointDrag (g, row, lane, first, last, y0);
            else
                paintSinglePointDrag (g, row, lane, first, last, points.end(), y0);
            return;
        }
    }
    paintLaneCurve (g, row, lane, first, last, points.end(), y0);
}

//==============================================================================
// Painters

void ControllerMap::paintLaneCurve (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0)
{
    // Seven floats per point are enough for a cubic segment, a marker and three coordinate pairs,
    // and also for the two lines of a stair, which take six. The path can still grow if more is
    // needed.
    scratchPath.preallocateSpace (7 * (int) (last - first) + 16);
    scratchPath.startNewSubPath (screenOf (**first));
    appendSegmentsFrom (lane, scratchPath, first, last, end);
    strokeAndFill (g, row, (float) paintRight, (*first)->displayCache[0], y0);
    // Marks go on after the stroke and fill so that the curve does not cover them.
    for (auto it = first; it != last; ++it)
        drawPointMark (g, row, (*it)->displayCache[0], (*it)->displayCache[1], false, (*it)->selected);
}

// Handles a view that starts after the lane's last point. In order of precedence it draws a stroke
// joined to that point, a dragged selection joined to it, or the flat run alone.
void ControllerMap::paintPastLastPoint (juce::Graphics& g, int row, int lane, ControlPoint& point, float y0)
{
    updateScreenPosition (lane, point);
    const auto at = screenOf (point);
    const bool current = isCurrentRow (row);

    if (current && toolManager->getState() == EditToolState::Draw && ! pointList->evaluateAll().empty())
    {
        const auto& stroke = pointList->evaluateAll();
        scratchPath.startNewSubPath (at);
        // The stroke is in screen coordinates; its start is converted back to tick and value
        // because the anchor is computed in those units.
        appendSegmentTo (lane, scratchPath, point, screenToPosition (lane, stroke.front()), stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i)
            scratchPath.lineTo (stroke[i]);
        strokeAndFill (g, row, stroke.back().x, (float) paintLeft, y0);
        return;
    }
    if (current && ! dragSet.empty())
    {
        const auto& s = laneSelection (lane);
        if (s.empty())
            return;
        for (const auto& p : s)
            updateScreenPosition (lane, *p);
        scratchPath.startNewSubPath (at);
        appendSegmentTo (lane, scratchPath, point, { s.front()->tick, s.front()->value }, screenOf (*s.front()));
        appendSelectedRun (lane, scratchPath, s);
        const float lastX = s.back()->displayCache[0];
        // The flat tail is needed just when the selection ends inside the view. With paintRight
        // 800, a last x of 700 gets a tail to 800, while 900 gets none and the fill closes at 900.
        if (lastX < (float) paintRight)
            scratchPath.lineTo ((float) paintRight, s.back()->displayCache[1]);
        strokeAndFill (g, row, std::max (lastX, (float) paintRight), (float) paintLeft, y0);
        return;
    }

    // The held value is a horizontal line, so plain rectangles replace the path. On other rows y
    // is cut to a whole number, 40.7 to 40, which keeps the 1-pixel line from straddling two rows.
    const float width = (float) (paintRight - paintLeft);
    g.setColour (juce::Colour (laneColours[(size_t) row]).withAlpha (current ? currentAlpha : otherAlpha));
    if (current)
        g.fillRect ((float) paintLeft, at.y, width, 2.0f);
    else if (width > 0.0f)
        g.fillRect ((float) paintLeft, (float) (int) at.y, width, 1.0f);
    g.setOpacity (current ? currentFill : otherFill);
    // A point left of the component is moved to x = 0, so both the fill and the point's mark begin
    // at the left edge.
    const float d = std::max (at.x, 0.0f);
    // The min and abs cover values on either side of 0; at 0 itself there is no area to fill.
    if (at.y != y0)
        g.fillRect (juce::Rectangle<float> (d, std::min (at.y, y0), (float) paintRight - d, std::abs (y0 - at.y)));
    drawPointMark (g, row, d, at.y, false, point.selected);
}

// Builds the preview from copies, so relinking, anchors and screen positions can change without
// touching the lane or the selection. Lane points on a tick in draggedTicks are left out.
void ControllerMap::paintMultiPointDrag (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, float y0)
{
    auto& copies = scratchCopies;
    copies.clear();
    // Keeps the window from being reversed: if endTick lies before firstTick, it is simply empty.
    // A selected point exactly on the upper bound is not copied.
    const int to = std::max (firstTick, endTick);
    for (const auto& p : laneSelection (lane))
        if (p->tick >= firstTick && p->tick < to)
            copies.push_back (*p);
    for (auto it = first; it != last; ++it)
        if (draggedTicks.count ((*it)->tick) == 0)
            copies.push_back (**it);
    if (copies.empty())
        return;

    // Selected points were copied first, so the stable sort puts them ahead of a lane point on the
    // same tick.
    std::stable_sort (copies.begin(), copies.end(), [] (const ControlPoint& a, const ControlPoint& b) { return a.tick < b.tick; });
    // The copies still carry links to the original points. They are relinked only once the vector
    // is complete and sorted, because growth or sorting would leave pointers to the wrong
    // elements.
    for (size_t i = 0; i < copies.size(); ++i)
    {
        auto& c = copies[i];
        c.prev = i > 0 ? &copies[i - 1] : nullptr;
        c.next = i + 1 < copies.size() ? &copies[i + 1] : nullptr;
    }
    // Needs the new links in place, and must finish for all copies before the path is built:
    // appendSegment reads the successor's screen position as well as the point's own.
    for (auto& c : copies)
    {
        c.updateAnchor();
        updateScreenPosition (lane, c);
    }

    scratchPath.preallocateSpace (7 * (int) copies.size() + 16);
    scratchPath.startNewSubPath (screenOf (copies.front()));
    for (auto& c : copies)
        appendSegment (lane, scratchPath, c);
    // The last copy has no successor, so appendSegment added nothing for it and the flat run is
    // drawn here.
    scratchPath.lineTo ((float) paintRight, copies.back().displayCache[1]);
    strokeAndFill (g, row, (float) paintRight, 0.0f, y0);
    for (const auto& c : copies)
        drawPointMark (g, row, c.displayCache[0], c.displayCache[1], false, c.selected);
}

void ControllerMap::markLanePointsOutside (juce::Graphics& g, int row, PointIter first, PointIter last, float left, float right) const
{
    for (auto it = first; it != last; ++it)
    {
        const float x = (*it)->displayCache[0];
        // Points within the span, edges included, get no mark, as the preview takes their place.
        // For a span of 100 to 200, x = 99.5 is marked and x = 100 is not.
        if (x < left || x > right)
            drawPointMark (g, row, x, (*it)->displayCache[1], false, (*it)->selected);
    }
}

// Splices the selection into the lane in three parts: lane points left of it, the selection, then
// lane points right of it. Lane points in between are bypassed by the curve and get no mark.
void ControllerMap::paintSinglePointDrag (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0)
{
    const auto& s = laneSelection (lane);
    if (s.empty())
        return;
    for (const auto& p : s)
        updateScreenPosition (lane, *p);
    const float sFirst = s.front()->displayCache[0], sLast = s.back()->displayCache[0];

    if ((*first)->displayCache[0] < sFirst)
    {
        scratchPath.startNewSubPath (screenOf (**first));
        // Passes the lane's end, not last, because the selection may have been dragged beyond the
        // visible points.
        const auto from = appendLanePointsBefore (lane, scratchPath, first, end, sFirst);
        appendSegmentTo (lane, scratchPath, **from, { s.front()->tick, s.front()->value }, screenOf (*s.front()));
    }
    else
    {
        scratchPath.startNewSubPath (screenOf (*s.front()));
    }
    // The leftmost x so far, whether the path began on a lane point or on the selection; the fill
    // is closed down to y0 there.
    const float startX = scratchPath.getBounds().getX();
    appendSelectedRun (lane, scratchPath, s);

    if (last != first && (*(last - 1))->displayCache[0] > sLast)
    {
        // Finds the first lane point strictly right of the selection. The test above ensures one
        // exists before last, so q can be dereferenced. With sLast 200 and points at 120, 200 and
        // 260, the curve resumes at 260.
        auto q = first;
        while (q != last && (*q)->displayCache[0] <= sLast)
            ++q;
        appendSegmentTo (lane, scratchPath, *s.back(), { (*q)->tick, (*q)->value }, screenOf (**q));
        appendSegmentsFrom (lane, scratchPath, q, last, end);
    }
    else
    {
        scratchPath.lineTo ((float) paintRight, s.back()->displayCache[1]);
    }
    strokeAndFill (g, row, (float) paintRight, startX, y0);

    markLanePointsOutside (g, row, first, last, sFirst, sLast);
    for (const auto& p : s)
        drawPointMark (g, row, p->displayCache[0], p->displayCache[1], false, true);
}

// Same splice as for a single dragged point, with the stroke in the middle. Its first and last x
// are taken as the span it replaces, so the stroke has to run from left to right.
void ControllerMap::paintLaneWithStroke (juce::Graphics& g, int row, int lane, PointIter first, PointIter last, PointIter end, float y0)
{
    const auto& stroke = pointList->evaluateAll();
    const float tFirst = stroke.front().x, tLast = stroke.back().x;
    scratchPath.preallocateSpace (7 * (int) (stroke.size() + (size_t) (last - first)) + 16);

    if ((*first)->displayCache[0] < tFirst)
    {
        scratchPath.startNewSubPath (screenOf (**first));
        const auto from = appendLanePointsBefore (lane, scratchPath, first, end, tFirst);
        appendSegmentTo (lane, scratchPath, **from, screenToPosition (lane, stroke.front()), stroke.front());
    }
    else
    {
        scratchPath.startNewSubPath (stroke.front());
    }
    const float startX = scratchPath.getBounds().getX();
    for (size_t i = 1; i < stroke.size(); ++i)
        scratchPath.lineTo (stroke[i]);

    if (last != first && (*(last - 1))->displayCache[0] > tLast)
    {
        auto q = first;
        while (q != last && (*q)->displayCache[0] <= tLast)
            ++q;
        // The stroke has no curve type of its own, so a straight line leads back to the lane.
        scratchPath.lineTo (screenOf (**q));
        appendSegmentsFrom (lane, scratchPath, q, last, end);
    }
    else
    {
        scratchPath.lineTo ((float) paintRight, stroke.back().y);
    }
    strokeAndFill (g, row, (float) paintRight, startX, y0);
    markLanePointsOutside (g, row, first, last, tFirst, tLast);
}

void ControllerMap::paintStrokeOnly (juce::Graphics& g, int row, float y0)
{
    const auto& stroke = pointList->evaluateAll();
    // One position makes no line, and front() and back() need a non-empty list.
    if (stroke.size() < 2)
        return;
    scratchPath.preallocateSpace (3 * (int) stroke.size() + 16);
    scratchPath.startNewSubPath (stroke.front());
    for (size_t i = 1; i < stroke.size(); ++i)
        scratchPath.lineTo (stroke[i]);
    // With no lane points to continue into, the fill ends under the stroke itself instead of
    // running to the right edge.
    strokeAndFill (g, row, stroke.back().x, stroke.front().x, y0);
}

void ControllerMap::paintSelectionOnly (juce::Graphics& g, int row, int lane, float y0)
{
    const auto& s = laneSelection (lane);
    if (s.empty())
        return;
    for (const auto& p : s)
        updateScreenPosition (lane, *p);
    scratchPath.preallocateSpace (7 * (int) s.size() + 16);
    scratchPath.startNewSubPath (screenOf (*s.front()));
    appendSelectedRun (lane, scratchPath, s);
    scratchPath.lineTo ((float) paintRight, s.back()->displayCache[1]);
    strokeAndFill (g, row, (float) paintRight, s.front()->displayCache[0], y0);
    for (const auto& p : s)
        drawPointMark (g, row, p->displayCache[0], p->displayCache[1], false, true);
}

//==============================================================================
// Marks and labels

void ControllerMap::drawPointMark (juce::Graphics& g, int row, float x, float y, bool handleStyle, bool selected) const
{
    const juce::Colour colour (laneColours[(size_t) juce::jlimit (0, numRows - 1, row)]);
    const bool current = isCurrentRow (row);
    auto disc = [&] (juce::Colour c, float d) { g.setColour (c); g.fillEllipse (x - d / 2, y - d / 2, d, d); };
    auto ring = [&] (juce::Colour c, float d, float t) { g.setColour (c); g.drawEllipse (x - d / 2, y - d / 2, d, d, t); };
    // Selection takes precedence over handleStyle, but only on the current row; elsewhere a
    // selected point looks like any other.
    if (selected && current)
    {
        disc (juce::Colours::white, 6.0f);
        ring (colour, 7.0f, 1.0f);
    }
    else if (handleStyle)
    {
        disc (juce::Colour (background), 4.0f);
        ring (colour, 6.0f, 2.0f);
    }
    else if (current)
    {
        disc (colour, 6.0f);
        ring (juce::Colour (background), 7.0f, 1.0f);
    }
    else
    {
        disc (colour.withAlpha (otherAlpha), 6.0f);
    }
}

void ControllerMap::drawValueLabel (juce::Graphics& g, const ControlPoint& point, const juce::Font& font) const
{
    // Bend values are rounded and the rest cut towards zero: 63.7 reads 64 for bend and 63
    // otherwise.
    const float v = point.laneIndex == riffControllerLanes::bend ? std::round (point.value) : std::trunc (point.value);
    // Converting a NaN, an infinity or an out-of-range float to an integer is undefined, so
    // non-finite values read 0 and the rest are limited first.
    const juce::String text (std::isfinite (v) ? (juce::int64) juce::jlimit (-1.0e9f, 1.0e9f, v) : 0);
    const int width = (int) font.getStringWidthFloat (text);
    g.drawText (text, (int) point.displayCache[0] + 6, std::max (0, (int) point.displayCache[1] - 22), width, 16,
                juce::Justification::centredBottom, true);
}

//==============================================================================
// The velocity lane

void ControllerMap::paintVelocityLane (juce::Graphics& g)
{
    auto& lane = riff.getVelocityLane();
    // The binary search below relies on elements being ordered by startTick.
    lane.sortIfNeeded();
    const float ppt = getPixelsPerTick();
    // Turns the visible pixels, widened by 2 on both sides, into ticks. If visibleLeft is 102
    // pixels past the left margin at 0.5 pixels per tick, from is 100 / 0.5 = 200.
    const float from = (float) (visibleLeft - 2 - riffScale::leftMargin) / ppt;
    const float to = std::max (from, (float) (visibleRight + 2 - riffScale::leftMargin) / ppt);
    const auto& elements = lane.getElements();
    const auto begin = std::lower_bound (elements.begin(), elements.end(), from,
                                         [] (const VTRiffElementBase* e, float t) { return (float) e->startTick < t; });
    // Two passes over the same range, unselected first, so selected elements end up on top where
    // discs overlap.
    for (const bool selectedPass : { false, true })
        for (auto it = begin; it != elements.end() && (float) (*it)->startTick <= to; ++it)
            if ((float) (*it)->startTick < to && (*it)->selected == selectedPass)
                drawVelocityElement (g, **it);
}

void ControllerMap::drawVelocityElement (juce::Graphics& g, const VTRiffElementBase& e) const
{
    const bool currentLane = getCurrentLane() == riffControllerLanes::velocity;
    const float alpha = currentLane ? currentAlpha : otherAlpha;
    const bool selected = currentLane && e.selected;
    const int v = juce::jlimit (0, 127, (int) e.velocity);
    // Velocity fades from blue to red: 0 gives red 0 and blue 255, 100 gives 200 and 55, 127 gives
    // 254 and 1. Since v is limited to 127, the modulo never wraps.
    const int red = (2 * v) % 256;
    const auto colour = juce::Colour ((juce::uint8) red, (juce::uint8) 23, (juce::uint8) (255 - red)).withAlpha (alpha);
    const float x = tickToX (e.startTick);
    const int y = valueToY (riffControllerLanes::velocity, (float) v);
    const int stemBottom = getHeight() - margin;

    g.setColour (colour);
    // The stem starts at the lower edge of the disc, whose radius is 4, and is dropped when a low
    // velocity leaves no room for it.
    if (stemBottom > y + 4)
        g.fillRect (x - 1.0f, (float) (y + 4), 2.0f, (float) (stemBottom - (y + 4)));
    // A selected element swaps its look to a white disc with a coloured ring, provided velocity is
    // the current lane.
    g.setColour (selected ? juce::Colours::white.withAlpha (alpha) : colour);
    g.fillEllipse (x - 4.0f, (float) y - 4.0f, 8.0f, 8.0f);
    g.setColour (selected ? colour : juce::Colour (background).withAlpha (alpha));
    g.drawEllipse (x - 4.0f, (float) y - 4.0f, 8.0f, 8.0f, 1.0f);

    if (currentLane && (e.selected || &e == hoveredElement))
    {
        g.setColour (juce::Colours::white);
        // Keeps the 20-pixel label in view: with visibleRight 400 and x = 390, it starts at 380
        // instead of 395.
        const int labelX = x + 5.0f < 0.0f ? 0 : std::min ((int) x + 5, visibleRight - 20);
        g.drawText (juce::String (v), labelX, std::max (0, y - 16), 20, 16, juce::Justification::centred, true);
    }
}

/*
 * Builds undoable edits on the points of one controller lane. A constructor captures the old state
 * of its points and, where needed, works out the new one, so apply can write either side. Writing
 * a point also refreshes the anchors of the segments it bounds, and the lane is queued for
 * rendering once the write is done. Where edits merge, the old state comes from the earlier one,
 * so a single undo returns to where a drag began.
 */
#include "riff/edits/ControlPointActions.h"

#include <algorithm>
#include <cmath>

using namespace riffEdit;

namespace
{
// The segment that ends at p takes its anchor from p.prev, so moving p makes two anchors stale:
// its own and that of the point before. The next point's anchor depends on the segment after it
// and stays right.
void updateAround (ControlPoint& p)
{
    p.updateAnchor();
    if (p.prev != nullptr)
        p.prev->updateAnchor();
}

/** A fraction of a segment in 0..1; 0.5 where the segment has no extent (0/0). */
float segmentFraction (float offset, float extent)
{
    if (extent == 0.0f)
        return offset == 0.0f ? 0.5f : (offset > 0.0f ? 1.0f : 0.0f);
    // On a falling segment both numbers are negative and the fraction still comes out positive:
    // -20 of -80 is 0.25. The finite test has to come before the limit, because NaN fails its
    // comparisons and would pass through.
    const float f = offset / extent;
    return std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : 0.5f;
}
} // namespace

void riffEdit::applyPointTicks (MidiController& lane, const std::vector<ControlPointPtr>& points, const std::vector<int>& targets)
{
    if (points.empty())
        return;
    const juce::ScopedWriteLock sl (lane.getLock());
    // The first pair alone decides the direction, and targets must hold one tick per point. The
    // walk starts at the end that leads the move: ticks 10 and 20 shifted by 15 are written as 20
    // to 35, then 10 to 25. The other way round, 25 would pass the point still at 20.
    const bool earlier = targets.front() < points.front()->tick;
    const int n = (int) points.size();
    for (int k = 0; k < n; ++k)
    {
        const int i = earlier ? k : n - 1 - k;
        auto& p = *points[(size_t) i];
        const int t = targets[(size_t) i];
        // A neighbour at exactly t is not passed, so the point keeps its place among equal ticks
        // and takes the direct write below.
        if (earlier && p.prev != nullptr && p.prev->tick > t)
            lane.relocatePoint (&p, t, true);
        else if (! earlier && p.next != nullptr && p.next->tick < t)
            lane.relocatePoint (&p, t, false);
        else
        {
            p.tick = t;
            updateAround (p);
        }
    }
}

//==============================================================================
ControlPointActionBase::ControlPointActionBase (VTRiffer& r, int l) : VTUndoableAction (r), laneIndex (l) {}

CCPointAddAction::CCPointAddAction (VTRiffer& r, int l, ControlPointPtr p) : ControlPointActionBase (r, l), point (std::move (p)) {}

void CCPointAddAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        if (isUndo)
            l->removePoint (point.get());
        else
            l->insertPoint (point);
        requestLane();
    }
}

CCPointDelAction::CCPointDelAction (VTRiffer& r, int l, ControlPointPtr p) : ControlPointActionBase (r, l), point (std::move (p)) {}

void CCPointDelAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        if (isUndo)
            l->insertPoint (point);
        else
            l->removePoint (point.get());
        requestLane();
    }
}

CCPointsDelAction::CCPointsDelAction (VTRiffer& r, int l, std::vector<ControlPointPtr> p)
    : ControlPointActionBase (r, l), points (std::move (p))
{
}

void CCPointsDelAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        for (const auto& p : points)
        {
            if (isUndo)
                l->insertPoint (p);
            else
                l->removePoint (p.get());
        }
        requestLane();
    }
}

//==============================================================================
CCPointMoveAction::CCPointMoveAction (VTRiffer& r, int l, ControlPointPtr p, PointPosition to)
    : ControlPointActionBase (r, l), point (std::move (p)), newPosition (to), oldPosition { point->tick, point->value }
{
}

void CCPointMoveAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        const auto pos = isUndo ? oldPosition : newPosition;
        {
            // This block ends before the request, so the write lock is already released when the
            // lane is queued. The tick is written in place with no re-sort and no relinking, which
            // is why it must lie between the neighbours.
            const juce::ScopedWriteLock sl (l->getLock());
            point->tick = pos.tick;
            point->value = pos.value;
            updateAround (*point);
        }
        requestLane();
    }
}

juce::UndoableAction* CCPointMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<CCPointMoveAction> (next,
        [this] (auto& n) { return n.point == point; },
        [this] (auto& m) { m.oldPosition = oldPosition; });
}

//==============================================================================
CCAnchorPointMoveAction::CCAnchorPointMoveAction (VTRiffer& r, int l, ControlPointPtr p, PointPosition target)
    : ControlPointActionBase (r, l), point (std::move (p)),
      oldAnchor (point->curvePointTickProp, point->curvePointValueProp), newAnchor (0.5f, 0.5f),
      oldCurveType (point->curveType)
{
    // The drag target is turned into fractions once, against the next point as it is now. From (0,
    // 20) to a next point at (480, 100), a target of (120, 80) gives 120/480 = 0.25 and 60/80 =
    // 0.75.
    if (const auto* next = point->next)
        newAnchor = { segmentFraction ((float) (target.tick - point->tick), (float) (next->tick - point->tick)),
                      segmentFraction (target.value - point->value, next->value - point->value) };
}

void CCAnchorPointMoveAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        const auto anchor = isUndo ? oldAnchor : newAnchor;
        {
            const juce::ScopedWriteLock sl (l->getLock());
            point->curvePointTickProp = anchor.first;
            point->curvePointValueProp = anchor.second;
            point->curveType = isUndo ? oldCurveType : newCurveType;
            point->updateAnchor();
        }
        requestLane();
    }
}

juce::UndoableAction* CCAnchorPointMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    // The old curve type has to travel along with the anchor: the later drag recorded the type
    // this one had already set, so undo would otherwise leave the point a curve.
    return mergeInto<CCAnchorPointMoveAction> (next,
        [this] (auto& n) { return n.point == point; },
        [this] (auto& m) { m.oldAnchor = oldAnchor; m.oldCurveType = oldCurveType; });
}

//==============================================================================
CCPointsTickChangeAction::CCPointsTickChangeAction (VTRiffer& r, int l, std::vector<ControlPointPtr> p, int d)
    : ControlPointActionBase (r, l), points (std::move (p))
{
    for (const auto& point : points)
    {
        oldTicks.push_back (point->tick);
        newTicks.push_back (point->tick + d);
    }
}

CCPointsTickChangeAction::CCPointsTickChangeAction (VTRiffer& r, int l, std::vector<ControlPointPtr> p, int n, int m)
    : ControlPointActionBase (r, l), points (std::move (p))
{
    // A denominator of zero or less becomes 1 here, whereas createStretch refuses it. The product
    // is formed before the division, which truncates: tick 101 at 3/2 is 303/2 = 151.
    m = m > 0 ? m : 1;
    for (const auto& point : points)
    {
        oldTicks.push_back (point->tick);
        newTicks.push_back (n * point->tick / m);
    }
}

std::unique_ptr<CCPointsTickChangeAction> CCPointsTickChangeAction::createStretch (VTRiffer& r, int l, std::vector<ControlPointPtr> p,
                                                                                   int numerator, int denominator)
{
    if (denominator <= 0 || l < -1 || l >= VTRiff::numControllerLanes)
        return nullptr;
    return std::make_unique<CCPointsTickChangeAction> (r, l, std::move (p), numerator, denominator);
}

void CCPointsTickChangeAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        // Undo passes the old ticks as targets, and applyPointTicks works out the walking
        // direction anew, so a shift to later ticks is undone from the first point on.
        applyPointTicks (*l, points, isUndo ? oldTicks : newTicks);
        requestLane();
    }
}

juce::UndoableAction* CCPointsTickChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<CCPointsTickChangeAction> (next,
        [this] (auto& n) { return n.laneIndex == laneIndex && n.points == points; },
        [this] (auto& m) { m.oldTicks = oldTicks; });
}

//==============================================================================
CCPointsValueChangeAction::CCPointsValueChangeAction (VTRiffer& r, int l, std::vector<ControlPointPtr> p, float delta)
    : ControlPointActionBase (r, l), points (std::move (p))
{
    // Without a lane the range falls back to 0..127. The limited result is stored, not the delta,
    // so undo is exact: with a maximum of 127, 120 plus 20 is kept as 127 and goes back to 120.
    const auto* controller = lane();
    const float lo = controller != nullptr ? controller->minValue : 0.0f;
    const float hi = controller != nullptr ? controller->maxValue : 127.0f;
    for (const auto& point : points)
    {
        oldValues.push_back (point->value);
        const float v = point->value + delta;
        newValues.push_back (std::isfinite (v) ? juce::jlimit (lo, hi, v) : point->value);
    }
}

void CCPointsValueChangeAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        const auto& values = isUndo ? oldValues : newValues;
        {
            const juce::ScopedWriteLock sl (l->getLock());
            for (size_t i = 0; i < points.size(); ++i)
            {
                points[i]->value = values[i];
                // Where two neighbours are both in the group, the second write refreshes the
                // shared segment again, so its anchor ends up based on both new values.
                updateAround (*points[i]);
            }
        }
        requestLane();
    }
}

juce::UndoableAction* CCPointsValueChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<CCPointsValueChangeAction> (next,
        [this] (auto& n) { return n.laneIndex == laneIndex && n.points == points; },
        [this] (auto& m) { m.oldValues = oldValues; });
}

//==============================================================================
CCPointsValueResetAction::CCPointsValueResetAction (VTRiffer& r, int l, const std::vector<ControlPointPtr>& p)
    : ControlPointActionBase (r, l)
{
    for (const auto& point : p)
        if (point->value != 0.0f)
        {
            points.push_back (point);
            oldValues.push_back (point->value);
        }
}

void CCPointsValueResetAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        {
            const juce::ScopedWriteLock sl (l->getLock());
            for (size_t i = 0; i < points.size(); ++i)
            {
                points[i]->value = isUndo ? oldValues[i] : 0.0f;
                updateAround (*points[i]);
            }
        }
        requestLane();
    }
}

//==============================================================================
CCPointsCurveChangeAction::CCPointsCurveChangeAction (VTRiffer& r, int l, std::vector<ControlPointPtr> p, int type)
    : ControlPointActionBase (r, l), curveType (type), points (std::move (p))
{
    for (const auto& point : points)
        oldCurveTypes.push_back (point->curveType);
}

void CCPointsCurveChangeAction::apply (bool isUndo)
{
    if (auto* l = lane())
    {
        {
            const juce::ScopedWriteLock sl (l->getLock());
            for (size_t i = 0; i < points.size(); ++i)
            {
                points[i]->curveType = isUndo ? oldCurveTypes[i] : curveType;
                points[i]->updateAnchor();
            }
        }
        requestLane();
    }
}

//==============================================================================
CCCurveAddAction::CCCurveAddAction (VTRiffer& r, int l, int innerType, int lastType, std::vector<PointPosition> positions)
    : ControlPointActionBase (r, l)
{
    // A stable sort keeps positions with equal ticks in the order given, so a vertical jump does
    // not flip its two values. The sorted order also makes the first and last points the ends of
    // the range that undo removes.
    std::stable_sort (positions.begin(), positions.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
    for (size_t i = 0; i < positions.size(); ++i)
    {
        auto p = r.createControlPoint (l, positions[i].tick, positions[i].value, i + 1 < positions.size() ? innerType : lastType);
        p->curvePointTickProp = p->curvePointValueProp = 0.5f;
        points.push_back (std::move (p));
    }
}

void CCCurveAddAction::apply (bool isUndo)
{
    auto* l = lane();
    if (l == nullptr || points.empty())
        return;
    if (isUndo)
        l->removePointsInRange (points.front()->tick, points.back()->tick);
    else
    {
        // The links are rebuilt on each do, since the points may carry prev and next from an
        // earlier stay in the lane. Both ends of the run get null.
        for (size_t i = 0; i < points.size(); ++i)
        {
            points[i]->prev = i > 0 ? points[i - 1].get() : nullptr;
            points[i]->next = i + 1 < points.size() ? points[i + 1].get() : nullptr;
        }
        l->insertPoints (points);
    }
    requestLane();
}

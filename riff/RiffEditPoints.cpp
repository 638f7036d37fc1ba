// Controller-point edits of the riff edit model. Controller lanes have no string notes to
// relink, so none of these reports a range; each applies the clean rule after its action.

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"
#include "riff/edits/ControlPointActions.h"

// Builds the undoable actions for controller points and sends them through one gate, which drops a
// null action, performs the others and then applies the clean rule. The factory
// makeControlPointAction gives null for a lane the riff lacks, so the short methods need no lane
// test of their own. Pasting combines several of these methods: it clears room in the target lane,
// converts the values and then adds the points one by one, all within the transaction the caller
// has opened.
void RiffEditModel::performPointAction (std::unique_ptr<VTUndoableAction> action)
{
    if (action == nullptr)   // a lane the riff does not have
        return;
    perform (std::move (action));
    notifyRiffChanged();
}

void RiffEditModel::addControlPoint (int lane, const ControlPointPtr& point)
{
    performPointAction (makeControlPointAction<CCPointAddAction> (riffer, lane, point));
}

void RiffEditModel::deleteControlPoint (int lane, const ControlPointPtr& point)
{
    performPointAction (makeControlPointAction<CCPointDelAction> (riffer, lane, point));
}

void RiffEditModel::deleteControlPoints (int lane, std::vector<ControlPointPtr> points)
{
    performPointAction (makeControlPointAction<CCPointsDelAction> (riffer, lane, std::move (points)));
}

void RiffEditModel::deleteControlPointsInRange (int lane, TickRange range)
{
    const auto* controller = riff.getControllerLane (lane);
    if (controller == nullptr)
        return;
    auto points = controller->getPointsInTickRange (range.begin, range.end);
    // Skipping an empty list keeps a step without effect out of the undo history.
    if (! points.empty())
        deleteControlPoints (lane, std::move (points));
}

void RiffEditModel::moveControlPoint (int lane, const ControlPointPtr& point, int tick, float value)
{
    performPointAction (makeControlPointAction<CCPointMoveAction> (riffer, lane, point, PointPosition { tick, value }));
}

void RiffEditModel::moveCurveAnchor (int lane, const ControlPointPtr& point, int tick, float value)
{
    performPointAction (makeControlPointAction<CCAnchorPointMoveAction> (riffer, lane, point, PointPosition { tick, value }));
}

std::vector<ControlPointPtr> RiffEditModel::addControlCurve (int lane, int curveType, int lastCurveType,
                                                             const std::vector<std::pair<int, float>>& pairs)
{
    std::vector<PointPosition> positions;
    for (const auto& [tick, value] : pairs)
        positions.push_back ({ tick, value });
    auto action = makeControlPointAction<CCCurveAddAction> (riffer, lane, curveType, lastCurveType, std::move (positions));
    // Tested here as well as in the gate, because the points are read from the action before it
    // gets there.
    if (action == nullptr)
        return {};
    // Copied before the action is moved away, so the caller receives the points the action holds.
    auto created = action->points;
    performPointAction (std::move (action));
    return created;
}

void RiffEditModel::setControlPointsValue (int lane, std::vector<ControlPointPtr> points, float delta)
{
    performPointAction (makeControlPointAction<CCPointsValueChangeAction> (riffer, lane, std::move (points), delta));
}

void RiffEditModel::resetControlPointsValue (int lane, const std::vector<ControlPointPtr>& points)
{
    performPointAction (makeControlPointAction<CCPointsValueResetAction> (riffer, lane, points));
}

void RiffEditModel::shiftControlPointsTicks (int lane, std::vector<ControlPointPtr> points, int tickDelta)
{
    performPointAction (makeControlPointAction<CCPointsTickChangeAction> (riffer, lane, std::move (points), tickDelta));
}

void RiffEditModel::setControlPointsCurve (int lane, int curveType, std::vector<ControlPointPtr> points)
{
    performPointAction (makeControlPointAction<CCPointsCurveChangeAction> (riffer, lane, std::move (points), curveType));
}

int RiffEditModel::placeControlPointAt (const ControlPointPtr& point, int tick)
{
    // The tick is written directly, outside the undo history, and the lane comes from the point
    // itself, so laneIndex must be right before this call.
    point->tick = tick;
    addControlPoint (point->laneIndex, point);
    return tick;
}

int RiffEditModel::pasteControlPoints (const std::vector<ControlPointPtr>& points, int tick, int lane,
                                       const std::vector<int>& ticks)
{
    auto* target = riff.getControllerLane (lane);
    if (points.empty() || target == nullptr)
        return 0;
    // Fixed before any point moves, as the loop at the end overwrites the first point's tick.
    // Points at 100 and 340 pasted at 960 give a delta of 860 and land at 960 and 1200.
    const int delta = tick - points.front()->tick;
    const auto* source = riff.getControllerLane (points.front()->laneIndex);

    if (! ticks.empty())
    {
        // Only points exactly on a given tick are removed. They are gathered first, so the lane's
        // list is not changed while it is being walked.
        std::vector<ControlPointPtr> inTheWay;
        for (const auto& p : target->getPoints())
            if (std::find (ticks.begin(), ticks.end(), (int) p->tick) != ticks.end())
                inTheWay.push_back (p);
        deleteControlPoints (lane, std::move (inTheWay));
    }
    else
    {
        // Clears the span from the paste tick to the last point's new tick, which relies on the
        // points being sorted. It must happen before the adding, or it would take the pasted
        // points too.
        deleteControlPointsInRange (lane, TickRange::make (tick, points.back()->tick + delta));
    }

    if (source != nullptr && source != target)
    {
        const bool rescale = source->minValue != target->minValue || source->maxValue != target->maxValue;
        const float sourceSpan = source->maxValue - source->minValue;
        for (const auto& p : points)
        {
            p->laneIndex = lane;
            // Keeps the relative position within the range: 25 in a lane of 0 to 100 becomes 0.25
            // * 100 - 50 = -25 in a lane of -50 to 50. The span test avoids a division by zero;
            // such values stay as they are.
            if (rescale && sourceSpan > 0.0f)
                p->value = (p->value - source->minValue) / sourceSpan * (target->maxValue - target->minValue) + target->minValue;
        }
    }
    int last = 0;
    for (const auto& p : points)
        last = placeControlPointAt (p, p->tick + delta);
    return last;
}

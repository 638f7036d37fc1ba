#pragma once

#include "riff/edits/VTUndoableAction.h"

/** Edits of controller-lane points: add, delete, move, shift in time, change or reset values,
    change curve types, move a curve anchor, insert a drawn curve. Each keeps the lane sorted
    and linked and the anchors of the touched segments right, and queues only its lane for
    re-rendering (dirty kind 7). Points are written under the lane's write lock, since the
    generator thread renders the lane under its read lock.
    A lane index outside -1..128 (a riff file can carry one) builds no action: use
    `makeControlPointAction`; an action built anyway with such an index changes nothing.
    Threads: message thread only (see VTUndoableAction). */

/** (tick, value) of a point in a controller lane. */
struct PointPosition
{
    int tick = 0;
    float value = 0.0f;
};

/** Base of the point actions: the lane and the lane request. */
class ControlPointActionBase : public VTUndoableAction
{
public:
    ControlPointActionBase (VTRiffer& r, int lane);
    int laneIndex;

protected:
    MidiController* lane() const noexcept { return riff().getControllerLane (laneIndex); }
    void requestLane() const { riffer->markLaneDirty (laneIndex); }
};

/** Builds a point action only for a lane the riff has. */
template <typename Action, typename... Args>
std::unique_ptr<Action> makeControlPointAction (VTRiffer& r, int laneIndex, Args&&... args)
{
    if (laneIndex < -1 || laneIndex >= VTRiff::numControllerLanes)
        return nullptr;
    return std::make_unique<Action> (r, laneIndex, std::forward<Args> (args)...);
}

class CCPointAddAction final : public ControlPointActionBase
{
public:
    CCPointAddAction (VTRiffer& r, int lane, ControlPointPtr p);
    void apply (bool isUndo) override;
    ControlPointPtr point;
};

class CCPointDelAction final : public ControlPointActionBase
{
public:
    CCPointDelAction (VTRiffer& r, int lane, ControlPointPtr p);
    void apply (bool isUndo) override;
    ControlPointPtr point;
};

class CCPointsDelAction final : public ControlPointActionBase
{
public:
    CCPointsDelAction (VTRiffer& r, int lane, std::vector<ControlPointPtr> p);
    void apply (bool isUndo) override;
    std::vector<ControlPointPtr> points;
};

/** A point to a new (tick, value); callers keep the tick between its neighbours. Merges with
    later moves of the same point. */
class CCPointMoveAction final : public ControlPointActionBase
{
public:
    CCPointMoveAction (VTRiffer& r, int lane, ControlPointPtr p, PointPosition newPosition);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    ControlPointPtr point;
    PointPosition newPosition, oldPosition;
};

/** A curve handle dragged to a (tick, value): the anchor becomes fractions of the segment to
    the next point (0.5 where the segment has no width or height, and without a next point)
    and the point becomes a curve. Merges with later drags of the same handle. */
class CCAnchorPointMoveAction final : public ControlPointActionBase
{
public:
    CCAnchorPointMoveAction (VTRiffer& r, int lane, ControlPointPtr p, PointPosition target);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    ControlPointPtr point;
    std::pair<float, float> oldAnchor, newAnchor;
    int oldCurveType, newCurveType = 1;
};

/** Points shifted by a tick delta, or time-stretched (`create` gives null for a denominator
    <= 0); points that pass a neighbour move to their sorted place. Merges with later shifts of
    the same points. */
class CCPointsTickChangeAction final : public ControlPointActionBase
{
public:
    CCPointsTickChangeAction (VTRiffer& r, int lane, std::vector<ControlPointPtr> p, int tickDelta);
    CCPointsTickChangeAction (VTRiffer& r, int lane, std::vector<ControlPointPtr> p, int numerator, int denominator);
    static std::unique_ptr<CCPointsTickChangeAction> createStretch (VTRiffer& r, int lane, std::vector<ControlPointPtr> p,
                                                                   int numerator, int denominator);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<ControlPointPtr> points;
    std::vector<int> oldTicks, newTicks;
};

/** Values moved by a delta, limited to the lane's range. Merges with later changes of the same points. */
class CCPointsValueChangeAction final : public ControlPointActionBase
{
public:
    CCPointsValueChangeAction (VTRiffer& r, int lane, std::vector<ControlPointPtr> p, float delta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<ControlPointPtr> points;
    std::vector<float> oldValues, newValues;
};

/** Values set to 0; points already at 0 are never written. */
class CCPointsValueResetAction final : public ControlPointActionBase
{
public:
    CCPointsValueResetAction (VTRiffer& r, int lane, const std::vector<ControlPointPtr>& p);
    void apply (bool isUndo) override;

    std::vector<ControlPointPtr> points;
    std::vector<float> oldValues;
};

/** One curve type for the points; undo gives each point its own type back. */
class CCPointsCurveChangeAction final : public ControlPointActionBase
{
public:
    CCPointsCurveChangeAction (VTRiffer& r, int lane, std::vector<ControlPointPtr> p, int curveType);
    void apply (bool isUndo) override;

    int curveType;
    std::vector<ControlPointPtr> points;
    std::vector<int> oldCurveTypes;
};

/** A drawn or preset curve: one new point per position (inner points one curve type, the
    last another), inserted as a run; undo removes every point between its first and last tick. */
class CCCurveAddAction final : public ControlPointActionBase
{
public:
    CCCurveAddAction (VTRiffer& r, int lane, int innerCurveType, int lastCurveType, std::vector<PointPosition> positions);
    void apply (bool isUndo) override;

    std::vector<ControlPointPtr> points;
};

namespace riffEdit
{
/** Gives each point its target tick: from the first point on when the move is earlier (the
    first target below its current tick), from the last point back otherwise; a point that
    passes a neighbour is moved to its sorted place (after equal ticks when earlier, before
    them when later). */
void applyPointTicks (MidiController& lane, const std::vector<ControlPointPtr>& points, const std::vector<int>& targets);
} // namespace riffEdit

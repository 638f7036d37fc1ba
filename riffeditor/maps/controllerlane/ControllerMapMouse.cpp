// Presses, drags and releases in the controller lane: selecting, adding, drawing, moving,
// duplicating, resetting and erasing control points, dragging curve handles, and selecting,
// drawing, dragging and erasing velocities. Every edit goes through the riff's edit model.

#include "riffeditor/maps/controllerlane/ControllerMap.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffStrumBlock.h"
#include "riff/VelocityFollowUps.h"

#include <cmath>

using namespace controllerLane;

namespace
{
// The static_cast is valid because the type test runs first; it relies on the note types being
// contiguous from riffElementFxNote to riffElementToneNote. The result is null for another element
// type, or when no shared pointer owns the note any more, so callers must test it.
RiffNotePtr noteOf (VTRiffElementBase& e)
{
    return e.elementType >= riffElementFxNote && e.elementType <= riffElementToneNote
               ? static_cast<VTRiffNote&> (e).weak_from_this().lock() : nullptr;
}

// Counterpart of noteOf for strum blocks. Callers try one and then the other, and an element that
// is neither gives null from both.
StrumBlockPtr blockOf (VTRiffElementBase& e)
{
    return e.elementType == riffElementStrumBlock ? static_cast<VTRiffStrumBlock&> (e).weak_from_this().lock() : nullptr;
}

// Compares by address, so a copy with the same tick and value does not count as being in the lane.
// A null lane or a null point gives false, which lets callers pass a hover that has already been
// cleared.
bool inLane (const MidiController* lane, const ControlPointPtr& p)
{
    return lane != nullptr && p != nullptr && lane->findPoint (p.get()) != lane->getPoints().end();
}
} // namespace

//==============================================================================
// Press

void ControllerMap::mouseDown (const juce::MouseEvent& e)
{
    // Must come before the new transaction below: a group drag left running on a lane that is no
    // longer current is written under its own undo name and not mixed into this press.
    commitIfDragLaneGone();
    if (ctx.keyTargetIsNoteMap != nullptr)
        *ctx.keyTargetIsNoteMap = false;
    // Recorded ahead of the middle-button return because panTo measures the pan from it.
    viewPositionAtPress = getViewport() != nullptr ? getViewport()->getViewPosition() : juce::Point<int>();

    const bool middle = e.mods.isMiddleButtonDown();
    if (middle != middleDragging)
    {
        middleDragging = middle;
        forceCursorUpdate();
    }
    // Panning edits nothing, so it leaves before a transaction is begun and before the selection
    // can change.
    if (middle)
        return;

    editModel.beginNewTransaction ({}, true);
    if (getCurrentRow() < 0)
    {
        ctx.selection->deselectAll();
        ctx.selection->notifySelectionChanged();
        repaint();
        return;
    }

    riffStartX = riffScale::leftMargin;
    // Presses count as inside the riff for riffStartX <= x < riffEndX. A riff of 1920 ticks at 0.5
    // pixels per tick ends 960 pixels right of the margin; with length 0 both limits are equal and
    // no x is inside.
    riffEndX = std::max (riffScale::leftMargin, (int) ((float) riffLength() * getPixelsPerTick() + (float) riffScale::leftMargin));
    pressPosition = e.position.roundToInt();

    const int lane = getCurrentLane();
    // A current row only guarantees a usable lane number. The lane's value range and the
    // component's height are tested here, before a y is turned into a value.
    if (! isLaneUsable (lane))
        return;
    if (lane == riffControllerLanes::velocity)
        pressVelocityLane (e);
    else if (pressControllerLane (e, lane))
        repaint();
}

// Sets penTick and penValue, the reference for the drag that follows: the pencil starts its line
// there, and a drag of selected elements measures its offset from penValue.
void ControllerMap::pressVelocityLane (const juce::MouseEvent&)
{
    const int lane = riffControllerLanes::velocity;
    penTick = (float) (pressPosition.x - riffScale::leftMargin) / getPixelsPerTick();
    penValue = (int) yToValue (lane, pressPosition.y);
    const auto state = toolManager->getState();
    // Erasing leaves before the velocity transaction is begun, because eraseVelocityElementAt
    // names its own after finding out what lies under the pointer.
    if (state == EditToolState::Erase)
    {
        eraseVelocityElementAt (pressPosition.x);
        return;
    }
    editModel.beginNewTransaction ("Change Note Velocity", true);
    if (state != EditToolState::Normal)
        return;

    auto& sel = *ctx.selection;
    // hoveredElement is a raw pointer that an undo may have made stale, so it is looked up again
    // before being dereferenced.
    hoveredElement = liveHoveredElement();
    if (toolManager->commandDown)
    {
        if (hoveredElement == nullptr)
            return;
        sel.setElementSelected (! hoveredElement->selected, false, *hoveredElement);
        sel.notifySelectionChanged();
        // The element's own velocity replaces the value under the pointer. With an element at 80
        // and the pointer dragged to 95, the offset is 15 and the element lands on 95, exactly at
        // the pointer.
        penValue = hoveredElement->velocity;
    }
    else if (hoveredElement != nullptr)
    {
        // An element that is already selected leaves the selection as it is, so the drag moves the
        // whole group.
        if (! hoveredElement->selected)
        {
            sel.setElementSelected (true, true, *hoveredElement);
            sel.notifySelectionChanged();
        }
        penValue = hoveredElement->velocity;
    }
    else
    {
        // Shift over empty space keeps the selection, and the rubber band that may follow adds to
        // it.
        if (toolManager->shiftDown)
            return;
        sel.deselectAll();
        sel.notifySelectionChanged();
    }
    repaintCurrentNoteMap();
    repaint();
}

// Handles the cases in order of priority: erase, draw, double click, empty space, then arming a
// drag of a point or handle. A case that returns early leaves dragArmed alone, so a following drag
// cannot move a point. True asks mouseDown to repaint.
bool ControllerMap::pressControllerLane (const juce::MouseEvent& e, int lane)
{
    auto* controller = riff.getControllerLane (lane);
    auto& sel = *ctx.selection;
    auto& list = laneSelection (lane);
    // A hover left from another lane or taken out by an edit must not be edited.
    if (pointHovered && ! inLane (controller, toolManager->hoveredPoint))
        clearControllerHover();
    if (anchorOwner != nullptr && ! inLane (controller, anchorOwner))
    {
        anchorOwner.reset();
        anchorHovered = false;
    }
    // Held by value, so the point stays valid here even when an edit or refreshHoverState clears
    // the tool manager's reference.
    const auto hovered = toolManager->hoveredPoint;
    const auto state = toolManager->getState();

    if (state == EditToolState::Erase && pointHovered)
    {
        // Erasing a selected point deletes the whole selection, which can include notes and points
        // of other lanes; an unselected point is deleted alone and the selection stays.
        if (hovered->selected)
        {
            sel.deleteSelectedElements (editModel);
            if (auto* v = viewer())
                v->notifyRiffEdited();
        }
        else
        {
            editModel.beginNewTransaction ("Delete CC", true);
            editModel.deleteControlPoint (lane, hovered);
        }
        refreshHoverState();
        sel.notifySelectionChanged();
        return true;
    }

    if (state == EditToolState::Draw)
    {
        sel.deselectAll();
        lastDrawPosition = e.getPosition();
        // The grid setting is latched for the whole stroke; finishDrawStroke reads this copy and
        // not the riffer's current setting.
        pointList->snapToGrid = riffer.snapToGrid;
        pointList->screenPoints.clear();
        pointList->positions.clear();
        if (e.x >= riffStartX && e.x < riffEndX)
            pointList->setPoint (lastDrawPosition, lastDrawPosition);
        else
            lastDrawPosition = { -1, -1 };
        // A negative x marks a stroke that has not entered the riff yet. dragControllerLane then
        // uses the first inside position as both ends, so no line is drawn from outside.
        return true;
    }

    // The first click of the pair has already selected the point under the pointer, so a double
    // click on a lone point finds a list of one, while one on a selected group resets the group.
    if (e.getNumberOfClicks() == 2)
    {
        if (pointHovered)
        {
            if (list.size() == 1)
            {
                editModel.beginNewTransaction (transactionName ("Move ", lane, " CC Point"), true);
                // A point already at 0 needs no move, so no empty step is recorded.
                if (hovered->value != 0.0f)
                    editModel.moveControlPoint (lane, hovered, hovered->tick, 0.0f);
            }
            else
            {
                editModel.beginNewTransaction (transactionName ("Move ", lane, " CC Points"), true);
                editModel.resetControlPointsValue (lane, list);
            }
        }
        else
        {
            sel.deselectAll();
            if (pressPosition.x >= riffStartX && pressPosition.x < riffEndX)
                addPointAt (pressPosition);
        }
        refreshHoverState();
        return true;
    }

    if (! pointHovered && ! anchorHovered)
    {
        // With ctrl or shift the selection survives the press, and the rubber band extends it.
        // dragArmed stays false, which is what sends the drag to the rubber band.
        if (! toolManager->ctrlOrShiftDown)
        {
            sel.deselectAll();
            sel.notifySelectionChanged();
        }
        return true;
    }
    if (anchorHovered)
    {
        // The handle's position at the press. dragHandle adds the total pointer distance to it, so
        // clamping or rounding in one step does not build up over the next ones.
        anchorAtPress = { anchorOwner->anchorTick, anchorOwner->anchorValue };
    }
    else if (! hovered->selected)
    {
        // A plain press on an unselected point makes it the sole selection. A press on a selected
        // point skips this block, so a group can be picked up by one of its members.
        if (! toolManager->ctrlOrShiftDown)
            sel.deselectAll();
        insertControlPointSorted (list, hovered);
        sel.notifySelectionChanged();
    }
    dragArmed = true;
    if (pointHovered)
    {
        // The offset of a group drag is measured from this position, and the tick range keeps the
        // group inside the riff. Both must be taken after the selection has been updated above.
        hoverPosition = { hovered->tick, hovered->value };
        selectionTickRange = sel.getSelectionTickRange();
        // A single point is moved in the edit model step by step while dragging, so its
        // transaction has to be open now. A group gets its name in commitPointDrag.
        if (list.size() == 1)
            editModel.beginNewTransaction (transactionName ("Move ", lane, " CC Point"), true);
        hoveredSelectionIndex = (size_t) (std::find (list.begin(), list.end(), hovered) - list.begin());
    }
    else
    {
        editModel.beginNewTransaction (transactionName ("Change ", lane, " CC Curve"), true);
    }
    return true;
}

//==============================================================================
// Drag

void ControllerMap::mouseDrag (const juce::MouseEvent& e)
{
    // JUCE reports no drag while the pointer stays within its click tolerance, so a slightly shaky
    // click does not move a point.
    if (! e.mouseWasDraggedSinceMouseDown())
        return;
    if (middleDragging)
    {
        panTo (e);
        return;
    }
    // The shown lane can change while the button is down; the points taken out of the old lane are
    // put back before this step works on the new one.
    commitIfDragLaneGone();
    const int lane = getCurrentLane();
    if (lane == noLane || ! isLaneUsable (lane))
    {
        autoScrollAndRepaint (e);
        return;
    }

    const auto state = toolManager->getState();
    if (lane == riffControllerLanes::velocity)
    {
        if (state == EditToolState::Draw)
            velocityPencil (e);
        else if (state == EditToolState::Normal)
        {
            // An element that a command press has just deselected falls through to the rubber band
            // instead of shifting the remaining selection.
            if (auto* el = liveHoveredElement(); el != nullptr && el->selected)
                dragSelectedVelocities ((int) e.position.y);
            else
                dragRubberBand (e);
        }
        autoScrollAndRepaint (e);
        return;
    }
    dragControllerLane (e, lane);
}

void ControllerMap::dragControllerLane (const juce::MouseEvent& e, int lane)
{
    const auto state = toolManager->getState();
    if (state == EditToolState::Draw)
    {
        // A pointer above or below the lane draws at its maximum or minimum. The limits stay in
        // order because a usable lane is at least 13 pixels high: 6 and 13 - 6 = 7.
        const juce::Point<int> p (e.x, juce::jlimit (margin, getHeight() - margin, e.y));
        if (p == lastDrawPosition)
            return;
        if (p.x >= riffStartX && p.x < riffEndX)
        {
            if (lastDrawPosition.x < 0)
                lastDrawPosition = p;
            pointList->setPoint (p, lastDrawPosition);
            lastDrawPosition = p;
        }
    }
    else if (dragArmed && (state == EditToolState::Normal || state == EditToolState::Duplicate))
    {
        if (pointHovered)
        {
            // A step without movement skips the auto-scroll and the repaint.
            if (! dragPoint (e, lane))
                return;
        }
        else if (anchorHovered)
            dragHandle (e, lane);
    }
    else
    {
        dragRubberBand (e);
    }
    autoScrollAndRepaint (e);
}

// Two ways to move. A lone point with the normal tool is edited in place, between its neighbours;
// a group or a duplicate is moved as copies outside the lane and written by commitPointDrag. The
// caller has checked that the lane is usable, so the value range is not zero.
bool ControllerMap::dragPoint (const juce::MouseEvent& e, int lane)
{
    const auto* controller = riff.getControllerLane (lane);
    int tick = xToTick ((float) e.x);
    float value = yToValue (lane, e.y);
    if (toolManager->shiftDown)
    {
        const float v = juce::jlimit (controller->minValue, controller->maxValue, value);
        const float s = (controller->maxValue - controller->minValue) * 0.125f;
        // Shift snaps to eighths of the lane's range. For 0 to 127 a step is 15.875, so 50 gives
        // 50 / 15.875 = 3.15, rounded to 3, and becomes 47.625.
        value = (float) (int) std::round ((v - controller->minValue) / s) * s + controller->minValue;
    }

    auto& list = laneSelection (lane);
    if (list.empty())
        return true;
    if (list.size() == 1 && dragSet.empty() && toolManager->getState() == EditToolState::Normal)
    {
        const auto hovered = toolManager->hoveredPoint;
        // An undo during the gesture can take the point out of the lane; it must then not be
        // moved.
        if (! inLane (controller, hovered))
            return true;
        const auto to = clampSinglePointMove ({ tick, value });
        if (to.tick != hovered->tick || to.value != hovered->value)
        {
            editModel.moveControlPoint (lane, hovered, to.tick, to.value);
            ctx.selection->notifySelectionChanged();
        }
        return true;
    }

    if (riffer.snapToGrid)
    {
        const int grid = std::max (1, riffer.getGridTicks());
        // The pointer's tick is snapped, not the offset, so the pressed point lands on the grid
        // and the others keep their distance to it. With a grid of 120, a press on tick 110 and
        // the pointer at 250, the target is 240 and the offset 130.
        tick = (int) std::round ((double) tick / grid) * grid;
    }
    int dt = tick - hoverPosition.tick;
    float dv = value - hoverPosition.value;
    if (dt == 0 && dv == 0.0f)
        return false;
    const int length = riffLength();
    // Keeps the whole selection within the riff. A selection starting at tick 100 and asked to go
    // back 150 moves by -100; one ending at 900 in a riff of 960 moves by at most 60.
    if (selectionTickRange.begin + dt < 0)
        dt = -selectionTickRange.begin;
    else if (selectionTickRange.end + dt > length)
        dt = length - selectionTickRange.end;
    // Each point narrows the shared value offset in turn, so the group keeps its shape at the
    // limits. With a range of 0 to 127, starts of 100 and 20 and an offset of 40, the first point
    // cuts it to 27 and the second leaves it there. Before the drag begins there are no start
    // positions, and the points' own values serve.
    for (size_t j = 0; j < list.size(); ++j)
    {
        const float s = j < startPositions.size() ? startPositions[j].value : list[j]->value;
        dv = juce::jlimit (controller->minValue, controller->maxValue, s + dv) - s;
    }
    if (dt == 0 && dv == 0.0f)
        return false;
    if (dragSet.empty())
    {
        // Latched when the drag begins, so the commit knows whether to copy or move even if it is
        // a tool change that triggers it. dragLane must also be set before beginGroupDrag, which
        // reads it.
        copyMove = toolManager->getState() == EditToolState::Duplicate;
        dragLane = lane;
        beginGroupDrag (copyMove, dt, dv);
    }
    else
    {
        applyDragOffset (dt, dv);
    }
    return true;
}

// Snaps to the grid first and limits afterwards, so a neighbour off the grid wins: with a grid of
// 120 and the next point at 200, a pointer at 230 snaps to 240 and ends at 200. Without neighbours
// the limits are 0 and the last tick of the riff. The value passes through unchanged.
PointPosition ControllerMap::clampSinglePointMove (PointPosition position) const
{
    if (riffer.snapToGrid)
    {
        const int grid = std::max (1, riffer.getGridTicks());
        position.tick = (int) std::round ((double) position.tick / grid) * grid;
    }
    const auto& hovered = toolManager->hoveredPoint;
    const int lower = hovered != nullptr && hovered->prev != nullptr ? hovered->prev->tick : 0;
    const int upper = hovered != nullptr && hovered->next != nullptr ? hovered->next->tick : std::max (0, riffLength() - 1);
    // The inner max keeps the limits in order when the previous point lies beyond the riff's end.
    position.tick = juce::jlimit (lower, std::max (lower, upper), position.tick);
    return position;
}

// Swaps the selection for copies, and these follow the pointer. dragSet holds the originals for a
// move, with their old ticks and values, or the copies themselves for a duplicate; being non-empty
// is what marks the drag as running.
void ControllerMap::beginGroupDrag (bool copy, int tickOffset, float valueOffset)
{
    auto& list = laneSelection (dragLane);
    PointSelection copies;
    copyControlPoints (list, riffer, copies);
    if (copy)
    {
        dragSet = copies;
    }
    else
    {
        // The points leave the lane for the drag (in one step, under the lane's write lock);
        // the commit puts them back through the edit model so undo restores them.
        dragSet = list;
        riff.getControllerLane (dragLane)->removePoints (dragSet);
    }
    clearControlPointSelectionList (list);
    selectControlPoints (list, copies);
    // Start positions are matched to the selection list by index, so dragSet and the list must
    // hold corresponding points in the same order.
    startPositions.clear();
    startPositions.reserve (dragSet.size());
    for (const auto& p : dragSet)
        startPositions.push_back ({ p->tick, p->value });
    applyDragOffset (tickOffset, valueOffset);
}

// Positions are start plus total offset, never the previous position plus a step, so a group held
// at a limit follows again when the pointer returns. The points are copies outside the lane, so
// writing them directly records no undo.
void ControllerMap::applyDragOffset (int tickOffset, float valueOffset)
{
    draggedTicks.clear();
    auto& list = laneSelection (dragLane);
    for (size_t j = 0; j < list.size() && j < startPositions.size(); ++j)
    {
        auto& p = *list[j];
        p.tick = startPositions[j].tick + tickOffset;
        p.value = startPositions[j].value + valueOffset;
        draggedTicks.insert (p.tick);
        updateScreenPosition (dragLane, p);
    }
}

// Does nothing unless a group drag is running, so it can be called at the end of any gesture. It
// writes the moved copies to the riff, and takes selected notes and the selected points of other
// rows along by the same ticks.
void ControllerMap::commitPointDrag()
{
    if (dragSet.empty())
        return;
    const int lane = dragLane;
    auto& sel = *ctx.selection;
    auto& list = laneSelection (lane);
    const bool withNotes = ! sel.selectedNotes.empty();
    // The offset is read back from the first point and not from the pointer, so it includes the
    // snapping and limits that were applied.
    const int applied = ! list.empty() && ! startPositions.empty() ? list.front()->tick - startPositions.front().tick : 0;
    const int dt = withNotes ? applied : 0;

    // A commit in the middle of the gesture (the tool changed): the drag goes on from where the
    // points are now, so the next step must not apply the offset already applied again.
    if (! list.empty() && ! startPositions.empty())
    {
        // A point pressed at tick 240 and moved by 120 gives 360; a pointer at 400 then asks for
        // 40 more ticks, not 160.
        hoverPosition.tick += applied;
        hoverPosition.value += list.front()->value - startPositions.front().value;
        if (! selectionTickRange.isEmpty())
        {
            selectionTickRange.begin += applied;
            selectionTickRange.end += applied;
        }
    }
    toolManager->hoveredPoint.reset();

    const std::vector<int> ticks (draggedTicks.begin(), draggedTicks.end());
    const int firstPasted = list.empty() ? 0 : (int) list.front()->tick;
    // The drag state is taken into locals and cleared before the riff is edited. A nested call
    // made during the edits finds dragSet empty and returns, so nothing is written twice.
    const auto moved = std::move (dragSet);
    dragSet.clear();
    startPositions.clear();
    draggedTicks.clear();
    dragLane = noLane;

    if (copyMove)
    {
        editModel.beginNewTransaction (withNotes ? juce::String ("Copy-Move Notes & CC Points")
                                                 : transactionName ("Copy-Move ", lane, " CC Points"), true);
        editModel.pasteControlPoints (list, firstPasted, lane, withNotes ? std::vector<int>() : ticks);
        if (withNotes)
        {
            commitOtherRows (lane, dt, false);
            NoteSelection copies;
            sel.copySelectedNotesTo (riffer, copies);
            for (auto& n : copies)
            {
                // Start and end shift by the same amount, so a copied note keeps its length.
                n->startTick += dt;
                n->endTick += dt;
            }
            const auto range = editModel.addNotes (copies);
            // Links between notes on a string depend on their neighbours, so they are rebuilt over
            // the range that changed; an empty range means there is nothing to link.
            if (range.end > range.begin)
                riff.linkAllStringNotes (range.begin, range.end);
        }
    }
    else
    {
        editModel.beginNewTransaction (withNotes ? juce::String ("Move Notes & CC Points")
                                                 : transactionName ("Move ", lane, " CC Points"), true);
        // The originals are deleted before the copies are pasted, within one transaction, so a
        // single undo reverts both.
        editModel.deleteControlPoints (lane, moved);
        editModel.pasteControlPoints (list, firstPasted, lane, ticks);
        if (withNotes)
        {
            commitOtherRows (lane, dt, true);
            const auto range = editModel.moveNotes (sel.selectedNotes, dt);
            if (range.end > range.begin)
                riff.linkAllStringNotes (range.begin, range.end);
        }
    }
    // While the component is being destroyed the points are still written, but the viewer is
    // neither looked up nor notified.
    if (withNotes && ! destroying)
        if (auto* v = viewer())
        {
            v->repaintCurrentMap();
            v->repaintScoreHead();
            v->notifyRiffEdited();
        }
    repaint();
}

// Shifts the selected points of the other rows in time only; their values stay. It runs inside the
// transaction commitPointDrag has begun and must not begin one itself.
void ControllerMap::commitOtherRows (int currentLane, int tickOffset, bool move)
{
    const auto& lanes = riff.getSlotLanes();
    for (int row = 0; row < numRows; ++row)
    {
        const int lane = laneOfRow (lanes, row);
        // A negative number covers both the velocity lane (-1) and an unusable row (noLane); the
        // current lane has been written by the caller.
        if (lane < 0 || lane == currentLane)
            continue;
        auto& list = laneSelection (lane);
        if (list.empty())
            continue;
        PointSelection copies;
        copyControlPoints (list, riffer, copies);
        if (move)
            editModel.deleteControlPoints (lane, list);
        for (auto& c : copies)
        {
            c->tick += tickOffset;
            editModel.addControlPoint (lane, c);
        }
        // The selection passes to the new points. When copying, the originals stay in the lane
        // unselected.
        clearControlPointSelectionList (list);
        selectControlPoints (list, copies);
    }
}

void ControllerMap::dragHandle (const juce::MouseEvent& e, int lane)
{
    const auto* controller = riff.getControllerLane (lane);
    const auto handleOwner = anchorOwner;
    if (! inLane (controller, handleOwner) || handleOwner->next == nullptr)
        return;
    const int dx = juce::roundToInt (e.position.x) - pressPosition.x;
    const int dy = juce::roundToInt (e.position.y) - pressPosition.y;
    // The cast truncates toward zero: at 2 pixels per tick, 7 pixels give 3 ticks and -7 give -3.
    int tick = anchorAtPress.tick + (int) ((float) dx / getPixelsPerTick());
    float value = anchorAtPress.value + yDeltaToValueDelta (lane, dy);
    const auto clamped = clampAnchorPosition ({ tick, value });
    tick = clamped.tick;
    value = clamped.value;
    // The cached screen position follows the clamped handle, also in a step that leaves tick and
    // value unchanged and therefore edits nothing.
    handleOwner->displayCache[2] = tickToX (tick);
    handleOwner->displayCache[3] = (float) valueToY (lane, value);
    if (tick != handleOwner->anchorTick || value != handleOwner->anchorValue)
    {
        editModel.moveCurveAnchor (lane, handleOwner, tick, value);
        ctx.selection->notifySelectionChanged();
    }
}

// Keeps the handle in the box spanned by its point and the next one. Between (100, 20) and (200,
// 80), a request for (250, 10) becomes (200, 20). Min and max order the values because the segment
// may fall as well as rise.
PointPosition ControllerMap::clampAnchorPosition (PointPosition position) const
{
    const auto& o = anchorOwner;
    if (o == nullptr || o->next == nullptr)
        return position;
    const auto& n = *o->next;
    position.tick = position.tick < o->tick ? o->tick : std::min (position.tick, n.tick);
    position.value = juce::jlimit (std::min (o->value, n.value), std::max (o->value, n.value), position.value);
    return position;
}

// Only the rectangle changes while dragging; the elements in it are selected by selectInsideRect
// on release.
void ControllerMap::dragRubberBand (const juce::MouseEvent& e)
{
    setSelectionRectFromDrag (pressPosition, e.getPosition());
    selectionRect = selectionRect.getIntersection (getLocalBounds());
}

// The content follows the pointer: with the view at 200 when pressed, a drag of 50 pixels to the
// right puts it at 150.
void ControllerMap::panTo (const juce::MouseEvent& e)
{
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    setViewStart (std::min (std::max (0, viewPositionAtPress.x - dx), getWidth() - getViewWidth()));
}

void ControllerMap::autoScrollAndRepaint (const juce::MouseEvent& e)
{
    if (auto* vp = getViewport())
    {
        // The event is relative to this component, which is wider than the visible part; the
        // distance to a visible edge needs the viewport's coordinates.
        const auto p = vp->getLocalPoint (this, e.position).roundToInt();
        vp->autoScroll (p.x, p.y);
    }
    repaint();
}

//==============================================================================
// Velocities

void ControllerMap::velocityPencil (const juce::MouseEvent& e)
{
    const int lane = riffControllerLanes::velocity;
    const float t = (float) (e.x - riffScale::leftMargin) / getPixelsPerTick();
    const float from = std::min (t, penTick), to = std::max (t, penTick);
    const auto elements = riff.getVelocityLane().getElementsInTickRange (from, to);
    // With no element in the span the pen keeps its old position, so the next step draws its line
    // from there.
    if (elements.empty())
        return;
    const int v = (int) yToValue (lane, (int) e.position.y);
    const bool notes = std::any_of (elements.begin(), elements.end(), [] (auto* el) { return el->elementType <= riffElementToneNote; });
    const bool strums = std::any_of (elements.begin(), elements.end(), [] (auto* el) { return el->elementType > riffElementToneNote; });
    editModel.beginNewTransaction (juce::String ("Change") + (notes ? " Note" : "") + (notes && strums ? " &" : "")
                                       + (strums ? " Strum" : "") + " Velocity", true);
    // The span is ordered by tick, so the values have to be ordered with it. Moving left from tick
    // 200 at value 100 to tick 100 at value 40 gives from = 100 with 40 and to = 200 with 100.
    const int from0 = t > penTick ? penValue : v, to0 = t > penTick ? v : penValue;
    editModel.setElementsVelocitiesFromLine (elements, from, to, from0, to0, toolManager->shiftDown);

    std::vector<RiffNotePtr> touchedNotes;
    std::vector<StrumBlockPtr> touchedBlocks;
    for (auto* el : elements)
    {
        if (auto n = noteOf (*el))
            touchedNotes.push_back (std::move (n));
        else if (auto b = blockOf (*el))
            touchedBlocks.push_back (std::move (b));
    }
    syncVelocityFollowUps (touchedNotes, touchedBlocks);
    ctx.selection->notifySelectionChanged();
    if (auto* links = viewer())
    {
        links->repaintCurrentMap();
        links->repaintScoreHead();
    }
    penTick = t;
    penValue = v;
    repaint();
}

// Works from the velocities recorded at the first step, which mouseUp clears. Each step applies
// the total offset to them, so differences between notes survive a drag that passes 0 or 127 and
// comes back.
void ControllerMap::dragSelectedVelocities (int y)
{
    auto& sel = *ctx.selection;
    const int target = juce::roundToInt (yToValue (riffControllerLanes::velocity, y));
    const int d = target - penValue;
    if (startNoteVelocities.empty() && startStrumVelocities.empty())
    {
        for (const auto& n : sel.selectedNotes)
            startNoteVelocities.push_back (n->velocity);
        for (const auto& b : sel.selectedStrumBlocks)
            startStrumVelocities.push_back (b->velocity);
        editModel.beginNewTransaction (sel.makeVelocityChangeActionName(), true);
    }
    bool changed = false;
    auto shifted = [&] (const std::vector<int>& starts)
    {
        std::vector<int> out;
        out.reserve (starts.size());
        for (const int s : starts)
        {
            int n = s + d;
            // Shift rounds the result to tens before the limit is applied: 73 + 8 = 81 becomes 80,
            // and 124 + 5 = 129 becomes 130 and then 127.
            if (toolManager->shiftDown)
                n = (int) std::round ((double) n * 0.1) * 10;
            n = juce::jlimit (0, 127, n);
            changed = changed || n != s;
            out.push_back (n);
        }
        return out;
    };
    auto notes = shifted (startNoteVelocities);
    auto blocks = shifted (startStrumVelocities);
    // The selection may have changed under the gesture: only as many as were recorded.
    if (! changed || notes.size() != sel.selectedNotes.size() || blocks.size() != sel.selectedStrumBlocks.size())
        return;
    editModel.setElementsVelocities (sel.selectedNotes, sel.selectedStrumBlocks, std::move (notes), std::move (blocks));
    syncVelocityFollowUps (sel.selectedNotes, sel.selectedStrumBlocks);
    sel.notifySelectionChanged();
    if (auto* links = viewer())
    {
        links->repaintCurrentMap();
        links->repaintScoreHead();
    }
}

// The leading :: selects the free function. Without it, name lookup would stop at this member,
// whose parameters do not match, and the call would not compile.
void ControllerMap::syncVelocityFollowUps (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks)
{
    ::syncVelocityFollowUps (editModel, notes, blocks);
}

void ControllerMap::eraseVelocityElementAt (int x)
{
    const float ppt = getPixelsPerTick();
    // The tolerance is 5 pixels to either side, converted to ticks: at 0.5 pixels per tick that is
    // 10 ticks. The height of the press does not matter.
    const float t = (float) (x - riffScale::leftMargin) / ppt, d = 5.0f / ppt;
    auto* element = riff.getVelocityLane().pickElementAt ({ t - d, t + d });
    if (element == nullptr)
        return;
    // Read before the deletion, because the raw element pointer may no longer be valid once the
    // branches below are done.
    const bool wasSelected = element->selected;
    const auto span = element->getRange();
    auto& sel = *ctx.selection;
    if (auto block = blockOf (*element))
    {
        editModel.beginNewTransaction ("Delete Strum", true);
        editModel.deleteStrumBlock (block);
        if (wasSelected)
        {
            sel.deselectStrumBlock (block);
            sel.notifySelectionChanged();
        }
    }
    else if (auto note = noteOf (*element))
    {
        editModel.beginNewTransaction ("Delete Note", true);
        editModel.deleteNote (note);
        if (wasSelected)
        {
            removeNoteFromSelection (sel.selectedNotes, *note);
            sel.notifySelectionChanged();
        }
    }
    // The hover could still point at the element just deleted.
    hoveredElement = nullptr;
    if (span.second > span.first)
        riff.linkAllStringNotes (span.first, span.second);
    if (auto* links = viewer())
    {
        links->repaintCurrentMap();
        links->repaintScoreHead();
        links->notifyRiffEdited();
    }
    repaint();
}

// The caller must have checked that x lies inside the riff. The new point becomes the lane's only
// selected point, ready to be dragged by the next press.
void ControllerMap::addPointAt (juce::Point<int> position)
{
    const int lane = getCurrentLane();
    auto point = riffer.createControlPoint (lane, xToTick ((float) position.x), yToValue (lane, position.y), 0);
    editModel.beginNewTransaction (transactionName ("Add ", lane, " CC"), true);
    editModel.addControlPoint (lane, point);
    auto& list = laneSelection (lane);
    clearControlPointSelectionList (list);
    insertControlPointSorted (list, point);
    ctx.selection->notifySelectionChanged();
    repaint();
}

//==============================================================================
// Release

void ControllerMap::mouseUp (const juce::MouseEvent&)
{
    const int lane = getCurrentLane();
    if (lane != noLane)
    {
        selectInsideRect();
        startNoteVelocities.clear();
        startStrumVelocities.clear();
        // A lane number of 0 or more excludes the velocity lane, whose pencil has already written
        // its changes during the drag.
        if (lane >= 0 && toolManager->getState() == EditToolState::Draw && ! pointList->evaluateAll().empty())
            finishDrawStroke (lane);
    }
    selectionRect = {};
    // Outside the lane test on purpose of safety for the points: a drag is committed even when the
    // current row has become unusable.
    commitPointDrag();
    pointList->screenPoints.clear();
    pointList->positions.clear();
    dragArmed = middleDragging = false;
    forceCursorUpdate();
    // Comes last, since the edits above can leave the hover on a point that is no longer in the
    // lane.
    refreshHoverState();
}

void ControllerMap::finishDrawStroke (int lane)
{
    // A freehand stroke is thinned out before its points are counted, so one that shrinks to a
    // single point is added as a point. A stroke drawn on the grid keeps its points.
    if (! pointList->snapToGrid)
        pointList->simplifyDrawnStroke();
    const auto& positions = pointList->positions;
    if (positions.size() == 1)
    {
        auto point = riffer.createControlPoint (lane, positions.front().tick, positions.front().value, 1);
        editModel.beginNewTransaction (transactionName ("Add ", lane, " CC Point"), true);
        editModel.addControlPoint (lane, point);
    }
    else if (positions.size() > 1)
    {
        editModel.beginNewTransaction (transactionName ("Draw ", lane, " CC Curve"), true);
        // The points already under the stroke go first, so the old curve does not mix with the new
        // one. The positions must be in tick order for front and back to bound the stroke.
        editModel.deleteControlPointsInRange (lane, TickRange::make (positions.front().tick, positions.back().tick));
        std::vector<std::pair<int, float>> pairs;
        pairs.reserve (positions.size());
        for (const auto& p : positions)
            pairs.emplace_back (p.tick, p.value);
        editModel.addControlCurve (lane, 1, 1, pairs);
    }
    ctx.selection->notifySelectionChanged();
}

void ControllerMap::selectInsideRect()
{
    const int lane = getCurrentLane();
    // A click without a drag leaves an empty rectangle and selects nothing, so mouseUp can call
    // this after any gesture.
    if (selectionRect.getWidth() <= 0 || selectionRect.getHeight() <= 0 || lane == noLane || ! isLaneUsable (lane))
        return;
    const int first = xToTick ((float) selectionRect.getX());
    const int last = std::max (first, xToTick ((float) selectionRect.getRight()));
    // Y grows downwards, so the bottom edge gives the lowest value. The max calls keep both ranges
    // in order.
    const float low = yToValue (lane, selectionRect.getBottom());
    const float high = std::max (low, yToValue (lane, selectionRect.getY()));
    auto& sel = *ctx.selection;
    if (lane == riffControllerLanes::velocity)
    {
        for (auto* el : riff.getVelocityLane().getElementsInTickRange ((float) first, (float) last))
        {
            // Elements already selected are skipped so they are not inserted twice. Nothing is
            // deselected here; the press has done that unless a modifier key was held.
            if (el->selected || (float) el->velocity < low || (float) el->velocity > high)
                continue;
            if (auto block = blockOf (*el))
                sel.selectStrumBlock (block);
            else if (auto note = noteOf (*el))
                insertNoteSorted (sel.selectedNotes, note);
        }
        repaintCurrentNoteMap();
    }
    else
    {
        selectControlPoints (laneSelection (lane), riff.getControllerLane (lane)->getPointsInRange ({ first, last }, { low, high }));
    }
    sel.notifySelectionChanged();
    repaint();
}

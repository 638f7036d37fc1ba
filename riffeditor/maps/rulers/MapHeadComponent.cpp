/*
 * Computes the bar, beat and grid line positions for the visible part of the riff and handles the
 * mouse and timers of the ruler's two rows. updateBarGrid sets the visible tick range and then
 * runs updateBeatGrid, which depends on it. mouseMove decides which row or loop edge is under the
 * pointer; the press, drag and timer steps act on those flags until mouseUp clears them. A drag
 * changes only the shared play position or the local loop range, and mouseUp hands the result to
 * the riff player. Outside the viewport the drag timer takes over from the mouse events.
 */
#include "riffeditor/maps/rulers/MapHeadComponent.h"

#include "riff/VTRiffer.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"

#include <cmath>

namespace
{
/** Below this many pixels a grid step is too dense to draw: it doubles instead. */
constexpr float minimumGridStepPx = 14.0f;
/** The pointer within this many pixels of a loop edge grabs that edge. */
constexpr int loopEdgeGrabPx = 5;
/** The least distance one drag auto-scroll step moves. */
constexpr int dragScrollStepPx = 25;
} // namespace

// The pointers are kept, not owned. playPosition and positionChanged are used without a null check
// and must be valid; the two auto-scroll pointers may be null.
MapHeadComponent::MapHeadComponent (VTRiffer& r, float* pixelsPerTick, float* zoomValue, const float* iconMinimumZoom,
                                    const bool* autoScrollIsLinked, RiffAutoScrollSwitch* scrollSwitch,
                                    int* sharedPlayPosition, std::function<void()> positionChanged)
    : RiffHorizontalComponent (pixelsPerTick),
      riffer (r),
      zoom (zoomValue),
      iconMinZoom (iconMinimumZoom),
      autoScrollLinked (autoScrollIsLinked),
      autoScrollSwitch (scrollSwitch),
      playPosition (sharedPlayPosition),
      onPositionChanged (std::move (positionChanged))
{
    setOpaque (true);
}

MapHeadComponent::~MapHeadComponent()
{
    // Relies on the timer ids being consecutive, so a new id has to fall inside this range or the
    // loop needs a new end.
    for (int id = dragScrollTimer; id <= repositionTimer; ++id)
        stopTimer (id);
}

int MapHeadComponent::riffLength() const noexcept
{
    return juce::jmax (0, (int) riffer.getLengthTicks());
}

// Rounds to the nearest grid line: with a grid of 240, tick 350 becomes 240 and 370 becomes 480.
// The result can lie outside the riff, so the callers clamp it afterwards.
int MapHeadComponent::snapped (int tick) const noexcept
{
    if (! riffer.snapToGrid)
        return tick;
    const int grid = juce::jmax (1, riffer.getGridTicks());
    return juce::roundToInt (tick / (double) grid) * grid;
}

// The last playable tick is one before the riff's length; an empty riff gives 0.
int MapHeadComponent::clampToPlayable (int tick) const noexcept
{
    return juce::jlimit (0, juce::jmax (0, riffLength() - 1), tick);
}

//==============================================================================
void MapHeadComponent::updateBarGrid()
{
    const int ticksPerBar = juce::jmax (1, riffer.getTicksPerMeasure());
    const int measures = juce::jmax (0, riffer.getRiff().getNumMeasures());
    const float ppt = getPixelsPerTick();

    // A bar narrower than a pixel counts as one: the divisions below and the doubling of the
    // label stride both need a positive width.
    const int barPx = juce::jmax (1, (int) (ticksPerBar * ppt));
    barStridePx = barPx;

    const int x0 = getX();
    const int w = getViewWidth();
    // getX() goes negative as the view scrolls right. Margins aside, x0 = -500, w = 800 and 100 px
    // bars give a first bar of 5 and 14 bars shown, the latter counted from the riff's beginning
    // and not from the first visible bar.
    const int firstBar = (int) ((riffScale::leftMargin - x0) / (double) barPx);
    const int barsShown = (int) (std::ceil ((w - x0 - 2 * riffScale::leftMargin) / (double) barPx) + 1);
    firstVisibleTick = juce::jmax (firstBar, 0) * ticksPerBar;
    lastVisibleTick = juce::jmax (0, juce::jmin (measures, barsShown)) * ticksPerBar;

    // In 4/4 the threshold is min (56, 30) = 30, so a 10 px bar doubles to 20 and then 40, and one
    // bar in four gets a number.
    const int threshold = juce::jmin (14 * juce::jmax (1, riffer.getNumerator()), 30);
    int stride = 1;
    while (barStridePx < threshold)
    {
        barStridePx *= 2;
        stride *= 2;
    }

    barNumbers.clear();
    barLineXs.clear();
    const int strideTicks = stride * ticksPerBar;
    // Starting on a multiple of the stride keeps the same bars numbered while the view scrolls:
    // with a stride of 4 and bar 6 first in view, the loop begins at bar 4.
    for (int tick = firstVisibleTick - firstVisibleTick % strideTicks; tick < lastVisibleTick; tick += strideTicks)
    {
        barNumbers.push_back (tick / ticksPerBar);
        barLineXs.push_back (tickToX (tick));
    }

    // Once the view reaches the last bar, a closing line marks the riff's end. It has no number,
    // so barLineXs can be one longer than barNumbers.
    if (lastVisibleTick >= (measures - 1) * ticksPerBar)
    {
        const float endX = tickToX ((double) measures * ticksPerBar);
        if (barLineXs.empty() || barLineXs.back() != endX)
            barLineXs.push_back (endX);
    }

    // Has to come last: it reads the visible range and the bar stride set above.
    updateBeatGrid();
}

void MapHeadComponent::updateBeatGrid()
{
    const float ppt = getPixelsPerTick();
    const int gridTicks = juce::jmax (1, riffer.getGridTicks());
    const int ticksPerBeat = juce::jmax (1, riffer.getTicksPerBeat());
    const int ticksPerBar = juce::jmax (1, riffer.getTicksPerMeasure());

    int step = gridTicks;
    float stepPx = step * ppt;
    float stepsPerBar = (ticksPerBeat / (float) step) * (float) juce::jmax (1, riffer.getNumerator());
    // With a grid of 240, beats of 960, 4/4 and 0.02 px per tick, the step grows from 4.8 to 19.2
    // px, which is 960 ticks or 4 steps per bar. Doubling ends at one step per bar or fewer, and
    // the test below then drops the grid if it is still too dense or no longer fits a bar.
    while (stepPx < minimumGridStepPx && stepsPerBar > 1.0f)
    {
        stepPx *= 2.0f;
        step *= 2;
        stepsPerBar /= 2.0f;
    }

    gridLineXs.clear();
    gridLineTicks.clear();
    if (stepsPerBar >= 1.0f && stepPx >= minimumGridStepPx)
        for (int t = firstVisibleTick + step; t <= lastVisibleTick; t += step)
        {
            gridLineTicks.push_back (t);
            gridLineXs.push_back (tickToX (t));
        }

    beatLineXs.clear();
    beatLabelBeats.clear();
    showBeatLabels = false;
    // With no grid line drawn the beat marks go too, rather than staying from an older view.
    if (gridLineXs.empty())
    {
        repaint();
        return;
    }

    int beatStep = ticksPerBeat;
    const int enough = riffer.isGridTriplet() ? 3 : 1;
    // A beat mark must span at least one grid step, or three for triplets. With beats of 960, a
    // grid of 1920 gives 0 at first and doubles once; a triplet grid of 640 gives 1 and also
    // doubles once, to 1920 / 640 = 3.
    while (beatStep / gridTicks < enough)
        beatStep *= 2;

    const float beatPx = beatStep * ppt;
    showBeatLabels = beatPx >= 36.0f && (float) barStridePx > beatPx;

    for (int t = firstVisibleTick - firstVisibleTick % beatStep; t < lastVisibleTick; t += beatStep)
    {
        // Bar starts already have a bar line.
        if (t % ticksPerBar == 0)
            continue;
        // The beat is counted from zero at the riff's beginning, not within its bar. This list
        // stays empty while labels are hidden, even though beat lines exist.
        if (showBeatLabels)
            beatLabelBeats.push_back (t / ticksPerBeat);
        beatLineXs.push_back (tickToX (t));
    }
    repaint();
}

//==============================================================================
void MapHeadComponent::setPlayPosition (int tick, bool fromPlayer)
{
    *playPosition = tick;
    onPositionChanged();
    // A position that came from the player is not sent back to it, and it leaves the auto-scroll
    // switch alone.
    if (fromPlayer)
        return;

    if (autoScrollLinked != nullptr && *autoScrollLinked && autoScrollSwitch != nullptr)
        autoScrollSwitch->set (true);
    riffer.setUserPlayPosition (tick);
}

void MapHeadComponent::followPlayPosition()
{
    const int pos = riffer.getPlayPositionInTicks();
    if (pos == *playPosition)
        return;
    *playPosition = pos;
    // While playing, the view follows only with auto-scroll on; when stopped, it moves to the new
    // position regardless.
    if (! riffer.isPlaying() || (autoScrollSwitch != nullptr && autoScrollSwitch->isOn()))
        ensureTickVisible (pos);
    onPositionChanged();
}

void MapHeadComponent::setFollowPlayback (bool on)
{
    if (on)
    {
        if (! isTimerRunning (followTimer))
            startTimer (followTimer, timerIntervalMs);
        return;
    }
    stopTimer (followTimer);
    // Catches up once after the timer stops, since the timer itself ignores a player that is no
    // longer playing.
    followPlayPosition();
}

void MapHeadComponent::setRestartWatch (bool on)
{
    if (on)
        startTimer (repositionTimer, timerIntervalMs);
    else
        stopTimer (repositionTimer);
}

// The start cannot pass the end: with a loop of 960 to 1920 and a grid of 240, tick 2000 snaps to
// 1920 and leaves an empty range, which mouseMove and the painting treat as no loop.
void MapHeadComponent::setLoopStart (int tick)
{
    const int t = snapped (tick);
    loopStart = t < 0 ? 0 : juce::jmin (t, loopEnd);
    if (loopEnd < loopStart)
        loopEnd = loopStart;
}

void MapHeadComponent::setLoopEnd (int tick)
{
    const int t = snapped (tick);
    // The cap comes after snapping, as rounding up may overshoot the riff. If the riff is shorter
    // than the loop start, the start is pulled back to the end below.
    loopEnd = juce::jmin (juce::jmax (t, loopStart), riffLength());
    if (loopEnd < loopStart)
        loopStart = loopEnd;
}

void MapHeadComponent::loadLoopRange()
{
    loopStart = riffer.getLoopStart();
    loopEnd = riffer.getLoopEnd();
    repaint();
}

int MapHeadComponent::getPlayPositionX() const noexcept
{
    return juce::roundToInt (tickToX (*playPosition));
}

void MapHeadComponent::notifyPositionChangedAndRepaint()
{
    onPositionChanged();
    repaint();
}

//==============================================================================
bool MapHeadComponent::isInsideViewportHorizontally (int x) const noexcept
{
    return x >= 0 && x < getViewWidth();
}

void MapHeadComponent::dragLoopTo (int tick)
{
    if (nearLoopStart)
        setLoopStart (tick);
    else if (nearLoopEnd)
        setLoopEnd (tick);
    else
    {
        // A new range between the press point and the pointer, whichever side it is on,
        // whatever the range was before.
        const int anchor = xToTick ((float) mouseDownPos.x);
        // Each setter clamps against the other end, so the range is opened fully first. With an
        // old loop of 0 to 480, a new start at 960 would otherwise be held at 480.
        loopStart = 0;
        loopEnd = riffLength();
        setLoopStart (juce::jmin (tick, anchor));
        setLoopEnd (juce::jmax (tick, anchor));
    }
}

void MapHeadComponent::scrollToKeepVisible (int x, bool movingRight)
{
    const int start = getViewStart();
    const int w = getViewWidth();
    // Scrolls only in the direction of movement, so a step to the right never pulls the view back
    // left.
    if (movingRight && x > start + w)
        setViewStart (x - w + riffScale::leftMargin);
    else if (! movingRight && start > x)
        setViewStart (x - riffScale::leftMargin);
}

void MapHeadComponent::mouseMove (const juce::MouseEvent& e)
{
    if (riffer.isPositionLocked())
        return;

    const int x = e.x, y = e.y;
    const bool wasInLoopRow = mouseInLoopRow;
    const bool oldLoop = overLoopRow, oldPosition = overPositionRow;
    const bool oldNearStart = nearLoopStart, oldNearEnd = nearLoopEnd;

    if (getPositionRowRange().contains (y))
    {
        overPositionRow = true;
        overLoopRow = false;
        nearLoopStart = nearLoopEnd = false;
    }
    else if (getLoopRowRange().contains (y))
    {
        overLoopRow = true;
        overPositionRow = false;
        if (loopEnd > loopStart)
        {
            // A loop that ends at the component's right edge is drawn up to its border, so the end
            // is held one pixel inside to stay within reach.
            const float endX = juce::jmin ((float) getWidth() - 1.0f, tickToX (loopEnd));
            // The start wins where both edges are in reach, unless the pointer is at or past the
            // end. With edges at 100 and 104, x = 102 grabs the start and x = 104 the end.
            nearLoopStart = endX > (float) x && std::abs ((float) x - tickToX (loopStart)) <= (float) loopEdgeGrabPx;
            nearLoopEnd = ! nearLoopStart && std::abs ((float) x - endX) <= (float) loopEdgeGrabPx;
        }
        else
        {
            nearLoopStart = nearLoopEnd = false;
        }
    }
    else
    {
        overLoopRow = overPositionRow = false;
        nearLoopStart = nearLoopEnd = false;
    }

    mouseInLoopRow = overLoopRow;
    if (oldLoop != overLoopRow || oldPosition != overPositionRow || oldNearStart != nearLoopStart || oldNearEnd != nearLoopEnd)
        updateMouseCursor();
    if (wasInLoopRow != mouseInLoopRow)
        repaint();
}

void MapHeadComponent::mouseDown (const juce::MouseEvent& e)
{
    if (riffer.isPositionLocked())
        return;

    // Also serves as the fixed anchor when a drag draws a new loop range. It is in component
    // coordinates, so scrolling the view does not shift it.
    mouseDownPos = e.position.roundToInt();
    if (! overPositionRow)
        return;
    // Keeps the follow timer from overwriting the position under the user's hand; the player is
    // told only on release.
    draggingPosition = true;
    *playPosition = clampToPlayable (snapped (xToTick (e.position.x)));
    onPositionChanged();
}

void MapHeadComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (riffer.isPositionLocked() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    dragHappened = true;
    auto* viewport = getViewport();
    // Measured against the viewport, because the component itself moves when the view scrolls.
    dragPos = viewport != nullptr ? e.getEventRelativeTo (viewport).getPosition() : e.getPosition();

    if (! isInsideViewportHorizontally (dragPos.x))
    {
        // Starting a running timer again would reset its countdown, and a steady stream of drag
        // events could then hold it off.
        if (! isTimerRunning (dragScrollTimer))
            startTimer (dragScrollTimer, timerIntervalMs);
        return;
    }

    stopTimer (dragScrollTimer);
    const int tick = xToTick (e.position.x);
    if (overPositionRow)
    {
        // Snapped, then kept inside the riff: the same order as a press, so the far right
        // of the riff stays a playable tick.
        *playPosition = clampToPlayable (snapped (tick));
        onPositionChanged();
    }
    else if (overLoopRow)
    {
        dragLoopTo (tick);
        repaint();
    }
}

void MapHeadComponent::scrollAfterRelease (int releaseX)
{
    const int w = getViewWidth();
    if (releaseX >= w)
    {
        // A release on the right brings the loop's end into view, one on the left its start; in
        // the position row both use the play position.
        const int tick = overLoopRow ? juce::jmin (riffLength(), loopEnd) : *playPosition;
        setViewStart (juce::jmax (0, (int) tickToX (tick) - w + riffScale::leftMargin));
    }
    else if (releaseX < 0)
    {
        const int tick = overLoopRow ? loopStart : *playPosition;
        setViewStart (juce::jmax (0, (int) tickToX (tick) - riffScale::leftMargin));
    }
}

void MapHeadComponent::mouseUp (const juce::MouseEvent&)
{
    // Stopped before the lock check, so a lock set during the drag cannot leave the scrolling
    // running.
    stopTimer (dragScrollTimer);
    if (riffer.isPositionLocked())
        return;

    if (overPositionRow)
        setPlayPosition (*playPosition, false);

    if (dragHappened)
    {
        // Reads overLoopRow, so it must run before the flags are cleared below.
        scrollAfterRelease (dragPos.x);
        dragHappened = false;
    }

    // The drag changed only the local copy of the range; an unchanged one is not sent.
    if (loopStart != riffer.getLoopStart() || loopEnd != riffer.getLoopEnd())
        riffer.setLoopRange (loopStart, loopEnd);

    overLoopRow = overPositionRow = draggingPosition = false;
    nearLoopStart = nearLoopEnd = false;
    if (mouseInLoopRow)
    {
        mouseInLoopRow = false;
        repaint();
    }
}

juce::MouseCursor MapHeadComponent::getMouseCursor()
{
    if (riffer.isPositionLocked())
        return normalCursor;
    if (overPositionRow)
        return getEditToolCursor (getEditToolCursorSet(), EditToolState::Move, displayScale);
    if (overLoopRow)
        return nearLoopStart || nearLoopEnd ? resizeCursor
                                            : getEditToolCursor (getEditToolCursorSet(), EditToolState::Draw, displayScale);
    return normalCursor;
}

//==============================================================================
void MapHeadComponent::timerDragStep()
{
    if (! dragHappened || isInsideViewportHorizontally (dragPos.x))
        return;

    const bool right = dragPos.x >= getViewWidth();
    const float ppt = getPixelsPerTick();
    // At least 25 px, and otherwise just over one grid step. With a grid of 240 at 0.25 px per
    // tick this is 61 px or 244 ticks, enough for a snapped loop edge to reach the next grid line.
    // The cap on the next line keeps the conversion to int in range at tiny scales.
    const int amount = juce::jmax (dragScrollStepPx, (int) (juce::jmax (1, riffer.getGridTicks()) * ppt + 1.0f));
    const int ticks = (right ? 1 : -1) * (int) juce::jmin (amount / ppt, (float) (1 << 24));

    if (overPositionRow)
    {
        const int next = clampToPlayable (*playPosition + ticks);
        // The position has reached an end of the riff, so there is nothing left to scroll to.
        if (next == *playPosition)
            return;
        *playPosition = next;
        onPositionChanged();
        scrollToKeepVisible ((int) tickToX (next), right);
        return;
    }

    if (! overLoopRow)
        return;
    // Otherwise following the playback could pull the view away from the edge being dragged.
    if (autoScrollLinked != nullptr && *autoScrollLinked && autoScrollSwitch != nullptr)
        autoScrollSwitch->set (false);

    bool startMoved = nearLoopStart;
    if (nearLoopStart)
        setLoopStart (loopStart + ticks);
    else if (nearLoopEnd)
        setLoopEnd (loopEnd + ticks);
    else
    {
        const int anchor = xToTick ((float) mouseDownPos.x);
        // In a new range the end opposite the anchor moves. With the anchor at 1920, a range of
        // 960 to 1920 and a step of -244, the end would fall to 1676, below the anchor, so the
        // start is the one that moves.
        startMoved = loopEnd + ticks < anchor;
        dragLoopTo (startMoved ? loopStart + ticks : loopEnd + ticks);
    }
    scrollToKeepVisible ((int) tickToX (startMoved ? loopStart : loopEnd), right);
    repaint();
}

void MapHeadComponent::timerCallback (int timerID)
{
    switch (timerID)
    {
        case dragScrollTimer:
            timerDragStep();
            break;
        case followTimer:
            if (! draggingPosition && riffer.isPlaying())
                followPlayPosition();
            break;
        case repositionTimer:
            if (riffer.isRepositioned())
            {
                followPlayPosition();
                if (autoScrollLinked != nullptr && *autoScrollLinked && autoScrollSwitch != nullptr)
                    autoScrollSwitch->set (true);
                // Cleared after handling, so one seek is not handled again 20 ms later.
                riffer.clearRepositioned();
            }
            break;
        default:
            break;
    }
}

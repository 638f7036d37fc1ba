// The controller lane's structure: construction, the mapping between values and pixels, the
// paint order, the hover search, the cursor, the wheel nudge, the hover clean-up after edits
// and the curve presets.

#include "riffeditor/maps/controllerlane/ControllerMap.h"

#include "riff/RiffEditModel.h"
#include "riffeditor/maps/controllerlane/CCPresetShapes.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "widgets/FontChoice.h"

#include <cmath>

using namespace controllerLane;

namespace
{
/** A finite value as an int, clamped far outside any screen (values from files may be anything). */
int toIntSafe (double v) noexcept
{
    // Casting a NaN or an out-of-range double to int is undefined in C++, so both cases are dealt
    // with before the cast.
    if (! std::isfinite (v))
        return 0;
    return (int) juce::jlimit (-1.0e7, 1.0e7, v);
}

float distance (juce::Point<float> a, juce::Point<float> b) noexcept { return a.getDistanceFrom (b); }
} // namespace

ControllerMap::ControllerMap (const ControllerMapContext& context)
    : RiffHorizontalComponent (context.pixelsPerTick),
      ctx (context),
      riffer (*context.riffer),
      riff (context.riffer->getRiff()),
      editModel (context.riffer->getEditModel()),
      labelFont (FontSpec ("DINPro", "Medium", 14.0f).createFont())
{
    // The converters ask for the current lane at each call, so the list follows a change of lane
    // without being rebuilt. The y is cut to a whole pixel, as screenToPosition does too.
    pointList = std::make_unique<CCPointList> (
        riffer,
        [this] (const juce::Point<float>& p) { return screenToPosition (getCurrentLane(), { p.x, (float) (int) p.y }); },
        [this] (const PointPosition& p) { return positionToScreen (getCurrentLane(), p); });
    // The tool manager gets callbacks to finish a running point drag and to refresh the cursor, so
    // it needs no knowledge of this class.
    toolManager = std::make_unique<CCEditToolManager> ([this] { commitPointDrag(); },
                                                       [this] { forceCursorUpdate(); });
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setTitle (juce::translate ("__controllerLane"));
}

ControllerMap::~ControllerMap()
{
    // A group move holds its points outside the lane until it is committed.
    destroying = true;
    // This must happen in the destructor body, while the members the commit works with still
    // exist.
    commitPointDrag();
}

void ControllerMap::updateWidth()
{
    // The width is rounded up so the last tick is not cut off: 1001 ticks at 0.25 pixels give 251,
    // plus a margin at both ends.
    setSize ((int) std::ceil ((float) riffLength() * getPixelsPerTick()) + 2 * riffScale::leftMargin, getHeight());
}

int ControllerMap::riffLength() const noexcept { return (int) riffer.getLengthTicks(); }

void ControllerMap::forceCursorUpdate()
{
    // JUCE normally asks for the cursor when the mouse moves; this makes it ask at once, for
    // changes that happen under a resting mouse.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void ControllerMap::repaintCurrentNoteMap()
{
    if (auto* v = viewer())
        v->repaintCurrentMap();
}

juce::String ControllerMap::transactionName (const char* before, int lane, const char* after)
{
    return juce::String (before) + getControllerLaneName (lane) + juce::String (after);
}

juce::String ControllerMap::laneName() const { return getControllerLaneName (getCurrentLane()); }

//==============================================================================
// Geometry

bool ControllerMap::isLaneUsable (int lane) const noexcept
{
    // The conversions below divide by the value range and by the inner height. An empty, reversed
    // or non-finite range is refused here, and a map that is too low as well, so callers must test
    // this before relying on a converted value.
    const auto* l = riff.getControllerLane (lane);   // null for a lane number outside the riff's
    return l != nullptr && l->maxValue > l->minValue && std::isfinite (l->maxValue - l->minValue)
           && getHeight() >= minimumHeight;
}

int ControllerMap::valueToY (int lane, float value) const noexcept
{
    if (! isLaneUsable (lane))
        return margin;
    const auto* l = riff.getControllerLane (lane);
    const int h = getHeight() - 2 * margin;
    // The maximum lies at the top margin and the minimum at the bottom one. For a lane 0..127 and
    // an inner height of 100, value 64 gives 100 - 50.39, rounded to 50. A value outside the
    // lane's range is not clamped to it and lands outside the band.
    const double y = std::round ((double) h - ((double) value - l->minValue) / ((double) l->maxValue - l->minValue) * h);
    return toIntSafe (y) + margin;
}

float ControllerMap::yToValue (int lane, int y) const noexcept
{
    if (! isLaneUsable (lane))
        return 0.0f;
    const auto* l = riff.getControllerLane (lane);
    const int h = getHeight() - 2 * margin;
    // The distance from the maximum is rounded to a whole number, so this is not an exact inverse
    // of valueToY: with range 0..127 and inner height 100, value 64 is drawn at 50 pixels below
    // the margin, and that pixel reads back as 127 - 64 = 63. Pixels in the margins are clamped to
    // the lane's range.
    const float v = l->maxValue - std::round ((l->maxValue - l->minValue) * (float) (y - margin) / (float) h);
    return juce::jlimit (l->minValue, l->maxValue, v);
}

juce::Point<float> ControllerMap::positionToScreen (int lane, PointPosition p) const noexcept
{
    return { tickToX (p.tick), (float) valueToY (lane, p.value) };
}

PointPosition ControllerMap::screenToPosition (int lane, juce::Point<float> p) const noexcept
{
    return { xToTick (p.x), yToValue (lane, (int) p.y) };
}

float ControllerMap::yDeltaToValueDelta (int lane, int dy) const noexcept
{
    if (! isLaneUsable (lane))
        return 0.0f;
    const auto* l = riff.getControllerLane (lane);
    // Screen y grows downwards, hence the minus sign. The result is not rounded: moving 10 pixels
    // up in a lane 0..127 with inner height 100 gives 12.7.
    return (l->maxValue - l->minValue) * (float) -dy / (float) (getHeight() - 2 * margin);
}

int ControllerMap::getCurrentRow() const noexcept
{
    const int row = ctx.currentRow != nullptr ? *ctx.currentRow : -1;
    // The lane test comes first and must yield noLane for a row of -1, because the row is then
    // used as an index. A hidden row counts as no current row even while the shared number still
    // names it.
    if (laneOfRow (riff.getSlotLanes(), row) == noLane || ! riff.getSlotVisibility()[(size_t) row])
        return -1;
    return row;
}

int ControllerMap::getCurrentLane() const noexcept
{
    const int row = getCurrentRow();
    return row < 0 ? noLane : laneOfRow (riff.getSlotLanes(), row);
}

std::pair<float, float> ControllerMap::handlePosition (const ControlPoint& p) noexcept
{
    const auto a = p.getAnchorPosition();
    return { (float) a.first, a.second };
}

juce::Point<float> ControllerMap::handleScreenPosition (int lane, const ControlPoint& p) const noexcept
{
    const auto a = p.getAnchorPosition();
    return { tickToX (a.first), (float) valueToY (lane, a.second) };
}

void ControllerMap::updateScreenPosition (int lane, ControlPoint& p) const noexcept
{
    // Hit tests, handle checks and labels read this cache instead of converting again, so it must
    // be refreshed after a change of zoom, height, tick or value before they run.
    p.displayCache[0] = tickToX (p.tick);
    p.displayCache[1] = (float) valueToY (lane, p.value);
}

bool ControllerMap::handleQualifies (const ControlPoint& p) const noexcept
{
    if (! p.hasEditableCurve())
        return false;
    // Both cached positions must be fresh before the call. The distance is in pixels, so a short
    // curve can lose its handle when zoomed out and regain it when zoomed in.
    const juce::Point<float> a (p.displayCache[0], p.displayCache[1]), b (p.next->displayCache[0], p.next->displayCache[1]);
    return distance (a, b) > handleMinimumSpan;
}

//==============================================================================
// Paint order

void ControllerMap::paint (juce::Graphics& g)
{
    // The current lane can change without this map being told, so a drag left over from another
    // lane is settled before anything is drawn.
    commitIfDragLaneGone();
    const int width = getWidth(), height = getHeight();
    // The map is a wide component shifted inside its view, so its negated x is the first visible
    // pixel.
    visibleLeft = -getX();
    visibleRight = getViewWidth() + visibleLeft;
    // The painted strip is widened to multiples of 10 and then limited to the component: a visible
    // range of 137..937 is painted as 130..940.
    paintLeft = std::max (0, (visibleLeft / 10) * 10);
    paintRight = std::min (width, (visibleRight / 10 + 1) * 10);

    g.setColour (juce::Colour (background));
    g.fillRect (paintLeft, 0, paintRight - paintLeft, height);

    if (ctx.timeRuler != nullptr && height > 0)
    {
        // The order matters where lines share a pixel: bars are drawn last and cover beats, which
        // cover grid lines.
        const std::pair<const std::vector<float>*, juce::uint32> lists[] = {
            { &ctx.timeRuler->getGridLineXs(), 0xff373737 }, { &ctx.timeRuler->getBeatLineXs(), 0xff3c3c3c },
            { &ctx.timeRuler->getBarLineXs(), 0xff484848 } };
        for (const auto& [xs, colour] : lists)
        {
            g.setColour (juce::Colour (colour));
            for (const float x : *xs)
                if (x >= (float) paintLeft - 1.0f && x <= (float) paintRight)
                    g.fillRect ((int) x, 0, 1, height);
        }
    }

    // At least one tick per measure keeps the width below from being zero, which the next lines
    // divide by.
    const int ticksPerMeasure = std::max (1, riff.getTicksPerMeasure());
    const double measureWidth = ticksPerMeasure * (double) getPixelsPerTick();
    const int m0 = std::max (0, toIntSafe ((riffScale::leftMargin - getX()) / measureWidth));
    const int m1 = std::min (riff.getNumMeasures(), toIntSafe (std::ceil ((getViewWidth() - getX() - 20) / measureWidth) + 1));
    // Both limits are whole measures around the visible part, and endTick is exclusive. The label
    // loop skips points outside them.
    firstTick = m0 * ticksPerMeasure;
    endTick = m1 * ticksPerMeasure;

    g.setColour (juce::Colour (0xff3c3c3c));
    const int levels = toolManager->shiftDown ? 8 : 4;
    for (int k = 0; k <= levels; ++k)
        g.fillRect (paintLeft, margin + k * (height - 2 * margin) / levels, paintRight - paintLeft, 1);

    g.setFont (labelFont);
    // The current row is left out of the first loop and painted afterwards, so that its curve lies
    // on top of the others.
    const int current = getCurrentRow();
    const auto& visible = riff.getSlotVisibility();
    for (int row = 0; row < numRows; ++row)
        if (row != current && visible[(size_t) row])
            paintLane (g, row);
    if (current >= 0)
    {
        paintLane (g, current);
        // Velocity is negative and has no curve points, so it gets no handles or point labels.
        if (getCurrentLane() >= 0 && isLaneUsable (getCurrentLane()))
            paintHandleAndLabels (g, getCurrentLane(), labelFont);
    }
    paintSelectionRectangle (g);
}

void ControllerMap::paintHandleAndLabels (juce::Graphics& g, int lane, const juce::Font& font)
{
    const int row = getCurrentRow();
    if (! dragArmed && anchorOwner != nullptr && anchorOwner->hasEditableCurve())
    {
        // handleQualifies measures between two cached positions, and the one of the next point may
        // be out of date.
        updateScreenPosition (lane, *anchorOwner->next);
        if (handleQualifies (*anchorOwner))
        {
            const auto h = handleScreenPosition (lane, *anchorOwner);
            drawPointMark (g, row, h.x, h.y, true, false);
        }
    }

    g.setColour (juce::Colours::white);
    const auto& selected = laneSelection (lane);
    const ControlPoint* last = nullptr;
    // One label takes precedence: the hovered point's, or during a drag that of the selected point
    // at hoveredSelectionIndex. It is drawn first and the others must keep clear of it.
    if (toolManager->hoveredPoint != nullptr && dragSet.empty())
        last = toolManager->hoveredPoint.get();
    else if (! dragSet.empty() && hoveredSelectionIndex < selected.size())
        last = selected[hoveredSelectionIndex].get();
    if (last != nullptr)
        drawValueLabel (g, *last, font);

    for (const auto& p : selected)
    {
        if (p->tick < firstTick || p->tick >= endTick)
            continue;
        const juce::Point<float> at (p->displayCache[0], p->displayCache[1]);
        // Spacing is measured to the label drawn last, so a dense run of points shows a
        // thinned-out set of values instead of overlapping text.
        if (last == nullptr || distance (at, { last->displayCache[0], last->displayCache[1] }) > labelSpacing)
        {
            drawValueLabel (g, *p, font);
            last = p.get();
        }
    }
}

//==============================================================================
// Hover

void ControllerMap::clearControllerHover()
{
    pointHovered = anchorHovered = false;
    toolManager->hoveredPoint.reset();
    anchorOwner.reset();
}

VTRiffElementBase* ControllerMap::liveHoveredElement() const
{
    if (hoveredElement == nullptr)
        return nullptr;
    // An edit may have deleted the element, so the raw pointer is only compared by address here
    // and not followed.
    const auto& elements = riff.getVelocityLane().getElements();
    return std::find (elements.begin(), elements.end(), hoveredElement) != elements.end() ? hoveredElement : nullptr;
}

void ControllerMap::mouseMove (const juce::MouseEvent& e)
{
    const int lane = getCurrentLane();
    // Without a usable point lane the point hover is dropped, so a point of the lane shown before
    // cannot stay highlighted. The velocity lane then looks for a note element instead.
    if (lane == noLane || lane == riffControllerLanes::velocity || ! isLaneUsable (lane))
    {
        clearControllerHover();
        VTRiffElementBase* element = nullptr;
        if (lane == riffControllerLanes::velocity && isLaneUsable (lane))
            element = pickVelocityElement ((float) (int) e.position.x, (float) (int) e.position.y);
        // The cursor depends on whether an element is hovered, not on which one, so passing from
        // one element to another needs just a repaint.
        if ((element == nullptr) != (hoveredElement == nullptr))
            updateMouseCursor();
        if (element != hoveredElement)
            repaint();
        hoveredElement = element;
        return;
    }

    hoveredElement = nullptr;
    const auto* controller = riff.getControllerLane (lane);
    const auto& points = controller->getPoints();
    if (points.empty())
    {
        // Nothing to hover here; a point of the lane shown before must not stay hovered.
        if (pointHovered || anchorOwner != nullptr)
        {
            clearControllerHover();
            repaint();
        }
        return;
    }

    const int x = e.x, y = e.y;
    const juce::Point<float> mouse ((float) x, (float) y);
    const float mouseTick = ((float) x - (float) riffScale::leftMargin) / getPixelsPerTick();
    // The search starts a few ticks left of the mouse and is widened by pixels in both directions,
    // because how many pixels a tick covers depends on the zoom.
    const auto start = controller->lowerBound ((int) (mouseTick - 4.0f));

    auto hi = start;
    for (; hi != points.end(); ++hi)
    {
        updateScreenPosition (lane, **hi);
        if ((*hi)->displayCache[0] > (float) (x + 4))
            break;
    }
    auto lo = start;
    // The loop stops on the first point more than 4 pixels left of the mouse and keeps it in the
    // range, since the curve under the mouse may start there.
    while (lo != points.begin())
    {
        --lo;
        updateScreenPosition (lane, **lo);
        if ((*lo)->displayCache[0] + 4.0f < (float) x)
            break;
    }

    ControlPointPtr hit, newOwner;
    for (auto it = lo; it != hi; ++it)
    {
        const auto& p = *it;
        // The first point within the radius wins, so of two points close together the earlier one
        // is hit.
        if (hit == nullptr && distance (mouse, { p->displayCache[0], p->displayCache[1] }) < pointHitRadius)
            hit = p;
        if (p->next != nullptr)
            updateScreenPosition (lane, *p->next);
        // Later matches replace earlier ones, which leaves the last qualifying curve that starts
        // at or before the mouse.
        if (handleQualifies (*p) && mouseTick >= (float) p->tick)
            newOwner = p;
    }
    const bool handleHit = newOwner != nullptr && distance (mouse, handleScreenPosition (lane, *newOwner)) <= handleHitRadius;

    // The second test catches the mouse passing straight from one point to another, when the flag
    // alone would stay true.
    if ((hit != nullptr) != pointHovered || hit != toolManager->hoveredPoint)
    {
        pointHovered = hit != nullptr;
        toolManager->hoveredPoint = hit;
        if (hit != nullptr)
            hoverPosition = { hit->tick, hit->value };
        forceCursorUpdate();
        repaint();
    }
    if (handleHit != anchorHovered)
    {
        anchorHovered = handleHit;
        forceCursorUpdate();
        repaint();
    }
    // The handle's owner decides what is drawn, while the cursor depends on anchorHovered, so no
    // cursor update is needed.
    if (newOwner != anchorOwner)
    {
        anchorOwner = newOwner;
        repaint();
    }
}

float ControllerMap::distanceToElement (const VTRiffElementBase& element, float x, float y) const
{
    return std::hypot (tickToX (element.startTick) - x, (float) valueToY (riffControllerLanes::velocity, (float) element.velocity) - y);
}

VTRiffElementBase* ControllerMap::pickVelocityElement (float x, float y) const
{
    const int lane = riffControllerLanes::velocity;
    if (! isLaneUsable (lane))
        return nullptr;
    const float ppt = getPixelsPerTick();
    // Five pixels are converted to ticks here and to velocity steps below: at 0.1 pixels per tick
    // that is 50 ticks, and with an inner height of 100 it is 6.35 velocity steps.
    const float t = (x - (float) riffScale::leftMargin) / ppt, d = 5.0f / ppt;
    const float v = yToValue (lane, (int) y), reach = 127.0f / (float) (getHeight() - 2 * margin) * 5.0f;
    std::vector<VTRiffElementBase*> found;
    for (auto* el : riff.getVelocityLane().getElementsInTickRange (t - d, t + d))
        if ((float) el->velocity >= v - reach && (float) el->velocity <= v + reach)
            found.push_back (el);
    if (found.size() <= 1)
        return found.empty() ? nullptr : found.front();

    // Once a selected element is within reach, unselected ones are ignored even if they are
    // nearer, so notes stacked on one spot stay reachable through their selection.
    const bool anySelected = std::any_of (found.begin(), found.end(), [] (auto* el) { return el->selected; });
    VTRiffElementBase* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* el : found)
    {
        if (el->selected != anySelected)
            continue;
        const float dist = distanceToElement (*el, x, y);
        // The strict comparison keeps the first element when two are equally far away.
        if (best == nullptr || dist < bestDistance)
        {
            best = el;
            bestDistance = dist;
        }
    }
    return best;
}

juce::MouseCursor ControllerMap::getMouseCursor()
{
    const auto state = toolManager->getState();
    // The draw and erase tools keep their own cursor over points and handles, so hover state is
    // looked at for the other states only.
    if (state == EditToolState::Draw || state == EditToolState::Erase)
        return getEditToolCursor (getEditToolCursorSet(), state, cursorScale);
    const int lane = getCurrentLane();
    const bool hand = middleDragging
                      || (lane >= 0 && lane != noLane && (anchorHovered || pointHovered))
                      || (lane == riffControllerLanes::velocity && hoveredElement != nullptr);
    return hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

void ControllerMap::mouseEnter (const juce::MouseEvent& e)
{
    // Modifier keys may have been pressed or released while the mouse was elsewhere, so their
    // state is taken over on entry.
    modifierKeysChanged (e.mods);
    const int lane = getCurrentLane();
    // The transaction is named after what the selection would let the user change: note velocities
    // or the values of this lane's points. With nothing selected none is begun.
    if (lane == riffControllerLanes::velocity)
    {
        if (! ctx.selection->selectedNotes.empty())
            editModel.beginNewTransaction ("Update Selected Note's Velocity", true);
    }
    else if (lane != noLane && ! laneSelection (lane).empty())
    {
        editModel.beginNewTransaction (transactionName ("Change ", lane, " CC Point Value"), true);
    }
}

//==============================================================================
// Wheel, clean-up, presets

void ControllerMap::nudgeSelectionValue (float delta)
{
    if (delta == 0.0f)
        return;
    // Only the direction counts; a large wheel movement still changes the value by one.
    const int step = delta > 0.0f ? 1 : -1;
    const int lane = getCurrentLane();
    auto& sel = *ctx.selection;
    if (lane == riffControllerLanes::velocity)
    {
        const auto earliest = sel.getEarliestStrumBlock();
        // The new velocity is worked out from one lead element: the earliest strum block if that
        // leads the selection, otherwise the first selected note.
        const VTRiffElementBase* lead = sel.leadElementIsStrumBlock() && earliest != nullptr
                                            ? (const VTRiffElementBase*) earliest.get()
                                            : (sel.selectedNotes.empty() ? nullptr : sel.selectedNotes.front().get());
        if (lead == nullptr)
            return;
        // At the limits the clamp returns the old value, and the next test then leaves without an
        // edit or a notification.
        const int v = lead->velocity, n = juce::jlimit (0, 127, v + step);
        if (n == v)
            return;
        if (auto* links = viewer())
        {
            links->setSelectedNotesVelocity (n);
            links->repaintScoreHead();
        }
        sel.notifySelectionChanged();
        repaint();
        return;
    }
    if (lane == noLane || laneSelection (lane).empty())
        return;
    const auto* l = riff.getControllerLane (lane);
    const float v = laneSelection (lane).front()->value;
    const float n = juce::jlimit (l->minValue, l->maxValue, v + (float) step);
    if (n == v)
        return;
    // The fraction is cut off, so stepping up from 63.5 sets 64 and stepping down sets 62.
    setSelectedCCValue ((float) (int) n);
    sel.notifySelectionChanged();
}

void ControllerMap::setSelectedCCValue (float value)
{
    const int lane = getCurrentLane();
    if (lane < 0 || lane == noLane)
        return;
    auto& list = laneSelection (lane);
    if (list.empty() || list.front()->value == value)
        return;
    // The edit model receives a difference taken from the first selected point, not the target
    // value itself.
    float delta = value - list.front()->value;
    // Outside the bend lane the difference is cut to a whole number: going from 40.5 to 42 passes
    // on 1, not 1.5.
    if (lane != riffControllerLanes::bend)
        delta = (float) (int) delta;
    editModel.beginNewTransaction (transactionName ("Change ", lane, " CC Value"), false);
    editModel.setControlPointsValue (lane, list, delta);
    repaint();
}

void ControllerMap::refreshHoverState()
{
    const int lane = getCurrentLane();
    const auto* controller = lane >= 0 ? riff.getControllerLane (lane) : nullptr;   // not the velocity lane
    // A shared pointer keeps a deleted point alive, so being non-null proves nothing; the point
    // must still be found in the current lane.
    auto inLane = [controller] (const ControlPointPtr& p)
    {
        return controller != nullptr && p != nullptr && controller->findPoint (p.get()) != controller->getPoints().end();
    };
    if (pointHovered && ! inLane (toolManager->hoveredPoint))
    {
        pointHovered = false;
        toolManager->hoveredPoint.reset();
    }
    if (anchorOwner != nullptr && ! inLane (anchorOwner))
        anchorOwner.reset();
    if (anchorOwner != nullptr)
    {
        // No mouse event comes with an edit, so the position is asked for directly. The handle is
        // kept while the mouse is inside the map and near enough to it.
        const auto mouse = getMouseXYRelative().toFloat();
        const bool keep = getLocalBounds().toFloat().contains (mouse) && anchorOwner->hasEditableCurve()
                          && distance (mouse, handleScreenPosition (lane, *anchorOwner)) <= handleMinimumSpan;
        if (! keep)
        {
            anchorHovered = false;
            anchorOwner.reset();
        }
    }
    else
    {
        anchorHovered = false;
    }
    // The velocity hover is checked against the lane as well, which turns a pointer to a removed
    // element into null.
    hoveredElement = liveHoveredElement();
    repaint();
}

void ControllerMap::applyCCPreset (int preset, const std::vector<RiffNotePtr>& notes)
{
    const int lane = getCurrentLane();
    if (lane < 0 || lane == noLane || preset < 0 || preset >= ccPresets::numPresets)
        return;
    const auto spans = ccPresets::mergeNoteSpans (notes);
    // The transaction is begun once before the loop, so the shapes of all spans belong to one undo
    // step.
    editModel.beginNewTransaction (ccPresets::transactionName (preset), true);
    // Auto Mod is computed by the edit model from the notes and spans together; the other presets
    // need nothing but the span and the lane.
    if (preset == ccPresets::autoMod)
        editModel.generateAutoModCurve (notes, spans);
    else
        for (const auto& span : spans)
            ccPresets::buildPresetShape (riffer, preset, lane, span);
    // The presets replace points, so a hovered point or handle may no longer be in the lane.
    refreshHoverState();
}

void ControllerMap::deleteSelectedPointsOfShownRows()
{
    bool any = false;
    for (int row = 0; row < numRows; ++row)
    {
        // Visibility is not tested here. The left pane empties a lane's selection when its row is
        // hidden, which normally leaves nothing to delete for such a row. No transaction is begun
        // either; that is up to the caller.
        const int lane = laneOfRow (riff.getSlotLanes(), row);
        if (lane < 0)
            continue;
        auto& list = laneSelection (lane);
        if (list.empty())
            continue;
        if (list.size() == 1)
            editModel.deleteControlPoint (lane, list.front());
        else
            editModel.deleteControlPoints (lane, list);
        // The list is emptied after the deletion because the edit model reads it to know which
        // points to remove.
        clearControlPointSelectionList (list);
        any = true;
    }
    if (any)
    {
        refreshHoverState();
        ctx.selection->notifySelectionChanged();
    }
}

void ControllerMap::commitIfDragLaneGone()
{
    // dragLane is the lane the drag began in. If it is no longer current or usable, the held
    // points are committed rather than left outside their lane.
    if (! dragSet.empty() && (dragLane != getCurrentLane() || ! isLaneUsable (dragLane)))
        commitPointDrag();
}

void ControllerMap::visibilityChanged()
{
    // A hidden map may not get the mouse release that would end the drag, so the drag is finished
    // now.
    if (! isVisible())
        commitPointDrag();
}

void ControllerMap::parentHierarchyChanged()
{
    // Removal from the parent is treated like hiding; a move to another parent does not end the
    // drag here.
    if (getParentComponent() == nullptr)
        commitPointDrag();
}

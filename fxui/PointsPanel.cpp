/*
 * Places the echo's taps as points on a half circle, distance standing for delay time and angle
 * for pan, and turns mouse input into parameter writes. Values flow two ways: refreshPoint reads a
 * tap's parameters into its record and places the point through the grid, while a drag or
 * double-click goes from a pixel through the grid's snap to the processor. The records cache time,
 * pan and position, so a drag writes just what changed. Hover, press and refresh share one
 * selection and announce its changes by change message.
 */
#include "fxui/PointsPanel.h"

#include "fx/VTDelayV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "widgets/FxPointSkin.h"

#include <cmath>

namespace
{
// Each constant is the first tap's row; tap i's parameter is row + i, so the six rows of one kind
// must be consecutive.
constexpr int activatedRow = params::delayActivated1;
constexpr int enabledRow = params::delayEnabled1;
constexpr int timeRow = params::delayTime1;
constexpr int panRow = params::delayPan1;
constexpr float pi = juce::MathConstants<float>::pi;

// The panel holds this reference for its whole life, so the effects module must exist before the
// panel and outlive it.
VTDelayV1& echoOf (VQGParameterList& list)
{
    jassert (list.fxModule != nullptr);
    return list.fxModule->getEcho();
}

juce::Image pointImage (int tap)
{
    const auto& images = getFxPointImages();
    return (size_t) tap < images.size() ? images[(size_t) tap] : juce::Image();
}

/** The time parameter (1..8) as a ring index; presets and automation are not trusted. */
int timeIndexOf (float time) noexcept
{
    // The fraction is cut off: 3.9 gives index 2. A non-finite time gives the innermost ring.
    return std::isfinite (time) ? juce::jlimit (0, SemicircleGrid::numRings - 1, (int) (time - 1.0f)) : 0;
}

float panOf (float pan) noexcept
{
    // The finite test comes first because clamping does not turn a NaN into a usable pan.
    return std::isfinite (pan) ? juce::jlimit (-100.0f, 100.0f, pan) : 0.0f;
}
} // namespace

//==============================================================================
SemicircleGrid::SemicircleGrid (int panelWidth, int panelHeight, int pointRadius)
    : w ((float) (panelWidth - 2 * pointRadius)), h ((float) (panelHeight - 2 * pointRadius)),
      cx (w / 2.0f), cy (h - 1.0f)
{
}

// Pan -100..100 becomes an angle of 0..pi measured from the left end. Index 3 at pan 0 has radius
// 100 and angle pi/2, which gives (201, 100) on the standard panel.
juce::Point<int> SemicircleGrid::tapToPoint (int timeIndex, float pan) const noexcept
{
    const float r = (float) ringRadii[(size_t) juce::jlimit (0, numRings - 1, timeIndex)];
    const float a = (panOf (pan) + 100.0f) * 0.005f * pi;
    return { (int) std::round (cx - std::cos (a) * r), (int) std::round (cy - std::sin (a) * r) };
}

// Inverse of tapToPoint up to rounding. Candidate (251, 150) lies 70.7 from the centre: 70.7 / 25
// rounds to 3, so index 2. Its angle is 3/4 pi, so pan 50, and on radius 74 the point lands at
// (253, 148).
std::optional<SemicircleGrid::Snap> SemicircleGrid::pointToTap (juce::Point<int> candidate) const noexcept
{
    float x = (float) candidate.x, y = (float) candidate.y;
    if (y >= h)
        return std::nullopt;

    const float d = std::hypot (x - cx, y - cy);
    const int k = juce::jlimit (0, numRings - 1, (int) std::round (d / ringSpacing) - 1);

    y = (float) (int) std::min (cy, y);   // below the centre line: onto it
    float a;
    // Straight above the centre the slope would divide by zero. On the centre line the arctangent
    // is zero on both sides, so x has to decide, or the left end would come out as pan +100.
    if (x == (float) (int) cx)
        a = pi / 2.0f;
    else if (y == (float) (int) cy)
        a = x > cx ? pi : 0.0f;
    else
    {
        // The arctangent is positive right of the centre and negative left of it; both cases are
        // folded into 0..pi from the left end.
        const float t = std::atan ((cy - y) / (x - cx));
        a = t >= 0.0f ? pi - t : -t;
    }

    const float r = (float) ringRadii[(size_t) k];
    Snap snap;
    snap.timeIndex = k;
    snap.pan = a / pi * 200.0f - 100.0f;
    snap.point = { (int) std::round (cx - std::cos (a) * r), (int) std::round (cy - std::sin (a) * r) };
    return snap;
}

//==============================================================================
PointsPanel::PointsPanel (VTPluginExtAPI& ext, VQGParameterList& parameterList)
    : processor (ext), parameters (parameterList), echo (echoOf (parameterList)),
      pointSize (pointImage (0).getWidth() / 2), radius (pointSize / 2),
      grid (panelWidth, panelHeight, radius)
{
    setInterceptsMouseClicks (true, true);
    createPoints();
}

PointsPanel::~PointsPanel()
{
    // A panel destroyed in mid-drag gets no mouseUp, so the host gesture is closed here.
    if (dragging)
        parameters.endGesture (panRow + dragTap);
}

void PointsPanel::createPoints()
{
    // Points start hidden and without bounds; resized() gives them their places.
    for (int i = 0; i < numTaps; ++i)
    {
        auto& record = records[(size_t) i];
        record.tap = i;
        record.point = std::make_shared<FXRoundPoint> (pointImage (i));
        readRecord (record);
        record.position = {};
        addChildComponent (record.point.get());
        record.point->setAlwaysOnTop (true);
    }
    selectHighestActivePoint();
}

bool PointsPanel::isActive (int tap) const noexcept
{
    return echo.isTapActivated (tap);
}

FXRoundPoint* PointsPanel::getPoint (int tap) const noexcept
{
    return tap >= 0 && tap < numTaps ? records[(size_t) tap].point.get() : nullptr;
}

juce::Point<int> PointsPanel::getPointPosition (int tap) const noexcept
{
    return tap >= 0 && tap < numTaps ? records[(size_t) tap].position : juce::Point<int>();
}

juce::Point<float> PointsPanel::getPointCentre (int tap) const noexcept
{
    return (getPointPosition (tap) + juce::Point<int> (radius, radius)).toFloat();
}

void PointsPanel::readRecord (TapPointRecord& record)
{
    record.pan = panOf (parameters.getParameterValue (panRow + record.tap));
    record.timeIndex = timeIndexOf (parameters.getParameterValue (timeRow + record.tap));
}

void PointsPanel::placePoint (TapPointRecord& record, juce::Point<int> position)
{
    record.position = position;
    record.point->setBounds (position.x, position.y, pointSize, pointSize);
}

//==============================================================================
void PointsPanel::selectHighestActivePoint()
{
    // Leaves the highlight of the former selection alone, so refreshPoint clears that before
    // calling. With no active tap the selection stays -1.
    selection = -1;
    for (int i = numTaps - 1; i >= 0; --i)
    {
        if (! isActive (i))
            continue;
        selection = i;
        auto& point = *records[(size_t) i].point;
        point.setVisible (true);
        point.setHighlighted (true);
        return;
    }
}

void PointsPanel::refreshPoint (int tap)
{
    if (tap < 0 || tap >= numTaps)
        return;

    auto& record = records[(size_t) tap];
    readRecord (record);
    placePoint (record, grid.tapToPoint (record.timeIndex, record.pan));

    if (isActive (tap))
    {
        record.point->setVisible (true);
        if (tap == selection)
            record.point->setHighlighted (true);
        return;
    }

    record.point->setVisible (false);
    if (tap == selection)
    {
        // Must come before the reselection, which overwrites the index of the point to be cleared.
        record.point->setHighlighted (false);
        selectHighestActivePoint();
        sendChangeMessage();
    }
}

void PointsPanel::resized()
{
    for (int i = 0; i < numTaps; ++i)
        refreshPoint (i);
}

juce::String PointsPanel::getPointLabel (int tap) const
{
    if (tap < 0 || tap >= numTaps)
        return {};
    return juce::String (records[(size_t) tap].pan <= 0.0f ? "L" : "R") + juce::String (tap + 1);
}

// Sends no change message; the callers do. getPoint returns null for -1, so having no previous
// selection is fine.
void PointsPanel::select (int tap)
{
    if (tap == selection)
        return;
    if (auto* previous = getPoint (selection))
        previous->setHighlighted (false);
    selection = tap;
    if (auto* point = getPoint (tap))
        point->setHighlighted (true);
}

int PointsPanel::pointAt (juce::Point<int> p) const
{
    // Where points overlap, the lowest tap wins. The test uses the point's whole square.
    for (int i = 0; i < numTaps; ++i)
        if (isActive (i) && records[(size_t) i].point->getBounds().contains (p))
            return i;
    return -1;
}

//==============================================================================
void PointsPanel::mouseMove (const juce::MouseEvent& e)
{
    const int hit = pointAt (e.getEventRelativeTo (this).getPosition());
    if (hit < 0)
        return;
    records[(size_t) hit].point->setHighlighted (true);
    if (hit != selection)
    {
        select (hit);
        sendChangeMessage();
    }
}

void PointsPanel::mouseDown (const juce::MouseEvent& e)
{
    // Drag events now repeat every 200 ms while the button is held, even with the mouse still.
    juce::Desktop::getInstance().beginDragAutoRepeat (200);
    lastDragOffset = {};
    const int hit = pointAt (e.getEventRelativeTo (this).getMouseDownPosition().roundToInt());
    dragging = hit >= 0;
    if (! dragging)
        return;

    // A press without a hover before it (a touch screen) still drags the point pressed.
    if (hit != selection)
    {
        select (hit);
        sendChangeMessage();
    }
    dragTap = hit;
    parameters.beginGesture (panRow + dragTap);
}

void PointsPanel::mouseDrag (const juce::MouseEvent& e)
{
    // If the dragged tap vanishes, refreshPoint moves the selection and the rest of the drag is
    // ignored; mouseUp still ends the gesture.
    if (! dragging || dragTap != selection)
        return;

    const auto local = e.getEventRelativeTo (this);
    const auto down = local.getMouseDownPosition().roundToInt();
    const auto now = local.position;
    const juce::Point<int> offset (juce::roundToInt (now.x - (float) down.x), juce::roundToInt (now.y - (float) down.y));
    // Drops the repeats, and since the offset starts at zero, a press without movement never
    // shifts the point.
    if (offset == lastDragOffset)
        return;
    lastDragOffset = offset;

    // The radius turns the mouse position into the top-left corner of a point centred under it.
    const auto snap = grid.pointToTap (down - juce::Point<int> (radius, radius) + offset);
    auto& record = records[(size_t) dragTap];
    if (! snap || snap->point == record.position)
        return;

    if (snap->timeIndex != record.timeIndex)
    {
        // The parameter counts from 1, the ring index from 0.
        processor.setParameterFromSource (timeRow + dragTap, (float) (snap->timeIndex + 1), nullptr);
        record.timeIndex = snap->timeIndex;
    }
    if (snap->pan != record.pan)
    {
        processor.setParameterFromSource (panRow + dragTap, snap->pan, nullptr);
        record.pan = snap->pan;
    }
    // Delivered asynchronously, so listeners run after the point has been placed below.
    sendChangeMessage();
    placePoint (record, snap->point);
}

void PointsPanel::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
    {
        dragging = false;
        // Needs dragTap, which is therefore reset only afterwards.
        parameters.endGesture (panRow + dragTap);
        dragTap = -1;
    }
    lastDragOffset = {};
}

void PointsPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (echo.getActivatedCount() > numTaps - 1)
        return;

    const auto click = e.getEventRelativeTo (this).position.roundToInt();
    if (pointAt (click) >= 0)
        return;   // on a point: that spot is taken
    const auto snap = grid.pointToTap (click - juce::Point<int> (radius, radius));
    if (! snap)
        return;

    const int c = addPoint (snap->timeIndex, snap->pan);
    if (c < 0)
        return;

    select (c);
    auto& record = records[(size_t) c];
    placePoint (record, snap->point);
    record.point->setHighlighted (true);
    record.point->setVisible (true);
    sendChangeMessage();
}

int PointsPanel::addPoint (int timeIndex, float pan)
{
    // The tap joins the mix at once, under the echo's tap lock; its parameters follow and
    // confirm it through the parameter list.
    const int c = echo.activateFirstFreeTap();
    // With no free tap, nothing has been written yet.
    if (c < 0)
        return -1;

    auto& record = records[(size_t) c];
    record.timeIndex = timeIndex;
    record.pan = pan;
    processor.setParameterFromSource (timeRow + c, (float) (timeIndex + 1), nullptr);
    processor.setParameterFromSource (panRow + c, pan, nullptr);
    processor.setParameterFromSource (enabledRow + c, 1.0f, nullptr);
    processor.setParameterFromSource (activatedRow + c, 1.0f, nullptr);
    return c;
}

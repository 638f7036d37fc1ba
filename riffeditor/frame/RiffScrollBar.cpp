/*
 * Turns mouse and key input into changes of the visible range or requests to zoom. Hovering
 * decides which thumb edge is armed, the press freezes that choice together with the thumb's
 * geometry, and the drag then works from those frozen values until the release. Page clicks, thumb
 * drags, the wheel and the keys set the range directly, while an edge drag only reports fractions
 * and leaves the range to the owner. Both public constructors end in the private one, which sets
 * the orientation.
 */
#include "riffeditor/frame/RiffScrollBar.h"

#include <cmath>

RiffScrollBar::RiffScrollBar (const bool* playing, RiffAutoScrollSwitch* link,
                              DoubleClickHandler doubleClick, ShowRangeHandler showRange)
    : RiffScrollBar (true, playing, link, std::move (doubleClick), std::move (showRange), nullptr)
{
}

RiffScrollBar::RiffScrollBar (const bool* playing, RiffAutoScrollSwitch* link, DoubleClickHandler doubleClick,
                              ShowRangeHandler showRange, StepSizeQuery step)
    : RiffScrollBar (false, playing, link, std::move (doubleClick), std::move (showRange), std::move (step))
{
}

RiffScrollBar::RiffScrollBar (bool vertical, const bool* playing, RiffAutoScrollSwitch* link,
                              DoubleClickHandler doubleClick, ShowRangeHandler showRange, StepSizeQuery step)
    : juce::ScrollBar (vertical),
      onDoubleClick (std::move (doubleClick)),
      onShowRange (std::move (showRange)),
      stepSize (std::move (step)),
      isPlaying (playing),
      autoScrollLink (link),
      normalCursor (juce::MouseCursor::NormalCursor),
      edgeCursor (vertical ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor)
{
    setAutoHide (false);
    setOpaque (true);
    setRepaintsOnMouseActivity (true);
    setWantsKeyboardFocus (false);
}

// With a visible start of 250, a total end of 1000 and a 400 px bar, the thumb starts at 250 /
// 1000 x 400 = 100. A total end of zero or less gives 0, which avoids the division.
int RiffScrollBar::getThumbStartPixels() const noexcept
{
    const auto total = getRangeLimit();
    if (total.getEnd() <= 0.0)
        return 0;
    return (int) (getCurrentRangeStart() / total.getEnd() * getBarLength());
}

// An empty total range makes the thumb fill the bar. Otherwise the size is taken between truncated
// pixel ends, so that start plus size meets the end exactly: start 100, 250 of 1000 visible and
// 400 px give an end of 200 and a size of 100.
int RiffScrollBar::getThumbSizePixels() const noexcept
{
    const auto total = getRangeLimit();
    if (total.getLength() <= 0.0)
        return getBarLength();
    const int start = getThumbStartPixels();
    const int end = juce::jmax (start, (int) (start + getCurrentRangeSize() / total.getLength() * getBarLength()));
    return end - start;
}

int RiffScrollBar::positionAlong (const juce::MouseEvent& e) const noexcept
{
    return isVertical() ? e.y : e.x;
}

void RiffScrollBar::mouseMove (const juce::MouseEvent& e)
{
    const int pos = positionAlong (e);
    const int s = getThumbStartPixels();
    const int z = getThumbSizePixels();
    overStartEdge = overEndEdge = false;

    // The start edge is tested first, so it wins where the two grip zones overlap on a very short
    // thumb. Both zones reach 4 px to either side of their edge.
    if (pos >= s - edgeGrip && pos <= s + edgeGrip)
        overStartEdge = true;
    else if (pos >= s + z - edgeGrip && pos <= s + z + edgeGrip)
        overEndEdge = true;

    // The update is also needed when the mouse has just left an edge, since the resize cursor is
    // still showing then; getMouseCursor() records which one was handed out.
    if (overStartEdge || overEndEdge || ! normalCursorShown)
        updateMouseCursor();
}

juce::MouseCursor RiffScrollBar::getMouseCursor()
{
    normalCursorShown = ! (overStartEdge || overEndEdge);
    return normalCursorShown ? normalCursor : edgeCursor;
}

void RiffScrollBar::mouseDown (const juce::MouseEvent& e)
{
    // The edge comes from the last mouseMove(), not from the press position, and stays fixed for
    // the whole drag.
    dragStartEdge = overStartEdge;
    dragEndEdge = overEndEdge;
    pressed = true;
    draggingThumb = false;
    thumbStartAtDown = getThumbStartPixels();
    thumbSizeAtDown = getThumbSizePixels();
    lastMousePos = mouseDownPos = positionAlong (e);
    rangeStartAtDown = (float) getCurrentRangeStart();

    // An edge press must not also page or start a thumb drag.
    if (dragStartEdge || dragEndEdge)
        return;

    const int s = thumbStartAtDown, z = thumbSizeAtDown;
    const bool onThumb = mouseDownPos >= s && mouseDownPos <= s + z;

    if (e.getNumberOfClicks() >= 2)
    {
        if (onThumb && onDoubleClick)
            onDoubleClick (mouseDownPos, (int) getCurrentRangeStart(), z);
        return;
    }

    // A press beside the thumb pages by one visible length towards the mouse. Only a press on the
    // thumb itself arms dragThumb().
    if (mouseDownPos < s)
        moveVisibleStartBy (-getCurrentRangeSize());
    else if (mouseDownPos >= s + z)
        moveVisibleStartBy (getCurrentRangeSize());
    else
        draggingThumb = true;
    repaint();
}

void RiffScrollBar::moveVisibleStartBy (double delta)
{
    setCurrentRangeStart (getCurrentRangeStart() + delta, juce::sendNotificationSync);
}

void RiffScrollBar::mouseDrag (const juce::MouseEvent& e)
{
    const int pos = positionAlong (e);
    if (dragStartEdge || dragEndEdge)
        dragEdge (pos);
    else if (draggingThumb && pos != lastMousePos)
        dragThumb (pos);
}

void RiffScrollBar::dragEdge (int position)
{
    const int length = getBarLength();
    if (length <= 0)
        return;

    // Offsets count from the press and from the thumb as it was then, so the owner's zooming
    // during the drag, which changes the live thumb, does not feed back into the result.
    const int d = juce::roundToInt ((float) (position - mouseDownPos));
    int start = thumbStartAtDown, end = thumbStartAtDown + thumbSizeAtDown;
    // The moving edge stops 8 px short of the other one and at the bar's end. With a thumb from
    // 100 to 200 on a 400 px bar, dragging the start by 95 is held at 192, and the owner gets 0.48
    // to 0.5.
    if (dragStartEdge)
        start = juce::jlimit (0, juce::jmax (0, thumbStartAtDown + thumbSizeAtDown - minimumThumb), thumbStartAtDown + d);
    else
        end = juce::jlimit (juce::jmin (length, thumbStartAtDown + minimumThumb), length, thumbStartAtDown + thumbSizeAtDown + d);

    const float from = (float) start / (float) length;
    const float to = juce::jmax ((float) end / (float) length, from);
    if (onShowRange)
        onShowRange ({ from, to }, dragStartEdge);
}

void RiffScrollBar::dragThumb (int position)
{
    const int length = getBarLength();
    // A thumb that fills the bar has nowhere to go, and its free track length, the divisor below,
    // would be zero.
    if (thumbSizeAtDown < length)
    {
        if (isPlaying != nullptr && *isPlaying && autoScrollLink != nullptr)
            autoScrollLink->set (false);

        // The free track maps onto the free content. With 1000 in total, 250 visible, a 400 px bar
        // and a 100 px thumb, 30 px of drag move the start by 750 x 30 / 300 = 75 from where it
        // was at the press.
        const double movable = getRangeLimit().getLength() - getCurrentRangeSize();
        const double start = movable * (position - mouseDownPos) / (double) (length - thumbSizeAtDown) + rangeStartAtDown;
        setCurrentRangeStart (start, juce::sendNotificationSync);
    }
    lastMousePos = position;
}

void RiffScrollBar::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    if (dragStartEdge || dragEndEdge)
        dragStartEdge = dragEndEdge = false;
    else
        draggingThumb = false;
    repaint();
}

void RiffScrollBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A purely sideways gesture has no vertical delta and leaves the bar alone.
    if (wheel.deltaY > 0.0f)
        moveVisibleStartBy (-wheelStep);
    else if (wheel.deltaY < 0.0f)
        moveVisibleStartBy (wheelStep);
}

bool RiffScrollBar::keyPressed (const juce::KeyPress& key)
{
    const bool up = key.getKeyCode() == juce::KeyPress::upKey;
    const bool down = key.getKeyCode() == juce::KeyPress::downKey;
    const auto mods = key.getModifiers();
    // Up and Down combined with a modifier, like all other keys, go to the base class.
    if (! (up || down) || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return juce::ScrollBar::keyPressed (key);

    if (isVertical())
        return true;

    const double d = stepSize ? (double) stepSize() : 0.0;
    const auto total = getRangeLimit();
    const double size = getCurrentRangeSize();
    // Up moves towards the end of the range and Down towards its start. The result is held so that
    // a full visible length still fits; without a step query the step is 0.
    const double wanted = getCurrentRangeStart() + (up ? d : -d);
    const double start = juce::jlimit (total.getStart(), juce::jmax (total.getStart(), total.getEnd() - size), wanted);
    setCurrentRange (start, size, juce::sendNotificationSync);
    return true;
}

void RiffScrollBar::paint (juce::Graphics& g)
{
    const int s = getThumbStartPixels(), z = getThumbSizePixels();
    if (isVertical())
    {
        g.fillAll (juce::Colour (0xff282828));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isLit() ? 51 : 31)));
        g.fillRect (0, s, getWidth(), z);
        return;
    }

    g.fillAll (findColour (juce::ScrollBar::backgroundColourId));
    g.setColour (juce::Colour (isLit() ? 0xff636363 : 0xff3c3c3c));
    g.fillRoundedRectangle ((float) s, 0.0f, (float) z, 7.0f, 4.0f);
}

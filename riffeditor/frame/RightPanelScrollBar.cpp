/*
 * A flat scroll bar that replaces the base's wheel handling and drawing but leaves thumb dragging
 * to it. The press flag is set before the base handles a press, so a repaint it triggers already
 * shows the brighter thumb.
 */
#include "riffeditor/frame/RightPanelScrollBar.h"

RightPanelScrollBar::RightPanelScrollBar() : juce::ScrollBar (true)
{
    setAutoHide (true);
    setOpaque (true);
    setRepaintsOnMouseActivity (true);
}

void RightPanelScrollBar::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    juce::ScrollBar::mouseDown (e);
}

void RightPanelScrollBar::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    // The base ends its thumb drag, stops its page-repeat timer and repaints.
    juce::ScrollBar::mouseUp (e);
    repaint();
}

void RightPanelScrollBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The wheel's size is ignored and its sign alone picks the direction; the base class clamps
    // the new start to the range limits.
    constexpr double step = 50.0;
    if (wheel.deltaY > 0.0f)
        setCurrentRangeStart (getCurrentRangeStart() - step, juce::sendNotificationSync);
    else if (wheel.deltaY < 0.0f)
        setCurrentRangeStart (getCurrentRangeStart() + step, juce::sendNotificationSync);
}

void RightPanelScrollBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));

    const auto total = getRangeLimit();
    if (total.getLength() <= 0.0)
        return;
    const float h = (float) getHeight();
    // For limits 0 to 400, a visible range of 100 to 300 and a height of 200, the thumb starts at
    // 50 and is 100 long.
    const float start = (float) ((getCurrentRangeStart() - total.getStart()) / total.getLength()) * h;
    const float length = (float) (getCurrentRangeSize() / total.getLength()) * h;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (pressed || isMouseOver (true) ? 51 : 31)));
    g.fillRoundedRectangle (0.0f, start, (float) getWidth(), length, 3.0f);
}

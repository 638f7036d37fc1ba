/*
 * Maps a slider's value to a thumb position and a vertical drag back to a value. resized() works
 * out the travel that painting, hit testing and dragging share, so the fader is inert until it has
 * been laid out. A drag runs from mouseDown to mouseUp under the dragging flag, and mouseDrag and
 * mouseUp do nothing without it.
 */
#include "widgets/FXSlider.h"

#include "widgets/ParameterBinding.h"
#include "widgets/VTAutomationWindowV1.h"

VTSlider::VTSlider (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
                    VTParameterList* parameterList, int index)
    : VTSliderAndKnob (listener, interval, imageData, imageSize, parameterList, index, {}, {})
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

//==============================================================================
FXSlider::FXSlider (juce::Slider::Listener* sliderListener, double interval, const void* imageData, int imageSize,
                    VTParameterList* parameterList, int index)
    : VTSlider (sliderListener, interval, imageData, imageSize, parameterList, index),
      listener (sliderListener)
{
}

double FXSlider::rangeSpan() const
{
    // A maximum below the minimum counts as a span of 0, which the callers treat as "no range".
    return juce::jmax (getMaximum(), getMinimum()) - getMinimum();
}

void FXSlider::resized()
{
    // The thumb is drawn at half the image's size: a 120 pixel fader with a 40 pixel image has a
    // travel of 100.
    travel = getHeight() - skinImage.getHeight() / 2;
}

int FXSlider::getThumbTop() const
{
    const double span = rangeSpan();
    if (travel <= 0 || ! (span > 0.0))
        return 0;
    const double position = (juce::jmax (getMinimum(), getValue()) - getMinimum()) / span;
    // The maximum sits at the top. With a travel of 100 and a range of 0 to 10, a value of 7.5
    // puts the thumb's top at 25.
    return (int) juce::jmax (0.0, travel - position * travel);
}

void FXSlider::paint (juce::Graphics& g)
{
    if (travel <= 0 || ! (rangeSpan() > 0.0) || skinImage.isNull())
        return;
    if (hoverDim && isMouseOver())
        g.setOpacity (0.75f);
    g.drawImage (skinImage, 0, getThumbTop(), skinImage.getWidth() / 2, skinImage.getHeight() / 2,
                 0, 0, skinImage.getWidth(), skinImage.getHeight());
}

void FXSlider::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void FXSlider::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void FXSlider::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    // Reset and learn need a bound parameter; an unbound fader goes straight to the grab test.
    if (getParameterIndex() >= 0)
    {
        if (vgk::widgets::isResetClick (*this, e.mods))
        {
            setValue (vgk::widgets::boundDefault (*this), juce::sendNotification);
            return;
        }
        if (vgk::widgets::isLearnClick (*this, e.mods))
        {
            openAutomationWindow (*this);
            return;
        }
    }

    if (travel <= 0 || ! (rangeSpan() > 0.0))
        return;

    const int y = juce::roundToInt (e.position.y);
    const int top = getThumbTop();
    if (y >= top && y < top + skinImage.getHeight())
    {
        dragging = true;
        if (listener != nullptr)
            listener->sliderDragStarted (this);
        // Read after the listener's call, so a value it changes there becomes the starting point
        // of the drag.
        valueAtGrab = getValue();
    }
}

void FXSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const int d = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    // Measured from the grab point rather than the last event, so rounding doesn't build up.
    // Moving up 30 pixels on a travel of 100 takes 5 to 8 in a range of 0 to 10.
    const double value = valueAtGrab - (double) d / travel * rangeSpan();
    // Silent because the listener is called directly below and would otherwise hear of the change
    // twice.
    setValue (juce::jlimit (getMinimum(), getMaximum(), value), juce::dontSendNotification);
    if (listener != nullptr)
        listener->sliderValueChanged (this);
    repaint();
}

void FXSlider::mouseUp (const juce::MouseEvent&)
{
    // Only a grab ends a drag: a click beside the thumb, a reset or a learn click began none.
    if (! dragging)
        return;
    dragging = false;
    if (listener != nullptr)
        listener->sliderDragEnded (this);
}

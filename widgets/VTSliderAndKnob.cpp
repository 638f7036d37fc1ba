/*
 * Joins a slider, a skin and a parameter binding in one base class, from which the knob, bar,
 * tuner and bender are built. Values from the parameter are set without notification, while drags
 * and resets notify the slider listener. For drawing, proportionForDrawing reduces the value to
 * 0..1, or to a negative number that makes the paint methods stop. The knob turns that proportion
 * into a frame of its strip, and the bar into a fill width.
 */
#include "widgets/VTSliderAndKnob.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/VTAutomationWindowV1.h"

VTSliderAndKnob::VTSliderAndKnob (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
                                  VTParameterList* parameterList, int index, const juce::String& name, const juce::String& label)
    : VTImageControl (imageData, imageSize),
      VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (listener)),
      controlName (name),
      controlLabel (label)
{
    if (listener != nullptr)
        addListener (listener);

    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setMouseDragSensitivity (100);

    if (getBoundParameter() != nullptr)
    {
        const double low = vgk::widgets::boundMinimum (*this), high = vgk::widgets::boundMaximum (*this);
        // The range is set before the value, because setValue limits the value to the range in
        // force.
        if (high > low)
            setRange (low, high, interval);
        setValue (vgk::widgets::boundValue (*this), juce::dontSendNotification);
        setTooltip (vgk::widgets::boundHelpText (*this));
    }
}

VTSliderAndKnob::~VTSliderAndKnob() = default;

void VTSliderAndKnob::mouseDown (const juce::MouseEvent& e)
{
    // Learn is tested before reset, and neither returns: the base mouseDown below still runs, so
    // the drag starts as usual.
    if (vgk::widgets::isLearnClick (*this, e.mods))
        openAutomationWindow (*this);
    else if (vgk::widgets::isResetClick (*this, e.mods))
        setValue (vgk::widgets::boundDefault (*this), juce::sendNotification);

    // Only controls given both a name and a label announce the press.
    if (controlName.isNotEmpty() && controlLabel.isNotEmpty())
        sendChangeMessage();

    juce::Slider::mouseDown (e);
}

void VTSliderAndKnob::parameterChanged()
{
    // Silent towards the slider listeners, so a change that came from the parameter is not sent
    // back to it.
    setValue (vgk::widgets::boundValue (*this), juce::dontSendNotification);
    sendChangeMessage();
}

double VTSliderAndKnob::proportionForDrawing() const
{
    if (getBoundParameter() == nullptr)
        return -1.0;
    const double low = getMinimum(), high = getMaximum();
    // Written as a negation so that a NaN limit is rejected too.
    if (! (high > low))
        return -1.0;
    // In a range of -12..12 the value 6 gives 18 / 24 = 0.75.
    return juce::jlimit (0.0, 1.0, (getValue() - low) / (high - low));
}

//==============================================================================
VTKnob::VTKnob (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
                VTParameterList* parameterList, int index, const juce::String& name, const juce::String& label)
    : VTSliderAndKnob (listener, interval, imageData, imageSize, parameterList, index, name, label)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

int VTKnob::getFrameCount() const
{
    // Half the strip's height is its drawn height: 2480 rows on a knob 40 high make 1240 / 40 = 31
    // frames.
    return getHeight() > 0 ? (skinImage.getHeight() / 2) / getHeight() : 0;
}

int VTKnob::getFrameIndex() const
{
    const int frames = getFrameCount();
    const double proportion = proportionForDrawing();
    if (frames <= 0 || proportion < 0.0)
        return -1;
    // With 31 frames, 0.75 gives 22.5 and so frame 22. The last frame, 30, appears only at the
    // very top of the range.
    return (int) (proportion * (frames - 1));
}

void VTKnob::paint (juce::Graphics& g)
{
    const int frame = getFrameIndex();
    if (frame < 0)
        return;
    // The "or" binds tighter than the conditional, so either state alone dims the knob.
    g.setOpacity (! isEnabled() || isMouseOver (false) ? 0.75f : 1.0f);
    const int w = getWidth(), h = getHeight();
    // The source is in strip pixels, twice the drawn size: frame 22 of a knob 40 high starts at
    // row 1760 and is 80 rows tall.
    drawHalfScale (g, skinImage, { 0, 0, w, h }, { 0, frame * h * 2, w * 2, h * 2 });
}

//==============================================================================
VTSliderH::VTSliderH (juce::Slider::Listener* listener, double interval, VTParameterList* parameterList, int index)
    : VTKnob (listener, interval, nullptr, -1, parameterList, index, {}, {})
{
    // Overrides the vertical drag that the base constructor set.
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setMouseDragSensitivity (100);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void VTSliderH::paint (juce::Graphics& g)
{
    const double proportion = proportionForDrawing();
    if (proportion < 0.0)
        return;
    // Centres the track, which is 5 pixels high: in a height of 20 it starts at 7.
    const float y = (float) ((getHeight() - 5) / 2);
    g.setColour (juce::Colour (0xffacacac));
    g.fillRoundedRectangle (0.0f, y, (float) getWidth(), 5.0f, 2.0f);
    g.setColour (juce::Colour (0xff00b0ee));
    g.fillRoundedRectangle (0.0f, y, (float) juce::roundToInt (getWidth() * proportion), 5.0f, 2.0f);
}

//==============================================================================
VTTuner::VTTuner (juce::Slider::Listener* listener, double interval, const void* imageData, int imageSize,
                  VTParameterList* parameterList, int index)
    : VTKnob (listener, interval, imageData, imageSize, parameterList, index, {}, {})
{
    setMouseDragSensitivity (20);
}

void VTTuner::mouseDown (const juce::MouseEvent& e)
{
    VTKnob::mouseDown (e);
    // A tuner has no name or label, so the base mouseDown sends no change message; it is sent here
    // for each press.
    sendChangeMessage();
}

bool VTTuner::hitTest (int x, int y)
{
    // The art is twice the drawn size, so the point (10, 12) tests pixel (20, 24). That pixel lies
    // in the first frame, whichever frame is showing.
    const int px = 2 * x, py = 2 * y;
    if (skinImage.isNull() || px < 0 || py < 0 || px >= skinImage.getWidth() || py >= skinImage.getHeight())
        return false;
    return skinImage.getPixelAt (px, py).getAlpha() != 0;
}

//==============================================================================
void VTBender::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // The flag lets a listener tell the spring-back from a drag through isSpringingBack. The
    // notification must be synchronous, as a later one would find the flag already cleared.
    springBack = true;
    setValue ((getMaximum() + getMinimum()) * 0.5, juce::sendNotificationSync);
    springBack = false;
}

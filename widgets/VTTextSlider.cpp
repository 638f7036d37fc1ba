/*
 * Shows a parameter value as text that can be dragged up and down, typed over or turned with the
 * wheel. A press records the starting value, and the drag code computes from it, not from the
 * previous event; a release without a drag opens the typing label. Drags, typed values and resets
 * reach the constructor's listener between a drag-started and a drag-ended call, so each looks
 * like one gesture. The flags clickConsumed, dragOpen and editing decide how the rest of a press
 * is treated, and lastChange keeps the size of the latest edit.
 */
#include "widgets/VTTextSlider.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTLookAndFeelV1.h"

#include <cmath>
#include <cstdio>

VLabel::VLabel (VTTextSlider& ownerSlider) : juce::Label ({}, {}), owner (ownerSlider) {}

void VLabel::editorShown (juce::TextEditor* textEditor)
{
    // The editor shows the suffix too; when the text is committed, labelTextChanged reads only the
    // leading number, so "12.5 Hz" gives 12.5.
    const auto text = suffix.isEmpty() ? getText() : getText() + " " + suffix;
    textEditor->setText (text, false);
    // The filter acts on typed input, so the suffix already in the field stays.
    textEditor->setInputRestrictions (0, "-0123456789.");
    textEditor->setJustification (juce::Justification::centred);

    const auto typingFont = owner.getTextFont();
    const auto colour = owner.getTextColour();
    textEditor->setColour (juce::TextEditor::textColourId, colour);
    // Setting the colour affects only text added later; the text already there has to be
    // recoloured, and likewise given the font.
    textEditor->applyColourToAllText (colour);
    textEditor->applyFontToAllText (typingFont);
    textEditor->setBorder (juce::BorderSize<int> (0));
    const int fontHeight = (int) typingFont.getHeight();
    // Centres the line vertically: a font 16 high in an editor 26 high gets 5 pixels above it and
    // 8 at the left.
    textEditor->setIndents (fontHeight / 2, (textEditor->getHeight() - fontHeight) / 2);
    textEditor->selectAll();
}

void VLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    setText ({}, juce::dontSendNotification);
    // True discards the typed text, so labelTextChanged is not called and the slider keeps its
    // value; editorHidden still closes the field.
    hideEditor (true);
}

//==============================================================================
VTTextSlider::VTTextSlider (juce::Slider::Listener* sliderListener, double interval, const void* backgroundData, int backgroundSize,
                            VTParameterList* parameterList, int index, const juce::String& name, bool wantsLogarithmic)
    : VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (sliderListener)),
      typingLabel (*this),
      listener (sliderListener)
{
    setName (name);
    if (backgroundData != nullptr && backgroundSize > 0)
        backgroundImage = loadEmbeddedImage (backgroundData, backgroundSize);

    if (listener != nullptr)
        addListener (listener);

    // A logarithmic slider needs its parameter's range above 0: anything else works linearly.
    const bool bound = getBoundParameter() != nullptr;
    // Must be settled before setRange below, which computes the log limits only when this flag is
    // set.
    logarithmic = wantsLogarithmic && bound && vgk::widgets::boundMinimum (*this) > 0.0f
                  && vgk::widgets::boundMaximum (*this) > vgk::widgets::boundMinimum (*this);
    jassert (logarithmic == wantsLogarithmic);

    if (! bound)
    {
        setValue (0.0, juce::dontSendNotification);
    }
    else
    {
        // The range comes before the value, because setValue limits the value to the range in
        // force.
        setRange (vgk::widgets::boundMinimum (*this), vgk::widgets::boundMaximum (*this), interval);
        setValue (vgk::widgets::boundValue (*this), juce::dontSendNotification);
        setTooltip (vgk::widgets::boundHelpText (*this));
    }

    typingLabel.setAlpha (1.0f);
    // One click opens the editor, and losing the focus commits the text instead of discarding it.
    typingLabel.setEditable (true, false, false);
    typingLabel.addListener (this);
    typingLabel.setAlwaysOnTop (true);
    typingLabel.setBorderSize (juce::BorderSize<int> (0));
    // Added hidden; openTypingField shows it when needed.
    addChildComponent (typingLabel);
    typingLabel.setJustificationType (juce::Justification::centred);

    decimals = decimalsForInterval (interval);

    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 1, 1);
    setTextBoxIsEditable (true);
    // A drag of 100 pixels covers the whole range; mouseDrag divides by this number.
    setMouseDragSensitivity (100);
}

VTTextSlider::~VTTextSlider()
{
    typingLabel.removeListener (this);
}

int VTTextSlider::decimalsForInterval (double interval)
{
    char text[64];
    // %g drops trailing zeros, so the length after the point is the number of decimals needed:
    // 0.25 gives 2, 0.5 gives 1 and 1 gives 0.
    std::snprintf (text, sizeof (text), "%g", interval);
    const juce::String written (text);
    const int point = written.indexOfChar ('.');
    return point < 0 ? 0 : written.length() - point - 1;
}

void VTTextSlider::setRange (double minimum, double maximum, double interval)
{
    // An empty or reversed range is ignored and the previous one stays.
    if (maximum > minimum)
        juce::Slider::setRange (minimum, maximum, interval);
    if (logarithmic)
    {
        // The log limits come from the bound parameter, not from the arguments.
        logMinimum = std::log10 (vgk::widgets::boundMinimum (*this));
        logMaximum = std::log10 (vgk::widgets::boundMaximum (*this));
    }
}

void VTTextSlider::setFont (const juce::Font& newFont)
{
    customFont = true;
    font = newFont;
}

void VTTextSlider::setSuffix (const juce::String& suffix)
{
    // Kept in two places: the slider's copy goes into the painted text, the label's into the
    // typing editor.
    setTextValueSuffix (suffix);
    typingLabel.suffix = suffix;
}

void VTTextSlider::setTextColour (juce::uint32 argb)
{
    customColour = true;
    textColour = argb;
}

void VTTextSlider::setWheelStep (float step)
{
    wheelStep = step;
    hasWheelStep = true;
}

void VTTextSlider::setTextOffset (int x, int y)
{
    textOffsetX = x;
    textOffsetY = y;
}

void VTTextSlider::setTextJustification (juce::Justification justification, int indent)
{
    textJustification = justification;
    textIndent = juce::jmax (0, indent);
    repaint();
}

juce::Rectangle<int> VTTextSlider::getTextArea() const
{
    // The indent moves the left edge and shortens the width by the same amount: width 60 with
    // indent 8 leaves 52, and never less than 0.
    return { textOffsetX + textIndent, textOffsetY, juce::jmax (0, getWidth() - textIndent), getHeight() };
}

void VTTextSlider::setShowValueWhenDisabled (bool show) { showValueWhenDisabled = show; }

double VTTextSlider::getSnappedValue() const
{
    const double interval = getInterval();
    // An interval of 0 means a continuous slider; dividing by it must be avoided.
    if (interval < 1e-14)
        return lastChange;
    // Rounds the last change, not the slider's value: a change of 1.3 with interval 0.5 gives 1.5.
    // After a logarithmic drag the change is a factor, not a difference.
    return std::round (lastChange / interval) * interval;
}

juce::Font VTTextSlider::getTextFont() const
{
    // A font set through setFont wins, then the one of a VTLookAndFeelV1, then the shared default;
    // getTextColour follows the same order.
    if (customFont)
        return font;
    if (auto* look = dynamic_cast<VTLookAndFeelV1*> (&getLookAndFeel()))
        return look->getLabelEditorFont();
    return SharedFonts::dinRegular16().createFont();
}

juce::Colour VTTextSlider::getTextColour() const
{
    if (customColour)
        return juce::Colour (textColour);
    if (auto* look = dynamic_cast<VTLookAndFeelV1*> (&getLookAndFeel()))
        return look->getLabelEditorColour();
    return juce::Colour (0xffdcdcdc);
}

bool VTTextSlider::enabledHere() const
{
    return isEnabled();
}

juce::String VTTextSlider::getValueText() const
{
    const double value = getValue();
    // With two decimals 3.14159 becomes "3.14"; without decimals the fraction is cut off, not
    // rounded.
    auto text = decimals > 0 ? juce::String::formatted ("%." + juce::String (decimals) + "f", value)
                             : juce::String ((juce::int64) value);
    if (getTextValueSuffix().isNotEmpty())
        text << " " << getTextValueSuffix();
    return text;
}

//==============================================================================
void VTTextSlider::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

void VTTextSlider::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void VTTextSlider::mouseDown (const juce::MouseEvent& e)
{
    valueAtPress = getValue();
    if (logarithmic)
        logValueAtPress = std::log10 (juce::jmax (1.0e-30, valueAtPress));

    if (getBoundParameter() == nullptr)
        return;

    if (midiLearnOnClick && vgk::widgets::isLearnClick (*this, e.mods))
    {
        openAutomationWindow (*this);
        // Makes mouseDrag and mouseUp ignore the rest of this press, so it neither drags nor opens
        // the typing field.
        clickConsumed = true;
    }
    else if (vgk::widgets::isResetClick (*this, e.mods))
    {
        if (listener != nullptr)
            listener->sliderDragStarted (this);
        // Synchronous, so that a value change arrives between the two drag calls.
        setValue (vgk::widgets::boundDefault (*this), juce::sendNotificationSync);
        if (listener != nullptr)
            listener->sliderDragEnded (this);
        clickConsumed = true;
    }
    else
    {
        clickConsumed = false;
    }
}

void VTTextSlider::mouseDrag (const juce::MouseEvent& e)
{
    // An event without movement must not open a drag, or a plain click would no longer reach the
    // typing field.
    if (! enabledHere() || clickConsumed || editing || e.position == e.mouseDownPosition)
        return;

    if (! dragOpen)
    {
        // Set by any movement, even a purely sideways one, so such a release does not open the
        // typing field either.
        dragOpen = true;
        if (listener != nullptr)
            listener->sliderDragStarted (this);
    }

    const int dy = e.getPosition().y - juce::roundToInt (e.mouseDownPosition.y);
    if (dy == 0)
        return;
    // Upwards is positive: 25 pixels up with sensitivity 100 gives 0.25 of the range.
    const double g = -(double) dy / (double) getMouseDragSensitivity();

    double newValue = 0.0;
    if (logarithmic)
    {
        const double span = logMaximum - logMinimum;
        // On a log scale the change is a factor. For a range of 20 to 20000 the span is 3, so g =
        // 0.25 gives about 5.62, and a press at 200 moves to about 1125.
        lastChange = std::pow (10.0, span * g);
        const double p = juce::jlimit (0.0, 1.0, (logValueAtPress - logMinimum) / span + g);
        newValue = std::pow (10.0, p * span + logMinimum);
    }
    else
    {
        // For a range of 0 to 10, g = 0.25 gives a change of 2.5, and a press at 4 moves to 6.5.
        // The change is not limited, though the new value is.
        lastChange = (getMaximum() - getMinimum()) * g;
        const double p = juce::jlimit (0.0, 1.0, valueToProportionOfLength (valueAtPress) + g);
        newValue = proportionOfLengthToValue (p);
    }

    // Set silently, then reported by hand: during a drag only the constructor's listener is
    // called, not others added to the slider. By then lastChange is already updated, so
    // getSnappedValue is current inside the callback.
    setValue (newValue, juce::dontSendNotification);
    textEntered = false;
    if (listener != nullptr)
        listener->sliderValueChanged (this);
}

void VTTextSlider::mouseUp (const juce::MouseEvent&)
{
    if (editing || clickConsumed || ! enabledHere())
        return;

    if (dragOpen)
    {
        dragOpen = false;
        if (listener != nullptr)
            listener->sliderDragEnded (this);
        return;
    }
    openTypingField();
}

void VTTextSlider::openTypingField()
{
    // From here until the editor closes, paint leaves out the value, which would otherwise show
    // behind the editor.
    editing = true;
    repaint();
    const double value = getValue();
    // Set without the suffix, which VLabel::editorShown adds.
    typingLabel.setText (decimals > 0 ? juce::String (value, decimals) : juce::String ((juce::int64) value),
                         juce::dontSendNotification);
    typingLabel.setVisible (true);
    typingLabel.grabKeyboardFocus();
    typingLabel.showEditor();
}

void VTTextSlider::labelTextChanged (juce::Label*)
{
    textEntered = true;
    const double old = getValue();
    if (listener != nullptr)
        listener->sliderDragStarted (this);
    const double typed = typingLabel.getText().getDoubleValue();
    // Stored before the synchronous setValue, so listeners can read it: typing 7 over 4 gives 3.
    // It is the difference as typed, before setValue applies the range.
    lastChange = typed - old;
    setValue (typed, juce::sendNotificationSync);
    if (listener != nullptr)
        listener->sliderDragEnded (this);
    typingLabel.setVisible (false);
    editing = false;
    repaint();
}

void VTTextSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Also runs when Escape is pressed or the text was left unchanged; labelTextChanged is not
    // called then, so the field has to be closed here.
    editing = false;
    typingLabel.setVisible (false);
    repaint();
}

void VTTextSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! wheelEnabled)
        return;

    if (hasWheelStep)
    {
        const double step = wheel.deltaY > 0 ? wheelStep : -wheelStep;
        // The fixed step ignores how far the wheel moved and uses only its direction; the result
        // stays within the range.
        const double newValue = juce::jlimit (getMinimum(), getMaximum(), getValue() + step);
        if (newValue != getValue())
            setValue (newValue, juce::sendNotificationSync);
        // The plain component handler passes the event to the parent, so an enclosing view gets
        // the wheel as well.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // A disabled slider leaves the wheel to its parent.
    if (isEnabled())
        juce::Slider::mouseWheelMove (e, wheel);
    else
        juce::Component::mouseWheelMove (e, wheel);
}

void VTTextSlider::parameterChanged()
{
    // Silent, so a value that comes from the parameter is not reported back to the slider's
    // listeners as an edit.
    setValue (vgk::widgets::boundValue (*this), juce::dontSendNotification);
    sendChangeMessage();
}

void VTTextSlider::resized()
{
    juce::Slider::resized();
    typingLabel.setBounds (getLocalBounds());
}

void VTTextSlider::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (backgroundEnabled)
    {
        if (editing || isMouseOver())
        {
            if (backgroundImage.isValid())
            {
                // An image no taller than the slider is a single picture, shown only while hovered
                // or editing. A taller one holds two frames, and the lower, starting at row h, is
                // the hover frame.
                if (backgroundImage.getHeight() <= h)
                    g.drawImageAt (backgroundImage, 0, 0);
                else
                    g.drawImage (backgroundImage, 0, 0, w, h, 0, h, w, h);
            }
            else
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
                g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
            }
        }
        else if (backgroundImage.isValid() && backgroundImage.getHeight() == 2 * h)
        {
            g.drawImage (backgroundImage, 0, 0, w, h, 0, 0, w, h);
        }
    }

    if (editing)
        return;

    g.setFont (getTextFont());
    g.setColour (getTextColour());
    if (! enabledHere())
    {
        if (! showValueWhenDisabled)
        {
            g.drawText ("--", getLocalBounds().withTrimmedLeft (textIndent), textJustification, true);
            return;
        }
        // Must follow setColour, which would replace the opacity again; the image above is already
        // drawn and is not dimmed.
        g.setOpacity (0.5f);
    }
    else
    {
        g.setOpacity (1.0f);
    }
    g.drawText (getValueText(), getTextArea(), textJustification, true);
}

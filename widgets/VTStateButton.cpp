/*
 * Ties image buttons to a parameter, as single toggles or as radio buttons that share a
 * VTRadioGroup. Values coming from the parameter are applied without a button notification and
 * announced with a change message, while ordinary clicks take the framework's toggle path. Radio
 * buttons add themselves to the group when constructed, and the group later finds a button by its
 * place in that list.
 */
#include "widgets/VTStateButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/VTAutomationWindowV1.h"

VTStateButton::VTStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                              VTParameterList* parameterList, int index, int, const juce::String& name)
    : VTImageControl (imageData, imageSize),
      VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (listener))
{
    if (listener != nullptr)
        addListener (listener);
    setButtonText (name);
    if (parameterList != nullptr)
    {
        setToggleState (vgk::widgets::boundValue (*this) >= 0.5f, juce::dontSendNotification);
        setTooltip (vgk::widgets::boundHelpText (*this));
    }
    else
    {
        setToggleState (false, juce::dontSendNotification);
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTStateButton::mouseDown (const juce::MouseEvent& e)
{
    if (vgk::widgets::isLearnClick (*this, e.mods))
    {
        openAutomationWindow (*this);
        // Returning before the base class sees the press means the button never goes down, so the
        // release makes no click.
        return;
    }
    if (vgk::widgets::isResetClick (*this, e.mods))
    {
        // The reset notifies synchronously, so the button listeners have handled the new state
        // before this returns; nothing is sent when the button already shows the default.
        setToggleState (vgk::widgets::boundDefault (*this) >= 0.5f, juce::sendNotificationSync);
        return;
    }
    juce::ToggleButton::mouseDown (e);
}

void VTStateButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // A button 20 high with a strip of 120 gives 6 and so three frames; a strip of 80 gives 4 and
    // so two. A button without height counts as 0 and avoids the division.
    const int ratio = getHeight() > 0 ? skinImage.getHeight() / getHeight() : 0;
    if (ratio == 6)
    {
        drawFrame (g, skinImage, getToggleState() ? 2 : (highlighted ? 1 : 0), 3, getLocalBounds());
    }
    else
    {
        if (! overlayHighlight)
            g.setOpacity (highlighted ? 0.75f : 1.0f);
        drawFrame (g, skinImage, getToggleState() ? 1 : 0, 2, getLocalBounds());
        if (overlayHighlight && highlighted)
            drawHoverOverlay (g, *this);
    }

    // The new colour replaces the fill that the hover dim was set on, so the caption is not dimmed
    // with the image.
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (getButtonText(), textOffsetX, textOffsetY, getWidth(), getHeight(),
                juce::Justification (captionJustification), false);
}

void VTStateButton::parameterChanged()
{
    setToggleState (vgk::widgets::boundValue (*this) >= 0.5f, juce::dontSendNotification);
    sendChangeMessage();
}

//==============================================================================
void VTRadioGroup::setValue (int value)
{
    currentValue = value;
    if (value < 0)
    {
        // Switching a button on clears the others through their radio group id, but "none" has no
        // button to do that, so each is switched off here.
        for (auto* button : buttons)
            button->setToggleState (false, juce::dontSendNotification);
        return;
    }

    int minimum = 0;
    if (! buttons.isEmpty() && buttons.getFirst()->getBoundParameter() != nullptr)
        minimum = (int) vgk::widgets::boundMinimum (*buttons.getFirst());

    // With a minimum of 1, value 3 gives index 2, the third button. This holds only while the
    // buttons were added in ascending value order without gaps.
    const int i = value - minimum;
    // Only the chosen button is set; the framework switches off siblings in the same parent that
    // share its radio group id.
    if (juce::isPositiveAndBelow (i, buttons.size()))
        buttons[i]->setToggleState (true, juce::dontSendNotification);
}

//==============================================================================
VTRadioButton::VTRadioButton (juce::Button::Listener* listener, VTRadioGroup* radioGroup, int buttonValue,
                              const void* imageData, int imageSize, VTParameterList* parameterList, int index,
                              const juce::String& name)
    : VTStateButton (listener, imageData, imageSize, parameterList, index, 0, name),
      group (radioGroup),
      value (buttonValue)
{
    if (getBoundParameter() != nullptr)
    {
        const int current = (int) vgk::widgets::boundValue (*this);
        // Replaces the state set by the base constructor, which only tests for 0.5 or above: with
        // the parameter at 2, the button for 1 would otherwise start switched on.
        setToggleState (current == value, juce::dontSendNotification);
        setRadioGroupId (index, juce::sendNotification);
        if (group != nullptr)
        {
            // Construction order becomes the index order that VTRadioGroup::setValue relies on.
            group->buttons.add (this);
            group->currentValue = current;
        }
    }
    else
    {
        setToggleState (false, juce::dontSendNotification);
        if (group != nullptr)
            group->buttons.add (this);
    }
    setTextOffset (-2, -1);
}

void VTRadioButton::mouseDown (const juce::MouseEvent& e)
{
    if (vgk::widgets::isLearnClick (*this, e.mods))
    {
        openAutomationWindow (*this);
        return;
    }
    if (vgk::widgets::isResetClick (*this, e.mods))
    {
        if (group != nullptr)
            group->setValue ((int) vgk::widgets::boundDefault (*this));
        sendChangeMessage();
        return;
    }
    juce::ToggleButton::mouseDown (e);
}

void VTRadioButton::clicked()
{
    // Runs before the button listeners are called, so they already find the new value in the
    // group.
    if (group != nullptr)
        group->currentValue = value;
}

void VTRadioButton::parameterChanged()
{
    // Repeating setValue with one value changes nothing more, so several buttons of a group may
    // pass on the same parameter change.
    if (group != nullptr)
        group->setValue ((int) vgk::widgets::boundValue (*this));
    sendChangeMessage();
}

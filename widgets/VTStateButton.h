#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/VTImageControl.h"

class VTRadioButton;

/** The parameter-bound toggle of the main page, the editor and the settings: on while the
    parameter is at 0.5 or above. Right- or Alt-click on an automatable parameter opens the
    MIDI-learn window (tested before the reset); Ctrl-click on a resettable one restores the
    default. Neither toggles the button.

    Two frames (off / on) with a 75 % hover dim, or the hover overlay when the owner sets
    `overlayHighlight`; a strip of three frames (each twice the button's height) shows off /
    hover / on. The caption uses the VTImageControl font, colour, offset and justification.
    An unbound button (no list) is a plain image toggle. Message thread. */
class VTStateButton : public juce::ToggleButton,
                      public VTImageControl,
                      public VTAutomationControl
{
public:
    VTStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                   VTParameterList* parameterList, int index, int unused, const juce::String& name);

    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void parameterChanged() override;

    bool overlayHighlight = false;
};

/** The buttons of one radio group and the group's current value. The panel that builds the
    buttons owns it; it must outlive them. */
struct VTRadioGroup
{
    /** Makes `value` current: the button standing for it turns on (value - the parameter
        minimum of the first button, when bound); a value below 0 turns every button off; a
        value without a button changes no button. No notification. */
    void setValue (int value);

    juce::Array<VTRadioButton*> buttons;
    int currentValue = 0;
};

/** One member of a radio group sharing an integer parameter: on while the parameter equals
    the button's value. A bound button uses the parameter index as radio group id, so the
    framework switches the previous one off. A reset sets the group to the default and sends
    the change message, without a click. Message thread. */
class VTRadioButton : public VTStateButton
{
public:
    VTRadioButton (juce::Button::Listener* listener, VTRadioGroup* group, int value, const void* imageData, int imageSize,
                   VTParameterList* parameterList, int index, const juce::String& name);

    void mouseDown (const juce::MouseEvent&) override;
    void clicked() override;
    using juce::Button::clicked;
    void parameterChanged() override;

    int getValue() const noexcept { return value; }
    VTRadioGroup* getGroup() const noexcept { return group; }

private:
    VTRadioGroup* group;
    int value;
};

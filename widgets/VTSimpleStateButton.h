#pragma once

#include "parameters/VTAutomationControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An image toggle with an optional caption. The strip's height against the button's picks
    the layout: 4 x (two frames) shows off / on, with the hover overlay when enabled by the
    flag; 6 x (three frames) shows normal / hover / pressed whatever the toggle state.
    Half opacity when disabled; pointing hand. Under the white look the caption is DINPro 16
    (white while pressed), or the Chinese text face for a Chinese caption. Message thread. */
class VTSimpleStateButton : public juce::ToggleButton
{
public:
    VTSimpleStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize, int hoverOverlay);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Image skinImage;
    int hoverOverlay = 0;
};

/** A VTSimpleStateButton bound to a switch parameter (on above 0). Ctrl-click on a resettable
    parameter restores the default (tested before MIDI learn); right- or Alt-click on an
    automatable one opens the MIDI-learn window. Message thread. */
class FXStateButton : public VTSimpleStateButton,
                      public VTAutomationControl
{
public:
    FXStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                   VTParameterList* parameterList, int index);

    void mouseDown (const juce::MouseEvent&) override;
    void parameterChanged() override;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image tab (the effects rack, the reverb editor) that only its owner switches: a click
    reports itself but leaves the state alone. Off above, on below; no hover or pressed look.
    Pointing hand. Message thread. */
class FXRadioButton : public juce::ToggleButton
{
public:
    FXRadioButton (juce::Button::Listener* listener, const void* imageData, int imageSize);

    void paint (juce::Graphics&) override;

    juce::Image skinImage;
};

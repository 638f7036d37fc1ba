#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle with two images, one for off and one for on, each a two-frame strip whose lower
    frame shows the hover. The pressed state is not shown. Starts at (off width, off height
    / 2); owners usually set their own bounds. Pointing hand. Message thread.
*/
class VTDualStateButton : public juce::ToggleButton
{
public:
    VTDualStateButton (juce::Button::Listener* listener, juce::Image offImage, juce::Image onImage);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Image offImage, onImage;
};

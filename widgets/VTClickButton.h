#pragma once

#include "widgets/VTImageControl.h"

/** A skinned push button: a two-frame strip (frame 1 while pressed) scaled into its bounds,
    a centred caption at the caption offset, and the hover overlay on top. With
    `overlayHighlight` cleared, hovering dims the frame to 75 % instead of the overlay.
    Shows the pointing hand. Message thread.
*/
class VTClickButton : public juce::Button,
                      public VTImageControl
{
public:
    VTClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& text);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool overlayHighlight = true;
};

#pragma once

#include "widgets/VTImageControl.h"

/** The effect editors' and dialogs' icon button: a two-frame strip (frame 1 while pressed),
    no caption (its text only names it for tooltips and accessibility).

    Hover: under VTLookAndFeelWhite a light-blue plate with an accent outline behind the
    frame; elsewhere the hover overlay under the frame (default) or above it
    (`setOverlayAboveImage`), or the frame dimmed to 75 % (`setOverlayHighlight (false)`).
    Without a skin it shows only the faint overlay, hovered or not. Half opacity when
    disabled; pointing hand. Message thread.
*/
class FXClickButton : public juce::Button,
                      public VTImageControl
{
public:
    FXClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize);

    void setOverlayHighlight (bool on) { overlayHighlight = on; }
    void setOverlayAboveImage() { overlayUnderImage = false; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool overlayHighlight = true;
    bool overlayUnderImage = true;
};

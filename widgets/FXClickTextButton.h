#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dialogs' text button (under VTLookAndFeelWhite).

    Background: with a skin, the integer ratio of skin height to button height picks the
    layout: 2..3 one frame, 4..5 two frames (pressed), 6..7 three frames (normal, hover,
    pressed), anything else none; without a skin, a drawn pill (light, white with a dark
    outline on hover, accent while pressed). Text in the look-and-feel's button font: white
    while pressed under the white look, else the custom colour when set, else the look's
    "on" text colour. With the star suffix on, a name ending in "*" that does not fit keeps
    the "*" visible after the shortened name. A button named "url" draws its text left,
    6 px in. Pointing hand. Message thread.
*/
class FXClickTextButton : public juce::TextButton
{
public:
    FXClickTextButton (juce::Button::Listener* listener, const void* imageData, int imageSize);

    void setTextColour (juce::Colour colour);
    void enableStarSuffix() { starSuffix = true; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Image skinImage;
    bool customColour = false;
    bool starSuffix = false;
    juce::Colour customTextColour;

private:
    void paintBackground (juce::Graphics& g, bool highlighted, bool down);
    void paintText (juce::Graphics& g, bool down);
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The skin mix-in of the image-drawn widgets: a skin image (a vertical strip of frames at
    twice the on-screen size, from the image cache) and the caption's font, colour, offset
    and justification. The setters store only; the widget repaints when its owner asks.
    Message thread.
*/
class VTImageControl
{
public:
    /** `imageData` may be null (no skin); bytes that do not decode leave the skin empty. */
    VTImageControl (const void* imageData, int imageSize);
    virtual ~VTImageControl() = default;

    void setTextOffset (int x, int y);
    void setTextColour (juce::Colour colour);
    void setFont (const juce::Font& font);

    juce::Image skinImage;
    juce::Font captionFont { 11.0f, juce::Font::plain };
    juce::Colour captionColour { 0xffffffff };
    int textOffsetX = 0, textOffsetY = 0;
    int captionJustification = juce::Justification::centred;
};

/** The hover overlay every image widget shares: white at alpha 26 (0x1AFFFFFF), a rounded
    rectangle of corner 3 over the whole component. */
void drawHoverOverlay (juce::Graphics& g, const juce::Component& component);

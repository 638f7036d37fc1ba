/*
 * Keeps the decoded skin and the caption settings that image-drawn widgets read directly when
 * painting, and fills the translucent overlay that marks them as being under the pointer.
 */
#include "widgets/VTImageControl.h"

#include "widgets/ImageLoading.h"

VTImageControl::VTImageControl (const void* imageData, int imageSize)
    : skinImage (loadEmbeddedImage (imageData, imageSize))
{
}

void VTImageControl::setTextOffset (int x, int y)
{
    textOffsetX = x;
    textOffsetY = y;
}

void VTImageControl::setTextColour (juce::Colour colour) { captionColour = colour; }

void VTImageControl::setFont (const juce::Font& font) { captionFont = font; }

void drawHoverOverlay (juce::Graphics& g, const juce::Component& component)
{
    g.setColour (juce::Colour (0x1affffff));
    g.fillRoundedRectangle (component.getLocalBounds().toFloat(), 3.0f);
}

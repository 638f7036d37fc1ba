/*
 * Draws a push button in layers, skin frame, caption, then hover overlay, while juce::Button
 * supplies the hover and press state and reports the click.
 */
#include "widgets/VTClickButton.h"

#include "widgets/ImageLoading.h"

VTClickButton::VTClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& caption)
    : juce::Button ({}), VTImageControl (imageData, imageSize)
{
    if (listener != nullptr)
        addListener (listener);
    setButtonText (caption);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTClickButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Dims the frame alone: the setColour before the caption replaces this opacity.
    g.setOpacity (! overlayHighlight && highlighted ? 0.75f : 1.0f);
    drawFrame (g, skinImage, down ? 1 : 0, 2, getLocalBounds());

    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (getButtonText(), textOffsetX, textOffsetY, getWidth(), getHeight(), juce::Justification::centred, false);

    if (highlighted && overlayHighlight)
        drawHoverOverlay (g, *this);
}

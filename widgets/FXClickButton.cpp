/*
 * Paints an icon button from a two-frame strip with one of several hover styles. paintButton
 * handles a missing skin first, then the white look, and last the two overlay flags, which
 * therefore change nothing under the white look.
 */
#include "widgets/FXClickButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/VTLookAndFeelWhite.h"

FXClickButton::FXClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize)
    : juce::Button ({}), VTImageControl (imageData, imageSize)
{
    if (listener != nullptr)
        addListener (listener);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FXClickButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float opacity = isEnabled() ? 1.0f : 0.5f;
    g.setOpacity (opacity);

    if (skinImage.isNull())
    {
        drawHoverOverlay (g, *this);
        return;
    }

    // Images are drawn with the context's current opacity: a colour set for a plate or the
    // overlay must not leave the frame faint.
    float frameOpacity = opacity;
    // Captures frameOpacity by reference, so the 0.75 assigned further down still reaches the
    // frame.
    const auto drawSkin = [&]
    {
        g.setOpacity (frameOpacity);
        drawFrame (g, skinImage, down ? 1 : 0, 2, getLocalBounds());
    };
    // Looked up at each paint, so the hover style follows the look the button currently has, its
    // own or one inherited from a parent.
    const bool whiteLook = dynamic_cast<VTLookAndFeelWhite*> (&getLookAndFeel()) != nullptr;

    if (whiteLook && highlighted)
    {
        const auto area = getLocalBounds().toFloat();
        g.setColour (juce::Colour (0xffd0f0fa));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (juce::Colour (0xff00b0ec));
        // The half-pixel inset keeps the one-pixel outline, centred on its path, inside the
        // bounds.
        g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
        drawSkin();
    }
    else if (! highlighted)
    {
        drawSkin();
    }
    else if (! overlayHighlight)
    {
        frameOpacity = 0.75f;
        drawSkin();
    }
    else if (overlayUnderImage)
    {
        drawHoverOverlay (g, *this);
        drawSkin();
    }
    else
    {
        drawSkin();
        drawHoverOverlay (g, *this);
    }
}

/*
 * Draws one picture stretched over the button and passes clicks to a single owner, which must
 * outlive it.
 */
#include "widgets/FXImageButton.h"

#include "widgets/ImageLoading.h"

FXImageButton::FXImageButton (juce::Button::Listener* ownerToCall) : juce::Button ({}), owner (ownerToCall) {}

FXImageButton::FXImageButton (juce::Button::Listener* ownerToCall, const void* imageData, int imageSize)
    : juce::Button ({}), image (loadEmbeddedImage (imageData, imageSize)), owner (ownerToCall)
{
}

void FXImageButton::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    repaint();
}

void FXImageButton::clicked()
{
    // The owner may be null, and the click is then not passed on from here.
    if (owner != nullptr)
        owner->buttonClicked (this);
}

void FXImageButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}

/*
 * Paints one of two frames by toggle state, which the owner must set itself after a click.
 */
#include "widgets/FXRadioButton.h"

#include "widgets/ImageLoading.h"

FXRadioButton::FXRadioButton (juce::Button::Listener* listener, const void* imageData, int imageSize)
{
    if (listener != nullptr)
        addListener (listener);
    if (imageData != nullptr)
        skinImage = loadEmbeddedImage (imageData, imageSize);
    // juce::ToggleButton turns this on by default and would flip its state at every click.
    setClickingTogglesState (false);
    setToggleState (false, juce::dontSendNotification);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FXRadioButton::paint (juce::Graphics& g)
{
    drawFrame (g, skinImage, getToggleState() ? 1 : 0, 2, getLocalBounds());
}

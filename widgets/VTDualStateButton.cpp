/*
 * Draws a toggle by choosing the strip from the toggle state and the frame from the hover;
 * juce::ToggleButton flips the state on a click.
 */
#include "widgets/VTDualStateButton.h"

#include "widgets/ImageLoading.h"

VTDualStateButton::VTDualStateButton (juce::Button::Listener* listener, juce::Image off, juce::Image on)
    : offImage (std::move (off)), onImage (std::move (on))
{
    if (listener != nullptr)
        addListener (listener);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSize (offImage.getWidth(), offImage.getHeight() / 2);
}

void VTDualStateButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    drawFrame (g, getToggleState() ? onImage : offImage, highlighted ? 1 : 0, 2, getLocalBounds());
}

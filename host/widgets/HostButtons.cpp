/*
 * Draws the host's three kinds of button and registers an optional listener for each. The two
 * image buttons choose a frame of their picture at every paint, one from the mouse or `lit`, the
 * other from the toggle state, then lay the caption over it with the font, colour and margins of
 * their VTImageControl part. The text tab has no picture and asks for the host font at each paint,
 * so a changed setting shows at its next repaint.
 */
#include "host/widgets/HostButtons.h"

#include "host/widgets/HostFonts.h"

namespace tesselon
{
namespace
{

void drawCaption (juce::Graphics& g, const juce::Button& button, const VTImageControl& skin, int justification)
{
    g.setOpacity (1.0f);
    g.setFont (skin.font);
    g.setColour (skin.textColour);
    // With a right margin the text box ends short of the edge: a 100 wide button with textX 10 and
    // textRight 20 gets a box of 70, and longer text ends in an ellipsis. Without one the box
    // keeps the full width, so textX shifts a centred caption: its middle lies at 60, not 50.
    const int width = skin.textRight > 0 ? button.getWidth() - skin.textX - skin.textRight : button.getWidth();
    g.drawText (button.getButtonText(), juce::Rectangle<int> (skin.textX, skin.textY, juce::jmax (0, width), button.getHeight()),
                juce::Justification (justification), skin.textRight > 0);
}

} // namespace

//==============================================================================
VTClickButton::VTClickButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& caption)
    : juce::Button ({}), VTImageControl (imageData, imageSize)
{
    if (listener != nullptr)
        addListener (listener);
    setButtonText (caption);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTClickButton::setLit (bool shouldBeLit)
{
    // Repaints only on a real change, so repeated calls with the same state cost nothing.
    if (lit != shouldBeLit)
    {
        lit = shouldBeLit;
        repaint();
    }
}

void VTClickButton::setJustification (int newFlags)
{
    justification = newFlags;
    repaint();
}

void VTClickButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Without a valid image the button is its caption alone.
    if (image.isValid())
    {
        g.setOpacity (highlighted ? 0.75f : 1.0f);
        drawHalf (g, image, down || lit, getLocalBounds());
    }
    drawCaption (g, *this, *this, justification);
}

//==============================================================================
VTStateButton::VTStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize, const juce::String& caption)
    : juce::ToggleButton (juce::String()), VTImageControl (imageData, imageSize)
{
    if (listener != nullptr)
        addListener (listener);
    setButtonText (caption);
    // The listener is already registered here, so the state is set without notifying it.
    setToggleState (false, juce::dontSendNotification);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTStateButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setOpacity (highlighted ? 0.75f : 1.0f);
    drawHalf (g, image, getToggleState(), getLocalBounds());
    drawCaption (g, *this, *this, juce::Justification::centred);
}

//==============================================================================
VTTabButton::VTTabButton (juce::Button::Listener* listener, const juce::String& caption)
    : juce::ToggleButton (juce::String())
{
    if (listener != nullptr)
        addListener (listener);
    setButtonText (caption);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTTabButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Each setColour replaces the opacity set before it, so the dimming goes into every colour.
    const float opacity = highlighted ? 0.75f : 1.0f;
    if (getToggleState())
    {
        g.setColour (juce::Colour (0xff1e1e1e).withMultipliedAlpha (opacity));
        g.fillAll();
        g.setColour (juce::Colour (0xff4b4b4b).withMultipliedAlpha (opacity));
        g.drawRect (getLocalBounds(), 1);
    }
    g.setColour (juce::Colour (0xffdedede).withMultipliedAlpha (opacity));
    g.setFont (getHostFont (14.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

} // namespace tesselon

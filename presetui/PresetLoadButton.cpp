/*
 * Paints the load button as a rounded translucent capsule with its name centred on one line.
 * paintCapsule is static and uses no button state, so PresetMenuButton draws its background with
 * it too.
 */
#include "presetui/PresetLoadButton.h"

PresetLoadButton::PresetLoadButton()
    : juce::TextButton (juce::String())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetLoadButton::paintCapsule (juce::Graphics& g, juce::Rectangle<float> area, bool mouseOver)
{
    g.setColour (juce::Colour (0x40000000));
    g.fillRoundedRectangle (area, 13.0f);
    if (mouseOver)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRoundedRectangle (area, 13.0f);
    }
}

void PresetLoadButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    paintCapsule (g, getLocalBounds().toFloat(), highlighted);
    const auto name = getButtonText();
    if (name.isEmpty())
        return;
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.setColour (juce::Colours::white);
    // The minimum scale of 1.0 forbids squeezing the letters, so a long name is shortened instead.
    g.drawFittedText (name, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

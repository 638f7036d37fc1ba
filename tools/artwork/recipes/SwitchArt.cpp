// Switches, check boxes and the arrow strips of the drop-down lists.
//
// Recipe "switchCap": a raised dark key with an indicator line; frame 0 off (the indicator
//   dark), frame 1 on (the indicator lit in the accent).
// Recipe "checkbox": a light check box; frame 0 empty, frame 1 filled in the accent with a
//   white tick.
// Recipe "comboArrow": the arrow at the right edge of a list, one frame per state.
//   on=light|dark       the ground
//   states=a,b,...      rest (plain arrow), hover (darker / lighter arrow), open (the accent)

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

void drawSwitchCap (ArtFrame& a)
{
    const bool on = a.frame == 1;
    const auto key = a.bounds().reduced (3.0f, 3.0f);
    juce::Path shape;
    shape.addRoundedRectangle (key, 4.0f);
    dropShadow (a.g, shape, 0.9f);
    a.g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d53), key.getX(), key.getY(),
                                               juce::Colour (0xff2b2d31), key.getX(), key.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (juce::Colours::white.withAlpha (0.14f));
    a.g.fillRect (key.getX() + 3.0f, key.getY() + 0.5f, key.getWidth() - 6.0f, 0.5f);
    a.g.setColour (juce::Colours::black.withAlpha (0.5f));
    a.g.strokePath (shape, juce::PathStrokeType (0.5f));

    // The indicator: a short recessed slot across the key's lower part.
    const auto slot = juce::Rectangle<float> (key.getCentreX() - 5.0f, key.getBottom() - 6.5f, 10.0f, 2.5f);
    a.g.setColour (palette::recess);
    a.g.fillRoundedRectangle (slot, 1.25f);
    if (on)
    {
        a.g.setColour (palette::accent);
        a.g.fillRoundedRectangle (slot.reduced (0.5f), 1.0f);
        a.g.setColour (palette::accent.withAlpha (0.25f));
        a.g.fillRoundedRectangle (slot.expanded (1.0f, 0.75f), 2.0f);
    }
}

void drawCheckbox (ArtFrame& a)
{
    const bool on = a.frame == 1;
    const auto box = a.bounds().reduced (1.0f);
    if (on)
    {
        a.g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.15f), box.getX(), box.getY(),
                                                   palette::accent, box.getX(), box.getBottom(), false));
        a.g.fillRoundedRectangle (box, 2.5f);
        juce::Path tick;
        tick.startNewSubPath (box.getX() + box.getWidth() * 0.22f, box.getCentreY());
        tick.lineTo (box.getX() + box.getWidth() * 0.43f, box.getBottom() - box.getHeight() * 0.25f);
        tick.lineTo (box.getRight() - box.getWidth() * 0.2f, box.getY() + box.getHeight() * 0.27f);
        strokeIcon (a.g, tick, juce::Colours::white, 1.75f);
        return;
    }
    a.g.setColour (juce::Colours::white);
    a.g.fillRoundedRectangle (box, 2.5f);
    a.g.setColour (juce::Colour (0xff9a9a9a));
    a.g.drawRoundedRectangle (box.reduced (0.5f), 2.5f, 1.0f);
    // The light from above: the box's upper inner edge is in shade.
    a.g.setColour (juce::Colours::black.withAlpha (0.08f));
    a.g.fillRect (box.getX() + 1.5f, box.getY() + 1.0f, box.getWidth() - 3.0f, 1.0f);
}

void drawComboArrow (ArtFrame& a)
{
    const bool dark = a.params.getString ("on", "light") == "dark";
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "rest,hover,open"), ",", "");
    const auto state = states[juce::jmin (a.frame, states.size() - 1)];

    juce::Colour colour = dark ? palette::iconOnDark.withAlpha (0.75f) : juce::Colour (0xff8c8c8c);
    if (state == "hover")
        colour = dark ? palette::iconOnDark : palette::iconOnLight;
    else if (state == "open")
        colour = palette::accent;

    // A chevron pointing down, or up while the list is open, left of the box's right edge.
    const float cx = a.width * 0.5f, cy = a.height * 0.5f;
    const float w = 3.5f, h = 2.0f;
    juce::Path chevron;
    const float dir = state == "open" ? -1.0f : 1.0f;
    chevron.startNewSubPath (cx - w, cy - h * dir);
    chevron.lineTo (cx, cy + h * dir);
    chevron.lineTo (cx + w, cy - h * dir);
    strokeIcon (a.g, chevron, colour, 1.5f);

    // A hairline divider on the arrow's left: the arrow is a part of the box of its own.
    a.g.setColour ((dark ? juce::Colours::white : juce::Colours::black).withAlpha (0.1f));
    a.g.fillRect (0.5f, a.height * 0.25f, 0.5f, a.height * 0.5f);
}

const ArtRecipeRegistration switchCap ("switchCap", drawSwitchCap);
const ArtRecipeRegistration checkbox ("checkbox", drawCheckbox);
const ArtRecipeRegistration comboArrow ("comboArrow", drawComboArrow);

} // namespace
} // namespace vgk::art

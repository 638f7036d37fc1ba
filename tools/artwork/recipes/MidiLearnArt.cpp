// The MIDI-learn window's art: the title badge and the shapes of its three buttons.
//
// Recipe "midiBadge": the round accent badge of the window title with a five-pin MIDI
//   socket in white.
// Icon shapes (for "lineIcon"): "assign" (a plug going into a socket), "learn" (a socket
//   listening: arcs beside it), "unassign" (a plug with a cross).

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

/** A plug seen from the side: its body on the left and two prongs reaching to x = `prongEnd`. */
juce::Path plug (float prongEnd)
{
    juce::Path p;
    p.addRoundedRectangle (5.0f, 10.0f, 7.0f, 6.0f, 1.5f);
    for (float y : { 11.5f, 14.5f })
    {
        p.startNewSubPath (12, y);
        p.lineTo (prongEnd, y);
    }
    return p;
}

/** A small five-pin socket: its ring and the pins along the upper arc. */
void addSocket (juce::Path& p, juce::Point<float> c, float r)
{
    p.addEllipse (c.x - r, c.y - r, r * 2, r * 2);
    for (int i = 0; i < 5; ++i) // -90 .. +90 degrees around the top
    {
        const auto pin = c.getPointOnCircumference (r * 0.55f, (float) (i - 2) * pi / 4.0f);
        p.addEllipse (pin.x - 0.2f, pin.y - 0.2f, 0.4f, 0.4f);
    }
}

const IconShapeRegistration assign ("assign", [] (juce::Rectangle<float> f)
{
    // Plug body on the left, two prongs pointing right, socket bracket on the right.
    auto p = plug (15.0f);
    p.startNewSubPath (19, 8);
    p.lineTo (17, 8);
    p.lineTo (17, 18);
    p.lineTo (19, 18);
    p.startNewSubPath (21, 13);
    p.lineTo (17, 13);
    return onGrid (f, p);
});

const IconShapeRegistration learn ("learn", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    addSocket (p, { 10.0f, 13.0f }, 4.0f);
    p.addCentredArc (10, 13, 7.5f, 7.5f, 0.0f, pi * 0.3f, pi * 0.7f, true);
    p.addCentredArc (10, 13, 10.5f, 10.5f, 0.0f, pi * 0.32f, pi * 0.68f, true);
    return onGrid (f, p);
});

const IconShapeRegistration unassign ("unassign", [] (juce::Rectangle<float> f)
{
    auto p = plug (14.0f);
    p.startNewSubPath (16, 9);
    p.lineTo (21, 17);
    p.startNewSubPath (21, 9);
    p.lineTo (16, 17);
    return onGrid (f, p);
});

void drawMidiBadge (ArtFrame& a)
{
    const auto disc = accentBadge (a.g, a.bounds());

    // The socket: a white ring with five pins on its upper arc and the key notch at the bottom.
    const auto c = disc.getCentre();
    const float r = disc.getWidth() * 0.3f;
    a.g.setColour (juce::Colours::white);
    a.g.drawEllipse (c.x - r, c.y - r, r * 2, r * 2, 1.5f);
    for (int i = 0; i < 5; ++i)
    {
        const auto pin = c.getPointOnCircumference (r * 0.6f, (float) (i - 2) * pi / 4.0f);
        a.g.fillEllipse (pin.x - 0.9f, pin.y - 0.9f, 1.8f, 1.8f);
    }
    a.g.fillRoundedRectangle (c.x - 1.25f, c.y + r - 2.25f, 2.5f, 2.0f, 0.5f);
}

const ArtRecipeRegistration midiBadge ("midiBadge", drawMidiBadge);

} // namespace
} // namespace vgk::art

// Tesselon's product pictures: the 129 x 129 tiles of the module browser's thumbnail view
// (two frames; the browser draws the upper one, the lower one is the same picture dimmed, for
// a product that is not installed). The module's name is drawn by the browser over the upper
// left corner, so that corner stays dark and plain.
//
// Recipe "hostProduct": kind=guitar (a steel-string acoustic guitar lying across the tile:
//   spruce top with its grain, rosette in the accent, rosewood bridge and fingerboard, nickel
//   strings) or kind=module (the picture of a module the catalogue does not know: a module
//   panel with two knobs over a lit tessellation).

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

/** The tile's ground: graphite, a faint tessellation fading toward the upper left corner
    (where the name is written), a soft vignette. */
void productGround (ArtFrame& a)
{
    const auto area = a.bounds();
    graphiteBackground (a.g, area, a.random);
    const float side = 18.0f, rise = side * 0.866f;
    for (int row = 0; row * rise < area.getHeight() + rise; ++row)
        for (int col = -1; col * side < area.getWidth() + side; ++col)
        {
            const float x = (float) col * side + (row % 2 ? side * 0.5f : 0.0f), y = (float) row * rise;
            const float reach = juce::jlimit (0.0f, 1.0f, (x + y - 60.0f) / 140.0f);
            juce::Path up, down;
            up.addTriangle (x, y + rise, x + side * 0.5f, y, x + side, y + rise);
            down.addTriangle (x + side * 0.5f, y, x + side * 1.5f, y, x + side, y + rise);
            a.g.setColour (juce::Colours::white.withAlpha ((0.015f + 0.03f * a.random.nextFloat()) * reach));
            a.g.fillPath (up);
            a.g.setColour (juce::Colours::black.withAlpha (0.06f * reach));
            a.g.strokePath (down, juce::PathStrokeType (0.5f));
        }
    a.g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, area.getCentreX(), area.getCentreY(),
                                               juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f, true));
    a.g.fillRect (area);
}

/** The outline of the guitar's body: an upper and a lower bout around a waist, lower bout at
    +x, drawn along the x axis from 0 to `length`. */
juce::Path bodyOutline (float length)
{
    const float lower = length * 0.34f, upper = length * 0.27f, waist = length * 0.22f;
    juce::Path p;
    p.startNewSubPath (0.0f, 0.0f);
    p.cubicTo (0.0f, -upper * 0.8f, length * 0.12f, -upper, length * 0.25f, -upper);
    p.cubicTo (length * 0.38f, -upper, length * 0.42f, -waist, length * 0.5f, -waist);
    p.cubicTo (length * 0.6f, -waist, length * 0.62f, -lower, length * 0.8f, -lower);
    p.cubicTo (length * 0.95f, -lower, length, -lower * 0.55f, length, 0.0f);
    p.cubicTo (length, lower * 0.55f, length * 0.95f, lower, length * 0.8f, lower);
    p.cubicTo (length * 0.62f, lower, length * 0.6f, waist, length * 0.5f, waist);
    p.cubicTo (length * 0.42f, waist, length * 0.38f, upper, length * 0.25f, upper);
    p.cubicTo (length * 0.12f, upper, 0.0f, upper * 0.8f, 0.0f, 0.0f);
    p.closeSubPath();
    return p;
}

void drawGuitar (ArtFrame& a)
{
    // The guitar lies along a diagonal: the body in the lower left half, the neck rising to the
    // upper right corner, clear of the name in the upper left corner.
    const float length = 64.0f;
    const auto place = juce::AffineTransform::rotation (2.36f).translated (74.0f, 66.0f);
    auto& g = a.g;

    // Neck and head first, under the body.
    juce::Path neck;
    neck.addRoundedRectangle (-length * 0.95f, -4.5f, length * 0.98f, 9.0f, 1.0f);
    juce::Path head;
    head.addRoundedRectangle (-length * 1.2f, -6.5f, length * 0.27f, 13.0f, 2.5f);
    neck.applyTransform (place);
    head.applyTransform (place);
    dropShadow (g, neck, 0.8f);
    dropShadow (g, head, 0.8f);
    g.setColour (juce::Colour (0xff2a1a12));
    g.fillPath (head);
    g.setColour (juce::Colour (0xff3a251a));
    g.fillPath (neck);
    for (int fret = 1; fret < 12; ++fret)
    {
        const float x = -length * 0.02f - length * 0.9f * (1.0f - std::pow (0.5f, (float) fret / 12.0f)) * 1.9f;
        juce::Path wire;
        wire.startNewSubPath (x, -4.5f);
        wire.lineTo (x, 4.5f);
        wire.applyTransform (place);
        g.setColour (juce::Colour (0xffb8bcc2).withAlpha (0.8f));
        g.strokePath (wire, juce::PathStrokeType (0.5f));
    }
    for (int peg = 0; peg < 3; ++peg)
        for (int side : { -1, 1 })
        {
            const juce::Point<float> at (-length * (1.15f - 0.07f * (float) peg), (float) side * 8.0f);
            const auto c = at.transformedBy (place);
            g.setColour (juce::Colour (0xffc9cdd2));
            g.fillEllipse (c.x - 1.8f, c.y - 1.8f, 3.6f, 3.6f);
        }

    // The body: spruce with its grain, a dark binding, a shadow under it.
    auto body = bodyOutline (length * 0.95f);
    body.applyTransform (juce::AffineTransform::translation (-length * 0.02f, 0.0f).followedBy (place));
    dropShadow (g, body, 1.0f);
    const auto bounds = body.getBounds();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe2c08a), bounds.getX(), bounds.getY(),
                                             juce::Colour (0xffa87a43), bounds.getRight(), bounds.getBottom(), false));
    g.fillPath (body);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);
        for (float y = -40.0f; y < 40.0f; y += 0.75f + a.random.nextFloat() * 1.2f)
        {
            juce::Path line;
            line.startNewSubPath (-10.0f, y);
            line.lineTo (length * 1.1f, y + a.random.nextFloat() * 0.6f - 0.3f);
            line.applyTransform (place);
            g.setColour (juce::Colour (0xff5a3a1a).withAlpha (0.05f + 0.1f * a.random.nextFloat()));
            g.strokePath (line, juce::PathStrokeType (0.35f + 0.3f * a.random.nextFloat()));
        }
        // The one light from the upper left, on the top's curve.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), bounds.getX(), bounds.getY(),
                                                 juce::Colours::black.withAlpha (0.25f), bounds.getRight(), bounds.getBottom(), false));
        g.fillPath (body);
    }
    g.setColour (juce::Colour (0xff1a120c));
    g.strokePath (body, juce::PathStrokeType (1.5f));

    // Sound hole with a rosette in the accent, bridge, strings.
    const auto hole = juce::Point<float> (length * 0.42f, 0.0f).transformedBy (place);
    g.setColour (palette::accent.withAlpha (0.85f));
    g.drawEllipse (hole.x - 9.5f, hole.y - 9.5f, 19.0f, 19.0f, 1.2f);
    g.setColour (juce::Colour (0xff2a1a10));
    g.drawEllipse (hole.x - 11.0f, hole.y - 11.0f, 22.0f, 22.0f, 0.6f);
    g.setColour (juce::Colour (0xff0c0a08));
    g.fillEllipse (hole.x - 7.5f, hole.y - 7.5f, 15.0f, 15.0f);

    juce::Path bridge;
    bridge.addRoundedRectangle (length * 0.69f, -9.0f, 4.0f, 18.0f, 1.5f);
    bridge.applyTransform (place);
    g.setColour (juce::Colour (0xff2a1a12));
    g.fillPath (bridge);

    for (int s = 0; s < 6; ++s)
    {
        const float y = -3.5f + 1.4f * (float) s;
        juce::Path string;
        string.startNewSubPath (-length * 1.02f, y * 0.9f);
        string.lineTo (length * 0.7f, y * 1.6f);
        string.applyTransform (place);
        g.setColour (juce::Colour (0xffdde1e6).withAlpha (0.75f));
        g.strokePath (string, juce::PathStrokeType (0.25f + 0.05f * (float) s));
    }
}

void drawUnknownModule (ArtFrame& a)
{
    // A module panel standing in the lower right: two knobs, a slot, one lit edge.
    auto& g = a.g;
    const juce::Rectangle<float> panel (44.0f, 50.0f, 66.0f, 54.0f);
    raisedPanel (g, panel, 4.0f);
    g.setColour (palette::accent.withAlpha (0.8f));
    g.fillRoundedRectangle (panel.getX() + 6.0f, panel.getBottom() - 5.0f, panel.getWidth() - 12.0f, 1.5f, 0.75f);
    for (int k = 0; k < 2; ++k)
    {
        const auto knob = juce::Rectangle<float> (panel.getX() + 11.0f + 26.0f * (float) k, panel.getY() + 10.0f, 18.0f, 18.0f);
        juce::Path disc;
        disc.addEllipse (knob);
        dropShadow (g, disc, 0.6f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9cdd2), knob.getX(), knob.getY(),
                                                 juce::Colour (0xff6c7075), knob.getRight(), knob.getBottom(), false));
        g.fillPath (disc);
        const float angle = k == 0 ? -0.9f : 0.6f;
        const auto c = knob.getCentre();
        g.setColour (juce::Colour (0xff1e1e1e));
        g.drawLine (c.x, c.y, c.x + std::sin (angle) * 7.0f, c.y - std::cos (angle) * 7.0f, 1.5f);
    }
    recessWell (g, { panel.getX() + 10.0f, panel.getY() + 36.0f, panel.getWidth() - 20.0f, 6.0f }, 2.0f);
}

void drawHostProduct (ArtFrame& a)
{
    productGround (a);
    if (a.params.getString ("kind", "module") == "guitar")
        drawGuitar (a);
    else
        drawUnknownModule (a);
    if (a.frame == 1)
    {
        a.g.setColour (juce::Colours::black.withAlpha (0.55f));
        a.g.fillRect (a.bounds());
    }
}

const ArtRecipeRegistration product ("hostProduct", drawHostProduct);

} // namespace
} // namespace vgk::art

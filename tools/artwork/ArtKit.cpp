/*
 * Drawing pieces shared by the artwork tools: surfaces, shadows, plates and icon strokes in the
 * colours of one palette. The larger pieces are built from the smaller ones, so a change to the
 * grain or the shadow also shows in the background or the raised panel. Surfaces are painted from
 * the bottom up, with shadow or fill first and edge lights or outlines last, and that order
 * matters because each layer covers the one before. Apart from the table of icon shapes and the
 * constant colour table nothing is kept between calls; randomness comes from the caller's
 * generator.
 */
#include "tools/artwork/ArtKit.h"

namespace vgk::art
{

// Finds a palette colour by its exact, case-sensitive name; an unknown or empty name gives
// nullopt, which the caller has to handle.
std::optional<juce::Colour> paletteColour (const juce::String& name)
{
    static const std::pair<const char*, juce::Colour> entries[] = {
        { "graphiteTop", palette::graphiteTop }, { "graphiteBottom", palette::graphiteBottom },
        { "panel", palette::panel }, { "recess", palette::recess }, { "textOnDark", palette::textOnDark },
        { "lightFill", palette::lightFill }, { "dialogText", palette::dialogText }, { "hoverTint", palette::hoverTint },
        { "accent", palette::accent }, { "accentPressed", palette::accentPressed },
        { "iconOnLight", palette::iconOnLight }, { "iconOnDark", palette::iconOnDark },
    };
    for (const auto& [entryName, colour] : entries)
        if (name == entryName)
            return colour;
    return std::nullopt;
}

// The table is built on the first call, so code that adds shapes during static initialisation
// finds it ready whatever the order of the source files. Callers get the one shared table by
// reference, and what they change stays changed for everyone.
std::map<juce::String, IconShape>& iconShapes()
{
    static std::map<juce::String, IconShape> shapes;
    return shapes;
}

// Must be called before the shape itself is filled, because the shadow also darkens the area under
// it. Strength scales the opacity: 1 gives 0.4 and 0.5 gives 0.2; above 2.5 it would pass full
// opacity.
void dropShadow (juce::Graphics& g, const juce::Path& shape, float strength)
{
    juce::DropShadow (juce::Colours::black.withAlpha (0.4f * strength), 10, { 0, 2 }).drawForPath (g, shape);
}

void grain (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random, float amount)
{
    // One speck per 2x pixel on average: half lighter, half darker than what lies below.
    const float step = 0.5f;
    // One random number is drawn per speck, row by row, so the same seed and area repeat the same
    // grain. Changing the step or the loop order changes every speck, and with it whatever is
    // later drawn from the same generator.
    for (float y = area.getY(); y < area.getBottom(); y += step)
        for (float x = area.getX(); x < area.getRight(); x += step)
        {
            const float v = random.nextFloat() * 2.0f - 1.0f;
            const auto colour = v > 0 ? juce::Colours::white : juce::Colours::black;
            // The size of v averages one half, so doubling makes amount the mean opacity: 0.015
            // gives specks from 0 to 0.03. An amount above 0.5 could exceed full opacity.
            g.setColour (colour.withAlpha (std::abs (v) * amount * 2.0f));
            g.fillRect (x, y, step, step);
        }
}

void graphiteBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random)
{
    g.setGradientFill (juce::ColourGradient (palette::graphiteTop, area.getX(), area.getY(),
                                             palette::graphiteBottom, area.getX(), area.getBottom(), false));
    g.fillRect (area);
    grain (g, area, random, 0.015f);
}

void raisedPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (area, corner);
    dropShadow (g, shape);
    g.setGradientFill (juce::ColourGradient (palette::panel.brighter (0.06f), area.getX(), area.getY(),
                                             palette::panel.darker (0.08f), area.getX(), area.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The light line covers only the straight part of the top edge, as it would stick out past the
    // rounded corners. An area 100 wide with a corner of 6 gets a line of 88; the area must be
    // wider than two corners.
    g.fillRect (area.getX() + corner, area.getY(), area.getWidth() - 2 * corner, 1.0f);
}

void recessWell (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (area, corner);
    // The shade fades out within the top 6 units, or over the full height of a shallower well.
    // Below that the gradient holds its end colour, the plain recess.
    g.setGradientFill (juce::ColourGradient (palette::recess.darker (0.3f), area.getX(), area.getY(),
                                             palette::recess, area.getX(), area.getY() + juce::jmin (6.0f, area.getHeight()), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (area.getX() + corner, area.getBottom() - 0.5f, area.getWidth() - 2 * corner, 0.5f);
}

void strokeIcon (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Moves a shape drawn on a 26 by 26 grid to the middle of a frame. Only the frame's size counts,
// not its position, so the result is relative to the frame's own corner.
juce::Path centredOnIconGrid (juce::Rectangle<float> frame, juce::Path shape)
{
    // The offset is rounded to whole units, halves upward, so lines drawn on the grid stay on
    // whole coordinates: a frame 39 wide gives 6.5, which becomes 7.
    shape.applyTransform (juce::AffineTransform::translation (std::floor ((frame.getWidth() - 26.0f) * 0.5f + 0.5f),
                                                              std::floor ((frame.getHeight() - 26.0f) * 0.5f + 0.5f)));
    return shape;
}

// Returns the disc, which is smaller than the frame, so that the caller can place a symbol on it.
juce::Rectangle<float> accentBadge (juce::Graphics& g, juce::Rectangle<float> frame)
{
    const auto disc = frame.reduced (1.5f);
    juce::Path circle;
    circle.addEllipse (disc);

    // Lit from the upper left: brighter there, the accent itself lower down.
    g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.25f), disc.getX(), disc.getY(),
                                             palette::accent.darker (0.1f), disc.getRight(), disc.getBottom(), false));
    g.fillPath (circle);
    g.setColour (palette::accentPressed.withAlpha (0.6f));
    g.strokePath (circle, juce::PathStrokeType (0.5f));
    return disc;
}

// State 2 is the pressed look and 1 the highlighted one with an accent outline; any other value
// draws the resting pill.
void dialogPill (juce::Graphics& g, juce::Rectangle<float> area, int state)
{
    // The outline is 1 wide and centred on the edge, so insetting by half keeps it inside the
    // area. An area 30 high gives a pill of 29 with corners of 14.5, which makes the ends half
    // circles.
    const auto pill = area.reduced (0.5f);
    const float corner = pill.getHeight() * 0.5f;
    juce::Path shape;
    shape.addRoundedRectangle (pill, corner);

    if (state == 2)
    {
        g.setGradientFill (juce::ColourGradient (palette::accent.darker (0.25f), pill.getX(), pill.getY(),
                                                 palette::accent, pill.getX(), pill.getBottom(), false));
        g.fillPath (shape);
        // Pressed in: the upper edge is in shade.
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        // Leaves before the edge light below, which would contradict the shaded upper edge.
        return;
    }

    const auto top = state == 1 ? juce::Colours::white : juce::Colour (0xfffbfbfb);
    const auto bottom = state == 1 ? juce::Colour (0xfff4fbfe) : juce::Colour (0xffececec);
    g.setGradientFill (juce::ColourGradient (top, pill.getX(), pill.getY(), bottom, pill.getX(), pill.getBottom(), false));
    g.fillPath (shape);
    g.setColour (state == 1 ? palette::accent : juce::Colour (0xffb9b9b9));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    // The light from above catches the pill's upper inner edge.
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    // Starts 1 below the edge to clear the inner half of the outline, and spans only the straight
    // part between the round ends.
    g.fillRect (pill.getX() + corner, pill.getY() + 1.0f, pill.getWidth() - 2 * corner, 0.5f);
}

void hoverPlate (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (palette::hoverTint);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (palette::accent);
    // Inset by half the line's width, so the outline ends flush with the tinted plate and is not
    // cut off at the area's border.
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
}

} // namespace vgk::art

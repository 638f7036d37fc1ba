// Handles, small pictures and marks of the editors and dialogs.
//
// Recipe "dragPoint": a round handle, frame 0 at rest, frame 1 highlighted.
//   on=light|dark   the ground (white dialogs or the dark effect editors)
//   shade=0..1      how far the ring's accent is taken toward its pressed shade (points of
//                   one editor stay apart without any colour but the accent)
//   mark=dot|ring|bar  the small shape in the middle
// Recipe "filterIcon": the response curve of an equaliser filter type on a dark tile,
//   frame 0 plain, frame 1 chosen (accent curve and fill).
//   type=locut|loshelf|peak|hishelf|hicut|bandpass
// Recipe "ratingStars": five stars on light ground; frame n fills the first n in the accent.
// Recipe "resizeGrip": the corner grip of the editor, frame 0 at rest, frame 1 hovered.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

void drawDragPoint (ArtFrame& a)
{
    const bool dark = a.params.getString ("on", "dark") == "dark";
    const bool highlighted = a.frame == 1;
    const float shade = juce::jlimit (0.0f, 1.0f, a.params.getFloat ("shade", 0.0f));
    const auto ringColour = palette::accent.interpolatedWith (palette::accentPressed, shade * 0.8f);
    const auto mark = a.params.getString ("mark", "dot");

    const auto disc = a.bounds().reduced (juce::jmax (1.5f, a.width * 0.12f));
    juce::Path body;
    body.addEllipse (disc);
    dropShadow (a.g, body, dark ? 1.0f : 0.6f);

    // Raised: lit at the top. The highlighted handle is filled with its accent.
    const auto top = highlighted ? ringColour.brighter (0.35f) : (dark ? juce::Colour (0xff4a4d53) : juce::Colours::white);
    const auto bottom = highlighted ? ringColour.darker (0.15f) : (dark ? juce::Colour (0xff2a2c30) : juce::Colour (0xffe9e9e9));
    a.g.setGradientFill (juce::ColourGradient (top, disc.getX(), disc.getY(), bottom, disc.getX(), disc.getBottom(), false));
    a.g.fillPath (body);
    a.g.setColour (highlighted ? juce::Colours::white.withAlpha (0.85f) : ringColour);
    a.g.drawEllipse (disc.reduced (0.75f), 1.5f);

    const auto c = disc.getCentre();
    const float r = disc.getWidth() * 0.16f;
    a.g.setColour (highlighted ? juce::Colours::white : ringColour);
    if (mark == "ring")
        a.g.drawEllipse (c.x - r * 1.3f, c.y - r * 1.3f, r * 2.6f, r * 2.6f, 1.0f);
    else if (mark == "bar")
        a.g.fillRoundedRectangle (c.x - r * 1.6f, c.y - r * 0.5f, r * 3.2f, r, r * 0.5f);
    else
        a.g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
}

/** The magnitude (0 = bottom, 1 = top) of a filter type's curve at x in 0..1. */
float filterCurve (const juce::String& type, float x)
{
    const auto smooth = [] (float v) { return 1.0f / (1.0f + std::exp (-v)); };
    if (type == "locut")    return 0.62f * smooth ((x - 0.3f) * 22.0f);
    if (type == "hicut")    return 0.62f * smooth ((0.7f - x) * 22.0f);
    if (type == "loshelf")  return 0.35f + 0.3f * smooth ((0.4f - x) * 14.0f);
    if (type == "hishelf")  return 0.35f + 0.3f * smooth ((x - 0.6f) * 14.0f);
    if (type == "peak")     return 0.3f + 0.5f * std::exp (-std::pow ((x - 0.5f) / 0.12f, 2.0f));
    if (type == "bandpass") return 0.7f * std::exp (-std::pow ((x - 0.5f) / 0.16f, 4.0f));
    return 0.5f;
}

void drawFilterIcon (ArtFrame& a)
{
    const bool chosen = a.frame == 1;
    const auto tile = a.bounds().reduced (0.5f);
    juce::Path shape;
    shape.addRoundedRectangle (tile, 3.0f);
    a.g.setGradientFill (juce::ColourGradient (palette::recess.brighter (chosen ? 0.25f : 0.1f), tile.getX(), tile.getY(),
                                               palette::recess, tile.getX(), tile.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (chosen ? palette::accent : juce::Colour (0xff4a4d53));
    a.g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Baseline at unity gain for the shelving and peak types, the curve above it.
    const auto type = a.params.getString ("type");
    const auto plot = tile.reduced (6.0f, 4.0f);
    a.g.setColour (palette::textOnDark.withAlpha (0.18f));
    a.g.fillRect (plot.getX(), plot.getBottom() - plot.getHeight() * 0.35f, plot.getWidth(), 0.5f);

    juce::Path curve;
    const int steps = 60;
    for (int i = 0; i <= steps; ++i)
    {
        const float x = (float) i / steps;
        const auto p = juce::Point<float> (plot.getX() + x * plot.getWidth(), plot.getBottom() - filterCurve (type, x) * plot.getHeight());
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    if (chosen)
    {
        juce::Path fill (curve);
        fill.lineTo (plot.getRight(), plot.getBottom());
        fill.lineTo (plot.getX(), plot.getBottom());
        fill.closeSubPath();
        a.g.setGradientFill (juce::ColourGradient (palette::accent.withAlpha (0.35f), 0, plot.getY(),
                                                   palette::accent.withAlpha (0.0f), 0, plot.getBottom(), false));
        a.g.fillPath (fill);
    }
    strokeIcon (a.g, curve, chosen ? palette::accent : palette::iconOnDark, 1.5f);
}

juce::Path starPath (juce::Point<float> centre, float outer)
{
    juce::Path star;
    star.addStar (centre, 5, outer * 0.45f, outer, 0.0f);
    return star;
}

void drawRatingStars (ArtFrame& a)
{
    const int filled = a.frame;
    const float size = a.height * 0.5f;
    const float gap = (a.width - 5.0f * size) / 5.0f;
    for (int i = 0; i < 5; ++i)
    {
        const auto centre = juce::Point<float> (gap * 0.5f + size * 0.5f + (float) i * (size + gap), a.height * 0.5f + 0.5f);
        auto star = starPath (centre, size * 0.55f);
        if (i < filled)
        {
            a.g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.2f), 0, centre.y - size * 0.5f,
                                                       palette::accent.darker (0.1f), 0, centre.y + size * 0.5f, false));
            a.g.fillPath (star);
            a.g.setColour (palette::accentPressed.withAlpha (0.5f));
            a.g.strokePath (star, juce::PathStrokeType (0.5f, juce::PathStrokeType::curved));
        }
        else
        {
            a.g.setColour (juce::Colour (0xffb9b9b9));
            a.g.strokePath (star, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
}

void drawResizeGrip (ArtFrame& a)
{
    const bool hover = a.frame == 1;
    juce::Path grip;
    for (float k : { 6.0f, 11.0f, 16.0f })
    {
        grip.startNewSubPath (a.width - 5.0f, a.height - 5.0f - k);
        grip.lineTo (a.width - 5.0f - k, a.height - 5.0f);
    }
    // Engraved: a dark groove with a lit lower edge.
    a.g.setColour (juce::Colours::black.withAlpha (0.6f));
    a.g.strokePath (grip, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    grip.applyTransform (juce::AffineTransform::translation (0.0f, -0.75f));
    strokeIcon (a.g, grip, hover ? palette::accent : palette::iconOnDark.withAlpha (0.7f), 1.25f);
}

const ArtRecipeRegistration dragPoint ("dragPoint", drawDragPoint);
const ArtRecipeRegistration filterIcon ("filterIcon", drawFilterIcon);
const ArtRecipeRegistration ratingStars ("ratingStars", drawRatingStars);
const ArtRecipeRegistration resizeGrip ("resizeGrip", drawResizeGrip);

} // namespace
} // namespace vgk::art

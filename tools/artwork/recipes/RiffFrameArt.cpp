// The riff editor frame's dark text buttons (the chord picker's Transpose, OK and Cancel),
// and the glyphs of the right pane's page toggles for the "iconButton" recipe: "paneHistory"
// (a clock face wound back by an arrow) and "paneMidiTools" (a note beside a fader).
//
// Recipe "darkPill": one pill per frame, states=normal,hover,pressed: a raised dark panel
// with its top highlight; hover lifts it and outlines it in the accent; pressed fills it with
// the pressed accent, the upper edge in shade.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

void drawDarkPill (ArtFrame& a)
{
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "normal,hover,pressed"), ",", "");
    const auto state = states[juce::jmin (a.frame, states.size() - 1)];
    const auto pill = a.bounds().reduced (1.0f);
    const float corner = pill.getHeight() * 0.5f;
    juce::Path shape;
    shape.addRoundedRectangle (pill, corner);

    if (state == "pressed")
    {
        a.g.setGradientFill (juce::ColourGradient (palette::accentPressed.darker (0.3f), pill.getX(), pill.getY(),
                                                   palette::accentPressed, pill.getX(), pill.getBottom(), false));
        a.g.fillPath (shape);
        a.g.setColour (juce::Colours::black.withAlpha (0.35f));
        a.g.strokePath (shape, juce::PathStrokeType (1.0f));
        return;
    }

    const bool hover = state == "hover";
    const auto top = hover ? palette::panel.brighter (0.35f) : palette::panel.brighter (0.12f);
    const auto bottom = hover ? palette::panel.brighter (0.1f) : palette::panel.darker (0.15f);
    a.g.setGradientFill (juce::ColourGradient (top, pill.getX(), pill.getY(), bottom, pill.getX(), pill.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (hover ? palette::accent : juce::Colour (0xff55585e));
    a.g.strokePath (shape, juce::PathStrokeType (1.0f));
    // The light from above catches the upper inner edge.
    a.g.setColour (juce::Colours::white.withAlpha (0.12f));
    a.g.fillRect (pill.getX() + corner, pill.getY() + 1.0f, pill.getWidth() - 2.0f * corner, 0.5f);
}

const ArtRecipeRegistration darkPill ("darkPill", drawDarkPill);

const IconShapeRegistration paneHistory ("paneHistory", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // Most of a clock face, open at the upper left where an arrow turns it back.
    p.addCentredArc (13.0f, 13.0f, 8.0f, 8.0f, 0.0f, 0.0f, juce::MathConstants<float>::twoPi - 1.25f, true);
    p.startNewSubPath (2.5f, 8.0f);
    p.lineTo (5.5f, 10.0f);
    p.lineTo (7.5f, 6.5f);
    // The hands.
    p.startNewSubPath (13.0f, 8.0f);
    p.lineTo (13.0f, 13.0f);
    p.lineTo (16.0f, 15.0f);
    return onGrid (f, p);
});

const IconShapeRegistration paneMidiTools ("paneMidiTools", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // An eighth note: head, stem and flag.
    p.addEllipse (5.0f, 15.0f, 6.0f, 5.0f);
    p.startNewSubPath (11.0f, 17.5f);
    p.lineTo (11.0f, 5.0f);
    p.quadraticTo (12.0f, 9.0f, 15.0f, 10.0f);
    // A fader beside it.
    p.startNewSubPath (20.0f, 5.0f);
    p.lineTo (20.0f, 21.0f);
    p.addRectangle (18.0f, 11.0f, 4.0f, 3.0f);
    return onGrid (f, p);
});

} // namespace
} // namespace vgk::art

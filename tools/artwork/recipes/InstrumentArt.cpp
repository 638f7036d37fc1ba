// The instrument view's small pieces: the articulation icons of sounding cells, the capo, the
// string marker, the harmonic chart of natural-harmonics mode and the strummer's pick.
//
// Recipe "cellIcon": a lit disc in the accent with a small mark of the articulation.
//   mark=dot|ring|up|down|bar|diamond|cross|wave
// Recipe "capoBar": a rubber-padded capo across the neck, seen from above.
// Recipe "stringMarker": an accent arrow pointing at the string.
// Recipe "harmonicChart": the natural-harmonic spots (frets 5, 7, 12) as rings on the board.
// Recipe "strumPick": a tortoiseshell pick.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

void drawCellIcon (ArtFrame& a)
{
    auto& g = a.g;
    const auto r = a.bounds().reduced (0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (r.translated (0.0f, 0.5f));
    g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.4f), r.getX(), r.getY(),
                                             palette::accent.darker (0.3f), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r.reduced (0.5f));

    const auto mark = a.params.getString ("mark", "dot");
    const auto c = r.getCentre();
    const float s = r.getWidth() * 0.28f;
    g.setColour (juce::Colours::white);
    juce::Path p;
    if (mark == "ring")
        p.addEllipse (c.x - s, c.y - s, 2 * s, 2 * s);
    else if (mark == "up")
    {
        p.startNewSubPath (c.x - s, c.y + s * 0.6f);
        p.lineTo (c.x, c.y - s * 0.7f);
        p.lineTo (c.x + s, c.y + s * 0.6f);
    }
    else if (mark == "down")
    {
        p.startNewSubPath (c.x - s, c.y - s * 0.6f);
        p.lineTo (c.x, c.y + s * 0.7f);
        p.lineTo (c.x + s, c.y - s * 0.6f);
    }
    else if (mark == "bar")
    {
        p.startNewSubPath (c.x - s, c.y);
        p.lineTo (c.x + s, c.y);
    }
    else if (mark == "diamond")
    {
        p.startNewSubPath (c.x, c.y - s);
        p.lineTo (c.x + s, c.y);
        p.lineTo (c.x, c.y + s);
        p.lineTo (c.x - s, c.y);
        p.closeSubPath();
    }
    else if (mark == "cross")
    {
        p.startNewSubPath (c.x - s, c.y - s);
        p.lineTo (c.x + s, c.y + s);
        p.startNewSubPath (c.x + s, c.y - s);
        p.lineTo (c.x - s, c.y + s);
    }
    else if (mark == "wave")
    {
        p.startNewSubPath (c.x - s, c.y);
        p.quadraticTo (c.x - s * 0.5f, c.y - s, c.x, c.y);
        p.quadraticTo (c.x + s * 0.5f, c.y + s, c.x + s, c.y);
    }
    else
    {
        g.fillEllipse (c.x - s * 0.6f, c.y - s * 0.6f, s * 1.2f, s * 1.2f);
        return;
    }
    g.strokePath (p, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawCapoBar (ArtFrame& a)
{
    auto& g = a.g;
    const auto r = a.bounds().reduced (1.0f, 0.5f);
    juce::Path bar;
    bar.addRoundedRectangle (r, r.getWidth() * 0.45f);
    dropShadow (g, bar, 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dde2), r.getX(), r.getY(),
                                             juce::Colour (0xff5c6066), r.getRight(), r.getY(), false));
    g.fillPath (bar);
    g.setColour (juce::Colour (0xff1c1c1e));
    g.fillRoundedRectangle (r.reduced (r.getWidth() * 0.3f, 3.0f), r.getWidth() * 0.15f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (r.getX() + 2.0f, r.getY() + 4.0f, r.getX() + 2.0f, r.getBottom() - 4.0f, 0.75f);
}

void drawStringMarker (ArtFrame& a)
{
    auto& g = a.g;
    const float w = a.width, h = a.height;
    juce::Path arrow;
    arrow.startNewSubPath (1.0f, h * 0.5f);
    arrow.lineTo (w * 0.55f, 1.0f);
    arrow.lineTo (w - 1.0f, 1.0f);
    arrow.lineTo (w - 1.0f, h - 1.0f);
    arrow.lineTo (w * 0.55f, h - 1.0f);
    arrow.closeSubPath();
    dropShadow (g, arrow, 0.6f);
    g.setColour (palette::accent);
    g.fillPath (arrow);
}

void drawHarmonicChart (ArtFrame& a)
{
    // Rings over the strings at the harmonic frets (in the chart's own frame, 400 wide from
    // x 407 of the instrument view: frets 5, 7 and 12 of the fretboard tables).
    auto& g = a.g;
    const float xs[] = { 504.5f - 407.0f, 582.5f - 407.0f, 715.0f - 407.0f };
    for (float x : xs)
        for (int s = 0; s < 6; ++s)
        {
            const float y = 3.0f + 10.8f * (float) s;
            g.setColour (palette::accent.withAlpha (0.85f));
            g.drawEllipse (x - 3.5f, y, 7.0f, 7.0f, 1.2f);
        }
}

void drawStrumPick (ArtFrame& a)
{
    auto& g = a.g;
    const float w = a.width, h = a.height;
    juce::Path pick;
    pick.startNewSubPath (w * 0.5f, h - 2.0f);
    pick.cubicTo (w * 0.1f, h * 0.55f, 1.0f, h * 0.2f, w * 0.2f, 3.0f);
    pick.quadraticTo (w * 0.5f, -1.0f, w * 0.8f, 3.0f);
    pick.cubicTo (w - 1.0f, h * 0.2f, w * 0.9f, h * 0.55f, w * 0.5f, h - 2.0f);
    pick.closeSubPath();
    dropShadow (g, pick, 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc97a2c), 0.0f, 0.0f, juce::Colour (0xff5a2a10), w, h, false));
    g.fillPath (pick);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (pick);
    for (int i = 0; i < 14; ++i)
    {
        g.setColour (juce::Colour (0xff2a1208).withAlpha (0.25f + 0.3f * a.random.nextFloat()));
        g.fillEllipse (a.random.nextFloat() * w, a.random.nextFloat() * h, 3.0f + 5.0f * a.random.nextFloat(),
                       2.0f + 4.0f * a.random.nextFloat());
    }
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.strokePath (pick, juce::PathStrokeType (1.0f));
}

const ArtRecipeRegistration cellIcon ("cellIcon", drawCellIcon);
const ArtRecipeRegistration capoBar ("capoBar", drawCapoBar);
const ArtRecipeRegistration stringMarker ("stringMarker", drawStringMarker);
const ArtRecipeRegistration harmonicChart ("harmonicChart", drawHarmonicChart);
const ArtRecipeRegistration strumPick ("strumPick", drawStrumPick);

} // namespace
} // namespace vgk::art

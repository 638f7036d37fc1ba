// Marks the tablature strip draws from images: the triplet-feel marks above the measures that
// are played with a triplet swing. The mark says "two even notes are played as the long and
// the short note of a triplet": a beamed pair, "=", then the long and the short note under a
// bracket with a 3. Black on transparent, like the notation around it.
//
// Recipe "tripletFeel":
//   beams=1|2   eighths (one beam: a quarter and an eighth in the triplet) or sixteenths (two
//               beams: an eighth and a sixteenth in the triplet)

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

constexpr float headWidth = 4.6f, headHeight = 3.4f, stemWidth = 0.8f;

/** A filled note head, tilted like an engraved one, centred at (x, y); returns the x of its
    stem (the head's right edge). */
float noteHead (juce::Graphics& g, float x, float y)
{
    juce::Path head;
    head.addEllipse (-headWidth * 0.5f, -headHeight * 0.5f, headWidth, headHeight);
    g.fillPath (head, juce::AffineTransform::rotation (-0.35f).translated (x, y));
    return x + headWidth * 0.5f - stemWidth * 0.5f;
}

void stem (juce::Graphics& g, float x, float top, float bottom)
{
    g.fillRect (juce::Rectangle<float> (x - stemWidth * 0.5f, top, stemWidth, bottom - top));
}

/** `count` beams from x1 to x2 (stem centres), the first at `top`. */
void beams (juce::Graphics& g, float x1, float x2, float top, int count)
{
    for (int k = 0; k < count; ++k)
        g.fillRect (juce::Rectangle<float> (x1 - stemWidth * 0.5f, top + 2.2f * (float) k, x2 - x1 + stemWidth, 1.4f));
}

/** An eighth's flag hanging from the top of a stem. */
void flag (juce::Graphics& g, float x, float top)
{
    juce::Path p;
    p.startNewSubPath (x, top);
    p.cubicTo (x + 0.6f, top + 2.6f, x + 3.8f, top + 3.4f, x + 3.0f, top + 7.0f);
    g.strokePath (p, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawTripletFeel (ArtFrame& a)
{
    auto& g = a.g;
    const int count = juce::jlimit (1, 2, a.params.getInt ("beams", 1));
    g.setColour (juce::Colours::black);

    const float headY = a.height - 2.4f;
    const float top = 3.4f;

    // The written pair.
    const float s1 = noteHead (g, 4.0f, headY);
    const float s2 = noteHead (g, 12.5f, headY);
    stem (g, s1, top, headY);
    stem (g, s2, top, headY);
    beams (g, s1, s2, top, count);

    // "=".
    g.fillRect (juce::Rectangle<float> (19.0f, 8.6f, 5.0f, 0.9f));
    g.fillRect (juce::Rectangle<float> (19.0f, 11.2f, 5.0f, 0.9f));

    // The played pair, long then short, under a triplet bracket.
    const float longX = noteHead (g, 31.0f, headY);
    const float shortX = noteHead (g, 42.5f, headY);
    stem (g, longX, top + 2.0f, headY);
    stem (g, shortX, top + 2.0f, headY);
    if (count == 1)
    {
        flag (g, shortX, top + 2.0f);   // a quarter and a flagged eighth
    }
    else
    {
        beams (g, longX, shortX, top + 2.0f, 1);   // an eighth and a sixteenth: one beam, a stub
        g.fillRect (juce::Rectangle<float> (shortX - 3.2f, top + 4.2f, 3.2f + stemWidth * 0.5f, 1.4f));
    }

    g.setFont (juce::Font (5.5f, juce::Font::bold));
    const float mid = (longX + shortX) * 0.5f;
    g.drawText ("3", juce::Rectangle<float> (mid - 3.0f, -0.6f, 6.0f, 5.5f), juce::Justification::centred, false);
    g.fillRect (juce::Rectangle<float> (longX - 2.0f, 2.2f, mid - 2.5f - (longX - 2.0f), 0.6f));
    g.fillRect (juce::Rectangle<float> (mid + 2.5f, 2.2f, shortX + 2.0f - (mid + 2.5f), 0.6f));
    g.fillRect (juce::Rectangle<float> (longX - 2.0f, 2.2f, 0.6f, 1.8f));
    g.fillRect (juce::Rectangle<float> (shortX + 1.4f, 2.2f, 0.6f, 1.8f));
}

const ArtRecipeRegistration tripletFeel ("tripletFeel", drawTripletFeel);

} // namespace
} // namespace vgk::art

// The six strings of the instrument view, each on a transparent band laid over the
// fingerboard. Frame 0 rests; frames 1 and 2 are the two opposite swings of a sounding
// string: the string bowed away from its rest line (most in the middle), with the blur of
// its travel.
//
// Recipe "guitarString":
//   gauge=UNITS     the string's thickness on screen
//   wound=0|1       a wound string (fine winding, warm bronze) or a plain steel one
//   rise=UNITS      how far the right end lies above (positive) or below the left end:
//                   the strings fan out from the nut toward the body
//   swing=UNITS     the largest swing of a sounding string

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

juce::Path stringPath (float width, float y0, float y1, float swing, int steps)
{
    juce::Path path;
    for (int i = 0; i <= steps; ++i)
    {
        const float u = (float) i / steps;
        const auto p = juce::Point<float> (u * width, y0 + (y1 - y0) * u - swing * std::sin (pi * u));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

void drawGuitarString (ArtFrame& a)
{
    const float gauge = a.params.getFloat ("gauge", 1.5f);
    const bool wound = a.params.getInt ("wound", 0) != 0;
    const float rise = a.params.getFloat ("rise", 0.0f);
    const float maxSwing = a.params.getFloat ("swing", 2.5f);

    // The rest line, centred in the band with room for the swing and the shadow.
    const float mid = a.height * 0.5f;
    const float y0 = mid + rise * 0.5f, y1 = mid - rise * 0.5f;
    const float swing = a.frame == 0 ? 0.0f : (a.frame == 1 ? maxSwing : -maxSwing);
    const int steps = 96;

    // Blur of the travel: the whole sweep between rest and swing, faint.
    if (a.frame != 0)
    {
        for (int k = 1; k <= 6; ++k)
        {
            const float s = swing * (float) k / 6.0f;
            a.g.setColour ((wound ? juce::Colour (0xffb8a27a) : juce::Colour (0xffc8ccd2)).withAlpha (0.07f));
            a.g.strokePath (stringPath (a.width, y0, y1, -s, steps), juce::PathStrokeType (gauge));
        }
    }

    const auto path = stringPath (a.width, y0, y1, swing, steps);

    // Shadow on the fingerboard below and to the right of the light.
    auto shadow = path;
    shadow.applyTransform (juce::AffineTransform::translation (0.6f, gauge + 1.2f));
    a.g.setColour (juce::Colours::black.withAlpha (0.45f));
    a.g.strokePath (shadow, juce::PathStrokeType (gauge + 0.8f));

    // Body: darker edge, lighter core, sharp specular line on the upper side.
    const auto base = wound ? juce::Colour (0xff8c7650) : juce::Colour (0xff8d939b);
    const auto core = wound ? juce::Colour (0xffcdb68a) : juce::Colour (0xffdfe3e8);
    a.g.setColour (base.darker (0.4f));
    a.g.strokePath (path, juce::PathStrokeType (gauge));
    a.g.setColour (base);
    a.g.strokePath (path, juce::PathStrokeType (gauge * 0.75f));
    auto upper = path;
    upper.applyTransform (juce::AffineTransform::translation (0.0f, -gauge * 0.18f));
    a.g.setColour (core);
    a.g.strokePath (upper, juce::PathStrokeType (gauge * 0.35f));

    if (wound)
    {
        // The winding: short slanted dark ticks along the string.
        a.g.setColour (juce::Colours::black.withAlpha (0.22f));
        const float pitch = juce::jmax (0.75f, gauge * 0.5f);
        for (float x = 0.0f; x < a.width; x += pitch)
        {
            const float u = x / a.width;
            const float y = y0 + (y1 - y0) * u - swing * std::sin (pi * u);
            a.g.drawLine (x, y - gauge * 0.4f, x + gauge * 0.25f, y + gauge * 0.4f, 0.25f);
        }
    }

    a.g.setColour (juce::Colours::white.withAlpha (a.frame == 0 ? 0.55f : 0.35f));
    auto glint = path;
    glint.applyTransform (juce::AffineTransform::translation (0.0f, -gauge * 0.3f));
    a.g.strokePath (glint, juce::PathStrokeType (0.5f));
}

const ArtRecipeRegistration guitarString ("guitarString", drawGuitarString);

} // namespace
} // namespace vgk::art

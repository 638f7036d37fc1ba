// The controller lane's images: the eye toggle of each row and the six curve-preset buttons.
//
// Recipe "ccEye": the row visibility toggle (13 x 20), frame 0 hidden (a dim, struck-through
// eye), frame 1 shown (a light eye with an accent pupil).
//
// Recipe "ccPreset", parameters:
//   shape=NAME   the curve the button applies, drawn on a small display: autoMod (a swelling
//                vibrato), hold, exp1, exp2, bend, release
//   Frame 0 normal (the curve in the accent), frame 1 pressed (the pressed accent on a
//   deeper well).

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{
void drawEye (ArtFrame& a)
{
    const bool shown = a.frame == 1;
    const float cx = a.width * 0.5f, cy = a.height * 0.5f;
    juce::Path eye;
    eye.startNewSubPath (cx - 5.0f, cy);
    eye.quadraticTo (cx, cy - 5.0f, cx + 5.0f, cy);
    eye.quadraticTo (cx, cy + 5.0f, cx - 5.0f, cy);
    eye.closeSubPath();
    const auto line = shown ? palette::iconOnDark : palette::iconOnDark.withAlpha (0.45f);
    a.g.setColour (line);
    a.g.strokePath (eye, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (shown)
    {
        a.g.setColour (palette::accent);
        a.g.fillEllipse (cx - 1.75f, cy - 1.75f, 3.5f, 3.5f);
    }
    else
    {
        a.g.setColour (line);
        a.g.drawLine (cx - 4.5f, cy + 4.5f, cx + 4.5f, cy - 4.5f, 1.0f);
    }
}

/** The preset's curve in the unit square (x right, y up: 0 bottom, 1 the lane's maximum). */
juce::Path presetCurve (const juce::String& shape)
{
    juce::Path p;
    if (shape == "autoMod")
    {
        p.startNewSubPath (0.0f, 0.5f);
        for (int i = 1; i <= 64; ++i)
        {
            const float x = (float) i / 64.0f;
            const float amplitude = 0.45f * std::min (1.0f, x * 1.6f);
            p.lineTo (x, 0.5f + amplitude * std::sin (x * juce::MathConstants<float>::twoPi * 3.5f));
        }
    }
    else if (shape == "hold")
    {
        p.startNewSubPath (0.0f, 0.0f);
        p.lineTo (0.04f, 0.0f);
        p.lineTo (0.04f, 0.63f);
        p.lineTo (1.0f, 0.63f);
        p.lineTo (1.0f, 0.0f);
    }
    else if (shape == "exp1")
    {
        p.startNewSubPath (0.0f, 0.0f);
        p.cubicTo (0.33f, 0.37f, 0.33f, 0.37f, 0.5f, 0.9f);
        p.cubicTo (0.79f, 0.74f, 0.79f, 0.74f, 1.0f, 0.0f);
    }
    else if (shape == "exp2")
    {
        p.startNewSubPath (0.0f, 0.0f);
        p.cubicTo (0.16f, 0.37f, 0.16f, 0.37f, 0.25f, 0.9f);
        p.lineTo (0.75f, 0.9f);
        p.cubicTo (0.89f, 0.74f, 0.89f, 0.74f, 1.0f, 0.0f);
    }
    else if (shape == "bend")
    {
        p.startNewSubPath (0.0f, 1.0f);
        p.lineTo (0.25f, 1.0f);
        p.cubicTo (0.38f, 0.37f, 0.38f, 0.37f, 0.5f, 0.0f);
        p.lineTo (1.0f, 0.0f);
    }
    else if (shape == "release")
    {
        p.startNewSubPath (0.0f, 0.0f);
        p.cubicTo (0.14f, 0.37f, 0.14f, 0.37f, 0.2f, 1.0f);
        p.lineTo (0.4f, 1.0f);
        p.cubicTo (0.45f, 0.37f, 0.45f, 0.37f, 0.6f, 0.0f);
        p.lineTo (1.0f, 0.0f);
    }
    return p;
}

void drawPreset (ArtFrame& a)
{
    const bool pressed = a.frame == 1;
    const auto well = a.bounds().reduced (1.0f);
    recessWell (a.g, well, 3.0f);
    if (pressed)
    {
        a.g.setColour (juce::Colours::black.withAlpha (0.25f));
        a.g.fillRoundedRectangle (well, 3.0f);
    }
    // The curve's box: the lane's zero at the bottom, its maximum at the top.
    const juce::Rectangle<float> box (well.getX() + 3.5f, well.getY() + 5.0f, well.getWidth() - 7.0f, well.getHeight() - 10.0f);
    a.g.setColour (palette::textOnDark.withAlpha (0.12f));
    a.g.fillRect (box.getX(), box.getBottom(), box.getWidth(), 0.5f);

    auto curve = presetCurve (a.params.getString ("shape"));
    curve.applyTransform (juce::AffineTransform::scale (box.getWidth(), -box.getHeight()).translated (box.getX(), box.getBottom()));
    const auto colour = pressed ? palette::accentPressed.brighter (0.3f) : palette::accent;
    juce::Path fill (curve);
    fill.lineTo (box.getRight(), box.getBottom());
    fill.lineTo (box.getX(), box.getBottom());
    fill.closeSubPath();
    a.g.setColour (colour.withAlpha (0.18f));
    a.g.fillPath (fill);
    a.g.setColour (colour);
    a.g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

const ArtRecipeRegistration eyeRecipe ("ccEye", drawEye);
const ArtRecipeRegistration presetRecipe ("ccPreset", drawPreset);
} // namespace
} // namespace vgk::art

// The compressor page: its module art, the lit bar of its gain-reduction meter and the
// glyphs of its switches.
//
// Recipe "fxCompPage": the compressor page's module art, 1280 x 310, transparent where the
//   page ground shows through: the switch panel, one display well holding the transfer
//   curve's square (input -60..0 dB across, output up) and the level history to its right
//   with a faint grid every 12 dB, the value row, the knob panel and the three meter wells.
// Recipe "reductionBar": the lit bar of the gain-reduction meter (one bar's width, the
//   meter's full height), hanging from the top: the pressed accent deepening downward, in
//   segments.
// Glyphs on the 26-unit grid for the "iconButton" recipe: "auto" (a closing loop with an
//   arrow), "knee" (a line bending softly at its knee), "rms" (a jagged wave and the smooth
//   average through it).

#include "tools/artwork/ArtCaptions.h"
#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

// The display in rack units: the curve's square (input -60..0 dB over 209 units) and the
// level history beside it, sharing the output axis (0 dB at the top).
constexpr float displayTop = 45.0f, displayHeight = 209.0f;
constexpr float curveLeft = 132.0f, curveSide = 209.0f, historyRight = 1007.0f;

void displayGrid (juce::Graphics& g)
{
    const float bottom = displayTop + displayHeight;
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (int i = 1; i < 5; ++i)
    {
        const float step = (float) i * displayHeight / 5.0f;
        g.fillRect (curveLeft, displayTop + step, historyRight - curveLeft, 1.0f);   // output levels
        g.fillRect (curveLeft + step, displayTop, 1.0f, displayHeight);              // input levels
    }
    // The curve's frame: its 0 dB input edge, which is also the history's left edge.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (curveLeft + curveSide, displayTop, 1.0f, displayHeight);
    // The unity line (no compression) under the curve.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    juce::Path unity;
    unity.startNewSubPath (curveLeft, bottom);
    unity.lineTo (curveLeft + curveSide, displayTop);
    g.strokePath (unity, juce::PathStrokeType (1.0f));
}

void drawCompPage (ArtFrame& a)
{
    auto& g = a.g;
    fxTabColumn (g);          // the rack's tabs
    fxSwitchPanel (g);                                               // compressor and effects switches
    raisedPanel (g, { 116.0f, 26.0f, 907.0f, 276.0f }, 6.0f);       // display and value row
    recessWell (g, { 128.0f, 41.0f, 883.0f, 214.0f }, 3.0f);
    displayGrid (g);
    recessWell (g, { 464.0f, 269.0f, 350.0f, 31.0f }, 5.0f);       // knee, values, peak/RMS: 14 rows for the captions above
    raisedPanel (g, { 1031.0f, 26.0f, 94.0f, 276.0f }, 6.0f);      // attack and release
    for (float y : { 64.0f, 152.0f })
        recessWell (g, { 1046.0f, y, 64.0f, 68.0f }, 8.0f);
    const auto& meters = fxlayout::compressorRightPanel;             // meters and make-up
    raisedPanel (g, boxOf (meters), 6.0f);
    for (int i = 0; i < 3; ++i)
        recessWell (g, { (float) fxlayout::meterWellX (meters, i), 36.0f, (float) fxlayout::meterWellWidth, 233.0f }, 4.0f);
    recessWell (g, { (float) fxlayout::meterWellX (meters, 2), 276.0f, (float) fxlayout::meterWellWidth, 28.0f }, 4.0f);
}

void drawReductionBar (ArtFrame& a)
{
    auto& g = a.g;
    const auto b = a.bounds();
    g.setGradientFill (juce::ColourGradient (palette::accentPressed.brighter (0.4f), 0.0f, 0.0f,
                                             palette::accentPressed.darker (0.2f), 0.0f, b.getHeight(), false));
    g.fillRect (b);
    g.setColour (palette::recess.withAlpha (0.85f));
    for (float y = 2.0f; y < b.getHeight(); y += 3.0f)
        g.fillRect (0.0f, y, b.getWidth(), 1.0f);
}

const ArtRecipeRegistration compPage ("fxCompPage", drawCompPage);
const ArtRecipeRegistration reductionBar ("reductionBar", drawReductionBar);

//==============================================================================
const IconShapeRegistration autoShape ("auto", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a loop that closes on itself, with its arrow head
    p.addCentredArc (13, 13, 6, 6, 0, 0.6f, juce::MathConstants<float>::twoPi - 0.3f, true);
    p.startNewSubPath (10, 6);
    p.lineTo (13, 7);
    p.lineTo (11, 10);
    return p;
});

const IconShapeRegistration kneeShape ("knee", [] (juce::Rectangle<float>)
{
    juce::Path p;   // rising steeply, then bending softly to a flatter slope
    p.startNewSubPath (6, 20);
    p.lineTo (11, 14);
    p.quadraticTo (14, 10.5f, 20, 9);
    return p;
});

const IconShapeRegistration rmsShape ("rms", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a jagged signal and the smooth level through it
    p.startNewSubPath (4, 16);
    p.lineTo (7, 9);
    p.lineTo (10, 17);
    p.lineTo (13, 7);
    p.lineTo (16, 16);
    p.lineTo (19, 10);
    p.lineTo (22, 15);
    p.startNewSubPath (4, 13);
    p.quadraticTo (13, 11, 22, 13);
    return p;
});

} // namespace
} // namespace vgk::art

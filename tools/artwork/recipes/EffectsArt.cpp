// The effects page: the module art of the EQ page, the rack's tab glyphs, the switch glyphs
// of the effect editors and the lit bar of their level meters.
//
// Recipe "fxPage": the EQ page's module art, 1280 x 310, transparent where the page ground
//   (drawn by the editor below it) shows through: the rack's tab column and the EQ editor's
//   wells and panels. The other effect pages have recipes of their own.
// Recipe "meterBar": the lit bar of a two-channel level meter (one bar's width, the meter's
//   full height): the accent at the bottom, growing brighter toward the top, in segments.
//   shade=0..1   the accent mixed that far toward the recess colour (default 0)

#include "tools/artwork/ArtCaptions.h"
#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

void drawEqPage (juce::Graphics& g)
{
    // The switches, the spectrum with its band points, the band row, the preset strip and
    // the make-up fader with the output meter.
    fxSwitchPanel (g);
    raisedPanel (g, { 116.0f, 26.0f, 1064.0f, 276.0f }, 6.0f);
    recessWell (g, { 130.0f, 44.0f, 1032.0f, 211.0f }, 3.0f);
    recessWell (g, { 458.0f, 269.0f, 366.0f, 31.0f }, 5.0f);   // the band row, its captions above it (14 rows: a Chinese line, the tail of a Q)
    const auto& output = fxlayout::equaliserRightPanel;
    const float wellX = (float) fxlayout::meterWellX (output, 0), wellWidth = (float) fxlayout::meterWellWidth;
    raisedPanel (g, boxOf (output), 6.0f);
    recessWell (g, { wellX, 36.0f, wellWidth, 233.0f }, 4.0f);
    recessWell (g, { wellX, 276.0f, wellWidth, 26.0f }, 4.0f);
    // The 0 dB line of the band-point panel (y 114 of the panel at 35).
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (130.0f, 148.5f, 1032.0f, 1.0f);
}

void drawFxPage (ArtFrame& a)
{
    auto& g = a.g;
    fxTabColumn (g);
    drawEqPage (g);
}

void drawMeterBar (ArtFrame& a)
{
    auto& g = a.g;
    const auto b = a.bounds();
    // shade=0..1 mixes the lit colour toward the recess (a second meter beside the first).
    const auto lit = palette::accent.interpolatedWith (palette::recess, juce::jlimit (0.0f, 1.0f, a.params.getFloat ("shade", 0.0f)));
    g.setGradientFill (juce::ColourGradient (lit.brighter (0.6f), 0.0f, 0.0f,
                                             lit.darker (0.3f), 0.0f, b.getHeight(), false));
    g.fillRect (b);
    // Segments: a dark gap every 3 units.
    g.setColour (palette::recess.withAlpha (0.85f));
    for (float y = 2.0f; y < b.getHeight(); y += 3.0f)
        g.fillRect (0.0f, y, b.getWidth(), 1.0f);
}

const ArtRecipeRegistration fxPage ("fxPage", drawFxPage);
const ArtRecipeRegistration meterBar ("meterBar", drawMeterBar);

//==============================================================================
// Glyphs on the 26-unit grid, for the "iconButton" recipe.

const IconShapeRegistration fxComp ("fxComp", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a transfer curve bending at its knee
    p.startNewSubPath (6, 20);
    p.lineTo (13, 13);
    p.quadraticTo (15, 11, 20, 9);
    p.startNewSubPath (6, 6);
    p.lineTo (6, 20);
    p.lineTo (20, 20);
    return p;
});

const IconShapeRegistration fxEq ("fxEq", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a bell over a flat line
    p.startNewSubPath (5, 17);
    p.lineTo (9, 17);
    p.cubicTo (11.5f, 17, 11.5f, 7, 13, 7);
    p.cubicTo (14.5f, 7, 14.5f, 17, 17, 17);
    p.lineTo (21, 17);
    return p;
});

const IconShapeRegistration fxEcho ("fxEcho", [] (juce::Rectangle<float>)
{
    juce::Path p;   // one tap and its fading repeats
    const float heights[] = { 12.0f, 8.0f, 5.0f, 3.0f };
    for (int i = 0; i < 4; ++i)
    {
        const float x = 7.0f + 4.0f * (float) i;
        p.startNewSubPath (x, 19);
        p.lineTo (x, 19.0f - heights[i]);
    }
    return p;
});

const IconShapeRegistration fxReverb ("fxReverb", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a room's decay: an early peak and a long tail
    p.startNewSubPath (5, 19);
    p.lineTo (8, 7);
    p.quadraticTo (10, 16, 21, 18);
    p.startNewSubPath (5, 19);
    p.lineTo (21, 19);
    return p;
});

const IconShapeRegistration power ("power", [] (juce::Rectangle<float>)
{
    juce::Path p;   // an open ring with a stem
    p.addCentredArc (13, 14, 6, 6, 0, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    p.startNewSubPath (13, 6);
    p.lineTo (13, 13);
    return p;
});

const IconShapeRegistration bypass ("bypass", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a signal line routed around a box
    p.startNewSubPath (5, 15);
    p.lineTo (9, 15);
    p.lineTo (9, 9);
    p.lineTo (17, 9);
    p.lineTo (17, 15);
    p.lineTo (21, 15);
    p.addRectangle (11, 13, 4, 5);
    return p;
});

const IconShapeRegistration solo ("solo", [] (juce::Rectangle<float>)
{
    juce::Path p;   // headphones
    p.addCentredArc (13, 14, 6, 6, 0, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    p.addRoundedRectangle (6.0f, 14.0f, 3.0f, 5.0f, 1.0f);
    p.addRoundedRectangle (17.0f, 14.0f, 3.0f, 5.0f, 1.0f);
    return p;
});

} // namespace
} // namespace vgk::art

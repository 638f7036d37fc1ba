// The echo page: its module art with the half-circle grid of the tap points, and the glyphs
// of the echo editor's tap row.
//
// Recipe "echoPage": the echo's module art, 1280 x 310, transparent where the page ground
//   (drawn by the editor below it) shows through: the rack's tab column, the switch panel,
//   the display well with the eight time rings and the pan guides of the tap points, the
//   tap row, and the panel of the three meters with their value wells.

#include "tools/artwork/ArtCaptions.h"
#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{
// The tap points' grid, in rack units: the centre of the half-circle (the point centres of
// pan -100 and +100 lie on its horizontal line) and the radius of each time ring.
constexpr float gridCentreX = 626.0f, gridCentreY = 242.0f;
constexpr float ringRadii[] = { 24.0f, 49.0f, 74.0f, 100.0f, 125.0f, 150.0f, 175.0f, 200.0f };

void drawTapGrid (juce::Graphics& g)
{
    const float pi = juce::MathConstants<float>::pi;
    for (int k = 0; k < 8; ++k)
    {
        juce::Path ring;
        const float r = ringRadii[k];
        ring.addCentredArc (gridCentreX, gridCentreY, r, r, 0.0f, -0.5f * pi, 0.5f * pi, true);
        g.setColour (juce::Colours::white.withAlpha (k == 3 || k == 7 ? 0.11f : 0.06f));
        g.strokePath (ring, juce::PathStrokeType (1.0f));
    }

    // Pan guides every 50: hard left, half left, centre, half right, hard right.
    for (int i = 0; i <= 4; ++i)
    {
        const float a = (float) i * 0.25f * pi;
        const float c = std::cos (a), s = std::sin (a);
        g.setColour (juce::Colours::white.withAlpha (i == 2 ? 0.09f : 0.05f));
        g.drawLine (gridCentreX - c * ringRadii[0], gridCentreY - s * ringRadii[0],
                    gridCentreX - c * ringRadii[7], gridCentreY - s * ringRadii[7], 1.0f);
    }

    // The centre mark, a dim accent dot: where every echo starts.
    g.setColour (palette::accent.withAlpha (0.35f));
    g.fillEllipse (gridCentreX - 2.5f, gridCentreY - 2.5f, 5.0f, 5.0f);
}

void drawEchoPage (ArtFrame& a)
{
    auto& g = a.g;
    fxTabColumn (g);      // the rack's tab column

    fxSwitchPanel (g);                                           // bypass and echo switches
    raisedPanel (g, { 130.0f, 26.0f, 993.0f, 276.0f }, 6.0f);    // displays and the tap row
    recessWell (g, { 138.0f, 32.0f, 977.0f, 228.0f }, 4.0f);
    drawTapGrid (g);
    recessWell (g, { 326.0f, 265.0f, 640.0f, 34.0f }, 5.0f);    // the selected tap's row

    // Tempo (sync switch and value) and the grid selector sit on small plates in the well.
    raisedPanel (g, { 251.0f, 229.0f, 97.0f, 32.0f }, 5.0f);
    raisedPanel (g, { 931.0f, 229.0f, 70.0f, 32.0f }, 5.0f);

    const auto& meters = fxlayout::echoRightPanel;               // the three meters
    raisedPanel (g, boxOf (meters), 6.0f);
    for (int i = 0; i < 3; ++i)
        recessWell (g, { (float) fxlayout::meterWellX (meters, i), 37.0f, (float) fxlayout::meterWellWidth, 231.0f }, 4.0f);
    for (int i = 0; i < 2; ++i)
        recessWell (g, { (float) fxlayout::meterWellX (meters, i), 277.0f, (float) fxlayout::meterWellWidth, 24.0f }, 4.0f);
}

const ArtRecipeRegistration echoPage ("echoPage", drawEchoPage);

//==============================================================================
// Glyphs on the 26-unit grid, for the "lineIcon" and "iconButton" recipes.

const IconShapeRegistration tapPan ("tapPan", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a balance: a line with arrows to both sides over a centre tick
    p.startNewSubPath (6, 14);
    p.lineTo (20, 14);
    p.startNewSubPath (9, 11);
    p.lineTo (6, 14);
    p.lineTo (9, 17);
    p.startNewSubPath (17, 11);
    p.lineTo (20, 14);
    p.lineTo (17, 17);
    p.startNewSubPath (13, 8);
    p.lineTo (13, 11);
    return onGrid (f, p);
});

const IconShapeRegistration tapFeedback ("tapFeedback", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a loop that returns into itself
    p.addCentredArc (13, 13, 6, 6, 0, 0.6f, juce::MathConstants<float>::twoPi - 0.3f, true);
    p.startNewSubPath (11, 4);
    p.lineTo (14, 7);
    p.lineTo (11, 10);
    return onGrid (f, p);
});

const IconShapeRegistration tapLowCut ("tapLowCut", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a response rising from the left, then flat
    p.startNewSubPath (6, 19);
    p.quadraticTo (9, 10, 13, 10);
    p.lineTo (20, 10);
    return onGrid (f, p);
});

const IconShapeRegistration tapHighCut ("tapHighCut", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // flat, then falling to the right
    p.startNewSubPath (6, 10);
    p.lineTo (13, 10);
    p.quadraticTo (17, 10, 20, 19);
    return onGrid (f, p);
});

} // namespace
} // namespace vgk::art

// The reverb page of the effects rack: its module art and the glyphs of its impulse tabs,
// shelf switches, value icons and send lock (drawn by the "iconButton" recipe).
//
// Recipe "reverbPage": the 1280 x 310 module art, transparent where the page ground shows:
//   the tab column of the rack, the switch panel, the impulse tabs' panel, the spectrum well,
//   the value row, the knob panel and the meter and send panel.

#include "tools/artwork/ArtCaptions.h"
#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

// Glyphs on the 26-unit grid.

/** A source at the lower left and `waves` arcs spreading from it over a floor: the more
    arcs, the larger the space. */
juce::Path spaceGlyph (int waves, float reach)
{
    juce::Path p;
    p.startNewSubPath (4, 21);
    p.lineTo (22, 21);
    p.addEllipse (5.0f, 17.0f, 2.0f, 2.0f);
    for (int w = 0; w < waves; ++w)
    {
        const float r = 4.0f + reach * (float) (w + 1) / (float) waves;
        p.addCentredArc (6, 18, r, r, 0.0f, 0.15f, juce::MathConstants<float>::halfPi - 0.1f, true);
    }
    return p;
}

juce::Path preDelayGlyph()
{
    juce::Path p;   // a gap between a start mark and the first arrival
    p.startNewSubPath (6, 7);
    p.lineTo (6, 19);
    p.startNewSubPath (20, 7);
    p.lineTo (20, 19);
    p.startNewSubPath (9, 13);
    p.lineTo (17, 13);
    p.startNewSubPath (14, 10);
    p.lineTo (17, 13);
    p.lineTo (14, 16);
    return p;
}

juce::Path shelfGlyph (bool bass)
{
    juce::Path p;   // raised lows falling to a flat top end, or flat lows rising to raised highs
    const float low = bass ? 9.0f : 17.0f, high = bass ? 17.0f : 9.0f;
    p.startNewSubPath (4, low);
    p.lineTo (9, low);
    p.cubicTo (13, low, 13, high, 17, high);
    p.lineTo (22, high);
    return p;
}

void drawReverbPage (ArtFrame& a)
{
    auto& g = a.g;
    fxTabColumn (g);       // the rack's tabs
    fxSwitchPanel (g);                                           // effects and reverb switches
    raisedPanel (g, { 186.0f, 66.0f, 168.0f, 168.0f }, 6.0f);    // impulse tabs
    raisedPanel (g, { 366.0f, 26.0f, 550.0f, 276.0f }, 6.0f);    // spectrum and value row
    recessWell (g, { 380.0f, 40.0f, 489.0f, 200.0f }, 4.0f);
    recessWell (g, { 374.0f, 265.0f, 534.0f, 34.0f }, 5.0f);
    raisedPanel (g, { 928.0f, 66.0f, 174.0f, 196.0f }, 6.0f);    // size, pre-delay, bass, treble
    const auto& sends = fxlayout::reverbRightPanel;              // meters, send fader and value
    const float x = (float) sends.x;
    raisedPanel (g, boxOf (sends), 6.0f);
    recessWell (g, { x + 27.0f, 60.0f, 41.0f, 209.0f }, 4.0f);
    recessWell (g, { x + 73.0f, 60.0f, 39.0f, 209.0f }, 4.0f);
    recessWell (g, { x + 38.0f, 277.0f, 64.0f, 30.0f }, 5.0f);

    // The waterfall's floor: a faint line under the front spectrum.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (385.0f, 229.0f, 479.0f, 1.0f);
}

const ArtRecipeRegistration reverbPage ("reverbPage", drawReverbPage);

const IconShapeRegistration reverbRoom ("reverbRoom", [] (juce::Rectangle<float>) { return spaceGlyph (1, 4.0f); });
const IconShapeRegistration reverbSmallHall ("reverbSmallHall", [] (juce::Rectangle<float>) { return spaceGlyph (2, 8.0f); });
const IconShapeRegistration reverbHall ("reverbHall", [] (juce::Rectangle<float>) { return spaceGlyph (3, 11.0f); });
const IconShapeRegistration reverbLargeHall ("reverbLargeHall", [] (juce::Rectangle<float>) { return spaceGlyph (4, 13.0f); });

const IconShapeRegistration preDelay ("preDelay", [] (juce::Rectangle<float>) { return preDelayGlyph(); });

const IconShapeRegistration reverbVolume ("reverbVolume", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a speaker with two waves
    p.startNewSubPath (5, 11);
    p.lineTo (8, 11);
    p.lineTo (12, 7);
    p.lineTo (12, 19);
    p.lineTo (8, 15);
    p.lineTo (5, 15);
    p.closeSubPath();
    p.addCentredArc (13, 13, 4, 4, 0.0f, 0.6f, juce::MathConstants<float>::pi - 0.6f, true);
    p.addCentredArc (13, 13, 8, 8, 0.0f, 0.7f, juce::MathConstants<float>::pi - 0.7f, true);
    return p;
});

const IconShapeRegistration bassShelf ("bassShelf", [] (juce::Rectangle<float>) { return shelfGlyph (true); });

const IconShapeRegistration trebleShelf ("trebleShelf", [] (juce::Rectangle<float>) { return shelfGlyph (false); });

const IconShapeRegistration sendLock ("sendLock", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a padlock
    p.addRoundedRectangle (7.0f, 12.0f, 12.0f, 9.0f, 2.0f);
    p.startNewSubPath (9.5f, 12.0f);
    p.lineTo (9.5f, 9.0f);
    p.addCentredArc (13.0f, 9.0f, 3.5f, 3.5f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, false);
    p.lineTo (16.5f, 12.0f);
    return p;
});

} // namespace
} // namespace vgk::art

// The strummer page: its ground, the pattern grid's ground, the chord map's neck, the
// detected chord's panel, the note-preview keys and the icons of its buttons.
//
// Recipe "strummerGround": the 1280 x 310 page: graphite with wells behind the strum knobs,
//   the chord map, the chord slots, the note keys and grid, the information lines, the
//   sequencer knobs and the button rows.
// Recipe "seqGrid": the pattern grid's ground, 16 steps of 18 by 14 rows of 16, the stroke
//   rows a shade lighter than the string rows.
// Recipe "fingerboard": the chord map's rosewood neck: six strings 12 apart (the top and
//   bottom ones on the image's edges), the nut and 24 fret wires, inlays.
// Recipe "detectPanel": the raised panel behind the detected chord's five displays.
// Recipe "strumKey": a note-preview key, normal over pressed.
//   glyph=down|up|mute|string   muted=1 crosses a stroke   lane=0..2 (down strokes: which
//   side, bass 0 or treble 1)   string=1..6 (single strings: 1 thin .. 6 thick)

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

void drawStrummerGround (ArtFrame& a)
{
    auto& g = a.g;
    graphiteBackground (g, a.bounds(), a.random);
    raisedPanel (g, { 6.0f, 6.0f, 1268.0f, 298.0f }, 6.0f);
    const juce::Rectangle<float> wells[] = {
        // The captions above the knobs' wells and the bars' wells end at 57, 167 and 270
        // (Chinese lines, 12 to 13 pixels); the wells start below them.
        { 44, 59, 266, 193 },    // strum knobs
        { 322, 12, 313, 245 },   // chord map, its bar, the slot table's captions and its rows (the last ends at 252) / detected chord
        { 645, 24, 315, 234 },   // note keys and pattern grid
        { 972, 26, 260, 110 },   // information lines and pattern slots
        { 972, 168, 260, 82 },   // swing, quantize, time signature
        { 44, 272, 48, 36 },     // strum mode
        { 322, 272, 313, 36 },   // chord buttons
        { 645, 272, 587, 36 },   // sequencer buttons
    };
    for (const auto& w : wells)
        recessWell (g, w, 5.0f);
}

void drawSeqGrid (ArtFrame& a)
{
    auto& g = a.g;
    recessWell (g, a.bounds(), 2.0f);
    constexpr float column = 18.0f, row = 16.0f;
    for (int r = 0; r < 14; ++r)
    {
        // Stroke and mute rows above, single strings below.
        g.setColour (juce::Colours::white.withAlpha (r < 8 ? 0.035f : 0.02f));
        if (r % 2 == 0)
            g.fillRect (0.0f, r * row, a.width, row);
    }
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (int c = 1; c < 16; ++c)
        g.fillRect (c * column - 0.5f, 0.0f, 0.5f, a.height);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (0.0f, 8 * row - 0.5f, a.width, 1.0f);
}

void drawFingerboard (ArtFrame& a)
{
    auto& g = a.g;
    const auto area = a.bounds();

    // Rosewood: dark brown with grain along the neck.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a2419), 0.0f, 0.0f, juce::Colour (0xff24150e), 0.0f, a.height, false));
    g.fillRect (area);
    for (int i = 0; i < 90; ++i)
    {
        const float y = a.random.nextFloat() * a.height;
        const float x = a.random.nextFloat() * a.width * 0.8f;
        g.setColour (juce::Colours::black.withAlpha (0.08f + 0.1f * a.random.nextFloat()));
        g.fillRect (x, y, 40.0f + a.random.nextFloat() * 120.0f, 0.5f);
    }

    // Inlays in the middle of their fret's column.
    g.setColour (juce::Colour (0xffd8d2c4).withAlpha (0.55f));
    for (int fret : { 3, 5, 7, 9, 12, 15, 17, 19, 21, 24 })
    {
        const float cx = 20.0f * (float) fret + 12.0f;
        if (fret == 12 || fret == 24)
        {
            g.fillEllipse (cx - 2.5f, 16.0f, 5.0f, 5.0f);
            g.fillEllipse (cx - 2.5f, 40.0f, 5.0f, 5.0f);
        }
        else
        {
            g.fillEllipse (cx - 2.5f, 28.0f, 5.0f, 5.0f);
        }
    }

    // The nut, then nickel fret wires at the right edge of every fret's column.
    g.setColour (juce::Colour (0xffe8e2d2));
    g.fillRect (19.0f, 0.0f, 3.0f, a.height);
    for (int fret = 1; fret <= 24; ++fret)
    {
        const float x = 20.0f * (float) fret + 21.0f;
        g.setColour (juce::Colour (0xff9aa0a8));
        g.fillRect (x, 0.0f, 1.5f, a.height);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (x, 0.0f, 0.5f, a.height);
    }

    // Strings, the lowest (thickest) at the bottom.
    for (int s = 0; s < 6; ++s)
    {
        const float y = 12.0f * (float) (5 - s) + 0.5f;
        const float thickness = 1.6f - 0.18f * (float) s;
        g.setColour (juce::Colour (s < 3 ? 0xffb8a27a : 0xffc9cdd2));
        g.fillRect (0.0f, y - thickness * 0.5f, a.width, thickness);
    }
}

void drawDetectPanel (ArtFrame& a)
{
    raisedPanel (a.g, a.bounds().reduced (2.0f), 5.0f);
    const float w = 56.0f, y = 38.0f;
    for (float x : { 3.0f, 62.0f, 121.0f, 180.0f, 239.0f })
        recessWell (a.g, { x + 2.0f, y + 2.0f, w - 2.0f, 65.0f - 2.0f }, 4.0f);
}

//==============================================================================
juce::Path strokeArrow (bool up, float cx, float top, float bottom)
{
    juce::Path p;
    p.startNewSubPath (cx, top);
    p.lineTo (cx, bottom);
    const float tip = up ? top : bottom, dir = up ? 1.0f : -1.0f;
    p.startNewSubPath (cx - 3.5f, tip + 3.5f * dir);
    p.lineTo (cx, tip);
    p.lineTo (cx + 3.5f, tip + 3.5f * dir);
    return p;
}

void drawStrumKey (ArtFrame& a)
{
    auto& g = a.g;
    const bool pressed = a.frame == 1;
    const auto face = a.bounds().reduced (0.5f);
    g.setColour (pressed ? palette::accentPressed : juce::Colour (0xff2e3034));
    g.fillRoundedRectangle (face, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (face, 3.0f, 0.5f);

    const auto colour = pressed ? juce::Colours::white : palette::iconOnDark;
    const auto glyph = a.params.getString ("glyph", "down");
    const float cx = a.width * 0.5f;

    if (glyph == "string")
    {
        const int string = juce::jlimit (1, 6, a.params.getInt ("string", 1));
        const float thickness = 0.6f + 0.25f * (float) string;
        g.setColour (colour);
        g.fillRect (2.5f, a.height * 0.5f - thickness * 0.5f, a.width - 5.0f, thickness);
        // Pips above the line count the string.
        for (int i = 0; i < string; ++i)
            g.fillEllipse (2.0f + 1.9f * (float) i, 2.5f, 1.2f, 1.2f);
        return;
    }

    if (glyph == "mute")
    {
        juce::Path p;
        const float r = a.params.getInt ("lane", 0) == 0 ? 3.5f : 2.5f;
        p.startNewSubPath (cx - r, a.height * 0.5f - r);
        p.lineTo (cx + r, a.height * 0.5f + r);
        p.startNewSubPath (cx + r, a.height * 0.5f - r);
        p.lineTo (cx - r, a.height * 0.5f + r);
        strokeIcon (g, p, colour, 1.2f);
        return;
    }

    const bool up = glyph == "up";
    const int lane = a.params.getInt ("lane", 0);
    // Down strokes from the bass side start high, from the treble side lower.
    const float top = up ? 2.5f : (lane == 0 ? 2.5f : 5.0f);
    auto arrow = strokeArrow (up, cx, top, a.height - 2.5f);
    strokeIcon (g, arrow, colour, 1.2f);
    if (a.params.getInt ("muted", 0) == 1)
    {
        juce::Path cross;
        cross.startNewSubPath (cx + 2.0f, 4.0f);
        cross.lineTo (cx + 5.5f, 7.5f);
        cross.startNewSubPath (cx + 5.5f, 4.0f);
        cross.lineTo (cx + 2.0f, 7.5f);
        strokeIcon (g, cross, colour, 1.0f);
    }
}

const ArtRecipeRegistration ground ("strummerGround", drawStrummerGround);
const ArtRecipeRegistration seqGrid ("seqGrid", drawSeqGrid);
const ArtRecipeRegistration fingerboard ("fingerboard", drawFingerboard);
const ArtRecipeRegistration detectPanel ("detectPanel", drawDetectPanel);
const ArtRecipeRegistration strumKey ("strumKey", drawStrumKey);

//==============================================================================
// Icons of the page's buttons, on the 26-unit grid.
juce::Path atOrigin (juce::Rectangle<float> f, juce::Path p)
{
    p.applyTransform (juce::AffineTransform::translation (std::floor ((f.getWidth() - 26.0f) * 0.5f + 0.5f),
                                                          std::floor ((f.getHeight() - 26.0f) * 0.5f + 0.5f)));
    return p;
}

const IconShapeRegistration strumAll ("strumAll", [] (juce::Rectangle<float> f)
{
    // One stroke over all strings: a long arrow beside six short string lines.
    juce::Path p;
    for (int i = 0; i < 3; ++i)
    {
        p.startNewSubPath (8.0f, 8.0f + 5.0f * (float) i);
        p.lineTo (13.0f, 8.0f + 5.0f * (float) i);
    }
    p.startNewSubPath (18, 7);
    p.lineTo (18, 19);
    p.startNewSubPath (15, 16);
    p.lineTo (18, 19);
    p.lineTo (21, 16);
    return atOrigin (f, p);
});

const IconShapeRegistration strumEach ("strumEach", [] (juce::Rectangle<float> f)
{
    // Each string timed: a staircase of short steps.
    juce::Path p;
    p.startNewSubPath (7, 8);
    p.lineTo (11, 8);
    p.lineTo (11, 13);
    p.lineTo (15, 13);
    p.lineTo (15, 18);
    p.lineTo (19, 18);
    return atOrigin (f, p);
});

const IconShapeRegistration bodyRes ("bodyRes", [] (juce::Rectangle<float> f)
{
    // A long ringing decay.
    juce::Path p;
    p.startNewSubPath (6, 8);
    p.quadraticTo (9, 18, 20, 18);
    p.startNewSubPath (6, 8);
    p.lineTo (6, 18);
    return atOrigin (f, p);
});

const IconShapeRegistration muteDepth ("muteDepth", [] (juce::Rectangle<float> f)
{
    // A short decay stopped by a hand.
    juce::Path p;
    p.startNewSubPath (6, 8);
    p.quadraticTo (8, 16, 12, 17);
    p.lineTo (12, 8);
    p.startNewSubPath (6, 8);
    p.lineTo (6, 18);
    p.startNewSubPath (16, 10);
    p.lineTo (20, 16);
    p.startNewSubPath (20, 10);
    p.lineTo (16, 16);
    return atOrigin (f, p);
});

const IconShapeRegistration detect ("detect", [] (juce::Rectangle<float> f)
{
    // Three held keys under a lens.
    juce::Path p;
    p.addEllipse (7, 7, 9, 9);
    p.startNewSubPath (15, 15);
    p.lineTo (19, 19);
    p.startNewSubPath (9, 11);
    p.lineTo (14, 11);
    return atOrigin (f, p);
});

const IconShapeRegistration tempo ("tempo", [] (juce::Rectangle<float> f)
{
    // A metronome.
    juce::Path p;
    p.startNewSubPath (9, 19);
    p.lineTo (11.5f, 7);
    p.lineTo (14.5f, 7);
    p.lineTo (17, 19);
    p.closeSubPath();
    p.startNewSubPath (13, 16);
    p.lineTo (18, 9);
    return atOrigin (f, p);
});

const IconShapeRegistration beat ("beat", [] (juce::Rectangle<float> f)
{
    // A quarter note.
    juce::Path p;
    p.addEllipse (8, 15, 5, 4);
    p.startNewSubPath (13, 17);
    p.lineTo (13, 7);
    p.lineTo (17, 9);
    return atOrigin (f, p);
});

const IconShapeRegistration insertVelocity ("insertVelocity", [] (juce::Rectangle<float> f)
{
    // A pencil over a rising bar.
    juce::Path p;
    p.startNewSubPath (8, 18);
    p.lineTo (10, 14);
    p.lineTo (17, 7);
    p.lineTo (19, 9);
    p.lineTo (12, 16);
    p.closeSubPath();
    p.startNewSubPath (15, 19);
    p.lineTo (20, 19);
    return atOrigin (f, p);
});

} // namespace
} // namespace vgk::art

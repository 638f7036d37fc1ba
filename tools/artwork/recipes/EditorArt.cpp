// The instrument editor's large pictures and its menu icons.
//
// Recipe "editorGround": the whole 1280 x 640 editor behind everything: graphite, the wells
//   of the menu row (seven buttons, the library selector, the preset bar) and the raised
//   panel of the pages from y 330 down.
// Recipe "guitarBody": the guitar of the instrument view, 1504 x 532, transparent around it:
//   a rosewood fingerboard with its frets where the fretboard's cells lie, and the spruce
//   body at the right with its sound hole and bridge; the editor shows its first 1280. The strings are widgets of their own.
// Recipe "guitarHead": the headstock left of the nut (the tuning pegs are widgets).
// Recipe "productMark": the title mark: a row of tessellated triangles with one lit edge.
// Line-icon shapes for the menu buttons and the library entries: riffer, strummer, tab, fx,
//   settings, sampleEdit, libFinger, libStrum, libPick.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

// Where the fretboard's cells end (instrument-view units), fret 0..20.
const float fretRightEdges[21] = { 283, 345, 394, 440, 483, 523, 562, 599, 634, 668, 699,
                                   728, 755, 779, 803, 825, 846, 866, 885, 903, 920 };
const float fretLeftEdges[21] = { 261, 293, 348, 397, 443, 486, 527, 566, 603, 638, 671,
                                  702, 731, 758, 783, 806, 828, 849, 869, 888, 906 };

void drawEditorGround (ArtFrame& a)
{
    auto& g = a.g;
    graphiteBackground (g, a.bounds(), a.random);

    // The menu row: a well per button, one for the library selector and one for the preset bar.
    for (int i = 0; i < 7; ++i)
        recessWell (g, { 10.0f + 47.0f * (float) i - 2.0f, 9.0f, 31.0f, 31.0f }, 5.0f);
    recessWell (g, { 337.0f, 9.0f, 48.0f, 31.0f }, 5.0f);
    recessWell (g, { 482.0f, 9.0f, 316.0f, 30.0f }, 6.0f);

    // The pages' panel, raised a little from the ground.
    raisedPanel (g, { 0.0f, 330.0f, 1280.0f, 310.0f }, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, 330.0f,
                                             juce::Colours::black.withAlpha (0.25f), 0.0f, 640.0f, false));
    g.fillRect (0.0f, 330.0f, 1280.0f, 310.0f);
    grain (g, { 0.0f, 330.0f, 1280.0f, 310.0f }, a.random, 0.012f);
}

/** Wood: a base gradient with seeded grain lines running along x. */
void woodFill (ArtFrame& a, const juce::Path& shape, juce::Colour light, juce::Colour dark, juce::Colour grainColour)
{
    auto& g = a.g;
    const auto b = shape.getBounds();
    g.setGradientFill (juce::ColourGradient (light, b.getX(), b.getY(), dark, b.getX(), b.getBottom(), false));
    g.fillPath (shape);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    for (float y = b.getY(); y < b.getBottom(); y += 0.8f + a.random.nextFloat() * 1.6f)
    {
        juce::Path line;
        line.startNewSubPath (b.getX(), y);
        line.quadraticTo (b.getCentreX(), y + a.random.nextFloat() * 2.0f - 1.0f, b.getRight(), y + a.random.nextFloat() - 0.5f);
        g.setColour (grainColour.withAlpha (0.06f + 0.12f * a.random.nextFloat()));
        g.strokePath (line, juce::PathStrokeType (0.4f + 0.5f * a.random.nextFloat()));
    }
}

juce::Path guitarBodyShape()
{
    // Upper bout at the neck joint (x 900), waist, and the wider lower bout closing at x 1486:
    // the editor shows the body to its 1280 edge, wider panes show the rest of it.
    juce::Path p;
    p.startNewSubPath (905.0f, 220.0f);
    p.cubicTo (905.0f, 120.0f, 960.0f, 40.0f, 1060.0f, 40.0f);
    p.cubicTo (1130.0f, 40.0f, 1140.0f, 90.0f, 1190.0f, 60.0f);
    p.cubicTo (1240.0f, 30.0f, 1300.0f, 2.0f, 1370.0f, 2.0f);
    p.cubicTo (1450.0f, 2.0f, 1486.0f, 100.0f, 1486.0f, 220.0f);
    p.cubicTo (1486.0f, 340.0f, 1450.0f, 438.0f, 1370.0f, 438.0f);
    p.cubicTo (1300.0f, 438.0f, 1240.0f, 410.0f, 1190.0f, 380.0f);
    p.cubicTo (1140.0f, 350.0f, 1130.0f, 400.0f, 1060.0f, 400.0f);
    p.cubicTo (960.0f, 400.0f, 905.0f, 320.0f, 905.0f, 220.0f);
    p.closeSubPath();
    return p;
}

void drawBody (ArtFrame& a)
{
    auto& g = a.g;
    const auto body = guitarBodyShape();
    dropShadow (g, body, 1.2f);
    woodFill (a, body, juce::Colour (0xffe4c48e), juce::Colour (0xffa97a44), juce::Colour (0xff5a3a1a));
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), 920.0f, 40.0f,
                                                 juce::Colours::black.withAlpha (0.3f), 1280.0f, 420.0f, false));
        g.fillPath (body);
    }
    g.setColour (juce::Colour (0xff1a120c));
    g.strokePath (body, juce::PathStrokeType (3.0f));
    g.setColour (juce::Colour (0xffe8dcc6).withAlpha (0.6f));
    g.strokePath (body, juce::PathStrokeType (1.0f), juce::AffineTransform::scale (0.985f, 0.97f, 1100.0f, 220.0f));

    // Sound hole under the pick, with a rosette in the accent.
    const juce::Point<float> hole (1015.0f, 221.0f);
    g.setColour (juce::Colour (0xff2a1a10));
    g.drawEllipse (hole.x - 62.0f, hole.y - 62.0f, 124.0f, 124.0f, 4.0f);
    g.setColour (palette::accent.withAlpha (0.8f));
    g.drawEllipse (hole.x - 56.0f, hole.y - 56.0f, 112.0f, 112.0f, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050403), hole.x, hole.y,
                                             juce::Colour (0xff1a130d), hole.x + 50.0f, hole.y, true));
    g.fillEllipse (hole.x - 50.0f, hole.y - 50.0f, 100.0f, 100.0f);

    // The bridge with its saddle, where the strings end.
    juce::Path bridge;
    bridge.addRoundedRectangle (1180.0f, 165.0f, 26.0f, 112.0f, 6.0f);
    dropShadow (g, bridge, 0.8f);
    g.setColour (juce::Colour (0xff2a1a12));
    g.fillPath (bridge);
    g.setColour (juce::Colour (0xffefe8da));
    g.fillRoundedRectangle (1188.0f, 172.0f, 3.0f, 98.0f, 1.5f);
}

void drawFingerboard (ArtFrame& a)
{
    auto& g = a.g;
    // The board tapers from the nut to the body, a little wider than the outer strings.
    juce::Path board;
    board.startNewSubPath (245.0f, 184.0f);
    board.lineTo (940.0f, 174.0f);
    board.lineTo (940.0f, 267.0f);
    board.lineTo (245.0f, 255.0f);
    board.closeSubPath();
    dropShadow (g, board, 1.0f);
    woodFill (a, board, juce::Colour (0xff4a2e20), juce::Colour (0xff2a1812), juce::Colour (0xff0e0806));

    // Position dots at frets 3, 5, 7, 9, 15, 17, 19 and two at 12.
    g.setColour (juce::Colour (0xffe8e2d6).withAlpha (0.85f));
    for (int fret : { 3, 5, 7, 9, 15, 17, 19 })
    {
        const float x = (fretLeftEdges[fret] + fretRightEdges[fret]) * 0.5f;
        g.fillEllipse (x - 4.0f, 216.0f, 8.0f, 8.0f);
    }
    const float twelve = (fretLeftEdges[12] + fretRightEdges[12]) * 0.5f;
    g.fillEllipse (twelve - 4.0f, 196.0f, 8.0f, 8.0f);
    g.fillEllipse (twelve - 4.0f, 236.0f, 8.0f, 8.0f);

    // Fret wires between the cells, the nut at fret 0.
    for (int f = 0; f < 20; ++f)
    {
        const float x = (fretRightEdges[f] + fretLeftEdges[f + 1]) * 0.5f;
        const float top = 183.0f - 9.0f * (x - 283.0f) / 657.0f, bottom = 256.0f + 11.0f * (x - 283.0f) / 657.0f;
        if (f == 0)
        {
            g.setColour (juce::Colour (0xffefe8da));
            g.fillRoundedRectangle (x - 3.0f, top - 1.0f, 6.0f, bottom - top + 2.0f, 1.5f);
            continue;
        }
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e8ec), x - 1.5f, top, juce::Colour (0xff7c8288), x + 1.5f, top, false));
        g.fillRect (x - 1.5f, top, 3.0f, bottom - top);
    }
}

void drawGuitarBody (ArtFrame& a)
{
    drawBody (a);
    drawFingerboard (a);
}

void drawGuitarHead (ArtFrame& a)
{
    auto& g = a.g;
    const float w = a.width, h = a.height;
    juce::Path head;
    head.startNewSubPath (w, h * 0.12f);
    head.lineTo (14.0f, 2.0f);
    head.quadraticTo (2.0f, h * 0.5f, 14.0f, h - 2.0f);
    head.lineTo (w, h * 0.88f);
    head.closeSubPath();
    dropShadow (g, head, 1.0f);
    woodFill (a, head, juce::Colour (0xff4a2e20), juce::Colour (0xff24150f), juce::Colour (0xff0e0806));
    g.setColour (juce::Colour (0xff120a06));
    g.strokePath (head, juce::PathStrokeType (1.5f));
    // The six string posts: three on each edge.
    for (int i = 0; i < 3; ++i)
        for (const float y : { h * 0.22f, h * 0.78f })
        {
            const float x = 56.0f + 56.0f * (float) i;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeef1f4), x - 4.0f, y - 4.0f, juce::Colour (0xff6c7075), x + 4.0f, y + 4.0f, false));
            g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
        }
}

/** The maker's mark, a tessellated band. on=dark (default) or on=light picks the ground its
    grey follows; a second frame is the pressed look (the accent deepened). */
void drawProductMark (ArtFrame& a)
{
    auto& g = a.g;
    const bool light = a.params.getString ("on", "dark") == "light";
    const auto grey = light ? palette::dialogText : palette::textOnDark;
    const auto lit = a.frame == 1 ? palette::accentPressed : palette::accent;
    const float side = a.height * 0.8f, top = a.height * 0.1f;
    for (int i = 0; i * side * 0.5f + side <= a.width; ++i)
    {
        const float x = (float) i * side * 0.5f;
        juce::Path t;
        if (i % 2 == 0)
            t.addTriangle (x, top + side * 0.866f, x + side * 0.5f, top, x + side, top + side * 0.866f);
        else
            t.addTriangle (x, top, x + side, top, x + side * 0.5f, top + side * 0.866f);
        const float shade = 0.35f + 0.5f * (float) (i % 3) / 2.0f;
        g.setColour (grey.withAlpha (shade));
        g.fillPath (t);
        if (i == 2)
        {
            g.setColour (lit);
            g.strokePath (t, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
}

const ArtRecipeRegistration ground ("editorGround", drawEditorGround);
const ArtRecipeRegistration body ("guitarBody", drawGuitarBody);
const ArtRecipeRegistration head ("guitarHead", drawGuitarHead);
const ArtRecipeRegistration mark ("productMark", drawProductMark);

//==============================================================================
// Menu and library icons (26-unit grid, centred in the frame).

juce::Path centred (juce::Rectangle<float> frame, juce::Path p)
{
    const float ox = std::floor ((frame.getWidth() - 26.0f) * 0.5f + 0.5f), oy = std::floor ((frame.getHeight() - 26.0f) * 0.5f + 0.5f);
    p.applyTransform (juce::AffineTransform::translation (ox, oy));
    return p;
}

const IconShapeRegistration riffer ("riffer", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a piano roll: three note bars on a beat line
    p.startNewSubPath (6, 8);   p.lineTo (11, 8);
    p.startNewSubPath (13, 13); p.lineTo (20, 13);
    p.startNewSubPath (8, 18);  p.lineTo (15, 18);
    p.startNewSubPath (6, 21);  p.lineTo (6, 5);
    return centred (f, p);
});

const IconShapeRegistration strummer ("strummer", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a pick over three strings
    for (float y : { 8.0f, 13.0f, 18.0f })
    {
        p.startNewSubPath (5, y);
        p.lineTo (21, y);
    }
    p.startNewSubPath (11, 5);
    p.quadraticTo (19, 5, 15, 13);
    p.quadraticTo (11, 5, 11, 5);
    return centred (f, p);
});

const IconShapeRegistration tab ("tab", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // tablature: lines with two fret marks
    for (float y : { 7.0f, 11.0f, 15.0f, 19.0f })
    {
        p.startNewSubPath (5, y);
        p.lineTo (21, y);
    }
    p.addEllipse (9.0f, 9.5f, 3.0f, 3.0f);
    p.addEllipse (15.0f, 13.5f, 3.0f, 3.0f);
    return centred (f, p);
});

const IconShapeRegistration fx ("fx", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // three faders
    for (int i = 0; i < 3; ++i)
    {
        const float x = 8.0f + 5.0f * (float) i, knob = i == 1 ? 9.0f : (i == 0 ? 15.0f : 12.0f);
        p.startNewSubPath (x, 6);
        p.lineTo (x, 20);
        p.addEllipse (x - 2.0f, knob - 2.0f, 4.0f, 4.0f);
    }
    return centred (f, p);
});

const IconShapeRegistration settings ("settings", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a cog: a ring with eight teeth
    p.addEllipse (9.5f, 9.5f, 7.0f, 7.0f);
    for (int i = 0; i < 8; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
        p.startNewSubPath (13.0f + 5.5f * std::cos (angle), 13.0f + 5.5f * std::sin (angle));
        p.lineTo (13.0f + 8.0f * std::cos (angle), 13.0f + 8.0f * std::sin (angle));
    }
    return centred (f, p);
});

const IconShapeRegistration sampleEdit ("sampleEdit", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a waveform with a level line
    p.startNewSubPath (5, 13);
    p.lineTo (8, 8); p.lineTo (11, 18); p.lineTo (14, 6); p.lineTo (17, 17); p.lineTo (19, 11); p.lineTo (21, 13);
    p.startNewSubPath (5, 21);
    p.lineTo (21, 21);
    return centred (f, p);
});

const IconShapeRegistration libFinger ("libFinger", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a finger coming down from above onto a string, its nail showing
    p.startNewSubPath (4, 20); p.lineTo (22, 20);
    p.startNewSubPath (10, 3);
    p.lineTo (10, 14);
    p.quadraticTo (10, 18, 13, 18);
    p.quadraticTo (16, 18, 16, 14);
    p.lineTo (16, 3);
    p.startNewSubPath (11.5f, 15);
    p.lineTo (11.5f, 12);
    p.lineTo (14.5f, 12);
    p.lineTo (14.5f, 15);
    return centred (f, p);
});

const IconShapeRegistration libStrum ("libStrum", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a downward sweep across the strings
    for (float y : { 7.0f, 11.0f, 15.0f, 19.0f })
    {
        p.startNewSubPath (4, y);
        p.lineTo (22, y);
    }
    p.startNewSubPath (10, 4); p.lineTo (16, 22);
    p.lineTo (17, 17);
    return centred (f, p);
});

const IconShapeRegistration libPick ("libPick", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a pick, its point down, over a string
    p.startNewSubPath (5, 7);
    p.quadraticTo (13, 3, 21, 7);
    p.lineTo (13, 19);
    p.closeSubPath();
    p.startNewSubPath (4, 22); p.lineTo (22, 22);
    return centred (f, p);
});

} // namespace
} // namespace vgk::art

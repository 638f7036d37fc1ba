// The mouse cursors of the riff editor's edit tools: a light shape in a dark outline (so it
// reads on the dark maps and on light notes alike), the acting part in the accent, on a
// transparent 26-unit frame. Each glyph is built around its tip, which the recipe puts on
// the hotspot the cursor set uses, so a click lands where the tool touches.
//
// Recipe "editCursor", parameters:
//   glyph=move|mute|pencil|eraser|duplicate|split|glue|pick
//   hx=X hy=Y     the hotspot in on-screen units (the tip of the glyph)

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

const juce::Colour cursorLight { 0xfff6f6f6 };
const juce::Colour cursorOutline = palette::recess;

/** Filled shapes and stroked lines of one glyph; `lit` parts are filled in the accent. */
struct Glyph
{
    juce::Path fills, strokes, lit;

    void transform (const juce::AffineTransform& t)
    {
        fills.applyTransform (t);
        strokes.applyTransform (t);
        lit.applyTransform (t);
    }
};

void drawGlyph (juce::Graphics& g, const Glyph& glyph)
{
    // The outline first: every part widened by 1 unit, then the light shape over it.
    const juce::PathStrokeType outline (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    const juce::PathStrokeType wideLine (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (cursorOutline);
    for (const auto* p : { &glyph.fills, &glyph.lit })
    {
        g.fillPath (*p);
        g.strokePath (*p, outline);
    }
    g.strokePath (glyph.strokes, wideLine);

    g.setColour (cursorLight);
    g.fillPath (glyph.fills);
    strokeIcon (g, glyph.strokes, cursorLight);
    g.setColour (palette::accent);
    g.fillPath (glyph.lit);
}

void addTriangle (juce::Path& p, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    p.addTriangle (a, b, c);
}

/** The pointer arrow with its tip at (0, 0). */
juce::Path pointer()
{
    juce::Path p;
    p.startNewSubPath (0.0f, 0.0f);
    p.lineTo (0.0f, 14.0f);
    p.lineTo (3.5f, 10.5f);
    p.lineTo (6.0f, 16.0f);
    p.lineTo (8.0f, 15.0f);
    p.lineTo (5.5f, 9.5f);
    p.lineTo (10.0f, 9.5f);
    p.closeSubPath();
    return p;
}

/** Glyphs are drawn with their tip at (0, 0), the tool's axis along +x where they have one. */
Glyph makeGlyph (const juce::String& name)
{
    Glyph glyph;
    const auto rotateUpRight = juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f);

    if (name == "move")
    {
        // Four arrows out of the centre.
        glyph.strokes.startNewSubPath (-8.0f, 0.0f);
        glyph.strokes.lineTo (8.0f, 0.0f);
        glyph.strokes.startNewSubPath (0.0f, -8.0f);
        glyph.strokes.lineTo (0.0f, 8.0f);
        for (int i = 0; i < 4; ++i)
        {
            juce::Path head;
            addTriangle (head, { 11.0f, 0.0f }, { 7.0f, -3.5f }, { 7.0f, 3.5f });
            head.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::halfPi));
            glyph.fills.addPath (head);
        }
    }
    else if (name == "mute")
    {
        // A ring with a slash through it and a dot on the hotspot.
        glyph.strokes.addEllipse (-7.0f, -7.0f, 14.0f, 14.0f);
        glyph.strokes.startNewSubPath (-5.0f, 5.0f);
        glyph.strokes.lineTo (5.0f, -5.0f);
        glyph.lit.addEllipse (-2.0f, -2.0f, 4.0f, 4.0f);
    }
    else if (name == "pencil")
    {
        glyph.lit.addTriangle (0.0f, 0.0f, 3.0f, -1.5f, 3.0f, 1.5f);
        glyph.fills.startNewSubPath (3.0f, -1.5f);
        glyph.fills.lineTo (5.5f, -3.0f);
        glyph.fills.lineTo (5.5f, 3.0f);
        glyph.fills.lineTo (3.0f, 1.5f);
        glyph.fills.closeSubPath();
        glyph.fills.addRectangle (6.5f, -3.0f, 9.0f, 6.0f);
        glyph.fills.addRoundedRectangle (16.5f, -3.0f, 3.0f, 6.0f, 1.0f);
        glyph.transform (rotateUpRight);
    }
    else if (name == "eraser")
    {
        // The rubber end touches at the tip; the sleeve follows.
        glyph.lit.addRoundedRectangle (0.0f, -4.0f, 5.0f, 8.0f, 1.0f);
        glyph.fills.addRoundedRectangle (6.0f, -4.0f, 9.0f, 8.0f, 1.0f);
        glyph.transform (rotateUpRight);
    }
    else if (name == "duplicate" || name == "split")
    {
        glyph.fills = pointer();
        if (name == "duplicate")
        {
            // A plus: a copy is made.
            glyph.lit.addRectangle (14.0f, 12.5f, 2.0f, 6.0f);
            glyph.lit.addRectangle (12.0f, 14.5f, 6.0f, 2.0f);
        }
        else
        {
            // A note cut in two: two bars either side of the cut.
            glyph.lit.addRectangle (10.5f, 12.0f, 3.0f, 3.0f);
            glyph.lit.addRectangle (16.5f, 12.0f, 3.0f, 3.0f);
            glyph.strokes.startNewSubPath (15.0f, 9.5f);
            glyph.strokes.lineTo (15.0f, 17.5f);
        }
    }
    else if (name == "glue")
    {
        // A tube whose nozzle touches at the tip, and a drop beside it.
        juce::Path tube;
        tube.startNewSubPath (0.0f, 0.0f);
        tube.lineTo (4.0f, -1.2f);
        tube.lineTo (6.5f, -3.5f);
        tube.lineTo (15.5f, -3.5f);
        tube.lineTo (15.5f, 3.5f);
        tube.lineTo (6.5f, 3.5f);
        tube.lineTo (4.0f, 1.2f);
        tube.closeSubPath();
        glyph.fills.addPath (tube);
        glyph.fills.addRectangle (16.5f, -4.5f, 2.0f, 9.0f);
        glyph.transform (rotateUpRight);
        glyph.lit.addEllipse (-4.0f, 2.0f, 3.0f, 3.5f);
    }
    else if (name == "pick")
    {
        // A plectrum pointing down, its point on the string.
        glyph.fills.startNewSubPath (0.0f, 0.0f);
        glyph.fills.cubicTo (-4.0f, -3.0f, -7.5f, -9.0f, -7.0f, -12.5f);
        glyph.fills.cubicTo (-6.5f, -16.0f, 6.5f, -16.0f, 7.0f, -12.5f);
        glyph.fills.cubicTo (7.5f, -9.0f, 4.0f, -3.0f, 0.0f, 0.0f);
        glyph.fills.closeSubPath();
        glyph.lit.addEllipse (-2.0f, -12.0f, 4.0f, 4.0f);
    }
    return glyph;
}

void drawEditCursor (ArtFrame& a)
{
    auto glyph = makeGlyph (a.params.getString ("glyph"));
    glyph.transform (juce::AffineTransform::translation ((float) a.params.getInt ("hx", 13), (float) a.params.getInt ("hy", 13)));
    drawGlyph (a.g, glyph);
}

const ArtRecipeRegistration editCursor ("editCursor", drawEditCursor);

} // namespace
} // namespace vgk::art

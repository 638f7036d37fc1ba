// The riff editor's MIDI tools page: the row icons of its boxes and sliders, the chord circle
// of the dice (a ring of twelve pitch-class segments around a well that holds the dice
// button, and a strip with one lit segment per frame) and the dice button itself.
//
// Recipe "chordCircle", parameters:
//   part=ground|lit       ground: the ring's track with every segment unlit and the centre
//                         well; lit: frame i shows segment i in the accent, nothing else
//   segments=N            segments around the ring (12), the first centred at the top,
//                         the others following clockwise
// Recipe "diceButton", parameters:
//   states=normal,pressed a raised die showing five pips; pressed it sinks a little and its
//                         pips take the accent

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

// ----- row icons ------------------------------------------------------------------------------

const IconShapeRegistration rootNote ("rootNote", [] (juce::Rectangle<float> f)
{
    // A note head on a stem, resting on a line: the chord's root.
    juce::Path p;
    p.addEllipse (7, 14, 7, 5);
    p.startNewSubPath (14, 16);
    p.lineTo (14, 6);
    p.lineTo (19, 8);
    p.startNewSubPath (5, 21);
    p.lineTo (21, 21);
    return onGrid (f, p);
});

const IconShapeRegistration noteDensity ("noteDensity", [] (juce::Rectangle<float> f)
{
    // Ticks on a time line, crowding toward the right: how many notes the measure gets.
    juce::Path p;
    p.startNewSubPath (4, 19);
    p.lineTo (22, 19);
    for (float x : { 5.0f, 11.0f, 15.0f, 18.0f, 21.0f })
    {
        p.startNewSubPath (x, 16);
        p.lineTo (x, 8);
    }
    return onGrid (f, p);
});

const IconShapeRegistration patternStyle ("patternStyle", [] (juce::Rectangle<float> f)
{
    // A rising and falling arpeggio line over a strum stroke.
    juce::Path p;
    p.startNewSubPath (4, 15);
    p.lineTo (8, 9);
    p.lineTo (12, 15);
    p.lineTo (16, 9);
    p.startNewSubPath (20, 6);
    p.lineTo (20, 20);
    p.startNewSubPath (18, 18);
    p.lineTo (20, 20);
    p.lineTo (22, 18);
    return onGrid (f, p);
});

const IconShapeRegistration chordStack ("chordStack", [] (juce::Rectangle<float> f)
{
    // Three stacked note heads on a shared stem: a chord's type.
    juce::Path p;
    p.addEllipse (8, 17, 6, 4);
    p.addEllipse (8, 11.5f, 6, 4);
    p.addEllipse (8, 6, 6, 4);
    p.startNewSubPath (14, 19);
    p.lineTo (14, 4);
    p.startNewSubPath (18, 10);
    p.lineTo (22, 10);
    p.startNewSubPath (18, 15);
    p.lineTo (22, 15);
    return onGrid (f, p);
});

const IconShapeRegistration timeHumanize ("timeHumanize", [] (juce::Rectangle<float> f)
{
    // A clock face with arrows pointing both ways in time.
    juce::Path p;
    p.addEllipse (8, 5, 10, 10);
    p.startNewSubPath (13, 7.5f);
    p.lineTo (13, 10);
    p.lineTo (15, 11.5f);
    p.startNewSubPath (5, 20);
    p.lineTo (21, 20);
    p.startNewSubPath (7, 18);
    p.lineTo (5, 20);
    p.lineTo (7, 22);
    p.startNewSubPath (19, 18);
    p.lineTo (21, 20);
    p.lineTo (19, 22);
    return onGrid (f, p);
});

const IconShapeRegistration velocityHumanize ("velocityHumanize", [] (juce::Rectangle<float> f)
{
    // Velocity stems of uneven heights with their heads.
    juce::Path p;
    const float tops[] = { 11, 6, 14, 8, 12 };
    for (int i = 0; i < 5; ++i)
    {
        const float x = 5.0f + 4.0f * (float) i;
        p.startNewSubPath (x, 21);
        p.lineTo (x, tops[i] + 2.0f);
        p.addEllipse (x - 1.0f, tops[i], 2.0f, 2.0f);
    }
    return onGrid (f, p);
});

// ----- the chord circle -----------------------------------------------------------------------

struct Ring
{
    juce::Point<float> centre;
    float outer = 0, inner = 0, well = 0;
};

Ring ringOf (const ArtFrame& a)
{
    const float size = juce::jmin (a.width, a.height);
    Ring r;
    r.centre = a.bounds().getCentre();
    // The ring keeps 12 units clear of the image's edges: the page shows the circle 6 units
    // past its left edge, and the ring must stay whole inside the page.
    r.outer = size * 0.5f - 12.0f;
    r.inner = r.outer * 0.62f;
    r.well = r.inner - 4.0f;
    return r;
}

/** Segment i of n: an annular wedge centred at i * 360 / n degrees clockwise from the top,
    with a gap of `gap` units on both sides. */
juce::Path segmentPath (const Ring& r, int i, int n, float gap)
{
    const float step = juce::MathConstants<float>::twoPi / (float) n;
    const float mid = step * (float) i;
    const float outerGap = gap / r.outer, innerGap = gap / r.inner;
    juce::Path p;
    p.addCentredArc (r.centre.x, r.centre.y, r.outer, r.outer, 0.0f, mid - step * 0.5f + outerGap,
                     mid + step * 0.5f - outerGap, true);
    p.addCentredArc (r.centre.x, r.centre.y, r.inner, r.inner, 0.0f, mid + step * 0.5f - innerGap,
                     mid - step * 0.5f + innerGap, false);
    p.closeSubPath();
    return p;
}

void drawCircleGround (ArtFrame& a, const Ring& r, int n)
{
    // The ring is a groove cut into the page; the segments are dark keys set into it.
    juce::Path track;
    track.addEllipse (juce::Rectangle<float> (r.outer * 2 + 3, r.outer * 2 + 3).withCentre (r.centre));
    track.setUsingNonZeroWinding (false);
    track.addEllipse (juce::Rectangle<float> (r.inner * 2 - 3, r.inner * 2 - 3).withCentre (r.centre));
    a.g.setGradientFill (juce::ColourGradient (palette::recess.darker (0.3f), r.centre.x, r.centre.y - r.outer,
                                               palette::recess, r.centre.x, r.centre.y + r.outer, false));
    a.g.fillPath (track);

    for (int i = 0; i < n; ++i)
    {
        const auto seg = segmentPath (r, i, n, 0.75f);
        const auto box = seg.getBounds();
        a.g.setGradientFill (juce::ColourGradient (palette::panel.brighter (0.1f), box.getX(), box.getY(),
                                                   palette::panel.darker (0.2f), box.getX(), box.getBottom(), false));
        a.g.fillPath (seg);
        a.g.setColour (juce::Colours::white.withAlpha (0.06f));
        a.g.strokePath (seg, juce::PathStrokeType (0.5f));
    }

    // The well the dice button sits in, and a faint lip where the light catches its edge.
    juce::Path well;
    well.addEllipse (juce::Rectangle<float> (r.well * 2, r.well * 2).withCentre (r.centre));
    a.g.setGradientFill (juce::ColourGradient (palette::recess.darker (0.4f), r.centre.x, r.centre.y - r.well,
                                               palette::recess.brighter (0.05f), r.centre.x, r.centre.y + r.well, false));
    a.g.fillPath (well);
    a.g.setColour (juce::Colours::white.withAlpha (0.08f));
    a.g.drawEllipse (juce::Rectangle<float> (r.well * 2, r.well * 2).withCentre (r.centre).translated (0, 0.5f), 0.5f);
}

void drawLitSegment (ArtFrame& a, const Ring& r, int i, int n)
{
    const auto seg = segmentPath (r, i, n, 0.75f);
    const auto box = seg.getBounds();
    a.g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.15f), box.getX(), box.getY(),
                                               palette::accent.darker (0.25f), box.getX(), box.getBottom(), false));
    a.g.fillPath (seg);
    a.g.setColour (juce::Colours::white.withAlpha (0.25f));
    a.g.strokePath (seg, juce::PathStrokeType (0.5f));
}

void drawChordCircle (ArtFrame& a)
{
    const int n = juce::jmax (1, a.params.getInt ("segments", 12));
    const auto ring = ringOf (a);
    if (a.params.getString ("part", "ground") == "lit")
        drawLitSegment (a, ring, a.frame % n, n);
    else
        drawCircleGround (a, ring, n);
}

const ArtRecipeRegistration chordCircle ("chordCircle", drawChordCircle);

// ----- the dice button ------------------------------------------------------------------------

void drawDiceButton (ArtFrame& a)
{
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "normal,pressed"), ",", "");
    const bool pressed = states[juce::jmin (a.frame, states.size() - 1)] == "pressed";
    const float size = juce::jmin (a.width, a.height) * 0.64f;
    auto body = juce::Rectangle<float> (size, size).withCentre (a.bounds().getCentre());
    if (pressed)
        body = body.translated (0, 1.0f);
    const float corner = size * 0.2f;

    juce::Path shape;
    shape.addRoundedRectangle (body, corner);
    dropShadow (a.g, shape, pressed ? 0.5f : 1.0f);
    const auto top = pressed ? palette::panel : palette::panel.brighter (0.3f);
    const auto bottom = pressed ? palette::panel.darker (0.2f) : palette::panel.darker (0.05f);
    a.g.setGradientFill (juce::ColourGradient (top, body.getX(), body.getY(), bottom, body.getX(), body.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (juce::Colour (0xff55585e));
    a.g.strokePath (shape, juce::PathStrokeType (0.75f));
    if (! pressed)
    {
        a.g.setColour (juce::Colours::white.withAlpha (0.18f));
        a.g.fillRect (body.getX() + corner, body.getY() + 0.75f, body.getWidth() - 2 * corner, 0.5f);
    }

    // Five pips, each a small recess.
    const float pip = size * 0.17f, inset = size * 0.27f;
    const auto c = body.getCentre();
    const juce::Point<float> centres[] = { c, { body.getX() + inset, body.getY() + inset },
                                           { body.getRight() - inset, body.getY() + inset },
                                           { body.getX() + inset, body.getBottom() - inset },
                                           { body.getRight() - inset, body.getBottom() - inset } };
    for (const auto& p : centres)
    {
        const auto dot = juce::Rectangle<float> (pip, pip).withCentre (p);
        a.g.setColour (pressed ? palette::accent : palette::textOnDark);
        a.g.fillEllipse (dot);
        a.g.setColour (juce::Colours::black.withAlpha (0.25f));
        a.g.drawEllipse (dot, 0.4f);
    }
}

const ArtRecipeRegistration diceButton ("diceButton", drawDiceButton);

} // namespace
} // namespace vgk::art

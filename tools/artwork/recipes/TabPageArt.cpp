// The Tab page: its ground (a sheet of tablature paper let into the graphite page above one
// row of transport and option controls) and the icons of its buttons and captions.
//
// Recipe "tabGround": the 1280 x 310 page. The paper sits where the tab viewer lies
//   (42, 40, 1188 x 183) in the warm grey the notation's marks blank their background with,
//   so fret numbers over string lines read as printed; the row below (y 274, 26 high) has
//   display wells behind the four value fields and the track list, and faint grooves
//   between the groups of buttons.
// The buttons use the main page's "iconButton" recipe (round faces) with the shapes below;
// the captions left of the value fields use "lineIcon" on dark ground.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

const juce::Colour paperTop { 0xffe8e8de };
const juce::Colour paperBottom { 0xffdcdcd0 };

void drawPaper (juce::Graphics& g, juce::Rectangle<float> sheet, juce::Random& random)
{
    juce::Path shape;
    shape.addRoundedRectangle (sheet, 3.0f);
    recessWell (g, sheet.expanded (4.0f), 6.0f);
    g.setGradientFill (juce::ColourGradient (paperTop, sheet.getX(), sheet.getY(), paperBottom, sheet.getX(), sheet.getBottom(), false));
    g.fillPath (shape);
    {
        // A faint fibre in the paper, and the shade of the well's upper wall over its top.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (shape);
        grain (g, sheet, random, 0.012f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.18f), 0.0f, sheet.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, sheet.getY() + 5.0f, false));
        g.fillRect (sheet.withHeight (5.0f));
    }
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (shape, juce::PathStrokeType (0.75f));
}

void drawTabGround (ArtFrame& a)
{
    auto& g = a.g;
    graphiteBackground (g, a.bounds(), a.random);
    raisedPanel (g, { 6.0f, 6.0f, 1268.0f, 298.0f }, 6.0f);
    drawPaper (g, { 42.0f, 40.0f, 1188.0f, 183.0f }, a.random);

    // The control row: the value fields and the track list are displays.
    const float rowY = 274.0f, rowH = 26.0f;
    for (const float x : { 195.0f, 292.0f, 991.0f, 1088.0f })
        recessWell (g, { x, rowY, 60.0f, rowH }, 4.0f);
    recessWell (g, { 362.0f, rowY, 120.0f, rowH }, 4.0f);

    // Grooves between the groups: export | values | track | transport | playback | convert | values.
    for (const float x : { 58.0f, 357.0f, 497.0f, 759.0f, 867.0f, 950.0f, 1153.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (juce::Rectangle<float> (x, rowY + 1.0f, 1.0f, rowH - 2.0f));
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, rowY + 1.0f, 0.5f, rowH - 2.0f));
    }
}

const ArtRecipeRegistration ground ("tabGround", drawTabGround);

//==============================================================================
// Button icons (26-unit grid).

const IconShapeRegistration dragOut ("dragOut", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a page with an arrow leaving it
    p.startNewSubPath (13, 6);
    p.lineTo (7, 6);
    p.lineTo (7, 20);
    p.lineTo (17, 20);
    p.lineTo (17, 15);
    p.startNewSubPath (12, 13);
    p.lineTo (20, 7);
    p.startNewSubPath (15, 7);
    p.lineTo (20, 7);
    p.lineTo (20, 12);
    return p;
});

/** The icon of the opposite direction: the shape mirrored about the grid's middle. */
juce::Path mirrored (juce::Path p)
{
    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (26.0f, 0.0f));
    return p;
}

juce::Path firstBarShape()
{
    juce::Path p;   // a bar line and a play mark pointing at it
    p.startNewSubPath (8, 7);
    p.lineTo (8, 19);
    p.startNewSubPath (18, 8);
    p.lineTo (10, 13);
    p.lineTo (18, 18);
    p.closeSubPath();
    return p;
}

juce::Path previousMarkerShape()
{
    juce::Path p;   // a marker flag on its pole, and an arrow back to it
    p.startNewSubPath (15, 20);
    p.lineTo (15, 6);
    p.lineTo (22, 8.5f);
    p.lineTo (15, 11);
    p.startNewSubPath (11, 16);
    p.lineTo (5, 16);
    p.startNewSubPath (7.5f, 13.5f);
    p.lineTo (5, 16);
    p.lineTo (7.5f, 18.5f);
    return p;
}

const IconShapeRegistration firstBar ("firstBar", [] (juce::Rectangle<float>) { return firstBarShape(); });
const IconShapeRegistration lastBar ("lastBar", [] (juce::Rectangle<float>) { return mirrored (firstBarShape()); });
const IconShapeRegistration previousMarker ("previousMarker", [] (juce::Rectangle<float>) { return previousMarkerShape(); });
const IconShapeRegistration nextMarker ("nextMarker", [] (juce::Rectangle<float>) { return mirrored (previousMarkerShape()); });

const IconShapeRegistration loopArrows ("loopArrows", [] (juce::Rectangle<float>)
{
    juce::Path p;   // two arrows chasing round a rounded loop
    p.startNewSubPath (18, 9);
    p.lineTo (9, 9);
    p.quadraticTo (5, 9, 5, 13);
    p.startNewSubPath (8, 17);
    p.lineTo (17, 17);
    p.quadraticTo (21, 17, 21, 13);
    p.startNewSubPath (16, 6.5f);
    p.lineTo (18.5f, 9);
    p.lineTo (16, 11.5f);
    p.startNewSubPath (10, 14.5f);
    p.lineTo (7.5f, 17);
    p.lineTo (10, 19.5f);
    return p;
});

const IconShapeRegistration hostFollow ("hostFollow", [] (juce::Rectangle<float>)
{
    juce::Path p;   // the host's transport (a play mark) linked to the tab's lines
    p.startNewSubPath (5, 8);
    p.lineTo (10, 11);
    p.lineTo (5, 14);
    p.closeSubPath();
    p.startNewSubPath (10, 18);
    p.lineTo (13, 18);
    for (float y : { 8.0f, 13.0f, 18.0f })
    {
        p.startNewSubPath (14, y);
        p.lineTo (21, y);
    }
    p.startNewSubPath (12, 11);
    p.lineTo (13, 11);
    return p;
});

const IconShapeRegistration tempoSync ("tempoSync", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a metronome: its body and swinging rod
    p.startNewSubPath (9, 20);
    p.lineTo (11.5f, 6);
    p.lineTo (14.5f, 6);
    p.lineTo (17, 20);
    p.closeSubPath();
    p.startNewSubPath (13, 17);
    p.lineTo (19, 8);
    return p;
});

const IconShapeRegistration strumFixed ("strumFixed", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a stopwatch: a fixed time
    p.addEllipse (7.0f, 8.0f, 12.0f, 12.0f);
    p.startNewSubPath (13, 14);
    p.lineTo (13, 10.5f);
    p.startNewSubPath (11, 5);
    p.lineTo (15, 5);
    p.startNewSubPath (13, 5);
    p.lineTo (13, 8);
    return p;
});

//==============================================================================
// Caption icons of the four value fields (drawn on dark ground).

const IconShapeRegistration swingFeel ("swingFeel", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a long and a short note: the swung pair
    p.addEllipse (6.0f, 16.0f, 5.0f, 4.0f);
    p.addEllipse (15.0f, 16.0f, 5.0f, 4.0f);
    p.startNewSubPath (11, 18);
    p.lineTo (11, 7);
    p.lineTo (20, 7);
    p.lineTo (20, 18);
    p.startNewSubPath (16, 10);
    p.lineTo (20, 10);
    return onGrid (f, p);
});

juce::Path velocityBars (std::initializer_list<float> heights, juce::Rectangle<float> f)
{
    juce::Path p;
    float x = 6.0f;
    for (const float h : heights)
    {
        p.startNewSubPath (x, 20);
        p.lineTo (x, 20.0f - h);
        x += 4.0f;
    }
    return onGrid (f, p);
}

const IconShapeRegistration velocityHumanise ("velocityHumanise", [] (juce::Rectangle<float> f)
{
    return velocityBars ({ 9.0f, 13.0f, 7.0f, 11.0f }, f);   // uneven strengths
});

const IconShapeRegistration velocityProportion ("velocityProportion", [] (juce::Rectangle<float> f)
{
    return velocityBars ({ 4.0f, 7.0f, 10.0f, 13.0f }, f);   // a rising scale of strengths
});

const IconShapeRegistration strumTime ("strumTime", [] (juce::Rectangle<float> f)
{
    juce::Path p;   // a stroke across the strings, with its spread
    for (float y : { 8.0f, 12.0f, 16.0f, 20.0f })
    {
        p.startNewSubPath (5, y);
        p.lineTo (12, y);
    }
    p.startNewSubPath (15, 7);
    p.lineTo (21, 20);
    p.startNewSubPath (17, 20);
    p.lineTo (21, 20);
    p.lineTo (21, 16);
    return onGrid (f, p);
});

} // namespace
} // namespace vgk::art

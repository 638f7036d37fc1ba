// The settings window's and the sample editor's art: the page tabs' icons, the radio
// buttons, the About page's link icons and the maker's mark, and the title badges.
//
// Icon shapes (for "lineIcon"): "midi" (a five-pin socket), "display" (a monitor),
// "about" (an info circle), "deselectAll" (a dashed square crossed out), and the link icons
// "people", "cloud", "video", "chat", "forum" (no letters, no brand marks).
// Recipe "radioDot": a round light option button; frame 0 empty ring, frame 1 the ring in
//   the accent with a dot.
// Recipe "iconBadge", parameters: shape=NAME, a registered icon shape drawn in white on the
//   round accent badge of the dialog titles.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

juce::Path onGrid (juce::Rectangle<float> frame, juce::Path path)
{
    const float ox = std::floor ((frame.getWidth() - 26.0f) * 0.5f + 0.5f);
    const float oy = std::floor ((frame.getHeight() - 26.0f) * 0.5f + 0.5f);
    path.applyTransform (juce::AffineTransform::translation (ox, oy));
    return path;
}

const IconShapeRegistration midi ("midi", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (5.0f, 5.0f, 16.0f, 16.0f);
    // Five pins on an arc and the key notch at the top.
    for (int i = 0; i < 5; ++i)
    {
        const float angle = juce::MathConstants<float>::pi * (0.0f + 0.25f * (float) i);
        const float x = 13.0f + 4.5f * std::cos (angle), y = 13.0f + 4.5f * std::sin (angle);
        p.startNewSubPath (x, y);
        p.lineTo (x + 0.01f, y);
    }
    p.startNewSubPath (12.0f, 5.0f);
    p.lineTo (12.0f, 7.0f);
    p.lineTo (14.0f, 7.0f);
    p.lineTo (14.0f, 5.0f);
    return onGrid (f, p);
});

const IconShapeRegistration display ("display", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (5.0f, 6.0f, 16.0f, 11.0f, 1.5f);
    p.startNewSubPath (13.0f, 17.0f);
    p.lineTo (13.0f, 20.0f);
    p.startNewSubPath (9.0f, 20.0f);
    p.lineTo (17.0f, 20.0f);
    return onGrid (f, p);
});

const IconShapeRegistration about ("about", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (5.0f, 5.0f, 16.0f, 16.0f);
    p.startNewSubPath (13.0f, 9.0f);
    p.lineTo (13.0f, 9.01f);
    p.startNewSubPath (13.0f, 12.0f);
    p.lineTo (13.0f, 17.0f);
    return onGrid (f, p);
});

const IconShapeRegistration deselectAll ("deselectAll", [] (juce::Rectangle<float> f)
{
    // The select-all square, crossed out.
    juce::Path cross;
    cross.startNewSubPath (10.0f, 10.0f);
    cross.lineTo (16.0f, 16.0f);
    cross.startNewSubPath (16.0f, 10.0f);
    cross.lineTo (10.0f, 16.0f);
    auto p = iconShapes().at ("selectAll") (f);
    p.addPath (onGrid (f, cross));
    return p;
});

const IconShapeRegistration people ("people", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (7.0f, 6.0f, 6.0f, 6.0f);
    p.addEllipse (15.0f, 8.0f, 4.0f, 4.0f);
    p.startNewSubPath (5.0f, 20.0f);
    p.cubicTo (5.0f, 14.0f, 15.0f, 14.0f, 15.0f, 20.0f);
    p.startNewSubPath (16.0f, 15.0f);
    p.cubicTo (19.0f, 15.0f, 21.0f, 16.5f, 21.0f, 19.0f);
    return onGrid (f, p);
});

const IconShapeRegistration cloud ("cloud", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (8.0f, 18.0f);
    p.cubicTo (4.0f, 18.0f, 4.0f, 12.5f, 8.0f, 12.5f);
    p.cubicTo (8.5f, 8.0f, 14.5f, 7.0f, 16.0f, 11.0f);
    p.cubicTo (20.0f, 10.5f, 22.0f, 18.0f, 18.0f, 18.0f);
    p.closeSubPath();
    return onGrid (f, p);
});

const IconShapeRegistration video ("video", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (5.0f, 7.0f, 16.0f, 12.0f, 3.0f);
    p.startNewSubPath (11.5f, 10.5f);
    p.lineTo (15.5f, 13.0f);
    p.lineTo (11.5f, 15.5f);
    p.closeSubPath();
    return onGrid (f, p);
});

const IconShapeRegistration chat ("chat", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (6.0f, 7.0f);
    p.lineTo (20.0f, 7.0f);
    p.lineTo (20.0f, 16.0f);
    p.lineTo (12.0f, 16.0f);
    p.lineTo (8.0f, 20.0f);
    p.lineTo (8.0f, 16.0f);
    p.lineTo (6.0f, 16.0f);
    p.closeSubPath();
    return onGrid (f, p);
});

const IconShapeRegistration forum ("forum", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (4.0f, 6.0f, 11.0f, 8.0f, 2.0f);
    p.startNewSubPath (17.0f, 10.0f);
    p.lineTo (22.0f, 10.0f);
    p.lineTo (22.0f, 17.0f);
    p.lineTo (20.0f, 17.0f);
    p.lineTo (20.0f, 20.0f);
    p.lineTo (17.0f, 17.0f);
    p.lineTo (11.0f, 17.0f);
    p.lineTo (11.0f, 16.0f);
    return onGrid (f, p);
});

void drawRadioDot (ArtFrame& a)
{
    const bool on = a.frame == 1;
    const auto ring = a.bounds().reduced (1.0f);
    a.g.setColour (juce::Colours::white);
    a.g.fillEllipse (ring);
    a.g.setColour (on ? palette::accent : juce::Colour (0xff9a9a9a));
    a.g.drawEllipse (ring.reduced (0.5f), on ? 1.5f : 1.0f);
    if (on)
    {
        a.g.setColour (palette::accent);
        a.g.fillEllipse (ring.reduced (ring.getWidth() * 0.28f));
        return;
    }
    // The light from above: the upper inner edge is in shade.
    a.g.setColour (juce::Colours::black.withAlpha (0.08f));
    a.g.drawEllipse (ring.reduced (1.5f).translated (0.0f, 0.5f), 0.75f);
}

void drawIconBadge (ArtFrame& a)
{
    const auto disc = accentBadge (a.g, a.bounds());
    const auto shape = iconShapes().find (a.params.getString ("shape"));
    if (shape == iconShapes().end())
        return;
    // The 26-unit icon scaled onto the disc, 1.5-unit strokes in white.
    auto path = shape->second ({ 0.0f, 0.0f, 26.0f, 26.0f });
    const float scale = disc.getWidth() * 0.7f / 26.0f;
    path.applyTransform (juce::AffineTransform::translation (-13.0f, -13.0f)
                             .scaled (scale)
                             .translated (disc.getCentreX(), disc.getCentreY()));
    strokeIcon (a.g, path, juce::Colours::white, 1.5f);
}

const ArtRecipeRegistration radioDot ("radioDot", drawRadioDot);
const ArtRecipeRegistration iconBadge ("iconBadge", drawIconBadge);

} // namespace
} // namespace vgk::art

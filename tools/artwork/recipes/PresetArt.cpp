// The preset windows' art: the bar and browser line icons, the tree's folder and arrows,
// and the round title badges of the effects, strummer and riff browsers.
//
// Icon shapes (for "lineIcon"): "previous", "next" (chevrons), "save" (a tray with a
// downward arrow), "search" (a lens), "refresh" (an open circle with an arrow head),
// "collapsed" and "expanded" (the tree's small arrows), "folder", "play".
// Recipe "titleBadge", parameters: mark=fx|strummer|riffer, the white mark on the accent
// badge (fx: two slider tracks with their knobs; strummer: three strings crossed by a
// stroke; riffer: two beamed notes).

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    return p;
}

const IconShapeRegistration previous ("previous", [] (juce::Rectangle<float> f)
{
    return onGrid (f, polyline ({ { 15, 7 }, { 9, 13 }, { 15, 19 } }));
});

const IconShapeRegistration next ("next", [] (juce::Rectangle<float> f)
{
    return onGrid (f, polyline ({ { 11, 7 }, { 17, 13 }, { 11, 19 } }));
});

const IconShapeRegistration save ("save", [] (juce::Rectangle<float> f)
{
    auto p = polyline ({ { 7, 15 }, { 7, 19 }, { 19, 19 }, { 19, 15 } });
    p.startNewSubPath (13, 6);
    p.lineTo (13, 15);
    p.startNewSubPath (9, 11);
    p.lineTo (13, 15);
    p.lineTo (17, 11);
    return onGrid (f, p);
});

const IconShapeRegistration search ("search", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (7.0f, 7.0f, 9.0f, 9.0f);
    p.startNewSubPath (15, 15);
    p.lineTo (19, 19);
    return onGrid (f, p);
});

const IconShapeRegistration refresh ("refresh", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addCentredArc (13.0f, 13.0f, 6.0f, 6.0f, 0.0f, 0.5f, juce::MathConstants<float>::twoPi - 0.2f, true);
    p.startNewSubPath (13, 4.5f);
    p.lineTo (15.5f, 7);
    p.lineTo (13, 9.5f);
    return onGrid (f, p);
});

const IconShapeRegistration collapsed ("collapsed", [] (juce::Rectangle<float> f)
{
    return onGrid (f, polyline ({ { 11, 9 }, { 15, 13 }, { 11, 17 } }));
});

const IconShapeRegistration expanded ("expanded", [] (juce::Rectangle<float> f)
{
    return onGrid (f, polyline ({ { 9, 11 }, { 13, 15 }, { 17, 11 } }));
});

const IconShapeRegistration folder ("folder", [] (juce::Rectangle<float> f)
{
    auto p = polyline ({ { 6, 18 }, { 6, 8 }, { 11, 8 }, { 13, 10 }, { 20, 10 }, { 20, 18 } });
    p.closeSubPath();
    p.startNewSubPath (6, 12);
    p.lineTo (20, 12);
    return onGrid (f, p);
});

const IconShapeRegistration play ("play", [] (juce::Rectangle<float> f)
{
    auto p = polyline ({ { 10, 8 }, { 18, 13 }, { 10, 18 } });
    p.closeSubPath();
    return onGrid (f, p);
});

void drawTitleBadge (ArtFrame& a)
{
    const auto disc = accentBadge (a.g, a.bounds());
    const auto c = disc.getCentre();
    const float u = disc.getWidth() / 24.0f;   // the mark's unit: the disc is 24 units wide
    const auto mark = a.params.getString ("mark", "fx");
    juce::Path p;

    if (mark == "fx")
    {
        for (float dx : { -4.0f, 4.0f })
        {
            p.startNewSubPath (c.x + dx * u, c.y - 6.0f * u);
            p.lineTo (c.x + dx * u, c.y + 6.0f * u);
        }
        strokeIcon (a.g, p, juce::Colours::white, 1.5f);
        a.g.setColour (juce::Colours::white);
        a.g.fillEllipse (c.x - 6.0f * u, c.y - 4.5f * u, 4.0f * u, 4.0f * u);
        a.g.fillEllipse (c.x + 2.0f * u, c.y + 0.5f * u, 4.0f * u, 4.0f * u);
        return;
    }

    if (mark == "strummer")
    {
        for (float dy : { -4.0f, 0.0f, 4.0f })
        {
            p.startNewSubPath (c.x - 7.0f * u, c.y + dy * u);
            p.lineTo (c.x + 7.0f * u, c.y + dy * u);
        }
        strokeIcon (a.g, p, juce::Colours::white, 1.2f);
        juce::Path stroke;
        stroke.startNewSubPath (c.x - 3.0f * u, c.y + 7.0f * u);
        stroke.lineTo (c.x + 3.0f * u, c.y - 7.0f * u);
        strokeIcon (a.g, stroke, juce::Colours::white, 2.2f);
        return;
    }

    // riffer: two beamed eighth notes
    a.g.setColour (juce::Colours::white);
    a.g.fillEllipse (c.x - 7.0f * u, c.y + 2.0f * u, 5.0f * u, 4.0f * u);
    a.g.fillEllipse (c.x + 1.0f * u, c.y + 0.5f * u, 5.0f * u, 4.0f * u);
    p.startNewSubPath (c.x - 2.5f * u, c.y + 4.0f * u);
    p.lineTo (c.x - 2.5f * u, c.y - 6.0f * u);
    p.lineTo (c.x + 5.5f * u, c.y - 7.5f * u);
    p.lineTo (c.x + 5.5f * u, c.y + 2.5f * u);
    strokeIcon (a.g, p, juce::Colours::white, 1.6f);
}

const ArtRecipeRegistration titleBadge ("titleBadge", drawTitleBadge);

} // namespace
} // namespace vgk::art

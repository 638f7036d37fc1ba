// Line icons: 2-unit round strokes on a 26-unit grid, dark grey on light dialogs and light
// grey on dark pages; a frame per state the button shows.
//
// Recipe "lineIcon", parameters:
//   shape=NAME            a registered icon shape (below, or from any recipe file)
//   on=light|dark         the ground the icon sits on (its colour follows)
//   states=a,b,...        one state per frame: normal, hover (the light hover plate behind
//                         the icon), pressed (the icon in the pressed accent on light ground,
//                         in the accent on dark ground), lit (the icon in the accent)
//   colour=C              overrides the icon colour of the normal state

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

const IconShapeRegistration close ("close", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (8, 8);
    p.lineTo (18, 18);
    p.startNewSubPath (18, 8);
    p.lineTo (8, 18);
    return onGrid (f, p);
});

const IconShapeRegistration maximise ("maximise", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (8.0f, 8.0f, 10.0f, 10.0f, 1.5f);
    p.startNewSubPath (8, 10);
    p.lineTo (18, 10);
    return onGrid (f, p);
});

const IconShapeRegistration restore ("restore", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (7.0f, 11.0f, 8.0f, 8.0f, 1.5f);
    p.startNewSubPath (11, 11);
    p.lineTo (11, 7);
    p.lineTo (19, 7);
    p.lineTo (19, 15);
    p.lineTo (15, 15);
    return onGrid (f, p);
});

const IconShapeRegistration menu ("menu", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    for (float y : { 8.0f, 13.0f, 18.0f })
    {
        p.startNewSubPath (7, y);
        p.lineTo (19, y);
    }
    return onGrid (f, p);
});

const IconShapeRegistration tick ("tick", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (8, 13);
    p.lineTo (11.5f, 16.5f);
    p.lineTo (18, 9);
    return onGrid (f, p);
});

void drawLineIcon (ArtFrame& a)
{
    const auto shapeName = a.params.getString ("shape");
    const auto shape = iconShapes().find (shapeName);
    if (shape == iconShapes().end())
        return;

    const bool dark = a.params.getString ("on", "light") == "dark";
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "normal"), ",", "");
    const auto state = states[juce::jmin (a.frame, states.size() - 1)];
    auto colour = a.params.getColour ("colour", dark ? palette::iconOnDark : palette::iconOnLight);

    if (state == "hover")
    {
        hoverPlate (a.g, a.bounds());
    }
    else if (state == "pressed")
    {
        colour = dark ? palette::accent : palette::accentPressed;
    }
    else if (state == "lit")
    {
        colour = palette::accent;
    }

    strokeIcon (a.g, shape->second (a.bounds()), colour);
}

const ArtRecipeRegistration lineIcon ("lineIcon", drawLineIcon);

} // namespace
} // namespace vgk::art

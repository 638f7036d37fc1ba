#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <optional>

/** The drawing kit every artwork recipe shares, so all images follow one design
    (resources/art/STYLE.md): the palette, the one light from the upper left, grain, panels,
    line icons and the dialog pill. Units are on-screen pixels (the art is drawn at 2x). */
namespace vgk::art
{

namespace palette
{
    // Dark pages.
    const juce::Colour graphiteTop { 0xff1d1e21 };
    const juce::Colour graphiteBottom { 0xff2c2d31 };
    const juce::Colour panel { 0xff34363b };
    const juce::Colour recess { 0xff141517 };
    const juce::Colour textOnDark { 0xffdcdcdc };
    // Light dialogs.
    const juce::Colour lightFill { 0xfff6f6f6 };
    const juce::Colour dialogText { 0xff3c3c3c };
    const juce::Colour hoverTint { 0xffd0f0fa };
    // The only lit colour, and its pressed shade.
    const juce::Colour accent { 0xff00b0ec };
    const juce::Colour accentPressed { 0xff006088 };
    // Line icons.
    const juce::Colour iconOnLight { 0xff3c3c3c };
    const juce::Colour iconOnDark { 0xffdcdcdc };
}

/** A palette entry by its name ("accent", "iconOnDark", ...), for manifest parameters. */
std::optional<juce::Colour> paletteColour (const juce::String& name);

/** The shadow every raised part casts: black 40 %, radius 10, offset (0, 2) (at 1x). */
void dropShadow (juce::Graphics& g, const juce::Path& shape, float strength = 1.0f);

/** Seeded grain: specks of light and dark at `amount` (0.01 .. 0.02) of full scale. */
void grain (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random, float amount);

/** A dark page: the graphite gradient, top to bottom, with 1.5 % grain. */
void graphiteBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random);

/** A raised dark panel: fill, a 1 px highlight along its top edge and its shadow. */
void raisedPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** A recess cut into a dark page: the recess colour, darker toward the top (the light
    falls from above, so the upper wall is in shade) and a faint lit lower lip. */
void recessWell (juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** Strokes a line icon: 2 px wide, rounded joints and ends. */
void strokeIcon (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness = 2.0f);

/** The dialog pill of the light style in one of its states: 0 normal, 1 hover, 2 pressed. */
void dialogPill (juce::Graphics& g, juce::Rectangle<float> area, int state);

/** The round accent badge of the light dialogs' titles, lit from the upper left; returns
    the disc it filled (the frame less a 1.5-unit margin) for the mark drawn on it. */
juce::Rectangle<float> accentBadge (juce::Graphics& g, juce::Rectangle<float> frame);

/** The hover plate the light dialogs put behind an icon button (tint and accent outline). */
void hoverPlate (juce::Graphics& g, juce::Rectangle<float> area);

/** Line-icon shapes by name, for the "lineIcon" recipe: a shape returns the path of its
    strokes inside the frame given (on a 26-unit grid the stroke centres lie on whole units,
    so 2-unit strokes cover even 2x pixels). Any recipe file may register shapes. */
using IconShape = std::function<juce::Path (juce::Rectangle<float> frame)>;
std::map<juce::String, IconShape>& iconShapes();

/** A shape drawn on the 26-unit grid moved to the middle of its frame, on whole units. */
juce::Path centredOnIconGrid (juce::Rectangle<float> frame, juce::Path shape);

struct IconShapeRegistration
{
    IconShapeRegistration (const char* name, IconShape shape) { iconShapes()[name] = std::move (shape); }
};

} // namespace vgk::art

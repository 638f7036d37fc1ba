#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

namespace vgk::art
{

/** The parameters of one manifest row ("key=value" words), with typed readers. */
class ArtParams
{
public:
    ArtParams() = default;
    explicit ArtParams (const juce::String& words);

    bool has (const juce::String& key) const { return values.count (key) != 0; }
    juce::String getString (const juce::String& key, const juce::String& fallback = {}) const;
    float getFloat (const juce::String& key, float fallback) const;
    int getInt (const juce::String& key, int fallback) const;
    /** A colour given as hex ARGB ("ff3c3c3c") or by the name of a palette entry of ArtKit. */
    juce::Colour getColour (const juce::String& key, juce::Colour fallback) const;

private:
    std::map<juce::String, juce::String> values;
};

/** What a recipe draws into: one frame of one image.

    The graphics context is clipped to the frame and scaled by 2, so a recipe draws in
    on-screen units: the frame spans (0, 0, width, height) with width and height half the
    frame's pixel size. A 2-unit stroke centred on whole units covers whole, even pixels.
    `random` is seeded from the row (its "seed" parameter, else its name) and the frame
    index, so every run draws the same pixels.
*/
struct ArtFrame
{
    juce::Graphics& g;
    float width = 0, height = 0;
    int frame = 0, frames = 1;
    const ArtParams& params;
    juce::Random& random;

    juce::Rectangle<float> bounds() const { return { 0.0f, 0.0f, width, height }; }
};

using ArtRecipe = std::function<void (ArtFrame&)>;

/** The recipes by name; each recipe file registers its own with a static ArtRecipeRegistration. */
std::map<juce::String, ArtRecipe>& artRecipes();

struct ArtRecipeRegistration
{
    ArtRecipeRegistration (const char* name, ArtRecipe recipe) { artRecipes()[name] = std::move (recipe); }
};

} // namespace vgk::art

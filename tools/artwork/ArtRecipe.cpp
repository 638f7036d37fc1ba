/*
 * Splits a manifest row's parameter words into a map of text values that the typed readers convert
 * on demand, and holds the recipe table that static registrations fill and the renderer looks up.
 */
#include "tools/artwork/ArtRecipe.h"

#include "tools/artwork/ArtKit.h"

namespace vgk::art
{

ArtParams::ArtParams (const juce::String& words)
{
    for (const auto& word : juce::StringArray::fromTokens (words, " ;", ""))
        if (word.containsChar ('='))
            values[word.upToFirstOccurrenceOf ("=", false, false)] = word.fromFirstOccurrenceOf ("=", false, false);
}

juce::String ArtParams::getString (const juce::String& key, const juce::String& fallback) const
{
    const auto it = values.find (key);
    return it != values.end() ? it->second : fallback;
}

float ArtParams::getFloat (const juce::String& key, float fallback) const
{
    return has (key) ? getString (key).getFloatValue() : fallback;
}

int ArtParams::getInt (const juce::String& key, int fallback) const
{
    return has (key) ? getString (key).getIntValue() : fallback;
}

juce::Colour ArtParams::getColour (const juce::String& key, juce::Colour fallback) const
{
    if (! has (key))
        return fallback;
    const auto text = getString (key);
    if (const auto named = paletteColour (text))
        return *named;
    // An opaque colour needs all eight digits: "3c3c3c" parses with alpha 0.
    return juce::Colour ((juce::uint32) text.getHexValue64());
}

std::map<juce::String, ArtRecipe>& artRecipes()
{
    // Built on the first call, so static registrations in other files may run in any order.
    static std::map<juce::String, ArtRecipe> recipes;
    return recipes;
}

} // namespace vgk::art

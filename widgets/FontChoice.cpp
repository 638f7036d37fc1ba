/*
 * Resolves a family and style to an embedded face first, then to an installed system font, and
 * otherwise to a fixed fallback. The choice is made once in the constructor, and createFont()
 * follows it.
 */
#include "widgets/FontChoice.h"

#include "platform/SystemFontNames.h"
#include "widgets/EmbeddedTypefaces.h"

namespace
{

bool isInstalled (const juce::String& family, const juce::String& style)
{
    // The name is mapped to the system's own before comparing, as createFont() does.
    const auto systemFamily = vgk::platform::systemFontFamilyFor (family);
    for (const auto& name : juce::Font::findAllTypefaceNames())
        if (name.equalsIgnoreCase (systemFamily))
        {
            for (const auto& s : juce::Font::findAllTypefaceStyles (name))
                if (s.equalsIgnoreCase (style))
                    return true;
            return false;
        }
    return false;
}

} // namespace

int findEmbeddedFaceIndex (const juce::String& family, const juce::String& style)
{
    // This family matches whatever style is asked for.
    if (family == "VeltraneSoundTab")
        return EmbeddedFace::tab;

    for (int i = 0; i < EmbeddedFace::count; ++i)
        if (family == embeddedFaceFamily (i) && style == embeddedFaceStyle (i))
            return i;
    return -1;
}

FontSpec::FontSpec (const juce::String& familyName, const juce::String& styleName, float heightInPixels)
    : family (familyName), style (styleName), height (heightInPixels),
      embeddedIndex (findEmbeddedFaceIndex (familyName, styleName))
{
    // The fallback replaces the height too, so a request for 20 pixels comes out at 13. The index
    // stays -1, which sends createFont() to the system font.
    if (embeddedIndex < 0 && ! isInstalled (family, style))
    {
        family = "SimSun";
        style = "Regular";
        height = 13.0f;
    }
}

juce::Font FontSpec::createFont() const
{
    if (embeddedIndex >= 0 && embeddedIndex < EmbeddedFace::count)
        return createEmbeddedTypefaces()[(size_t) embeddedIndex].withHeight (height);

    return juce::Font (vgk::platform::systemFontFamilyFor (family), style, height);
}

/*
 * Searches a small fixed table row by row, so "arial" gives "Liberation Sans", while a family
 * without a row returns unchanged.
 */
#include "platform/SystemFontNames.h"

namespace vgk::platform
{

juce::String systemFontFamilyFor (const juce::String& family)
{
    static const char* const map[][2] = {
        { "Calibri", "Carlito" },
        { "Verdana", "DejaVu Sans" },
        { "Arial", "Liberation Sans" },
        { "SimSun", "Noto Sans CJK SC" },
    };
    for (const auto& entry : map)
        if (family.equalsIgnoreCase (entry[0]))
            return entry[1];
    return family;
}

} // namespace vgk::platform

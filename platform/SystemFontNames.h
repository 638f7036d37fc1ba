#pragma once

#include <juce_core/juce_core.h>

namespace vgk::platform
{

/** The free family installed here that stands in for a Windows system family the product
    names: "Calibri" -> "Carlito" (same metrics), "Verdana" -> "DejaVu Sans", "Arial" ->
    "Liberation Sans" (same metrics), "SimSun" -> "Noto Sans CJK SC". Letter case is ignored; any other family comes back as
    it is. Any thread; no allocation beyond the returned text. */
juce::String systemFontFamilyFor (const juce::String& family);

} // namespace vgk::platform

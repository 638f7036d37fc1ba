#pragma once

#include <juce_graphics/juce_graphics.h>

/** A font description: family, style, height in pixels and, for the nine faces compiled into
    the product, their index in `createEmbeddedTypefaces` (0 .. 8; -1 for a system font).

    The index is found by exact (case-sensitive) comparison with the embedded faces' names:
    "DINPro" Regular/Medium/Bold 0/1/2, "Helvetica" Regular/Bold 3/4, "HelveticaNeue LT 67
    MdCn" Regular 5, "FZHei-B01S" Regular 6, "FZDaHei-B02S" Regular 7, "VeltraneSoundTab" in
    any style 8. Any other family must be installed (families and styles compared ignoring
    case, Windows families through their stand-ins of platform/SystemFontNames.h); when it is
    not, the description becomes "SimSun" "Regular" 13.

    Threads: message thread (the system font list is read on construction of a system-font
    description); copies are plain values.
*/
struct FontSpec
{
    FontSpec (const juce::String& family, const juce::String& style, float height);

    /** The font: a copy of the embedded face at this height, or the system font. The first
        call anywhere builds the embedded faces. */
    juce::Font createFont() const;

    juce::String family;
    juce::String style;
    float height = 0.0f;
    int embeddedIndex = -1;
};

/** The index of the embedded face of this family and style (exact comparison), or -1. */
int findEmbeddedFaceIndex (const juce::String& family, const juce::String& style);

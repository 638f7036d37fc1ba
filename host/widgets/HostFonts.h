#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tesselon
{

/** The host's typefaces and its one default font.

    Nine faces are compiled into the program (the same font files the instrument embeds);
    index, family and style:
        0 "DINPro" Regular, 1 "DINPro" Medium, 2 "DINPro" Bold, 3 "Helvetica" Regular,
        4 "Helvetica" Bold, 5 "HelveticaNeue LT 67 MdCn" Regular, 6 "FZHei-B01T" Regular,
        7 "FZDaHei-B02T" Regular, 8 "VeltraneSoundTab" (any style).
    Every host widget takes its default font from one process-wide font setting
    (`getHostFont`), "Helvetica" Regular 12 unless `setHostFont` changed it.

    Message thread (the faces are built on first use, thread-safely).
*/
struct HostFontSpec
{
    juce::String family;
    juce::String style;
    float height = 12.0f;
    int embeddedIndex = -1;   // 0..8, or -1 when the face is not one of the nine
};

/** The nine faces in index order (as createEmbeddedTypefaces: kept until the GUI shuts down). */
const std::vector<juce::Font>& getHostTypefaces();

/** The index of an embedded face by exact family and style (any style for the tab face),
    else -1. */
int hostTypefaceIndex (const juce::String& family, const juce::String& style);

/** Sets the default font. A pair that is neither embedded nor installed on this system
    becomes "SimSun" "Regular" 13. */
void setHostFont (const juce::String& family, const juce::String& style, float height);

/** The current font setting (initially "Helvetica", "Regular", 12, index 3). */
const HostFontSpec& getHostFontSpec();

/** The default font: a copy of the embedded face at the setting's height, or a
    system font of that family (through the platform's stand-ins for Windows families). */
juce::Font getHostFont();

/** The default font at another height. */
juce::Font getHostFont (float height);

/** An embedded face at a height (index 0..8; anything else gives the default font). */
juce::Font getHostTypeface (int index, float height);

} // namespace tesselon

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The nine faces compiled into the product (resource table, built by tools/fonts).

    | index | family                     | style   | resource                       |
    | 0     | "DINPro"                   | Regular | DINPro_Regular_otf             |
    | 1     | "DINPro"                   | Medium  | DINPro_Medium_otf              |
    | 2     | "DINPro"                   | Bold    | DINPro_Bold_otf                |
    | 3     | "Helvetica"                | Regular | Helvetica_Regular_ttf          |
    | 4     | "Helvetica"                | Bold    | Helvetica_Bold_ttf             |
    | 5     | "HelveticaNeue LT 67 MdCn" | Regular | HelveticaNeue_LT_67_MdCn_ttf   |
    | 6     | "FZHei-B01S"               | Regular | fzhtjw_ttf    (Chinese text)   |
    | 7     | "FZDaHei-B02S"             | Regular | fzdhtjw_ttf   (Chinese titles) |
    | 8     | "VeltraneSoundTab"         | Regular | VeltraneSoundTab_ttf (tablature) |
*/
namespace EmbeddedFace
{
    enum Index
    {
        dinRegular = 0, dinMedium, dinBold, helveticaRegular, helveticaBold, helveticaCondensed,
        chineseText, chineseTitle, tab,
        count
    };
}

const char* embeddedFaceFamily (int index);
const char* embeddedFaceStyle (int index);

/** The faces, built from the resource table on the first call (thread-safe) and kept until
    the framework's GUI shuts down; a call after that builds them again. Copy the fonts you
    need; keep neither the list nor a font of it in a static, which would hold the faces and
    their glyphs past that shutdown. A face whose bytes do not load is an empty typeface: text
    drawn with it shows nothing, and nothing fails. */
const std::vector<juce::Font>& createEmbeddedTypefaces();

/** Builds a face from font-file bytes; an empty typeface (no glyphs) when they do not load. */
juce::Font loadTypefaceFromData (const void* data, int size);

#pragma once

#include "widgets/FontChoice.h"

/** The interface's fonts by role and language, and the shared font descriptions.

    The language is `LocalAppInfo::getUiLanguage`, read at every call: 0 English, 1 Chinese,
    2 French; any other value gives a default-constructed juce::Font. Font choice by language
    is a lookup, not a fallback chain. Message thread.
*/

/** Ordinary text: "Helvetica" Regular 14 (face 3), "FZHei-B01S" Regular 14 (face 6),
    "Calibri" 15 plain. */
juce::Font getTextFont();

/** Titles: "HelveticaNeue LT 67 MdCn" Regular 18 (face 5), "FZDaHei-B02S" Regular 16 (face 7),
    "Calibri" Bold 16. */
juce::Font getTitleFont();

/** Table-header text: "Helvetica" Bold 14, "FZDaHei-B02S" Regular 14 (set at the Chinese
    captions' legible size, vgk::captions::chineseSize), "Calibri" Bold 16. */
juce::Font getTableHeaderFont();

/** True when any character lies in the CJK unified ideographs block (U+4E00 .. U+9FFF). */
bool containsChineseCharacters (const juce::String& text);

/** The font to draw `text` in: `font` itself, or, when the text has Chinese characters (which
    the Latin faces lack), the Chinese text face at the same height. */
juce::Font fontForText (const juce::String& text, const juce::Font& font);

/** A plain system font by its Windows family name, through the installed stand-in. */
juce::Font systemFont (const juce::String& windowsFamily, float height, int styleFlags = juce::Font::plain);

/** The shared font descriptions (built on first use, constant afterwards). */
namespace SharedFonts
{
    const FontSpec& dinRegular16();      ///< default text of VTLookAndFeelV1 and most widgets
    const FontSpec& tabRegular16();      ///< tablature glyphs
    const FontSpec& helveticaRegular14(); ///< text, English
    const FontSpec& chineseText14();     ///< text, Chinese
    const FontSpec& helveticaBold14();   ///< table headers, English
    const FontSpec& titleEnglish18();    ///< titles, English
    const FontSpec& chineseHeader14();   ///< table headers, Chinese
    const FontSpec& titleChinese16();    ///< titles, Chinese
    const FontSpec& dinMedium16();       ///< default text of VTLookAndFeelWhite
    juce::Font frenchText15();           ///< "Calibri" 15 plain
    juce::Font frenchTitle16();          ///< "Calibri" Bold 16
}

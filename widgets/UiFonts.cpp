/*
 * Chooses a font for a role from the interface language, or for a text from its characters. The
 * role functions read the language at every call, so a change shows at the next call, but fonts
 * that callers have kept do not follow it.
 */
#include "widgets/UiFonts.h"

#include "widgets/CaptionSheets.h"
#include "platform/SystemFontNames.h"
#include "parameters/LocalAppInfo.h"

namespace SharedFonts
{
// The function-local static is built at the first call and lives until the program ends, so
// callers may keep the returned reference.
const FontSpec& dinRegular16()       { static const FontSpec f ("DINPro", "Regular", 16.0f); return f; }
const FontSpec& tabRegular16()       { static const FontSpec f ("VeltraneSoundTab", "Regular", 16.0f); return f; }
const FontSpec& helveticaRegular14() { static const FontSpec f ("Helvetica", "Regular", 14.0f); return f; }
const FontSpec& chineseText14()      { static const FontSpec f ("FZHei-B01S", "Regular", 14.0f); return f; }
const FontSpec& helveticaBold14()    { static const FontSpec f ("Helvetica", "Bold", 14.0f); return f; }
const FontSpec& titleEnglish18()     { static const FontSpec f ("HelveticaNeue LT 67 MdCn", "Regular", 18.0f); return f; }
const FontSpec& chineseHeader14()    { static const FontSpec f ("FZDaHei-B02S", "Regular", 14.0f); return f; }
const FontSpec& titleChinese16()     { static const FontSpec f ("FZDaHei-B02S", "Regular", 16.0f); return f; }
const FontSpec& dinMedium16()        { static const FontSpec f ("DINPro", "Medium", 16.0f); return f; }
juce::Font frenchText15()            { return systemFont ("Calibri", 15.0f); }
juce::Font frenchTitle16()           { return systemFont ("Calibri", 16.0f, juce::Font::bold); }
} // namespace SharedFonts

juce::Font systemFont (const juce::String& windowsFamily, float height, int styleFlags)
{
    return juce::Font (vgk::platform::systemFontFamilyFor (windowsFamily), height, styleFlags);
}

juce::Font getTextFont()
{
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0:  return SharedFonts::helveticaRegular14().createFont();
        case 1:  return SharedFonts::chineseText14().createFont();
        case 2:  return SharedFonts::frenchText15();
        default: return {};
    }
}

juce::Font getTitleFont()
{
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0:  return SharedFonts::titleEnglish18().createFont();
        case 1:  return SharedFonts::titleChinese16().createFont();
        case 2:  return SharedFonts::frenchTitle16();
        default: return {};
    }
}

juce::Font getTableHeaderFont()
{
    switch (LocalAppInfo::getUiLanguage())
    {
        // The size in the shared description does not reach the screen here: withHeight replaces
        // it on a copy and leaves the description itself alone.
        case 0:  return SharedFonts::helveticaBold14().createFont();
        // At 14 the header face's glyphs come out 9 pixels tall at 1x, too small to read; set
        // where the Chinese captions are, they are 12.
        case 1:  return SharedFonts::chineseHeader14().createFont().withHeight (vgk::captions::chineseSize);
        case 2:  return SharedFonts::frenchTitle16();
        default: return {};
    }
}

bool containsChineseCharacters (const juce::String& text)
{
    // The loop stops at the first match. Characters outside the block do not count: a text made
    // only of the full-width comma U+FF0C returns false, and so does an empty one.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p >= 0x4e00 && *p <= 0x9fff)
            return true;
    return false;
}

juce::Font fontForText (const juce::String& text, const juce::Font& font)
{
    // One Chinese character switches the whole text, Latin letters included. Only the height of
    // `font` carries over: an 18 high title font gives the Chinese text face at 18, not the
    // Chinese title face.
    return containsChineseCharacters (text) ? SharedFonts::chineseText14().createFont().withHeight (font.getHeight()) : font;
}

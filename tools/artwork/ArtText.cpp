/*
 * Keeps a typeface and a translation table per language in one shared store and sets captions from
 * them. loadArtWords fills the store, artWords and captionFont read it, and drawCaption joins the
 * two: it looks up the text, breaks it into lines, settles one font for them and draws. Loading
 * reports failure by its return value and a message, whereas lookups and drawing throw, which the
 * tool's render step turns into a failed row.
 */
#include "tools/artwork/ArtText.h"

#include "widgets/CaptionLayout.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace vgk::art
{
namespace
{

struct Words
{
    std::map<ArtLanguage, juce::Typeface::Ptr> faces;
    std::map<ArtLanguage, std::unique_ptr<juce::LocalisedStrings>> strings;
};

Words& words()
{
    // Static storage outlives main, so releaseArtWords has to empty it while the framework is
    // still up.
    static Words w;
    return w;
}

juce::Typeface::Ptr loadFace (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    // An empty file counts as unreadable, so the typeface loader is not given zero bytes.
    if (! file.loadFileAsData (data) || data.getSize() == 0)
    {
        error = "cannot read the face " + file.getFullPathName();
        return nullptr;
    }
    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (face == nullptr)
        error = "cannot load the face " + file.getFullPathName();
    return face;
}

} // namespace

void releaseArtWords()
{
    words().faces.clear();
    words().strings.clear();
}

bool loadArtWords (const juce::File& fontFolder, const juce::File& translationFolder, juce::String& error)
{
    auto& w = words();
    // An empty folder skips its half of the loading without an error; captionFont or artWords
    // throws later if a recipe needs it.
    if (fontFolder != juce::File())
    {
        const std::pair<ArtLanguage, const char*> faces[] = { { ArtLanguage::english, "DINPro_Medium.otf" },
                                                              { ArtLanguage::chinese, "fzdhtjw.ttf" } };
        // A failed load leaves a null entry in the map, hence the null test in captionFont.
        for (const auto& [language, file] : faces)
            if ((w.faces[language] = loadFace (fontFolder.getChildFile (file), error)) == nullptr)
                return false;
    }
    if (translationFolder != juce::File())
    {
        const std::pair<ArtLanguage, const char*> files[] = { { ArtLanguage::english, "Translation_EN.txt" },
                                                              { ArtLanguage::chinese, "Translation_CN.txt" } };
        for (const auto& [language, name] : files)
        {
            const auto file = translationFolder.getChildFile (name);
            if (! file.existsAsFile())
            {
                error = "no translation file " + file.getFullPathName();
                return false;
            }
            // The false keeps key matching case-sensitive.
            w.strings[language] = std::make_unique<juce::LocalisedStrings> (file.loadFileAsString(), false);
        }
    }
    return true;
}

ArtLanguage artLanguage (const juce::String& code)
{
    if (code == "cn")
        return ArtLanguage::chinese;
    // A row without a lang parameter arrives here as empty text and gets English.
    if (code.isEmpty() || code == "en")
        return ArtLanguage::english;
    throw std::runtime_error ("lang must be en or cn, not " + code.toStdString());
}

juce::String artWords (const juce::String& key, ArtLanguage language)
{
    const auto found = words().strings.find (language);
    if (found == words().strings.end() || found->second == nullptr)
        throw std::runtime_error ("no translation files (--translations)");
    // The empty fallback makes a missing key detectable; without it translate would hand back the
    // key itself.
    const auto text = found->second->translate (key, juce::String());
    if (text.isEmpty())
        throw std::runtime_error ("no translation of " + key.toStdString());
    return text;
}

juce::Font captionFont (ArtLanguage language, float height)
{
    const auto found = words().faces.find (language);
    if (found == words().faces.end() || found->second == nullptr)
        throw std::runtime_error ("no faces (--fonts)");
    return juce::Font (found->second).withHeight (height);
}

void drawCaption (juce::Graphics& g, const juce::String& key, ArtLanguage language, juce::Rectangle<float> area,
                  float height, juce::Colour colour, juce::Justification justification, int lines)
{
    const auto text = artWords (key, language);
    const bool chinese = language == ArtLanguage::chinese;
    auto font = captionFont (language, vgk::captions::sizeFor (height, chinese));
    // Lines are broken at the starting size; a later shrink changes neither their number nor their
    // words.
    const auto words = vgk::captions::captionLines (text, font, area.getWidth(), lines, chinese);
    const auto tooLong = [&] (float width)
    {
        return std::runtime_error ("the caption \"" + text.toStdString() + "\" of " + key.toStdString()
                                   + " is too long for its place (" + std::to_string ((int) width) + " units for "
                                   + std::to_string ((int) area.getWidth()) + ")");
    };
    for (const auto& line : words)
    {
        // Too wide a Latin caption is set a little smaller, never squeezed: a squeezed face
        // reads as a fault. Much too wide is a caption to shorten: the tool stops. Chinese
        // is never set smaller: below its size its glyphs no longer read.
        const auto width = font.getStringWidthFloat (line);
        if (width <= area.getWidth())
            continue;
        // In a 100-unit area a 110-unit Latin line gives about 0.91 and is shrunk, while a
        // 130-unit one gives about 0.77 and throws.
        const auto scale = area.getWidth() / width;
        if (chinese || scale < 0.8f)
            throw tooLong (width);
        font = font.withHeight (height * scale);
    }
    g.setColour (colour);
    g.setFont (font);
    // Placed only now, with the font the loop settled on, which all lines share.
    for (const auto& line : vgk::captions::placeCaptionLines (words, font, area))
        g.drawText (line.words, line.area, justification, false);
}

} // namespace vgk::art

/*
 * Draws captions by running each one through the same steps: translate the key, choose a face from
 * the characters in the words, break the text into placed lines, then shrink a line that is still
 * too wide. draw and drawSheet both end in drawWords, which sets the font but not the colour, so
 * its callers set the colour first. Nothing is kept between calls, so a language change shows at
 * the next paint.
 */
#include "widgets/PageCaption.h"

#include "parameters/LocalAppInfo.h"

#include "widgets/CaptionLayout.h"

#include "widgets/TextFitProbe.h"
#include "widgets/UiFonts.h"

namespace vgk::captions
{

int titleImageLanguage()
{
    const int language = LocalAppInfo::getUiLanguage();
    return language == 0 || language == 1 ? language : -1;
}

juce::Colour colour()
{
    return juce::Colour (0xffcacaca);
}

juce::Font fontFor (const juce::String& words, float height)
{
    // The test covers the whole string, so mixed text is drawn in one face.
    if (containsChineseCharacters (words))
        return SharedFonts::titleChinese16().createFont().withHeight (sizeFor (height, true));
    return SharedFonts::dinMedium16().createFont().withHeight (height);
}

juce::Font fittedFont (const juce::String& words, float width, float height)
{
    auto font = fontFor (words, height);
    const auto needed = font.getStringWidthFloat (words);
    // Text width grows with font height, so 80 units of words in a width of 60 turn a height of 12
    // into 9. It scales the font's own height, as the Chinese face may not have the one asked for.
    return needed > width ? font.withHeight (font.getHeight() * width / needed) : font;
}

namespace
{
void drawWords (juce::Graphics& g, const juce::Component& owner, const juce::String& words, juce::Rectangle<float> area,
                juce::Justification justification, float height, int lines, bool overChildren)
{
    const auto font = fontFor (words, height);
    for (const auto& line : placeCaptionLines (captionLines (words, font, area.getWidth(), lines, containsChineseCharacters (words)),
                                               font, area))
    {
        // The probe measures the words at their nominal size: a caption that needs shrinking
        // is one to shorten.
        vgk::textfit::report (&owner, line.words, font, line.area.toNearestInt(), justification, overChildren);
        // Each line is fitted by itself, so a long one shrinks without its neighbours.
        g.setFont (fittedFont (line.words, line.area.getWidth(), height));
        g.drawText (line.words, line.area, justification, false);
    }
}
} // namespace

void draw (juce::Graphics& g, const juce::Component& owner, const char* key, juce::Rectangle<int> area,
           juce::Justification justification, float height)
{
    g.setColour (colour());
    drawWords (g, owner, juce::translate (key), area.toFloat(), justification, height, 1, false);
}

void drawAll (juce::Graphics& g, const juce::Component& owner, const std::vector<Spot>& spots)
{
    for (const auto& s : spots)
        draw (g, owner, s.key, s.area, s.justification);
}

void drawSheet (juce::Graphics& g, const juce::Component& owner, const std::vector<SheetSpot>& spots, bool overChildren)
{
    g.setColour (colour());
    // A spot gives its horizontal centre but its top edge: centreX 100 and width 60 start the area
    // at 70.
    for (const auto& s : spots)
        drawWords (g, owner, juce::translate (s.key), { s.centreX - s.width * 0.5f, s.y, s.width, s.height },
                   juce::Justification (s.justification), s.size, s.lines, overChildren);
}

} // namespace vgk::captions

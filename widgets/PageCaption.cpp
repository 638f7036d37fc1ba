#include "widgets/PageCaption.h"

#include "processor/LocalAppInfo.h"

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
    if (containsChineseCharacters (words))
        return SharedFonts::titleChinese16().createFont().withHeight (height);
    return SharedFonts::dinMedium16().createFont().withHeight (height);
}

juce::Font fittedFont (const juce::String& words, float width, float height)
{
    auto font = fontFor (words, height);
    const auto needed = font.getStringWidthFloat (words);
    return needed > width ? font.withHeight (height * width / needed) : font;
}

void draw (juce::Graphics& g, const juce::Component& owner, const char* key, juce::Rectangle<int> area,
           juce::Justification justification, float height)
{
    const auto words = juce::translate (key);
    g.setColour (colour());
    // The probe measures the words at their nominal size: a caption that needs shrinking
    // is one to shorten.
    vgk::textfit::report (&owner, words, fontFor (words, height), area, justification);
    g.setFont (fittedFont (words, (float) area.getWidth(), height));
    g.drawText (words, area, justification, false);
}

void drawAll (juce::Graphics& g, const juce::Component& owner, const std::vector<Spot>& spots)
{
    for (const auto& s : spots)
        draw (g, owner, s.key, s.area, s.justification);
}

void drawSheet (juce::Graphics& g, const juce::Component& owner, const std::vector<SheetSpot>& spots, bool overChildren)
{
    g.setColour (colour());
    for (const auto& s : spots)
    {
        const auto words = juce::translate (s.key);
        const juce::Rectangle<float> area (s.centreX - s.width * 0.5f, s.y, s.width, s.height);
        const juce::Justification justification (s.justification);
        vgk::textfit::report (&owner, words, fontFor (words, s.size), area.toNearestInt(), justification, overChildren);
        g.setFont (fittedFont (words, s.width, s.size));
        g.drawText (words, area, justification, false);
    }
}

} // namespace vgk::captions

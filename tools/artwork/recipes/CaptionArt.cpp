// The images that carry words: the title images of the main page and of the strummer page,
// one per language (English, Chinese), each holding the captions of the controls it lies
// over, in the product's faces (resources/art/STYLE.md).
//
// Recipe "captionSheet": sheet=NAME lang=en|cn. The image's origin is the place its page
//   draws it at; every caption is centred on its control (widgets/CaptionSheets.h). The
//   effect pages' art carries no words: the effects rack draws their captions in the
//   user's language.

#include "tools/artwork/ArtCaptions.h"
#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <map>
#include <stdexcept>

namespace vgk::art
{

juce::Colour captionColour()
{
    // Light on the dark panels (about 9:1 on 0xff34363b), a little below the value texts.
    return palette::textOnDark.withMultipliedBrightness (0.92f);
}

void drawCaptionSheet (juce::Graphics& g, const std::vector<CaptionSpot>& spots, ArtLanguage language, juce::Point<float> origin)
{
    for (const auto& s : spots)
    {
        const juce::Rectangle<float> area (s.centreX - s.width * 0.5f - origin.x, s.y - origin.y, s.width, s.height);
        drawCaption (g, s.key, language, area, s.size, captionColour(), juce::Justification (s.justification), s.lines);
    }
}

void fxTabColumn (juce::Graphics& g)
{
    raisedPanel (g, boxOf (fxlayout::tabColumn), 6.0f);
}

juce::Rectangle<float> boxOf (const fxlayout::Box& box)
{
    return juce::Rectangle<int> (box.x, box.y, box.width, box.height).toFloat();
}

void fxSwitchPanel (juce::Graphics& g)
{
    raisedPanel (g, { 72.0f, 92.0f, 52.0f, 124.0f }, 6.0f);
}

namespace
{

// Every position is the page's; a caption is centred over (or under) its control. The
// sheets are shared with the pages, which draw the same words themselves in French.
const std::map<juce::String, const vgk::captions::Sheet*>& sheets()
{
    static const std::map<juce::String, const vgk::captions::Sheet*> all {
        { "mainTitle", &vgk::captions::mainTitleSheet() },
        { "strumTitle", &vgk::captions::strumTitleSheet() },
        { "sequencerTitle", &vgk::captions::sequencerTitleSheet() },
        { "detectTitle", &vgk::captions::detectTitleSheet() },
    };
    return all;
}

void drawSheet (ArtFrame& a)
{
    const auto name = a.params.getString ("sheet");
    const auto found = sheets().find (name);
    if (found == sheets().end())
        throw std::runtime_error ("no caption sheet '" + name.toStdString() + "'");
    drawCaptionSheet (a.g, found->second->spots, artLanguage (a.params.getString ("lang")), { found->second->originX, found->second->originY });
}

const ArtRecipeRegistration captionSheet ("captionSheet", drawSheet);

} // namespace
} // namespace vgk::art

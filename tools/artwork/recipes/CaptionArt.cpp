// The images that carry words: the title images of the main page and of the strummer page,
// one per language (English, Chinese), each holding the captions of the controls it lies
// over, in the product's faces (resources/art/STYLE.md).
//
// Recipe "captionSheet": sheet=NAME lang=en|cn. The image's origin is the place its page
//   draws it at; every caption is centred on its control. The effect pages' art sets its
//   own captions with drawCaptionSheet (English only: those images have one variant).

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
        drawCaption (g, s.key, language, area, s.size, captionColour(), juce::Justification (s.justification));
    }
}

void fxSwitchPanel (juce::Graphics& g)
{
    raisedPanel (g, { 72.0f, 92.0f, 52.0f, 124.0f }, 6.0f);
}

void drawFxSwitchCaptions (juce::Graphics& g)
{
    drawCaptionSheet (g, { { "CapAllEffects", 98.0f, 136.0f, 50.0f, 13.0f, 10.5f }, { "CapEffectOn", 98.0f, 188.0f, 50.0f, 13.0f, 10.5f } },
                      ArtLanguage::english);
}

namespace
{

struct Sheet
{
    juce::Point<float> origin;
    std::vector<CaptionSpot> spots;
};

// Every position is the page's; a caption is centred over (or under) its control.
const std::map<juce::String, Sheet>& sheets()
{
    static const std::map<juce::String, Sheet> all {
        // The main page's title image at (307, 25): the row above the faders and knobs, the
        // second row under the lower play buttons and the meter's caption under it.
        { "mainTitle",
          { { 307.0f, 25.0f },
            { { "CapMic1", 327.5f, 27.0f, 40.0f }, { "CapMic2", 367.5f, 27.0f, 40.0f },
              { "CapMaster", 407.5f, 27.0f, 40.0f }, { "CapPan", 471.0f, 27.0f, 60.0f },
              { "CapDoubling", 553.0f, 27.0f, 86.0f }, { "CapResTime", 639.0f, 27.0f, 60.0f },
              { "CapCapo", 705.0f, 27.0f, 54.0f }, { "CapCapoLogic", 751.0f, 27.0f, 38.0f },
              { "CapRelease", 805.5f, 27.0f, 40.0f }, { "CapEffects", 845.5f, 27.0f, 40.0f },
              { "CapResonance", 885.5f, 27.0f, 40.0f }, { "CapFretOn", 925.5f, 27.0f, 40.0f },
              { "CapFretOff", 965.5f, 27.0f, 40.0f }, { "CapFrets", 1009.0f, 27.0f, 44.0f },
              { "CapPlayMode", 1078.0f, 27.0f, 50.0f }, { "CapOpenFirst", 1128.0f, 27.0f, 50.0f },
              { "CapLegato", 1078.0f, 121.0f, 50.0f }, { "CapStroke", 1128.0f, 121.0f, 50.0f },
              { "CapOutput", 1205.0f, 142.0f, 44.0f } } } },
        // The strummer's left section at (53, 38): the captions above its two rows of knobs
        // (the second knob of the upper row changes with the envelope switch: its page names it).
        { "strumTitle",
          { { 53.0f, 38.0f },
            { { "CapStrumTime", 82.0f, 44.0f, 70.0f }, { "CapStrumNoise", 274.0f, 44.0f, 70.0f },
              { "CapHumanTime", 82.0f, 153.0f, 80.0f }, { "CapHumanEach", 178.0f, 153.0f, 80.0f },
              { "CapHumanVelocity", 274.0f, 153.0f, 80.0f } } } },
        // The sequencer's knobs at (972, 147).
        { "sequencerTitle",
          { { 972.0f, 147.0f },
            { { "CapSwing", 1006.0f, 153.0f, 80.0f }, { "CapQuantize", 1102.0f, 153.0f, 80.0f },
              { "CapMetre", 1198.0f, 153.0f, 80.0f } } } },
        // The chord-detection panel's title at (10, 13) of the panel.
        { "detectTitle", { { 10.0f, 13.0f }, { { "CapChordDetect", 100.0f, 13.0f, 180.0f, 16.0f, 14.0f, juce::Justification::centredLeft } } } },
    };
    return all;
}

void drawSheet (ArtFrame& a)
{
    const auto name = a.params.getString ("sheet");
    const auto found = sheets().find (name);
    if (found == sheets().end())
        throw std::runtime_error ("no caption sheet '" + name.toStdString() + "'");
    drawCaptionSheet (a.g, found->second.spots, artLanguage (a.params.getString ("lang")), found->second.origin);
}

const ArtRecipeRegistration captionSheet ("captionSheet", drawSheet);

} // namespace
} // namespace vgk::art

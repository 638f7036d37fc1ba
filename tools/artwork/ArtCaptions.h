#pragma once

#include "tools/artwork/ArtText.h"

#include <vector>

/** Captions placed on a page's controls, for the images that carry words (tool only). */
namespace vgk::art
{

/** One caption: the translation key, the x its control is centred on, the top of its line and
    the room it has, in the page's units. */
struct CaptionSpot
{
    const char* key;
    float centreX, y, width;
    float height = 14.0f, size = 11.5f;
    int justification = juce::Justification::centred;
};

/** The caption colour of the dark pages. */
juce::Colour captionColour();

/** Draws every caption of `spots` into an image whose top-left corner lies at `origin` of the page. */
void drawCaptionSheet (juce::Graphics& g, const std::vector<CaptionSpot>& spots, ArtLanguage language,
                       juce::Point<float> origin = {});

/** The effect pages' panel of the two switches (all effects, this effect) and their captions
    under them: every effect page draws both. */
void fxSwitchPanel (juce::Graphics& g);
void drawFxSwitchCaptions (juce::Graphics& g);

} // namespace vgk::art

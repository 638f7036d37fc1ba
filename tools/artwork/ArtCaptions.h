#pragma once

#include "fxui/FxPageLayout.h"
#include "tools/artwork/ArtText.h"
#include "widgets/CaptionSheets.h"

#include <vector>

/** Captions placed on a page's controls, for the images that carry words (tool only). */
namespace vgk::art
{

using CaptionSpot = vgk::captions::SheetSpot;

/** The caption colour of the dark pages. */
juce::Colour captionColour();

/** Draws every caption of `spots` into an image whose top-left corner lies at `origin` of the page. */
void drawCaptionSheet (juce::Graphics& g, const std::vector<CaptionSpot>& spots, ArtLanguage language,
                       juce::Point<float> origin = {});

/** The column of the effects rack's four tabs, with room under each tab for the caption
    the rack draws: every effect page draws it. */
void fxTabColumn (juce::Graphics& g);

/** A box of the effect pages' layout, as a rectangle to draw. */
juce::Rectangle<float> boxOf (const fxlayout::Box& box);

/** The effect pages' panel of the two switches (all effects, this effect), with room under
    each switch for the caption the effects rack draws. */
void fxSwitchPanel (juce::Graphics& g);

} // namespace vgk::art

#pragma once

#include "widgets/CaptionSheets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Captions a page draws itself, for the controls no captioned image lies under: the words
    of a translation key, in the user's language, in the caption face and colour the captioned
    images use, so both kinds read as one. Message thread (paint). */
namespace vgk::captions
{

/** The title images that carry captions exist in English and Chinese: 0 shows the English
    image, 1 the Chinese one, and -1 (any other language) no image but the same captions
    drawn by the page in that language (drawSheet). */
int titleImageLanguage();

/** The nominal caption height, in the page's units. */
constexpr float nominalHeight = 11.5f;

/** The caption colour on the dark pages. */
juce::Colour colour();

/** The caption face at `height`, or the Chinese face when the words need it, at its
    legible size at least (widgets/CaptionLayout.h). */
juce::Font fontFor (const juce::String& words, float height = nominalHeight);

/** The font `words` are drawn in within `width`: fontFor, set smaller when the words would
    not fit (never squeezed). */
juce::Font fittedFont (const juce::String& words, float width, float height = nominalHeight);

/** Draws the translation of `key` into `area` of `owner` with `justification`. */
void draw (juce::Graphics& g, const juce::Component& owner, const char* key, juce::Rectangle<int> area,
           juce::Justification justification = juce::Justification::centred, float height = nominalHeight);

/** A caption a page draws: its key and its place in the page. */
struct Spot
{
    const char* key;
    juce::Rectangle<int> area;
    juce::Justification justification = juce::Justification::centred;
};

/** Draws every spot of `owner`. */
void drawAll (juce::Graphics& g, const juce::Component& owner, const std::vector<Spot>& spots);

/** Draws the captions of a sheet (widgets/CaptionSheets.h) at their places in `owner`, each
    at its own size: what a captioned image shows, in the user's language. `overChildren`:
    drawn after `owner`'s children (a parent's paintOverChildren), so no child hides them. */
void drawSheet (juce::Graphics& g, const juce::Component& owner, const std::vector<SheetSpot>& spots,
                bool overChildren = false);

} // namespace vgk::captions

#pragma once

#include <juce_graphics/juce_graphics.h>

/** Words in the artwork: the few images that carry captions (resources/art/STYLE.md says which)
    set them in the product's own faces, in English or Chinese, from the product's translation
    files. The tool loads both once, before any recipe runs (main thread of the tool only). */
namespace vgk::art
{

/** Loads the faces (the build's font folder) and the translation files; false with a message
    when a file is missing or unreadable. Either folder may be empty: then a recipe that asks
    for words fails when it draws. */
bool loadArtWords (const juce::File& fontFolder, const juce::File& translationFolder, juce::String& error);

/** Frees the faces and the words loaded (before the framework shuts down: its leak checks
    run when it does). */
void releaseArtWords();

/** The language of an image's words: "en" or "cn" (a row's "lang" parameter). */
enum class ArtLanguage { english, chinese };
ArtLanguage artLanguage (const juce::String& code);

/** The text of a translation key in that language; throws std::runtime_error when the key or
    the files are missing, so the tool stops instead of drawing a key as a caption. */
juce::String artWords (const juce::String& key, ArtLanguage language);

/** The caption face for the language: "DINPro" Medium for English, "FZDaHei-B02S" for Chinese,
    at `height` units (throws when the faces were not loaded). */
juce::Font captionFont (ArtLanguage language, float height);

/** Draws the words of `key` centred in `area`, light on the dark pages: Chinese at its
    legible size at least, on up to `lines` lines (widgets/CaptionLayout.h); Latin words are
    shrunk to fit the width, never squeezed. */
void drawCaption (juce::Graphics& g, const juce::String& key, ArtLanguage language, juce::Rectangle<float> area,
                  float height, juce::Colour colour, juce::Justification justification = juce::Justification::centred,
                  int lines = 1);

} // namespace vgk::art

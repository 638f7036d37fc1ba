#pragma once

#include <juce_core/juce_core.h>

/** Texts the interface builds from translated patterns, in the interface language of the
    moment. Message thread (the installed translations are replaced there when the language
    changes). */
namespace vgk::uitext
{

/** The translation of `key`, or `english` when no installed translation has the key (no
    language chosen yet): never the key itself. */
juce::String translatedOr (const char* key, const char* english);

/** A note's place on the neck, "String 5, Fret 3, G2" in English: the translation of
    "__notePosition" filled by `stringFretText` (string index 0 is the low E string, number 6). */
juce::String notePosition (int note, int stringIndex, int fret);

} // namespace vgk::uitext

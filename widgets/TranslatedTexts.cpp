/*
 * Looks up interface texts with an English fallback and fills the note-place pattern from them.
 */
#include "widgets/TranslatedTexts.h"

#include "vocabulary/MusicHelpers.h"

namespace vgk::uitext
{

juce::String translatedOr (const char* key, const char* english)
{
    const juce::String keyText (key);
    const auto text = juce::translate (keyText);
    // JUCE returns the key itself when it finds no translation.
    return text == keyText ? juce::String (juce::CharPointer_UTF8 (english)) : text;
}

juce::String notePosition (int note, int stringIndex, int fret)
{
    return stringFretText (translatedOr ("__notePosition", englishStringFretPattern), note, stringIndex, fret);
}

} // namespace vgk::uitext

#pragma once

#include "riff/RiffVocabularyTables.h"
#include "vocabulary/ChordTables.h"

#include <array>

/** Texts of the riff file format shared by its writer and reader. */
namespace riffFileNames
{
using namespace riffVocabulary;

inline constexpr const char* currentVersion = "2.1";

/** Legato-note types: only the slide out. */
inline constexpr VocabTable<1> legatoTypeNames { "SO" };

/** Entry `index` of a name list, the empty text outside it (a writer never reads past a table). */
template <std::size_t N>
juce::String nameOf (const std::array<const char*, N>& table, int index)
{
    return vocabText (table, index);
}

/** Position of `text` in a list: exact, or ignoring case; -1 when absent. */
template <std::size_t N>
int indexIn (const std::array<const char*, N>& table, const juce::String& text, bool ignoreCase = false)
{
    for (std::size_t i = 0; i < N; ++i)
        if (ignoreCase ? text.equalsIgnoreCase (table[i]) : text == table[i])
            return (int) i;
    return -1;
}
} // namespace riffFileNames

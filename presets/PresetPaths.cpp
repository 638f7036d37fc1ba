/*
 * Splits, joins and compares preset paths purely as text, so no function here learns whether a
 * path exists. lastComponent and folderOfPath cut at the last separator, so "/x/A/" has an empty
 * last component; callers drop closing separators first with withoutTrailingSeparators.
 * isInsideFolder is the test that relativePath rests on, and both take a folder with or without a
 * closing separator.
 */
#include "presets/PresetPaths.h"

#include "vocabulary/VocabularyTables.h"

#include <climits>

namespace vgk::presets
{
juce::juce_wchar separator() noexcept
{
    return juce::File::getSeparatorChar();
}

juce::String lastComponent (const juce::String& path)
{
    const int slash = path.lastIndexOfChar (separator());
    return slash < 0 ? path : path.substring (slash + 1);
}

juce::String fileNameWithoutExtension (const juce::String& path)
{
    const auto name = lastComponent (path);
    const int dot = name.lastIndexOfChar ('.');
    // Only the last dot counts: "a.b.chords" gives "a.b", and ".chords" gives an empty name.
    return dot < 0 ? name : name.substring (0, dot);
}

juce::String extensionOf (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    // A missing character has position -1, so a bare "abc" compares -1 > -1 and gives empty. In
    // "/x.y/abc" the dot at 2 lies before the separator at 4, so it belongs to the folder.
    return dot > path.lastIndexOfChar (separator()) ? path.substring (dot + 1) : juce::String();
}

juce::String folderOfPath (const juce::String& path)
{
    const int slash = path.lastIndexOfChar (separator());
    if (slash < 0)
        return path;
    return slash == 0 ? path.substring (0, 1) : path.substring (0, slash);
}

juce::String withoutTrailingSeparators (const juce::String& path)
{
    auto result = path;
    while (result.length() > 1 && result.getLastCharacter() == separator())
        result = result.dropLastCharacters (1);
    return result;
}

juce::String childPath (const juce::String& folder, const juce::String& name)
{
    if (folder.isNotEmpty() && folder.getLastCharacter() == separator())
        return folder + name;
    return folder + juce::String::charToString (separator()) + name;
}

bool samePath (const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase (b);
}

int compareNames (const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase (b);
}

bool isInsideFolder (const juce::String& path, const juce::String& folder)
{
    const int n = folder.length();
    // The strict length test keeps a folder from lying inside itself and leaves path[n] a real
    // character below.
    if (n == 0 || n >= path.length() || ! path.substring (0, n).equalsIgnoreCase (folder))
        return false;

    return folder.getLastCharacter() == separator() || path[n] == separator();
}

juce::String relativePath (const juce::String& path, const juce::String& folder)
{
    if (! isInsideFolder (path, folder))
        return {};

    const int n = folder.length();
    return path.substring (folder.getLastCharacter() == separator() ? n : n + 1);
}

int indexOfMusicStyle (const juce::String& text)
{
    for (size_t i = 0; i < musicStyleNames.size(); ++i)
        if (text.equalsIgnoreCase (musicStyleNames[i]))
            return (int) i;
    return -1;
}

int leadingInteger (const juce::String& text, int fallback)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;

    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    if (! isDigit (*p))
        return fallback;

    long long value = 0;
    while (isDigit (*p))
    {
        // Clamping at each digit keeps value * 10 within long long however long the text is. The
        // ceiling is INT_MAX + 1, so that "-2147483648" still reaches INT_MIN.
        value = juce::jmin (value * 10 + (*p - '0'), (long long) INT_MAX + 1);
        ++p;
    }

    if (negative)
        return (int) -value;
    return (int) juce::jmin (value, (long long) INT_MAX);
}
} // namespace vgk::presets

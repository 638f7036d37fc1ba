/*
 * Converts between strum range codes and exclusive string bounds, and tests whether one chord
 * shape extends another. Each function first reduces its shapes to an ascending list of played
 * strings, so codes count played strings while bounds stay real string numbers. Selection looks up
 * the bounds by played count and code; the inverse counts the played strings cut off at either
 * side. The comparison uses the same lists to find the span two shapes share.
 */
#include "vocabulary/StrumStringRange.h"

#include <algorithm>
#include <cstdlib>

namespace
{
struct PlayedStrings
{
    std::array<int, numGuitarStrings> strings {};
    int count = 0;

    // Fret 0 counts as played and a negative fret does not: frets -1 3 2 0 1 0 give strings 1 to 5
    // and count 5. Entries from count on stay 0, so an index must stay below count.
    explicit PlayedStrings (const FretShape& frets) noexcept
    {
        for (int s = 0; s < numGuitarStrings; ++s)
            if (frets[static_cast<std::size_t> (s)] >= 0)
                strings[static_cast<std::size_t> (count++)] = s;
    }

    int operator[] (int k) const noexcept { return strings[static_cast<std::size_t> (k)]; }
};
} // namespace

StrumStringBounds selectStrumStrings (const GuitarChord& chord, int code, bool lowerMiddle) noexcept
{
    const PlayedStrings p (chord.frets);
    const int n = p.count;
    const StrumStringBounds all { -1, numGuitarStrings };

    // Past this guard n is at least 3, so p[2] in the last switch is a played string.
    if (code <= 0 || code > Middle2 || n < 3)
        return all;

    // With six played strings p[k] equals k, so the bounds are plain numbers.
    if (n == 6)
    {
        switch (code)
        {
            case Lower5:  return { -1, 5 };
            case Upper5:  return { 0, 6 };
            case Lower4:  return { -1, 4 };
            case Upper4:  return { 1, 6 };
            case Middle4: return { 0, 5 };
            case Lower3:  return { -1, 3 };
            case Upper3:  return { 2, 6 };
            case Middle3: return lowerMiddle ? StrumStringBounds { 0, 4 } : StrumStringBounds { 1, 5 };
            case Lower2:  return { -1, 2 };
            case Upper2:  return { 3, 6 };
            case Middle2: return lowerMiddle ? StrumStringBounds { 0, 3 } : StrumStringBounds { 2, 5 };
            default:      return all;
        }
    }

    // Each inner bound is the first played string left out. With strings 1 to 5 played, Upper3
    // gives (p[1], 6) = (2, 6), which leaves 3, 4 and 5.
    if (n == 5)
    {
        switch (code)
        {
            case Lower4:  return { -1, p[4] };
            case Upper4:  return { p[0], 6 };
            // Four of five strings have no centred choice, so this gives the Lower4 bounds, and
            // the inverse reports Lower4.
            case Middle4: return { -1, p[4] };
            case Lower3:  return { -1, p[3] };
            case Upper3:  return { p[1], 6 };
            case Middle3: return { p[0], p[4] };
            case Lower2:  return { -1, p[2] };
            case Upper2:  return { p[2], 6 };
            case Middle2: return lowerMiddle ? StrumStringBounds { p[0], p[3] } : StrumStringBounds { p[1], p[4] };
            default:      return all;
        }
    }

    if (n == 4)
    {
        switch (code)
        {
            case Middle4: return { -1, p[3] };
            case Lower3:  return { -1, p[3] };
            case Upper3:  return { p[0], 6 };
            case Middle3: return { -1, p[3] };
            case Lower2:  return { -1, p[2] };
            case Upper2:  return { p[1], 6 };
            case Middle2: return { p[0], p[3] };
            default:      return all;
        }
    }

    // n == 3
    switch (code)
    {
        case Middle4: return { -1, p[2] };
        case Middle3: return { -1, p[2] };
        case Lower2:  return { -1, p[2] };
        case Upper2:  return { p[0], 6 };
        case Middle2: return { -1, p[2] };
        default:      return all;
    }
}

int strumTypeForStringRange (const GuitarChord& chord, int below, int above) noexcept
{
    const PlayedStrings p (chord.frets);
    const int n = p.count;

    // i counts played strings cut off on the low side, j on the high side. Six played strings with
    // bounds (0, 5) give i = 1, j = 1, x = 2, hence Middle4.
    int i = 0;
    while (i < n && p[i] <= below)
        ++i;

    int j = 0;
    while (j < n && p[n - 1 - j] >= above)
        ++j;

    const int x = i + j;

    switch (n)
    {
        case 6:
            switch (x)
            {
                case 0: return AllStrings;
                case 1: return i == 0 ? Lower5 : Upper5;
                case 2: return i == 0 ? Lower4 : (i == 1 ? Middle4 : Upper4);
                case 3: return i == 0 ? Lower3 : ((i == 1 || i == 2) ? Middle3 : Upper3);
                // Middle2 covers the splits 1+3, 2+2 and 3+1, so the code alone does not tell
                // which middle pair was cut.
                case 4: return i == 0 ? Lower2 : (j > 0 ? Middle2 : Upper2);
                default: return AllStrings;
            }
        case 5:
            switch (x)
            {
                case 0: return AllStrings;
                case 1: return i == 0 ? Lower4 : Upper4;
                case 2: return i == 0 ? Lower3 : (i == 1 ? Middle3 : Upper3);
                case 3: return i == 0 ? Lower2 : (j > 0 ? Middle2 : Upper2);
                default: return AllStrings;
            }
        case 4:
            switch (x)
            {
                case 0: return AllStrings;
                case 1: return i == 0 ? Lower3 : Upper3;
                case 2: return i == 0 ? Lower2 : (j > 0 ? Middle2 : Upper2);
                default: return AllStrings;
            }
        case 3:
            return x == 1 ? (i == 0 ? Lower2 : Upper2) : AllStrings;
        default:
            return AllStrings;
    }
}

ChordShapeComparison compareChords (const GuitarChord& first, const GuitarChord& second) noexcept
{
    ChordShapeComparison result;

    const PlayedStrings a (first.frets);
    const PlayedStrings b (second.frets);

    if (a.count == b.count)
    {
        result.compatible = result.identical = first.frets == second.frets;
        result.chord = first;
        return result;
    }

    result.firstIsFuller = a.count > b.count;
    const auto& fuller = result.firstIsFuller ? first : second;
    const auto& thinner = result.firstIsFuller ? second : first;
    const auto& f = result.firstIsFuller ? a : b;
    const auto& t = result.firstIsFuller ? b : a;

    // A shape with no played string shares nothing with anything.
    if (t.count == 0)
        return result;

    const int fF = f[0], lF = f[f.count - 1];
    const int fT = t[0], lT = t[t.count - 1];
    const int s0 = std::max (fF, fT);
    const int s1 = std::min (lF, lT);

    result.belowShared = std::max (s0 - 1, -1);
    result.aboveShared = std::min (s1 + 1, numGuitarStrings);

    // Each string an edge moves inward must account for one extra played string: strings 0 to 5
    // against 1 to 4 give 6 - 1 - 1 = 4, a match.
    if (result.belowShared < result.aboveShared && f.count - std::abs (lF - lT) - std::abs (fF - fT) == t.count)
    {
        result.chord = fuller;
        result.compatible = true;
        // A string played by only one shape also fails here, because its frets differ in sign.
        for (int s = s0; s <= s1; ++s)
            if (fuller.frets[static_cast<std::size_t> (s)] != thinner.frets[static_cast<std::size_t> (s)])
                result.compatible = false;
    }

    return result;
}

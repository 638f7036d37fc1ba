#pragma once

#include "vocabulary/GuitarChord.h"

/** Partial strum strokes over a chord shape, and the comparison of two shapes.

    A stroke covers the strings s with `below` < s < `above` (exclusive bounds, string 0 the
    low E string); (-1, 6) covers all six. The codes name the common partial strokes,
    counted over the played strings from the low side. Riff strum blocks store the code and
    the bounds together.

    Pure functions of their arguments: any thread, no allocation, no lock.
*/
enum StrumStringRange : int
{
    AllStrings = 0,
    Lower5 = 1,
    Upper5 = 2,
    Lower4 = 3,
    Upper4 = 4,
    Middle4 = 5,
    Lower3 = 6,
    Upper3 = 7,
    Middle3 = 8,
    Lower2 = 9,
    Upper2 = 10,
    Middle2 = 11
};

struct StrumStringBounds
{
    int below = -1;
    int above = numGuitarStrings;

    bool operator== (const StrumStringBounds& other) const noexcept { return below == other.below && above == other.above; }
};

/** The exclusive string bounds of a stroke of range `code` on `chord`'s played strings.
    Code 0, any code outside 1..11 and shapes with fewer than three played strings give
    (-1, 6). `lowerMiddle` picks the lower of two middle ranges where there is a choice. */
StrumStringBounds selectStrumStrings (const GuitarChord& chord, int code, bool lowerMiddle) noexcept;

/** The inverse: the code of the range that (below, above) cuts out of the chord's played
    strings; 0 when it fits no code. */
int strumTypeForStringRange (const GuitarChord& chord, int below, int above) noexcept;

/** Whether two shapes are the same, or one is the other with strings added at its edges. */
struct ChordShapeComparison
{
    bool compatible = false;
    bool identical = false;
    bool firstIsFuller = true;
    std::int32_t belowShared = -1;         // exclusive bounds of the strings both shapes play
    std::int32_t aboveShared = numGuitarStrings;
    GuitarChord chord;                     // the fuller shape when compatible, else a default chord
};

/** Equal played-string counts: compatible and identical when all six frets are equal, and
    `chord` is the first (the shared bounds stay -1 and 6). Otherwise compatible when the
    fuller shape's extra strings all lie beyond the thinner one's span and the shared
    strings have the same frets; `chord` is then the fuller shape. */
ChordShapeComparison compareChords (const GuitarChord& first, const GuitarChord& second) noexcept;

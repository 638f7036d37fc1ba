/*
 * Checks the conversion from a strum type code to a range of strings (selectStrumStrings), the way
 * back (strumTypeForStringRange) and the comparison of two chords (compareChords). Chords are
 * lists of six frets indexed from 0, with muted strings marked. Both bounds of a range are
 * exclusive, so { -1, 6 } covers strings 0 to 5 and { 0, 5 } covers strings 1 to 4. Muted strings
 * shift what a code selects, which is why the same codes are tried on chords of six, five, four,
 * three and two strings.
 */
#include "vocabulary/StrumStringRange.h"

#include <gtest/gtest.h>

namespace
{
// Marks a string that does not sound: { x, 3, 2, 0, 1, 0 } sounds the five strings from index 1
// up.
constexpr int x = mutedFret;

GuitarChord shape (const FretShape& frets)
{
    GuitarChord chord;
    chord.setType (userChordType);
    chord.frets = frets;
    return chord;
}
} // namespace

TEST (StrumStringRange, SelectOnSixStrings)
{
    const auto chord = shape ({ 3, 2, 0, 0, 0, 3 });
    struct Case { int code; bool lowerMiddle; StrumStringBounds bounds; };
    // lowerMiddle picks between two middle groups: Middle3 gives strings 1 to 3 with it and 2 to 4
    // without. The codes 12 and -3 lie outside 0 to 11 and select all strings.
    const Case cases[] {
        { AllStrings, false, { -1, 6 } }, { Lower5, false, { -1, 5 } }, { Upper5, false, { 0, 6 } },
        { Lower4, false, { -1, 4 } },     { Upper4, false, { 1, 6 } },  { Middle4, false, { 0, 5 } },
        { Lower3, false, { -1, 3 } },     { Upper3, false, { 2, 6 } },  { Middle3, true, { 0, 4 } },
        { Middle3, false, { 1, 5 } },     { Lower2, false, { -1, 2 } }, { Upper2, false, { 3, 6 } },
        { Middle2, true, { 0, 3 } },      { Middle2, false, { 2, 5 } }, { 12, false, { -1, 6 } },
        { -3, true, { -1, 6 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selectStrumStrings (chord, c.code, c.lowerMiddle), c.bounds) << "code " << c.code;
}

TEST (StrumStringRange, SelectOnFewerStrings)
{
    // Strings 1 to 5 sound, so Middle3 is strings 2 to 4. Lower5 takes in the whole chord, and its
    // lower bound then stays at -1 and is not drawn in to the muted string.
    const auto five = shape ({ x, 3, 2, 0, 1, 0 });
    EXPECT_EQ (selectStrumStrings (five, Upper2, false), (StrumStringBounds { 3, 6 })) << "strings 4 and 5";
    EXPECT_EQ (selectStrumStrings (five, Lower5, false), (StrumStringBounds { -1, 6 }));
    EXPECT_EQ (selectStrumStrings (five, Middle3, false), (StrumStringBounds { 1, 5 }));
    EXPECT_EQ (selectStrumStrings (five, Middle2, false), (StrumStringBounds { 2, 5 }));
    EXPECT_EQ (selectStrumStrings (five, Middle2, true), (StrumStringBounds { 1, 4 }));

    const auto four = shape ({ x, x, 0, 2, 3, 2 });
    EXPECT_EQ (selectStrumStrings (four, Upper2, false), (StrumStringBounds { 3, 6 }));
    EXPECT_EQ (selectStrumStrings (four, Middle2, false), (StrumStringBounds { 2, 5 }));

    // Strings 2 to 4 sound. Upper2 means 3 and 4, yet its upper bound is 6, not 5: the range runs
    // on over the muted string at the edge.
    const auto three = shape ({ x, x, 0, 2, 3, x });
    EXPECT_EQ (selectStrumStrings (three, Upper2, false), (StrumStringBounds { 2, 6 }));
    EXPECT_EQ (selectStrumStrings (three, Lower3, false), (StrumStringBounds { -1, 6 }));

    // With only two sounding strings there is nothing to narrow, so each of the twelve codes gives
    // the full range.
    const auto two = shape ({ x, 0, x, 2, x, x });
    for (int code = 0; code <= 11; ++code)
        EXPECT_EQ (selectStrumStrings (two, code, true), (StrumStringBounds { -1, 6 })) << code;
}

TEST (StrumStringRange, TypeForRange)
{
    const auto six = shape ({ 3, 2, 0, 0, 0, 3 });
    EXPECT_EQ (strumTypeForStringRange (six, -1, 6), AllStrings);
    EXPECT_EQ (strumTypeForStringRange (six, 0, 5), Middle4);
    EXPECT_EQ (strumTypeForStringRange (six, 1, 6), Upper4);
    EXPECT_EQ (strumTypeForStringRange (six, 0, 4), Middle3);

    // The full range means all strings however many of them are muted.
    for (const auto& frets : { FretShape { x, 3, 2, 0, 1, 0 }, FretShape { x, x, 0, 2, 3, x }, FretShape { x, 0, x, 2, x, x } })
        EXPECT_EQ (strumTypeForStringRange (shape (frets), -1, 6), AllStrings);
}

TEST (StrumStringRange, RangesRoundTrip)
{
    const auto six = shape ({ 3, 2, 0, 0, 0, 3 });
    // On six strings no two codes may share a range, or one of them would come back as the other.
    for (int code = 0; code <= 11; ++code)
        for (bool lowerMiddle : { false, true })
        {
            const auto bounds = selectStrumStrings (six, code, lowerMiddle);
            EXPECT_EQ (strumTypeForStringRange (six, bounds.below, bounds.above), code) << code << " " << lowerMiddle;
        }

    const auto five = shape ({ x, 3, 2, 0, 1, 0 });
    // On five strings the way back is not one to one. Lower5, for example, gives { -1, 6 }, which
    // reads back as AllStrings. The codes 1 and 2 therefore come back as 0, and 5 comes back as 3.
    const int expectedFive[] { 0, 0, 0, 3, 4, 3, 6, 7, 8, 9, 10, 11 };
    for (int code = 0; code <= 11; ++code)
    {
        const auto bounds = selectStrumStrings (five, code, true);
        EXPECT_EQ (strumTypeForStringRange (five, bounds.below, bounds.above), expectedFive[code]) << code;
    }
}

TEST (StrumStringRange, CompareChords)
{
    const auto dFour = shape ({ x, x, 0, 2, 3, 2 });
    const auto dFive = shape ({ x, 0, 0, 2, 3, 2 });
    const auto dCut = shape ({ 2, x, 0, 2, 3, 2 });

    // The chords share strings 2 to 5, hence the exclusive bounds 1 and 6. The second chord adds
    // string 1 right next to them, so it is the fuller one and is the chord returned.
    const auto grown = compareChords (dFour, dFive);
    EXPECT_TRUE (grown.compatible);
    EXPECT_FALSE (grown.identical);
    EXPECT_FALSE (grown.firstIsFuller);
    EXPECT_EQ (grown.belowShared, 1);
    EXPECT_EQ (grown.aboveShared, 6);
    EXPECT_EQ (grown.chord.frets, dFive.frets);

    // String 0 sounds but string 1 is muted, which leaves a gap between the extra string and the
    // shared ones.
    const auto cut = compareChords (dFour, dCut);
    EXPECT_FALSE (cut.compatible) << "the extra string lies beyond a muted one";
    EXPECT_EQ (cut.chord.frets, GuitarChord().frets) << "the default chord";

    const auto same = compareChords (dFive, dFive);
    EXPECT_TRUE (same.compatible);
    EXPECT_TRUE (same.identical);
    EXPECT_EQ (same.chord.frets, dFive.frets);

    // The added string 0 would be acceptable, but string 5 sounds in both chords with different
    // frets, 0 and 3.
    const auto differentFrets = compareChords (shape ({ x, 3, 2, 0, 1, 0 }), shape ({ 3, 3, 2, 0, 1, 3 }));
    EXPECT_FALSE (differentFrets.compatible) << "a shared string differs";

    // A chord with no sounding string shares nothing, so it is not treated as a subset of the
    // other.
    const auto nothing = compareChords (shape ({ x, x, x, x, x, x }), dFour);
    EXPECT_FALSE (nothing.compatible);
}

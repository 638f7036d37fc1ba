/*
 * Checks the two fret tables against a few listed shapes, then against the chord formulas. Both
 * tables share one flat row number, which chordVoicingRow builds from type, root and variant, so a
 * row of one can be compared directly with the same row of the other. The sweeps over the rows use
 * chordTypePitchClassMask, whose bit n stands for the note n semitones above the root. The rows of
 * the user type come after those of the other types and are checked apart, since no formula
 * applies to them.
 */
#include "vocabulary/ChordTables.h"
#include "vocabulary/ChordVoicingTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int x = mutedFret;

// Negative frets become "x", so a mismatch prints C major as "x 3 2 0 1 0 " instead of a dump of
// the array.
std::string shapeText (const FretShape& frets)
{
    std::string text;
    for (int f : frets)
        text += (f < 0 ? std::string ("x") : std::to_string (f)) + " ";
    return text;
}

struct TellingRow
{
    const char* chord;
    int type, root, variant;
    FretShape frets;
};

const TellingRow tellingRows[] {
    { "C Maj", 0, 0, 0, { x, 3, 2, 0, 1, 0 } },     { "C Maj", 0, 0, 1, { x, 3, 5, 5, 5, 3 } },
    { "C Maj", 0, 0, 2, { 8, 10, 10, 9, 8, 8 } },   { "G Maj", 0, 7, 0, { 3, 2, 0, 0, 0, 3 } },
    { "G Maj", 0, 7, 1, { 3, 2, 0, 0, 3, 3 } },     { "G Maj", 0, 7, 2, { 3, 5, 5, 4, 3, 3 } },
    { "E min", 1, 4, 0, { 0, 2, 2, 0, 0, 0 } },     { "E min", 1, 4, 1, { x, x, 2, 4, 5, 3 } },
    { "E min", 1, 4, 2, { x, 7, 9, 9, 8, 7 } },     { "A 7", 2, 9, 0, { x, 0, 2, 0, 2, 0 } },
    { "A 7", 2, 9, 1, { x, 0, 2, 2, 2, 3 } },       { "A 7", 2, 9, 2, { 5, 7, 5, 6, 5, 5 } },
    { "D 5", 8, 2, 0, { x, x, 0, 2, 3, x } },       { "D 5", 8, 2, 1, { x, 5, 7, 7, x, x } },
    { "D 5", 8, 2, 2, { 10, 12, 12, x, x, x } },    { "A oct", 9, 9, 0, { x, 0, x, 2, x, x } },
    { "A oct", 9, 9, 1, { 5, x, 7, x, x, x } },     { "A oct", 9, 9, 2, { x, x, 7, x, 10, x } },
    { "D Maj", 0, 2, 0, { x, x, 0, 2, 3, 2 } },     { "A Maj", 0, 9, 0, { x, 0, 2, 2, 2, 0 } },
    { "C 7", 2, 0, 0, { x, 3, 2, 3, 1, 0 } },       { "D min", 1, 2, 1, { x, 5, 7, 7, 6, 5 } },
};

// In the full table no string is muted: C Maj variant 0 has fret 3 on string 0, a G (4 + 3 = 7),
// where the plain table has x.
const TellingRow tellingFullRows[] {
    { "C Maj", 0, 0, 0, { 3, 3, 2, 0, 1, 0 } },
    { "C Maj", 0, 0, 2, { 8, 10, 10, 9, 8, 8 } },
    { "D Maj", 0, 2, 0, { 2, 0, 0, 2, 3, 2 } },
    { "A Maj", 0, 9, 0, { 0, 0, 2, 2, 2, 0 } },
};
} // namespace

TEST (ChordVoicingTables, KnownShapesAreInTheTable)
{
    for (const auto& row : tellingRows)
        EXPECT_EQ (shapeText (chordVoicingTable()[static_cast<std::size_t> (chordVoicingRow (row.type, row.root, row.variant))]),
                   shapeText (row.frets))
            << row.chord << " variant " << row.variant;
}

TEST (ChordVoicingTables, KnownFullShapesAreInTheFullTable)
{
    for (const auto& row : tellingFullRows)
        EXPECT_EQ (shapeText (chordFullVoicingTable()[static_cast<std::size_t> (chordVoicingRow (row.type, row.root, row.variant))]),
                   shapeText (row.frets))
            << row.chord << " variant " << row.variant;
}

TEST (ChordVoicingTables, EveryVoicingIsAPlayableShapeOfItsChord)
{
    for (int type = 0; type < userChordType; ++type)
    {
        const auto tones = chordTypePitchClassMask (type);

        for (int root = 0; root < 12; ++root)
        {
            std::array<FretShape, 3> variants {};

            for (int variant = 0; variant < 3; ++variant)
            {
                const auto& frets = chordVoicingTable()[static_cast<std::size_t> (chordVoicingRow (type, root, variant))];
                variants[static_cast<std::size_t> (variant)] = frets;
                SCOPED_TRACE (std::string (chordTypeNames[static_cast<std::size_t> (type)]) + " root " + std::to_string (root)
                              + " variant " + std::to_string (variant) + ": " + shapeText (frets));

                // The start values let the first fretted string set both limits; maxFretted stays
                // -1 when every played string is open.
                int played = 0, lowestString = -1, minFretted = 99, maxFretted = -1;
                for (int s = 0; s < numGuitarStrings; ++s)
                {
                    const int f = frets[static_cast<std::size_t> (s)];
                    if (f < 0)
                        continue;
                    ++played;
                    if (lowestString < 0)
                        lowestString = s;
                    // This is the distance above the root modulo 12: for G major (root 7), fret 3
                    // on the low E string gives 4 + 3 - 7 = 0, so bit 0 of the mask is tested.
                    const int pc = pitchClassOf (standardTuning[static_cast<std::size_t> (s)] + f - root);
                    EXPECT_TRUE ((tones >> pc) & 1u) << "string " << s << " is not a chord tone";
                    if (f > 0)
                    {
                        minFretted = std::min (minFretted, f);
                        maxFretted = std::max (maxFretted, f);
                    }
                }

                EXPECT_GE (played, 2);
                // This has to end the test on failure, because -1 cast to std::size_t would index
                // far outside the arrays below.
                ASSERT_GE (lowestString, 0);
                EXPECT_EQ (pitchClassOf (standardTuning[static_cast<std::size_t> (lowestString)]
                                         + frets[static_cast<std::size_t> (lowestString)]),
                           root)
                    << "lowest string is not the root";
                EXPECT_LE (maxFretted, 18);
                // Open strings do not count towards the span, so a shape without fretted strings
                // has none to check.
                if (maxFretted > 0)
                {
                    EXPECT_LE (maxFretted - minFretted, 5);
                }
            }

            // All three pairs are compared, since two unequal neighbours would still allow
            // variants 0 and 2 to be the same.
            EXPECT_NE (variants[0], variants[1]);
            EXPECT_NE (variants[0], variants[2]);
            EXPECT_NE (variants[1], variants[2]);
        }
    }
}

TEST (ChordVoicingTables, FullVoicingsKeepThePlayedStringsAndMuteNothing)
{
    for (int row = 0; row < chordVoicingRowsPerType * userChordType; ++row)
    {
        const auto& voicing = chordVoicingTable()[static_cast<std::size_t> (row)];
        const auto& full = chordFullVoicingTable()[static_cast<std::size_t> (row)];
        // The row number is taken apart again: with 36 rows per type, row 57 is type 57 / 36 = 1
        // and root (57 % 36) / 3 = 7, which is G minor.
        const int type = row / chordVoicingRowsPerType;
        const int root = (row % chordVoicingRowsPerType) / 3;
        const auto tones = chordTypePitchClassMask (type);

        for (int s = 0; s < numGuitarStrings; ++s)
        {
            const int f = full[static_cast<std::size_t> (s)];
            ASSERT_GE (f, 0) << "row " << row << " string " << s;
            // A played string must keep its fret, while a muted one may take any chord tone, so
            // the lowest note of a full shape need not be the root.
            if (voicing[static_cast<std::size_t> (s)] >= 0)
                EXPECT_EQ (f, voicing[static_cast<std::size_t> (s)]);
            else
                EXPECT_TRUE ((tones >> pitchClassOf (standardTuning[static_cast<std::size_t> (s)] + f - root)) & 1u)
                    << "row " << row << " string " << s;
        }
    }
}

TEST (ChordVoicingTables, UserRowsAreZero)
{
    // The parentheses around the FretShape stop the preprocessor from splitting the macro argument
    // at the commas inside the braces.
    for (int row = chordVoicingRowsPerType * userChordType; row < chordVoicingRowCount; ++row)
        EXPECT_EQ (chordVoicingTable()[static_cast<std::size_t> (row)], (FretShape { 0, 0, 0, 0, 0, 0 }));
}

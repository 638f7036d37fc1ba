/*
 * Checks the chord and scale tables against values written out by hand, then the functions that
 * work on them. Intervals are semitones above a root and are compared as bit masks, while sets of
 * sounding notes are passed as one flag per pitch class. Many expectations are positions in a
 * table, so inserting or reordering rows breaks them even if each row is right. The tests share no
 * state and can run in any order.
 */
#include "vocabulary/ChordTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Bit i stands for i semitones above the root: { 4, 7 } gives 16 + 128 = 144. Intervals are not
// folded into one octave, so { 12 } gives 4096.
std::uint32_t maskOf (const std::vector<int>& intervals)
{
    std::uint32_t mask = 0;
    for (int i : intervals)
        mask |= 1u << i;
    return mask;
}

// Starts with all flags at zero, so the order of the list does not matter. Values are absolute
// pitch classes 0..11, with C as 0, not intervals from a root.
PitchClassFlags flagsOf (std::initializer_list<int> pitchClasses)
{
    PitchClassFlags flags {};
    for (int pc : pitchClasses)
        flags[static_cast<std::size_t> (pc)] = 1;
    return flags;
}
} // namespace

// The position in the list is the chord type number, so a new type belongs at the end.
TEST (ChordTables, EveryTypeHasTheFormulaOfItsTableRow)
{
    // The interval formula of each chord type 0..40, from the chord type table.
    const std::vector<std::vector<int>> formulas {
        { 4, 7 }, { 3, 7 }, { 4, 7, 10 }, { 4, 7, 11 }, { 3, 7, 10 }, { 2, 7 }, { 5, 7 }, { 4, 7, 9 }, { 7 }, { 12 },
        { 4, 8 }, { 3, 6 }, { 3, 5, 7 }, { 2, 5, 7 }, { 2, 4, 7 }, { 2, 4, 5, 7 }, { 2, 3, 5, 7 }, { 4, 5, 7, 9 },
        { 2, 3, 7 }, { 2, 3, 7, 10 }, { 4, 5, 7 }, { 3, 5, 7, 10 }, { 2, 4, 7, 11 }, { 4, 6, 11 }, { 4, 6, 7, 11 },
        { 4, 7, 9, 11 }, { 3, 4, 7, 10 }, { 4, 6, 10 }, { 1, 4, 7, 10 }, { 2, 7, 10 }, { 5, 7, 10 }, { 2, 4, 7, 10 },
        { 2, 3, 5, 7, 10 }, { 4, 7, 9, 10 }, { 3, 6, 9 }, { 3, 7, 9 }, { 3, 6, 10 }, { 3, 7, 11 }, { 4, 8, 10 },
        { 4, 5, 7, 10 }, { 2, 4, 7, 9 },
    };
    // Stops here on a wrong count, because the loop below indexes formulas by type.
    ASSERT_EQ (formulas.size(), 41u);

    for (int type = 0; type < 41; ++type)
    {
        const auto* formula = formulaForChordType (type);
        // Has to be an ASSERT, as the next check dereferences the pointer.
        ASSERT_NE (formula, nullptr) << chordTypeNames[static_cast<std::size_t> (type)];
        EXPECT_EQ (formula->intervalMask, maskOf (formulas[static_cast<std::size_t> (type)]))
            << chordTypeNames[static_cast<std::size_t> (type)];
    }

    EXPECT_EQ (formulaForChordType (userChordType), nullptr);
    EXPECT_EQ (formulaForChordType (42), nullptr);
    // Type 9 has only the interval 12. As a pitch class that is 0, the root, so bit 12 of the
    // formula becomes bit 0 here.
    EXPECT_EQ (chordTypePitchClassMask (9), 1u) << "oct is the root alone";
}

TEST (ChordTables, PowerFormulaHasNoChordType)
{
    EXPECT_EQ (chordTypeIndex ("pow2"), -1);
    // 128 is bit 7, the fifth alone. Rows of chordFormulas are not chord types: type 1 is { 3, 7
    // }, with mask 136.
    EXPECT_EQ (chordFormulas[1].intervalMask, 128u);
    EXPECT_EQ (chordTypeIndex ("m11real"), 32);
    EXPECT_EQ (chordTypeIndex (juce::String ("6/9")), 40);
    // The last group start equals the table size and so marks the end of the final group.
    EXPECT_EQ (chordFormulaGroupStart.back(), static_cast<int> (chordFormulas.size()));
}

TEST (ChordTables, MenuNamesDifferFromCanonicalNamesAtThreeTypes)
{
    std::vector<int> differing;
    for (int t = 0; t < numChordTypes; ++t)
        if (std::string (chordMenuNames[static_cast<std::size_t> (t)]) != chordTypeNames[static_cast<std::size_t> (t)])
            differing.push_back (t);

    // "m11" is the menu name of type 32 but the canonical name of type 21, so a name identifies a
    // type only together with its table.
    EXPECT_EQ (differing, (std::vector<int> { 21, 32, 33 }));
    EXPECT_STREQ (chordMenuNames[32], "m11");
    EXPECT_STREQ (chordTypeNames[21], "m11");
    EXPECT_STREQ (chordDisplayNames[0], "");
}

TEST (ChordTables, SelectorIndices)
{
    struct Case { int type, triad, extension, alteration; };
    // Type 2 differs from type 0 only in the extension, and 32 from 19 only in the alteration.
    // Numbers outside the table, 99 and -1, give the same indices as 41.
    const Case cases[] { { 0, 0, 5, 9 }, { 2, 0, 0, 9 }, { 19, 1, 0, 2 }, { 32, 1, 0, 4 }, { 40, 0, 3, 2 },
                         { 41, 8, 5, 9 }, { 99, 8, 5, 9 }, { -1, 8, 5, 9 } };
    for (const auto& c : cases)
    {
        const auto indices = selectorIndicesForType (c.type);
        EXPECT_EQ (indices.triad, c.triad) << c.type;
        EXPECT_EQ (indices.extension, c.extension) << c.type;
        EXPECT_EQ (indices.alteration, c.alteration) << c.type;
    }
    EXPECT_STREQ (chordTriadNames[1], "minor");
    EXPECT_STREQ (chordTriadMenuNames[1], "min");
}

TEST (ChordTables, ChordAndScaleEntriesAreNumberedInOrder)
{
    for (std::size_t i = 0; i < chordAndScaleNames.size(); ++i)
    {
        // Numbers start at 1 while indices start at 0: "Major" at index 34 has number 35.
        EXPECT_EQ (chordAndScaleNames[i].number, static_cast<int> (i) + 1);
        EXPECT_EQ (chordAndScaleNames[i].flags[0], 1) << chordAndScaleNames[i].name << " has no root";
    }
    EXPECT_STREQ (chordAndScaleNames[34].name, "Major");
    EXPECT_STREQ (chordAndScaleNames[72].name, "Enigmatic");
    EXPECT_STREQ (chordAndScaleUserEntry.name, "User");
}

TEST (ChordTables, MatchChordOrScale)
{
    struct Case { const char* what; int root; PitchClassFlags flags; int position; };
    // Flags are compared relative to the root: D F# A less 2 is 0, 4, 7, the same as C E G, so
    // both give position 2. A minor pentatonic less 9, modulo 12, is 0, 3, 5, 7, 10.
    const Case cases[] {
        { "C E G", 0, flagsOf ({ 0, 4, 7 }), 2 },
        { "D F# A from D", 2, flagsOf ({ 2, 6, 9 }), 2 },
        { "C D Eb F G A B: melodic minor, never the later augmented", 0, flagsOf ({ 0, 2, 3, 5, 7, 9, 11 }), 37 },
        { "A minor pentatonic", 9, flagsOf ({ 9, 0, 2, 4, 7 }), 43 },
        { "chromatic", 5, flagsOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), 49 },
        { "root alone", 0, flagsOf ({ 0 }), 0 },
        { "C Db D: nothing", 0, flagsOf ({ 0, 1, 2 }), userChordOrScale },
        { "nothing at all", 0, flagsOf ({}), 73 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matchChordOrScale (c.root, c.flags), c.position) << c.what;
}

TEST (ChordTables, MovingNotesWithTheChordScale)
{
    struct Case { const char* what; int fromType, toType, root, note, expected; };
    // Notes outside the chord can move too, such as the sixth and major seventh from Maj to min.
    // For B to C on G, (59 - 7) % 12 is 4, the third, which becomes the fourth of sus4: 60. Maj to
    // 9 leaves 71 alone, although Maj to 7 lowers it.
    const Case cases[] {
        { "Maj to min moves the third down", 0, 1, 0, 64, 63 },
        { "Maj to min moves the sixth down", 0, 1, 0, 69, 68 },
        { "Maj to min moves the major seventh down", 0, 1, 0, 71, 70 },
        { "Maj to min leaves the root", 0, 1, 0, 60, 60 },
        { "Maj to min leaves the fifth", 0, 1, 0, 67, 67 },
        { "Maj to min leaves the second", 0, 1, 0, 62, 62 },
        { "Maj to 7 moves the major seventh", 0, 2, 0, 71, 70 },
        { "Maj to 7 leaves the third", 0, 2, 0, 64, 64 },
        { "Maj to 9 moves nothing", 0, 31, 0, 71, 71 },
        { "min to Maj on A moves C up", 1, 0, 9, 60, 61 },
        { "Maj to sus4 on G moves B to C", 0, 6, 7, 59, 60 },
    };

    // The function takes note and root first, unlike the order of the fields in Case.
    for (const auto& c : cases)
        EXPECT_EQ (moveNoteForChordTypeChange (c.note, c.root, c.fromType, c.toType), c.expected) << c.what;
}

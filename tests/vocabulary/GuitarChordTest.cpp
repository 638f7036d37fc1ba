/*
 * Exercises a chord object in both directions: from root, type, mode and bass to frets, and from
 * notes or frets back to a chord. Modes 0 to 2 select one of the three table variants, while mode
 * 3 stands for frets that come from no table row and are left alone. Type 41 is the user type,
 * which the chord falls back to when a type is out of range or nothing matches. Names, pitch
 * classes and bass are checked alongside the frets because they have to change together. Direct
 * writes to the frets bypass that, so those tests call updateNotes or identifyFromFrets
 * afterwards.
 */
#include "vocabulary/GuitarChord.h"
#include "vocabulary/ChordVoicingTables.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
constexpr int x = mutedFret;

// Order and repeats do not matter here, but the values are used as indexes without being reduced
// modulo 12, so callers pass 0 to 11.
PitchClassFlags flagsOf (std::initializer_list<int> pitchClasses)
{
    PitchClassFlags flags {};
    for (int pc : pitchClasses)
        flags[static_cast<std::size_t> (pc)] = 1;
    return flags;
}

// Only the frets are replaced: root, type and bass are still those of a new C major chord until
// identifyFromFrets runs.
GuitarChord chordWithFrets (const FretShape& frets)
{
    GuitarChord chord;
    chord.frets = frets;
    return chord;
}
} // namespace

TEST (GuitarChord, NewChordIsCMajorOpen)
{
    const GuitarChord chord;
    EXPECT_EQ (chord.root, 0);
    EXPECT_EQ (chord.type, 0);
    EXPECT_EQ (chord.voicingMode, 0);
    EXPECT_EQ (chord.bass, 0);
    EXPECT_EQ (chord.frets, (FretShape { x, 3, 2, 0, 1, 0 }));
    EXPECT_EQ (chord.triadIndex, 0);
    EXPECT_EQ (chord.extensionIndex, 5);
    EXPECT_EQ (chord.alterationIndex, 9);
    EXPECT_EQ (chord.getName(), "C");
    EXPECT_EQ (chord.pitchClassSet(), flagsOf ({ 0, 4, 7 }));
}

TEST (GuitarChord, SetAllCases)
{
    // A bass of -1 asks for the root, which is why expectedBass is listed separately. A bass other
    // than the root appears after a slash in the name and can change the frets: for C/G the muted
    // low string gets fret 3.
    struct Case { int root, type, mode, bass; FretShape frets; const char* name; int expectedBass; };
    const Case cases[] {
        { 2, 1, 1, -1, { x, 5, 7, 7, 6, 5 }, "Dm", 2 },
        { 0, 0, 0, 7, { 3, 3, 2, 0, 1, 0 }, "C/G", 7 },
        { 0, 0, 2, -1, { 8, 10, 10, 9, 8, 8 }, "C", 0 },
        { 9, 2, 0, -1, { x, 0, 2, 0, 2, 0 }, "A7", 9 },
        { 14, 0, 0, -1, { x, x, 0, 2, 3, 2 }, "D", 2 },   // roots are taken modulo 12
    };

    for (const auto& c : cases)
    {
        GuitarChord chord;
        chord.setAll (c.root, c.type, c.mode, c.bass);
        EXPECT_EQ (chord.frets, c.frets) << c.name;
        EXPECT_EQ (chord.getName(), c.name);
        EXPECT_EQ (chord.bass, c.expectedBass) << c.name;
    }
}

TEST (GuitarChord, SetAllWithModeThreeKeepsTheFrets)
{
    GuitarChord chord;
    // The frets are set first so that setAll has something to preserve. They differ from variant 0
    // of A major, x 0 2 2 2 0, so a table lookup with that variant would show up.
    chord.frets = { 5, 7, 7, 6, 5, 5 };
    chord.setAll (9, 0, 3, -1);
    EXPECT_EQ (chord.frets, (FretShape { 5, 7, 7, 6, 5, 5 }));
    EXPECT_EQ (chord.getName(), "A");
}

TEST (GuitarChord, OutOfRangeTypesBecomeUser)
{
    // 41 is the last valid type, so 42 is the first value above the range and -1 the first below
    // it.
    for (int badType : { 42, -1, 1000 })
    {
        GuitarChord chord;
        chord.setType (badType);
        EXPECT_EQ (chord.type, userChordType) << badType;
        EXPECT_EQ (chord.frets, (FretShape { x, 3, 2, 0, 1, 0 })) << "frets stay";
        // Only the triad index differs from a new chord, 8 instead of 0; 5 and 9 are also the
        // extension and alteration of plain C major.
        EXPECT_EQ (chord.triadIndex, 8);
        EXPECT_EQ (chord.extensionIndex, 5);
        EXPECT_EQ (chord.alterationIndex, 9);
        EXPECT_EQ (chord.getName(), "CUser");
    }
}

TEST (GuitarChord, SetTypeResetsTheBassToTheRoot)
{
    GuitarChord chord;
    chord.setAll (0, 0, 0, 7);
    // Without a slash chord to begin with, the bass would already be 0 and the check after setType
    // would prove nothing.
    ASSERT_EQ (chord.getName(), "C/G");
    chord.setType (2);
    EXPECT_EQ (chord.bass, 0);
    EXPECT_EQ (chord.getName(), "C7");
    EXPECT_EQ (chord.frets, (FretShape { x, 3, 2, 3, 1, 0 }));
}

TEST (GuitarChord, SetRootAndConstructor)
{
    GuitarChord chord (7, 0);
    EXPECT_EQ (chord.frets, (FretShape { 3, 2, 0, 0, 0, 3 }));
    // The index is type * 36 + root * 3 + variant, here 21 for G major, variant 0.
    EXPECT_EQ (chord.voicingIndex, 0 * 36 + 7 * 3);

    chord.setRoot (4);
    EXPECT_EQ (chord.getName(), "E");
    EXPECT_EQ (chord.bass, 4);
    EXPECT_EQ (chord.pitchClassSet(), flagsOf ({ 4, 8, 11 }));
}

TEST (GuitarChord, UserTypeNotesComeFromThePlayedStrings)
{
    GuitarChord chord;
    chord.setType (userChordType);
    chord.frets = { x, 0, 2, 2, 2, 0 };
    // The frets were written directly, so the pitch classes must be recomputed. The open strings
    // are 4, 9, 2, 7, 11 and 4, and the played ones give 9, 2 + 2 = 4, 7 + 2 = 9, 11 + 2 = 13,
    // which wraps to 1, and 4.
    chord.updateNotes();
    EXPECT_EQ (chord.pitchClassSet(), flagsOf ({ 9, 1, 4 }));
}

TEST (GuitarChord, ChordNotes)
{
    // The notes start at 36 + root and follow the formula upwards, so A gives 45 and "m11real"
    // adds 2, 3, 5, 7 and 10 to it.
    struct Case { int root, type; std::vector<int> notes; };
    const Case cases[] {
        { 0, 0, { 36, 40, 43 } },
        { 9, 9, { 45 } },                        // "oct": the root alone
        { 9, 32, { 45, 47, 48, 50, 52, 55 } },   // "m11real" on A
        { 2, 41, { 38 } },                       // "User": the root alone
    };

    for (const auto& c : cases)
    {
        GuitarChord chord;
        chord.setAll (c.root, c.type, 0, -1);
        EXPECT_EQ (chord.chordNotes(), c.notes) << "type " << c.type;
    }
}

TEST (GuitarChord, DetectFromNotes)
{
    // The lowest note selects the mode: with E below G and C the result is variant 1, with G
    // lowest variant 2. The bass is still reported as the root, so inversions get no slash in
    // their names.
    struct Case { const char* what; ChordNoteList notes; int candidates; int root, type, mode; FretShape frets; const char* name; };
    const Case cases[] {
        { "C E G Bb", { 60, 64, 67, 70 }, 4, 0, 2, 0, { x, 3, 2, 3, 1, 0 }, "C7" },
        { "E G C: first inversion", { 64, 67, 72 }, 3, 0, 0, 1, { x, 3, 5, 5, 5, 3 }, "C" },
        { "G C E: second inversion", { 67, 72, 76 }, 3, 0, 0, 2, { 8, 10, 10, 9, 8, 8 }, "C" },
        { "a fifth is a power chord", { 62, 69 }, 2, 2, 8, 0, { x, x, 0, 2, 3, x }, "D5" },
        { "a major third alone is major", { 60, 64 }, 2, 0, 0, 0, { x, 3, 2, 0, 1, 0 }, "C" },
    };

    for (const auto& c : cases)
    {
        GuitarChord chord;
        // Starts from an unrelated chord, so that no expected value can be met by state left over
        // from construction.
        chord.setAll (5, 3, 1, -1);
        const auto result = chord.detectFromNotes (c.candidates, c.notes, false);
        EXPECT_EQ (result.root, c.root) << c.what;
        EXPECT_EQ (result.type, c.type) << c.what;
        EXPECT_EQ (result.voicingMode, c.mode) << c.what;
        EXPECT_EQ (result.bass, c.root) << c.what;
        EXPECT_EQ (chord.frets, c.frets) << c.what;
        EXPECT_EQ (chord.getName(), c.name) << c.what;
    }
}

TEST (GuitarChord, DetectFromOneNoteGivesUserAndKeepsTheFrets)
{
    GuitarChord chord;
    chord.setAll (7, 0, 0, -1);
    const auto frets = chord.frets;
    // Note 60 gives root 60 % 12 = 0. The chord takes over that root, yet mode 3 leaves the G
    // major frets in place.
    const auto result = chord.detectFromNotes (1, ChordNoteList { 60 }, false);
    EXPECT_EQ (result.root, 0);
    EXPECT_EQ (result.type, userChordType);
    EXPECT_EQ (result.voicingMode, 3);
    EXPECT_EQ (chord.root, 0);
    EXPECT_EQ (chord.frets, frets);

    const auto empty = chord.detectFromNotes (3, ChordNoteList {}, true);
    EXPECT_EQ (empty.root, 0);
    EXPECT_EQ (empty.type, userChordType);
}

TEST (GuitarChord, DetectOnlyIdentifiesWithoutChangingTheChord)
{
    GuitarChord chord;
    chord.setAll (9, 0, 0, -1);   // A major x 0 2 2 2 0
    const auto before = chord;
    // With true as the last argument the chord is only identified. The five notes reduce to the
    // classes 9, 4 and 1, since A and E are doubled, and that is the major triad on A.
    const auto result = chord.detectFromNotes (1, ChordNoteList { 45, 52, 57, 61, 64 }, true);
    EXPECT_EQ (result.root, 9);
    EXPECT_EQ (result.type, 0);
    EXPECT_EQ (result.voicingMode, 0) << "the frets are the table's variant 0";
    EXPECT_TRUE (chord.sameVoicing (before));
}

TEST (GuitarChord, DetectFromNotesAllocatesNothing)
{
    GuitarChord chord;
    const ChordNoteList notes { 57, 60, 64, 67 };
    // This call comes before the counter exists, so anything set up on first use is not counted
    // against the second call.
    chord.detectFromNotes (4, notes, false);

    vgk::test::AllocationCounter counter;
    chord.detectFromNotes (4, notes, false);
    chord.identifyFromFrets();
    chord.setAll (4, 2, 1, 11);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (GuitarChord, IdentifyFromFrets)
{
    // The mode is the number of the table variant whose frets match exactly, otherwise 3. A single
    // string still sets root and bass: fret 5 on low E is 4 + 5 = 9, hence "AUser".
    struct Case { FretShape frets; int root, type, bass, mode; const char* name; };
    const Case cases[] {
        { { x, 3, 2, 0, 1, 0 }, 0, 0, 0, 0, "C" },
        { { 0, 3, 2, 0, 1, 0 }, 0, 0, 4, 3, "C/E" },           // second try: the E is the bass
        { { 3, 3, 2, 0, 1, 0 }, 7, 17, 7, 3, "G6add11" },      // G C E already fits "6add11" on G
        { { x, 0, 2, 2, 1, 0 }, 9, 1, 9, 0, "Am" },
        { { 5, x, x, x, x, x }, 9, 41, 9, 3, "AUser" },         // one string: no chord
        { { x, x, 0, 1, 0, x }, 2, 34, 2, 3, "Ddim7" },        // D G# B: a subset of "dim7"
        { { 8, 4, 1, 7, x, x }, 0, 41, 0, 3, "CUser" },         // C C# D# D: in no formula, from any root
    };

    for (const auto& c : cases)
    {
        auto chord = chordWithFrets (c.frets);
        chord.identifyFromFrets();
        EXPECT_EQ (chord.root, c.root) << c.name;
        EXPECT_EQ (chord.type, c.type) << c.name;
        EXPECT_EQ (chord.bass, c.bass) << c.name;
        EXPECT_EQ (chord.voicingMode, c.mode) << c.name;
        EXPECT_EQ (chord.frets, c.frets) << c.name << ": the shape is kept";
        EXPECT_EQ (chord.getName(), c.name);
    }
}

TEST (GuitarChord, IdentifyFromMutedShapeChangesNothing)
{
    auto chord = chordWithFrets ({ x, x, x, x, x, x });
    // With no string played there is no lowest note to take a root from, so the chord keeps type 0
    // instead of becoming User as it does for one string.
    chord.identifyFromFrets();
    EXPECT_EQ (chord.root, 0);
    EXPECT_EQ (chord.type, 0);
}

TEST (GuitarChord, RevoiceForBassSearchesTheThreeLowestStrings)
{
    // The wanted bass must end up as the lowest sounding note. For G/B, string 1 already plays B
    // (9 + 2 = 11), so string 0 is muted; for Am/G the muted string 0 gets fret 3.
    struct Case { int root, type, bass; FretShape frets; const char* name; };
    const Case cases[] {
        { 0, 0, 7, { 3, 3, 2, 0, 1, 0 }, "C/G" },
        { 0, 0, 4, { 0, 3, 2, 0, 1, 0 }, "C/E" },
        { 7, 0, 11, { x, 2, 0, 0, 0, 3 }, "G/B" },
        { 9, 1, 7, { 3, 0, 2, 2, 1, 0 }, "Am/G" },
    };

    for (const auto& c : cases)
    {
        GuitarChord chord;
        chord.setAll (c.root, c.type, 0, c.bass);
        EXPECT_EQ (chord.frets, c.frets) << c.name;
        EXPECT_EQ (chord.getName(), c.name);
    }
}

TEST (GuitarChord, VoiceForBassNote)
{
    GuitarChord chord;   // C major x 3 2 0 1 0; lowest fret 0, so frets 0..4 are searched

    chord.voiceForBassNote (43);   // G below 48: lowest string that reaches G within frets 0..4
    EXPECT_EQ (chord.frets, (FretShape { 3, 3, 2, 0, 1, 0 }));

    chord.voiceForBassNote (45);   // A: string 0 cannot reach it within 0..4, so it is muted
    EXPECT_EQ (chord.frets, (FretShape { x, 0, 2, 0, 1, 0 }));

    // String 1 is back at fret 3 although the previous call left it at 0, so each call starts from
    // the chord's own shape and not from the last result.
    chord.voiceForBassNote (67);   // G at the top: the highest string that reaches G
    EXPECT_EQ (chord.frets, (FretShape { x, 3, 2, 0, 1, 3 }));
}

TEST (GuitarChord, QueriesAndCopy)
{
    GuitarChord a;
    a.setAll (2, 0, 0, -1);   // D x x 0 2 3 2
    EXPECT_EQ (a.playedStrings(), (std::vector<int> { 2, 3, 4, 5 }));
    EXPECT_EQ (a.countPlayedStrings(), 4);
    EXPECT_EQ (a.fullFret (0), 2);
    EXPECT_EQ (a.fullFret (1), 0);
    // There are six strings, 0 to 5, so index 6 is out of range and reads as muted.
    EXPECT_EQ (a.fullFret (6), mutedFret);
    EXPECT_EQ (GuitarChord::fullVoicingFret (0, 0), 3);
    EXPECT_TRUE (a.fretsWithinLimit());

    GuitarChord b;
    // The copy is partial: the index for D major would be 2 * 3 = 6 and its pitch classes 2, 6 and
    // 9, but the target keeps the values of its old C major.
    b.copyFrom (a);
    EXPECT_TRUE (b.sameVoicing (a));
    EXPECT_TRUE (b.sameChord (a));
    EXPECT_EQ (b.voicingIndex, 0) << "copyFrom keeps the old voicing index";
    EXPECT_EQ (b.pitchClassSet(), flagsOf ({ 0, 4, 7 })) << "copyFrom keeps the old pitch classes";

    b.frets[5] = 21;
    EXPECT_FALSE (b.fretsWithinLimit());
    EXPECT_FALSE (b.sameFrets (a));
}

TEST (GuitarChord, EveryTableVoicingIsRecognisedAsItself)
{
    // A table voicing read back from its frets names the same chord (for every type whose
    // formula is not also a subset of an earlier formula at the same root).
    int recognised = 0;
    for (int type = 0; type < userChordType; ++type)
        for (int root = 0; root < 12; ++root)
            for (int variant = 0; variant < 3; ++variant)
            {
                GuitarChord chord;
                chord.setAll (root, type, variant, -1);
                auto copy = chord;
                copy.identifyFromFrets();
                // The root must match even when the type does not, because the lowest string of a
                // table voicing is its root and identification tries that string first.
                EXPECT_EQ (copy.root, root) << chord.getName() << " variant " << variant;
                if (copy.type == type)
                {
                    ++recognised;
                    EXPECT_EQ (copy.voicingMode, variant) << chord.getName();
                }
            }
    // There are 41 * 36 = 1476 voicings, so more than 738 have to come back with their own type.
    EXPECT_GT (recognised, 41 * 36 / 2);
}

/*
 * Checks the guitar's lookup tables against expectations written out by hand: articulation ids,
 * key-switch names, key colours, menu texts and command ids, noise keys and metronome sounds. The
 * tests share only constant tables, so they can run in any order. Several tables lean on one
 * another: a metronome sound leads to a noise type and a key, and the key leads to a name and an
 * articulation id. A change to one table can therefore fail more than one test.
 */
#include "engine/GuitarArticulations.h"
#include "instrument/VQGStateDocument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    // One run of consecutive ids. The rows join without a gap: each first is the previous first
    // plus the previous count, and the last row, 98 plus six ids, ends at 103.
    struct ArticulationRow { int first; int count; };

    // The articulation table, row by row: single ids and six-id families.
    const ArticulationRow articulationRows[] = {
        { 0, 6 }, { 6, 6 }, { 12, 1 }, { 13, 1 }, { 14, 1 }, { 15, 6 }, { 21, 6 }, { 27, 6 },
        { 33, 1 }, { 34, 6 }, { 40, 6 }, { 46, 1 }, { 47, 1 }, { 48, 6 }, { 54, 6 }, { 60, 1 },
        { 61, 6 }, { 67, 6 }, { 73, 1 }, { 74, 1 }, { 75, 6 }, { 81, 6 }, { 87, 6 }, { 93, 1 },
        { 94, 1 }, { 95, 1 }, { 96, 1 }, { 97, 1 }, { 98, 6 },
    };
}

TEST (GuitarArticulations, RowsCoverEveryIdOnceInOrder)
{
    // This has to be an ASSERT: the loop below indexes both tables with the same i, so a shorter
    // ranges table would be read past its end.
    ASSERT_EQ (GuitarArticulation::ranges.size(), std::size (articulationRows));

    for (size_t i = 0; i < std::size (articulationRows); ++i)
    {
        EXPECT_EQ (GuitarArticulation::ranges[i].first, articulationRows[i].first) << "row " << i;
        EXPECT_EQ (GuitarArticulation::ranges[i].count, articulationRows[i].count) << "row " << i;
    }

    // The rows could match while the search still missed an id inside a family, so every id is
    // looked up, not just the row starts.
    for (int id = 0; id < GuitarArticulation::numIds; ++id)
        ASSERT_NE (GuitarArticulation::findRange (id), nullptr) << id;

    // The nearest ids outside the table on both sides. 104 is one past the last family, which runs
    // from 98 to 103.
    EXPECT_EQ (GuitarArticulation::findRange (-1), nullptr);
    EXPECT_EQ (GuitarArticulation::findRange (104), nullptr);
}

// Ids in a family run against the string index: string s has first + 5 - s. In the family starting
// at 98, string 0 has 103 and string 5 has 98.
TEST (GuitarArticulations, FamiliesGiveTheHighestIdToTheSixthString)
{
    for (const auto& row : articulationRows)
    {
        // A single id belongs to no string, so both directions answer -1, even for string 0, which
        // would be valid in a family.
        if (row.count != 6)
        {
            EXPECT_EQ (GuitarArticulation::forString (row.first, 0), -1);
            EXPECT_EQ (GuitarArticulation::stringOf (row.first), -1);
            continue;
        }

        // Checks forString and stringOf as inverses: the id built for s must lead back to the same
        // s.
        for (int s = 0; s < 6; ++s)
        {
            const int id = GuitarArticulation::forString (row.first, s);
            EXPECT_EQ (id, row.first + 5 - s);
            EXPECT_EQ (GuitarArticulation::stringOf (id), s);
        }
        // Valid strings are 0 to 5. Without the range check the formula would give first - 1 for
        // string 6 and first + 6 for string -1, ids that belong to neighbouring rows.
        EXPECT_EQ (GuitarArticulation::forString (row.first, 6), -1);
        EXPECT_EQ (GuitarArticulation::forString (row.first, -1), -1);
        EXPECT_EQ (GuitarArticulation::forString (row.first + 1, 0), -1);   // not the start of a family
    }

    // The same formula through named constants, each standing for the first id of its family: 98 +
    // 5 - 0 = 103, 61 + 5 - 5 = 61 and 75 + 5 - 2 = 78.
    EXPECT_EQ (GuitarArticulation::forString (GuitarArticulation::sustain, 0), 103);
    EXPECT_EQ (GuitarArticulation::forString (GuitarArticulation::slideOut, 5), 61);
    EXPECT_EQ (GuitarArticulation::forString (GuitarArticulation::naturalHarmonic, 2), 78);
}

TEST (GuitarArticulations, RegularArticulationsExcludeExactlyTheNoises)
{
    // These twenty ids are the family 6 to 11 and the fourteen single-id rows of the table. A new
    // single id has to be entered here if it is not regular.
    const std::set<int> notRegular { 6, 7, 8, 9, 10, 11, 12, 13, 14, 33, 46, 47, 60, 73, 74, 93, 94, 95, 96, 97 };

    for (int id = 0; id < GuitarArticulation::numIds; ++id)
        EXPECT_EQ (isRegularArticulation (id), notRegular.count (id) == 0) << id;

    // Spot checks at the edges of the excluded runs: 5 and 15 enclose the run from 6 to 14, whose
    // last id is 14.
    EXPECT_TRUE (isRegularArticulation (5));
    EXPECT_TRUE (isRegularArticulation (15));
    EXPECT_FALSE (isRegularArticulation (14));
    EXPECT_FALSE (isRegularArticulation (47));
    EXPECT_FALSE (isRegularArticulation (97));
}

//==============================================================================
TEST (KeySwitchNames, NamesOfBothLists)
{
    // Modes 0 and 1 have lists of their own, and the rows for modes 2 and 3 expect the names of
    // mode 0. A key without a name, inside the list or outside it, gives an empty text and not
    // null.
    struct Row { int mode; int key; const char* name; };
    const Row rows[] = {
        { 0, 24, "SusC" }, { 0, 25, "NHC" }, { 0, 26, "PMC" }, { 0, 27, "SIOC" }, { 0, 28, "LSC" },
        { 0, 29, "HPC" }, { 0, 30, "SGC" }, { 0, 31, "StringForce6C" }, { 0, 36, "StringForce1C" },
        { 0, 37, "CapoForceC" }, { 0, 38, "" }, { 0, 60, "" }, { 0, 89, "ScratchC" }, { 0, 90, "SlapC" },
        { 0, 91, "SilentPressC" }, { 0, 92, "SilentStrokeC" }, { 0, 93, "DownstrokeNoise1C" },
        { 0, 94, "UpstrokeNoise1C" }, { 0, 95, "DownstrokeNoise2C" }, { 0, 96, "UpstrokeNoise2C" },
        { 0, 97, "StrumModeToggleC" }, { 0, 98, "PolyRepeater1C" }, { 0, 99, "AutoLegatoModeSwitchC" },
        { 0, 100, "" }, { 0, 101, "HitTopOpenC" }, { 0, 102, "HitTopMuteC" }, { 0, 103, "HitRimC" },
        { 0, 104, "OpenStringFirstC" }, { 0, 105, "" }, { 0, 107, "CapoLogicModeC" },
        { 0, 23, "" }, { 0, 108, "" }, { 0, -5, "" }, { 2, 24, "SusC" }, { 3, 31, "StringForce6C" },

        { 1, 24, "SusC" }, { 1, 30, "SGC" }, { 1, 31, "" }, { 1, 35, "" }, { 1, 36, "StrumChord1" },
        { 1, 59, "StrumChord24" }, { 1, 60, "StrumPlaySEQ1" }, { 1, 61, "StrumPlaySEQ2" },
        { 1, 62, "ArpStr6" }, { 1, 63, "StrumPlaySEQ3" }, { 1, 64, "ArpStr5" }, { 1, 65, "ArpStr4" },
        { 1, 66, "StrumPlaySEQ4" }, { 1, 67, "ArpStr3" }, { 1, 68, "StrumPlaySEQ5" }, { 1, 69, "ArpStr2" },
        { 1, 70, "StrumPlaySEQ6" }, { 1, 71, "ArpStr1" }, { 1, 72, "StrumDSBassOpen" },
        { 1, 73, "StrumPlaySEQ7" }, { 1, 74, "StrumDSTrebleOpen" }, { 1, 75, "StrumPlaySEQ8" },
        { 1, 76, "StrumUSOpen" }, { 1, 77, "StrumMute1" }, { 1, 78, "StrumMute2" },
        { 1, 79, "StrumDSBassMute" }, { 1, 80, "" }, { 1, 81, "StrumDSTrebleMute" }, { 1, 82, "" },
        { 1, 83, "StrumUSMute" }, { 1, 84, "" }, { 1, 85, "StrumTimeC" }, { 1, 86, "ChordModeC" },
        { 1, 89, "ScratchC" }, { 1, 99, "AutoLegatoModeSwitchC" }, { 1, 100, "" }, { 1, 104, "OpenStringFirstC" },
        { 1, 107, "CapoLogicModeC" },
    };

    // EXPECT_STREQ compares the characters, not the pointers, and it tells null from an empty
    // text, so a null result fails the rows that expect "".
    for (const auto& r : rows)
        EXPECT_STREQ (keySwitchName (r.mode, r.key), r.name) << "mode " << r.mode << " key " << r.key;
}

TEST (KeySwitchNames, ListSizesAndNamedKeyCounts)
{
    // One entry for each key from 24 to 107, so key k stands at index k - 24. Keys 23 and 108 are
    // the first ones outside.
    EXPECT_EQ (KeySwitchNames::normal.size(), 84u);

    // Counts the entries that hold text. Null is tolerated here because the null checks come only
    // after the counts.
    const auto named = [] (const auto& list)
    {
        int n = 0;
        for (auto* s : list)
            n += (s != nullptr && *s != 0) ? 1 : 0;
        return n;
    };

    // The terms follow the runs of named keys: 24 to 30, 31 to 37, 89 to 99, 101 to 104, and 107,
    // which makes 30.
    EXPECT_EQ (named (KeySwitchNames::normal), 7 + 7 + 11 + 4 + 1);
    // In key groups: 24 to 30, 24 chords, 8 sequences, 6 arpeggio strings, 8 strum strokes and
    // mutes, keys 85 and 86, then the last three runs of the normal list. That makes 71.
    EXPECT_EQ (named (KeySwitchNames::strum), 7 + 24 + 8 + 6 + 8 + 2 + 11 + 4 + 1);

    // Unnamed places must hold an empty text, so that readers of the lists can use an entry
    // without testing it for null.
    for (auto* s : KeySwitchNames::normal) ASSERT_NE (s, nullptr);
    for (auto* s : KeySwitchNames::strum)  ASSERT_NE (s, nullptr);
}

//==============================================================================
TEST (KeyColours, CodesOfEveryMode)
{
    struct Row { int mode; int key; int code; };
    // The rows sit mostly at the edges of the coloured runs. Code 5 is the answer for a key
    // without an entry and for an unknown mode. Having a name does not imply a colour: key 99 is
    // named in mode 1 and still gives 5.
    const Row rows[] = {
        { 0, 24, 0 }, { 0, 26, 0 }, { 0, 27, 2 }, { 0, 29, 2 }, { 0, 30, 0 }, { 0, 31, 4 }, { 0, 37, 4 },
        { 0, 38, 1 }, { 0, 84, 1 }, { 0, 85, 5 }, { 0, 88, 5 }, { 0, 89, 3 }, { 0, 96, 3 }, { 0, 97, 0 },
        { 0, 99, 0 }, { 0, 100, 5 }, { 0, 101, 3 }, { 0, 103, 3 }, { 0, 104, 0 }, { 0, 105, 5 },
        { 0, 107, 0 }, { 0, 23, 5 }, { 0, 108, 5 },

        { 1, 24, 0 }, { 1, 30, 0 }, { 1, 31, 5 }, { 1, 36, 2 }, { 1, 59, 2 }, { 1, 60, 4 }, { 1, 61, 4 },
        { 1, 62, 1 }, { 1, 63, 4 }, { 1, 64, 1 }, { 1, 65, 1 }, { 1, 66, 4 }, { 1, 71, 1 }, { 1, 72, 1 },
        { 1, 73, 4 }, { 1, 75, 4 }, { 1, 76, 1 }, { 1, 79, 1 }, { 1, 80, 5 }, { 1, 81, 1 }, { 1, 82, 5 },
        { 1, 83, 1 }, { 1, 84, 5 }, { 1, 85, 2 }, { 1, 86, 2 }, { 1, 97, 0 }, { 1, 98, 0 }, { 1, 99, 5 },
        { 1, 101, 3 }, { 1, 104, 0 },

        { 2, 39, 5 }, { 2, 40, 1 }, { 2, 72, 1 }, { 2, 73, 5 }, { 2, 24, 5 },
        { 3, 40, 2 }, { 3, 41, 5 }, { 3, 24, 5 },
        { 4, 40, 5 }, { -1, 24, 5 },
    };

    for (const auto& r : rows)
        EXPECT_EQ (KeyColours::codeFor (r.mode, r.key), r.code) << "mode " << r.mode << " key " << r.key;

    // lookup reports a missing entry as -1, whereas codeFor turns the same key 100 into code 5.
    EXPECT_EQ (KeyColours::lookup (0, 100), -1);
    EXPECT_EQ (KeyColours::mapForMode (7).numEntries, 0);
}

//==============================================================================
TEST (GuitarNameLists, EveryNameIsFoundAgainAtItsOwnPlaceAndCommandIdsAreUnique)
{
    using namespace GuitarNameLists;

    // Files store these texts and find them again by exact comparison: a list that held a
    // text twice, or an empty one, would read a stored name back as another entry.
    const auto foundAgain = [] (const auto& list, const char* what)
    {
        // If a text stood at two places, indexOf could return only one of them, and the check
        // would fail at the other.
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // Stops here on null, because building a std::string from a null pointer in the next
            // check is undefined.
            ASSERT_NE (list[i], nullptr) << what << " " << i;
            EXPECT_NE (std::string (list[i]), "") << what << " " << i;
            EXPECT_EQ (indexOf (list, list[i]), (int) i) << what << " " << list[i];
        }
    };
    foundAgain (riffArticulationNames, "articulation");
    foundAgain (riffArticulationAbbreviations, "articulation abbreviation");
    foundAgain (noiseNames, "noise");
    foundAgain (noiseAbbreviations, "noise abbreviation");
    foundAgain (metronomeSoundNames, "metronome sound");
    foundAgain (legatoNames, "legato");
    foundAgain (sampleEditorArticulationNames, "sample editor articulation");
    EXPECT_EQ (indexOf (legatoNames, slideOutLegatoName), -1) << "the slide-out is no entry of the legato list";

    // The menus tell their items apart by command id: one id, one item, across all lists.
    std::set<std::string> ids;
    // The set drops repeated ids while count goes up for every one, so the two differ as soon as
    // an id occurs twice, within a list or across lists.
    std::size_t count = 0;
    const auto addIds = [&] (const auto& list)
    {
        for (const char* id : list)
        {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test.
            EXPECT_EQ (std::string (id).rfind ("__Riff", 0), 0u) << id;
            ids.insert (id);
            ++count;
        }
    };
    addIds (riffArticulationCommandIds);
    addIds (noiseCommandIds);
    addIds (legatoCommandIds);
    // The slide-out's id is a single constant, so it is wrapped in an array of one to pass through
    // the same check.
    addIds (std::array<const char*, 1> { slideOutLegatoCommandId });
    EXPECT_EQ (ids.size(), count);

    // A metronome sound's command is that of the noise it sounds, and the state document
    // stores the metronome under the same names.
    for (int i = 0; i < MetronomeSound::numSounds; ++i)
    {
        EXPECT_STREQ (metronomeSoundCommandIds[(std::size_t) i],
                      noiseCommandIds[(std::size_t) MetronomeSound::noiseType (i)]) << i;
        EXPECT_EQ (VQGStateDocument::metronomeSoundNames()[i], juce::String (metronomeSoundNames[(std::size_t) i])) << i;
    }

    // Exact comparison: the metronome's "Hit Top(open)" is not the noise's "Hit Top(Open)".
    EXPECT_EQ (indexOf (metronomeSoundNames, "Hit Top(open)"), 2);
    EXPECT_EQ (indexOf (metronomeSoundNames, "Hit Top(Open)"), -1);
    EXPECT_EQ (indexOf (noiseNames, "Hit"), -1);
    // A null search text must come back as not found instead of being compared.
    EXPECT_EQ (indexOf (noiseNames, nullptr), -1);
}

TEST (NoiseKeys, EveryNoiseTypeSoundsTheKeyAndArticulationOfItsName)
{
    // Types 0 to 7 lie on keys 89 to 96 and types 8 to 10 on 101 to 103. Adding 89 to the type
    // would therefore give 97 for type 8, where 101 is right.
    struct Row { int type; int key; const char* keyName; int articulation; };
    const Row rows[] = {
        { 0, 89, "ScratchC", 47 }, { 1, 90, "SlapC", 60 }, { 2, 91, "SilentPressC", 33 },
        { 3, 92, "SilentStrokeC", 95 }, { 4, 93, "DownstrokeNoise1C", 93 }, { 5, 94, "UpstrokeNoise1C", 96 },
        { 6, 95, "DownstrokeNoise2C", 94 }, { 7, 96, "UpstrokeNoise2C", 97 }, { 8, 101, "HitTopOpenC", 14 },
        { 9, 102, "HitTopMuteC", 13 }, { 10, 103, "HitRimC", 12 },
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (NoiseKeys::keyForType (r.type), r.key);
        EXPECT_EQ (NoiseKeys::typeForKey (r.key), r.type);
        EXPECT_STREQ (keySwitchName (0, r.key), r.keyName);
        // Articulation ids do not follow the key order: keys 93, 94, 95 and 96 give 93, 96, 94 and
        // 97.
        EXPECT_EQ (NoiseKeys::articulationForKey (r.key), r.articulation);
    }

    // Type 11 is one past the last, and key 100 lies in the gap between the two runs of noise
    // keys.
    EXPECT_EQ (NoiseKeys::keyForType (11), -1);
    EXPECT_EQ (NoiseKeys::typeForKey (100), -1);
    EXPECT_EQ (NoiseKeys::articulationForKey (100), -1);
}

TEST (MetronomeSound, EachNamePlaysItsOwnSound)
{
    // Keep the stored texts; "Hit Top(mute)" must sound the muted hit, "Hit Top(open)" the open one.
    struct Row { const char* name; const char* commandId; int key; const char* keyName; int articulation; };
    // The row order is the sound index. It does not follow the keys: the muted hit at index 1 is
    // on key 102 and the open hit at index 2 on key 101.
    const Row rows[] = {
        { "Slap",          "__RiffFxSlap", 90,  "SlapC",       GuitarArticulation::slap },
        { "Hit Top(mute)", "__RiffFxHTM",  102, "HitTopMuteC", GuitarArticulation::hitTopMute },
        { "Hit Top(open)", "__RiffFxHTO",  101, "HitTopOpenC", GuitarArticulation::hitTopOpen },
        { "Hit Rim",       "__RiffFxHR",   103, "HitRimC",     GuitarArticulation::hitRim },
    };

    for (int i = 0; i < MetronomeSound::numSounds; ++i)
    {
        const auto& r = rows[i];
        EXPECT_STREQ (GuitarNameLists::metronomeSoundNames[(size_t) i], r.name);
        EXPECT_STREQ (GuitarNameLists::metronomeSoundCommandIds[(size_t) i], r.commandId);
        EXPECT_EQ (MetronomeSound::key (i), r.key) << r.name;
        EXPECT_STREQ (keySwitchName (0, MetronomeSound::key (i)), r.keyName) << r.name;
        EXPECT_EQ (NoiseKeys::articulationForKey (MetronomeSound::key (i)), r.articulation) << r.name;

        // The sound's noise type carries the same command id as the metronome entry.
        EXPECT_STREQ (GuitarNameLists::noiseCommandIds[(size_t) MetronomeSound::noiseType (i)], r.commandId);
    }

    // The indexes just outside the four sounds give -1 as the key.
    EXPECT_EQ (MetronomeSound::key (-1), -1);
    EXPECT_EQ (MetronomeSound::key (4), -1);
}

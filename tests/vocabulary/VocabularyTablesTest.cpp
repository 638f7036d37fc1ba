/*
 * Pins the fixed name tables by size, by their first and last entries and by single positions,
 * then checks the helpers that search and read them. An entry is identified by its index, and
 * several tables are tied together by it: the key names repeat the note names twelve places apart,
 * and the controller ids run parallel to the controller names. Inserting, removing or moving an
 * entry therefore fails here even when each text is still correct.
 */
#include "vocabulary/VocabularyTables.h"

#include <gtest/gtest.h>

TEST (VocabularyTables, SizesAndLandmarks)
{
    struct Case { const char* what; std::size_t size; const char* first; const char* last; };
    // Row i here is compared with row i of the expected table below, so a new table needs a row at
    // the same place in both.
    const Case cases[] {
        { "noteNames", noteNames.size(), noteNames.front(), noteNames.back() },
        { "semitoneOffsetNames", semitoneOffsetNames.size(), semitoneOffsetNames.front(), semitoneOffsetNames.back() },
        { "noteNamesWithNone", noteNamesWithNone.size(), noteNamesWithNone.front(), noteNamesWithNone.back() },
        { "musicStyleNames", musicStyleNames.size(), musicStyleNames.front(), musicStyleNames.back() },
        { "syncRateNames", syncRateNames.size(), syncRateNames.front(), syncRateNames.back() },
        { "timeSignatureNames", timeSignatureNames.size(), timeSignatureNames.front(), timeSignatureNames.back() },
        { "noteValueNames", noteValueNames.size(), noteValueNames.front(), noteValueNames.back() },
        { "keyNames", keyNames.size(), keyNames.front(), keyNames.back() },
        { "midiControllerNames", midiControllerNames.size(), midiControllerNames.front(), midiControllerNames.back() },
        { "midiControllerIds", midiControllerIds.size(), midiControllerIds.front(), midiControllerIds.back() },
        { "layerSlotNames", layerSlotNames.size(), layerSlotNames.front(), layerSlotNames.back() },
        { "stringAssignmentModeNames", stringAssignmentModeNames.size(), stringAssignmentModeNames.front(), stringAssignmentModeNames.back() },
        { "stringAssignmentModeIds", stringAssignmentModeIds.size(), stringAssignmentModeIds.front(), stringAssignmentModeIds.back() },
        { "riffNoteDisplayIds", riffNoteDisplayIds.size(), riffNoteDisplayIds.front(), riffNoteDisplayIds.back() },
        { "riffToolIds", riffToolIds.size(), riffToolIds.front(), riffToolIds.back() },
        { "keyHintTexts", keyHintTexts.size(), keyHintTexts.front(), keyHintTexts.back() },
    };

    // Kept as plain literals, apart from the tables, so that a change to a table cannot change its
    // own expectation.
    const Case expected[] {
        { "noteNames", 12, "C", "B" },
        { "semitoneOffsetNames", 12, "+0", "+11" },
        { "noteNamesWithNone", 13, "C", "--" },
        { "musicStyleNames", 13, "Rock", "Other" },
        { "syncRateNames", 7, "1/64", "1/1" },
        { "timeSignatureNames", 11, "2/4", "8/4Tri" },
        { "noteValueNames", 14, "1/1", "1/64Tri" },
        { "keyNames", 24, "C", "Bm" },
        { "midiControllerNames", 129, "Bend", "127.Poly Mode On" },
        { "midiControllerIds", 129, "Bend", "127.PolyModeOn" },
        { "layerSlotNames", 4, "1", "User" },
        { "stringAssignmentModeNames", 3, "None", "Channel" },
        { "stringAssignmentModeIds", 3, "__RiffNone", "__RiffChannel" },
        { "riffNoteDisplayIds", 7, "__RiffFret", "__RiffDispNone" },
        { "riffToolIds", 10, "__RiffSel", "__RiffStrum" },
        { "keyHintTexts", 2, "(Ctrl + ", "Backspace / Delete)" },
    };

    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        EXPECT_EQ (cases[i].size, expected[i].size) << cases[i].what;
        // The entries are C strings, so the characters have to be compared; a plain equality would
        // compare addresses.
        EXPECT_STREQ (cases[i].first, expected[i].first) << cases[i].what;
        EXPECT_STREQ (cases[i].last, expected[i].last) << cases[i].what;
    }

    EXPECT_STREQ (riffFileExtension, ".griff");
    // Semitones above the root: starting from C they pick C, D, E, F, G, A and B out of the note
    // names.
    EXPECT_EQ (majorScaleSteps, (std::array<int, 7> { 0, 2, 4, 5, 7, 9, 11 }));
}

TEST (VocabularyTables, NoteNamesUseSharpsOnly)
{
    // The search is for a lower-case b, the flat sign, so the note "B" passes.
    for (auto* name : noteNames)
        EXPECT_EQ (std::string (name).find ('b'), std::string::npos) << name;

    // Twelve major keys come first and the minor keys follow in the same order, so index 12 is
    // "Cm" and index 23 is "Bm". The table with a none entry only adds "--" after the twelve
    // notes.
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_STREQ (noteNamesWithNone[static_cast<std::size_t> (i)], noteNames[static_cast<std::size_t> (i)]);
        EXPECT_STREQ (keyNames[static_cast<std::size_t> (i)], noteNames[static_cast<std::size_t> (i)]);
        EXPECT_EQ (std::string (keyNames[static_cast<std::size_t> (i + 12)]), std::string (noteNames[static_cast<std::size_t> (i)]) + "m");
    }
}

TEST (VocabularyTables, PositionsThatFilesDependOn)
{
    // text only labels a failure and is not what was searched for; the search has already run when
    // the row is built.
    struct Case { int position; const char* text; int actual; };
    // The order does not follow the values: "4/4Tri" stands before "3/4Tri", and "1/128" comes
    // just before the triplets. Sorting a table would therefore shift these positions. The search
    // needs an exact match, case included, and returns -1 when there is none.
    const Case cases[] {
        { 4, "4/4Tri", vocabIndexOf (timeSignatureNames, "4/4Tri") },
        { 5, "3/4Tri", vocabIndexOf (timeSignatureNames, "3/4Tri") },
        { 10, "8/4Tri", vocabIndexOf (timeSignatureNames, "8/4Tri") },
        { 12, "Cm", vocabIndexOf (keyNames, "Cm") },
        { 7, "1/128", vocabIndexOf (noteValueNames, "1/128") },
        { 8, "1/2Tri", vocabIndexOf (noteValueNames, "1/2Tri") },
        { 0, "1/64", vocabIndexOf (syncRateNames, "1/64") },
        { 7, "R&B", vocabIndexOf (musicStyleNames, "R&B") },
        { 66, "65.Porta On/Off", vocabIndexOf (midiControllerNames, "65.Porta On/Off") },
        { 66, "65.PortaOnOff", vocabIndexOf (midiControllerIds, "65.PortaOnOff") },
        { 121, "120.AllSndOff", vocabIndexOf (midiControllerIds, "120.AllSndOff") },
        { -1, "rock (wrong case)", vocabIndexOf (musicStyleNames, "rock") },
        { -1, "1/3 (absent)", vocabIndexOf (syncRateNames, juce::String ("1/3")) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.position) << c.text;
}

TEST (VocabularyTables, ControllerIdsAreNamesWithoutBlanksAndSlashes)
{
    // Rebuilds each id from the name at the same index: "65.Porta On/Off" loses its blank and its
    // slash and becomes "65.PortaOnOff".
    for (std::size_t i = 0; i < midiControllerNames.size(); ++i)
    {
        std::string stripped;
        for (const char* c = midiControllerNames[i]; *c != 0; ++c)
            if (*c != ' ' && *c != '/')
                stripped += *c;
        EXPECT_EQ (stripped, midiControllerIds[i]) << "entry " << i;
    }

    // Entry n + 1 names controller n.
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (std::string (midiControllerNames[static_cast<std::size_t> (n + 1)]).rfind (std::to_string (n) + ".", 0), 0u) << n;

    // The loops above only compare the tables with each other and with their numbering, so a few
    // full texts are pinned as well. "Bend" takes index 0, which puts controller 0 at 1 and
    // controller 123 at 124.
    EXPECT_STREQ (midiControllerNames[1], "0.BankSel MSB");
    EXPECT_STREQ (midiControllerIds[1], "0.BankSelMSB");
    EXPECT_STREQ (midiControllerNames[124], "123.AllNoteOff");
}

TEST (VocabularyTables, BoundsCheckedTextAndStringArrays)
{
    EXPECT_EQ (vocabText (noteNames, 1), "C#");
    // 12 is one past the last note. An index off either end gives an empty string instead of
    // reading outside the table.
    EXPECT_EQ (vocabText (noteNames, 12), juce::String());
    EXPECT_EQ (vocabText (noteNames, -1), juce::String());
    // The result is an empty C string and not a null pointer, which this comparison would tell
    // apart.
    EXPECT_STREQ (vocabLiteral (layerSlotNames, 4), "");

    const auto array = toStringArray (riffToolIds);
    ASSERT_EQ (array.size(), 10);
    EXPECT_EQ (array[9], "__RiffStrum");
}

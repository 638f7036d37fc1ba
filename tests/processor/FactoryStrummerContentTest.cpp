/*
 * Writes the factory chord bank and strum patterns into a temporary folder, loads them through a
 * rig's parameter list, and then writes again to see which files are replaced. The first write
 * must come before the loads, and the edit of one pattern before the repeated writes.
 */
#include "DispatchTestSupport.h"

#include "processor/FactoryStrummerContent.h"

#include <gtest/gtest.h>

using vgk::test::dispatch::DispatchRig;

TEST (FactoryStrummerContent, DefaultBankAndEightPatternsLoad)
{
    const auto root = juce::File::createTempFile ("vgk_factory");
    const auto chords = root.getChildFile ("Chord Banks");
    const auto patterns = root.getChildFile ("Strum Patterns");
    // The result counts the files written: one bank and eight patterns.
    ASSERT_EQ (vgk::factory::writeStrummerContent (chords, patterns), 9);

    DispatchRig rig;
    ASSERT_TRUE (rig.list.loadChordBankFile (chords.getChildFile ("Default.chords")));
    EXPECT_EQ (rig.list.chordBank.name, "Default");

    const char* const expected[] = { "C", "Dm", "Em", "F", "G", "Am", "G7", "D", "E", "A", "E7", "Bm",
                                     "CM7", "Dm7", "Em7", "FM7", "Gsus4", "Am7", "Dsus2", "Asus4", "D7", "A7", "B7", "Cadd9" };
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ (rig.list.chordSlots[(size_t) i].getName(), expected[i]) << i;
        EXPECT_TRUE (rig.list.chordSlots[(size_t) i].fretsWithinLimit());
    }

    for (int slot = 0; slot < 8; ++slot)
    {
        const auto file = patterns.getChildFile ("Default" + juce::String (slot + 1) + ".strumseq");
        ASSERT_TRUE (rig.list.loadStrumPatternFile (slot, file)) << slot;
        // Filling a slot must not select it, so parameter 313 keeps its default of 0 through all
        // eight loads.
        EXPECT_EQ (rig.value (313), 0.0f) << "the selection stays";

        const auto& p = rig.list.strumPatternSlots[(size_t) slot];
        EXPECT_FALSE (p.notes.empty());
        EXPECT_LE (p.timeSignature, 5);
        EXPECT_GE (p.tempo, 60);
        // Steps in the pattern for its time signature index: 2 gives 16, 5 gives 9, 0 gives 8 and
        // the others 12.
        const int steps = p.timeSignature == 2 ? 16 : (p.timeSignature == 5 ? 9 : (p.timeSignature == 0 ? 8 : 12));
        for (const auto& n : p.notes)
        {
            EXPECT_GE (n.beginStep, 0);
            // endStep is inclusive, so with 16 steps it may be at most 15, and a one-step note has
            // equal ends.
            EXPECT_LT (n.endStep, steps) << slot;
            EXPECT_LE (n.beginStep, n.endStep);
        }
    }

    // A second run keeps what is there (a user's edits survive).
    patterns.getChildFile ("Default1.strumseq").replaceWithText ("<Pattern Author=\"me\"/>");
    EXPECT_EQ (vgk::factory::writeStrummerContent (chords, patterns), 0);
    EXPECT_EQ (patterns.getChildFile ("Default1.strumseq").loadFileAsString(), "<Pattern Author=\"me\"/>");
    // With the last argument true, existing files are overwritten too, including the edited one,
    // so the count is 9 again.
    EXPECT_EQ (vgk::factory::writeStrummerContent (chords, patterns, true), 9);

    root.deleteRecursively();
}

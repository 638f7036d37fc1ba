// The constant tables the effect editors share with the effects DSP.

#include "fx/EchoGrid.h"
#include "fx/EffectsUiConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST (EffectsUiConstants, SyncNotesPairNamesWithExactLengths)
{
    struct Case
    {
        const char* name;
        double length;
    };
    // A triplet is two thirds of the plain note and a dotted note one and a half times it: 4T is
    // 1/4 * 2/3 = 1/6, and 8D is 1/8 * 3/2 = 3/16.
    const Case cases[] = { { "1", 1.0 }, { "32", 1.0 / 32.0 }, { "1T", 2.0 / 3.0 }, { "4T", 1.0 / 6.0 },
                           { "32T", 1.0 / 48.0 }, { "1D", 1.5 }, { "8D", 3.0 / 16.0 }, { "32D", 3.0 / 64.0 } };
    for (const auto& c : cases)
    {
        int found = -1;
        for (int i = 0; i < vgk::kSyncNoteCount; ++i)
            if (std::strcmp (vgk::kSyncNoteNames[(size_t) i], c.name) == 0)
                found = i;
        // A name that is absent leaves found at -1, which must stop the test before it is cast to
        // an index.
        ASSERT_GE (found, 0) << c.name;
        EXPECT_EQ (vgk::kSyncNoteLengths[(size_t) found], c.length) << c.name;
    }
    // The lookup by name accepts any order; this pins the two-thirds length to entry 6.
    EXPECT_EQ (vgk::kSyncNoteLengths[6], 0.6666666666666666);
    // The echo's float table is the same values rounded once (its renders depend on them).
    for (int i = 0; i < vgk::echoGridSize; ++i)
        EXPECT_EQ (vgk::echoGridWholeNotes[i], (float) vgk::kSyncNoteLengths[(size_t) i]) << i;
}

TEST (EffectsUiConstants, SlopesColoursAndFrequencyBounds)
{
    ASSERT_EQ (vgk::kFilterSlopesDb.size(), 6u);
    // Slopes rise by 6 dB per filter order, so the entries run from 6 to 36.
    for (int order = 1; order <= 6; ++order)
        EXPECT_EQ (vgk::kFilterSlopesDb[(size_t) order - 1], 6 * order);
    ASSERT_EQ (vgk::kEffectColours.size(), 9u);
    EXPECT_EQ (vgk::kEffectColours[0], 0xff00b0ecu);
    EXPECT_EQ (vgk::kEffectColours[8], 0xffec3c00u);
    EXPECT_FLOAT_EQ (vgk::kLog10MinFrequency, std::log10 (20.0f));
    EXPECT_FLOAT_EQ (vgk::kLog10MaxFrequency, std::log10 (20000.0f));
}

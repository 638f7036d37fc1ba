// Inputs that once broke the tab readers under the fuzzer (tools/fuzz/fuzz_tab_*), replayed
// the way the targets feed them. The file's extension picks the path: ".gpif" a score
// document, anything else the loader.
#include "TabTestSupport.h"

#include <gtest/gtest.h>

TEST (TabFuzzRegression, EarlierCrashesLoadOrFailCleanly)
{
    const juce::File folder (juce::String (VGK_TEST_SOURCE_DIR) + "/tab/fuzz-regressions");
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        SCOPED_TRACE (file.getFileName());

        if (file.hasFileExtension ("gpif"))
        {
            for (const auto variant : { ScoreVariant::gpx, ScoreVariant::gp })
            {
                TabSong song;
                readScoreDocument (bytes.getData(), bytes.getSize(), variant, false, song);
            }
            continue;
        }

        for (const bool fourStrings : { false, true })
        {
            const auto result = TabFileLoader::loadTabData (file.getFileName(), bytes.getData(), bytes.getSize(), fourStrings);
            if (result.succeeded())
            {
                EXPECT_TRUE (isTabTrackPlayable (result.song->tracks.at ((size_t) result.firstPlayableTrack)));
            }
        }
    }
}

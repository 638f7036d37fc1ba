#pragma once

// The songs of tests/tab/fixtures/outside (written by TuxGuitar and alphaTab through
// tools/gpfixtures) as the tests load and play them.

#include "TabPlayerRig.h"

#include "tab/TabFileLoader.h"

#include <gtest/gtest.h>

#include <vector>

namespace vgk::test::tab
{
inline juce::File outsideFixture (const juce::String& name)
{
    return juce::File (juce::String (VGK_TEST_SOURCE_DIR) + "/tab/fixtures/outside/" + name);
}

inline TabLoadResult loadFixture (const juce::String& name)
{
    const auto file = outsideFixture (name);
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << name;
    return TabFileLoader::loadTabData (file.getFullPathName(), bytes.getData(), bytes.getSize(), false);
}

struct PlayedNote { long sample; int string, fret; };

/** Every note start the player makes for a file's first playable track (or `trackIndex`),
    with T-Sync and loop off, until the song ends. */
inline std::vector<PlayedNote> playWhole (TabPlayerRig& r, const char* name, int trackIndex = -1)
{
    auto loaded = loadFixture (name);
    EXPECT_TRUE (r.player.installSong (std::move (loaded)));
    if (trackIndex >= 0)
        r.set (320, (float) trackIndex);
    r.set (39, 0.0f);
    r.set (40, 0.0f);
    r.play();
    for (int i = 0; i < 400 && (r.value (318) > 0.5f || i == 0); ++i)
        r.run (100);

    std::vector<PlayedNote> notes;
    for (const auto& e : r.events (GuitarEvent::noteStart))
        notes.push_back ({ (long) e.sample, 6 - e.event.string, e.event.fret });
    return notes;
}
} // namespace vgk::test::tab

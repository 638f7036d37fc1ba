/*
 * Runs a player on two threads at once to bring out data races between playback and song changes.
 * One thread renders short blocks without pause, while the test's own thread installs sixty songs
 * of varying length and calls the player's other operations after each. Atomics carry the stop
 * flag and the block count between them, and the recorded events are read only after the audio
 * thread has been joined.
 */
#include "TabPlayerRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vgk::test::tab;

namespace
{
using B = TabSongBuilder;

/** A song that differs with k: measure count, notes and effects. */
TabLoadResult songNumber (int k)
{
    B song (90 + k);
    song.addTrack();
    // Between two and six measures, so that successive songs often shrink: k = 4 has six and k = 5
    // only two. Each measure is filled exactly by two eighths, a quarter and a half.
    for (int m = 0; m < 2 + k % 5; ++m)
    {
        song.addMeasure().markerName = m % 2 ? "tMark" : "";
        song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
        auto bent = B::note (2, 5 + k % 7);
        bent.effects.bend = { true, 1, 100, { { 0, 0 }, { 600, 4 }, { 1200, 4 } } };
        song.addBeat (8, { bent });
        auto ring = B::note (3, 2);
        ring.effects.letRing = true;
        auto trill = B::note (1, 5);
        trill.effects.hasTrill = true;
        trill.effects.trillFret = 7;
        trill.effects.trillPeriod.value = 32;
        song.addBeat (4, { ring, trill });
        song.addBeat (2, { B::note (4, k % 12) });
    }
    return song.finishAsLoad();
}
} // namespace

// The audio thread plays (and restarts playback whenever an install switched it off, as host
// following does) while the message thread installs new songs, picks tracks, exports,
// converts and reads the place; run under ThreadSanitizer by `make tsan`.
TEST (TabInstallConcurrency, SongsLoadWhilePlaying)
{
    TabPlayerRig r;
    r.setQuarterSamples (400.0);
    r.set (40, 1.0f);
    // Installed before the thread starts, so the first block already has a song to play.
    ASSERT_TRUE (r.player.installSong (songNumber (0)));

    std::atomic<bool> done { false };
    std::atomic<long> blocks { 0 };
    std::thread audio ([&]
    {
        float left[64] {}, right[64] {};
        float* channels[2] = { left, right };
        while (! done.load())
        {
            if (! r.player.isPlaying() && r.player.hasSong())
                r.list.setParameterNotifying (318, 1.0f, true, false);
            r.rig.engine.render (channels, 2, 64);
            r.controller.pumpEvents();
            ++blocks;
        }
    });

    for (int k = 1; k <= 60; ++k)
    {
        ASSERT_TRUE (r.player.installSong (songNumber (k)));

        GuitarEvent jump;
        jump.type = k % 2 ? 20 : 24;
        jump.shownString = 1;
        jump.shownFret = 0;
        r.controller.postGuitarEvent (jump);

        EXPECT_TRUE (r.player.selectTrack (0));
        juce::MidiFile file;
        EXPECT_FALSE (r.player.exportFile (file).isEmpty());
        VTSEQPattern pattern;
        EXPECT_TRUE (r.player.convertToStrumPattern (pattern));
        const auto place = r.player.getCurrentBeatPlace();
        // The place must lie in the song just installed. One left over from a longer song, say
        // measure 5 when k = 5 has only two, fails here.
        EXPECT_LT (place.measure, 2 + k % 5);

        // Lets at least eight more blocks, 512 samples, render with this song before the next
        // install. The wait ends after 2000 sleeps, so a stalled audio thread cannot hang the test
        // here.
        const long seen = blocks.load();
        for (int wait = 0; wait < 2000 && blocks.load() < seen + 8; ++wait)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    done = true;
    // The join has to precede the read of the recorder's events, which the audio thread may still
    // be adding to.
    audio.join();
    EXPECT_GT (blocks.load(), 60 * 8);
    EXPECT_GT (r.rig.recorder.events.size(), 100u);
}

/*
 * Runs the tab player inside a complete processor, from loading a Guitar Pro file to the
 * block-by-block play position. The fixture writes a demo song into a temporary documents folder,
 * and each test loads that song or one it builds, then drives the player through numbered
 * parameters and processBlock calls of 512 frames. Parameter 318 starts and stops playback, 319
 * switches on following the host and 320 selects the track. Parameter changes made by a load are
 * visible at once, while a change of the playing state shows after further blocks, so the tests
 * run process() before they ask isPlaying().
 */
#include "processor/ScopedDocumentsFolder.h"
#include "processor/Vgk2AudioProcessor.h"
#include "support/AllocationCounter.h"
#include "tab/fixtures/GpFileWriter.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

// Reports whatever the test last put in its fields and never advances by itself, so a test that
// simulates a running host must move ppq and time together before each block.
struct HostHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setPpqPosition (ppq);
        info.setTimeInSamples (time);
        info.setIsPlaying (playing);
        return info;
    }

    bool playing = false;
    double ppq = 0.0;
    juce::int64 time = 0;
};

/** The demo song (a guitar, a drum and a twelve-string track) as a Guitar Pro 5 file. */
juce::File writeDemoSong (const juce::File& folder)
{
    const auto bytes = gpfix::writeGpFile (gpfix::makeDemoSong (gpfix::GpVersion::gp5_10));
    auto file = folder.getChildFile ("Demo.gp5");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// The documents folder is declared before the processor, so it is set up first and torn down last,
// and the processor lives wholly within its scope.
struct ProcessorTabTest : ::testing::Test
{
    ScopedDocumentsFolder documents;
    std::unique_ptr<Vgk2AudioProcessor> processor;
    juce::File song;

    ProcessorTabTest()
    {
        processor = std::make_unique<Vgk2AudioProcessor>();
        processor->waitForLoader();
        processor->prepareToPlay (44100.0, 512);
        song = writeDemoSong (documents.root);
        // Storage is reserved up front and clear() keeps it, so events added during a block need
        // not grow the buffer while allocations are counted.
        midi.ensureSize (8192);
    }

    /** One block of 512 frames; buffer and MIDI buffer are made once, so a block allocates
        only what the processor does. */
    void process()
    {
        buffer.clear();
        midi.clear();
        processor->processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
};
} // namespace

// The stored path is put into a state the processor made itself, so the restore runs on a complete
// document. The wait after each restore matters because the checks read what the loader leaves
// behind.
TEST_F (ProcessorTabTest, AStoredTabPathLoadsThroughTheStateAndSetsTheTrackRange)
{
    auto& tab = processor->getTabPlayer();
    auto& list = processor->getParameterList();
    EXPECT_FALSE (tab.hasSong());

    auto state = processor->createStateXml();
    ASSERT_NE (state, nullptr);
    auto* path = state->getChildByName ("Tab-Path");
    ASSERT_NE (path, nullptr);
    path->setAttribute ("Value", song.getFullPathName());
    ASSERT_TRUE (processor->restoreState (*state));
    processor->waitForLoader();

    EXPECT_TRUE (tab.hasSong());
    EXPECT_TRUE (list.tabHasSong.load());
    EXPECT_DOUBLE_EQ (list.tabSongTempo.load(), 96.0);
    EXPECT_EQ (list.tabFilePath, song.getFullPathName());
    // Track indices start at 0, so three tracks give a range of 0 to 2.
    EXPECT_FLOAT_EQ (list.getParameter (320)->maxValue, 2.0f);
    EXPECT_FLOAT_EQ (list.getParameter (320)->defaultValue, 0.0f);
    EXPECT_EQ (tab.getTrackIndex(), 0);

    // The drum track cannot be played: the track stays, and so does the parameter.
    processor->setParameterNotifying (320, 1.0f, true);
    EXPECT_EQ (tab.getTrackIndex(), 0);
    EXPECT_FLOAT_EQ (list.getParameterValue (320), 0.0f);

    // A path that is not absolute, or a file that is no tab, changes nothing.
    path->setAttribute ("Value", "Demo.gp5");
    processor->restoreState (*state);
    processor->waitForLoader();
    EXPECT_EQ (list.tabFilePath, song.getFullPathName());
    // The path given here is the folder itself: it is absolute, but no song can be read from it,
    // and the song already loaded must survive the failed attempt.
    EXPECT_FALSE (tab.loadTabFile (documents.root.getFullPathName()));
    EXPECT_TRUE (tab.hasSong());
}

TEST_F (ProcessorTabTest, ATrackThatCannotPlayIsRefusedAndTheParameterNamesTheOneThatPlays)
{
    // Two six-string guitars around a seven-string guitar and a four-string bass.
    gpfix::SongRow row;
    row.title = "Tracks";
    row.measures.resize (2);
    row.measures[0].numerator = 4;
    row.measures[0].denominator = 4;
    const std::vector<std::vector<int>> tunings { { 64, 59, 55, 50, 45, 40 }, { 64, 59, 55, 50, 45, 40, 35 },
                                                  { 43, 38, 33, 28 }, { 64, 59, 55, 50, 45, 40 } };
    for (const auto& strings : tunings)
    {
        gpfix::TrackRow track;
        track.name = "Strings " + std::to_string (strings.size());
        track.tunings = strings;
        // Each track needs one entry for each of the song's two measures.
        track.measures.resize (2);
        for (auto& measure : track.measures)
        {
            gpfix::BeatRow beat;
            beat.duration = 0;   // four quarter notes a bar
            gpfix::NoteRow note;
            note.string = 1;
            note.fret = 3;
            beat.notes = { note };
            measure[0].assign (4, beat);
        }
        row.tracks.push_back (std::move (track));
    }
    const auto bytes = gpfix::writeGpFile (row);
    const auto file = documents.root.getChildFile ("Tracks.gp5");
    file.replaceWithData (bytes.data(), bytes.size());

    auto& tab = processor->getTabPlayer();
    auto& list = processor->getParameterList();
    ASSERT_TRUE (tab.loadTabFile (file.getFullPathName()));
    ASSERT_FLOAT_EQ (list.getParameter (320)->maxValue, 3.0f);

    struct Request { float track; int plays; const char* why; };
    // The rows depend on their order, since a refused request keeps the track of the row before.
    // Track 3 is accepted, so 1, 2 and 9 leave it at 3; then 0 is accepted, and the second request
    // for 2 leaves it at 0.
    for (const auto& r : { Request { 3.0f, 3, "the second six-string guitar" },
                           Request { 1.0f, 3, "seven strings" },
                           Request { 2.0f, 3, "four strings" },
                           Request { 9.0f, 3, "past the last track" },
                           Request { 0.0f, 0, "the first guitar" },
                           Request { 2.0f, 0, "four strings again" } })
    {
        processor->setParameterNotifying (320, r.track, true);
        EXPECT_EQ (tab.getTrackIndex(), r.plays) << r.why;
        EXPECT_FLOAT_EQ (list.getParameterValue (320), (float) r.plays) << r.why;

        // The saved state names the track that plays.
        auto state = processor->createStateXml();
        ASSERT_NE (state, nullptr);
        // Stays empty if no parameter of that name is saved, which then fails the comparison with
        // "3" or "0".
        juce::String stored;
        for (auto* e : state->getChildWithTagNameIterator ("Parameter"))
            if (e->getStringAttribute ("Name") == "T-Track Index")
                stored = e->getStringAttribute ("Value");
        EXPECT_EQ (stored, juce::String (r.plays)) << r.why;
    }
}

TEST_F (ProcessorTabTest, HostFollowingLocatesAndPlaysWithoutAllocating)
{
    auto& tab = processor->getTabPlayer();
    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));

    HostHead head;
    processor->setPlayHead (&head);
    processor->setParameterNotifying (319, 1.0f, true);
    // Four quarter notes in 4/4 make one full bar, so the place is measure index 1, beat 0. The
    // host is still stopped, so the player must locate without starting.
    head.ppq = 4.0;   // bar 2
    process();
    EXPECT_EQ (tab.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 1, 0 }));
    EXPECT_FALSE (tab.isPlaying());

    head.playing = true;
    process();
    EXPECT_GT (processor->getParameterList().getParameterValue (318), 0.5f);
    process();   // the engine starts the clock at the next block
    EXPECT_TRUE (tab.isPlaying());

    // 300 blocks: seven host quarter notes, a little under six of the song's (96 against 120).
    AllocationCounter counter;
    for (int block = 0; block < 300; ++block)
    {
        // At 120 beats a minute and 44100 Hz a quarter note lasts 22050 frames, so a block
        // advances about 0.023 of one and 300 blocks about 6.97.
        head.ppq += 512.0 / 22050.0;
        head.time += 512;
        process();
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GE (tab.getCurrentBeatPlace().measure, 2);

    // The host stops: playback stops; with following on the place stays.
    head.playing = false;
    process();
    process();
    EXPECT_FALSE (tab.isPlaying());
    EXPECT_LT (processor->getParameterList().getParameterValue (318), 0.5f);
    // The head is a local of this test while the processor belongs to the fixture and outlives it,
    // so the pointer has to be withdrawn before the head goes.
    processor->setPlayHead (nullptr);
}

TEST_F (ProcessorTabTest, LoadingDuringPlaybackSwitchesPlaybackOff)
{
    auto& tab = processor->getTabPlayer();
    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));
    processor->setParameterNotifying (318, 1.0f, true);
    process();
    process();
    // Without proof that playback is running, the checks after the second load would pass on a
    // player that had never started.
    ASSERT_TRUE (tab.isPlaying());

    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));
    EXPECT_LT (processor->getParameterList().getParameterValue (318), 0.5f);
    process();
    EXPECT_FALSE (tab.isPlaying());
    EXPECT_EQ (tab.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 0, 0 }));
}

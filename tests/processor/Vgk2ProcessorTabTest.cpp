#include "processor/ScopedDocumentsFolder.h"
#include "processor/Vgk2AudioProcessor.h"
#include "support/AllocationCounter.h"
#include "tab/fixtures/GpFileWriter.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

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
    EXPECT_FLOAT_EQ (list.getParameter (320)->maxValue, 2.0f);
    EXPECT_FLOAT_EQ (list.getParameter (320)->defaultValue, 0.0f);
    EXPECT_EQ (tab.getTrackIndex(), 0);

    // The drum track cannot be played: the track stays, the value is kept.
    processor->setParameterNotifying (320, 1.0f, true);
    EXPECT_EQ (tab.getTrackIndex(), 0);
    EXPECT_FLOAT_EQ (list.getParameterValue (320), 1.0f);

    // A path that is not absolute, or a file that is no tab, changes nothing.
    path->setAttribute ("Value", "Demo.gp5");
    processor->restoreState (*state);
    processor->waitForLoader();
    EXPECT_EQ (list.tabFilePath, song.getFullPathName());
    EXPECT_FALSE (tab.loadTabFile (documents.root.getFullPathName()));
    EXPECT_TRUE (tab.hasSong());
}

TEST_F (ProcessorTabTest, HostFollowingLocatesAndPlaysWithoutAllocating)
{
    auto& tab = processor->getTabPlayer();
    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));

    HostHead head;
    processor->setPlayHead (&head);
    processor->setParameterNotifying (319, 1.0f, true);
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
    processor->setPlayHead (nullptr);
}

TEST_F (ProcessorTabTest, LoadingDuringPlaybackSwitchesPlaybackOff)
{
    auto& tab = processor->getTabPlayer();
    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));
    processor->setParameterNotifying (318, 1.0f, true);
    process();
    process();
    ASSERT_TRUE (tab.isPlaying());

    ASSERT_TRUE (tab.loadTabFile (song.getFullPathName()));
    EXPECT_LT (processor->getParameterList().getParameterValue (318), 0.5f);
    process();
    EXPECT_FALSE (tab.isPlaying());
    EXPECT_EQ (tab.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 0, 0 }));
}

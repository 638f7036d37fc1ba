/*
 * Checks MIDI import and both MIDI and WAV export through a player that has a fake instrument
 * behind it. Imports take a MidiFile built in memory by fileOf() or a path on disk, and the
 * outcome is read from the player's riff. The fixture stops the player's generator thread, so
 * tests that export call render() first to work off the pending items themselves. Exported files
 * go to a temporary folder that is deleted at the end of the test.
 */
#include "RiffTestRiffer.h"

#include "../engine/FakeInstrument.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** Renders a constant level, so the written file shows what was rendered, and counts the calls. */
struct RenderingProcessor : vgk::test::FakeInstrument
{
    int calls = 0;
    juce::int64 samples = 0;
    int noteOns = 0;
    void renderMidiBuffer (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        ++calls;
        samples += audio.getNumSamples();
        for (const auto m : midi)
            noteOns += m.getMessage().isNoteOn() ? 1 : 0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.25f, audio.getNumSamples());
    }
};

struct ImportExport : ::testing::Test
{
    RenderingProcessor processor;
    // Declared after processor, which it reaches through the links, so that it is destroyed first.
    std::unique_ptr<VQGRiffer> player;
    juce::TemporaryFile folder;
    float syncParameter = 0.0f;

    ImportExport()
    {
        RifferLinks links;
        links.processor = &processor;
        links.parameterValue = [this] (int index) { return index == 36 ? syncParameter : 0.0f; };
        player = std::make_unique<VQGRiffer> (std::move (links));
        // With the thread stopped, render() can work off the dirty items on the test's own thread,
        // and results do not depend on timing.
        player->stopGeneratorThread();
        // TemporaryFile only picks a name; the directory is made here and removed with its
        // contents in the destructor.
        folder.getFile().createDirectory();
        player->setExportFolder (folder.getFile());
    }
    ~ImportExport() override { folder.getFile().deleteRecursively(); }

    VTRiff& riff() { return player->getRiff(); }

    std::shared_ptr<VTRiffToneNote> tone (int start, int end, int string, int fret, int articulation = 0, int velocity = 100)
    {
        auto n = player->createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->articulation = articulation;
        // The end and articulation are written directly, so renderMidi() runs after both and
        // before the note joins the riff.
        n->renderMidi();
        riff().addNote (n);
        return n;
    }

    void render()
    {
        player->markDirty (riffElementNone);
        while (player->processNextDirtyItem()) {}
        player->applyPendingChanges();   // what the audio thread takes over at its next block
    }

    /** A one-track file of the events, at a resolution. */
    static juce::MidiFile fileOf (const std::vector<juce::MidiMessage>& events, int ticksPerQuarter)
    {
        juce::MidiMessageSequence track;
        for (const auto& e : events)
            track.addEvent (e);
        // Ties each note-on to its note-off, which adding events one by one does not do.
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        file.addTrack (track);
        return file;
    }

    static juce::MidiMessage at (juce::MidiMessage m, double t) { m.setTimeStamp (t); return m; }
    // The cast selects the overload that takes a velocity from 0 to 127; the other one takes a
    // float from 0 to 1.
    static juce::MidiMessage on (int key, int v, double t) { return at (juce::MidiMessage::noteOn (1, key, (juce::uint8) v), t); }
    static juce::MidiMessage off (int key, double t) { return at (juce::MidiMessage::noteOff (1, key), t); }
};

TEST_F (ImportExport, FileTicksAreScaledToTheRiffsResolution)
{
    // 96 ticks to the quarter against the riff's 480 is a factor of 5, so 96 becomes 480 and 192
    // becomes 960. The second note starts and ends at 300.
    auto file = fileOf ({ on (52, 100, 96), off (52, 192), on (60, 90, 300), off (60, 300) }, 96);
    ASSERT_TRUE (player->importMidiFile ("Scaled", &file));
    const auto notes = riff().collectNotes (true, true, {});
    ASSERT_EQ (notes.size(), 1u) << "a note of no length is ignored";
    EXPECT_EQ (notes[0]->startTick, 480);
    EXPECT_EQ (notes[0]->endTick, 960);
    EXPECT_EQ (riff().name, "Scaled");
}

TEST_F (ImportExport, HandKeysMoveTheHandAndMakeNoNote)
{
    auto file = fileOf ({ on (37, 100, 0), off (37, 10), on (45, 100, 0), off (45, 10), on (50, 100, 20), off (50, 480) }, 480);
    ASSERT_TRUE (player->importMidiFile ("Hand", &file));
    const auto notes = riff().collectNotes (true, true, {});
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0]->getMidiNote(), 50);
    // In standard guitar tuning key 50 is also an open string, so a fret of 5 or more shows that
    // the earlier keys moved the hand.
    EXPECT_GE (notes[0]->getProperty (notePropFret), 5) << "the hand at fret 5 plays D on the low string";
}

TEST_F (ImportExport, LongFilesAreCutAndStrumMarkersDropped)
{
    // The note runs for 300 measures, more than the 256 a riff can hold. Controller 118 would go
    // to lane 119 and is dropped, while controller 7 arrives in lane 8 as usual.
    auto file = fileOf ({ at (juce::MidiMessage::controllerEvent (1, 118, 100), 0), at (juce::MidiMessage::controllerEvent (1, 7, 90), 10),
                          on (52, 100, 0), off (52, 300.0 * 1920) }, 480);
    ASSERT_TRUE (player->importMidiFile ("Long", &file));
    EXPECT_EQ (riff().getNumMeasures(), 256);
    EXPECT_TRUE (riff().getControllerLane (119)->isEmpty());
    EXPECT_EQ (riff().getControllerLane (8)->getPoints().size(), 1u);
}

TEST_F (ImportExport, HostileTimingFallsBackToFourFourAndOneTwenty)
{
    // The numerator is 0, and so is the tempo event's time per quarter note, which would make the
    // tempo infinite.
    auto file = fileOf ({ at (juce::MidiMessage::timeSignatureMetaEvent (0, 4), 0), at (juce::MidiMessage::tempoMetaEvent (0), 0),
                          on (52, 100, 0), off (52, 480) }, 480);
    ASSERT_TRUE (player->importMidiFile ("Hostile", &file));
    EXPECT_EQ (riff().numerator, 4);
    EXPECT_EQ (riff().denominator, 4);
    EXPECT_FLOAT_EQ (riff().tempo, 120.0f);
}

TEST_F (ImportExport, EventsWithDataBytesAbove127AreIgnored)
{
    // A damaged file: controller 208, a controller value of 200, key 200 and a bend of
    // bytes 255 (the file reader passes such bytes through).
    auto raw = [] (std::initializer_list<juce::uint8> bytes, double t)
    {
        const std::vector<juce::uint8> data (bytes);
        return juce::MidiMessage (data.data(), (int) data.size(), t);
    };
    // Controller 7 is a valid number with a bad value, 0xc8 = 200. The event is dropped, not
    // limited to 127, so lane 8 must stay empty like the rest. The one proper note shows that the
    // import carries on past the damage.
    auto file = fileOf ({ raw ({ 0xb0, 0xd0, 0x40 }, 0), raw ({ 0xb0, 7, 0xc8 }, 0), raw ({ 0xe0, 0xff, 0xff }, 0),
                          raw ({ 0x9f, 0xc8, 0x64 }, 0), raw ({ 0x8f, 0xc8, 0 }, 100), on (52, 100, 0), off (52, 480) }, 480);
    ASSERT_TRUE (player->importMidiFile ("Damaged", &file));
    const auto notes = riff().collectNotes (true, true, { riffLanes::fxLane, riffLanes::legatoLane });
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0]->getMidiNote(), 52);
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        EXPECT_TRUE (riff().getControllerLane (lane)->isEmpty()) << lane;
}

TEST_F (ImportExport, ExportThenImportKeepsTimingStringsFretsAndArticulations)
{
    for (auto metre : { std::make_pair (4, 4), std::make_pair (6, 8) })
    {
        // Clears what the previous metre left, so that both rounds start from an empty riff.
        player->loadRiffXml (nullptr, ".griff");
        player->setTimeSignature (metre.first, metre.second, true);
        player->setTempo (97.0, true);
        riff().name = "Round";
        tone (0, 240, 2, 5, 3);
        tone (480, 720, 4, 3, 0);
        tone (960, 1200, 1, 7, 4);
        player->setExportMode (1);
        render();
        const auto path = player->exportFile (0);
        ASSERT_TRUE (path.isNotEmpty());
        EXPECT_TRUE (path.endsWith ("Round.mid"));

        // The riff is emptied before the import, so the values checked below have to come from the
        // file.
        player->loadRiffXml (nullptr, ".griff");
        ASSERT_TRUE (player->importMidiFile (path, nullptr));
        EXPECT_EQ (riff().name, "Round");
        EXPECT_EQ (riff().numerator, metre.first);
        EXPECT_EQ (riff().denominator, metre.second);
        // MIDI stores tempo as whole microseconds per quarter note. 60000000 / 97 is not whole, so
        // the tempo comes back very slightly off.
        EXPECT_NEAR (riff().tempo, 97.0f, 0.01f);
        const auto notes = riff().collectNotes (true, true, {});
        ASSERT_EQ (notes.size(), 3u);
        // String, fret and articulation, in order of start time.
        const std::tuple<int, int, int> expected[] = { { 2, 5, 3 }, { 4, 3, 0 }, { 1, 7, 4 } };
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (notes[i]->getString(), std::get<0> (expected[i])) << i;
            EXPECT_EQ (notes[i]->getProperty (notePropFret), std::get<1> (expected[i])) << i;
            EXPECT_EQ (notes[i]->getProperty (notePropArticulation), std::get<2> (expected[i])) << i;
        }
    }
}

TEST_F (ImportExport, ImportIsOneUndoStep)
{
    auto first = fileOf ({ on (52, 100, 0), off (52, 480) }, 480);
    auto second = fileOf ({ on (60, 100, 0), off (60, 480), on (62, 100, 480), off (62, 960) }, 480);
    ASSERT_TRUE (player->importMidiFile ("First", &first));
    ASSERT_TRUE (player->importMidiFile ("Second", &second));
    // Two notes, not three: the second import replaces the first one's content. The single undo
    // below must bring back the name and the notes together.
    EXPECT_EQ (riff().collectNotes (true, false, {}).size(), 2u);
    ASSERT_TRUE (player->getEditModel().undo());
    EXPECT_EQ (riff().name, "First");
    EXPECT_EQ (riff().collectNotes (true, false, {}).size(), 1u);
}

TEST_F (ImportExport, UnreadableFilesChangeNothing)
{
    riff().name = "Kept";
    // One file exists but holds no MIDI, the other does not exist. Both must fail before the riff
    // or the undo history is touched.
    const auto junk = folder.getFile().getChildFile ("junk.mid");
    junk.replaceWithText ("not a midi file");
    EXPECT_FALSE (player->importMidiFile (junk.getFullPathName(), nullptr));
    EXPECT_FALSE (player->importMidiFile (folder.getFile().getChildFile ("missing.mid").getFullPathName(), nullptr));
    EXPECT_EQ (riff().name, "Kept");
    EXPECT_FALSE (player->getEditModel().canUndo());
}

//==============================================================================
TEST_F (ImportExport, WavExportRendersTheRiffsLengthInBlocks)
{
    player->setNumMeasures (2);
    player->setTempo (120.0, true);
    riff().name = "Intro*";
    // The note fills only the first quarter of the riff's eight, so the file's length has to come
    // from the measures and not from the last note.
    tone (0, 480, 0, 3);
    render();
    const auto path = player->exportFile (1);
    ASSERT_TRUE (path.isNotEmpty());
    EXPECT_TRUE (path.endsWith ("Intro.wav"));
    // Eight quarters at 120 last 4 seconds, and 4 * 44100 + 1 = 176401 samples.
    EXPECT_EQ (processor.samples, 176401);
    EXPECT_GT (processor.calls, 1);
    EXPECT_EQ (processor.noteOns > 0, true);

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and passing true has the stream deleted as well if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (juce::File (path)), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 176401);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";
    // Kind 0 is MIDI and 1 is WAV; an unknown kind gives an empty path.
    EXPECT_TRUE (player->exportFile (7).isEmpty());
}

TEST_F (ImportExport, ExportNamesStayInsideTheExportFolder)
{
    // Both kinds build their file name from the riff's name, so each has to strip the parent steps
    // from it.
    riff().name = "../../x";
    tone (0, 480, 0, 3);
    render();
    for (int kind : { 0, 1 })
    {
        const juce::File written (player->exportFile (kind));
        ASSERT_TRUE (written.existsAsFile()) << kind;
        EXPECT_EQ (written.getParentDirectory(), folder.getFile()) << kind;
    }
}
} // namespace

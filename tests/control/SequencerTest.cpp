/*
 * Checks a step sequencer from its grid arithmetic through sample-accurate playback to MIDI file
 * export. A test edits a pattern in place, commitPattern() publishes a copy, and the audio side
 * adopts that copy while rendering; a replaced copy that nothing else holds is parked until a
 * later call off the audio thread frees it. Export works from the edited pattern directly and
 * needs no commit. Metre and quantize must be set before startSequencer(), which reads the step
 * length once. Shared random state is reset for each fixture, and the export tests use a temporary
 * folder of their own.
 */
#include "GeneratorTestSupport.h"
#include "support/AllocationCounter.h"

#include "control/VTSequencer.h"
#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

using namespace vgk::test;
using namespace vgk::test::generators;

namespace
{
constexpr double sampleRate = 44100.0;

struct SequencerFixture : ::testing::Test
{
    GeneratorRig rig;
    VTSequencer sequencer { &rig.engine, nullptr };
    VTSEQPattern pattern;
    // 120 bpm as beats per sample. The engine is handed the address of this value, so it has to
    // outlive the sequencer's registration.
    double beatsPerSample = 120.0 / 60.0 / sampleRate;

    SequencerFixture()
    {
        // The generator is shared by the whole process, so without a reset the jitter a test sees
        // would depend on the tests run before it.
        sharedRandomGenerator().reset();
        pattern.name = "Test";
        sequencer.setEditedPattern (&pattern);
    }

    void startSequencer (double interval = 1.0)
    {
        // The step length goes in as beats: 120 ticks / 480 = 0.25 beat for a sixteenth. The
        // interval scales it, so 0.5 plays twice as fast.
        rig.engine.addGenerator (&sequencer, interval, sequencer.getStepTicks() / 480.0, &beatsPerSample, 0.0, true, false);
    }

    /** Note-ons and note-offs of the strum keys, as (sample, status, key). */
    std::vector<std::tuple<long, int, int>> keys() const
    {
        std::vector<std::tuple<long, int, int>> out;
        for (const auto& m : rig.recorder.messages)
            if (m.status == 0x90 || m.status == 0x80)
                out.emplace_back (m.sample, m.status, m.data1);
        return out;
    }
};

/** The bytes of a variable-length quantity. */
std::vector<std::uint8_t> vlq (std::uint32_t v)
{
    // Starts with the lowest seven bits, the only byte without the continuation bit, and puts
    // higher groups in front. 419 = 3 x 128 + 35 becomes 0x83 0x23, and 0 still yields one byte.
    std::vector<std::uint8_t> out { (std::uint8_t) (v & 0x7F) };
    while ((v >>= 7) != 0)
        out.insert (out.begin(), (std::uint8_t) ((v & 0x7F) | 0x80));
    return out;
}
} // namespace

// Each quantize index doubles the one before, from 30 ticks at 0 to 1920 at 6. Triplet metres take
// two thirds of that, so 120 becomes 80 and 240 becomes 160. The number of steps depends on the
// metre alone.
TEST (SequencerGrid, StepsAndStepLengthFollowMetreAndQuantize)
{
    struct Case { int timeSignature; int quantize; int steps; int ticks; };
    const Case cases[] = {
        { 0, 2, 8, 120 },   // "2/4" 1/16
        { 1, 2, 12, 120 },  // "3/4"
        { 2, 2, 16, 120 },  // "4/4" 1/16: a sixteenth note
        { 3, 3, 12, 240 },  // "6/8" 1/8
        { 4, 2, 12, 80 },   // "4/4Tri"
        { 5, 3, 9, 160 },   // "3/4Tri" 1/8
        { 2, 6, 16, 1920 }, // "1/1"
        { 2, 0, 16, 30 },   // "1/64"
        { 9, 2, 16, 120 },  // any other metre: 16 steps
        { 2, 99, 16, 1920 } // an out-of-range quantize is clamped
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vgk::seq::stepsPerPattern (c.timeSignature), c.steps) << c.timeSignature;
        EXPECT_EQ (vgk::seq::stepTicks (c.timeSignature, c.quantize), c.ticks) << c.timeSignature << " " << c.quantize;
    }

    EXPECT_STREQ (vgk::seq::gridKeyKind (83), "U.Stroke");
    EXPECT_STREQ (vgk::seq::gridKeyKind (72), "D.Stroke");
    EXPECT_STREQ (vgk::seq::gridKeyKind (77), "Mute");
    EXPECT_STREQ (vgk::seq::gridKeyKind (62), "Single");
    EXPECT_STREQ (vgk::seq::gridKeyKind (60), "");
}

// With sync on, the tempos do not matter. With it off, the interval is the first tempo over the
// second, 90 / 120 = 0.75. Speed 1 halves the result and speed 2 doubles it. A zero or NaN tempo
// falls back to 1.0, so no division by zero reaches the engine.
TEST (SequencerGrid, StepIntervalFollowsSyncAndSpeedAndIgnoresUnusableTempos)
{
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (true, 90.0, 120.0, 0), 1.0);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (false, 90.0, 120.0, 0), 0.75);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (true, 120.0, 120.0, 1), 0.5);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (true, 120.0, 120.0, 2), 2.0);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (false, 120.0, 0.0, 0), 1.0);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (false, 0.0, 120.0, 0), 1.0);
    EXPECT_DOUBLE_EQ (VTSequencer::stepInterval (false, std::nan (""), 120.0, 0), 1.0);
}

TEST_F (SequencerFixture, SixteenthStepsLast125MsAt120BpmAndHalfThatAtDoubleSpeed)
{
    // Each note is key, velocity, first step and last step, with the last step included.
    pattern.notes = { { 72, 100, 0, 0 }, { 76, 100, 1, 1 } };
    sequencer.commitPattern();

    for (double interval : { 1.0, 0.5 })
    {
        rig.recorder.messages.clear();
        const long begin = rig.recorder.now;
        sequencer.setTimeSignature (2);
        sequencer.setQuantize (2);
        startSequencer (interval);
        // A sixteenth at 120 bpm lasts 0.125 s, or 5512.5 samples, so 12000 samples hold at least
        // two steps at either speed.
        rig.renderSamples (12000);
        // Removed on each pass so that the next one registers afresh and begins at step 0 again.
        rig.engine.removeGenerator (&sequencer);

        const auto ons = rig.recorder.noteOns();
        ASSERT_GE (ons.size(), 2u);
        EXPECT_EQ (ons[0].data1, 72);
        EXPECT_NEAR ((double) (ons[0].sample - begin), 10.0, 1.0); // ten samples after the start
        EXPECT_EQ (ons[1].data1, 76);
        // Compares the distance between two notes, which cancels the ten-sample start offset. The
        // tolerance of 0.05 ms is about two samples.
        EXPECT_NEAR ((double) (ons[1].sample - ons[0].sample) * 1000.0 / sampleRate, 125.0 * interval, 0.05);
    }
}

TEST_F (SequencerFixture, NotesWrapAtThePatternEndAndOffsPrecedeOns)
{
    // One step per 100 samples.
    beatsPerSample = 0.25 / 100.0;
    // On a grid of 16 steps, the first note runs past the end (14 to 17) and the last one begins
    // beyond it (20). The other two are neighbours, to show the order of an off and an on that
    // fall on the same step.
    pattern.notes = { { 72, 100, 14, 17 }, { 74, 90, 3, 3 }, { 76, 80, 4, 4 }, { 79, 80, 20, 22 } };
    sequencer.commitPattern();
    startSequencer();
    rig.renderSamples (1700);

    const auto k = keys();
    // Takes off the ten-sample start offset and rounds to the nearest step, so a sample of
    // rounding in the engine does not matter: 1410 gives step 14.
    const auto stepOf = [] (long sample) { return (int) std::lround ((double) (sample - 10) / 100.0); };

    std::vector<std::tuple<int, int, int>> steps;
    for (const auto& [sample, status, key] : k)
        steps.emplace_back (stepOf (sample), status, key);

    const std::vector<std::tuple<int, int, int>> expected {
        { 0, 0x80, 72 },                   // the wrap rule also fires at the very first step
        { 3, 0x90, 74 },
        { 4, 0x80, 74 }, { 4, 0x90, 76 }, // the note of step 3 ends as step 4 begins
        { 5, 0x80, 76 },
        { 14, 0x90, 72 },
        { 16, 0x80, 72 },                  // cut at the wrap
    };
    // Compared in recorded order, so this also proves that the off of key 74 comes before the on
    // of key 76 within step 4.
    EXPECT_EQ (steps, expected); // the note that begins past the grid never sounds
    for (const auto& m : rig.recorder.messages)
        EXPECT_EQ (m.source, ControlMessage::fromHost);
}

TEST_F (SequencerFixture, StopReleasesEverything)
{
    pattern.notes = { { 72, 100, 0, 3 } };
    sequencer.commitPattern();
    startSequencer();
    // Only 100 samples into a step of about 5512, so the note is still held when the generator is
    // removed.
    rig.renderSamples (100);
    rig.engine.removeGenerator (&sequencer);
    const auto releases = rig.voiceEventsOfType (GuitarEvent::releaseAll);
    EXPECT_EQ (releases.size(), 1u);
    EXPECT_FALSE (sequencer.isActive());
}

TEST_F (SequencerFixture, JitterMovesStepsByAtMostItsRange)
{
    beatsPerSample = 0.25 / 120.0; // one tick per sample
    sequencer.setJitter (30);
    pattern.notes.clear();
    // One note on every step, so the n-th note-on belongs to the n-th step and can be compared
    // with that step's place on the even grid.
    for (int s = 0; s < 16; ++s)
        pattern.notes.push_back ({ 72, 100, s, s });
    sequencer.commitPattern();
    startSequencer();
    rig.renderSamples (120 * 40);

    const auto ons = rig.recorder.noteOns();
    ASSERT_GE (ons.size(), 30u);
    bool moved = false;
    for (size_t n = 1; n < ons.size(); ++n)
    {
        const long expected = 10 + 120 * (long) n;
        // 30 ticks are 30 samples here, and one more is allowed for rounding. Measuring against
        // the fixed grid also shows that the shifts do not add up from step to step.
        EXPECT_LE (std::abs (ons[n].sample - expected), 31) << n;
        // More than one sample off the grid cannot be rounding, so at least one step really was
        // shifted.
        moved = moved || std::abs (ons[n].sample - expected) > 1;
    }
    EXPECT_TRUE (moved);
}

// Neither the interval nor the clock moves time on, so a loop that waits for the next step to lie
// in the future would never end. The second render must add nothing at all.
TEST_F (SequencerFixture, ZeroTempoNeverFiresAndNeverHangs)
{
    beatsPerSample = 0.0;
    pattern.notes = { { 72, 100, 0, 0 } };
    sequencer.commitPattern();
    startSequencer (0.0);
    rig.renderSamples (1000);
    EXPECT_LE (rig.recorder.noteOns().size(), 1u); // at most the step due at the start
    const auto before = rig.recorder.messages.size();
    rig.renderSamples (1000);
    EXPECT_EQ (rig.recorder.messages.size(), before);
}

TEST_F (SequencerFixture, PatternHandOverIsWholeAndOldCopiesAreFreedOffTheAudioThread)
{
    beatsPerSample = 0.25 / 10.0;
    pattern.notes = { { 72, 100, 0, 0 } };
    sequencer.commitPattern();
    startSequencer();
    rig.renderSamples (50);
    ASSERT_NE (sequencer.getActivePattern(), nullptr);
    EXPECT_EQ (sequencer.getActivePattern()->notes.size(), 1u);

    pattern.notes.push_back ({ 74, 100, 1, 1 });
    sequencer.commitPattern();

    {
        AllocationCounter counter;
        // Ten samples make a step, so the new pattern is adopted inside this counted render. The
        // commit itself may allocate and therefore stays outside the counter.
        rig.renderSamples (50);
        EXPECT_EQ (counter.count(), 0u);
    }
    EXPECT_EQ (sequencer.getActivePattern()->notes.size(), 2u);
    EXPECT_TRUE (sequencer.hasRetiredPattern()); // parked, not freed on the audio thread

    // A commit from the editing side also frees the parked copy, even though the pattern has not
    // changed.
    sequencer.commitPattern();
    EXPECT_FALSE (sequencer.hasRetiredPattern());
}

TEST_F (SequencerFixture, ConcurrentCommitsNeverShowATornPattern)
{
    beatsPerSample = 0.25 / 2.0; // a step every other sample
    // Such short steps make the audio side look for a new pattern again and again while the editor
    // thread is publishing.
    sequencer.commitPattern();
    startSequencer();

    std::atomic<bool> done { false };
    std::thread editor ([&]
    {
        VTSEQPattern local;
        sequencer.setEditedPattern (&local);
        for (int k = 1; k <= 300; ++k)
        {
            local.name = juce::String (k % 7);
            // The name holds the number of notes, so a mix of two versions would show as a
            // mismatch. The pattern committed at first fits as well: it has no notes, and "Test"
            // reads as the number 0.
            local.notes.assign ((size_t) (k % 7), { 72, 100, 0, 0 });
            sequencer.commitPattern();
            std::this_thread::yield();
        }
        done = true;
    });

    int checked = 0;
    // Goes on until the editor has finished and at least 100 patterns were checked, so a quick
    // editor thread cannot leave the test with nothing compared.
    while (! done || checked < 100)
    {
        rig.renderSamples (4);
        // Keeps the record from growing over a loop of unknown length.
        rig.recorder.messages.clear();
        if (const auto* p = sequencer.getActivePattern())
        {
            EXPECT_EQ ((int) p->notes.size(), p->name.getIntValue());
            ++checked;
        }
    }
    editor.join();
    // The edited pattern was a local of the editor thread and is gone by now, so the sequencer
    // must point at the fixture's again.
    sequencer.setEditedPattern (&pattern);
}

TEST_F (SequencerFixture, TickingAllocatesNothing)
{
    beatsPerSample = 0.25 / 20.0;
    pattern.notes = { { 72, 100, 0, 1 }, { 76, 100, 2, 2 }, { 62, 90, 3, 15 } };
    sequencer.commitPattern();
    startSequencer();
    rig.renderSamples (100);

    AllocationCounter counter;
    rig.renderSamples (2000);
    // Removal is inside the counted part on purpose, so the release of held notes at a stop must
    // not allocate either.
    rig.engine.removeGenerator (&sequencer);
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST_F (SequencerFixture, SixEightExportMatchesAFileWrittenByHand)
{
    pattern.timeSignature = 3; // "6/8": the tempo is written for eighth-note beats
    pattern.notes = { { 72, 100, 0, 1 }, { 76, 90, 3, 3 } };
    sequencer.setTimeSignature (3);
    sequencer.setQuantize (3);   // eighths: 240 ticks
    sequencer.setChordNotes ({ 48 });
    sequencer.setTempoSource ([] { return 120.0; });

    std::vector<std::uint8_t> track;
    // Appends one event as its delta time followed by its bytes. Callers leave out the status byte
    // where running status applies.
    const auto event = [&] (std::uint32_t delta, std::initializer_list<std::uint8_t> bytes)
    {
        const auto d = vlq (delta);
        track.insert (track.end(), d.begin(), d.end());
        track.insert (track.end(), bytes);
    };
    // 120 eighth notes a minute are 60 quarter notes, so a quarter lasts 1,000,000 microseconds,
    // or 0x0F4240.
    event (0, { 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40 }); // 1,000,000 us per quarter note
    event (0, { 0x90, 48, 80 });                       // the chord note
    event (1, { 72, 100 });                            // step 0 at tick 1 (running status)
    event (59, { 0x80, 48, 80 });                      // chord note off at tick 60
    event (419, { 72, 100 });                          // step 0..1 ends at 2 x 240 - 1 = 479
    event (241, { 0x90, 76, 90 });                     // step 3 at 720
    event (239, { 0x80, 76, 90 });                     // ends at 4 x 240 - 1 = 959
    event (0, { 0xFF, 0x2F, 0x00 });

    // Format 1, one track and 0x01E0 = 480 ticks per quarter note. The track length fits in the
    // last of its four bytes because the track is only 36 bytes long.
    std::vector<std::uint8_t> expected { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0,
                                         'M', 'T', 'r', 'k', 0, 0, 0, (std::uint8_t) track.size() };
    expected.insert (expected.end(), track.begin(), track.end());

    const auto data = sequencer.createPatternMidiFile();
    const std::vector<std::uint8_t> actual ((const std::uint8_t*) data.getData(),
                                            (const std::uint8_t*) data.getData() + data.getSize());
    EXPECT_EQ (actual, expected);
}

TEST_F (SequencerFixture, ExportOfAnEmptyPatternHoldsOnlyTheTempo)
{
    sequencer.setTempoSource ([] { return 0.0; }); // unusable: the standard's 120 bpm
    const auto data = sequencer.createPatternMidiFile();
    juce::MemoryInputStream in (data, false);
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));
    ASSERT_EQ (file.getNumTracks(), 1);
    const auto* track = file.getTrack (0);
    ASSERT_EQ (track->getNumEvents(), 2); // tempo and end of track
    EXPECT_TRUE (track->getEventPointer (0)->message.isTempoMetaEvent());
    // 120 bpm is half a second per quarter note, so a tempo of 0 never ends up in the file.
    EXPECT_NEAR (track->getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5, 1e-9);
}

//==============================================================================
namespace
{
struct ExportFolderFixture : SequencerFixture
{
    juce::File root = juce::File::createTempFile ("vgk_export_test");
    juce::File folder = root.getChildFile (VTFileExporter::exportFolderName);

    ExportFolderFixture() { sequencer.setExportFolder (folder); }
    // This body runs before the base fixture destroys the sequencer, so the sequencer's own
    // clean-up finds its exported files already gone.
    ~ExportFolderFixture() override { root.deleteRecursively(); }
};
} // namespace

// Slashes, backslashes and colons are dropped, each ".." becomes "_", and spaces and dots at the
// ends are trimmed: "../../escape" turns into "....escape" and then "__escape". The ".." step has
// to come before the trim, or ".." would end up empty and be called Export like the blank names.
TEST_F (ExportFolderFixture, ExportWritesInsideTheExportFolderUnderACleanName)
{
    struct Case { const char* name; const char* fileName; };
    const Case cases[] = {
        { "Strum 1", "Strum 1.mid" },
        { "../../escape", "__escape.mid" },
        { "a/b\\c:d", "abcd.mid" },
        { "..", "_.mid" },
        { "...", "_.mid" },
        { " / ", "Export.mid" },
        { "", "Export.mid" },
        { " . hidden . ", "hidden.mid" },
    };

    for (const auto& c : cases)
    {
        pattern.name = juce::String::fromUTF8 (c.name);
        const auto path = sequencer.exportFile();
        ASSERT_TRUE (path.isNotEmpty()) << c.name;
        const juce::File f (path);
        // The decisive check: whatever the pattern is called, the file's parent is the export
        // folder itself.
        EXPECT_EQ (f.getParentDirectory(), folder) << c.name;
        EXPECT_EQ (f.getFileName(), juce::String (c.fileName)) << c.name;
        EXPECT_TRUE (f.existsAsFile());
    }
}

TEST_F (ExportFolderFixture, ExportReplacesAnEarlierFileWhole)
{
    pattern.notes = { { 72, 100, 0, 0 } };
    const auto first = sequencer.exportFile();
    pattern.notes.clear();
    const auto second = sequencer.exportFile();
    EXPECT_EQ (first, second);
    // The second export is shorter than the first, so equal sizes show that no tail of the old
    // file is left behind.
    EXPECT_EQ (juce::File (second).getSize(), (juce::int64) sequencer.createPatternMidiFile().getSize());
    EXPECT_EQ (sequencer.getExportedFiles().size(), 1);
}

// An empty path is how exportFile() reports failure, and the folder that holds the name must still
// be there afterwards.
TEST_F (ExportFolderFixture, AFolderInTheWayIsNeverReplacedOrDeleted)
{
    folder.getChildFile ("Busy.mid").createDirectory();
    pattern.name = "Busy";
    EXPECT_TRUE (sequencer.exportFile().isEmpty());
    EXPECT_TRUE (folder.getChildFile ("Busy.mid").isDirectory());
}

TEST_F (ExportFolderFixture, DestructionDeletesOnlyTheFilesItWrote)
{
    const auto other = folder.getChildFile ("Someone else.mid");
    juce::String keptPath, replacedPath;
    {
        VTSequencer exporter (nullptr, nullptr);
        VTSEQPattern p;
        exporter.setEditedPattern (&p);
        exporter.setExportFolder (folder);
        p.name = "Mine";
        keptPath = exporter.exportFile();
        p.name = "Replaced";
        replacedPath = exporter.exportFile();
        ASSERT_TRUE (other.replaceWithText ("x"));

        // The user (or anyone) puts a folder where an exported file was.
        ASSERT_TRUE (juce::File (replacedPath).deleteFile());
        ASSERT_TRUE (juce::File (replacedPath).createDirectory());
    }
    EXPECT_FALSE (juce::File (keptPath).exists());
    // This path is still one the exporter wrote to, but it now holds a folder, so remembering the
    // path is not enough reason to delete it.
    EXPECT_TRUE (juce::File (replacedPath).isDirectory());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (SequencerFixture, SelectingAPreparedSlotSwitchesPatternWithoutAllocatingOrFreeing)
{
    beatsPerSample = 0.25 / 10.0; // a step every ten samples
    std::array<VTSEQPattern, 2> slots;
    slots[0].name = "Zero";
    slots[0].notes = { { 72, 100, 0, 15 } };
    slots[1].name = "One";
    slots[1].notes = { { 83, 100, 0, 15 } };
    // Copies of both patterns are made here, ahead of time, so a later selectPattern() has nothing
    // to allocate.
    sequencer.setPatternSlots (slots.data(), (int) slots.size());
    sequencer.selectPattern (0);
    startSequencer();
    rig.renderSamples (200);
    ASSERT_NE (sequencer.getActivePattern(), nullptr);
    EXPECT_EQ (sequencer.getActivePattern()->name, "Zero");

    // Counts the note-ons of one key. Every slot has a single note on its own key, so the key
    // tells which slot was playing.
    const auto startsOf = [this] (int key)
    {
        int n = 0;
        for (const auto& [sample, status, k] : keys())
            n += (status == 0x90 && k == key) ? 1 : 0;
        return n;
    };

    // Each switch from the audio thread: the selected slot's notes from the next step on.
    for (int slot : { 1, 0, 1 })
    {
        rig.recorder.messages.clear();
        {
            AllocationCounter counter;
            sequencer.selectPattern (slot);
            rig.renderSamples (200); // more than one pass of the sixteen steps
            EXPECT_EQ (counter.count(), 0u);
        }
        EXPECT_EQ (sequencer.getActivePattern()->name, slot == 0 ? "Zero" : "One");
        EXPECT_GE (startsOf (slot == 0 ? 72 : 83), 1) << slot;
        // The old slot's key must not start again after the switch, not even once.
        EXPECT_EQ (startsOf (slot == 0 ? 83 : 72), 0) << slot;
        EXPECT_FALSE (sequencer.hasRetiredPattern()) << "a copy a slot still holds needs no parking";
    }

    // An edit of the playing slot is adopted; its old copy is parked, not freed on the audio
    // thread, and switching on does not wait for it to be freed.
    slots[1].notes.push_back ({ 77, 100, 4, 4 });
    sequencer.setEditedPattern (&slots[1]);
    sequencer.commitPattern();
    {
        AllocationCounter counter;
        rig.renderSamples (30);
        EXPECT_EQ (sequencer.getActivePattern()->notes.size(), 2u);
        // The copy adopted through the commit has replaced the one that was playing, which now
        // waits to be freed. The switch to slot 0 below has to work while it is still parked.
        EXPECT_TRUE (sequencer.hasRetiredPattern());
        sequencer.selectPattern (0);
        rig.renderSamples (30);
        EXPECT_EQ (sequencer.getActivePattern()->name, "Zero");
        EXPECT_EQ (counter.count(), 0u);
    }
    // Like commitPattern(), this call frees the parked copy on the editing side.
    sequencer.preparePattern (1, slots[1]);
    EXPECT_FALSE (sequencer.hasRetiredPattern());

    // A slot never prepared changes nothing.
    sequencer.selectPattern (5);
    rig.renderSamples (30);
    EXPECT_EQ (sequencer.getActivePattern()->name, "Zero");
    // The slots are locals and vanish before the fixture's sequencer does, so it must not be left
    // pointing at one of them.
    sequencer.setEditedPattern (&pattern);
}

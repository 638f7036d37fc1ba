/*
 * Checks how a riff becomes timed MIDI events and how these reach the player. Some tests run the
 * renderer directly on the riff. Others raise dirty flags, which the riffer's generator works off
 * as rebuilds, and applyPendingChanges or updateForBlock then brings the result to the player.
 * Tests that count rebuilds stop the generator thread first and empty the queue themselves, so
 * that no second thread takes an item.
 */
#include "riff/RiffMidiRenderer.h"
#include "riff/VQGRiffer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace
{
struct PlaybackFixture : ::testing::Test
{
    VQGRiffer riffer { RifferLinks {} };
    VTRiff& riff = riffer.getRiff();

    // Renders the note's messages after its fields are set and before it enters the riff. It
    // raises no dirty flag, so a test that needs a rebuild has to mark the riff itself.
    std::shared_ptr<VTRiffToneNote> addTone (int start, int end, int string, int fret, int articulation = 0)
    {
        auto n = riffer.createToneNote (start, 100, string, fret);
        n->endTick = end;
        n->articulation = articulation;
        n->renderMidi();
        riff.addNote (n);
        return n;
    }

    /** The tone-note list of a render as (time, status, key) triples. */
    static std::vector<std::array<int, 3>> eventsOf (const NoteHolderList& list)
    {
        // The mask drops the channel from the status byte, so 0x90 stands for a note-on of any
        // channel.
        std::vector<std::array<int, 3>> out;
        for (const auto& h : list)
            out.push_back ({ (int) h->getTime(), h->message.getRawData()[0] & 0xF0, h->message.getRawData()[1] });
        // The sort is stable, so events on one tick keep the order in which the renderer wrote
        // them.
        std::stable_sort (out.begin(), out.end(), [] (auto& a, auto& b) { return a[0] < b[0]; });
        return out;
    }

    // Polls for at most 400 * 5 ms = 2 seconds and needs the generator thread running. A failed
    // ASSERT here leaves this helper but not the calling test, which carries on after the failure
    // is recorded.
    void waitForRebuilds (int count)
    {
        for (int i = 0; i < 400 && riffer.getRebuildCount() < count; ++i)
            juce::Thread::sleep (5);
        ASSERT_GE (riffer.getRebuildCount(), count);
    }
};

TEST_F (PlaybackFixture, FirstNoteGetsItsSwitchesBeforeIt)
{
    addTone (0, 480, 1, 0);
    RiffMidiRenderer renderer (riff);
    NoteHolderList tones;
    std::vector<TimedMessage> markers;
    renderer.renderToneNotes (tones, markers);
    // The note asks for tick 0 but sounds at 2, behind its switches: articulation key 24 on tick 0
    // and string key 31 + 1 = 32 on tick 1.
    const auto events = eventsOf (tones);
    ASSERT_EQ (events.size(), 6u);
    EXPECT_EQ (events[0], (std::array<int, 3> { 0, 0x90, 24 }));
    EXPECT_EQ (events[1], (std::array<int, 3> { 1, 0x90, 32 }));
    EXPECT_EQ (events[2], (std::array<int, 3> { 2, 0x90, 45 }));
    EXPECT_EQ (events.back()[0], 478);   // the note-off moves 2 ticks earlier
}

TEST_F (PlaybackFixture, CrowdedNotesMoveLaterAndRepeatedArticulationsAreDropped)
{
    addTone (0, 40, 0, 3, 3);
    addTone (99, 400, 1, 0, 5);
    addTone (100, 400, 2, 0, 0);
    RiffMidiRenderer renderer (riff);
    NoteHolderList tones;
    std::vector<TimedMessage> markers;
    renderer.renderToneNotes (tones, markers);
    const auto& s = renderer.getSchedules();
    ASSERT_EQ (s.size(), 3u);
    // The third note asks for tick 100, one tick after the second, which leaves no room for the
    // switches between them, so it is moved to 102.
    EXPECT_EQ (s[2].on, 102);   // 99 + 1 + 0 + 1 + 1

    riff.clear();
    addTone (0, 100, 0, 3);
    addTone (200, 300, 1, 0);
    RiffMidiRenderer again (riff);
    again.renderToneNotes (tones, markers);
    // Both notes have articulation 0, so the key switch sent for the first still holds. The lists
    // are reused from above, but this check reads the new renderer's schedules alone.
    EXPECT_FALSE (again.getSchedules()[1].emitArticulation);
}

TEST_F (PlaybackFixture, PickNoiseOnlyBelow300MsAndChordNamesAsMarkers)
{
    // The two strum times sit on either side of the limit: 299 ms still gets key 93, 300 ms does
    // not.
    for (int ms : { 299, 300 })
    {
        riff.clear();
        riff.addStrumBlock (riffer.createStrumBlock (0, ms, 100, 0, 0, 0, 0));
        RiffMidiRenderer renderer (riff);
        NoteHolderList tones;
        std::vector<TimedMessage> markers;
        renderer.renderToneNotes (tones, markers);
        const auto events = eventsOf (tones);
        const bool hasPick = std::any_of (events.begin(), events.end(), [] (auto& e) { return e[2] == 93; });
        EXPECT_EQ (hasPick, ms < 300) << ms;
    }

    riff.addChordBlock (riffer.createChordBlock (1, 9, { 960, 1920 }));
    std::vector<TimedMessage> names;
    RiffMidiRenderer (riff).renderChordNames (names);
    ASSERT_EQ (names.size(), 1u);
    const auto& m = names[0].message;
    const std::vector<int> bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
    // A chord name is a meta event: 0xFF, type 0x06 for a marker, the length 2 and then the
    // letters A and m.
    EXPECT_EQ (bytes, (std::vector<int> { 0xFF, 0x06, 0x02, 0x41, 0x6D }));
    EXPECT_EQ (names[0].getTime(), 960.0);
}

TEST_F (PlaybackFixture, DirtyFlagsCoalesce)
{
    riffer.stopGeneratorThread();
    const int before = riffer.getRebuildCount();
    riffer.setDirtyFlag (riffDirtyToneNotes);
    riffer.setDirtyFlag (riffDirtyFull);
    while (riffer.processNextDirtyItem()) {}
    // Both flags were waiting together, and the full render already covers the tone notes, so one
    // rebuild serves the two.
    EXPECT_EQ (riffer.getRebuildCount() - before, 1);

    riffer.setDirtyFlag (riffDirtyLane, 5);
    riffer.setDirtyFlag (riffDirtyLane, 5);
    while (riffer.processNextDirtyItem()) {}
    // The same lane flagged twice while waiting adds one rebuild, which makes two since the start.
    EXPECT_EQ (riffer.getRebuildCount() - before, 2);
}

TEST_F (PlaybackFixture, StrumMarkersHaveATrackOfTheirOwn)
{
    riffer.stopGeneratorThread();
    riff.addStrumBlock (riffer.createStrumBlock (0, 30, 100, 0, 0, 0, 0));
    // Lane 122 gets a point of its own, so the test can see that the strum markers and this lane
    // end up in two separate tracks.
    riff.getControllerLane (122)->insertPoint (riffer.createControlPoint (122, 0, 64.0f, 0));
    riffer.setDirtyFlag (riffDirtyFull);
    while (riffer.processNextDirtyItem()) {}
    // Working off the queue renders the events, and this call puts them into the tracks, so the
    // tracks are read after it.
    riffer.applyPendingChanges();

    bool marker = false, lane = false;
    for (int i = 0; i < riffer.getNumTracks(); ++i)
    {
        marker |= riffer.getTrack (i).id == VTRiffer::controller118Track && ! riffer.getTrack (i).events.empty();
        lane |= riffer.getTrack (i).id == 122 && ! riffer.getTrack (i).events.empty();
    }
    EXPECT_TRUE (marker);
    EXPECT_TRUE (lane);
}

TEST_F (PlaybackFixture, ChaseFromTheSnapshotAllocatesNothing)
{
    addTone (960, 1200, 4, 2, 3);
    riff.getControllerLane (0)->insertPoint (riffer.createControlPoint (0, 0, 50.0f, 0));
    // Read before marking, because the generator could finish between the two calls and the wait
    // would then look for one rebuild too many.
    const int before = riffer.getRebuildCount();
    riffer.markDirty (riffElementNone);
    waitForRebuilds (before + 1);
    // Takes in the new render before counting starts, so that the counted part is the chase and an
    // ordinary block.
    riffer.updateForBlock();

    {
        // Counts for as long as it lives, so the braces keep the test's own vectors below out of
        // the count.
        vgk::test::AllocationCounter counter;
        riffer.chaseNotesAt (500);
        riffer.updateForBlock();
        EXPECT_EQ (counter.count(), 0u);
    }

    std::vector<int> keys;
    for (const auto& m : riffer.startNotes)
        if (m.message.isNoteOn())
            keys.push_back (m.message.getNoteNumber());
    // The chase at 500 looks ahead to the note at 960 and sends its switches, 31 + 4 = 35 for the
    // string, but not the note itself.
    EXPECT_EQ (keys, (std::vector<int> { 26, 35 }));   // palm mute, string 4
    ASSERT_EQ (riffer.startState.size(), 1u);
    EXPECT_TRUE (riffer.startState[0].message.isPitchWheel());
}

TEST_F (PlaybackFixture, AStrumPreviewClockLivesUntilTheThirdPreview)
{
    // Two clock slots are used in turn: the first preview fills slot 1, the second slot 0, and the
    // third takes slot 1 again. A clock therefore outlasts the preview that follows its own.
    auto block = riffer.createStrumBlock (0, 30, 100, 0, 0, 0, 0);
    riffer.previewStrum (*block, true);
    const auto* first = riffer.getStrumPreviewClock (1);
    ASSERT_NE (first, nullptr);
    riffer.previewStrum (*block, true);
    EXPECT_EQ (riffer.getStrumPreviewClock (1), first);
    EXPECT_NE (riffer.getStrumPreviewClock (0), first);
    riffer.previewStrum (*block, true);
    EXPECT_NE (riffer.getStrumPreviewClock (1), first);
}

TEST_F (PlaybackFixture, HostTimingReachesTheStrumBlocksOnTheMessageThread)
{
    auto block = riffer.createStrumBlock (0, 500, 100, 0, 0, 0, 0);
    riff.addStrumBlock (block);
    const int spanAt120 = block->getStrumSpanTicks();
    riffer.applyHostTiming (240.0, 4, 4, false);   // audio thread: the block is not touched
    EXPECT_EQ (block->getStrumSpanTicks(), spanAt120);
    riffer.refreshStrumTiming();                     // message thread
    // 500 ms is 480 ticks at 120 beats per minute and 960 at 240, so the span must grow, and the
    // block's end has to move along with it.
    EXPECT_GT (block->getStrumSpanTicks(), spanAt120);
    EXPECT_GE (block->endTick, block->startTick + block->getStrumSpanTicks());

    riffer.applyHostTiming (100.0, 4, 0, false);     // a metre that is no metre changes nothing
    EXPECT_EQ (riffer.getDenominator(), 4);
    riffer.applyHostTiming (0.0, -1, -1, true);      // sync off: the riff's own timing again
    EXPECT_FLOAT_EQ (riffer.getRiffTempo(), 120.0f);
}

TEST_F (PlaybackFixture, TempoMetaCountsQuarterNotes)
{
    riffer.stopGeneratorThread();
    riffer.setTimeSignature (6, 8, true);
    riffer.setTempo (120.0, true);
    riffer.setDirtyFlag (riffDirtySync);
    while (riffer.processNextDirtyItem()) {}
    const auto tempo = riffer.getHeaderA();
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // 60 / 120 = 0.5 seconds per quarter, although the metre counts eighths. Taking the eighth as
    // the beat would give 1.0.
    EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote(), 0.5, 1e-9);
}

TEST_F (PlaybackFixture, EditsWhilePlayingRaceWithNothing)
{
    // An "audio thread" that plays free-running while the message thread edits and the
    // generator renders (run under ThreadSanitizer by make tsan).
    for (int i = 0; i < 32; ++i)
        addTone (i * 240, i * 240 + 200, i % 6, i % 5);
    riffer.markDirty (riffElementNone);
    riffer.requestPlay (true);
    // The counts are taken before the edits, so the checks at the end measure just what the rounds
    // added.
    const auto strumsBefore = riff.getStrumBlocks().size();
    const auto pointsBefore = riff.getControllerLane (2)->getPoints().size();

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        while (! done.load())
        {
            // Takes in finished renders once per 512 ticks, as a host does at the start of an
            // audio block.
            riffer.updateForBlock();
            for (int s = 0; s < 512; ++s)
                riffer.onTick();
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        auto n = addTone (round * 120, round * 120 + 90, round % 6, 3);
        riffer.markDirty (riffElementToneNote);
        auto block = riffer.createStrumBlock (round % 2, 20, 90, 0, 0, 0, round * 480);
        riff.addStrumBlock (block);
        riff.sortStrumBlocks();
        // Edit a strum the generator already renders: every setter that changes its notes.
        if (round > 0)
        {
            // Half the round number picks a strum from an earlier round, already marked for
            // rendering: round 7 edits block 3. Round 0 has no earlier one and is skipped.
            auto& earlier = *riff.getStrumBlocks()[(size_t) (round / 2)];
            earlier.setEndTick (earlier.startTick + 200 + round);
            earlier.setVelocity (60 + round);
            earlier.setArticulation (round % 2);
            earlier.setReleaseType (round % 2);
            earlier.setMuted (round % 3 == 0);
            earlier.setStrumTime (10 + round);
            riffer.markDirty (riffElementStrumBlock);
        }
        riff.getControllerLane (2)->insertPoint (riffer.createControlPoint (2, round * 100, (float) round, 1));
        riffer.markLaneDirty (2);
        riffer.markDirty (riffElementNone);
        // Gives the generator time to pick up the added note before it is taken out again.
        juce::Thread::sleep (2);
        riff.removeNote (n);
        riffer.markDirty (riffElementToneNote);
        // In rounds 0, 10, 20 and 30 the whole riff is replaced by a copy that shares its
        // elements, while the other threads keep running.
        if (round % 10 == 0)
        {
            VTRiff snapshot (riff);
            riff = snapshot;
        }
    }
    // Set before the join, since the audio loop ends on this flag alone.
    done.store (true);
    audio.join();

    // The edits all landed: the notes added and removed again, a strum and a point per round.
    EXPECT_EQ (riff.getStrumBlocks().size(), strumsBefore + 40);
    EXPECT_EQ (riff.getControllerLane (2)->getPoints().size(), pointsBefore + 40);

    // And the player holds what the riff says: the generator saw every edit, so what it left
    // equals a full render of the riff as it ended.
    riffer.stopGeneratorThread();
    // Works off whatever the stopped thread left in the queue, so that the comparison starts from
    // a finished state.
    while (riffer.processNextDirtyItem()) {}
    riffer.applyPendingChanges();
    // Turns each event into its time and a text, which can be sorted and compared by value across
    // two renders.
    const auto events = [&]
    {
        std::vector<TimedMessage> all;
        riffer.collectSortedEvents (all);
        std::vector<std::pair<double, std::string>> out;
        for (const auto& e : all)
            out.emplace_back (e.getTime(), e.message.getDescription().toStdString());
        std::sort (out.begin(), out.end());   // events at one time may come in any track order
        return out;
    };
    const auto raced = events();
    riffer.setDirtyFlag (riffDirtyFull);
    while (riffer.processNextDirtyItem()) {}
    riffer.applyPendingChanges();
    // Without this check, two empty lists would also count as equal.
    EXPECT_FALSE (raced.empty());
    EXPECT_EQ (raced, events());
}
} // namespace

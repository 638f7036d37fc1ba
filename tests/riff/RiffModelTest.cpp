/*
 * Checks the riff's data classes without any playback. The first tests drive the slot pool alone
 * with a small counting element. The later ones share a fixture whose riffer creates notes,
 * strums, chord blocks and curve points, which a test then edits, puts in a lane or in the riff,
 * and reads back as MIDI bytes, ticks or lane order. An element created by the riffer is in no
 * lane until the test inserts it, and a note whose fields change needs renderMidi before its
 * messages are read.
 */
#include "riff/VQGRiffer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Element that counts its destructions. The counter is static, so it also takes in elements of
// other pools and plain locals, and a test sets it to zero right before the step it measures.
struct Counted
{
    static inline std::atomic<int> destroyed { 0 };
    int value = 0;
    Counted() = default;
    explicit Counted (int v) : value (v) {}
    ~Counted() { ++destroyed; }
};

TEST (RiffElementPool, SlotsFillInOrderAndThe65thOpensABlock)
{
    RiffElementPool<Counted> pool;
    std::vector<Counted*> slots;
    for (int i = 0; i < 64; ++i)
    {
        // allocate hands out bare storage here: no Counted is constructed, as this test looks at
        // addresses alone.
        slots.push_back (pool.allocate());
        EXPECT_EQ (pool.slotIndexOf (slots.back()), i);
    }
    // The second block is opened by the allocation that fills the first, before a 65th is asked
    // for. The 65th then takes slot 0 of that block.
    EXPECT_EQ (pool.getNumBlocks(), 2);   // the full block and a fresh one
    auto* next = pool.allocate();
    EXPECT_EQ (pool.slotIndexOf (next), 0);
    EXPECT_TRUE (pool.isInFrontBlock (next));
}

TEST (RiffElementPool, SlotFreedFromAFullBlockIsReusedAndADoubleFreeDestroysOnce)
{
    RiffElementPool<Counted> pool;
    std::vector<Counted*> slots;
    // The element is built in place because allocate gives storage without constructing, while
    // free runs the destructor.
    for (int i = 0; i < 64; ++i)
        slots.push_back (new (pool.allocate()) Counted (i));

    Counted::destroyed = 0;
    pool.free (slots[10]);
    pool.free (slots[10]);
    EXPECT_EQ (Counted::destroyed.load(), 1);
    // By now the front block is the second one, with its slots unused, yet the freed slot 10 of
    // the full first block is handed out before them.
    EXPECT_EQ (pool.allocate(), slots[10]);
}

TEST (RiffElementPool, FreesAmongManyBlocksFindTheirOwnBlock)
{
    // Blocks are found by address: with many blocks, a freed slot of any of them is the next
    // one handed out, and pointers of no block (or between slots) change nothing.
    RiffElementPool<Counted> pool;
    std::vector<Counted*> slots;
    // 64 * 40 = 2560 elements fill 40 blocks, so finding the owner of a slot has many candidates.
    for (int i = 0; i < 64 * 40; ++i)
        slots.push_back (new (pool.allocate()) Counted (i));
    Counted outside;
    pool.free (&outside);
    // This address lies inside a block but one byte past the start of slot 5, so being within a
    // block's memory is not enough to count as a slot. The live count below shows that neither
    // call released anything.
    pool.free (reinterpret_cast<Counted*> (reinterpret_cast<char*> (slots[5]) + 1));
    EXPECT_EQ (pool.getNumLiveElements(), 64 * 40);

    // The indices are out of order and reach both ends: 64 * 17 + 3 is slot 3 of the 18th block, 0
    // the very first slot and 64 * 39 + 63 = 2559 the very last.
    for (const int index : { 64 * 17 + 3, 0, 64 * 39 + 63, 64 * 25 + 40 })
    {
        Counted::destroyed = 0;
        pool.free (slots[(size_t) index]);
        EXPECT_EQ (Counted::destroyed.load(), 1) << index;
        // The slot index depends on the address and not on whether the slot is in use, so it can
        // still be asked after the free.
        EXPECT_EQ (pool.slotIndexOf (slots[(size_t) index]), index % 64);
        EXPECT_EQ (pool.allocate(), slots[(size_t) index]) << index;
    }
    EXPECT_EQ (pool.slotIndexOf (&outside), -1);
}

TEST (RiffElementPool, SharedPointersGiveTheirSlotBackAndBlocksAreKept)
{
    // The pool is declared outside the inner scope so that it outlives the shared pointers, whose
    // release has to reach it.
    RiffElementPool<Counted> pool;
    {
        std::vector<std::shared_ptr<Counted>> live;
        for (int i = 0; i < 1000; ++i)
            live.push_back (pool.make (i));
        EXPECT_EQ (pool.getNumLiveElements(), 1000);
    }
    EXPECT_EQ (pool.getNumLiveElements(), 0);
    // 15 blocks hold 960 elements and the other 40 need a 16th. The count stays at 16 with nothing
    // alive, since emptied blocks are kept for reuse.
    EXPECT_EQ (pool.getNumBlocks(), 16);
}

TEST (RiffElementPool, TwoThreadsAllocateAndReleaseTogether)
{
    // Both threads run the same work on one pool. Each round drops its 50 elements at the closing
    // brace, so releases on one thread can fall between allocations on the other. The live count
    // is read after the join, when neither is running.
    RiffElementPool<Counted> pool;
    auto work = [&pool]
    {
        for (int round = 0; round < 200; ++round)
        {
            std::vector<std::shared_ptr<Counted>> live;
            for (int i = 0; i < 50; ++i)
                live.push_back (pool.make (i));
        }
    };
    std::thread other (work);
    work();
    other.join();
    EXPECT_EQ (pool.getNumLiveElements(), 0);
}

//==============================================================================
struct RifferFixture : ::testing::Test
{
    // The riff is a reference into the riffer, so the riffer has to be declared first. The test
    // framework builds a new fixture for each test, so edits do not carry over.
    VQGRiffer riffer { RifferLinks {} };
    VTRiff& riff = riffer.getRiff();

    // Makes a note that is not yet in the riff. End tick and articulation are set after creation,
    // so the messages are rendered again to match them.
    std::shared_ptr<VTRiffToneNote> tone (int start, int end, int string, int fret, int articulation = 0, int velocity = 100)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->articulation = articulation;
        n->renderMidi();
        return n;
    }
};

TEST_F (RifferFixture, ToneNoteKeySwitchesAndVelocities)
{
    // The expected string key is 31 + string, such as 36 for string 5. A string key and velocity
    // of 0 mean that no string switch was rendered.
    struct Case { int articulation, string, velocity, artKey, stringKey, stringVelocity, noteVelocity; };
    const Case cases[] = {
        { 0, 0, 100, 24, 31, 30, 100 },
        { 1, 5, 60, 24, 36, 30, 60 },
        { 2, 3, 80, 25, 0, 0, 80 },      // natural harmonic: no string switch
        { 5, 2, 80, 30, 33, 30, 80 },
        { 6, 2, 80, 127, 33, 30, 80 },
        { 0, -1, 300, 24, 0, 0, 127 },   // no string below 0; 300 plays 127
    };
    for (const auto& c : cases)
    {
        VTRiffToneNote n (c.velocity, 50, c.articulation, 0, 480);
        n.setString (c.string);
        // The pitch index is set directly after the string, so the note number stays 48 in every
        // case, including the one with string -1.
        n.setPitchIndex (10);
        n.renderMidi();
        EXPECT_EQ (n.messages.articulationOn.getRawData()[1], c.artKey) << c.articulation;
        EXPECT_EQ (n.messages.stringOn.getRawData()[1], c.stringKey) << c.string;
        EXPECT_EQ (n.messages.stringOn.getRawData()[2], c.stringVelocity);
        EXPECT_EQ (n.messages.noteOn.getRawData()[2], c.noteVelocity);
        EXPECT_EQ (n.getNoteNumber(), 48);
    }
}

TEST_F (RifferFixture, FxAndLegatoKeysAndProperties)
{
    // The cases sit on both sides of a gap in the keys: types 0 and 7 give 89 + type, while 8 and
    // 10 give 93 + type.
    const std::pair<int, int> fx[] = { { 0, 89 }, { 7, 96 }, { 8, 101 }, { 10, 103 } };
    for (auto [type, key] : fx)
    {
        VTRiffFXNote n (90, type, 0, 10);
        n.renderMidi();
        EXPECT_EQ (n.getNoteNumber(), key);
    }
    VTRiffLegatoNote legato (70, 3, 5, 50);
    legato.renderMidi();
    EXPECT_EQ (legato.getNoteNumber(), 27);
    EXPECT_EQ (legato.noteOff.getRawData()[2], 70);

    // A property that a legato note lacks reads as -1. A write through its reference must leave
    // the note as it was, so the second read is still -1 after 99 was stored.
    EXPECT_EQ (legato.getProperty (notePropEdge), -1);
    legato.getPropertyRef (notePropEdge) = 99;
    EXPECT_EQ (legato.getProperty (notePropEdge), -1);
    EXPECT_EQ (legato.getProperty (notePropLegatoType), 3);

    // The source note is a temporary that is gone after this statement, so the clone has to hold
    // its own pitch: string 1 starts at 45, and fret 2 makes 47.
    auto clone = tone (0, 10, 1, 2)->clone (riffer);
    EXPECT_EQ (clone->getNoteNumber(), 47);
}

TEST_F (RifferFixture, StrumTimesAndVelocityRamp)
{
    auto chord = GuitarChord();
    // A fret of -1 leaves the string silent, so four strings sound and there are three gaps
    // between them.
    chord.frets = { -1, -1, 2, 2, 2, 0 };  // four strings
    auto down = riffer.createStrumBlock (0, 30, 100, 0, 0, 0, 0);
    down->setChord (chord);
    down->rebuildNotes();
    auto up = riffer.createStrumBlock (1, 30, 100, 0, 0, 0, 0);
    up->setChord (chord);
    up->rebuildNotes();

    // 30 ms at 120 beats per minute and 480 ticks per quarter is 28.8 ticks. In three gaps that
    // gives 0, 9.6, 19.2 and 28.8, cut to whole ticks. The notes stay in string order for both
    // directions, so the upstroke has the same times reversed.
    const int expectedDown[] = { 0, 9, 19, 28 };
    const int expectedUp[] = { 28, 19, 9, 0 };
    ASSERT_EQ (down->getGeneratedNotes().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (down->getGeneratedNotes()[(size_t) i]->startTick, expectedDown[i]);
        EXPECT_EQ (up->getGeneratedNotes()[(size_t) i]->startTick, expectedUp[i]);
    }

    chord.frets = { -1, -1, -1, 2, 2, 0 };
    auto ramp = riffer.createStrumBlock (0, 0, 120, 20, 0, 0, 0);
    ramp->setChord (chord);
    ramp->rebuildNotes();
    // The ramp's end is held to 127 before the steps are worked out: halfway from 120 to 127 is
    // 123.5, cut to 123. Limiting each note by itself would already put the middle one at 127.
    const int velocities[] = { 120, 123, 127 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (ramp->getGeneratedNotes()[(size_t) i]->velocity, velocities[i]);
        EXPECT_EQ (ramp->getGeneratedNotes()[(size_t) i]->releaseVelocity, 60);
    }

    // Rendering gets copies by value. Their strum marker is 100 on the first note, -1 on the one
    // between and 0 on the last, and the first copy starts at tick 2 although the strum was
    // created at tick 0.
    std::vector<VTRiffToneNote> copies;
    ramp->collectRenderNotes (copies);
    ASSERT_EQ (copies.size(), 3u);
    EXPECT_EQ (copies[0].strumMarker, 100);
    EXPECT_EQ (copies[1].strumMarker, -1);
    EXPECT_EQ (copies[2].strumMarker, 0);
    EXPECT_EQ (copies[0].startTick, 2);

    // A strum of type 2 has no generated notes, but its string span can still be asked for and
    // begins at 1.
    auto mute = riffer.createStrumBlock (2, 0, 100, 0, 0, 0, 0);
    EXPECT_TRUE (mute->getGeneratedNotes().empty());
    EXPECT_EQ (mute->getStringSpan()[0], 1);
}

TEST_F (RifferFixture, ControllerValuesAndCurves)
{
    // Bend values from -100 to 100 map evenly onto 0 to 16383 with the fraction cut: 50 gives 0.75
    // * 16383 = 12287.25, so 12287. With the flag true, 0.3 lands on the centre 8192 instead of
    // 8216.
    BendController bend;
    EXPECT_EQ (bend.toMidiValue (0.3f, true), 8192);
    EXPECT_EQ (bend.toMidiValue (0.3f, false), 8216);
    EXPECT_EQ (bend.toMidiValue (100.0f, false), 16383);
    EXPECT_EQ (bend.toMidiValue (-100.0f, false), 0);
    EXPECT_EQ (bend.toMidiValue (50.0f, false), 12287);
    CCController cc (8);
    // The fraction is cut and not rounded: 128 would not fit in a MIDI data byte.
    EXPECT_EQ (cc.toMidiValue (127.9f, false), 127);

    // A curve over 480 ticks is sampled 47 times; messages only where the value changes.
    CCController curveLane (8);
    curveLane.insertPoint (riffer.createControlPoint (8, 0, 0.0f, 1));
    curveLane.insertPoint (riffer.createControlPoint (8, 480, 127.0f, 1));
    std::vector<TimedMessage> events;
    curveLane.renderToMidi (events);
    EXPECT_EQ (events.size(), 2u + 47u);   // both points and 47 samples, each a new value

    // An empty expression lane sends 85; an empty volume lane nothing.
    std::vector<TimedMessage> expression, volume;
    CCController (12).renderToMidi (expression);
    CCController (8).renderToMidi (volume);
    ASSERT_EQ (expression.size(), 1u);
    EXPECT_EQ (expression[0].message.getControllerValue(), 85);
    EXPECT_TRUE (volume.empty());

    // A huge segment no longer stalls: the sample count bounds the loop.
    CCController hugeLane (8);
    hugeLane.insertPoint (riffer.createControlPoint (8, 0, 0.0f, 1));
    hugeLane.insertPoint (riffer.createControlPoint (8, 400000000, 127.0f, 1));
    std::vector<TimedMessage> huge;
    hugeLane.renderToMidi (huge);
    // 130 leaves room for the two points and one message for each of the 128 controller values.
    EXPECT_LE (huge.size(), 130u);

    // On the last point's own tick the answer is -1 and not its value. Past that tick the last
    // value, 127, holds.
    EXPECT_EQ (curveLane.getValueAt (480), -1);
    EXPECT_EQ (curveLane.getValueAt (1000), 127);
}

TEST_F (RifferFixture, RemovingSeveralPointsRelinksTheRestAndIgnoresStrangers)
{
    CCController lane (8);
    // Keeps the removed points alive after the lane drops them, so their links can be checked
    // below.
    std::vector<ControlPointPtr> all;
    for (int i = 0; i < 5; ++i)
    {
        all.push_back (riffer.createControlPoint (8, i * 100, (float) (i * 20), 1));
        lane.insertPoint (all.back());
    }
    const auto stranger = riffer.createControlPoint (8, 50, 5.0f, 1);

    // The stranger belongs to the same controller and its tick lies between two points of the
    // lane, yet it must be skipped, because it was never inserted.
    lane.removePoints ({ all[1], all[3], stranger });

    const auto& left = lane.getPoints();
    ASSERT_EQ (left.size(), 3u);
    const std::vector<ControlPoint*> order { all[0].get(), all[2].get(), all[4].get() };
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (left[i].get(), order[i]);
        // The links are plain pointers, so the points around a removed one have to be joined
        // again: after this removal all[0] leads straight to all[2].
        EXPECT_EQ (order[i]->prev, i > 0 ? order[i - 1] : nullptr);
        EXPECT_EQ (order[i]->next, i + 1 < order.size() ? order[i + 1] : nullptr);
    }
    // The first point's curve now runs to 200: its anchor follows its new neighbour.
    EXPECT_EQ (all[0]->anchorTick, all[0]->anchorFor (*all[2]).first);
    // Removed points lose their own links too, so none of them leads back into the lane.
    for (const auto& gone : { all[1], all[3] })
        EXPECT_TRUE (gone->prev == nullptr && gone->next == nullptr);

    lane.removePoints ({ stranger });   // none of them in the lane: nothing changes
    EXPECT_EQ (lane.getPoints().size(), 3u);
}

TEST_F (RifferFixture, LaneOverlapsAreEveryPairsCommonSpanAndStayLinearForAChordOfThousands)
{
    // Pseudo-random notes on one string: the lane's overlap set is the union of the common
    // spans of every pair, worked out here pair by pair.
    std::vector<RiffNotePtr> notes;
    std::uint32_t seed = 12345;
    // A fixed seed gives a repeatable sequence. Unsigned multiplication wraps by definition, and
    // the low 8 bits are dropped because they repeat soonest in a generator of this kind. The
    // range must be above zero, since it is the divisor.
    auto next = [&seed] (int range) { seed = seed * 1664525u + 1013904223u; return (int) ((seed >> 8) % (std::uint32_t) range); };
    for (int i = 0; i < 300; ++i)
    {
        const int start = next (20000);
        // About a third of the lengths are multiplied by 0, so the set holds empty notes as well,
        // which overlap nothing. The longest possible note is 2 * 399 = 798 ticks.
        notes.push_back (tone (start, start + next (3) * next (400), 1, 0));
    }
    riff.addNotes (notes);

    juce::SparseSet<int> expected;
    for (size_t i = 0; i < notes.size(); ++i)
        for (size_t j = i + 1; j < notes.size(); ++j)
        {
            const juce::Range<int> a (notes[i]->startTick, notes[i]->endTick), b (notes[j]->startTick, notes[j]->endTick);
            const auto common = a.getIntersectionWith (b);
            if (! common.isEmpty())
                expected.addRange (common);
        }
    // A string's lane sits at firstStringLane plus the string number. It gathers the notes
    // whatever their pitch, unlike the pitch lanes.
    const auto& lane = riff.getLane (riffLanes::firstStringLane + 1);
    EXPECT_TRUE (lane.getOverlaps() == expected);

    // 50,000 notes on one tick (a hostile file): one overlap span, built in one sweep.
    riff.clear();
    std::vector<RiffNotePtr> chord;
    // The ends run from 200 to 206 and thousands of notes share the latest one, so the common span
    // reaches 206 itself. If a single note ended there, the overlap would stop at 205.
    for (int i = 0; i < 50000; ++i)
        chord.push_back (tone (100, 200 + i % 7, 3, 0));
    riff.addNotes (chord);
    const auto& crowded = riff.getLane (riffLanes::firstStringLane + 3);
    ASSERT_EQ (crowded.getOverlaps().getNumRanges(), 1);
    EXPECT_EQ (crowded.getOverlaps().getRange (0), juce::Range<int> (100, 206));
}

TEST_F (RifferFixture, DocumentLanesOverlapsAndStrings)
{
    auto a = tone (0, 480, 2, 0);
    auto b = tone (240, 720, 2, 0);
    riff.addNote (a);
    riff.addNote (b);
    const auto& lane = riff.getLane (a->getPitchIndex());
    ASSERT_EQ (lane.getOverlaps().getNumRanges(), 1);
    EXPECT_EQ (lane.getOverlaps().getRange (0), juce::Range<int> (240, 480));
    // This note just touches the first one at 480, which is no overlap, but it shares 480 to 600
    // with the second. That span joins 240 to 480 into one range.
    riff.addNote (tone (480, 600, 2, 0));
    EXPECT_EQ (lane.getOverlaps().getRange (0), juce::Range<int> (240, 600));

    int string = 0, fret = 0;
    // No chord block covers tick 5000. String 0 is 40 when open, so 38 comes back as fret -2: a
    // pitch below the lowest string is reported and not refused.
    riff.findStringAndFret (riffer, string, fret, 38, 5000, nullptr);
    EXPECT_EQ (string, 0);
    EXPECT_EQ (fret, -2);

    auto block = riffer.createChordBlock (1, 9, { 8000, 9000 });
    block->chord.frets = { -1, 5, 7, 7, 6, 5 };
    riff.addChordBlock (block);
    // Tick 8100 is inside the chord block, and the answer, fret 5 on string 4, lies beside the
    // chord's own frets 5 to 7.
    riff.findStringAndFret (riffer, string, fret, 64, 8100, nullptr);
    EXPECT_EQ (string, 4);
    EXPECT_EQ (fret, 5);

    // The number of measures is held between 1 and 256, so 0 becomes 1 and 300 becomes 256.
    riff.setNumMeasures (0);
    EXPECT_EQ (riff.getNumMeasures(), 1);
    riff.setNumMeasures (300);
    EXPECT_EQ (riff.getNumMeasures(), 256);
}

TEST_F (RifferFixture, StringNotesTieOnlyWhenTheyOverlapMoreThanTwoTicks)
{
    // The first note ends at 480, so these starts overlap it by 2 and by 3 ticks, and just the
    // second case ties.
    for (int secondStart : { 478, 477 })
    {
        riff.clear();
        auto first = tone (0, 480, 3, 2);
        auto second = tone (secondStart, 960, 3, 4);
        riff.addNote (first);
        riff.addNote (second);
        // The tie is looked for after both notes are in the riff, as it joins notes that the
        // string's lane already holds.
        riff.linkStringNotes (3, 0, 960);
        EXPECT_EQ (first->nextOnString == second.get(), secondStart == 477);
    }
}

TEST_F (RifferFixture, CopyKeepsElementsSharedAndBulkInsertMatchesSingleInserts)
{
    auto note = tone (0, 100, 1, 3);
    riff.addNote (note);
    // A copied riff has lanes of its own but shares the notes. Removing a note from one riff
    // leaves it in the other, while a change to the note's velocity shows in both.
    VTRiff copy (riff);
    riff.removeNote (note);
    EXPECT_EQ (copy.getLane (note->getPitchIndex()).size(), 1);
    note->velocity = 5;
    EXPECT_EQ (copy.getLane (note->getPitchIndex()).getNotes().front()->velocity, 5);

    std::vector<RiffNotePtr> many;
    // The three notes are alike in start and pitch, so the lanes can be told apart by pointer
    // order alone. Single inserts put the latest first, and insertMany has to give that same
    // order.
    for (int i = 0; i < 3; ++i)
        many.push_back (tone (0, 10, 1, 3));
    RiffNoteLane single, bulk;
    for (auto& n : many)
        single.insert (n);
    bulk.insertMany (many);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (single.getNotes()[(size_t) i], bulk.getNotes()[(size_t) i]);
}

TEST_F (RifferFixture, TimeSignatureKeepsAValidMetreAndPositionsRoundTrip)
{
    // The return value is the measure length in ticks: three quarters of 480 make 1440. A refused
    // metre returns the length still in force.
    EXPECT_EQ (riffer.setTimeSignature (3, 4, true), 1440);
    EXPECT_EQ (riffer.setTimeSignature (4, 6, true), 1440);   // refused: the metre stays
    EXPECT_EQ (riffer.getTimeSignatureText(), "3/4");
    EXPECT_EQ (riffer.parsePosition ("2.1.1.0"), 1440);
    EXPECT_EQ (riffer.parsePosition ("1.1.1"), -1);
    // Past one measure of 1440 and one beat of 480 there are 130 ticks left: one sixteenth of 120
    // and 10 more.
    EXPECT_EQ (riffer.tickToPosition (1440 + 480 + 130).toText(), "2.2.2.10");

    riffer.setTimeSignature (4, 4, true);
    riffer.setQuantize (2);
    // Groove (0, 130, 240) at 240 ticks per beat: 65 -> 0 (tie to the earlier), 70 -> 130.
    riffer.setTimeSignature (4, 8, false);
    const std::vector<int> groove { 0, 130, 240 };
    EXPECT_EQ (riffer.snapTickToGrid (65, groove), 0);
    EXPECT_EQ (riffer.snapTickToGrid (70, groove), 130);

    EXPECT_EQ (noteValueToTicks (13).ticks, 20);
    TickRange r;
    // The end lies before the begin, so it is lifted to 480 and the range comes out empty instead
    // of reversed.
    r.unite (480, 240);
    EXPECT_EQ (r.begin, 480);
    EXPECT_EQ (r.end, 480);
}

TEST_F (RifferFixture, MetronomeClicksOnTheBackBeatsIn44)
{
    riffer.setTimeSignature (4, 4, true);
    riffer.setMetronomeEnabled (true);
    std::vector<int> clicks;
    // Asks every tick of one 4/4 measure, so an extra click off the beat would also fail. Beats
    // one and three, at 0 and 960, stay silent.
    for (int t = 0; t < 1920; ++t)
        if (riffer.isMetronomeTick (t))
            clicks.push_back (t);
    EXPECT_EQ (clicks, (std::vector<int> { 480, 1440 }));
}
} // namespace

namespace
{
TEST_F (RifferFixture, LaneOrderAndQueries)
{
    // Equal starts: a pitch lane keeps them in reverse insertion order, a string lane by pitch.
    RiffNoteLane pitchLane, stringLane;
    // The order has to be chosen before the first insert, because each insert finds its place by
    // it.
    stringLane.setOrderByPitch();
    std::vector<std::shared_ptr<VTRiffToneNote>> notes;
    for (int fret : { 5, 1, 3 })
        notes.push_back (tone (100, 200, 2, fret));
    for (auto& n : notes)
    {
        pitchLane.insert (n);
        stringLane.insert (n);
    }
    EXPECT_EQ (pitchLane.getNotes()[0], notes[2]);
    EXPECT_EQ (pitchLane.getNotes()[2], notes[0]);
    EXPECT_EQ (stringLane.getNotes()[0], notes[1]);
    EXPECT_EQ (stringLane.getNotes()[2], notes[0]);

    // Moving later onto another note's start lands before it; earlier, after it.
    RiffNoteLane lane;
    auto a = tone (0, 50, 1, 0), b = tone (100, 150, 1, 0), c = tone (300, 350, 1, 0);
    for (auto& n : { a, b, c })
        lane.insert (n);
    // The first move leaves a before b at tick 100. The second brings c back from 300 to the same
    // tick, where it comes after both.
    lane.setNoteStart (lane.find (a.get()), 100);
    EXPECT_EQ (lane.getNotes()[0], a);
    lane.setNoteStart (lane.find (c.get()), 100);
    EXPECT_EQ (lane.getNotes()[2], c);

    RiffNoteLane single;
    single.insert (b);
    EXPECT_EQ (single.getNoteAt (150), b);   // the end tick counts as inside
    EXPECT_EQ (single.getNoteAt (151), nullptr);
    auto harmonic = tone (400, 450, 1, 12, riffLanes::naturalHarmonic);
    lane.insert (harmonic);
    // With the flag true the harmonic at 400 is passed over, and the search falls back to c, the
    // last of the three notes at 100.
    EXPECT_EQ (lane.findPreviousNote (460, true, nullptr), c);
    EXPECT_EQ (lane.findPreviousNote (460, false, nullptr), harmonic);
}

TEST_F (RifferFixture, ChordBlocksAndScaleMasks)
{
    ChordBlock am;
    am.init (1, 9, 0, 960);
    EXPECT_EQ (am.chord.type, 1);
    EXPECT_EQ (am.chord.getName(), "Am");
    ChordBlock user;
    // The first argument is not always the chord type itself: 1 gives type 1, but 8 gives type 41.
    user.init (8, 0, 0, 10);
    EXPECT_EQ (user.chord.type, 41);
    EXPECT_FALSE (am.contains (960));
    EXPECT_EQ (am.getProperty (9), -1);

    ChordBlock c1, c2;
    c1.init (0, 0, 0, 1);
    c2.init (0, 0, 0, 1);
    // The voicing does not count when chords are compared, so these two remain the same chord.
    c2.chord.voicingMode = 2;
    EXPECT_TRUE (c1.hasSameChord (c2));

    ScaleMask mask;
    mask.row = 2;
    mask.root = 9;
    // The mask is worked out from row and root by update, so it comes after both. Here it holds 9,
    // 9 + 4 and 9 + 7, wrapped at 12 to 9, 1 and 4.
    mask.update();
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (mask.pitchClasses[(size_t) pc] != 0, pc == 9 || pc == 1 || pc == 4) << pc;

    riff.addChordBlock (riffer.createChordBlock (0, 0, { 0, 1920 }));
    riff.addChordBlock (riffer.createChordBlock (1, 2, { 1920, 3840 }));
    EXPECT_EQ (riff.findChordBlockBefore (1000)->beginTick, 0);
    // A block beginning exactly on the tick is not before it, so 1920 still finds the first block.
    // A block that has already ended counts, as the query at 5000 shows.
    EXPECT_EQ (riff.findChordBlockBefore (1920)->beginTick, 0);
    EXPECT_EQ (riff.findChordBlockBefore (5000)->beginTick, 1920);
}
} // namespace

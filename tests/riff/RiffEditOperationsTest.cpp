/*
 * Runs the operations that change many elements at once, such as rounding, quantizing, gluing,
 * humanizing, stretching and pasting, and compares the resulting ticks and values with worked
 * cases. The fixture sets a 120-tick grid and opens a transaction, so a test can edit straight
 * away, and its edits share that step until it begins another. Loops that repeat an operation
 * undo, reload or remove notes between rounds so that results don't build up. A lane snapshot
 * supports the bulk quantize test, which compares whole states across undo and redo.
 */
#include "RiffLaneChecks.h"
#include "RiffTestRiffer.h"

#include "riff/edits/NotePropertyActions.h"
#include "vocabulary/SharedRandom.h"

#include <cstdint>
#include <set>

namespace
{
struct EditOps : RiffTestRiffer
{
    std::vector<std::pair<int, int>> reported;

    EditOps()
    {
        riffer.setQuantize (4);   // 120-tick grid
        model.setRangeCallback ([this] (int b, int e) { reported.emplace_back (b, e); });
        model.beginNewTransaction ("test", true);
    }

    RiffNotePtr firstOfLane (int lane) { return riff.getLane (lane).getNotes().front(); }
};

//==============================================================================
TEST (RiffEditRounding, RoundToFiveAndVelocityLevels)
{
    // Values go to the nearest multiple of five: 12 is two from 10 and 13 is two from 15. 127 goes
    // down to 125 and not up to 130, so the result stays within the velocity range.
    const std::pair<int, int> round[] = { { 12, 10 }, { 13, 15 }, { 2, 0 }, { 3, 5 }, { 126, 125 }, { 127, 125 }, { 100, 100 } };
    for (auto [in, out] : round)
        EXPECT_EQ (riffEdit::round5 (in), out) << in;
    // The levels are not chosen by distance: 32 already goes up to 60 although 30 is nearer, and
    // 125 goes down to 100 although 127 is nearer.
    const std::pair<int, int> levels[] = { { 0, 0 }, { 31, 30 }, { 32, 60 }, { 125, 100 }, { 126, 127 }, { 127, 127 } };
    for (auto [in, out] : levels)
        EXPECT_EQ (riffEdit::snapVelocity (in), out) << in;
}

TEST_F (EditOps, RoundingNoteOffsDeletesNotesThatWouldBeEmpty)
{
    addTone (100, 102, 0, 3);
    auto later = addTone (480, 963, 0, 3);
    // The end 102 rounds to 100, which is the note's own start, so the note would have no length
    // and is deleted. The end 963 becomes 965.
    model.roundAllNoteOffs();
    const auto& lane = riff.getLane (riffLanes::firstStringLane).getNotes();
    ASSERT_EQ (lane.size(), 1u);
    EXPECT_EQ (lane.front(), later);
    EXPECT_EQ (later->endTick, 965);
    EXPECT_FALSE (riff.isClean());
    // Undoes until nothing is left, so the test does not depend on how many steps the rounding
    // took. Notes placed by addTone are not part of the history and therefore remain.
    while (model.undo()) {}
    EXPECT_EQ (riff.getLane (riffLanes::firstStringLane).getNotes().size(), 2u);
}

TEST_F (EditOps, VelocitiesAreRoundedAndFixed)
{
    auto n = addTone (0, 480, 0, 3, 31);
    auto strum = addStrum (960, 1440, 0, 30, 33);
    model.roundAllVelocities();
    EXPECT_EQ (n->velocity, 30);
    EXPECT_EQ (strum->velocity, 35);
    // Rounding took 33 to 35, and 35 lies above the limit of 31 for level 30, so it is raised to
    // 60.
    model.fixAllVelocities();
    EXPECT_EQ (strum->velocity, 60);
}

TEST_F (EditOps, DeoverlapCutsOnlyWithinALane)
{
    auto a = addTone (0, 480, 0, 3);
    addTone (240, 720, 0, 3);
    auto other = addTone (100, 900, 1, 7);
    // The first note is cut at 240, where the next one in its lane starts. The note on the other
    // string overlaps both in time and keeps its end.
    const auto range = model.deoverlapAll();
    EXPECT_EQ (a->endTick, 240);
    EXPECT_EQ (other->endTick, 900);
    EXPECT_EQ (range.begin, 0);
}

TEST_F (EditOps, RestrictAndExpandSelectedNotes)
{
    auto c1 = addTone (0, 960, 0, 3);
    auto c2 = addTone (0, 960, 1, 2);
    auto c3 = addTone (0, 960, 2, 0);
    auto later = addTone (480, 1200, 3, 2);
    // Notes with the same start don't cut each other: the three at 0 all end at 480, the start of
    // the next selected note. The last one has no follower and keeps its end.
    model.restrictSelectedNotes ({ c1, c2, c3, later });
    for (const auto& n : { c1, c2, c3 })
        EXPECT_EQ (n->endTick, 480);
    EXPECT_EQ (later->endTick, 1200);

    struct Case { int start, end, next, expected; };
    // With a later note at 5000 the end goes to 3840; with no later note it goes to 1920, and a
    // note that already ends at 1920 goes on to 3840.
    for (auto c : { Case { 0, 300, 5000, 3840 }, Case { 0, 300, -1, 1920 }, Case { 0, 1920, -1, 3840 } })
    {
        // Reloading drops the previous case's notes. A note left at 5000 would count as the
        // neighbour in the cases that expect none.
        riffer.loadRiffXml (nullptr, ".griff");
        auto q = addTone (c.start, c.end, 4, 2);
        if (c.next >= 0)
            addTone (c.next, c.next + 100, 4, 2);
        model.beginNewTransaction ("Expand Selected Notes", true);
        model.expandSelectedNotes ({ q });
        EXPECT_EQ (q->endTick, c.expected) << c.end << " next " << c.next;
    }
}

TEST_F (EditOps, GlueJoinsAPitchAndSplitCutsAtTheSnappedTick)
{
    auto a = addTone (0, 240, 0, 5);
    auto b = addTone (960, 1200, 0, 5);
    // The two notes don't touch, and gluing also fills the gap from 240 to 960. The first note
    // survives with the last note's end, and the other leaves the lane.
    auto glued = model.glueNotes ({ a, b });
    ASSERT_EQ (glued.notes.size(), 1u);
    EXPECT_EQ (glued.notes.front(), a);
    EXPECT_EQ (a->endTick, 1200);
    EXPECT_EQ (riff.getLane (a->getPitchIndex()).getNotes().size(), 1u);
    EXPECT_TRUE (model.glueNotes ({ a }).notes.empty()) << "the last note of its lane has nothing to join";

    riffer.setQuantize (3);   // 240-tick grid
    riffer.snapToGrid = true;
    struct Case { int tick, cut; };
    // The cut goes to the nearest grid line, and a tick exactly halfway goes up: 350 becomes 240,
    // 360 becomes 480. The original note keeps the left part, and the result lists the new right
    // part.
    for (auto c : { Case { 350, 240 }, Case { 360, 480 } })
    {
        riffer.loadRiffXml (nullptr, ".griff");
        auto n = addTone (0, 960, 1, 2);
        const auto split = model.splitNotes ({ n }, c.tick);
        ASSERT_EQ (split.notes.size(), 1u);
        EXPECT_EQ (n->endTick, c.cut);
        EXPECT_EQ (split.notes.front()->startTick, c.cut);
        EXPECT_EQ (split.notes.front()->endTick, 960);
    }
    auto fx = addFx (0, 960, 2);
    EXPECT_TRUE (model.splitNotes ({ fx }, 480).range.isEmpty());
}

TEST_F (EditOps, QuantizeStartsMoveNotesAndEndsKeepHalfAStep)
{
    struct Case { int start, end; bool starts; int newStart, newEnd; };
    // Quantizing starts shifts the whole note, so 59-300 moves by -59 to 0-241. Quantizing ends
    // leaves the start alone: 170 goes to 120 when the note starts at 0, but from a start of 100
    // that would leave 20 ticks, less than half a step of 60, so the end goes on to 240.
    const Case cases[] = {
        { 59, 300, true, 0, 241 }, { 61, 300, true, 120, 359 },
        { 0, 100, false, 0, 120 }, { 0, 170, false, 0, 120 }, { 100, 170, false, 100, 240 },
    };
    for (const auto& c : cases)
    {
        auto n = addTone (c.start, c.end, 0, 3);
        model.quantizeNotes ({ n }, c.starts, {});
        EXPECT_EQ (n->startTick, c.newStart) << c.start << "-" << c.end;
        EXPECT_EQ (n->endTick, c.newEnd) << c.start << "-" << c.end;
        riff.removeNote (n);
    }
}

/** What a riff's lanes hold, in order, with each tone note's string links. */
std::vector<std::string> laneSnapshot (const VTRiff& riff)
{
    std::vector<std::string> lines;
    for (int index = 0; index < riffLanes::numLanes; ++index)
    {
        juce::String line;
        for (const auto& n : riff.getLane (index).getNotes())
        {
            // The address stands for the note, so two snapshots match just when the same objects
            // lie in the same order, not merely notes with equal values. The notes must stay alive
            // between the snapshots for this to mean anything.
            line << juce::String::toHexString ((juce::pointer_sized_int) n.get()) << ":" << n->startTick << "-" << n->endTick;
            if (n->isToneNote())
            {
                // The cast relies on the isToneNote check above, as the string links are read from
                // the tone note type.
                const auto& t = static_cast<const VTRiffToneNote&> (*n);
                line << "<" << juce::String::toHexString ((juce::pointer_sized_int) t.previousOnString)
                     << ">" << juce::String::toHexString ((juce::pointer_sized_int) t.nextOnString);
            }
            line << " ";
        }
        lines.push_back (line.toStdString());
    }
    return lines;
}

TEST_F (EditOps, BulkQuantizeLeavesConsistentLanesAndUndoesToTheSameRiff)
{
    std::vector<RiffNotePtr> notes;
    for (int i = 0; i < 400; ++i)
    {
        // The starts wrap at 7000, so later notes land among earlier ones instead of arriving in
        // time order. Lengths run from 30 to 390 ticks, which gives overlaps as well as notes
        // shorter than a grid step.
        const int start = (i * 53) % 7000;
        const int end = start + 30 + (i % 9) * 45;
        if (i % 10 == 0)
            notes.push_back (addFx (start, end, i % 11));
        else if (i % 10 == 1)
            notes.push_back (addLegato (start, end));
        else
            notes.push_back (addTone (start, end, i % 6, i % 13));
    }
    // Linking first puts the original snapshot in the state that a full link pass gives, so it can
    // be compared with the links rebuilt by undo.
    riff.linkAllStringNotes (0, riffer.getLengthTicks());
    const auto original = laneSnapshot (riff);

    int reports = 0;
    bool reportedWhileDeferring = false;
    model.setRangeCallback ([&] (int, int)
    {
        ++reports;
        // A listener may read the lanes, so the lane must have finished its deferred upkeep before
        // a range is reported. The flag is only ever set, never cleared, so one early report is
        // enough to fail the test.
        reportedWhileDeferring |= riff.getLane (riffLanes::firstStringLane).isDeferringUpkeep();
    });
    // This pass goes into the transaction opened by the fixture and the next into its own, hence
    // the two undos and two redos below.
    model.quantizeNotes (notes, true, {});
    model.beginNewTransaction ("Quantize Note Off", true);
    model.quantizeNotes (notes, false, {});
    EXPECT_GT (reports, 300);
    EXPECT_FALSE (reportedWhileDeferring);
    expectLanesInOrderWithRebuiltOverlaps (riff, "quantized");
    for (const auto& n : notes)
        EXPECT_EQ (n->startTick % 120, 0) << n->startTick;
    const auto quantized = laneSnapshot (riff);

    // String links as a fresh link pass gives them.
    riff.linkAllStringNotes (0, riffer.getLengthTicks());
    EXPECT_EQ (laneSnapshot (riff), quantized);

    ASSERT_TRUE (model.undo());
    ASSERT_TRUE (model.undo());
    expectLanesInOrderWithRebuiltOverlaps (riff, "undone");
    EXPECT_EQ (laneSnapshot (riff), original);
    ASSERT_TRUE (model.redo());
    ASSERT_TRUE (model.redo());
    EXPECT_EQ (laneSnapshot (riff), quantized);
}

TEST_F (EditOps, QuantizedPointsThatMeetKeepTheLastOne)
{
    auto standing = addPoint (2, 120, 10.0f);
    auto a = addPoint (2, 110, 20.0f);
    auto b = addPoint (2, 125, 30.0f);
    // 110 and 125 both snap to 120, where a point already stands. Of the three, the last in the
    // given list stays, and it is the same object.
    model.quantizeControlPoints ({ a, b }, {});
    const auto& points = riff.getControllerLane (2)->getPoints();
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points.front(), b);
    EXPECT_EQ (b->tick, 120);
    (void) standing;
}

TEST_F (EditOps, HumanizingVelocitiesStaysInRange)
{
    auto n = addTone (0, 480, 0, 3, 127);
    auto low = addTone (480, 960, 0, 3, 1);
    // An amount of 0 performs no action, so the step opened by the fixture does not appear in the
    // count.
    model.humanizeVelocities ({ n }, 0);
    EXPECT_EQ (model.getNumTransactions(), 0);
    sharedRandomGenerator().reset();
    for (int i = 0; i < 20; ++i)
    {
        model.humanizeVelocities ({ n, low }, 10);
        EXPECT_GE (n->velocity, 117);
        EXPECT_LE (low->velocity, 11);
        EXPECT_GE (low->velocity, 1);
        // Going back to 127 and 1 after each round keeps the offsets from adding up; otherwise the
        // limits of 117 and 11 would not hold for 20 rounds.
        model.undo();
    }
}

TEST_F (EditOps, HumanizingStrumVelocitiesMovesBlocksAtTheTopToo)
{
    // A strum at 127 (every Pop strum) can only go down; one at 1 only up.
    auto loud = addStrum (0, 480, 0, 30, 127);
    auto soft = addStrum (960, 1440, 0, 30, 1);
    sharedRandomGenerator().reset();
    std::set<int> loudSeen, softSeen;
    for (int i = 0; i < 40; ++i)
    {
        model.beginNewTransaction ("Humanize Velocities", true);
        model.humanizeStrumVelocities ({ loud, soft }, 10);
        EXPECT_GE (loud->velocity, 117);
        EXPECT_LE (loud->velocity, 127);
        EXPECT_GE (soft->velocity, 1);
        EXPECT_LE (soft->velocity, 11);
        // The range checks would also pass if the velocity stayed at 127, so the distinct values
        // are collected to show that it moves.
        loudSeen.insert (loud->velocity);
        softSeen.insert (soft->velocity);
        model.undo();
        EXPECT_EQ (loud->velocity, 127);
        EXPECT_EQ (soft->velocity, 1);
    }
    EXPECT_GT (loudSeen.size(), 3u) << "the block at 127 takes different velocities";
    EXPECT_GT (softSeen.size(), 3u);
}

TEST_F (EditOps, TimeStretchScalesEveryKindOfElement)
{
    auto n = addTone (100, 200, 0, 3);
    auto p = addPoint (2, 1001, 5.0f);
    auto chord = riffer.createChordBlock (0, 0, { 100, 400 });
    riff.addChordBlock (chord);
    model.timeStretch (2, 1);
    EXPECT_EQ (n->startTick, 200);
    EXPECT_EQ (n->endTick, 400);
    model.undo();
    model.beginNewTransaction ("Time-Stretch", true);
    // Scaled ticks lose their fraction: 1001 * 3 / 4 is 750.75 and gives 750, and below 100 * 2 /
    // 3 gives 66. The undo before each new factor is needed because the expected values are worked
    // from the original ticks.
    model.timeStretch (3, 4);
    EXPECT_EQ (p->tick, 750);
    model.undo();
    model.beginNewTransaction ("Time-Stretch", true);
    model.timeStretch (2, 3);
    EXPECT_EQ (chord->beginTick, 66);
    EXPECT_EQ (reported.back(), std::make_pair (0, 0));
}

//==============================================================================
TEST_F (EditOps, StrumVelocityThatCannotChangeMakesNoAction)
{
    auto a = addStrum (0, 480, 0, 30, 127);
    auto b = addStrum (960, 1440, 0, 30, 127);
    // The 5 is an amount to add, not a new value: blocks already at 127 can't rise, so no action
    // is made.
    EXPECT_TRUE (model.setStrumBlocksValueProperty ({ a, b }, strumPropVelocity, 5.0f).isEmpty());
    EXPECT_EQ (model.getNumTransactions(), 0);
    auto mute = addStrum (1920, 2000, 3);
    EXPECT_TRUE (model.updateStrumBlockChords ({ mute }).isEmpty());
}

TEST_F (EditOps, StrumBlocksTakeTheChordUnderThem)
{
    auto block = addStrum (0, 480);
    auto chord = riffer.createChordBlock (1, 9, { 0, 1920 });   // A minor, put under the block afterwards
    riff.addChordBlock (chord);
    // Guards the test itself: if the block already had these frets, the update would have nothing
    // to do and the range check would fail for the wrong reason.
    ASSERT_FALSE (block->getChord().sameFrets (chord->chord));
    const auto range = model.updateStrumBlockChords ({ block });
    EXPECT_FALSE (range.isEmpty());
    EXPECT_TRUE (block->getChord().sameFrets (chord->chord));
    EXPECT_TRUE (model.updateStrumBlockChords ({ block }).isEmpty()) << "same frets: nothing to do";
}

TEST_F (EditOps, ChordBlocksMakeRoomForAPastedBlock)
{
    auto existing = riffer.createChordBlock (0, 0, { 0, 3840 });
    riff.addChordBlock (existing);
    auto pasted = riffer.createChordBlock (1, 2, { 0, 480 });
    // The pasted block keeps its length of 480 and the call returns its new end, 960 + 480. The
    // existing block is cut at 960, and its part after 1440 is not kept as a third block.
    EXPECT_EQ (model.addChordBlockAt (pasted, 960), 1440);
    EXPECT_EQ (existing->beginTick, 0);
    EXPECT_EQ (existing->endTick, 960);
    EXPECT_EQ (riff.getChordBlocks().size(), 2u);
    const int steps = model.getNumTransactions();
    model.beginNewTransaction ("Move", true);
    model.moveChordBlock (existing, 0);
    EXPECT_EQ (model.getNumTransactions(), steps);
}

TEST_F (EditOps, PointEditsAnchorsAndPastes)
{
    auto last = addPoint (2, 480, 64.0f, 1);
    // The last point of a lane has no following point to form a curve with, so its anchor
    // proportions stay at 0.5.
    model.moveCurveAnchor (2, last, 100, 3.0f);
    EXPECT_FLOAT_EQ (last->curvePointTickProp, 0.5f);
    EXPECT_FLOAT_EQ (last->curvePointValueProp, 0.5f);

    for (int t : { 1920, 2160, 2400 })
        addPoint (5, t, 1.0f);
    std::vector<ControlPointPtr> copies;
    for (int t : { 0, 240, 480 })
        copies.push_back (riffer.createControlPoint (5, t, 7.0f, 0));
    // The copies shift by 1920 and land exactly on the three standing points, which they replace
    // instead of doubling. The return value is the tick of the last pasted point.
    EXPECT_EQ (model.pasteControlPoints (copies, 1920, 5, {}), 2400);
    const auto& pasted = riff.getControllerLane (5)->getPoints();
    ASSERT_EQ (pasted.size(), 3u);
    for (const auto& p : pasted)
        EXPECT_EQ (p->value, 7.0f);

    auto cc = riffer.createControlPoint (65, 0, 64.0f, 0);
    model.pasteControlPoints ({ cc }, 0, 0, {});
    // Pasting into another controller's lane converts the value: 64 from controller 65 becomes
    // about 0.787 in lane 0.
    EXPECT_NEAR (riff.getControllerLane (0)->getPoints().front()->value, 0.787f, 0.01f);
    const auto curve = model.addControlCurve (8, 1, 0, { { 10, 5.0f } });
    ASSERT_EQ (curve.size(), 1u);
    EXPECT_EQ (curve.front()->curveType, 0);
}

TEST_F (EditOps, AutoModulationCurveFollowsTheNote)
{
    auto note = addTone (0, 1920, 0, 5, 100);
    model.generateAutoModCurve ({ note }, { TickRange::make (0, 1920) });
    const auto& points = riff.getControllerLane (2)->getPoints();
    ASSERT_EQ (points.size(), 4u);
    // The curve rises until 480, holds until 1440 and falls to zero one tick before the note's end
    // at 1920, so its last point still lies inside the note.
    const std::pair<int, float> expected[] = { { 0, 0.0f }, { 480, 100.0f }, { 1440, 100.0f }, { 1919, 0.0f } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (points[i]->tick, expected[i].first);
        EXPECT_FLOAT_EQ (points[i]->value, expected[i].second);
    }
    // The anchors bend both slopes away from a straight line: at 312 a line would have reached 65
    // but the anchor is near 37, and at 1713 it would have dropped to about 43 but the anchor is
    // near 75.
    EXPECT_NEAR (points[0]->anchorTick, 312, 1);
    EXPECT_NEAR (points[0]->anchorValue, 37.0f, 0.5f);
    EXPECT_NEAR (points[2]->anchorTick, 1713, 1);
    EXPECT_NEAR (points[2]->anchorValue, 75.0f, 0.5f);

    // An open string gets no curve, and then nothing is deleted either.
    auto open = addTone (3840, 5760, 1, 0, 100);
    model.generateAutoModCurve ({ open }, { TickRange::make (0, 7680) });
    EXPECT_EQ (riff.getControllerLane (2)->getPoints().size(), 4u);
}

TEST (RiffAutoModDepth, EqualNeighboursAreVariedFromTheCurvesOwnGenerator)
{
    std::uint32_t word = 0;
    // The lambda refers to the local variable word, so assigning it fixes the next draw, and the
    // source must be reset before this test returns.
    riffEdit::setAutoModRandomSource ([&word] { return word; });
    const std::tuple<int, std::uint32_t, int> cases[] = {
        { 50, 0, 30 }, { 50, 3, 70 }, { 15, 1, 30 }, { 20, 2, 40 }, { 120, 0, 110 }, { 30, 0, 15 },
    };
    for (auto [depth, draw, varied] : cases)
    {
        word = draw;
        EXPECT_EQ (riffEdit::varyModulationDepth (depth), varied) << depth;
    }
    riffEdit::setAutoModRandomSource ({});
    EXPECT_GE (riffEdit::randomUpTo (3), 0);
    EXPECT_LE (riffEdit::randomUpTo (3), 3);
}

//==============================================================================
TEST_F (EditOps, WholeRiffEditsUndoWithTheirHeader)
{
    riffer.setNumMeasures (8);
    bool called = false;
    model.newRiff ([&called] { called = true; });
    EXPECT_TRUE (called);
    EXPECT_EQ (reported.back(), std::make_pair (0, 0));
    model.undo();
    // Undo reports the restored riff's full length, 8 measures of 3840 ticks, whereas creating the
    // new riff reports the pair of zeros.
    EXPECT_EQ (reported.back(), std::make_pair (0, 30720));

    VTRiff other;
    other.tempo = 140.0f;
    other.name = "Other";
    // Set directly, outside the history, so undo can bring back 100 only if the load keeps the
    // header as it was just before it ran.
    riff.tempo = 100.0f;
    model.beginNewTransaction ("Load", true);
    model.loadRiff (std::move (other));
    EXPECT_EQ (riff.name, "Other");
    model.undo();
    EXPECT_FLOAT_EQ (riff.tempo, 100.0f);
    model.redo();
    EXPECT_FLOAT_EQ (riff.tempo, 140.0f);

    int setterCalls = 0;
    const int steps = model.getNumTransactions();
    model.beginNewTransaction ("Change Number Of Bars", true);
    // The setters are called just when a value differs. Here the measures, the key and the tuning
    // equal the present ones, so neither a setter call nor a new step follows.
    model.changeMeasures (riff.getNumMeasures(), [&setterCalls] (int) { ++setterCalls; });
    EXPECT_TRUE (model.changeKey (riff.getKey(), [&setterCalls] (int) { ++setterCalls; }).isEmpty());
    model.changeTuning (0, 2, 2, [&setterCalls] (int) { ++setterCalls; });
    EXPECT_EQ (setterCalls, 0);
    EXPECT_EQ (model.getNumTransactions(), steps);
}
} // namespace

/*
 * Checks the edit model through small edits made inside named transactions, looking at the notes,
 * the returned tick ranges, the transaction count and the effect of undo and redo. The fixture's
 * range callback collects reported spans in a vector, so tests about undo clear it after the edit
 * and compare just what the undo adds. Later tests call single operations and rely on their return
 * values, where an edit that changes nothing must leave the history alone.
 */
#include "RiffTestRiffer.h"

#include "riff/edits/ControlPointActions.h"
#include "riff/edits/NoteMoveActions.h"

#include <utility>
#include <vector>

namespace
{
struct EditModel : RiffTestRiffer
{
    std::vector<std::pair<int, int>> reported;

    EditModel()
    {
        model.setRangeCallback ([this] (int b, int e) { reported.emplace_back (b, e); });
    }
};

TEST_F (EditModel, FreshModelHasNothingToUndoAndReportsNothing)
{
    EXPECT_FALSE (model.canUndo());
    EXPECT_FALSE (model.canRedo());
    EXPECT_EQ (model.getNumTransactions(), 0);
    EXPECT_FALSE (model.undo());
    EXPECT_FALSE (model.redo());
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (reportedEdits, 0);
}

TEST_F (EditModel, ForcedBeginsOpenStepsUnforcedSameNameJoins)
{
    auto note = addTone (0, 480, 0, 3);
    struct Case { bool secondForced; int steps; };
    for (auto c : { Case { true, 2 }, Case { false, 1 } })
    {
        model.clearUndoHistory();
        model.beginNewTransaction ("Move Note", true);
        model.moveNote (note, 10);
        model.beginNewTransaction ("Move Note", c.secondForced);
        model.moveNote (note, 10);
        EXPECT_EQ (model.getNumTransactions(), c.steps);
        EXPECT_EQ (model.getTransactionName (0), "Move Note");
    }
}

TEST_F (EditModel, CleanFlagFollowsTheHistory)
{
    auto note = addTone (0, 480, 0, 3);
    model.beginNewTransaction ("Move Note", true);
    model.moveNote (note, 120);
    EXPECT_FALSE (riff.isClean());
    EXPECT_EQ (reportedEdits, 1);

    ASSERT_TRUE (model.undo());
    EXPECT_TRUE (riff.isClean()) << "back to the start: the riff equals its file again";
    EXPECT_EQ (reportedEdits, 2) << "but the undo changed the riff, and so the instrument's state";
    EXPECT_EQ (note->startTick, 0);
    // The undone step stays in the history for redo: the index falls to 0 while the count remains
    // 1.
    EXPECT_EQ (model.getNextIndex(), 0);
    EXPECT_EQ (model.getNumTransactions(), 1);

    ASSERT_TRUE (model.redo());
    EXPECT_EQ (note->startTick, 120);
    EXPECT_FALSE (riff.isClean());

    // Nothing to undo but a measure count other than the saved one: not clean.
    model.clearUndoHistory();
    riff.savedNumMeasures = riff.getNumMeasures() + 1;
    reportedEdits = 0;
    model.notifyRiffChanged();
    EXPECT_FALSE (riff.isClean());
    EXPECT_EQ (reportedEdits, 1);
}

TEST_F (EditModel, UndoReportsEachSpanInOrderAndRelinksTheirUnion)
{
    auto a = addTone (0, 480, 0, 3);
    auto b = addTone (400, 800, 0, 5);
    auto c = addTone (3840, 4320, 0, 7);
    riff.linkStringNotes (0, 0, 7680);
    ASSERT_EQ (a->nextOnString, b.get());

    model.beginNewTransaction ("Move Notes", true);
    model.moveNote (c, 100);
    model.moveNote (b, 10);
    // The links are cut by hand, since links left over from before the undo would otherwise
    // satisfy the checks below.
    a->nextOnString = nullptr;
    b->previousOnString = nullptr;
    reported.clear();
    ASSERT_TRUE (model.undo());
    // A span covers both the old and the new place of a note: c went from 3840-4320 to 3940-4420,
    // which gives 3840 to 4420, and b from 400-800 to 410-810. c comes first because it was moved
    // first, so the order is that of the edits, not the reverse.
    const std::vector<std::pair<int, int>> expected { { 3840, 4420 }, { 400, 810 } };
    EXPECT_EQ (reported, expected);
    EXPECT_EQ (a->nextOnString, b.get()) << "the strings are relinked over the union";
    EXPECT_EQ (b->previousOnString, a.get());
}

TEST_F (EditModel, UndoOfActionsWithoutRangesReportsNothingButAppliesTheCleanRule)
{
    model.beginNewTransaction ("Add Point", true);
    auto point = riffer.createControlPoint (2, 100, 64.0f, 0);
    ASSERT_TRUE (model.perform (std::make_unique<CCPointAddAction> (riffer, 2, point)));
    model.notifyRiffChanged();
    EXPECT_FALSE (riff.isClean());
    reported.clear();
    ASSERT_TRUE (model.undo());
    EXPECT_TRUE (reported.empty());
    EXPECT_TRUE (riff.isClean());
    EXPECT_TRUE (riff.getControllerLane (2)->isEmpty());
}

TEST_F (EditModel, AnEmptyRangeIsReportedAsMinusOne)
{
    auto note = addTone (0, 480, 0, 3);
    model.beginNewTransaction ("Move Note", true);
    auto action = std::make_unique<NoteMoveXAction> (riffer, note, 5);
    // This must be set before the action is moved into the model. A range that is present but
    // empty is reported as a pair of -1, whereas an action without ranges is not reported at all.
    action->affectedRange = TickRange::empty();
    ASSERT_TRUE (model.perform (std::move (action)));
    reported.clear();
    model.undo();
    const std::vector<std::pair<int, int>> expected { { -1, -1 } };
    EXPECT_EQ (reported, expected);
}

TEST (RiffEditRanges, OverlappingAndTouchingRangesMerge)
{
    // Ranges that share just an endpoint merge too. The result is not sorted: in the last case
    // 350-500 joins 300-400 at the front, and 0-100 stays behind it.
    struct Case { std::vector<TickRange> in, out; };
    const Case cases[] = {
        { { { 0, 100 }, { 50, 200 } }, { { 0, 200 } } },
        { { { 0, 100 }, { 100, 200 } }, { { 0, 200 } } },
        { { { 0, 100 }, { 300, 400 } }, { { 0, 100 }, { 300, 400 } } },
        { { { 300, 400 }, { 0, 100 }, { 350, 500 } }, { { 300, 500 }, { 0, 100 } } },
    };
    for (const auto& c : cases)
    {
        auto ranges = c.in;
        riffEdit::mergeRanges (ranges);
        ASSERT_EQ (ranges.size(), c.out.size());
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            EXPECT_EQ (ranges[i].begin, c.out[i].begin);
            EXPECT_EQ (ranges[i].end, c.out[i].end);
        }
    }
}

//==============================================================================
TEST_F (EditModel, AddNoteInRowSnapsToTheGrid)
{
    riffer.setQuantize (4);   // 1/16: 120 ticks
    struct Case { bool snap; int start, end; };
    // The new note is one grid step long in both cases: snapping takes 250 to 240, so it ends at
    // 360, and without it the note runs from 250 to 370. The second lookup must find the new note
    // although the first was added to the same lane across that tick.
    for (auto c : { Case { true, 240, 360 }, Case { false, 250, 370 } })
    {
        riffer.snapToGrid = c.snap;
        model.beginNewTransaction ("Add Note", true);
        auto note = model.addNoteInRow (10, 250);
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->startTick, c.start);
        EXPECT_EQ (note->endTick, c.end);
        EXPECT_EQ (note->getPitchIndex(), 10);
        EXPECT_EQ (riff.findNoteInLaneAt (10, c.start), note);
    }
}

TEST_F (EditModel, PasteKeepsDistancesFromTheFirstNote)
{
    auto a = riffer.createToneNote (480, 90, 1, 2);
    a->endTick = 720;
    auto b = riffer.createToneNote (960, 90, 2, 2);
    b->endTick = 1200;
    model.beginNewTransaction ("Paste", true);
    // The paste moves the given notes themselves, so a caller who needs the originals must pass
    // copies. The first note goes from 480 to 1920, and the same shift of 1440 takes 960 to 2400
    // and 1200 to 2640.
    const auto result = model.pasteNotesAt ({ a, b }, 1920);
    EXPECT_EQ (a->startTick, 1920);
    EXPECT_EQ (a->endTick, 2160);
    EXPECT_EQ (b->startTick, 2400);
    EXPECT_EQ (result.lastEnd, 2640);
    EXPECT_EQ (result.range.begin, 1920);
    EXPECT_EQ (result.range.end, 2640);
    EXPECT_EQ (model.getNumTransactions(), 1);
}

TEST_F (EditModel, OperationsThatChangeNothingLeaveTheHistoryAlone)
{
    auto note = addTone (0, 480, 0, 3);
    // Beginning a transaction adds no step by itself. The calls below either get no notes or find
    // the new value equal to the old one, so no action is performed and the count stays 0.
    model.beginNewTransaction ("x", true);
    model.setNoteVelocity (note, note->velocity);
    EXPECT_TRUE (model.changeNotesEnd ({ note }, 0).isEmpty());
    EXPECT_TRUE (model.setNotePitch (note, note->getPitchIndex()).isEmpty());
    EXPECT_TRUE (model.forceStringsAndFrets ({ note }, { 0 }, { 3 }).isEmpty());
    model.changeNotesVelocity ({}, 5);
    EXPECT_EQ (model.getNumTransactions(), 0);
}

TEST_F (EditModel, SingleNoteRangesAreToneRangesExceptMoves)
{
    auto fx = addFx (100, 200, 3);
    model.beginNewTransaction ("x", true);
    // The edit takes effect, yet its range is empty because this is not a tone note. The move does
    // return a range, from the old start 100 to the new end 300 + 50 = 350.
    EXPECT_TRUE (model.setNoteEnd (fx, 300).isEmpty());
    EXPECT_EQ (fx->endTick, 300);
    const auto moved = model.moveNote (fx, 50);
    EXPECT_EQ (moved.begin, 100);
    EXPECT_EQ (moved.end, 350);

    auto tone = addTone (0, 480, 0, 3);
    const auto pitch = model.setNotePitch (tone, 10);
    EXPECT_EQ (pitch.begin, 0);
    EXPECT_EQ (pitch.end, 480);
    EXPECT_EQ (tone->getMidiNote(), 48);
}

TEST_F (EditModel, FxShiftIsLimitedToTheNoiseTable)
{
    auto fx = addFx (100, 200, 9);
    model.beginNewTransaction ("Move Notes", true);
    // 9 + 5 would be 14 and stops at 10. The next shift starts from that stored 10, and 10 - 40
    // stops at 0.
    model.moveNotesWithFxShift ({ fx }, 5, 0);
    EXPECT_EQ (fx->getProperty (notePropFxType), 10);
    model.moveNotesWithFxShift ({ fx }, -40, 0);
    EXPECT_EQ (fx->getProperty (notePropFxType), 0);
}

TEST_F (EditModel, DeletingAndToggleMuteUndoInOneStep)
{
    auto a = addTone (0, 480, 0, 3);
    auto b = addTone (480, 960, 1, 3);
    model.beginNewTransaction ("Mute", true);
    const auto muted = model.toggleNotesMute ({ a, b });
    EXPECT_EQ (muted.begin, 0);
    EXPECT_EQ (muted.end, 960);
    EXPECT_TRUE (a->muted && b->muted);
    model.beginNewTransaction ("Delete Notes", true);
    const auto deleted = model.deleteNotes ({ a, b });
    EXPECT_EQ (deleted.end, 960);
    EXPECT_EQ (riff.findNoteInLaneAt (riffLanes::firstStringLane, 0), nullptr);
    // Undo puts back the same note object, not a copy, so the pointers held here can still be
    // compared. The mute is a step of its own, taken back by the second undo.
    ASSERT_TRUE (model.undo());
    EXPECT_EQ (riff.findNoteInLaneAt (riffLanes::firstStringLane, 0), a);
    ASSERT_TRUE (model.undo());
    EXPECT_FALSE (a->muted || b->muted);
}
} // namespace

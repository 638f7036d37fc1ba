/*
 * Checks the editor's selection: the sorted lists and the selected flags that must agree with
 * them, deletion through an edit target, the clipboards, and the pruning of elements the riff no
 * longer holds. The fixture puts elements straight into a riff whose generator thread is stopped,
 * and counts the calls of the selection's four callbacks. UndoTarget stands between the selection
 * and a JUCE undo manager, and notes the lane of each action handed to its perform method, so the
 * tests can check both the order of the edits and how they group into undo steps.
 */
#include "riff/VQGRiffer.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/NoteMoveActions.h"
#include "riff/edits/SortedSelectedElements.h"

#include <gtest/gtest.h>

namespace
{
/** The edit model's face over a plain undo manager, as the riff's edit model will give it. */
struct UndoTarget final : SelectionEditTarget
{
    explicit UndoTarget (VTRiffer& r) : riffer (r) {}
    VTRiffer& getRiffer() override { return riffer; }
    void beginNewTransaction (const juce::String& name, bool force) override
    {
        // Without force, a repeated name joins the running transaction, so edits under the same
        // name end up in one undo step.
        if (force || name != current)
            undo.beginNewTransaction (name);
        current = name;
    }
    TickRange deleteNote (const RiffNotePtr& n) override
    {
        auto a = std::make_unique<NoteDelAction> (riffer, n);
        // Read before the action is released: the undo manager takes ownership and may delete it,
        // for instance when performing fails.
        const auto range = a->affectedRange;
        undo.perform (a.release());
        return range;
    }
    TickRange deleteNotes (const std::vector<RiffNotePtr>& notes) override
    {
        // The empty range is the starting value for unite, so with no notes the caller gets an
        // empty range back.
        auto range = TickRange::empty();
        for (const auto& n : notes)
            range.unite (deleteNote (n));
        return range;
    }
    bool perform (std::unique_ptr<juce::UndoableAction> a) override
    {
        // Inspected while the pointer still owns the action. An action that is not for control
        // points is logged as -9. Notes deleted through deleteNote bypass this log.
        auto* pointAction = dynamic_cast<ControlPointActionBase*> (a.get());
        performed.push_back (pointAction != nullptr ? pointAction->laneIndex : -9);
        return undo.perform (a.release());
    }
    void notifyRiffChanged() override { ++changes; }
    void notifyRangeChanged (TickRange) override {}

    VTRiffer& riffer;
    juce::UndoManager undo;
    juce::String current;
    std::vector<int> performed;
    int changes = 0;
};

struct SelectionFixture : ::testing::Test
{
    VQGRiffer riffer { RifferLinks {} };
    VTRiff& riff = riffer.getRiff();
    // One counter for each callback, counted from construction, so a test sees the total of all
    // its calls up to the check.
    std::array<int, 4> hooks {};
    SortedSelectedElements selection { [this] { ++hooks[0]; }, [this] { ++hooks[1]; }, [this] { ++hooks[2]; }, [this] { ++hooks[3]; } };

    void SetUp() override { riffer.stopGeneratorThread(); }

    RiffNotePtr note (int start, int end, int string, int fret, bool add = true)
    {
        auto n = riffer.createToneNote (start, 90, string, fret);
        n->endTick = end;
        n->renderMidi();
        if (add)
            riff.addNote (n);
        return n;
    }
    ControlPointPtr point (int lane, int tick)
    {
        auto p = riffer.createControlPoint (lane, tick, 10.0f, 0);
        riff.getControllerLane (lane)->insertPoint (p);
        return p;
    }
    StrumBlockPtr strum (int begin)
    {
        auto b = riffer.createStrumBlock (0, 30, 100, 0, 0, 0, begin);
        riff.addStrumBlock (b);
        return b;
    }
};

TEST_F (SelectionFixture, EqualKeysOrderAndFlagsFollowTheLists)
{
    auto a = note (100, 200, 1, 2);
    auto b = note (100, 200, 1, 2);
    selection.setNoteSelected (true, false, a);
    selection.setNoteSelected (true, false, b);
    selection.setNoteSelected (true, false, b);   // already selected: listed once
    // Among notes with equal keys the one selected last comes first. Control points at the same
    // tick do the opposite below and keep the order of insertion.
    ASSERT_EQ (selection.selectedNotes, (NoteSelection { b, a }));
    EXPECT_TRUE (a->selected && b->selected);

    auto p1 = point (3, 50);
    auto p2 = riffer.createControlPoint (3, 50, 1.0f, 0);
    auto& lane3 = selection.getControlPointSelection (3);
    insertControlPointSorted (lane3, p1);
    insertControlPointSorted (lane3, p2);
    EXPECT_EQ (lane3, (PointSelection { p1, p2 }));

    // A move changed a key in place: removal still finds the note and clears its flag.
    a->startTick = 5000;
    selection.setNoteSelected (false, false, a);
    EXPECT_EQ (selection.selectedNotes, (NoteSelection { b }));
    EXPECT_FALSE (a->selected);

    // An element no longer owned by anyone is ignored.
    VTRiffToneNote loose;
    // The lists hold shared pointers, so an object on the stack, which has no shared owner, cannot
    // be listed. Its flag must then stay clear too, or flag and list would disagree.
    selection.setElementSelected (true, false, loose);
    EXPECT_FALSE (loose.selected);
}

TEST_F (SelectionFixture, LeadElementRangesAndTheVelocityLane)
{
    auto n = note (100, 300, 0, 3);
    auto late = strum (101);
    auto early = strum (100);
    selection.setNoteSelected (true, false, n);
    selection.selectStrumBlock (late);
    // The lead element is the earliest one. The note at 100 beats the strum at 101, but in a tie
    // at 100 the strum block leads.
    EXPECT_FALSE (selection.leadElementIsStrumBlock());
    selection.deselectAllStrumBlocks();
    selection.selectStrumBlock (early);
    selection.selectStrumBlock (late);
    EXPECT_TRUE (selection.leadElementIsStrumBlock());
    EXPECT_EQ (selection.getEarliestStrumBlock(), early);

    n->muted = true;
    // A muted note counts with no length here, so its range ends at its start, 100, and not at its
    // end tick, 300.
    EXPECT_EQ (selection.getSelectedNotesTickRange().end, 100);
    EXPECT_EQ (selection.makeVelocityChangeActionName(), "Change Note & Strum Velocity");

    selection.deselectAll();
    // Over the whole test three callbacks ran once and the second did not run, so a new call in
    // any selecting method would show up here as well.
    EXPECT_EQ (hooks, (std::array<int, 4> { 1, 0, 1, 1 }));

    insertControlPointSorted (selection.velocityLaneSelection, point (0, 10));
    // The velocity lane's points are kept apart: they do not make the selection count as
    // non-empty, and deselectAll leaves them in place.
    EXPECT_TRUE (selection.isEmpty());
    selection.deselectAll();
    EXPECT_EQ (selection.velocityLaneSelection.size(), 1u);
}

TEST_F (SelectionFixture, DeletingNotesAndPointsIsOneUndoStep)
{
    auto a = note (0, 100, 0, 1);
    auto b = note (200, 300, 2, 1);
    auto p7 = point (7, 10);
    auto p3 = point (3, 20);
    selection.setNoteSelected (true, false, a);
    selection.setNoteSelected (true, false, b);
    // Lane 7 is selected before lane 3 on purpose, to show that deletion follows the lane number
    // and not the order of selection.
    insertControlPointSorted (selection.getControlPointSelection (7), p7);
    insertControlPointSorted (selection.getControlPointSelection (3), p3);

    UndoTarget target (riffer);
    selection.deleteSelectedElements (target);
    EXPECT_EQ (target.undo.getUndoDescription(), "Delete Notes & CC");
    EXPECT_EQ (target.performed, (std::vector<int> { 3, 7 }));   // lane order, after the notes
    EXPECT_TRUE (riff.getLane (49).isEmpty());
    EXPECT_TRUE (riff.getControllerLane (3)->isEmpty());
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_FALSE (a->selected);

    // One undo must bring back both notes, in lanes 49 and 51 for strings 0 and 2, and both
    // points. The selection stays empty, so the second deletion finds nothing to perform.
    target.undo.undo();
    EXPECT_FALSE (riff.getLane (49).isEmpty());
    EXPECT_FALSE (riff.getLane (51).isEmpty());
    EXPECT_EQ (riff.getControllerLane (3)->getPoints().size(), 1u);
    EXPECT_EQ (riff.getControllerLane (7)->getPoints().size(), 1u);

    UndoTarget empty (riffer);
    selection.deleteSelectedElements (empty);
    EXPECT_TRUE (empty.performed.empty());
}

TEST_F (SelectionFixture, CopyReplacesEveryClipboardAndPruneDropsWhatUndoRemoved)
{
    auto n = note (0, 100, 0, 1);
    selection.setNoteSelected (true, false, n);
    insertControlPointSorted (selection.getControlPointSelection (2), point (2, 5));
    selection.copyToClipboard (riffer);
    EXPECT_EQ (selection.clipboardNotes.size(), 1u);
    // The clipboard holds a copy with its own cleared flag, so later edits of the note in the riff
    // do not reach it.
    EXPECT_NE (selection.clipboardNotes.front(), n);
    EXPECT_FALSE (selection.clipboardNotes.front()->selected);

    selection.deselectAll();
    auto chord = riffer.createChordBlock (0, 0, { 0, 960 });
    riff.addChordBlock (chord);
    selection.selectChordBlock (chord);
    // Only a chord block is selected now. Copying must empty the other clipboards, or a paste
    // would mix in the note and the point copied before.
    selection.copyToClipboard (riffer);
    EXPECT_TRUE (selection.clipboardNotes.empty());
    EXPECT_TRUE (selection.clipboardControlPoints.empty());
    EXPECT_TRUE (selection.clipboardStrumBlocks.empty());
    EXPECT_EQ (selection.clipboardChordBlocks.size(), 1u);

    selection.setNoteSelected (true, false, n);
    // Removed behind the selection's back, as an undo would do it. The selection still owns both
    // elements, so pruning has to compare with the riff and clear their flags as well.
    riff.removeNote (n);
    riff.removeChordBlock (chord);
    selection.pruneDeletedElements (riffer);
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_FALSE (n->selected);
    EXPECT_FALSE (chord->selected);
}
} // namespace

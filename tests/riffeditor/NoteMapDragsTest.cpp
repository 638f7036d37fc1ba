// The note maps' tool images, copy-moves, strum string-range drags, the property kinds of the
// selection and the rubber band's edge scrolling, driven by hand-built mouse events.

#include "tests/riffeditor/NoteMapsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace vgk::test::riffviews;

using NoteMapDrags = NoteMapsTest;

TEST_F (NoteMapDrags, EveryToolWithAnImageAndEveryAuxRowHasItsImage)
{
    // Sizes are in image pixels: a strip of 52 x 104 is two 52 x 52 frames, while the menu icons
    // are a single 52 x 52 image.
    const auto& images = getRiffEditorImages();
    // Tools 2 (Mute), 6 and 10 (the resize states) have none; Erase and Duplicate show the
    // delete and duplicate menu icons, the others their two-frame toolbar strips.
    struct Case { int tool, width, height; };
    for (const auto c : { Case { 0, 52, 104 }, Case { 1, 52, 104 }, Case { 2, 0, 0 }, Case { 3, 52, 104 },
                          Case { 4, 52, 52 }, Case { 5, 52, 52 }, Case { 6, 0, 0 }, Case { 7, 52, 104 },
                          Case { 8, 52, 104 }, Case { 9, 52, 104 }, Case { 10, 0, 0 }, Case { 11, 0, 0 }, Case { -1, 0, 0 } })
    {
        const auto& image = images.getToolImage (c.tool);
        // A width of 0 in the table stands for "no image". Tools 11 and -1 lie just outside the
        // known states and have to give an empty image too.
        EXPECT_EQ (image.isValid(), c.width > 0) << c.tool;
        EXPECT_EQ (image.getWidth(), c.width) << c.tool;
        EXPECT_EQ (image.getHeight(), c.height) << c.tool;
    }
    for (int laneType = 0; laneType < 3; ++laneType)
    {
        EXPECT_EQ (images.getAuxLaneImage (laneType).getWidth(), 38) << laneType;
        EXPECT_EQ (images.getAuxLaneImage (laneType).getHeight(), 38) << laneType;
    }
    // Types 0 to 2 have an image, so 3 is the first index past the end.
    EXPECT_FALSE (images.getAuxLaneImage (3).isValid());
}

// A copy-move has to record one transaction however many drag events it takes, covering the note
// and the strum together. The gesture here has two drags, and a single undo removes both copies.
TEST_F (NoteMapDrags, CopyMovesCopyNotesAndStrumsAndOneUndoTakesTheCopies)
{
    auto& map = *h.pianoRoll;
    auto n = h.addTone (960, 1200, 2, 3);
    auto b = h.addStrum (1920, 2400);
    h.selection.setNoteSelected (true, false, n);
    h.selection.selectStrumBlock (b);
    h.tools.setForcedTool (EditToolState::Duplicate);
    const int before = model.getNumTransactions();
    const auto c = h.centreOf (map, *n);

    h.press (map, c);
    h.dragTo (map, c + juce::Point<float> (56.0f, 0.0f));
    // At this zoom 112 px are 960 ticks, so the note's copy goes from 960 to 1920 and the strum's
    // from 1920 to 2880. The first drag stops half way, at 480 ticks.
    h.dragTo (map, c + juce::Point<float> (112.0f, 0.0f));   // 960 ticks later
    h.release (map, c + juce::Point<float> (112.0f, 0.0f));

    EXPECT_EQ (model.getNumTransactions(), before + 1);
    EXPECT_EQ (lastTransaction(), "Copy-Move Notes & Strum");
    // The drag is purely horizontal, so the copy keeps its pitch and lands in the original's lane.
    // The lane is held by reference, so the checks after undo and redo read its current contents.
    const auto& lane = riff.getLane (n->getPitchIndex());
    ASSERT_EQ (lane.size(), 2);
    ASSERT_EQ (riff.getStrumBlocks().size(), 2u);
    // The originals stay put and unselected; the copies moved and are the selection.
    EXPECT_EQ (n->startTick, 960);
    EXPECT_EQ (b->startTick, 1920);
    EXPECT_FALSE (n->selected);
    EXPECT_FALSE (b->selected);
    ASSERT_EQ (h.selection.selectedNotes.size(), 1u);
    ASSERT_EQ (h.selection.selectedStrumBlocks.size(), 1u);
    EXPECT_EQ (h.selection.selectedNotes.front()->startTick, 1920);
    EXPECT_EQ (h.selection.selectedStrumBlocks.front()->startTick, 2880);

    model.undo();
    EXPECT_EQ (lane.size(), 1);
    EXPECT_EQ (riff.getStrumBlocks().size(), 1u);
    EXPECT_EQ (n->startTick, 960);
    model.redo();
    EXPECT_EQ (lane.size(), 2);
    EXPECT_EQ (riff.getStrumBlocks().size(), 2u);
}

TEST_F (NoteMapDrags, ACopyDraggedBackToItsOriginLeavesNothing)
{
    // The offset moves the copy along one axis only: 112 px sideways is a change in time, while
    // the vertical ones change the pitch in the piano roll and the row in the string map.
    struct Case { const char* name; bool stringMap; juce::Point<float> away; };
    for (const auto k : { Case { "time", false, { 112.0f, 0.0f } }, Case { "pitch", false, { 0.0f, -60.0f } },
                          Case { "fret", true, { 0.0f, -45.0f } } })
    {
        SCOPED_TRACE (k.name);
        // A new harness per case gives it its own riff, selection and undo history, so the counts
        // below do not depend on the case before.
        NoteMapsHarness fresh;
        auto& rm = fresh.riffer.getEditModel();
        RiffMapBase& map = k.stringMap ? (RiffMapBase&) *fresh.stringMap : (RiffMapBase&) *fresh.pianoRoll;
        auto n = fresh.addTone (960, 1200, 2, 3);
        auto b = fresh.addStrum (1920, 2400);
        fresh.selection.setNoteSelected (true, false, n);
        fresh.selection.selectStrumBlock (b);
        // An earlier step stays redoable: the dropped copy-move must not cost it.
        rm.beginNewTransaction ("Change Note's Velocity", true);
        rm.setNoteVelocity (n, 90);
        // The undo restores the velocity and leaves one step to redo. Recording a further edit
        // would drop that step, which is how the test notices a copy-move that was wrongly kept.
        rm.undo();
        const int entries = rm.getNumTransactions();
        ASSERT_TRUE (rm.canRedo());

        fresh.tools.setForcedTool (EditToolState::Duplicate);
        const auto c = fresh.centreOf (map, *n);
        fresh.press (map, c);
        fresh.dragTo (map, c + k.away);
        // Two blocks in mid-drag show that the copies really existed, so the single block found
        // after the release means they were removed again, not that none were made.
        ASSERT_EQ (fresh.riffer.getRiff().getStrumBlocks().size(), 2u);
        fresh.dragTo (map, c);
        fresh.release (map, c);

        EXPECT_EQ (fresh.riffer.getRiff().getLane (n->getPitchIndex()).size(), 1);
        EXPECT_EQ (fresh.riffer.getRiff().getStrumBlocks().size(), 1u);
        EXPECT_EQ (rm.getNumTransactions(), entries);
        EXPECT_TRUE (rm.canRedo());
        EXPECT_EQ (n->startTick, 960);
        // The originals are the selection again.
        EXPECT_TRUE (n->selected);
        EXPECT_TRUE (b->selected);
        ASSERT_EQ (fresh.selection.selectedNotes.size(), 1u);
        // This compares pointers: the selection must hold the original note itself, not a copy
        // with equal values.
        EXPECT_EQ (fresh.selection.selectedNotes.front(), n);
        ASSERT_EQ (fresh.selection.selectedStrumBlocks.size(), 1u);
        EXPECT_EQ (fresh.selection.selectedStrumBlocks.front(), b);
    }
}

// A selected control point travels with the dragged note. The 112 px drag adds 960 ticks, so the
// point at 1000 goes to 1960. A move leaves nothing at 1000, while a copy leaves the original
// there.
TEST_F (NoteMapDrags, SelectedControlPointsFollowAMoveAndStayBehindACopy)
{
    auto& map = *h.pianoRoll;
    auto n = h.addTone (960, 1200, 2, 3);
    auto* lane = riff.getControllerLane (1);
    ASSERT_NE (lane, nullptr);
    model.addControlPoint (1, std::make_shared<ControlPoint> (1, 1000, 64.0f, 1));
    // The range includes both ends, so asking for 1000 to 1000 finds the point exactly at that
    // tick.
    auto point = lane->getPointsInTickRange (1000, 1000).front();
    insertControlPointSorted (h.selection.getControlPointSelection (1), point);
    h.selection.setNoteSelected (true, false, n);
    const auto c = h.centreOf (map, *n);

    struct Case { EditToolState tool; const char* name; int pointsAt1000, pointsAt1960; };
    for (const auto k : { Case { EditToolState::Normal, "Move Notes & CC", 0, 1 },
                          Case { EditToolState::Duplicate, "Copy-Move Notes & CC", 1, 1 } })
    {
        SCOPED_TRACE (k.name);
        h.tools.setForcedTool (k.tool);
        h.press (map, c);
        h.dragTo (map, c + juce::Point<float> (112.0f, 0.0f));
        h.release (map, c + juce::Point<float> (112.0f, 0.0f));
        EXPECT_EQ (lastTransaction(), k.name);
        EXPECT_EQ ((int) lane->getPointsInTickRange (1000, 1000).size(), k.pointsAt1000);
        EXPECT_EQ ((int) lane->getPointsInTickRange (1960, 1960).size(), k.pointsAt1960);
        // The moved point is the selection; one undo puts everything back.
        ASSERT_EQ (h.selection.getControlPointSelection (1).size(), 1u);
        EXPECT_EQ (h.selection.getControlPointSelection (1).front()->tick, 1960);
        model.undo();
        EXPECT_EQ (lane->getPointsInTickRange (1000, 1000).size(), 1u);
        EXPECT_TRUE (lane->getPointsInTickRange (1960, 1960).empty());
        // The undo restores the riff, and the selection is then rebuilt by hand for the next case.
        // The point is fetched from the lane again instead of reusing the earlier pointer. The
        // press position c still fits because the note is back at 960.
        h.selection.deselectAll();
        h.selection.setNoteSelected (true, false, n);
        insertControlPointSorted (h.selection.getControlPointSelection (1), lane->getPointsInTickRange (1000, 1000).front());
    }
}

/** The centre y of a string's row in the string map. */
float stringCentre (const RiffMapBase& map, int string)
{
    // String rows follow one another from firstStringLane, so string 0 has the first of them.
    const auto row = map.getRowYRange (riffLanes::firstStringLane + string);
    return (float) (row.getStart() + (row.getEnd() - row.getStart()) / 2);
}

// The high bound is exclusive: 6 means string 5 is the highest that can sound. Dragging to string
// 4's centre gives 5 and leaves strings 1 to 4, so four notes.
TEST_F (NoteMapDrags, AStringEdgeDragSnapsToPlayedStringsAndKeepsTwo)
{
    auto& map = *h.stringMap;
    auto b = h.addStrum (1920, 2880);
    ASSERT_EQ (b->getGeneratedNotes().size(), 5u);   // x 3 2 0 1 0: strings 1..5
    h.selection.selectStrumBlock (b);
    // Tick 2400 is the middle of the block from 1920 to 2880, so the pointer is over it and far
    // from both time edges.
    const float x = map.tickToX (2400);
    const juce::Point<float> top (x, (float) map.getRowYRange (riffLanes::firstStringLane + 5).getStart() + 2.0f);
    // The hover move picks the resize tool and the edge before the press. In these tests
    // edgeIsFirstString is true for the top edge and false for the bottom one.
    map.mouseMove (mouseEventAt (map, top));
    ASSERT_EQ (h.tools.getState(), EditToolState::ResizeUpDown);
    ASSERT_TRUE (h.tools.edgeIsFirstString);
    const int before = model.getNumTransactions();
    h.press (map, top);

    // The top edge passes a string once the pointer reaches half way to its row; two played
    // strings (1 and 2) always stay.
    struct Case { float y; int high; size_t notes; };
    for (const auto c : { Case { stringCentre (map, 4), 5, 4 }, Case { stringCentre (map, 2), 3, 2 },
                          Case { stringCentre (map, 0) + 30.0f, 3, 2 }, Case { top.y, 6, 5 }, Case { stringCentre (map, 3), 4, 3 } })
    {
        // The cases share one gesture, and the edge can widen again after narrowing: going from
        // two notes back to the press point restores all five. The last case ends away from the
        // start, so there is a change to record and undo.
        h.dragTo (map, { x, c.y });
        EXPECT_EQ (b->getHighString(), c.high) << c.y;
        EXPECT_EQ (b->getGeneratedNotes().size(), c.notes) << c.y;
    }
    h.release (map, { x, stringCentre (map, 3) });
    EXPECT_EQ (model.getNumTransactions(), before + 1);
    EXPECT_EQ (lastTransaction(), "Modify Strum");
    model.undo();
    EXPECT_EQ (b->getHighString(), 6);
    EXPECT_EQ (b->getGeneratedNotes().size(), 5u);
}

// The low bound is exclusive as well: dragging the bottom edge to string 2 sets it to 1, and the
// first note left is on string 2.
TEST_F (NoteMapDrags, TheBottomEdgeMovesTheLowBoundAndOtherSelectedStrumsFollow)
{
    auto& map = *h.stringMap;
    auto b = h.addStrum (1920, 2880), other = h.addStrum (3840, 4800);
    h.selection.selectStrumBlock (b);
    h.selection.selectStrumBlock (other);
    const float x = map.tickToX (2400);
    const juce::Point<float> bottom (x, (float) map.getRowYRange (riffLanes::firstStringLane + 1).getEnd() - 2.0f);
    map.mouseMove (mouseEventAt (map, bottom));
    ASSERT_EQ (h.tools.getState(), EditToolState::ResizeUpDown);
    ASSERT_FALSE (h.tools.edgeIsFirstString);
    h.press (map, bottom);
    h.dragTo (map, { x, stringCentre (map, 2) });
    EXPECT_EQ (b->getLowString(), 1);
    EXPECT_EQ (b->getGeneratedNotes().front()->getString(), 2);
    // The other block loses its lowest played string too.
    EXPECT_EQ (other->getLowString(), 1);
    EXPECT_EQ (other->getGeneratedNotes().size(), 4u);
    // Back at the press the bound sits just below the grabbed string again (string 0 is muted).
    h.dragTo (map, bottom);
    EXPECT_EQ (b->getLowString(), 0);
    EXPECT_EQ (b->getGeneratedNotes().size(), 5u);
    // The two blocks end with different low bounds, 0 and -1, yet both play five notes, because
    // string 0 is muted and string 1 is the lowest that sounds.
    EXPECT_EQ (other->getLowString(), -1);
    EXPECT_EQ (other->getGeneratedNotes().size(), 5u);
    h.release (map, bottom);
}

// Rows here are pitches, not strings, so the pointer's distance from the press decides the step.
// One pixel short of three rows keeps the bound at 6, exactly three rows give 5, six give 4, and
// returning to the press gives 6 again.
TEST_F (NoteMapDrags, ThePianoRollsStringEdgeStepsEveryThreeRows)
{
    auto& map = *h.pianoRoll;
    auto b = h.addStrum (1920, 2880);
    h.selection.selectStrumBlock (b);
    // Subtracting the lowest pitch turns the block's top displayed pitch into a row index.
    const int topRow = b->getDisplayPitch (true) - riffLanes::lowestPitch;
    const float x = map.tickToX (2400);
    const juce::Point<float> top (x, (float) map.getRowYRange (topRow).getStart() + 2.0f);
    map.mouseMove (mouseEventAt (map, top));
    ASSERT_EQ (h.tools.getState(), EditToolState::ResizeUpDown);
    h.press (map, top);
    const float three = 3.0f * (float) map.getRowHeight();
    struct Case { float dy; int high; };
    for (const auto c : { Case { three - 1.0f, 6 }, Case { three, 5 }, Case { 2.0f * three, 4 }, Case { 0.0f, 6 } })
    {
        h.dragTo (map, top + juce::Point<float> (0.0f, c.dy));
        EXPECT_EQ (b->getHighString(), c.high) << c.dy;
    }
    h.release (map, top);
}

// The given fret is exact for the lead note, and the other notes take the same step. The lead's 3
// to 5 is +2, so 18 becomes 20. The next +2 would give 22, so that note stays at 20 while the lead
// goes on to 7.
TEST_F (NoteMapDrags, FretStepsKeepDistancesWhereTheyArePlayable)
{
    auto a = h.addTone (960, 1200, 2, 3), c = h.addTone (1440, 1680, 3, 18);
    auto harmonic = h.addTone (1920, 2160, 1, 12);
    harmonic->articulation = riffLanes::naturalHarmonic;
    // The harmonic is rendered again after its articulation changes and before its pitch is read
    // as the starting value.
    harmonic->renderMidi();
    const int harmonicPitch = harmonic->getPitchIndex();
    for (const auto& n : { a, c, harmonic })
        h.selection.setNoteSelected (true, false, n);
    // Both fret changes fall into this one transaction, so the single undo below returns to the
    // frets from before the first.
    model.beginNewTransaction ("Change Notes' Fret", true);
    h.pianoRoll->applyPropertyToSelection (notePropFret, 5, false);   // the lead goes 3 -> 5
    EXPECT_EQ (a->fret, 5);
    EXPECT_EQ (c->fret, 20);
    EXPECT_EQ (harmonic->getPitchIndex(), harmonicPitch + 2);   // a harmonic moves by semitones
    h.pianoRoll->applyPropertyToSelection (notePropFret, 7, false);
    EXPECT_EQ (a->fret, 7);
    EXPECT_EQ (c->fret, 20);   // fret 22 is past the string's highest
    model.undo();
    EXPECT_EQ (a->fret, 3);
    EXPECT_EQ (c->fret, 18);
    EXPECT_EQ (harmonic->getPitchIndex(), harmonicPitch);
}

// One call reaches both kinds of selected element, and one undo takes the value back from both.
TEST_F (NoteMapDrags, AReleaseTypeGoesToToneNotesAndStrums)
{
    auto n = h.addTone (960, 1200, 2, 3);
    auto b = h.addStrum (1920, 2400);
    h.selection.setNoteSelected (true, false, n);
    h.selection.selectStrumBlock (b);
    model.beginNewTransaction ("Change Release Type", true);
    h.stringMap->applyPropertyToSelection (notePropReleaseType, 2, true);
    EXPECT_EQ (n->getProperty (notePropReleaseType), 2);
    EXPECT_EQ (b->getReleaseType(), 2);
    model.undo();
    EXPECT_EQ (n->getProperty (notePropReleaseType), 0);
    EXPECT_EQ (b->getReleaseType(), 0);
}

// Block a starts with strum time 30 and variance 0, b with 50 and 20. With both selected, variance
// 10 is a step of +10, giving 10 and 30, while strum time 40 makes both 40. With b alone it takes
// exactly the given value and a stays as it was.
TEST_F (NoteMapDrags, StrumPropertiesAreAbsoluteForOneBlockAndRelativeForSeveral)
{
    auto a = h.addStrum (960, 1440), b = h.addStrum (2880, 3360);
    b->setStrumTime (50);
    b->setVelocityVariance (20);
    // Several blocks: the strum time of the first selected one moves by the lead's step and all
    // take it; the variance keeps the distances.
    struct Case { int kind, value; bool bothSelected; int a, b; };
    for (const auto k : { Case { strumPropStrumTime, 40, true, 40, 40 }, Case { strumPropStrumTime, 40, false, 30, 40 },
                          Case { strumPropStrumType, 1, true, 1, 1 }, Case { strumPropStrumType, 3, false, 0, 3 },
                          Case { strumPropVariance, 10, true, 10, 30 }, Case { strumPropVariance, -50, false, 0, -50 } })
    {
        SCOPED_TRACE (juce::String (k.kind) + " " + juce::String (k.value));
        h.selection.deselectAll();
        if (k.bothSelected)
            h.selection.selectStrumBlock (a);
        h.selection.selectStrumBlock (b);
        const int aBefore = a->getProperty (k.kind), bBefore = b->getProperty (k.kind);
        model.beginNewTransaction ("Change Strum", true);
        h.pianoRoll->applyPropertyToSelection (k.kind, k.value, false);
        EXPECT_EQ (a->getProperty (k.kind), k.a);
        EXPECT_EQ (b->getProperty (k.kind), k.b);
        // Undoing after each case lets the next one start from the same property values.
        model.undo();
        EXPECT_EQ (a->getProperty (k.kind), aBefore);
        EXPECT_EQ (b->getProperty (k.kind), bBefore);
    }
}

// The notes start at tick 960, inside the band's span from 600 to 1600, so only the rows decide
// what is selected. The press at tick 600 lies to the left of them, on empty ground.
TEST_F (NoteMapDrags, ARubberBandCoversTheRowsItsEdgesPick)
{
    auto& map = *h.pianoRoll;
    std::map<int, RiffNotePtr> byRow;
    for (const int row : { 0, 10, 46, riffLanes::legatoLane, riffLanes::fxLane })
        byRow[row] = model.addNoteInRow (row, 960);
    auto mid = [&] (int row) { const auto r = map.getRowYRange (row); return (float) (r.getStart() + r.getEnd()) / 2.0f; };
    const float x0 = map.tickToX (600), x1 = map.tickToX (1600);

    // Pitch rows are numbered upwards and the aux rows lie below row 0. A band from row 10 down to
    // row 0 therefore misses row 46, while one from the top edge down to row 10 takes 46 and
    // misses 0.
    struct Case { const char* name; float top, bottom; std::set<int> rows; };
    for (const auto& k : { Case { "pitch rows between", mid (10), mid (0), { 0, 10 } },
                           Case { "pitch and aux rows", mid (10), mid (riffLanes::fxLane), { 0, 10, riffLanes::legatoLane, riffLanes::fxLane } },
                           Case { "from the top edge", 0.0f, mid (10), { 10, 46 } },
                           Case { "one aux row", mid (riffLanes::legatoLane) - 1.0f, mid (riffLanes::legatoLane) + 1.0f, { riffLanes::legatoLane } } })
    {
        SCOPED_TRACE (k.name);
        h.selection.deselectAll();
        h.press (map, { x0, k.top });
        h.dragTo (map, { x1, k.bottom });
        h.release (map, { x1, k.bottom });
        // Notes outside the expected rows are checked as well, and have to be unselected.
        for (const auto& [row, note] : byRow)
            EXPECT_EQ (note->selected, k.rows.count (row) == 1) << row;
    }
}

TEST_F (NoteMapDrags, ARubberBandNearTheViewsEdgeScrollsIt)
{
    auto& map = *h.pianoRoll;
    // The map has to be wider than the view, or there would be nothing to scroll to.
    ASSERT_GT (map.getWidth(), 1000);
    const float y = (float) map.getRowYRange (20).getStart();
    h.press (map, { 500.0f, y });
    h.dragTo (map, { 980.0f, y + 40.0f });   // outside the 10 px zone: no scroll
    EXPECT_EQ (h.pianoHost->viewStart(), 0);
    // The view ends at 1000 and the zone starts at 990, so x 996 scrolls by 6. The view then ends
    // at 1006, and x 1100 is 104 px into the zone, but the step is capped at 30, giving 36.
    h.dragTo (map, { 996.0f, y + 40.0f });   // 6 px into it
    EXPECT_EQ (h.pianoHost->viewStart(), 6);
    h.dragTo (map, { 1100.0f, y + 40.0f });  // far beyond: at most 30 px a step
    EXPECT_EQ (h.pianoHost->viewStart(), 36);
    h.release (map, { 1100.0f, y + 40.0f });
}

} // namespace

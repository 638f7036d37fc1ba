// Presses, drags and releases in the controller lane, each checked against the riff, the
// selection and the undo history.

#include "tests/riffeditor/ControllerLaneTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace vgk::test::riffviews;

struct ControllerLaneMouse : vgk::test::GuiTest
{
    ControllerLaneMouse()
    {
        // The map's width depends on the scale, so it is updated after the change, and the host's
        // range after that. With the left margin, x is tick / 8 + 10, so tick 1600 is at x 210.
        h.ppt = 0.125f;   // 8 ticks a pixel: positions land on whole pixels
        h.map->updateWidth();
        h.host->refreshRange (*h.map);
    }

    // Fills the selection list directly, without a mouse press, so the gesture under test is the
    // first one the map sees.
    void select (int lane, const ControlPointPtr& p) { insertControlPointSorted (h.selection.getControlPointSelection (lane), p); }
    std::vector<int> ticksOf (int lane) const
    {
        std::vector<int> out;
        for (const auto& [t, v] : h.pointsOf (lane))
            out.push_back (t);
        return out;
    }
    juce::String name (const char* before, const char* after) const { return ControllerMap::transactionName (before, h.lane(), after); }
    void forceTool (EditToolState s) { h.map->getToolManager().setForcedTool (s); }

    ControllerLaneHarness h;
    RiffEditModel& model = h.riffer.getEditModel();
    VTRiff& riff = h.riffer.getRiff();
};

TEST_F (ControllerLaneMouse, TwoDragsOfAPointAreTwoUndoSteps)
{
    auto p = h.addPoint (2, 960, 64.0f, 0);
    h.dragGesture (h.at (960, 64.0f), h.at (1200, 64.0f));
    h.dragGesture (h.at (1200, 64.0f), h.at (1440, 80.0f));
    EXPECT_EQ (p->tick, 1440);
    EXPECT_TRUE (h.wasLaneRendered (2));   // the player re-renders the lane
    // Each press opens its own transaction although both have the same name. Otherwise the undo
    // below would go back to 960 and not to 1200.
    EXPECT_EQ (model.getNumTransactions(), 2);
    EXPECT_EQ (model.getTransactionName (1), name ("Move ", " CC Point"));
    model.undo();
    EXPECT_EQ (p->tick, 1200);
    EXPECT_FALSE (h.keyTarget);   // the viewer's arrow keys now move points
}

TEST_F (ControllerLaneMouse, APointStopsAtItsNeighbours)
{
    h.addPoint (2, 960, 40.0f, 0);
    auto p = h.addPoint (2, 1440, 64.0f, 0);
    h.addPoint (2, 1920, 40.0f, 0);
    h.dragGesture (h.at (1440, 64.0f), h.at (2600, 64.0f));
    // The limit includes the neighbour's own tick, so both points now share 1920. The next press
    // picks the dragged one by its value, 64 against 40.
    EXPECT_EQ (p->tick, 1920);
    h.dragGesture (h.at (1920, 64.0f), h.at (100, 64.0f));
    EXPECT_EQ (p->tick, 960);
}

TEST_F (ControllerLaneMouse, AGroupStopsWhenItsEarliestElementReachesTheStart)
{
    auto note = h.addTone (240, 480, 2, 3);
    h.selection.setNoteSelected (true, false, note);
    auto a = h.addPoint (2, 960, 40.0f, 0);
    auto b = h.addPoint (2, 1200, 50.0f, 0);
    select (2, a);
    select (2, b);
    // The pointer asks for 960 ticks to the left plus 5 pixels, which is 1000 ticks. The note at
    // 240 can give only 240, and the whole group stops there, so the distances between its
    // elements are kept.
    h.dragGesture (h.at (960, 40.0f), h.at (0, 40.0f) - juce::Point<float> (5.0f, 0.0f));
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 720, 960 }));
    EXPECT_EQ (note->startTick, 0);
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Move Notes & CC Points");
    model.undo();
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 960, 1200 }));
    EXPECT_EQ (note->startTick, 240);
}

TEST_F (ControllerLaneMouse, ShiftPutsADraggedPointOnOneOfNineLevels)
{
    auto p = h.addPoint (2, 960, 64.0f, 0);
    h.map->getToolManager().setModifiers ({ false, true, false, false });
    h.dragGesture (h.at (960, 64.0f), h.at (960, 70.0f));
    // The levels are 127 / 8 = 15.875 apart. The value 70 is about 4.4 levels up and becomes level
    // 4, which is 63.5.
    EXPECT_FLOAT_EQ (p->value, 4.0f * 127.0f / 8.0f);
}

TEST_F (ControllerLaneMouse, ADoubleClickRightOfTheRiffAddsNothingButClearsTheSelection)
{
    auto p = h.addPoint (2, 960, 64.0f, 0);
    select (2, p);
    const float end = h.map->tickToX (h.riffer.getLengthTicks());
    // Scrolls to the far right first, so that the riff's end and the strip beyond it are in view
    // for the presses.
    h.host->scrollTo (h.map->getWidth());
    h.press ({ end + 4.0f, 100.0f }, left(), 2);
    h.release ({ end + 4.0f, 100.0f });
    EXPECT_EQ (h.pointsOf (2).size(), 1u);
    EXPECT_FALSE (p->selected);

    h.press ({ end - 40.0f, 100.0f }, left(), 2);   // inside: a stair point, selected
    h.release ({ end - 40.0f, 100.0f });
    ASSERT_EQ (h.pointsOf (2).size(), 2u);
    EXPECT_EQ (h.selection.getControlPointSelection (2).size(), 1u);
    // Index 0 is the add itself, so the double click outside the riff left no transaction behind,
    // although it changed the selection.
    EXPECT_EQ (model.getTransactionName (0), name ("Add ", " CC"));
}

TEST_F (ControllerLaneMouse, DoubleClicksOnPointsResetTheirValues)
{
    auto a = h.addPoint (2, 960, 64.0f, 0);
    auto b = h.addPoint (2, 1440, 80.0f, 0);
    select (2, a);
    h.press (h.at (960, 64.0f), left(), 2);
    h.release (h.at (960, 64.0f));
    EXPECT_EQ (a->value, 0.0f);
    EXPECT_EQ (model.getTransactionName (0), name ("Move ", " CC Point"));
    select (2, b);
    // Set directly, without an undo step, so that the reset of a is visible when b is
    // double-clicked. Both points are selected by now, and the reset applies to the whole
    // selection, hence the plural in the name.
    a->value = 30.0f;
    h.press (h.at (1440, 80.0f), left(), 2);
    h.release (h.at (1440, 80.0f));
    EXPECT_EQ (a->value, 0.0f);
    EXPECT_EQ (b->value, 0.0f);
    EXPECT_EQ (model.getTransactionName (1), name ("Move ", " CC Points"));
}

TEST_F (ControllerLaneMouse, AStrokeBegunOutsideTheRiffStartsInside)
{
    forceTool (EditToolState::Draw);
    // Tick 0 is at x = 10, so this press lies left of the riff. The stroke begins with the first
    // drag position inside it, x = 30, which is tick 160.
    h.press ({ 4.0f, 100.0f });
    h.dragTo ({ 30.0f, 100.0f });
    h.dragTo ({ 60.0f, 80.0f });
    h.dragTo ({ 200.0f, 40.0f });
    h.release ({ 200.0f, 40.0f });
    const auto points = h.pointsOf (2);
    ASSERT_GE (points.size(), 2u);
    EXPECT_EQ (points.front().first, h.map->xToTick (30.0f));
    EXPECT_EQ (points.back().first, h.map->xToTick (200.0f));
}

TEST_F (ControllerLaneMouse, AStrokeOfOnePositionAddsACurvePointAndLongerOnesReplaceTheirRange)
{
    h.currentRow = 0;   // "Bend"
    forceTool (EditToolState::Draw);
    h.press ({ 100.0f, 100.0f });
    h.release ({ 100.0f, 100.0f });
    ASSERT_EQ (h.pointsOf (0).size(), 1u);
    // A stroke that never moved is treated as adding a single point, with a curve after it, and
    // gets the name of an add and not of a drawing.
    EXPECT_EQ (riff.getControllerLane (0)->getPoints().front()->curveType, 1);
    EXPECT_EQ (model.getTransactionName (0), "Add Bend CC Point");

    h.addPoint (0, 1600, 50.0f, 0);   // x 210: under the next stroke
    h.addPoint (0, 4000, 50.0f, 0);   // x 510: right of it
    h.press ({ 150.0f, 60.0f });
    // The stroke covers x 150 to 400, ticks 1120 to 3120. The point at 1600 falls under it and is
    // replaced, while the one at 4000 is past its end.
    for (float x = 160.0f; x <= 400.0f; x += 10.0f)
        h.dragTo ({ x, 60.0f + (x - 150.0f) * 0.3f });
    h.release ({ 400.0f, 135.0f });
    EXPECT_EQ (model.getTransactionName (1), "Draw Bend CC Curve");
    const auto ticks = ticksOf (0);
    EXPECT_EQ (std::count (ticks.begin(), ticks.end(), 1600), 0);
    EXPECT_EQ (std::count (ticks.begin(), ticks.end(), 4000), 1);
    EXPECT_EQ (std::count (ticks.begin(), ticks.end(), h.map->xToTick (150.0f)), 1);
    model.undo();
    // Back to the clicked point and the two added by hand, so the removal of 1600 and the new
    // curve were a single step.
    EXPECT_EQ (ticksOf (0).size(), 3u);
}

TEST_F (ControllerLaneMouse, ADuplicateWithoutNotesReplacesExactTicksOnly)
{
    auto a = h.addPoint (2, 960, 40.0f, 0);
    auto b = h.addPoint (2, 1200, 50.0f, 0);
    h.addPoint (2, 1080, 60.0f, 0);
    h.addPoint (2, 1440, 70.0f, 0);
    select (2, a);
    select (2, b);
    forceTool (EditToolState::Duplicate);
    h.dragGesture (h.at (960, 40.0f), h.at (1200, 40.0f));
    // The copies land 240 ticks later, on 1200 and 1440, and replace the points at exactly those
    // ticks, among them the original b. The point at 1080 lies between the copies but not on one
    // of their ticks, so it stays.
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 960, 1080, 1200, 1440 }));
    const auto points = h.pointsOf (2);
    EXPECT_EQ (points[2].second, 40.0f);   // the copy of a
    EXPECT_EQ (points[3].second, 50.0f);   // the copy of b
    EXPECT_EQ (model.getTransactionName (0), name ("Copy-Move ", " CC Points"));
    model.undo();
    EXPECT_EQ (h.pointsOf (2), (std::vector<std::pair<int, float>> { { 960, 40 }, { 1080, 60 }, { 1200, 50 }, { 1440, 70 } }));
}

TEST_F (ControllerLaneMouse, ACopyMoveWithNotesReplacesTheWholeSpanAndOneUndoRestoresIt)
{
    auto note = h.addTone (960, 1200, 2, 3);
    h.selection.setNoteSelected (true, false, note);
    auto a = h.addPoint (2, 960, 40.0f, 0);
    auto b = h.addPoint (2, 1200, 50.0f, 0);
    h.addPoint (2, 1080, 60.0f, 0);
    h.addPoint (2, 2000, 70.0f, 0);
    select (2, a);
    select (2, b);
    forceTool (EditToolState::Duplicate);
    const auto notesBefore = riff.collectNotes (true, true, {}).size();
    h.dragGesture (h.at (960, 40.0f), h.at (1080, 40.0f));
    // The copies span 1080 .. 1320: the point at 1080 and the original at 1200 give way.
    EXPECT_EQ (h.pointsOf (2), (std::vector<std::pair<int, float>> { { 960, 40 }, { 1080, 40 }, { 1320, 50 }, { 2000, 70 } }));
    EXPECT_EQ (riff.collectNotes (true, true, {}).size(), notesBefore + 1);
    EXPECT_EQ (model.getTransactionName (0), "Copy-Move Notes & CC Points");
    // Notes and points are copied by different edits, but they must share one transaction, or a
    // single undo would restore just half of the gesture.
    EXPECT_EQ (model.getNumTransactions(), 1);
    model.undo();
    EXPECT_EQ (h.pointsOf (2), (std::vector<std::pair<int, float>> { { 960, 40 }, { 1080, 60 }, { 1200, 50 }, { 2000, 70 } }));
    EXPECT_EQ (riff.collectNotes (true, true, {}).size(), notesBefore);
}

TEST_F (ControllerLaneMouse, EraseOnASelectedPointDeletesTheWholeSelection)
{
    auto note = h.addTone (480, 960, 2, 3);
    h.selection.setNoteSelected (true, false, note);
    auto a = h.addPoint (2, 960, 40.0f, 0);
    auto b = h.addPoint (2, 1200, 50.0f, 0);
    auto c = h.addPoint (2, 1440, 60.0f, 0);
    select (2, a);
    select (2, b);
    forceTool (EditToolState::Erase);
    h.press (h.at (960, 40.0f));
    h.release (h.at (960, 40.0f));
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 1440 }));
    EXPECT_TRUE (riff.collectNotes (true, true, {}).empty());
    // The viewer is told once for the whole deletion, not once for each element.
    EXPECT_EQ (h.viewer.count ("edited"), 1);
    model.undo();
    EXPECT_EQ (ticksOf (2).size(), 3u);
    EXPECT_EQ (riff.collectNotes (true, true, {}).size(), 1u);
    // An unselected point goes alone.
    h.press (h.at (1440, 60.0f));
    h.release (h.at (1440, 60.0f));
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 960, 1200 }));
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Delete CC");
}

TEST_F (ControllerLaneMouse, AHandleDragReshapesTheSegmentInOneStep)
{
    auto p = h.addPoint (2, 960, 20.0f, 1);
    h.addPoint (2, 1920, 120.0f, 1);
    const auto handle = h.map->handleScreenPosition (2, *p);
    // The handle must be hovered before the press, because the hover decides that the drag takes
    // hold of the handle and not of the empty lane.
    h.move (handle.translated (0.0f, 1.0f));
    ASSERT_TRUE (h.map->isAnchorHovered());
    h.dragGesture (handle.translated (0.0f, 1.0f), handle.translated (20.0f, 31.0f));
    // The segment is 960 ticks, or 120 pixels, long, so 20 pixels to the right move the handle by
    // a sixth of its length.
    EXPECT_GT (p->curvePointTickProp, 0.5f);
    EXPECT_EQ (model.getNumTransactions(), 1);
    EXPECT_EQ (model.getTransactionName (0), name ("Change ", " CC Curve"));
}

TEST_F (ControllerLaneMouse, TheRubberBandSelectsThePointsInsideIt)
{
    h.addPoint (2, 960, 40.0f, 0);
    h.addPoint (2, 1200, 100.0f, 0);
    h.addPoint (2, 2400, 40.0f, 0);
    // The band covers x 120 to 200, ticks 880 to 1520, from value 60 downwards. The point at 1200
    // is inside it in time but too high with 100, and the one at 2400 is too far right.
    h.press ({ 120.0f, (float) h.map->valueToY (2, 60.0f) });
    h.dragTo ({ 200.0f, 190.0f });
    h.release ({ 200.0f, 190.0f });
    const auto& list = h.selection.getControlPointSelection (2);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list.front()->tick, 960);
}

TEST_F (ControllerLaneMouse, ThePencilOverAnEmptyStretchKeepsItsStart)
{
    h.currentRow = 2;
    auto note = h.addTone (960, 1200, 2, 3, 50);
    forceTool (EditToolState::Draw);
    const auto y = [&] (float v) { return (float) h.map->valueToY (-1, v); };
    h.press ({ h.map->tickToX (160), y (100.0f) });
    h.dragTo ({ h.map->tickToX (480), y (20.0f) });    // nothing under this stretch
    EXPECT_FALSE (model.canUndo());
    h.dragTo ({ h.map->tickToX (1000), y (80.0f) });   // ramps from (160, 100)
    // The ramp falls by 20 over 840 ticks, and the note is 800 ticks in, which gives 100 - 19 =
    // 81. Had the ramp started from the skipped position (480, 20), the note would be at about 75.
    EXPECT_NEAR (note->velocity, 100 - 20 * (960 - 160) / (1000 - 160), 1);
    h.release ({ h.map->tickToX (1000), y (80.0f) });
    EXPECT_EQ (model.getTransactionName (0), "Change Note Velocity");
}

TEST_F (ControllerLaneMouse, AShiftVelocityDragGivesMultiplesOfTen)
{
    h.currentRow = 2;
    auto a = h.addTone (960, 1200, 2, 3, 64);
    auto b = h.addTone (1920, 2400, 3, 3, 47);
    h.selection.setNoteSelected (true, false, a);
    h.selection.setNoteSelected (true, false, b);
    h.map->getToolManager().setModifiers ({ false, true, false, false });
    // The velocity lane is addressed as lane -1 when values are turned into heights, so the
    // pointer starts at the top of the first note's velocity.
    const auto at = juce::Point<float> (h.map->tickToX (960), (float) h.map->valueToY (-1, 64.0f));
    h.press (at);
    h.dragTo ({ at.x, (float) h.map->valueToY (-1, 70.0f) });
    h.release ({ at.x, (float) h.map->valueToY (-1, 70.0f) });
    EXPECT_EQ (a->velocity, 70);
    // The drag adds 6 to both notes. Each result is then brought to a multiple of ten on its own:
    // 47 + 6 = 53 becomes 50, so the distance between the notes is not kept.
    EXPECT_EQ (b->velocity, 50);
}

TEST_F (ControllerLaneMouse, EraseInTheVelocityLaneDeletesTheNoteUnderThePointer)
{
    h.currentRow = 2;
    auto a = h.addTone (960, 1200, 2, 3, 64);
    h.selection.setNoteSelected (true, false, a);
    forceTool (EditToolState::Erase);
    h.press ({ h.map->tickToX (960), 20.0f });
    h.release ({ h.map->tickToX (960), 20.0f });
    EXPECT_TRUE (riff.collectNotes (true, true, {}).empty());
    // The selection must let go of the note too, or the paint below would still find it there.
    EXPECT_TRUE (h.selection.selectedNotes.empty());
    EXPECT_EQ (model.getTransactionName (0), "Delete Note");
    vgk::test::snapshot (*h.map);   // paints without the deleted element
}

TEST_F (ControllerLaneMouse, APressWithoutACurrentRowClearsTheSelectionAndEditsNothing)
{
    auto p = h.addPoint (2, 960, 64.0f, 0);
    select (2, p);
    // The place is found through the current row's lane, so before the row is taken away.
    const auto where = h.at (960, 64.0f);
    h.currentRow = -1;
    h.press (where, left(), 2);
    h.release (where);
    EXPECT_FALSE (p->selected);
    EXPECT_EQ (h.pointsOf (2).size(), 1u);
    // A double click at this place would normally reset the point. Without a current row it may
    // neither change nor add one.
    EXPECT_FALSE (model.canUndo());
}

//==============================================================================
// A group move holds its points outside the lane while it runs

struct GroupMove : ControllerLaneMouse
{
    // Three selected points form the group, and the one at 3000 is unselected, so each test can
    // see that the move leaves it alone.
    GroupMove()
    {
        for (int tick : { 960, 1200, 1440 })
            select (2, h.addPoint (2, tick, 64.0f, 0));
        h.addPoint (2, 3000, 10.0f, 0);
    }
};

TEST_F (GroupMove, PointsDraggedOutOfTheLaneComeBackWhenTheLaneIsDestroyed)
{
    h.press (h.at (960, 64.0f));
    h.dragTo (h.at (1080, 64.0f));
    h.dragTo (h.at (1200, 64.0f));
    ASSERT_TRUE (h.map->isGroupDragRunning());
    EXPECT_EQ (h.pointsOf (2).size(), 1u);   // only the unselected point stays meanwhile
    vgk::test::snapshot (*h.map);           // the live preview paints the copies
    // Destroying the map in mid-drag must put the moved points back, or they would be lost to the
    // riff. They land 240 ticks later and as one undoable step. From here on, the checks go
    // through the riff, since the map is gone.
    h.map.reset();
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 1200, 1440, 1680, 3000 }));
    model.undo();
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 960, 1200, 1440, 3000 }));
}

TEST_F (GroupMove, HidingTheRowMidDragCommitsIt)
{
    h.press (h.at (960, 64.0f));
    h.dragTo (h.at (1200, 64.0f));
    // The flag is changed without the map taking part. The snapshot paints it again, and by the
    // end of that the drag must be committed, although the button is still held.
    riff.getSlotVisibility()[1] = false;
    vgk::test::snapshot (*h.map);
    EXPECT_FALSE (h.map->isGroupDragRunning());
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 1200, 1440, 1680, 3000 }));
}

TEST_F (GroupMove, AToolChangeMidDragCommitsAndTheDragGoesOnFromThere)
{
    h.press (h.at (960, 64.0f));
    h.dragTo (h.at (1200, 64.0f));
    forceTool (EditToolState::Erase);   // leaving Normal commits
    forceTool (EditToolState::Normal);
    EXPECT_FALSE (h.map->isGroupDragRunning());
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 1200, 1440, 1680, 3000 }));
    // The drag goes on from the committed places: the pointer moves another 240 ticks and 1200
    // becomes 1440. Were the start of the gesture still the reference, the points would move by
    // 480 from there.
    h.dragTo (h.at (1440, 64.0f));
    h.release (h.at (1440, 64.0f));
    EXPECT_EQ (ticksOf (2), (std::vector<int> { 1440, 1680, 1920, 3000 }));
    // One transaction for the part before the tool change and one for the part after it, so each
    // can be undone alone.
    EXPECT_EQ (model.getNumTransactions(), 2);
    EXPECT_EQ (model.getTransactionName (0), name ("Move ", " CC Points"));
}

TEST_F (GroupMove, ValuesStayInsideTheLaneRange)
{
    // The pointer goes 50 pixels above the map's top edge. The values of the group stop at the
    // lane's maximum, 127, and do not follow it further.
    h.dragGesture (h.at (960, 64.0f), { h.at (960, 64.0f).x, -50.0f });
    for (const auto& [t, v] : h.pointsOf (2))
    {
        if (t == 3000)
            continue;
        EXPECT_EQ (v, 127.0f);
    }
}

//==============================================================================
// Painting and editing beside the riff player's generator thread (run under ThreadSanitizer
// by make tsan).

struct ControllerLaneThreads : vgk::test::GuiTest
{
};

TEST_F (ControllerLaneThreads, PaintsAndEditsRaceWithNothingWhileThePlayerRuns)
{
    // This harness is made to run with the player's thread, unlike the one in the fixture above,
    // so it is a local of this test.
    ControllerLaneHarness live (true);
    live.ppt = 0.125f;
    live.map->updateWidth();
    for (int i = 0; i < 12; ++i)
        live.addTone (i * 480, i * 480 + 400, i % 6, 2);
    for (int round = 0; round < 20; ++round)
    {
        // Each round works 240 ticks further on and the pencil reaches 480 ticks to both sides, so
        // the edits of neighbouring rounds overlap and keep touching notes the player also reads.
        const int tick = 960 + round * 240;
        live.currentRow = 1;
        live.press (live.at (tick, 40.0f), left(), 2);   // add
        live.release (live.at (tick, 40.0f));
        live.dragGesture (live.at (tick, 40.0f), live.at (tick + 60, 90.0f));
        live.currentRow = 2;
        live.map->getToolManager().setForcedTool (EditToolState::Draw);
        live.press ({ live.map->tickToX (tick - 480), 60.0f });
        live.dragTo ({ live.map->tickToX (tick + 480), 120.0f });
        live.release ({ live.map->tickToX (tick + 480), 120.0f });
        // Back to the normal tool, or the double click of the next round would draw instead of
        // adding a point.
        live.map->getToolManager().setForcedTool (EditToolState::Normal);
        vgk::test::snapshot (*live.map);
        // A short pause gives the player's thread time to run between the edits.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    // A weak check on purpose: the thread sanitizer's report on the loop above is the real result.
    EXPECT_GE (live.pointsOf (2).size(), 1u);
}
} // namespace

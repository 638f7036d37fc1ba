// The controller lane's rows, chooser, hover, wheel and presets, and its handling of rows,
// lanes and sizes that give nothing to draw.

#include "tests/riffeditor/ControllerLaneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test::riffviews;
using controllerLane::laneColours;

// Fixture shared by the tests below; GoogleTest builds a fresh one for each test, so edits to the
// riff or selection do not carry over. The five rows start out showing lanes 0, 2, -1, 65 and 8,
// where -1 is the velocity lane, and row 1 is current. That is why most tests work on lane 2 yet
// look for laneColours[1].
struct ControllerLane : vgk::test::GuiTest
{
    // Must stay declared before model and riff: members are initialised in declaration order and
    // both references are taken from the harness.
    ControllerLaneHarness h;
    RiffEditModel& model = h.riffer.getEditModel();
    VTRiff& riff = h.riffer.getRiff();

    /** An exact scale (8 ticks a pixel) so positions land on whole pixels. */
    void useExactScale()
    {
        // With 0.125 pixels a tick, x is 10 + tick / 8, so tick 480 lands on 70 and tick 960 on
        // 130. The pixel positions written in the tests depend on this, so a test calls it before
        // placing the mouse or sampling.
        h.ppt = 0.125f;
        h.map->updateWidth();
        h.host->refreshRange (*h.map);
    }
    juce::Colour faint (int row, float alpha) const
    {
        // Mixes the background toward the row's colour by alpha, giving the opaque pixel a
        // translucent fill leaves behind. The index is a row, not a lane, and must not be negative
        // because of the cast.
        return juce::Colour (controllerLane::background).interpolatedWith (juce::Colour (laneColours[(size_t) row]), alpha);
    }
    // Goes through the sorted insert so the lane's selection stays in order whichever point a test
    // selects first.
    void select (int lane, const ControlPointPtr& p) { insertControlPointSorted (h.selection.getControlPointSelection (lane), p); }
};

//==============================================================================
// Painting

TEST_F (ControllerLane, OnePointBeforeTheViewShowsAFlatBarAndFillsTowardZero)
{
    h.addPoint (2, 0, 100.0f);
    // The only point sits at tick 0, left of the visible part, so whatever is painted at x 1500
    // comes from its value being carried on to the right.
    h.host->scrollTo (1000);
    const auto image = vgk::test::snapshot (*h.map);
    const int y = h.map->valueToY (2, 100.0f), y0 = h.map->valueToY (2, 0.0f);
    EXPECT_TRUE (vgk::test::pixelNear (image, 1500, y, juce::Colour (laneColours[1])));
    EXPECT_TRUE (vgk::test::pixelNear (image, 1500, (y + y0) / 2, faint (1, 0.1f), 3));
    // Three pixels below the zero line must be plain ground, which shows that the fill ends at
    // zero and does not run on to the bottom edge.
    EXPECT_TRUE (vgk::test::pixelNear (image, 1500, y0 + 3, juce::Colour (controllerLane::background)));
}

TEST_F (ControllerLane, ACurveBelowZeroIsFilledUpToTheZeroLine)
{
    h.currentRow = 0;   // the bend lane, -100 .. 100
    h.addPoint (0, 0, -80.0f, 0);
    h.addPoint (0, 3000, -80.0f, 0);
    const auto image = vgk::test::snapshot (*h.map);
    const int y = h.map->valueToY (0, -80.0f), y0 = h.map->valueToY (0, 0.0f);
    // y grows downward, so a negative value lies below the zero line. The 20 pixel gap keeps the
    // midpoint sample at least 10 pixels away from both the curve and the zero line.
    ASSERT_GT (y, y0 + 20);
    EXPECT_TRUE (vgk::test::pixelNear (image, 100, (y + y0) / 2, faint (0, 0.1f), 3));
    EXPECT_TRUE (vgk::test::pixelNear (image, 100, y0 - 20, juce::Colour (controllerLane::background)));
}

TEST_F (ControllerLane, AStairHoldsThenJumpsAndTheLastPointRunsFlatToTheEdge)
{
    // Type 0 points are stairs: the level 20 is held from x 70 to x 130 and then jumps to 100.
    useExactScale();
    h.addPoint (2, 480, 20.0f, 0);   // x 70
    h.addPoint (2, 960, 100.0f, 0);  // x 130
    const auto image = vgk::test::snapshot (*h.map);
    const juce::Colour lane (laneColours[1]);
    const int y1 = h.map->valueToY (2, 20.0f), y2 = h.map->valueToY (2, 100.0f);
    EXPECT_TRUE (vgk::test::pixelNear (image, 120, y1, lane));              // held level
    EXPECT_TRUE (vgk::test::pixelNear (image, 129, (y1 + y2) / 2, lane));  // the jump
    // x 100 is halfway between the points, so a straight line from 20 to 100 would cross exactly
    // this pixel. The wide tolerance of 40 makes even a blended trace of such a line fail the
    // test.
    EXPECT_FALSE (vgk::test::pixelNear (image, 100, (y1 + y2) / 2, lane, 40));   // no diagonal
    EXPECT_TRUE (vgk::test::pixelNear (image, 990, y2, lane));              // flat to the edge
}

TEST_F (ControllerLane, AShortOrFlatCurveSegmentIsAStraightLine)
{
    useExactScale();
    // 3 ticks apart: a straight line even though the point is a curve point.
    auto p = h.addPoint (2, 480, 20.0f, 1);
    h.addPoint (2, 483, 100.0f, 1);
    // Painting is what fills displayCache, so a snapshot has to come before each look at it.
    vgk::test::snapshot (*h.map);
    EXPECT_EQ (p->displayCache[2], 0.0f);   // no Bezier anchor was placed
    // This segment is 960 ticks or 120 pixels long, enough for a real curve, so its anchor must
    // have been placed to the right of the point's own x of 310.
    auto q = h.addPoint (2, 2400, 20.0f, 1);
    h.addPoint (2, 3360, 100.0f, 1);
    vgk::test::snapshot (*h.map);
    EXPECT_GT (q->displayCache[2], h.map->tickToX (2400));
}

TEST_F (ControllerLane, AnotherRowIsFaintThinAndNeverShowsWhiteMarks)
{
    // Lane 65 belongs to row 3 while row 1 is current. Both points are selected, so the white
    // marks are missing because of the row and not for want of a selection.
    useExactScale();
    auto a = h.addPoint (65, 480, 100.0f, 0);
    auto b = h.addPoint (65, 960, 50.0f, 0);
    select (65, a);
    select (65, b);
    const auto image = vgk::test::snapshot (*h.map);
    EXPECT_EQ (vgk::test::countPixelsNear (image, h.map->getLocalBounds(), juce::Colours::white, 40), 0);
    const int y = h.map->valueToY (65, 100.0f);
    int maxRed = 0, rows = 0;
    // Scans the 13 pixels around the held level at x 100, between the points at 70 and 130. The
    // brightest red gives the line's strength and the number of rows above 60 its thickness.
    for (int row = y - 6; row <= y + 6; ++row)
    {
        const int red = vgk::test::pixelAt (image, 100, row).getRed();
        maxRed = std::max (maxRed, red);
        rows += red > 60 ? 1 : 0;
    }
    EXPECT_GT (maxRed, 60);
    // The ground's red is 40 and the lane's 236, so a 0.2 blend gives 40 + 39 = 79; with 3 for
    // rounding the limit is 82.
    EXPECT_LT (maxRed, 40 + (int) (0.2f * (236 - 40)) + 3);   // alpha 0.2 over the ground
    // Two rows are allowed because a line one pixel thick may be spread over two by antialiasing.
    EXPECT_LE (rows, 2);                                        // a 1-pixel line

    h.currentRow = 3;   // the same row current: opaque and white-marked
    const auto current = vgk::test::snapshot (*h.map);
    EXPECT_GT (vgk::test::countPixelsNear (current, h.map->getLocalBounds(), juce::Colours::white, 40), 10);
}

TEST_F (ControllerLane, VelocitiesRunFromBlueToRed)
{
    h.currentRow = 2;   // the velocity lane
    h.addTone (480, 900, 2, 3, 127);
    h.addTone (1920, 2400, 3, 3, 0);
    const auto image = vgk::test::snapshot (*h.map);
    const int x1 = (int) h.map->tickToX (480), x2 = (int) h.map->tickToX (1920);
    // Both expected colours fit red = 2 * velocity and blue = 255 - 2 * velocity: 127 gives 254
    // and 1, and 0 gives 0 and 255.
    EXPECT_TRUE (vgk::test::pixelNear (image, x1 - 1, 100, juce::Colour (254, 23, 1)));   // the stem of 127
    const int y0 = h.map->valueToY (-1, 0.0f);
    // A velocity of 0 has no stem to sample, so the head on the zero line is checked instead, with
    // a wider tolerance.
    EXPECT_TRUE (vgk::test::pixelNear (image, x2 - 1, y0 - 1, juce::Colour (0, 23, 255), 30));   // the head of 0
}

TEST_F (ControllerLane, ShiftShowsNineGuideLinesInsteadOfFive)
{
    // Counts the guide lines by walking down one column and matching their grey almost exactly. No
    // point is added in this test, so no curve or fill can cover a line.
    auto lines = [&]
    {
        const auto image = vgk::test::snapshot (*h.map);
        int n = 0;
        for (int y = 0; y < h.laneHeight; ++y)
            n += vgk::test::pixelNear (image, 500, y, juce::Colour (0xff3c3c3c), 1) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (lines(), 5);
    // The second flag is Shift. It is set on the tool manager directly, and the next snapshot has
    // to pick it up.
    h.map->getToolManager().setModifiers ({ false, true, false, false });
    EXPECT_EQ (lines(), 9);
}

//==============================================================================
// Hover

TEST_F (ControllerLane, APointIsHitCloserThanEightPixelsAHandleAtEightOrCloser)
{
    useExactScale();
    auto p = h.addPoint (2, 960, 20.0f, 0);   // x 130; a stair's handle is at the middle tick
    h.addPoint (2, 1920, 120.0f, 0);          // x 250
    const int y = h.map->valueToY (2, 20.0f);
    // x 138 is exactly 8 pixels from the point at 130 and misses; 137 is 7 away and hits. The
    // handle's limit differs by one: 8 pixels above it still hits and 9 does not.
    h.move ({ 138.0f, (float) y });
    EXPECT_EQ (h.map->getHoveredPoint(), nullptr);
    h.move ({ 137.0f, (float) y });
    EXPECT_EQ (h.map->getHoveredPoint(), p);

    // The handle of the segment 960 .. 1920 lies at tick 1440 (x 190) at the point's value.
    h.move ({ 190.0f, (float) (y - 8) });
    EXPECT_EQ (h.map->getAnchorOwner(), p);
    EXPECT_TRUE (h.map->isAnchorHovered());
    h.move ({ 190.0f, (float) (y - 9) });
    EXPECT_FALSE (h.map->isAnchorHovered());
}

TEST_F (ControllerLane, AHandleIsFoundOnlyRightOfItsPointsTick)
{
    useExactScale();
    auto p = h.addPoint (2, 960, 0.0f, 0);   // x 130
    h.addPoint (2, 1000, 127.0f, 0);         // far above: a handle at tick 980 (x 132.5)
    const int y = h.map->valueToY (2, 0.0f);
    // x 129 is tick 952, before the point's 960, so no handle is found although the one at 132.5
    // is only 3.5 pixels away. x 131 is tick 968, inside the segment, and finds it.
    h.move ({ 129.0f, (float) y });
    EXPECT_EQ (h.map->getAnchorOwner(), nullptr);
    EXPECT_FALSE (h.map->isAnchorHovered());
    h.move ({ 131.0f, (float) y });
    EXPECT_EQ (h.map->getAnchorOwner(), p);
    EXPECT_TRUE (h.map->isAnchorHovered());
}

TEST_F (ControllerLane, ASelectedVelocityBeatsANearerOne)
{
    useExactScale();
    h.currentRow = 2;
    auto selected = h.addTone (960, 1200, 2, 3, 64);    // x 130
    auto nearer = h.addTone (980, 1200, 3, 3, 64);      // x 132.5
    h.selection.setNoteSelected (true, true, selected);
    // Both notes have velocity 64, so only x separates them. The pointer is 3 pixels from the
    // selected note and half a pixel from the other, and the selection still wins.
    h.move ({ 133.0f, (float) h.map->valueToY (-1, 64.0f) });
    EXPECT_EQ (h.map->getHoveredElement(), selected.get());
    h.selection.deselectAll();
    // With nothing selected, plain distance decides: 1.5 pixels against 4.
    h.move ({ 134.0f, (float) h.map->valueToY (-1, 64.0f) });
    EXPECT_EQ (h.map->getHoveredElement(), nearer.get());
}

TEST_F (ControllerLane, SelectedPointsThirtyPixelsApartShareOneLabel)
{
    useExactScale();
    for (const int apart : { 30, 40 })
    {
        SCOPED_TRACE (apart);
        // Both rounds use the same riff, so the points and selection of the first must go before
        // the second places its own.
        riff.getControllerLane (2)->clearPoints();
        h.selection.deselectAll();
        select (2, h.addPoint (2, 960, 64.0f, 0));                 // x 130
        select (2, h.addPoint (2, 960 + apart * 8, 64.0f, 0));     // x 130 + apart
        const auto image = vgk::test::snapshot (*h.map);
        const int y = h.map->valueToY (2, 64.0f);
        // A label is looked for in a box starting 6 pixels right of its point and 22 above it, and
        // its text is recognised by bright pixels. At 30 pixels apart the second box starts at x
        // 166, at 40 it starts at 176.
        const int second = vgk::test::countPixels (image, { 130 + apart + 6, y - 22, 20, 16 },
                                                   [] (juce::Colour c) { return c.getBrightness() > 0.8f; });
        const int first = vgk::test::countPixels (image, { 136, y - 22, 20, 16 }, [] (juce::Colour c) { return c.getBrightness() > 0.8f; });
        EXPECT_GT (first, 0);
        if (apart <= 30)
            EXPECT_EQ (second, 0);
        else
            EXPECT_GT (second, 0);
    }
}

TEST_F (ControllerLane, WithoutACurrentRowHoverIsClearedAndNoLabelsArePainted)
{
    useExactScale();
    auto p = h.addPoint (2, 960, 64.0f, 0);
    h.move ({ 130.0f, (float) h.map->valueToY (2, 64.0f) });
    ASSERT_EQ (h.map->getHoveredPoint(), p);
    h.currentRow = -1;
    // The same position as before, so the lost hover can only come from there being no current
    // row.
    h.move ({ 130.0f, (float) h.map->valueToY (2, 64.0f) });
    EXPECT_EQ (h.map->getHoveredPoint(), nullptr);
    select (2, p);
    const auto image = vgk::test::snapshot (*h.map);
    EXPECT_EQ (vgk::test::countPixelsNear (image, h.map->getLocalBounds(), juce::Colours::white, 40), 0);
}

//==============================================================================
// Chooser

TEST_F (ControllerLane, ChoosingAnotherRowsLaneSwapsTheTwoRows)
{
    auto p = h.addPoint (65, 480, 40.0f);
    select (65, p);
    auto& button = h.pane->getButton (0);
    // Menu results are the lane number plus 2: 1 is velocity (-1), 2 is lane 0 and 67 is lane 65.
    // Zero stays free for a menu closed without a choice.
    button.onLaneMenuResult (0);                 // dismissed
    button.onLaneMenuResult (0 + 2);             // the lane it shows already
    EXPECT_EQ (h.paneChanges, 0);
    EXPECT_TRUE (p->selected);
    button.onLaneMenuResult (65 + 2);
    // Row 3 showed lane 65, so it receives lane 0 from row 0 in exchange and no lane appears
    // twice. The swap also clears the lane's selection and is reported as one change.
    EXPECT_EQ (riff.getSlotLanes(), (std::array<int, 5> { 65, 2, -1, 0, 8 }));
    EXPECT_FALSE (p->selected);
    EXPECT_EQ (h.paneChanges, 1);
    button.onLaneMenuResult (1);   // the velocity lane, shown by row 2
    EXPECT_EQ (riff.getSlotLanes(), (std::array<int, 5> { -1, 2, 65, 0, 8 }));
}

TEST_F (ControllerLane, TheLaneMenuListsEveryLaneAndMarksThoseWithPoints)
{
    h.addPoint (5, 480, 40.0f);
    auto& button = h.pane->getButton (2);   // shows the velocity lane
    button.buildLaneMenu();
    std::vector<juce::String> texts;
    std::vector<bool> ticks;
    for (juce::PopupMenu::MenuItemIterator it (button.getLaneMenu()); it.next();)
    {
        texts.push_back (it.getItem().text);
        ticks.push_back (it.getItem().isTicked);
    }
    // Velocity comes first, followed by lanes 0 to 128, which makes 130 entries; a lane's entry is
    // at its number plus 1.
    ASSERT_EQ (texts.size(), 130u);
    EXPECT_EQ (texts[0], "Velocity");
    EXPECT_TRUE (ticks[0]);
    EXPECT_EQ (texts[1], getControllerLaneName (0));
    // The star marks lanes that hold points, while the tick marks the lane this button shows. Lane
    // 6 has no points and so no star.
    EXPECT_EQ (texts[1 + 5], "* " + getControllerLaneName (5));
    EXPECT_FALSE (texts[1 + 6].startsWith ("* "));
}

TEST_F (ControllerLane, HidingARowEmptiesItsLanesSelectionAndTheCurrentRow)
{
    vgk::test::ScopedDesktopWindow window (h.viewer);
    auto p = h.addPoint (2, 480, 40.0f);
    auto q = h.addPoint (65, 480, 40.0f);
    select (2, p);
    select (65, q);
    vgk::test::click (h.pane->getToggle (3));   // another row: its selection goes, the current row stays
    EXPECT_FALSE (riff.getSlotVisibility()[3]);
    EXPECT_FALSE (q->selected);
    EXPECT_EQ (h.currentRow, 1);
    vgk::test::click (h.pane->getToggle (1));   // the current row
    EXPECT_EQ (h.currentRow, -1);
    EXPECT_FALSE (p->selected);
    // One notification for each of the two hidden rows.
    EXPECT_EQ (h.paneChanges, 2);
    // A hidden row's button does not make it current; a double click still selects its lane.
    auto& button = h.pane->getButton (1);
    button.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }, left()));
    EXPECT_EQ (h.currentRow, -1);
    // The last argument is the click count, here a double click.
    button.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }, left(), 2));
    EXPECT_TRUE (p->selected);
}

TEST_F (ControllerLane, TheLaneMenuAnswerAfterItsButtonIsGoneDoesNothing)
{
    vgk::test::ScopedDesktopWindow window (h.viewer);
    auto& button = h.pane->getButton (0);
    // Lane 5 is not shown by any row, so row 0 simply takes it and nothing is swapped.
    button.laneMenuCallback() (2 + 5);   // while the button lives, the answer is taken
    EXPECT_EQ (riff.getSlotLanes()[0], 5);
    // Fetched while the button still exists. Once the pane is reset, the button reference dangles
    // and only this callback may be used.
    const auto late = button.laneMenuCallback();
    // A right click opens the menu (asynchronously); the pane goes before any answer.
    button.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    vgk::test::pumpMessages (20);
    h.pane.reset();
    late (2 + 7);
    // Closes the menu that is still open and lets its own answer arrive too, so the final check
    // covers both late answers. Row 0 must still show lane 5, not 7.
    juce::PopupMenu::dismissAllActiveMenus();
    vgk::test::pumpMessages (50);
    EXPECT_EQ (riff.getSlotLanes(), (std::array<int, 5> { 5, 2, -1, 65, 8 }));
}

//==============================================================================
// Rows, lanes and sizes that give nothing to draw

TEST_F (ControllerLane, RowsAndLanesOutsideTheirTablesAreEmptyEverywhere)
{
    useExactScale();
    select (2, h.addPoint (2, 960, 64.0f, 0));
    // Valid lanes run from -1 to 128, so rows 0, 1 and 3 are out of range: 500 and 129 lie above
    // it and -2 below. Lane 2 is now in no row, but its selected point must survive all that
    // follows.
    riff.getSlotLanes() = { 500, -2, -1, 129, 8 };   // as a riff file may hold them
    for (const int row : { 0, 1, 3 })
    {
        SCOPED_TRACE (row);
        h.currentRow = row;
        EXPECT_EQ (h.map->getCurrentRow(), -1);
        EXPECT_TRUE (vgk::test::snapshot (*h.map).isValid());
        h.move ({ 130.0f, 100.0f });
        h.press ({ 130.0f, 100.0f }, left(), 2);
        h.release ({ 130.0f, 100.0f });
        h.map->applyCCPreset (1, { h.addTone (0, 960, 2, 3) });
        h.map->nudgeSelectionValue (1.0f);
        h.pane->getButton (row).buildLaneMenu();
    }
    EXPECT_EQ (h.pointsOf (2).size(), 1u);
    // Neither the double click, the preset nor the nudge may open an undo step for a row without a
    // lane.
    EXPECT_FALSE (model.canUndo());
    h.pane->getButton (0).onLaneMenuResult (2 + 5);   // choosing a lane repairs the row
    EXPECT_EQ (riff.getSlotLanes()[0], 5);
}

TEST_F (ControllerLane, ALaneWithoutARangeOrHeightPaintsAndHitsNothing)
{
    useExactScale();
    auto p = h.addPoint (2, 960, 64.0f, 0);
    // Runs the same checks for each degenerate case: nothing in the lane's colour, no hover, no
    // point added by a double click at the point's own x of 130, and a value of 0 from the
    // conversion.
    auto check = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        const auto image = vgk::test::snapshot (*h.map);
        EXPECT_EQ (vgk::test::countPixelsNear (image, h.map->getLocalBounds(), juce::Colour (laneColours[1]), 60), 0);
        h.press ({ 130.0f, (float) h.map->getHeight() / 2.0f }, left(), 2);
        h.release ({ 130.0f, (float) h.map->getHeight() / 2.0f });
        EXPECT_EQ (h.map->getHoveredPoint(), nullptr);
        EXPECT_EQ (h.pointsOf (2).size(), 1u);
        EXPECT_EQ (h.map->yToValue (2, 3), 0.0f);
    };
    h.map->setSize (h.map->getWidth(), 12);
    check ("12 px high");
    // The height is restored first, so the next two cases fail to draw because of the range alone.
    h.map->setSize (h.map->getWidth(), 200);
    auto& lane = *riff.getControllerLane (2);
    lane.maxValue = lane.minValue;
    check ("max = min");
    lane.maxValue = lane.minValue - 5.0f;
    check ("max < min");
    EXPECT_FALSE (p->selected);
}

//==============================================================================
// Wheel, presets, transaction names

TEST_F (ControllerLane, WheelStepsOfOneVisitShareATransactionAndStopAtTheRange)
{
    auto p = h.addPoint (2, 960, 64.0f, 0);
    select (2, p);
    // Entering the map starts a new visit. The three steps after it, 64 to 67, form one
    // transaction, and the step back to 66 after the second entry forms another, so the first undo
    // returns to 67 and the second to 64.
    h.map->mouseEnter (mouseEventAt (*h.map, { 100.0f, 100.0f }));
    for (int i = 0; i < 3; ++i)
        h.map->nudgeSelectionValue (1.0f);
    EXPECT_EQ (p->value, 67.0f);
    h.map->mouseEnter (mouseEventAt (*h.map, { 100.0f, 100.0f }));
    h.map->nudgeSelectionValue (-1.0f);
    EXPECT_EQ (model.getNumTransactions(), 2);
    EXPECT_EQ (model.getTransactionName (0), ControllerMap::transactionName ("Change ", 2, " CC Value"));
    model.undo();
    EXPECT_EQ (p->value, 67.0f);
    model.undo();
    EXPECT_EQ (p->value, 64.0f);

    // At the top of the range a step up does nothing and opens no transaction.
    model.clearUndoHistory();
    // Written straight into the point, so the history just cleared stays empty and canUndo reports
    // on the nudge alone.
    p->value = 127.0f;
    h.map->nudgeSelectionValue (1.0f);
    EXPECT_FALSE (model.canUndo());
    // The nudge now acts on the selected notes, whose velocity changes are read from what the
    // viewer recorded. From 127 a step up records no 128, and a step down records 126.
    h.currentRow = 2;
    auto note = h.addTone (480, 960, 2, 3, 127);
    h.selection.setNoteSelected (true, true, note);
    h.map->nudgeSelectionValue (1.0f);
    EXPECT_EQ (h.viewer.count ("velocity 128"), 0);
    h.map->nudgeSelectionValue (-1.0f);
    EXPECT_EQ (h.viewer.count ("velocity 126"), 1);
}

TEST_F (ControllerLane, TransactionNamesTakeTheLaneNameAsItIs)
{
    // Lane 500 has no name, so the prefix and suffix meet and leave two spaces. The spaces belong
    // to the strings passed in; none are added or trimmed.
    EXPECT_EQ (ControllerMap::transactionName ("Change ", 500, " CC Point Value"), "Change  CC Point Value");
    EXPECT_EQ (ControllerMap::transactionName ("Add ", 0, " CC Point"), "Add Bend CC Point");
    EXPECT_EQ (ControllerMap::transactionName ("Move ", -1, " CC Points"), "Move Velocity CC Points");
}

TEST_F (ControllerLane, APresetOverAThreeTickNoteOpensItsTransactionAndShapesNothing)
{
    // The note spans only 3 ticks, too short to shape. The transaction is named all the same, but
    // no point is added.
    h.map->applyCCPreset (1, { h.addTone (480, 483, 2, 3) });
    EXPECT_EQ (model.getLastTransactionName(), "CC - Hold");
    EXPECT_TRUE (h.pointsOf (2).empty());
    h.map->applyCCPreset (4, { h.addTone (960, 1920, 2, 3) });
    EXPECT_EQ (h.pointsOf (2).size(), 3u);
    // The empty transaction of the first preset is not counted; only the one that added three
    // points is.
    EXPECT_EQ (model.getNumTransactions(), 1);
    EXPECT_TRUE (h.wasLaneRendered (2));   // the player re-renders the lane
    h.currentRow = 2;   // the velocity lane takes no preset
    h.map->applyCCPreset (1, { h.addTone (2400, 3360, 2, 3) });
    EXPECT_EQ (model.getNumTransactions(), 1);
}
} // namespace

/*
 * Drives the piano roll and the string map with synthetic mouse and key events and checks what
 * they do to a riff. A pixel position becomes a row and a tick, the press picks a tool action or a
 * selection, and the resulting edit reaches the riff through the model's transactions. The tests
 * then read back notes, selection, transaction names and counts, dirty flags and the messages
 * handed to the controller. GoogleTest builds a fresh fixture for each test, so zoom, clock,
 * selection and forced tool set in one test do not reach the next. One test builds a second
 * harness, whose generator thread runs during the edits.
 */
#include "tests/riffeditor/NoteMapsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
using namespace vgk::test::riffviews;

using NoteMaps = NoteMapsTest;

// From d the way up is c, b, a, viewer, so the viewer is the fourth parent and is still found. One
// more level, as for e, gives null, so wrapping a map in further containers can cut it off from
// its viewer.
TEST_F (NoteMaps, MapsFindTheirViewerAtMostFourParentsUp)
{
    EXPECT_EQ (findParentRiffViewer (h.pianoRoll.get()), &h.viewer);
    juce::Component a, b, c, d, e;
    h.viewer.addChildComponent (a);
    a.addChildComponent (b);
    b.addChildComponent (c);
    c.addChildComponent (d);
    d.addChildComponent (e);
    EXPECT_EQ (findParentRiffViewer (&d), &h.viewer);   // four parents up
    EXPECT_EQ (findParentRiffViewer (&e), nullptr);     // five
}

// Tick 0 lies 10 px from the left edge, so x 11 at 0.4 px per tick is (11 - 10) / 0.4 = 2.5 ticks.
// That half tick separates the two conversions: truncation gives 2, rounding gives 3.
TEST_F (NoteMaps, TicksUnderThePointerTruncateInThePianoRollAndRoundInTheStringMap)
{
    h.ppt = 0.4f;
    EXPECT_EQ (h.pianoRoll->pixelToRowAndTick ({ 11, 100 }).second, 2);
    EXPECT_EQ (h.stringMap->pixelToRowAndTick ({ 11, 100 }).second, 3);
}

TEST_F (NoteMaps, StringRowsAndGapsAtScaleOne)
{
    struct Case { int y, row; };
    // Rows count upwards from the bottom string, so y 130 is row 0 and y 30 is row 5. A point
    // outside the string rows, such as y 136 just under row 0 or y -1 above the map, gives -1
    // instead of the nearest row.
    for (const auto c : { Case { 130, 0 }, Case { 140, -1 }, Case { 30, 5 }, Case { -1, -1 }, Case { 124, 0 }, Case { 136, -1 } })
        EXPECT_EQ (h.stringMap->pixelToRowAndTick ({ 50, c.y }).first, c.row) << c.y;
    // The aux rows below the strings: legato, then FX.
    const int auxTop = h.stringMap->getHeight() - h.stringPane->getAux().getStripHeight();
    // The aux strip ends at the map's bottom edge, so its top is the map's height less the
    // strip's. In this strip the row returned is a lane constant, not a string index.
    EXPECT_EQ (h.stringMap->pixelToRowAndTick ({ 50, auxTop + 2 }).first, riffLanes::legatoLane);
    EXPECT_EQ (h.stringMap->pixelToRowAndTick ({ 50, auxTop + 30 }).first, riffLanes::fxLane);
}

// Rows are 12 px high, and the row of a note starts at 8 + (84 - note) * 12. Note 60 gives 8 + 24
// * 12 = 296, and note 38, the lowest, ends at 572, which leaves 4 px of the 576 below it.
TEST_F (NoteMaps, KeyboardGeometryAtScaleOne)
{
    const auto& k = h.pianoPane->getKeyboard();
    EXPECT_EQ (k.getHeight(), 576);
    struct Case { int note; juce::Range<int> row, band; };
    // Key bands differ from pitch rows and overlap. Black key 82 spans 31 to 45, one pixel more
    // than its row on either side, while white key 83 reaches down to 41 and 81 starts at 42. A y
    // alone therefore does not name one key.
    const Case cases[] = {
        { 84, { 8, 20 }, { 1, 20 } }, { 83, { 20, 32 }, { 21, 41 } }, { 82, { 32, 44 }, { 31, 45 } },
        { 81, { 44, 56 }, { 42, 61 } }, { 72, { 152, 164 }, { 145, 164 } }, { 60, { 296, 308 }, { 289, 308 } },
        { 39, { 548, 560 }, { 547, 561 } }, { 38, { 560, 572 }, { 557, 576 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (k.getPitchRow (c.note), c.row) << c.note;
        EXPECT_EQ (k.getKeyBand (c.note), c.band) << c.note;
    }
    // The pitch rows are the piano roll's rows.
    EXPECT_EQ (h.pianoRoll->getRowYRange (84 - 38), juce::Range<int> (8, 20));
    // The top row is 84 - 38 = 46 and starts at y 8, yet y 3 still counts as that row while y 0 is
    // outside. At the other end y 574 is past row 0's end at 572 and still gives row 0.
    EXPECT_EQ (h.pianoRoll->pixelToRowAndTick ({ 50, 3 }).first, 46);   // above the top row
    EXPECT_EQ (h.pianoRoll->pixelToRowAndTick ({ 50, 0 }).first, -1);
    EXPECT_EQ (h.pianoRoll->pixelToRowAndTick ({ 50, 574 }).first, 0);  // below row 0, above the aux rows
}

TEST_F (NoteMaps, KeysSoundFromTheirLeftEdgeAndCtrlSelectsTheirRow)
{
    auto& k = h.pianoPane->getKeyboard();
    const int y60 = k.getKeyBand (60).getEnd() - 3;   // below the black key's reach
    k.mouseDown (mouseEventAt (k, { 0.0f, (float) y60 }, left()));
    k.mouseUp (mouseEventAt (k, { 0.0f, (float) y60 }));
    k.mouseDown (mouseEventAt (k, { 88.0f, (float) y60 }, left()));
    k.mouseUp (mouseEventAt (k, { 88.0f, (float) y60 }));
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    k.mouseDown (mouseEventAt (k, { 40.0f, (float) y60 }, ctrl));
    k.mouseUp (mouseEventAt (k, { 40.0f, (float) y60 }));

    // Three presses and three releases give five events, because the Ctrl-press adds none: indices
    // 0 and 2 are the plain presses, 1 and 3 their releases, and 4 is the release after the
    // Ctrl-press.
    ASSERT_EQ (h.keyNotes.size(), 5u);
    EXPECT_EQ (h.keyNotes[0].velocity, 1);       // the left edge still sounds
    // Velocity grows with x across the key: 88 * 127 / 89 is 125 in integer arithmetic. At x 0 the
    // same formula would give 0, which in MIDI means note off, so the lowest velocity is 1.
    EXPECT_EQ (h.keyNotes[2].velocity, 88 * 127 / 89);
    EXPECT_FALSE (h.keyNotes[1].down);
    EXPECT_EQ (h.keyNotes[1].velocity, 65);
    // A Ctrl-press selects the row and sounds nothing; its release still ends a note.
    EXPECT_EQ (h.selectedRows, std::vector<int> { 60 - 38 });
    EXPECT_FALSE (h.keyNotes[4].down);
    EXPECT_EQ (h.keyNotes[4].note, 60);
    EXPECT_EQ (h.keyNotes[4].velocity, 65);
}

// The same point lies on a strum block and on a note, and the selection decides which of them gets
// the pointer.
TEST_F (NoteMaps, HoverAndPressChooseTheNoteOrTheSelectedStrum)
{
    auto strum = h.addStrum (1920, 2400);
    ASSERT_FALSE (strum->getGeneratedNotes().empty());
    const auto& inner = strum->getGeneratedNotes().front();
    auto& map = *h.pianoRoll;

    // Inside an unselected chord strum a note is hovered, not the block.
    const auto p = juce::Point<float> (map.tickToX (2100), (float) map.getRowYRange (inner->getPitchIndex()).getStart() + 3.0f);
    auto own = h.addTone (2000, 2300, inner->getString(), inner->fret);
    // The added note shares string and fret with a generated strum note and overlaps it at tick
    // 2100. The lane has to return the added one there, or the hover check below would prove
    // nothing.
    ASSERT_EQ (riff.getLane (inner->getPitchIndex()).getNoteAt (2100), own);
    map.mouseMove (mouseEventAt (map, p));
    EXPECT_EQ (h.tools.hoveredNote, own);
    EXPECT_EQ (h.tools.hoveredStrumBlock, nullptr);

    // With the block selected, the press goes to the block.
    h.selection.selectStrumBlock (strum);
    h.press (map, p);
    EXPECT_EQ (h.tools.hoveredStrumBlock, strum);
    EXPECT_TRUE (h.selection.selectedNotes.empty());
    EXPECT_EQ (h.selection.selectedStrumBlocks.size(), 1u);
    h.release (map, p);
}

// Distance to each end decides which edge is grabbed. On the span 130 to 140, x 134 is 4 px from
// the start and 6 from the end, so the start wins; x 135 is 5 from both and goes to the end, which
// keeps very short notes easy to lengthen.
TEST_F (NoteMaps, AShortNotesNearerEdgeWinsAndATieIsTheEnd)
{
    h.ppt = 0.125f;                          // whole pixels: the note spans x 130 .. 140
    auto n = h.addTone (960, 1040, 2, 3);
    auto& map = *h.pianoRoll;
    const float y = (float) map.getRowYRange (n->getPitchIndex()).getStart() + 3.0f;
    struct Case { float x; bool start; };
    for (const auto c : { Case { 131.0f, true }, Case { 135.0f, false }, Case { 139.0f, false }, Case { 134.0f, true } })
    {
        map.mouseMove (mouseEventAt (map, { c.x, y }));
        EXPECT_EQ (h.tools.hoveredNote, n) << c.x;
        EXPECT_FALSE (h.tools.awayFromNoteEdge) << c.x;
        EXPECT_EQ (h.tools.edgeIsStart, c.start) << c.x;
    }
}

TEST_F (NoteMaps, DoubleClickOnAnEmptyRowAddsANoteAndTheMiddleButtonNothing)
{
    auto& map = *h.pianoRoll;
    const float y = (float) map.getRowYRange (20).getStart() + 4.0f;
    const int before = model.getNumTransactions();
    const juce::ModifierKeys middle (juce::ModifierKeys::middleButtonModifier);
    h.press (map, { map.tickToX (480), y }, middle);
    h.release (map, { map.tickToX (480), y });
    EXPECT_EQ (model.getNumTransactions(), before);

    // The last argument is the click count. The note is already in the riff, 120 ticks long and
    // selected, before any button release arrives.
    h.press (map, { map.tickToX (480), y }, left(), 2);
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Add Note");
    ASSERT_EQ (riff.getLane (20).size(), 1);
    EXPECT_EQ (riff.getLane (20).getNotes().front()->getLength(), 120);
    EXPECT_EQ (h.selection.selectedNotes.size(), 1u);
}

TEST_F (NoteMaps, LeavingWithoutAPressDoesNotChokePlayback)
{
    auto strum = h.addStrum (960, 1440, VTRiffStrumBlock::typeMute2);
    auto& map = *h.pianoRoll;
    const auto p = juce::Point<float> (map.tickToX (1200), (float) map.getRowYRange (4).getStart() + 3.0f);
    map.mouseMove (mouseEventAt (map, p));
    ASSERT_EQ (h.tools.hoveredStrumBlock, strum);
    // Takes out whatever the hover itself sent, so that the check after mouseExit sees only events
    // caused by leaving.
    h.controller.takeEvents();
    map.mouseExit (mouseEventAt (map, { -5.0f, p.y }));
    EXPECT_TRUE (h.controller.takeEvents().empty());
    EXPECT_EQ (map.getHoverRow(), -1);
}

// The selection must not keep blocks that have left the riff. Both deletions fall into the
// transaction opened here by the caller, so a single undo brings back both blocks.
TEST_F (NoteMaps, DeletingStrumBlocksEmptiesTheirSelection)
{
    auto a = h.addStrum (960, 1440), b = h.addStrum (1920, 2400);
    h.selection.selectStrumBlock (a);
    h.selection.selectStrumBlock (b);
    model.beginNewTransaction ("Delete Selected Strum", true);
    h.pianoRoll->deleteSelectedStrumBlocks();
    EXPECT_TRUE (h.selection.selectedStrumBlocks.empty());
    EXPECT_TRUE (riff.getStrumBlocks().empty());
    model.undo();
    EXPECT_EQ (riff.getStrumBlocks().size(), 2u);
}

// Vertical travel changes velocity by one per full 14 px, counted from the press and not from the
// previous drag event: -28 gives base + 2, and going back to -13 gives base again, as 13 px is
// less than one step. Upwards is louder.
TEST_F (NoteMaps, DraggingADrawnNoteSetsItsVelocityAndEndInPlace)
{
    auto& map = *h.pianoRoll;
    h.tools.setForcedTool (EditToolState::Draw);
    const float y = (float) map.getRowYRange (20).getStart() + 4.0f;
    const juce::Point<float> start (map.tickToX (480) + 1.0f, y);
    h.press (map, start);
    ASSERT_EQ (riff.getLane (20).size(), 1);
    auto note = riff.getLane (20).getNotes().front();
    const int base = h.riffer.defaultNoteVelocity.load();
    // Empties the dirty queue first, as the loop below does after each case, so that a flag found
    // later must come from the latest drag.
    while (h.riffer.processNextDirtyItem()) {}

    struct Case { float dy; int velocity; };
    for (const auto c : { Case { -14.0f, base + 1 }, Case { -28.0f, base + 2 }, Case { -13.0f, base }, Case { 28.0f, base - 2 } })
    {
        h.dragTo (map, start + juce::Point<float> (0.0f, c.dy));
        EXPECT_EQ (note->velocity, c.velocity) << c.dy;
        // A velocity change alone re-renders the note and tells the player.
        EXPECT_EQ (static_cast<VTRiffToneNote&> (*note).messages.noteOn.getVelocity(), c.velocity);
        EXPECT_TRUE (h.riffer.isDirty (riffDirtyToneNotes) || h.riffer.isDirty (riffDirtyFull)) << c.dy;
        while (h.riffer.processNextDirtyItem()) {}
    }
    h.dragTo (map, start + juce::Point<float> (100.0f, 0.0f));
    // The pointer is 1 + 100 px right of tick 480, which is 101 / ppt ticks. Divided by 120 that
    // gives grid steps, 480 / 120 = 4 steps are added for the note's start, and the sum is rounded
    // up, so the end lands on the grid line at or after the pointer.
    EXPECT_EQ (note->endTick, (int) std::ceil ((100.0 + 1.0) / h.ppt / 120.0 + 480.0 / 120.0) * 120);
    h.release (map, start + juce::Point<float> (100.0f, 0.0f));
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Add Note");
}

// A gesture opens one transaction however many drag events it has. Dragging out and back leaves
// the note at 960 and still counts as one step named "Move Notes".
TEST_F (NoteMaps, MoveDragsAreOneStepAndCopiesGoWithTheirUndo)
{
    auto& map = *h.pianoRoll;
    auto n = h.addTone (960, 1200, 2, 3);
    const auto c = h.centreOf (map, *n);
    const int before = model.getNumTransactions();

    h.press (map, c);
    h.dragTo (map, c + juce::Point<float> (56.0f, 0.0f));
    EXPECT_EQ (n->startTick, 1440);
    h.dragTo (map, c);
    h.release (map, c);
    EXPECT_EQ (n->startTick, 960);
    EXPECT_EQ (model.getNumTransactions(), before + 1);
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Move Notes");

    // Copy-move: the copy moves, the original stays, undo removes the copy.
    h.tools.setForcedTool (EditToolState::Duplicate);
    h.press (map, c);
    h.dragTo (map, c + juce::Point<float> (112.0f, 0.0f));
    h.release (map, c + juce::Point<float> (112.0f, 0.0f));
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Copy-Move Notes");
    // The lane holds original and copy, and n still points to the original, which has kept its
    // start. One undo takes back both the copying and the move.
    EXPECT_EQ (riff.getLane (n->getPitchIndex()).size(), 2);
    EXPECT_EQ (n->startTick, 960);
    model.undo();
    EXPECT_EQ (riff.getLane (n->getPitchIndex()).size(), 1);
}

// The note is 500 ticks long, so it fits up to a start of 3840 - 500 = 3340. The last grid start
// that fits is 27 * 120 = 3240, and the end is then 3740, short of the riff's end.
TEST_F (NoteMaps, MovesStopAtTheRiffEndOnTheGrid)
{
    auto& map = *h.pianoRoll;
    h.riffer.setNumMeasures (2);   // 3840 ticks
    // The map's width follows the riff's length, so it is brought up to date after the measure
    // count changes and before any pixel position is computed.
    map.updateZoomAndWidth();
    auto n = h.addTone (3000, 3500, 2, 3);
    const auto c = h.centreOf (map, *n);
    h.press (map, c);
    h.dragTo (map, c + juce::Point<float> (100.0f, 0.0f));
    // The end is cut at the riff's end, then lowered to the grid.
    EXPECT_LE (n->endTick, 3840);
    EXPECT_EQ (n->startTick % 120, 0);
    h.release (map, c + juce::Point<float> (100.0f, 0.0f));
}

// The first drag step is 56 px across and 2 px down, which fixes the move as horizontal. The later
// 60 px upwards are five rows of 12 px, yet the pitch stays and only the start moves, by 960
// ticks.
TEST_F (NoteMaps, ShiftKeepsTheAxisOfTheFirstStep)
{
    auto& map = *h.pianoRoll;
    auto n = h.addTone (960, 1200, 2, 3);
    const int pitch = n->getPitchIndex();
    const auto c = h.centreOf (map, *n);
    h.selection.setNoteSelected (true, true, n);   // Shift leaves the selection as it is
    // The tool state has Shift flags of its own besides the modifiers in the mouse event, so both
    // are set before the press.
    h.tools.shiftDown = h.tools.ctrlOrShiftDown = true;
    h.press (map, c, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    h.dragTo (map, c + juce::Point<float> (56.0f, 2.0f));
    h.dragTo (map, c + juce::Point<float> (112.0f, -60.0f));
    EXPECT_EQ (n->getPitchIndex(), pitch);
    EXPECT_EQ (n->startTick, 960 + 960);
    h.release (map, c);
}

// The selection moves as a group with one shared step, limited by whichever note reaches its range
// first. Types 2 and 9 become 3 and 10 on the way down, and 0 and 7 on the way up, so their
// distance of 7 survives both limits.
TEST_F (NoteMaps, FxMovesLowerTheTypeUpwardsWithinItsRange)
{
    auto& map = *h.pianoRoll;
    auto a = h.addFx (960, 1200, 2), b = h.addFx (1440, 1680, 9);
    h.selection.setNoteSelected (true, false, a);
    h.selection.setNoteSelected (true, false, b);
    const auto c = h.centreOf (map, *a);
    h.press (map, c);
    h.dragTo (map, c + juce::Point<float> (0.0f, 60.0f));   // down raises, at most to 10 for b
    EXPECT_EQ (b->getProperty (notePropFxType), 10);
    EXPECT_EQ (a->getProperty (notePropFxType), 3);
    h.dragTo (map, c + juce::Point<float> (0.0f, -200.0f));  // up lowers, a stops at 0
    EXPECT_EQ (a->getProperty (notePropFxType), 0);
    EXPECT_EQ (b->getProperty (notePropFxType), 7);
    h.release (map, c);
}

// Here upwards raises the type, the opposite of a move in the piano roll. Full steps of 20 px
// count from the press: 19 px keeps type 4, 20 px gives 5 and 40 px gives 6.
TEST_F (NoteMaps, TheFxTypeDragStepsEveryTwentyPixels)
{
    auto& map = *h.stringMap;
    auto fx = h.addFx (960, 1200, 4);
    h.selection.setNoteSelected (true, true, fx);
    const auto c = h.centreOf (map, *fx);
    h.press (map, c);
    struct Case { float up; int type; };
    for (const auto k : { Case { 19.0f, 4 }, Case { 20.0f, 5 }, Case { 40.0f, 6 } })
    {
        map.updateFxArticulation ((int) (c.y - k.up));
        EXPECT_EQ (fx->getProperty (notePropFxType), k.type) << k.up;
    }
    h.release (map, c);
}

// The return value tells JUCE whether the key was used; false lets it travel on to the parent
// components. The checks build on each other, since the left arrow moves the selection from b to a
// and the later keys edit a.
TEST_F (NoteMaps, KeysMapToCommandsAndNothingWhileAButtonIsHeld)
{
    auto& map = *h.pianoRoll;
    auto a = h.addTone (960, 1200, 2, 3), b = h.addTone (1440, 1680, 2, 3);
    h.selection.setNoteSelected (true, true, b);

    using K = juce::KeyPress;
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (map.keyPressed (K (K::leftKey, none, 0)));      // 32: the previous note
    EXPECT_EQ (h.selection.selectedNotes.front(), a);
    const int pitch = a->getPitchIndex();
    EXPECT_TRUE (map.keyPressed (K (K::rightKey, ctrl, 0)));     // 20: pitch +1
    EXPECT_EQ (a->getPitchIndex(), pitch + 1);
    EXPECT_TRUE (map.keyPressed (K (K::rightKey, shift, 0)));    // 27: a grid step later
    EXPECT_EQ (a->startTick, 1080);
    EXPECT_TRUE (map.keyPressed (K (K::upKey, ctrl, 0)));        // 28: velocity +1
    EXPECT_EQ (a->velocity, 101);
    EXPECT_FALSE (map.keyPressed (K ('L', none, 'l')));          // "L" needs Alt
    EXPECT_FALSE (map.keyPressed (K ('Q', none, 'q')));

    // With a mouse button down even a mapped key is refused and the pitch stays, so a key cannot
    // alter notes in the middle of a drag.
    h.heldButtons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (map.keyPressed (K (K::rightKey, ctrl, 0)));
    EXPECT_EQ (a->getPitchIndex(), pitch + 1);
}

// Raising the top note has no effect and opens no transaction, so undo gets no empty step.
// Repeated presses join one step while the gap is under 2000 ms: 1900 joins, exactly 2000 opens
// another.
TEST_F (NoteMaps, PitchStepsStayInRangeAndGroupWithinTwoSeconds)
{
    auto& map = *h.pianoRoll;
    auto top = h.addTone (960, 1200, 5, 20);     // MIDI 84: the top row
    h.selection.setNoteSelected (true, true, top);
    const int before = model.getNumTransactions();
    map.changeSelectionPitch (1);
    EXPECT_EQ (top->getMidiNote(), 84);
    EXPECT_EQ (model.getNumTransactions(), before);

    struct Case { juce::int64 gap; int newSteps; };
    for (const auto c : { Case { 1900, 0 }, Case { 2000, 1 } })
    {
        const int count = model.getNumTransactions();
        map.changeSelectionPitch (-1);          // the first press after a gesture always opens one
        h.clock += c.gap;
        map.changeSelectionPitch (-1);
        // One step comes from the first press, plus one more if the gap was too long. Each round
        // lowers the note by two semitones, from 84 to 80 in all, which stays inside the range.
        EXPECT_EQ (model.getNumTransactions(), count + 1 + c.newSteps) << c.gap;
        h.clock += 5000;
        h.press (map, { -50.0f, -50.0f });      // a press starts the next gesture
        h.release (map, { -50.0f, -50.0f });
        // The press outside the notes can change the selection, so the note is selected again
        // before the next round.
        h.selection.setNoteSelected (true, true, top);
    }
}

// The step is the lead's change, 127 - 100 = +27, added to each selected note. For b that would be
// 154, so it is held at 127.
TEST_F (NoteMaps, VelocityCommandsClampAndPopArticulationFollows)
{
    auto& map = *h.pianoRoll;
    auto a = h.addTone (960, 1200, 2, 3, 100), b = h.addTone (1440, 1680, 3, 3, 127);
    h.selection.setNoteSelected (true, false, a);
    h.selection.setNoteSelected (true, false, b);
    map.applyPropertyToSelection (notePropVelocity, 127, false);    // relative to the lead: +27
    EXPECT_EQ (a->velocity, 127);
    EXPECT_EQ (b->velocity, 127);
    EXPECT_EQ (a->getProperty (notePropArticulation), 1);          // sustain at full velocity pops
    const int count = model.getNumTransactions();
    // Both notes are at the limit already, so the command must notice that no value would change
    // before it opens a transaction.
    map.changeSelectionVelocity (10);                               // nothing changes: no step
    EXPECT_EQ (model.getNumTransactions(), count);
}

// Notes, legato notes and strum blocks all take the same velocity step. Articulation follows
// velocity for tones and blocks, 0 being sustain and 1 pop, whereas the legato type is a separate
// property that a velocity edit must leave alone.
TEST_F (NoteMaps, StrumBlocksAndLegatoNotesFollowAVelocityEditToo)
{
    auto& map = *h.pianoRoll;
    auto lead = h.addTone (960, 1200, 2, 3, 100);
    auto block = h.addStrum (1920, 2400);                           // velocity 100, sustain
    auto legato = model.addNoteInRow (riffLanes::legatoLane, 2880);
    model.setNoteLegatoType (legato, 1);
    h.selection.setNoteSelected (true, false, lead);
    h.selection.setNoteSelected (true, false, legato);
    h.selection.selectStrumBlock (block);

    model.beginNewTransaction ("Change Velocity", true);
    map.applyPropertyToSelection (notePropVelocity, 127, false);    // +27 for every element
    EXPECT_EQ (block->velocity, 127);
    EXPECT_EQ (block->getArticulation(), 1);                        // the block pops as well
    EXPECT_EQ (legato->getProperty (notePropLegatoType), 1);        // the legato type stays

    model.beginNewTransaction ("Change Velocity", true);
    // The lead goes from 127 to 100, a step of -27, so the block returns to 100 too. Leaving full
    // velocity turns pop back into sustain.
    map.applyPropertyToSelection (notePropVelocity, 100, false);    // back down: sustain again
    EXPECT_EQ (block->getArticulation(), 0);
    EXPECT_EQ (lead->getProperty (notePropArticulation), 0);

    // A legato type edit keeps the note's velocity.
    const int velocity = legato->velocity;
    model.beginNewTransaction ("Change Legato", true);
    map.applyPropertyToSelection (notePropLegatoType, 0, true);
    EXPECT_EQ (legato->getProperty (notePropLegatoType), 0);
    EXPECT_EQ (legato->velocity, velocity);
}

// An auditioned note holds a slot until it is released. With 100 slots taken, the 101st audition
// has to free one, and without a note-off for the displaced note that note would hang.
TEST_F (NoteMaps, AuditionReusesTheOldestSlotAndReleasesEverythingAtTheEnd)
{
    auto& map = *h.pianoRoll;
    std::vector<RiffNotePtr> notes;
    for (int i = 0; i < 101; ++i)
        notes.push_back (h.addFx (i * 10, i * 10 + 5, i % 8));
    for (int i = 0; i < 100; ++i)
        map.auditionNote (notes[(size_t) i], true);
    // Discards the messages of the first 100 auditions, so that what is taken next belongs to the
    // 101st alone.
    h.controller.takeMessages();
    map.auditionNote (notes[100], true);
    const auto sent = describe (h.controller.takeMessages());
    // The oldest slot's note is released, and its slot takes the new note.
    const auto oldestOff = "off " + juce::String (notes[0]->getNoteNumber()) + " 80";
    EXPECT_NE (std::find (sent.begin(), sent.end(), oldestOff), sent.end());
    int busy = 0;
    for (int s = 0; s < RiffMapBase::numAuditionSlots; ++s)
        busy += map.getAuditionKey (s) >= 0 ? 1 : 0;
    EXPECT_EQ (busy, 100);

    // Destroying a map releases the notes it still holds. The string map goes first and sends
    // nothing, which shows that slots belong to a map and are not shared; the piano roll then
    // sends one message for each of its 100 busy slots.
    h.stringMap.reset();   // the other map had nothing pending
    EXPECT_TRUE (h.controller.takeMessages().empty());
    h.pianoRoll.reset();
    EXPECT_EQ (h.controller.takeMessages().size(), 100u);
}

// Each audition sends four messages. The first carries 91 each time, while the third steps through
// 93, 94, 95 and 96 and wraps to 93 on the fifth, so the position in the cycle is kept between
// calls.
TEST_F (NoteMaps, MuteStrumAuditionsCycleThroughTheirKeys)
{
    auto x1 = h.addStrum (960, 1200, VTRiffStrumBlock::typeMute1);
    std::vector<int> keys;
    for (int i = 0; i < 5; ++i)
    {
        h.pianoRoll->auditionStrumBlock (x1, false);
        const auto m = h.controller.takeMessages();
        ASSERT_EQ (m.size(), 4u);
        EXPECT_EQ (m[0].data1, 91);
        keys.push_back (m[2].data1);
    }
    EXPECT_EQ (keys, (std::vector<int> { 93, 94, 95, 96, 93 }));
}

// An empty, reversed or negative range has no usable width to divide the view by, so zoom and
// scroll position must both stay as they were.
TEST_F (NoteMaps, ZoomRangesThatGiveNoZoomChangeNothing)
{
    auto& map = *h.pianoRoll;
    const float zoom = h.zoom;
    const int start = h.pianoHost->viewStart();
    for (const auto& r : { std::pair<double, double> { 0.5, 0.5 }, { 0.6, 0.2 }, { 0.0, -1.0 } })
    {
        map.zoomToRange (r.first, r.second, false);
        EXPECT_EQ (h.zoom, zoom);
        EXPECT_EQ (h.pianoHost->viewStart(), start);
    }
    const float scale = h.verticalScale;
    h.pianoPane->zoomToVerticalRange ({ 0.5, 0.5 }, true);
    EXPECT_EQ (h.verticalScale, scale);

    // A tenth of the riff across the 1000 px view.
    map.zoomToRange (0.0, 0.1, false);
    // To fill 1000 px with a tenth of the riff the whole content must be 1000 / 0.1 = 10000 px
    // wide, 20 px of which are not ticks. The rest divided by the length is pixels per tick, and
    // dividing by the scale at zoom 1 gives the zoom.
    EXPECT_NEAR (h.zoom, (10000.0 - 20.0) / h.riffer.getLengthTicks() / riffScale::pixelsPerTickAtZoom1, 1.0e-3);
    // This range would need a content width of ten million pixels, so the zoom stops at its
    // maximum.
    map.zoomToRange (0.0, 0.0001, false);
    EXPECT_EQ (h.zoom, riffScale::maximumZoom);
}

// Zooming changes the x of a tick, so the view has to scroll by the same amount. With the view at
// 300, x 700 is 400 px into the window, and the tick there must still be about 400 px in
// afterwards.
TEST_F (NoteMaps, ZoomAtXKeepsTheTickUnderThePointer)
{
    auto& map = *h.pianoRoll;
    h.pianoHost->scrollTo (300);
    const int x = 700;                        // in the map's coordinates
    const int tick = map.xToTick ((float) x);
    const int onScreen = x - h.pianoHost->viewStart();
    map.zoomAtX (x, 1.0f);
    // The tolerance covers rounding, since both the tick and the view's start are whole numbers.
    EXPECT_NEAR (map.tickToX (tick) - (float) h.pianoHost->viewStart(), (float) onScreen, 1.5f);
    EXPECT_FLOAT_EQ (h.zoom, 1.2f);
}

// Adding a note right after another on the same string also edits the earlier one: with release
// type 1 its end goes from 480 to 500, 20 ticks into the new note, and its next-on-string pointer
// is set to the new note. The new note takes its fret from it too.
TEST_F (NoteMaps, StringMapAddNoteStretchesAndRelinksThePreviousNote)
{
    auto& map = *h.stringMap;
    auto previous = h.addTone (0, 480, 2, 5);
    previous->releaseType = 1;
    h.tools.setForcedTool (EditToolState::Draw);
    const float y = (float) map.getRowYRange (riffLanes::firstStringLane + 2).getStart() + 4.0f;
    h.press (map, { map.tickToX (480) + 1.0f, y });
    h.release (map, { map.tickToX (480) + 1.0f, y });
    ASSERT_EQ (riff.getLane (riffLanes::firstStringLane + 2).size(), 2);
    auto added = riff.getLane (riffLanes::firstStringLane + 2).getNotes().back();
    EXPECT_EQ (previous->endTick, 480 + 20);
    EXPECT_EQ (previous->nextOnString, added.get());
    EXPECT_EQ (added->getProperty (notePropFret), 5);      // the fret of the note before it
}

// Counts near-white pixels in a one-pixel column, 500 high, at the hovered tick. The pointer moves
// only once, before the tool changes, so the line must come from the remembered position. The wide
// margins, under 50 against over 400, leave room for other bright pixels.
TEST_F (NoteMaps, TheSplitLineShowsOnlyInSplit)
{
    auto& map = *h.pianoRoll;
    map.mouseMove (mouseEventAt (map, { map.tickToX (960), 300.0f }));
    auto column = [&] { return vgk::test::countPixelsNear (vgk::test::snapshot (map), { (int) map.tickToX (960), 0, 1, 500 }, juce::Colours::white, 2); };
    EXPECT_LT (column(), 50);
    h.tools.setForcedTool (EditToolState::Split);
    EXPECT_GT (column(), 400);
}

TEST_F (NoteMaps, InPlaceEditsRaceWithNothingWhileTheGeneratorRuns)
{
    // Drawn-note drags and paints (which clear stale links) while the player's generator
    // thread renders (run under ThreadSanitizer by make tsan).
    NoteMapsHarness live (true);
    auto& map = *live.pianoRoll;
    for (int i = 0; i < 12; ++i)
        live.addTone (i * 240, i * 240 + 200, i % 6, 2);
    const auto pitchNotes = [&live]
    {
        int count = 0;
        for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
            count += live.riffer.getRiff().getLane (lane).size();
        return count;
    };
    const int before = pitchNotes();
    live.tools.setForcedTool (EditToolState::Draw);
    // Strokes start at tick 4000, beyond the prepared notes, which end at 2840, and each uses its
    // own row from 10 to 29. No stroke can hit an existing note, so each one must add exactly one.
    for (int round = 0; round < 20; ++round)
    {
        const float y = (float) map.getRowYRange (10 + round % 20).getStart() + 4.0f;
        const juce::Point<float> p (map.tickToX (4000 + round * 240) + 1.0f, y);
        live.press (map, p);
        live.dragTo (map, p + juce::Point<float> (40.0f, -30.0f));
        live.release (map, p + juce::Point<float> (40.0f, -30.0f));
        vgk::test::snapshot (map);
        juce::Thread::sleep (2);
    }
    EXPECT_EQ (pitchNotes(), before + 20) << "every stroke drew one note";

    // The player holds what the riff says: what the generator left equals a full render.
    live.riffer.stopGeneratorThread();
    while (live.riffer.processNextDirtyItem()) {}
    live.riffer.applyPendingChanges();
    const auto events = [&]
    {
        std::vector<TimedMessage> all;
        live.riffer.collectSortedEvents (all);
        std::vector<std::pair<double, std::string>> out;
        // The notes: a full render also restates the controllers' starting values at 0,
        // which no note edit touches.
        for (const auto& e : all)
            if (e.message.isNoteOnOrOff())
                out.emplace_back (e.getTime(), e.message.getDescription().toStdString());
        std::sort (out.begin(), out.end());   // events at one time may come in any track order
        return out;
    };
    const auto raced = events();
    // Marks everything dirty and renders again from the riff. An edit the generator had missed or
    // rendered from a half-changed note would show as a difference between the two lists.
    live.riffer.setDirtyFlag (riffDirtyFull);
    while (live.riffer.processNextDirtyItem()) {}
    live.riffer.applyPendingChanges();
    // Two empty lists would compare equal, so the first must hold events for the comparison to
    // mean something.
    EXPECT_FALSE (raced.empty());
    EXPECT_EQ (raced, events());
}
} // namespace

namespace
{
// A loaded riff can hold any number in these fields, and painting uses them to look up images and
// labels. The values are therefore written straight into the notes, and a valid snapshot shows
// that painting ran to its end. The image getters answer an unknown index, negative ones included,
// with an invalid image.
TEST_F (NoteMaps, ValuesFromRiffFilesOutsideTheirTablesDrawNothing)
{
    auto fx = h.addFx (960, 1440, 3);
    fx->getPropertyRef (notePropFxType) = 77;
    auto tone = h.addTone (1920, 2400, 2, 3);
    tone->articulation = 42;
    tone->releaseType = -5;
    auto legato = h.riffer.createLegatoNote (0, 80, 2880, 3360);
    legato->getPropertyRef (notePropLegatoType) = 9;
    legato->renderMidi();
    riff.addNote (legato);
    h.labelMode = 99;
    for (auto* map : { (RiffMapBase*) h.pianoRoll.get(), (RiffMapBase*) h.stringMap.get() })
        EXPECT_TRUE (vgk::test::snapshot (*map).isValid());
    EXPECT_TRUE (vgk::test::snapshot (h.ruler).isValid());
    EXPECT_FALSE (getRiffEditorImages().getArticulationImage (42).isValid());
    EXPECT_FALSE (getRiffEditorImages().getLegatoImage (9).isValid());
    EXPECT_FALSE (getRiffEditorImages().getAuxLaneImage (-1).isValid());
}

// The menu is shown asynchronously, so its result can arrive after the map is gone. The callback
// must cope with that and must not pass on the result 0, which JUCE gives for a dismissed menu, as
// a command.
TEST_F (NoteMaps, TheContextMenuOutlivesItsMapSafely)
{
    vgk::test::ScopedDesktopWindow window (h.viewer);
    auto& map = *h.pianoRoll;
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    h.press (map, { 200.0f, 200.0f }, right);
    EXPECT_TRUE (map.isContextMenuShowing());
    EXPECT_GT (map.getContextMenu().getNumItems(), 15);
    // Destroys the map while its menu is open; the reference above dangles from here on. The
    // dismissal and the pumped messages then give the menu's callback the chance to run without
    // its map.
    h.pianoRoll.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    vgk::test::pumpMessages (50);
    EXPECT_TRUE (h.viewer.calls.empty() || h.viewer.calls.back() != "command 0");
}
} // namespace

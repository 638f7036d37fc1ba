// Hover, presses, clicks and the cursor of the note maps.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riff/RiffEditModel.h"
#include "riff/edits/NotePropertyActions.h"
#include "riff/edits/StrumBlockActions.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "widgets/VTLookAndFeelV1.h"

#include <cmath>

namespace
{
/** The row of a note in a map: its pitch index in the piano roll; its string for a tone note
    in the string map. */
int rowOfNote (const VTRiffNote& n, bool pianoRoll) noexcept
{
    return ! pianoRoll && n.isToneNote() ? n.getString() : n.getPitchIndex();
}
} // namespace

// Gives the lowest and highest row that a block covers. In the piano roll these are pitch rows; in
// the string map they are string numbers, to which callers add firstStringLane before asking for
// pixels. A first row of -1 means the block has no place to be hit.
std::pair<int, int> RiffMapBase::strumBlockRows (const VTRiffStrumBlock& block) const
{
    if (pianoRoll)
        return { block.getDisplayPitch (false) - riffLanes::lowestPitch, block.getDisplayPitch (true) - riffLanes::lowestPitch };
    // Down and up strums take their strings from the notes they generate, so without notes there
    // is no extent to show.
    if (block.getStrumType() <= VTRiffStrumBlock::typeUp && block.getGeneratedNotes().empty())
        return { -1, -1 };
    return { block.getDisplayString (false), block.getDisplayString (true) };
}

// Hit test by pixel for the string map, where mouseMove uses it. The first matching block in riff
// order wins.
StrumBlockPtr RiffMapBase::findStrumBlockUnder (juce::Point<int> p) const
{
    const int t = xToTick ((float) p.x);
    // Held for the whole walk, so the list cannot change under the loop.
    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (const auto& block : riff.getStrumBlocks())
    {
        const auto rows = strumBlockRows (*block);
        if (rows.first < 0)
            continue;
        const int top = getRowYRange (rows.second + riffLanes::firstStringLane).getStart();
        const int bottom = getRowYRange (rows.first + riffLanes::firstStringLane).getEnd();
        // The start tick belongs to the block and the end tick does not, so of two blocks that
        // touch, the later one is hit at the border. A block without length is never hit.
        if (top <= p.y && p.y <= bottom && block->startTick <= t && t < juce::jmax (block->startTick, block->endTick))
            return block;
    }
    return nullptr;
}

// Records in the tool manager whether the pointer is near the start or the end of the note;
// updateState runs after this in mouseMove, so the flags are ready for it.
void RiffMapBase::testNoteEdges (const juce::MouseEvent& e, const RiffNotePtr& note)
{
    auto& m = *ctx.toolManager;
    const float p = e.position.x;
    const float left = tickToX (note->startTick);
    const float right = (float) (note->endTick - note->startTick) * getPixelsPerTick() + left;
    const float dL = std::abs (p - left), dR = std::abs (p - right);
    m.edgeNote = note;
    const bool nearL = dL <= (float) edgeTolerancePx, nearR = dR <= (float) edgeTolerancePx;
    // On a narrow note both edges can be in reach, and the nearer one wins. Distances of 2 and 3
    // pixels pick the start; equal distances pick the end.
    if (nearL && nearR)
    {
        m.awayFromNoteEdge = false;
        m.edgeIsStart = dR > dL;
    }
    else if (nearL || nearR)
    {
        m.awayFromNoteEdge = false;
        m.edgeIsStart = nearL;
    }
    else
        m.awayFromNoteEdge = true;
}

// The same test as for notes, for a block's start and end. When neither edge is near, edgeIsStart
// keeps its former value and means nothing until the away flag is cleared.
void RiffMapBase::testStrumBlockTimeEdges (int x, const StrumBlockPtr& block)
{
    auto& m = *ctx.toolManager;
    const float dL = std::abs ((float) x - tickToX (block->startTick));
    const float dR = std::abs ((float) x - tickToX (block->endTick));
    m.edgeStrumBlock = block;
    const bool nearL = dL <= (float) edgeTolerancePx, nearR = dR <= (float) edgeTolerancePx;
    m.awayFromStrumTimeEdge = ! (nearL || nearR);
    if (nearL && nearR)
        m.edgeIsStart = dR > dL;
    else if (nearL || nearR)
        m.edgeIsStart = nearL;
}

// Tests the top and bottom edges first, because a grab there changes the strings; only when
// neither is near do the time edges get their turn. At a corner the string edge therefore wins.
void RiffMapBase::testStrumBlockEdges (const juce::MouseEvent& e, const StrumBlockPtr& block)
{
    auto& m = *ctx.toolManager;
    // Blocks with fewer than three played strings, and types past typeUp, offer no string edge, so
    // only their time edges are tested.
    if (block->getStrumType() > VTRiffStrumBlock::typeUp || block->getChord().countPlayedStrings() < 3)
    {
        testStrumBlockTimeEdges ((int) e.position.x, block);
        return;
    }
    const auto rows = strumBlockRows (*block);
    // Piano roll rows already count from the first pitch lane; string rows have to be moved to the
    // string lanes.
    const int offset = pianoRoll ? 0 : riffLanes::firstStringLane;
    const float q = e.position.y;
    const float dT = std::abs (q - (float) getRowYRange (rows.second + offset).getStart());
    const float dB = std::abs (q - (float) getRowYRange (rows.first + offset).getEnd());
    const bool nearT = dT <= (float) edgeTolerancePx, nearB = dB <= (float) edgeTolerancePx;
    if (nearT || nearB)
    {
        m.edgeStrumBlock = block;
        m.awayFromStrumStringEdge = false;
        // True for the top edge. If both are in reach the nearer one counts, and a tie goes to the
        // bottom.
        m.edgeIsFirstString = nearT && nearB ? dB > dT : nearT;
        return;
    }
    m.awayFromStrumStringEdge = true;
    testStrumBlockTimeEdges ((int) e.position.x, block);
}

// Works out what is under the pointer and which edge is near, then lets the tool manager derive
// its state. mouseDown calls it too, so it must not depend on a real movement.
void RiffMapBase::mouseMove (const juce::MouseEvent& e)
{
    auto& m = *ctx.toolManager;
    const auto p = e.getPosition();
    if (getLocalBounds().contains (p))
        std::tie (hoverRow, hoverTick) = pixelToRowAndTick (p);
    else
        hoverRow = hoverTick = -1;

    RiffNotePtr note;
    StrumBlockPtr block;
    if (hoverRow >= 0 && hoverTick >= 0)
    {
        const int lane = laneOfHoverRow (hoverRow);
        if (lane < riffLanes::numLanes)
            note = riff.getLane (lane).getNoteAt (hoverTick);
        // A strum block is looked up only where no note was found, so in the lane lookup notes win
        // over blocks.
        if (note == nullptr)
            block = pianoRoll ? riff.findStrumBlockAt (hoverTick, hoverRow) : findStrumBlockUnder (p);
    }

    // Repaints only when the hovered element changes. The split tool is the exception, as it
    // follows the pointer within the same note.
    if (note == m.hoveredNote && block == m.hoveredStrumBlock)
    {
        if (m.getState() == EditToolState::Split)
            repaint();
    }
    else
    {
        m.hoveredNote = note;
        m.hoveredStrumBlock = block;
        repaint();
    }

    // A selected note or strum block under the pointer wins over the lane lookup.
    m.edgeNote = nullptr;
    const auto& sel = *ctx.selection;
    RiffNotePtr selectedHit;
    // Both ends are included, so the pointer still catches a selected note exactly at its end
    // tick, where the next note may already begin. That keeps its end edge within reach.
    for (const auto& n : sel.selectedNotes)
        if (n->startTick <= hoverTick && hoverTick <= n->endTick && rowOfNote (*n, pianoRoll) == hoverRow)
        {
            selectedHit = n;
            break;
        }
    if (selectedHit != nullptr)
    {
        testNoteEdges (e, selectedHit);
        m.hoveredNote = selectedHit;
    }
    else if (m.hoveredNote != nullptr)
        testNoteEdges (e, m.hoveredNote);
    else
        m.awayFromNoteEdge = true;

    m.edgeStrumBlock = nullptr;
    StrumBlockPtr selectedBlock;
    for (const auto& b : sel.selectedStrumBlocks)
    {
        const auto rows = strumBlockRows (*b);
        // Ticks and rows are both inclusive here. rows.first must be the lower number, as
        // strumBlockRows returns it.
        if (b->startTick <= hoverTick && hoverTick <= b->endTick && rows.first <= hoverRow && hoverRow <= rows.second)
        {
            selectedBlock = b;
            break;
        }
    }
    if (selectedBlock != nullptr)
    {
        testStrumBlockEdges (e, selectedBlock);
        m.hoveredStrumBlock = selectedBlock;
    }
    else if (m.hoveredStrumBlock != nullptr)
        testStrumBlockEdges (e, m.hoveredStrumBlock);
    else
        m.awayFromStrumTimeEdge = true;

    // Comes last because it has to see the hover and edge values set above.
    m.updateState();
}

void RiffMapBase::mouseEnter (const juce::MouseEvent& e)
{
    // Modifiers may have changed while the pointer was elsewhere, so they are read again on entry.
    modifierKeysChanged (e.mods);
}

void RiffMapBase::mouseExit (const juce::MouseEvent& e)
{
    // Leaving the map ends a gesture as a release does; without a press there is nothing to
    // end (a release would stop the strum preview and choke every voice).
    if (e.mods.isAnyMouseButtonDown())
        mouseUp (e);
    hoverRow = hoverTick = -1;
    repaint();
}

juce::MouseCursor RiffMapBase::getMouseCursor()
{
    if (middleButtonDown)
        return dragHandCursor;
    return getEditToolCursor (getEditToolCursorSet(), getToolState(), cursorScale);
}

// Listeners are told only when there was something to deselect, so clicks on empty space stay
// quiet.
void RiffMapBase::clearSelectionIfAny()
{
    if (! ctx.selection->isEmpty())
    {
        ctx.selection->deselectAll();
        notifySelectionChanged();
    }
}

// Routes a press in a fixed order of priority: middle button, double click, popup menu, strum
// tool, strum block under the pointer, clicks with Ctrl or Shift, and finally plain clicks. Each
// branch returns, so moving one changes which action wins.
void RiffMapBase::mouseDown (const juce::MouseEvent& e)
{
    auto& m = *ctx.toolManager;
    copiesInserted = false;
    if (ctx.keyTargetIsNoteMap != nullptr)
        *ctx.keyTargetIsNoteMap = true;
    // Makes the next pitch step open its own undo step, even within two seconds of the last one.
    newEditGesture = true;
    pressPosition = e.mouseDownPosition.roundToInt();
    fxDragY = pressPosition.y;
    // Where the view stood at the press, kept so that later movement can be measured from a fixed
    // point.
    viewPositionAtPress = getViewport() != nullptr ? getViewport()->getViewPosition() : juce::Point<int>();

    if (e.mods.isMiddleButtonDown() != middleButtonDown)
    {
        middleButtonDown = e.mods.isMiddleButtonDown();
        updateMouseCursor();
    }
    if (middleButtonDown)
        return;

    // A pointer held still near an edge keeps the view scrolling: the drag repeats.
    juce::Desktop::getInstance().beginDragAutoRepeat (dragRepeatMs);
    // Separates this gesture from the edits before it; the tools below begin named transactions of
    // their own.
    editModel.beginNewTransaction ({}, true);

    // A double click adds a note only on empty space with the Normal or Draw tool. Over a note or
    // block it does nothing more, and it returns before the single-click handling.
    if (e.getNumberOfClicks() == 2)
    {
        const auto state = m.getState();
        if (hoverTick >= 0 && hoverRow >= 0 && m.hoveredNote == nullptr && m.hoveredStrumBlock == nullptr
            && (state == EditToolState::Normal || state == EditToolState::Draw))
            addNoteAt (pressPosition.x);
        return;
    }

    // Refreshes hover and state for the exact press position, which may differ from the last
    // movement seen.
    mouseMove (e);
    const auto state = m.getState();
    if (e.mods.isPopupMenu())
    {
        handlePopupClick (e);
        return;
    }
    // If the grid cell is already taken, addStrumBlockAt returns false and the press goes on to
    // the checks below.
    if (state == EditToolState::Strum && addStrumBlockAt (pressPosition.x))
        return;
    if (state != EditToolState::Strum && m.hoveredStrumBlock != nullptr)
    {
        strumBlockMouseDown (e);
        return;
    }
    // With Ctrl or Shift held, a press on empty space keeps the selection, so that more elements
    // can be added to it.
    if (m.ctrlOrShiftDown)
    {
        if (state == EditToolState::Draw)
            addNoteAt (pressPosition.x);
        else if (m.hoveredNote != nullptr)
            applyToolToNote (e);
        return;
    }
    // The pointer is outside the rows or the time range, so there is nothing to edit and even the
    // Draw tool only clears the selection.
    if (hoverTick < 0 || hoverRow < 0)
        clearSelectionIfAny();
    else if (m.hoveredNote != nullptr)
    {
        if (state == EditToolState::Draw)
            addNoteAt (pressPosition.x);
        else
            applyToolToNote (e);
    }
    else if (state == EditToolState::Draw)
        addNoteAt (pressPosition.x);
    else if (m.hoveredStrumBlock == nullptr && state != EditToolState::Strum)
        clearSelectionIfAny();
}

// Settles the selection first and then applies the tool, because erase, split and glue all work on
// the selected notes and not just on the clicked one.
void RiffMapBase::applyToolToNote (const juce::MouseEvent& e)
{
    auto& m = *ctx.toolManager;
    auto& sel = *ctx.selection;
    const auto n = m.hoveredNote;
    if (n == nullptr)
        return;
    const auto state = m.getState();

    // Ctrl without Shift toggles the note. The last selected note is not taken out, so this click
    // cannot empty the selection.
    if (m.ctrlOrShiftDown && ! m.shiftDown)
    {
        if (! n->selected)
            insertNoteSorted (sel.selectedNotes, n);
        else if (sel.selectedNotes.size() > 1 && state == EditToolState::Normal)
            removeNoteFromSelection (sel.selectedNotes, *n);
    }
    else if (state == EditToolState::Mute)
    {
        editModel.beginNewTransaction ("Mute Note", true);
        const auto range = editModel.setNoteMuted (n, ! n->muted);
        if (n->isToneNote())
            relinkStrings ({ n->startTick, juce::jmax (n->startTick, n->endTick) });
        juce::ignoreUnused (range);
        notifyRiffEdited();
    }
    else if (! n->selected && ! m.shiftDown)
    {
        // A click on an unselected note replaces the selection; one on a selected note keeps it,
        // so that a group can be grabbed by any of its members.
        sel.deselectAll();
        insertNoteSorted (sel.selectedNotes, n);
    }

    draggedNote = n;
    clickPosition = e.getPosition();
    if (state == EditToolState::Erase)
    {
        editModel.beginNewTransaction ("Delete Selected Notes", true);
        deleteSelectedNotes();
    }
    else if (state == EditToolState::Split)
        splitNotesAtHover();
    else if (state == EditToolState::Glue)
        glueSelectedNotes();

    // Taken after the tool has run, since erasing, splitting and gluing change what is selected.
    selectionRangeAtPress = sel.getSelectionTickRange();
    // Played without a timer, so the sound lasts beyond this call instead of ending after
    // auditionMs.
    if (auditionOn() && (state == EditToolState::Normal || state == EditToolState::Move || state == EditToolState::Duplicate))
        auditionNote (draggedNote, false);

    // Searches from the back; the test comes before the decrement, so the unsigned index stops
    // cleanly at 0. If the clicked note is no longer selected, for example after an erase,
    // leadNoteIndex is left as it was.
    for (size_t i = sel.selectedNotes.size(); i-- > 0;)
        if (sel.selectedNotes[i] == draggedNote)
        {
            leadNoteIndex = (int) i;
            break;
        }
    repaint();
    repaintRuler();
    notifySelectionChanged();
}

// The strum block counterpart of applyToolToNote: selection, mute or string-edge grab first, erase
// after that. Auditions are skipped for the erase tool, whose block is about to go.
void RiffMapBase::strumBlockMouseDown (const juce::MouseEvent& e)
{
    auto& m = *ctx.toolManager;
    auto& sel = *ctx.selection;
    const auto h = m.hoveredStrumBlock;
    const auto state = m.getState();
    const bool audition = auditionOn() && state != EditToolState::Erase;
    const bool pickState = state == EditToolState::Normal || state == EditToolState::Move || state == EditToolState::Duplicate;

    if (m.ctrlOrShiftDown && ! m.shiftDown)
    {
        // Adding a block with Ctrl plays it; taking one out does not, and the last one stays
        // selected.
        if (! h->selected)
        {
            sel.selectStrumBlock (h);
            if (audition && pickState)
                auditionStrumBlock (h, false);
        }
        else if (sel.selectedStrumBlocks.size() > 1 && state == EditToolState::Normal)
            sel.deselectStrumBlock (h);
    }
    else if (state == EditToolState::Mute)
    {
        editModel.beginNewTransaction ("Mute Strum", true);
        const auto range = editModel.setStrumBlockProperty (h, 21, h->muted ? 0 : 1);
        relinkStrings (range);
    }
    else if (! m.awayFromStrumStringEdge && ! h->isMuteStrum() && h->getChord().countPlayedStrings() > 2)
    {
        // A grab of the string edge: the drag moves that edge's string bound.
        if (! h->selected)
        {
            sel.deselectAll();
            sel.selectStrumBlock (h);
        }
        draggedStrumBlock = h;
        // Destroys the previous drag before the new one is constructed. A plain assignment would
        // build the new object while the old one still existed.
        stringRangeDrag.reset();
        stringRangeDrag = std::make_unique<StrumStringRangeDrag> (*this, sel.selectedStrumBlocks, h, m.edgeIsFirstString, pianoRoll);
        if (audition)
            auditionStrumBlock (h, false);
    }
    else if (! h->selected)
    {
        // With Shift held, an unselected block stays unselected and silent.
        if (! m.shiftDown)
        {
            sel.deselectAll();
            sel.selectStrumBlock (h);
            if (audition)
                auditionStrumBlock (h, false);
        }
    }
    else if (audition)
        auditionStrumBlock (h, false);

    draggedStrumBlock = h;
    clickPosition = e.getPosition();
    if (state == EditToolState::Erase)
    {
        editModel.beginNewTransaction ("Delete Selected Strum", true);
        deleteSelectedStrumBlocks();
    }
    selectionRangeAtPress = sel.getSelectionTickRange();
    for (size_t i = sel.selectedStrumBlocks.size(); i-- > 0;)
        if (sel.selectedStrumBlocks[i] == h)
        {
            leadStrumIndex = (int) i;
            break;
        }
    repaint();
    notifySelectionChanged();
}

// Draws a new strum block at x and selects it. Returns false, with nothing changed, when the place
// is taken.
bool RiffMapBase::addStrumBlockAt (int x)
{
    const int length = riffLength();
    int t = juce::jlimit (0, length, juce::roundToInt ((x - riffScale::leftMargin) / getPixelsPerTick()));
    const int g = riffer.getGridTicks();
    // Snaps down to the start of the cell, not to the nearest line: with a grid of 120, tick 230
    // becomes 120.
    if (riffer.snapToGrid && g > 0)
        t -= t % g;
    if (g > 0)
    {
        const juce::ScopedReadLock read (riff.getStrumBlockLock());
        for (const auto& b : riff.getStrumBlocks())
        {
            // The cell runs from t up to t + g. Stopping at the first later block relies on the
            // list being ordered by start tick. With t at 240, a block over 100 to 260 blocks the
            // cell, while one ending at 240 does not.
            if (b->startTick >= t + g)
                break;
            if (t < juce::jmax (b->startTick, b->endTick))
                return false;
        }
    }

    auto block = riffer.createStrumBlock (0, 15, riffer.defaultNoteVelocity.load(), 0, 0, 0, t);
    auto& m = *ctx.toolManager;
    m.hoveredStrumBlock = block;
    editModel.beginNewTransaction ("Add Strum Block", true);
    editModel.addStrumBlock (block);
    draggedStrumBlock = block;
    // With Ctrl or Shift the new block joins the selection instead of replacing it.
    if (! m.ctrlOrShiftDown)
        ctx.selection->deselectAll();
    ctx.selection->selectStrumBlock (block);
    notifySelectionChanged();
    drawingStrumBlock = true;
    if (auditionOn())
        auditionStrumBlock (block, false);
    relinkStrings ({ block->startTick, juce::jmax (block->startTick, block->endTick) });
    repaint();
    refreshVelocityLane();
    return true;
}

// A right click on a selected element keeps the whole selection, so the menu acts on the group; on
// an unselected one it selects just that. With Ctrl or Shift it only toggles the element and opens
// no menu.
void RiffMapBase::handlePopupClick (const juce::MouseEvent&)
{
    auto& m = *ctx.toolManager;
    auto& sel = *ctx.selection;
    if (const auto n = m.hoveredNote)
    {
        if (m.ctrlOrShiftDown)
        {
            if (n->selected)
                removeNoteFromSelection (sel.selectedNotes, *n);
            else
                insertNoteSorted (sel.selectedNotes, n);
        }
        else if (! n->selected)
        {
            sel.deselectAll();
            insertNoteSorted (sel.selectedNotes, n);
        }
    }
    else if (const auto b = m.hoveredStrumBlock)
    {
        if (m.ctrlOrShiftDown)
        {
            if (b->selected)
                sel.deselectStrumBlock (b);
            else
                sel.selectStrumBlock (b);
        }
        else if (! b->selected)
        {
            sel.deselectAll();
            sel.selectStrumBlock (b);
        }
    }
    notifySelectionChanged();
    repaint();
    if (m.ctrlOrShiftDown)
        return;

    buildContextMenu();
    // The menu outlives the click: its result comes back later, when the map may be gone.
    juce::Component::SafePointer<RiffMapBase> safe (this);
    menuShowing = true;
    contextMenu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (27).withMousePosition(),
                               [safe] (int result)
                               {
                                   if (auto* map = safe.getComponent())
                                   {
                                       map->menuShowing = false;
                                       map->handleMenuResult (result);
                                   }
                               });
}

// Splits the selected notes at the hovered tick and selects the resulting notes instead, so the
// next command acts on the pieces and not on the notes that were passed in.
void RiffMapBase::splitNotesAtHover()
{
    editModel.beginNewTransaction ("Split Notes", true);
    auto result = editModel.splitNotes (ctx.selection->selectedNotes, hoverTick);
    relinkStrings (result.range);
    clearNoteSelectionList (ctx.selection->selectedNotes);
    addNotesToSelection (ctx.selection->selectedNotes, result.notes);
    notifySelectionChanged();
    notifyRiffEdited();
    repaint();
    repaintRuler();
    refreshVelocityLane();
}

// Follows the same steps as splitNotesAtHover: edit, relink over the returned range, then swap the
// selection for the result before listeners are told.
void RiffMapBase::glueSelectedNotes()
{
    editModel.beginNewTransaction ("Glue Notes", true);
    auto result = editModel.glueNotes (ctx.selection->selectedNotes);
    relinkStrings (result.range);
    clearNoteSelectionList (ctx.selection->selectedNotes);
    addNotesToSelection (ctx.selection->selectedNotes, result.notes);
    notifySelectionChanged();
    notifyRiffEdited();
    repaint();
    repaintRuler();
    refreshVelocityLane();
}

void RiffMapBase::deleteSelectedNotes()
{
    // A copy, so the list handed to the model stays whole even if the selection changes meanwhile.
    // The caller begins the transaction.
    const auto notes = ctx.selection->selectedNotes;
    const auto range = editModel.deleteNotes (notes);
    relinkStrings (range);
    clearNoteSelectionList (ctx.selection->selectedNotes);
    notifySelectionChanged();
    notifyRiffEdited();
    repaint();
    refreshVelocityLane();
    repaintRuler();
}

void RiffMapBase::deleteSelectedStrumBlocks()
{
    auto& sel = *ctx.selection;
    // Copied before the selection is cleared below, or there would be nothing left to delete.
    auto blocks = sel.selectedStrumBlocks;
    // The deleted blocks leave the selection at once: a later edit of "the selected strum
    // blocks" must not reach blocks that are no longer in the riff.
    sel.deselectAllStrumBlocks();
    const auto range = editModel.deleteStrumBlocks (std::move (blocks));
    notifySelectionChanged();
    relinkStrings (range);
    repaint();
}

// Moves the selection to the previous or next note. With several notes selected, it steps from the
// first one going back and from the last one going forward, and ends with a single note.
void RiffMapBase::stepNoteSelection (bool backward)
{
    auto& list = ctx.selection->selectedNotes;
    if (list.empty())
        return;
    if (list.size() == 1)
        selectNeighbourNote (list.front(), backward);
    else
    {
        const auto edge = backward ? list.front() : list.back();
        // At the end of the lane there is no neighbour, so the selection shrinks to the edge note
        // itself.
        if (! selectNeighbourNote (edge, backward))
        {
            selectOnlyNote (list, edge);
            notifySelectionChanged();
            editModel.beginNewTransaction ({}, true);
            repaint();
            refreshVelocityLane();
        }
    }
    // The next pitch step concerns another note and must not join the undo step of the last one.
    newEditGesture = true;
}

// Selects the nearest note in the same lane that starts strictly earlier or later, and returns
// false without changing anything if there is none. In the string map a tone note's lane is its
// string, so stepping follows the row on screen.
bool RiffMapBase::selectNeighbourNote (const RiffNotePtr& note, bool backward)
{
    const int lane = ! pianoRoll && note->isToneNote() ? note->getString() + riffLanes::firstStringLane : note->getPitchIndex();
    if (lane < 0 || lane >= riffLanes::numLanes)
        return false;
    RiffNotePtr neighbour;
    // Relies on the lane being ordered by start tick: going back, the last earlier note seen is
    // kept; going forward, the first later one ends the search. From 480 among 0, 480 and 960 this
    // gives 0 or 960. Notes with the same start are passed over.
    for (const auto& n : riff.getLane (lane).getNotes())
    {
        if (backward && n->startTick < note->startTick)
            neighbour = n;
        if (! backward && n->startTick > note->startTick)
        {
            neighbour = n;
            break;
        }
    }
    if (neighbour == nullptr)
        return false;
    selectOnlyNote (ctx.selection->selectedNotes, neighbour);
    ensureTickVisible (neighbour->startTick);
    repaint();
    notifySelectionChanged();
    // Starts a fresh transaction so that edits to the newly selected note are not undone together
    // with those of the old one.
    editModel.beginNewTransaction ({}, true);
    refreshVelocityLane();
    return true;
}

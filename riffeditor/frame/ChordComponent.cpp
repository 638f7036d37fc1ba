/*
 * Shows the riff's chord blocks on a time lane and turns mouse gestures into edits. mouseMove
 * records the hovered block and edge; mouseDown and handleBlockPress act on that record, update
 * the selection and store what a drag needs. mouseDrag then resizes an edge through the edit
 * model, moves the selected blocks or draws a rubber band. A block move writes ticks directly
 * while the button is down, and finishBlockDrag restores them before performing the undoable move.
 * dragOrigins pairs with the selected blocks by index, and a filled list means a block drag is in
 * progress.
 */
#include "riffeditor/frame/ChordComponent.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"
#include "riffeditor/frame/ChordSelector.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "riff/edits/SortedSelectedElements.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

#include <cmath>

// The zoom is kept as a pointer, so later zoom changes are seen here and the float must outlive
// this component. The two unnamed floats are not used.
ChordComponent::ChordComponent (VTRiffer& r, const float& pixelsPerTick, const float&, const float&,
                                NoteEditToolManager& tools, SortedSelectedElements& selected)
    : RiffHorizontalComponent (&pixelsPerTick), riffer (r), toolManager (tools), selection (selected)
{
    contextMenu.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    contextMenu.addItem (1, juce::translate ("__RiffSelChords"));
    contextMenu.addItem (2, juce::translate ("__RiffApplyChordsToAllSelected"));
}

ChordComponent::~ChordComponent()
{
    contextMenu.setLookAndFeel (nullptr);
}

// Reads and clears in one step, so one request opens one picker. mouseDown and mouseUp also clear
// the flag, so a request raised by a press must be taken before the button is released.
bool ChordComponent::takePickerRequest() noexcept
{
    return std::exchange (pickerRequested, false);
}

int ChordComponent::tickAt (float x) const noexcept
{
    return xToTick (x);
}

int ChordComponent::snapDown (int tick) const noexcept
{
    const int grid = riffer.getGridTicks();
    // The remainder takes the tick toward zero: with a grid of 240, 1000 gives 960 and -100 gives
    // 0. A grid of zero or less turns snapping off.
    return grid > 0 ? tick - tick % grid : tick;
}

int ChordComponent::snapNearest (int tick) const noexcept
{
    const int grid = riffer.getGridTicks();
    // With a grid of 240, 1000 gives 960 and 1100 gives 1200.
    return grid > 0 ? (int) std::lround ((double) tick / grid) * grid : tick;
}

void ChordComponent::repaintNoteView()
{
    if (auto* viewer = findParentRiffViewer (this))
        viewer->repaintCurrentMap();
}

void ChordComponent::afterEdit()
{
    repaint();
    repaintNoteView();
}

// Bypasses the undo history, so the caller must put the old ticks back before performing a real
// edit. Both ticks change under one write lock, so a reader holding the lock cannot see a new
// begin with an old end.
void ChordComponent::placeBlock (ChordBlock& block, int begin, int end)
{
    const juce::ScopedWriteLock lock (riffer.getRiff().getChordBlockLock());
    block.beginTick = begin;
    block.endTick = end;
}

//==============================================================================
void ChordComponent::mouseMove (const juce::MouseEvent& e)
{
    const int tick = tickAt (e.position.x);
    const auto hovered = riffer.getRiff().findChordBlockAt (tick);
    const bool hoverChanged = hovered != toolManager.hoveredChordBlock;
    toolManager.hoveredChordBlock = hovered;

    const bool hadEdge = resizingBegin || resizingEnd;
    resizingBegin = resizingEnd = false;
    const auto state = toolManager.getState();
    if (hovered != nullptr && (state == EditToolState::Normal || state == EditToolState::Draw))
    {
        const float dEnd = std::abs (e.position.x - tickToX (hovered->endTick));
        const float dBegin = std::abs (e.position.x - tickToX (hovered->beginTick));
        // On a narrow block both edges can be within reach. The nearer one wins, and a tie goes to
        // the begin.
        if (dEnd < edgeDistance && dEnd < dBegin)
            resizingEnd = true;
        else if (dBegin < edgeDistance)
            resizingBegin = true;
    }

    // Both edges share one cursor shape, so just a change between edge and no edge needs a cursor
    // update.
    if (hadEdge != (resizingBegin || resizingEnd))
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    if (hoverChanged)
    {
        toolManager.updateState();
        repaint();
    }
}

void ChordComponent::mouseExit (const juce::MouseEvent&)
{
    if (toolManager.hoveredChordBlock != nullptr)
    {
        toolManager.hoveredChordBlock = nullptr;
        repaint();
    }
}

juce::MouseCursor ChordComponent::getMouseCursor()
{
    const bool edge = resizingBegin || resizingEnd;
    switch (toolManager.getState())
    {
        case EditToolState::Draw:
            return edge ? juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor)
                        : getEditToolCursor (getEditToolCursorSet(), EditToolState::Draw, cursorScale);
        case EditToolState::Erase:
        case EditToolState::Duplicate:
        case EditToolState::Split:
        case EditToolState::Glue:
            return getEditToolCursor (getEditToolCursorSet(), toolManager.getState(), cursorScale);
        default:
            return edge ? juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor) : juce::MouseCursor();
    }
}

void ChordComponent::mouseDown (const juce::MouseEvent& e)
{
    mouseDownPos = e.position.roundToInt();
    const int tick = tickAt ((float) mouseDownPos.x);
    pickerRequested = false;
    // Leftover origins would make dragBlocks continue an old drag instead of starting a new one.
    dragOrigins.clear();

    const auto state = toolManager.getState();
    const auto hovered = toolManager.hoveredChordBlock;
    const bool edge = resizingBegin || resizingEnd;

    // A double click on a block asks for the chord picker, except at an edge, which is reserved
    // for resizing. On empty space it adds a block in four of the tool states. Returning here
    // keeps the second press from also changing the selection.
    if (e.getNumberOfClicks() >= 2)
    {
        if (hovered != nullptr)
        {
            if (! edge)
            {
                pressedBlock = hovered;
                pickerRequested = true;
            }
        }
        else if (state == EditToolState::Normal || state == EditToolState::Draw || state == EditToolState::Strum
                 || state == EditToolState::ResizeUpDown)
            addChordBlockAt (tick);
        return;
    }

    if (state == EditToolState::Draw)
        addChordBlockAt (tick);
    else if (hovered != nullptr)
        handleBlockPress (e, hovered);
    else if (! (e.mods.isCtrlDown() || e.mods.isShiftDown()) && ! selection.isEmpty())
    {
        selection.deselectAll();
        selection.notifySelectionChanged();
        repaint();
    }
}

// Extends the selection to cover the span from the blocks already selected to this one. With
// 0..480 selected, a Shift press on 1920..2400 also selects the blocks between them. With nothing
// selected it takes this block alone.
void ChordComponent::selectOnShift (const ChordBlockPtr& block)
{
    if (! selection.selectedChordBlocks.empty())
    {
        auto range = selection.getSelectedChordBlocksTickRange();
        range.unite (block->beginTick, block->endTick);
        for (const auto& other : riffer.getRiff().getChordBlocksInRange (range.begin, range.end))
            selection.selectChordBlock (other);
    }
    selection.selectChordBlock (block);
    repaint();
}

void ChordComponent::handleBlockPress (const juce::MouseEvent& e, const ChordBlockPtr& block)
{
    const auto state = toolManager.getState();
    const bool normalOrDraw = state == EditToolState::Normal || state == EditToolState::Draw;

    if (e.mods.isShiftDown())
    {
        if (! block->selected && normalOrDraw)
        {
            selectOnShift (block);
            return;   // a drag that follows draws a rubber band
        }
    }
    else if (e.mods.isCtrlDown())
    {
        if (! block->selected)
            selection.selectChordBlock (block);
        else if (selection.selectedChordBlocks.size() > 1 && state == EditToolState::Normal)
            selection.deselectChordBlock (block);
        repaint();
    }
    else if (! block->selected)
    {
        selection.deselectAll();
        selection.selectChordBlock (block);
        selection.notifySelectionChanged();
        repaint();
    }

    // The menu answers after mouseUp may have cleared pressedBlock, so its target is kept
    // separately.
    pressedBlock = menuBlock = block;

    if (normalOrDraw)
    {
        const auto& blocks = riffer.getRiff().getChordBlocks();
        if (resizingBegin)
        {
            // The resize is measured from the tick at the press, so snapping errors do not add up
            // from one mouse event to the next.
            edgeTickAtPress = block->beginTick;
            // Finds the first block beginning at or after this one; the entry before it is the
            // left neighbour. This needs the list sorted by begin.
            const auto first = std::lower_bound (blocks.begin(), blocks.end(), block->beginTick,
                                                 [] (const ChordBlockPtr& b, int t) { return b->beginTick < t; });
            previousBlock = first == blocks.begin() ? nullptr : *(first - 1);
        }
        else if (resizingEnd)
        {
            edgeTickAtPress = block->endTick;
            nextBlock = riffer.getRiff().findChordBlockFrom (block->endTick);
        }
    }

    auto& model = riffer.getEditModel();
    switch (state)
    {
        case EditToolState::Erase:
            model.beginNewTransaction ("Delete Chord Block", true);
            if (block->selected)
                deleteSelectedChordBlocks();
            else
            {
                closeChordSelectorFor (block);
                model.deleteChordBlock (block);
                selection.deselectAllChordBlocks();
                afterEdit();
            }
            // The erased block must not stay behind as the hover highlight or as the target of a
            // following drag.
            toolManager.hoveredChordBlock = nullptr;
            pressedBlock = nullptr;
            break;
        case EditToolState::Split:
            splitChordBlockAt (snapNearest (tickAt ((float) mouseDownPos.x)));
            break;
        case EditToolState::Glue:
            glueWithNextBlock();
            break;
        default:
            if (e.mods.isPopupMenu())
                showMenu();
            break;
    }
}

void ChordComponent::showMenu()
{
    // The menu call returns at once, and this component may be deleted before the user chooses.
    // The safe pointer is null by then and the result is dropped.
    juce::Component::SafePointer<ChordComponent> safe (this);
    contextMenu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (27).withMousePosition(),
                               [safe] (int result)
                               {
                                   if (safe != nullptr)
                                       safe->handleMenuResult (result);
                               });
}

//==============================================================================
void ChordComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A press without movement is not a drag. Once blocks are moving, returning to the press
    // position must still be handled, or they would stay at their last place.
    if (e.position.roundToInt() == mouseDownPos && dragOrigins.empty())
        return;
    // Pixels become ticks: 30 pixels at 0.1 pixels per tick are 300 ticks.
    const float delta = (e.position.x - (float) mouseDownPos.x) / getPixelsPerTick();

    if (pressedBlock != nullptr && (resizingBegin || resizingEnd))
        dragEdge (delta);
    else if (pressedBlock != nullptr)
    {
        const auto state = toolManager.getState();
        if (state != EditToolState::Normal && toolManager.getForcedTool() != EditToolState::Normal)
            return;
        dragBlocks (delta);
        // Returns before the scrolling below, so auto-scroll serves edge resizes and rubber bands
        // but not block moves.
        return;
    }
    else
    {
        setSelectionRectFromDrag (mouseDownPos, e.position.roundToInt());
        selectionRect = selectionRect.getIntersection (getLocalBounds());
        repaint();
    }

    if (auto* viewport = getViewport())
        viewport->autoScrollHorizontally (e.getEventRelativeTo (viewport).x);
}

void ChordComponent::dragEdge (float delta)
{
    auto& block = *pressedBlock;
    auto& model = riffer.getEditModel();
    const int grid = juce::jmax (1, riffer.getGridTicks());

    if (resizingBegin)
    {
        const int b = snapDown ((int) ((float) edgeTickAtPress + delta));
        const int lower = previousBlock != nullptr ? previousBlock->endTick : 0;
        // The begin stays between the previous block's end and one grid step before this block's
        // end. Pressed at 960 and dragged by -300 with a grid of 240, it snaps from 660 to 480; a
        // previous block ending at 600 holds it at 600.
        const int newBegin = b < lower ? lower : juce::jmin (b, block.endTick - grid);
        // Mouse moves within one grid step change nothing, so they add no edit to the history.
        if (newBegin != block.beginTick)
        {
            model.beginNewTransaction ("Change Chord Block Begin", false);
            model.setChordBlockBegin (pressedBlock, newBegin);
            afterEdit();
        }
        return;
    }

    // The end snaps to the nearest grid line while the begin snaps down. From 1920 with a grid of
    // 240, a drag of 100 stays at 1920 and one of 130 reaches 2160. The next block's begin or the
    // riff's end limits it.
    const int e = snapNearest ((int) ((float) edgeTickAtPress + delta));
    const int upper = nextBlock != nullptr ? nextBlock->beginTick : (int) riffer.getLengthTicks();
    const int lower = block.beginTick + grid;
    const int newEnd = e < lower ? lower : juce::jmin (e, upper);
    if (newEnd != block.endTick)
    {
        model.beginNewTransaction ("Change Chord Block End", false);
        model.setChordBlockEnd (pressedBlock, newEnd);
        afterEdit();
    }
}

// Snaps a wanted begin and keeps the whole block inside the riff. For a length of 480 in a riff of
// 3840 ticks with a grid of 240, a wanted 3700 snaps to 3600 and is then held at 3360.
int ChordComponent::fitBegin (int wanted, int length) const noexcept
{
    const int candidate = snapDown (wanted);
    const int maximum = (int) riffer.getLengthTicks() - length;
    return candidate < 0 ? 0 : juce::jmin (candidate, maximum);
}

// Turns the first movement into a drag. It returns false while a block would snap back to where it
// is, leaving dragOrigins empty so that the next mouse event tries again.
bool ChordComponent::startBlockDrag (int delta)
{
    auto& blocks = selection.selectedChordBlocks;
    for (const auto& b : blocks)
    {
        const int newBegin = fitBegin (b->beginTick + delta, b->endTick - b->beginTick);
        if (newBegin == b->beginTick)
            return false;
        // The shift that fits one block is what the next block is tried with, and the last result
        // is applied to all, which keeps their spacing. With a grid of 240 and blocks at 240 and
        // 720, a delta of 300 becomes 240 at the first and stays 240 at the second.
        delta = newBegin - b->beginTick;
    }

    dragOrigins.clear();
    for (const auto& b : blocks)
        dragOrigins.emplace_back (b->beginTick, juce::jmax (b->beginTick, b->endTick));
    // Fixed for the whole drag; pressing or releasing Alt later does not change its kind.
    copyDrag = toolManager.altDown;

    auto& model = riffer.getEditModel();
    if (copyDrag)
    {
        std::vector<ChordBlockPtr> copies;
        selection.copyChordBlocks (riffer, copies);
        // The copies replace the originals in the selection, so further movement shifts the copies
        // and the originals stay put. Pairing by index with dragOrigins relies on the copies
        // keeping the originals' order.
        for (const auto& b : blocks)
            b->selected = false;
        blocks.clear();
        model.beginNewTransaction ("Copy Move Chord Blocks", true);
        for (const auto& copy : copies)
        {
            copy->beginTick += delta;
            copy->endTick += delta;
            selection.selectChordBlock (copy);
            model.addChordBlock (copy);
        }
    }
    else
    {
        // Opened at the start of the drag, although no action is performed until finishBlockDrag;
        // the move and any cuts to neighbours then fall into this transaction.
        model.beginNewTransaction ("Move Chord Blocks", true);
        for (const auto& b : blocks)
            placeBlock (*b, b->beginTick + delta, b->endTick + delta);
    }
    return true;
}

void ChordComponent::dragBlocks (float floatDelta)
{
    auto& blocks = selection.selectedChordBlocks;
    if (blocks.empty())
        return;

    if (dragOrigins.empty())
    {
        if (! startBlockDrag ((int) floatDelta))
            return;
    }
    else
    {
        // Each event works from the stored origins rather than the current ticks, so rounding does
        // not build up.
        int delta = (int) floatDelta;
        for (size_t i = 0; i < dragOrigins.size() && i < blocks.size(); ++i)
        {
            const auto [begin, end] = dragOrigins[i];
            const int newBegin = fitBegin (begin + delta, end - begin);
            // One block that would stay where it is cancels this step for the whole group. Nothing
            // has been written yet, so the blocks keep their spacing.
            if (newBegin == blocks[i]->beginTick)
                return;
            delta = newBegin - begin;
        }
        for (size_t i = 0; i < dragOrigins.size() && i < blocks.size(); ++i)
            placeBlock (*blocks[i], dragOrigins[i].first + delta, dragOrigins[i].second + delta);
    }

    repaint();
    repaintNoteView();
}

//==============================================================================
void ChordComponent::mouseUp (const juce::MouseEvent&)
{
    pressedBlock = nullptr;
    pickerRequested = false;
    // Must run before the rectangle is cleared, since the rectangle is what it selects by.
    selectInsideRect();
    selectionRect = {};

    if (! dragOrigins.empty())
        finishBlockDrag();
    repaint();
}

void ChordComponent::finishBlockDrag()
{
    auto& blocks = selection.selectedChordBlocks;
    auto& model = riffer.getEditModel();

    // All blocks were shifted by the same amount, so comparing the first one is enough to tell
    // whether the group moved.
    if (blocks.empty() || blocks.front()->beginTick == dragOrigins.front().first)
    {
        // Back where it started: a copy drag takes its copies out again, leaving no undo
        // step behind; a move drag changed nothing lasting.
        if (copyDrag && ! blocks.empty())
        {
            for (const auto& b : blocks)
                closeChordSelectorFor (b);
            if (model.getUndoManager().undoCurrentTransactionOnly())
            {
                for (const auto& b : blocks)
                    b->selected = false;
                blocks.clear();
                model.notifyRiffChanged();
            }
            else
            {
                for (const auto& b : blocks)
                    b->selected = false;
                // Used when the transaction could not be undone: the copies are then removed by an
                // ordinary delete.
                model.deleteChordBlocks (std::exchange (blocks, {}));
            }
        }
    }
    else
    {
        const int delta = blocks.front()->beginTick - dragOrigins.front().first;
        // The original ticks go back first. The range calculation adds delta to each begin, so
        // blocks left at their dragged place would be shifted twice, and the undo step should
        // start from the place before the drag.
        for (size_t i = 0; i < dragOrigins.size() && i < blocks.size(); ++i)
            placeBlock (*blocks[i], dragOrigins[i].first, dragOrigins[i].second);
        // A copy is needed because moveChordBlocks deselects blocks squeezed to nothing, which
        // would change the live list during its loop.
        const auto moved = blocks;
        const auto ranges = computeShiftedChordBlockRanges (riffer, moved, delta);
        moveChordBlocks (riffer, selection, moved, ranges);
    }

    dragOrigins.clear();
    afterEdit();
}

void ChordComponent::selectInsideRect()
{
    // A rectangle without area, as after a simple click, selects nothing.
    if (selectionRect.getWidth() <= 0 || selectionRect.getHeight() <= 0)
        return;
    const int t0 = tickAt ((float) selectionRect.getX());
    const int t1 = juce::jmax (tickAt ((float) selectionRect.getRight()), t0);
    // Partial overlap is enough, but a block that merely touches the rectangle's side is left out.
    for (const auto& block : riffer.getRiff().getChordBlocks())
        if (t0 < block->endTick && block->beginTick < t1)
            selection.selectChordBlock (block);
    repaint();
}

//==============================================================================
void ChordComponent::paint (juce::Graphics& g)
{
    const int x = getX();
    const int viewWidth = getViewport() != nullptr ? getViewport()->getWidth() : getWidth();
    // Limits painting to the visible part, widened to steps of 10 pixels. Scrolled to x = -237 in
    // a view 500 wide, it covers 230 to 740.
    const int left = juce::jmax (0, 10 * (-x / 10));
    const int right = juce::jmin (getWidth(), 10 * ((viewWidth - x) / 10 + 1));
    g.setColour (juce::Colours::black);
    g.fillRect (left, 0, juce::jmax (0, right - left), getHeight());

    const int t0 = tickAt ((float) left);
    const int t1 = juce::jmax (t0, tickAt ((float) right));
    const float ppt = getPixelsPerTick();
    const auto& blocks = riffer.getRiff().getChordBlocks();
    const bool playing = riffer.isPlaying();
    const int playTick = riffer.getPlayPositionInTicks();
    static const FontSpec din ("DINPro", "Regular", 16.0f);
    g.setFont (din.createFont());

    // The list is sorted by begin: start at the first block beginning at or after t0 and
    // step back over the ones before it that still reach into view.
    auto it = std::lower_bound (blocks.begin(), blocks.end(), t0,
                                [] (const ChordBlockPtr& b, int t) { return b->beginTick < t; });
    // Stopping at the first block that ends by t0 relies on blocks not overlapping, so that none
    // further back reaches into view.
    while (it != blocks.begin() && (*(it - 1))->endTick > t0)
        --it;

    int visited = 0;
    for (; it != blocks.end() && (*it)->beginTick < t1; ++it)
    {
        ++visited;
        const auto& block = **it;
        if (block.endTick <= t0)
            continue;

        const float x0 = (float) block.beginTick * ppt + 11.0f;
        // Two pixels short of the full length, which leaves a gap between adjoining blocks: 1920
        // ticks at 0.1 pixels per tick give 190.
        const float w = (float) (block.endTick - block.beginTick) * ppt - 2.0f;
        const bool highlighted = *it == toolManager.hoveredChordBlock
                                 || (playing && block.beginTick <= playTick && playTick < block.endTick);
        g.setColour (juce::Colour (block.selected || highlighted ? 0xff4b4b4b : 0xff323232));
        g.fillRoundedRectangle (x0, 1.0f, w, 18.0f, 3.0f);
        // The selected frame colour takes precedence over the one for hovered or playing blocks.
        g.setColour (juce::Colour (block.selected ? 0xffecb000 : highlighted ? 0xffb4b4b4 : 0xff787878));
        g.drawRoundedRectangle (x0 + 0.5f, 1.5f, juce::jmax (w - 1.0f, 0.0f), 17.0f, 3.0f, 1.0f);
        // On blocks narrower than two pixels the inset shrinks to the width, so the text area does
        // not become negative.
        const float m = juce::jmin (w, 2.0f);
        g.setColour (juce::Colours::white);
        g.drawText (block.chord.getName(), juce::Rectangle<float> (x0 + m, 1.0f, w - m, 18.0f),
                    juce::Justification::centredLeft, true);
    }
    blocksVisitedInLastPaint = visited;

    paintSelectionRectangle (g);
}

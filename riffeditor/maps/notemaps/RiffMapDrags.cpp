// Drags on the note maps: panning, the rubber band, the drawn note and strum block, edges,
// the move and copy-move of the selection, and the release that ends every gesture.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riff/RiffEditModel.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

#include <algorithm>
#include <cmath>
#include <tuple>

// Turns pointer movement into edits of the riff while the button is held and settles them on
// release. mouseDrag picks one handler from the pressed element and the tool state; selection
// moves go through dragSelection and moveSelectionBy, which limits the step before one of the move
// methods applies it. Those methods compare the selection with origins recorded at the first
// effective step, so they receive total distances, not increments. Non-empty origin lists mean a
// move is in progress, and commitCopyMove empties them on release. Copies for a copy-move are
// inserted once, during the drag, and taken back if they end on their originals.
int RiffMapBase::tickUnder (int x) const noexcept
{
    return juce::jlimit (0, riffLength(), juce::roundToInt ((x - riffScale::leftMargin) / getPixelsPerTick()));
}

// The order of the branches matters: a freshly drawn note is tested before the Draw and
// ResizeLeftRight states, because those would treat the same drag as an edge drag of the
// selection. Branches that only change time set horizontalOnly, so the view does not scroll
// vertically with them.
void RiffMapBase::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown())
        return;
    auto& m = *ctx.toolManager;
    const auto p = e.getPosition();
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    const auto state = m.getState();
    auto* viewport = getViewport();
    const auto viewPos = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    bool horizontalOnly = false;

    if (middleButtonDown)
    {
        // Auto-scroll is turned off only when playback is running; panning a stopped riff leaves
        // the setting alone.
        if (ctx.playbackRunning != nullptr && *ctx.playbackRunning && ctx.autoScroll != nullptr)
            ctx.autoScroll->set (false);
        panBy (dx, dy);
        return;
    }

    if (draggedNote == nullptr && draggedStrumBlock == nullptr)
    {
        // With no element held, the drag spans a rubber band. It is rebuilt from both corners each
        // time, so it works in any direction: a press at (100, 50) dragged to (40, 80) gives x 40,
        // y 50, width 60, height 30. It is then cut to the map's bounds and waits in selectionRect
        // until mouseUp applies it.
        if ((state == EditToolState::Normal || state == EditToolState::Mute) && getLocalBounds().contains (pressPosition))
        {
            const juce::Rectangle<int> band (juce::jmin (pressPosition.x, p.x), juce::jmin (pressPosition.y, p.y),
                                             std::abs (p.x - pressPosition.x), std::abs (p.y - pressPosition.y));
            selectionRect = band.getIntersection (getLocalBounds());
        }
    }
    else if (drawingNote)
    {
        // Vertical movement sets the velocity here, so it must not scroll the map.
        dragDrawnNote (dx, dy);
        horizontalOnly = true;
    }
    else if ((state == EditToolState::Draw || state == EditToolState::ResizeLeftRight) && draggedNote != nullptr)
    {
        dragNoteEdge (p.x);
        horizontalOnly = true;
    }
    else if (drawingStrumBlock)
        dragNewStrumBlock (p);
    else if (state == EditToolState::ResizeUpDown && stringRangeDrag != nullptr)
    {
        // Strings are linked again only when the drag really altered the block, over the block's
        // whole time range. The branch does its own vertical scrolling and returns early to skip
        // the general scrolling below.
        if (stringRangeDrag->dragBy (p.y - pressPosition.y))
        {
            const auto& block = *stringRangeDrag->getDraggedBlock();
            riff.linkAllStringNotes (block.startTick, juce::jmax (block.startTick, block.endTick));
            notifySelectionChanged();
            notifyRiffEdited();
        }
        if (viewport != nullptr)
            viewport->autoScrollVertically (p.y - viewPos.y, 30);
        repaint();
        return;
    }
    else if (state == EditToolState::ResizeLeftRight && draggedStrumBlock != nullptr)
    {
        dragStrumBlockEdge (p.x);
        horizontalOnly = true;
    }
    else if ((float) p.x < (float) riffLength() * getPixelsPerTick() + riffScale::leftMargin)
    {
        dragPosition = p;
        // The offset is counted from the press, not from the previous event, so skipped events
        // lose no distance.
        if (state == EditToolState::Normal || state == EditToolState::Duplicate || state == EditToolState::Move)
            dragSelection (p - pressPosition);
        repaintRuler();
    }

    if (viewport != nullptr)
    {
        if (horizontalOnly)
            viewport->autoScrollHorizontally (p.x - viewPos.x);
        else
            viewport->autoScroll (p.x - viewPos.x, p.y - viewPos.y);
    }
    repaint();
}

// The inner maximum keeps the upper bound at 0 when the map is smaller than the viewport. A map
// 2000 wide in a view 800 wide scrolls within 0..1200. Synchronous notification moves the view
// before the call returns.
void RiffMapBase::panBy (int dx, int dy)
{
    auto* viewport = getViewport();
    if (viewport == nullptr)
        return;
    if (auto* bar = viewport->getHorizontalScrollBar())
    {
        const int x = juce::jlimit (0, juce::jmax (0, getWidth() - viewport->getWidth()), viewPositionAtPress.x - dx);
        bar->setCurrentRange (x, bar->getCurrentRangeSize(), juce::sendNotificationSync);
    }
    if (auto* bar = viewport->getVerticalScrollBar())
    {
        int y = viewPositionAtPress.y - dy;
        y = y < 0 ? 0 : juce::jmin (y, juce::jmax (0, getHeight() - viewport->getHeight()));
        bar->setCurrentRange (y, bar->getCurrentRangeSize(), juce::sendNotificationSync);
    }
}

// One gesture sets two values of the new note: horizontal distance its end, vertical distance its
// velocity. Both are derived from the press position and the default velocity, so dragging back
// restores the earlier values.
void RiffMapBase::dragDrawnNote (int dx, int dy)
{
    const auto note = draggedNote;
    if (note == nullptr)
        return;
    // One velocity step takes 14 pixels, and upward movement raises it because y grows downwards.
    // With a default of 100, 30 pixels up give 102; less than 14 pixels change nothing, as the
    // cast truncates.
    const int velocity = juce::jlimit (0, 127, riffer.defaultNoteVelocity.load() - (int) (dy / 14.0));
    int end = tickUnder (pressPosition.x + dx);
    // Rounds up, so the grid cell under the pointer belongs to the note: with a grid of 120, tick
    // 130 gives an end at 240.
    if (riffer.snapToGrid)
        end = (int) std::ceil (end / (double) gridTicks()) * gridTicks();
    const bool velocityChanged = velocity != note->velocity;
    // An end at or before the start is ignored and the note keeps its last valid length, while the
    // velocity may still change.
    const bool endChanged = end != note->endTick && end > note->startTick;
    if (! velocityChanged && ! endChanged)
        return;

    const int oldEnd = note->endTick;
    auto& pitchLane = riff.getLane (note->getPitchIndex());
    // A tone note sits in two lanes, by pitch and by string, and both must be locked and rebuilt.
    // Without a string in 0..5 there is only the pitch lane.
    auto* stringLane = note->isToneNote() && note->getString() >= 0 && note->getString() < 6
                           ? &riff.getLane (riffLanes::firstStringLane + note->getString()) : nullptr;
    {
        // In-place change of a note the generator thread may be reading.
        const juce::ScopedWriteLock pitchWrite (pitchLane.getLock());
        // The second lock is optional, hence the pointer. It is declared after the pitch lock and
        // so released before it, and both are held until the MIDI has been rendered from the new
        // values.
        std::unique_ptr<juce::ScopedWriteLock> stringWrite;
        if (stringLane != nullptr)
            stringWrite = std::make_unique<juce::ScopedWriteLock> (stringLane->getLock());
        note->velocity = velocity;
        note->endTick = endChanged ? end : note->endTick;
        note->renderMidi();
    }
    if (endChanged)
    {
        // Overlaps depend on where notes end, so a velocity change alone needs no rebuild. The
        // write locks have been released by this point.
        pitchLane.rebuildOverlaps();
        if (stringLane != nullptr)
            stringLane->rebuildOverlaps();
    }
    // Also a velocity change alone must reach the player, or it plays the old velocity.
    riffer.markDirty (note->elementType);
    notifySelectionChanged();
    if (endChanged)
    {
        // The range reaches to the later of the old and new end. A note shortened from 480 to 360
        // still needs linking up to 480, where its neighbours may now connect differently.
        if (note->isToneNote() && note->getString() >= 0)
            riff.linkStringNotes (note->getString(), note->startTick,
                                  juce::jmax (note->startTick, juce::jmax (oldEnd, note->endTick)));
        notifyRiffEdited();
    }
}

// Moves the start or end of all selected notes by one common delta, measured on the held note. The
// delta is reduced until the tightest note fits, so the notes keep their relative offsets at the
// dragged edge.
void RiffMapBase::dragNoteEdge (int x)
{
    auto& m = *ctx.toolManager;
    auto& notes = ctx.selection->selectedNotes;
    if (draggedNote == nullptr || notes.empty())
        return;
    int t = tickUnder (x);
    const int g = gridTicks();
    const int minLength = riffer.snapToGrid ? g : 1;

    if (m.edgeIsStart)
    {
        if (riffer.snapToGrid)
            t = juce::roundToInt (t / (double) g) * g;
        int delta = t - draggedNote->startTick;
        // Keeps each note at least minLength long. With a grid of 120 and notes of 480 and 240
        // ticks, a begin drag of +360 passes the first note but is cut to +120 by the second.
        for (const auto& n : notes)
            if (n->endTick - minLength < n->startTick + delta)
                delta = n->endTick - n->startTick - minLength;
        if (delta == 0)
            return;
        // Looks only at the front note, so it relies on the selection being sorted by start.
        if (notes.front()->startTick + delta < 0)
            delta = -notes.front()->startTick;
        if (delta == 0)
            return;
        // The transaction is opened at the first step that changes something and edgeDragKind
        // remembers it, so the rest of the drag joins the same undo step. mouseUp resets the kind
        // to 0, which lets the next drag open its own.
        if (edgeDragKind != notePropEdge)
        {
            edgeDragKind = notePropEdge;
            editModel.beginNewTransaction ("Change Notes' Begin", true);
        }
        relinkStrings (editModel.changeNotesStart (notes, delta));
        refreshVelocityLane();
    }
    else
    {
        // Ends snap upwards while starts snap to the nearest line: with a grid of 120, tick 130
        // gives an end at 240 but a start at 120.
        if (riffer.snapToGrid)
            t = (int) std::ceil (t / (double) g) * g;
        if (t == draggedNote->endTick)
            return;
        // Here the limit works the other way: a negative delta is raised until the shortest note
        // still has its minimum length.
        int delta = t - draggedNote->endTick;
        for (const auto& n : notes)
            if (n->endTick + delta < n->startTick + minLength)
                delta = n->startTick + minLength - n->endTick;
        if (delta == 0)
            return;
        if (edgeDragKind != notePropEdge)
        {
            edgeDragKind = notePropEdge;
            editModel.beginNewTransaction ("Change Notes' End", true);
        }
        relinkStrings (editModel.changeNotesEnd (notes, delta));
    }
    notifySelectionChanged();
    notifyRiffEdited();
    repaintRuler();
}

// Works like dragNoteEdge, but the minimum length differs from block to block. Chords are not
// updated at each step; the flag set near the end makes mouseUp do that once.
void RiffMapBase::dragStrumBlockEdge (int x)
{
    auto& m = *ctx.toolManager;
    auto& blocks = ctx.selection->selectedStrumBlocks;
    if (blocks.empty() || draggedStrumBlock == nullptr)
        return;
    int t = tickUnder (x);
    const int g = gridTicks();
    auto minimumOf = [&] (const VTRiffStrumBlock& b)
    {
        // A block must have room for its whole strum. With a grid of 120, a span of 30 gives a
        // minimum of 120 and a span of 150 gives 150; with snapping off the span alone counts, but
        // at least 1 tick.
        const int own = juce::jmax (1, b.getStrumSpanTicks());
        return riffer.snapToGrid ? juce::jmax (own, g) : own;
    };
    int delta = 0;
    if (m.edgeIsStart)
    {
        if (riffer.snapToGrid)
            t = juce::roundToInt (t / (double) g) * g;
        delta = t - draggedStrumBlock->startTick;
        for (const auto& b : blocks)
            if (b->endTick - minimumOf (*b) < b->startTick + delta)
                delta = b->endTick - b->startTick - minimumOf (*b);
        if (delta == 0)
            return;
        if (blocks.front()->startTick + delta < 0)
            delta = -blocks.front()->startTick;
        if (delta == 0)
            return;
        if (edgeDragKind != 12)
        {
            edgeDragKind = 12;
            editModel.beginNewTransaction ("Change Strum' Begin", true);
        }
    }
    else
    {
        if (riffer.snapToGrid)
            t = (int) std::ceil (t / (double) g) * g;
        if (t == draggedStrumBlock->endTick)
            return;
        delta = t - draggedStrumBlock->endTick;
        for (const auto& b : blocks)
            if (b->endTick + delta < b->startTick + minimumOf (*b))
                delta = b->startTick + minimumOf (*b) - b->endTick;
        if (delta == 0)
            return;
        if (edgeDragKind != 13)
        {
            edgeDragKind = 13;
            editModel.beginNewTransaction ("Change Strum' End", true);
        }
    }
    strumBlocksResized = true;
    relinkStrings (editModel.setStrumBlocksValueProperty (blocks, m.edgeIsStart ? 12 : 13, (float) delta));
    notifySelectionChanged();
}

// Sets the end and strum direction of the block being drawn. The end is the block's start plus the
// distance dragged since the press, so it does not depend on where within a grid cell the press
// landed.
void RiffMapBase::dragNewStrumBlock (juce::Point<int> e)
{
    const auto block = draggedStrumBlock;
    if (block == nullptr)
        return;
    int t = (int) ((e.x - pressPosition.x) / getPixelsPerTick() + block->startTick);
    if (riffer.snapToGrid)
        t = (int) std::ceil (t / (double) gridTicks()) * gridTicks();
    int type = block->getStrumType();
    const int rowHeight = getRowHeight();
    // The direction changes only when the pointer is more than one row away from the press. Within
    // that zone the block keeps its current type, so coming back to the middle does not undo a
    // choice.
    if (e.y < pressPosition.y - rowHeight)
        type = VTRiffStrumBlock::typeDown;
    else if (e.y > pressPosition.y + rowHeight)
        type = VTRiffStrumBlock::typeUp;

    // A length too short for the strum is not clamped but refused, leaving the previous end in
    // place. The direction can still change in that case.
    const bool lengthChanges = t - block->startTick >= juce::jmax (1, block->getStrumSpanTicks()) && t != block->endTick;
    if (! lengthChanges && type == block->getStrumType())
        return;
    {
        // The block is in the riff already: its list is read by the generator thread.
        const juce::ScopedWriteLock write (riff.getStrumBlockLock());
        if (lengthChanges)
            block->setEndTick (t);
        if (type != block->getStrumType())
            block->setStrumType (type);
    }
    riffer.markDirty (riffElementStrumBlock);
    notifySelectionChanged();
    relinkStrings ({ block->startTick, juce::jmax (block->startTick, block->endTick) });
}

//==============================================================================
NoteDragOrigin NoteDragOrigin::of (const VTRiffNote& n)
{
    // Records where a note stood before the move. Fret and effect type share one field, and the
    // row tells which it holds: an effect type in fxLane, a fret for tone notes.
    NoteDragOrigin o;
    o.row = n.getPitchIndex();
    o.start = n.startTick;
    o.end = n.endTick;
    if (n.isToneNote())
    {
        const auto& tone = static_cast<const VTRiffToneNote&> (n);
        o.string = tone.getString();
        o.fretOrFxType = tone.fret;
        // Needed later because the highest playable fret is looked up by string and by whether the
        // note is a natural harmonic.
        o.naturalHarmonic = tone.articulation == riffLanes::naturalHarmonic;
    }
    else if (n.getPitchIndex() == riffLanes::fxLane)
        o.fretOrFxType = n.getProperty (notePropFxType);
    return o;
}

// Converts the pixel distance since the press into row and tick steps. An unchanged offset is
// dropped, so repeated drag events at one spot cause no edits.
void RiffMapBase::dragSelection (juce::Point<int> offset)
{
    auto& sel = *ctx.selection;
    if (offset == lastDragOffset || (sel.selectedNotes.empty() && sel.selectedStrumBlocks.empty()))
        return;
    auto& m = *ctx.toolManager;
    const int tickDelta = (int) (offset.x / getPixelsPerTick());
    int rowDelta = 0;
    // Rows change only when a note is held; dragging a strum block moves in time alone.
    if (draggedNote != nullptr)
    {
        const int h = juce::jmax (1, getRowHeight());
        // The sign flips because y grows downwards. In the piano roll a step is one row, or 20
        // pixels per string with shift. In the string map shift moves one string per row,
        // otherwise a fret takes 20 pixels or 4 with command: 60 pixels up are 3 frets or 15.
        // Division truncates towards zero, leaving a dead zone on both sides of the press.
        if (pianoRoll)
            rowDelta = m.shiftDown ? (int) (-offset.y / 20.0) : -(offset.y / h);
        else
            rowDelta = m.shiftDown ? -(offset.y / h) : -(offset.y / (m.commandDown ? 4 : 20));
    }
    // Until the first full step nothing is recorded, so a slightly shaky click is no move. Whether
    // the gesture copies is settled at that step and stays fixed even if the tool state changes
    // later.
    if (noteDragOrigins.empty() && strumDragOrigins.empty())
    {
        if (rowDelta == 0 && tickDelta == 0)
            return;
        copyMode = m.getState() == EditToolState::Duplicate;
    }
    moveSelectionBy (rowDelta, tickDelta);
    lastDragOffset = offset;
}

// Both deltas are total distances from the origins. The first effective call records those origins
// and opens the transaction; later calls reuse them.
void RiffMapBase::moveSelectionBy (int rowDelta, int tickDelta)
{
    auto& sel = *ctx.selection;
    auto& m = *ctx.toolManager;
    if (noteDragOrigins.empty() && strumDragOrigins.empty())
    {
        if (rowDelta == 0 && tickDelta == 0)
            return;
        // The origins are stored in selection order, and the move methods pair them with the
        // selected notes by index.
        for (const auto& n : sel.selectedNotes)
            noteDragOrigins.push_back (NoteDragOrigin::of (*n));
        for (const auto& b : sel.selectedStrumBlocks)
            strumDragOrigins.push_back (b->startTick);
        // The axis is chosen once, by the longer pixel distance, with a tie going to time. Later
        // calls drop the other axis while shift is held.
        if (m.shiftDown)
            axisLockHorizontal = std::abs (dragPosition.x - pressPosition.x) >= std::abs (dragPosition.y - pressPosition.y);

        // Builds the undo name from what is selected, such as "Copy-Move Notes & Strum".
        juce::String name (copyMode ? "Copy-Move" : "Move");
        int kinds = 0;
        auto addKind = [&] (bool present, const char* word)
        {
            if (present)
                name << (kinds++ == 0 ? " " : " & ") << word;
        };
        addKind (! sel.selectedNotes.empty(), "Notes");
        addKind (! sel.selectedStrumBlocks.empty(), "Strum");
        addKind (! sel.selectedChordBlocks.empty(), "Chords");
        addKind (sel.hasSelectedControlPoints(), "CC");
        editModel.beginNewTransaction (name, true);
    }
    else if (m.shiftDown)
    {
        if (axisLockHorizontal)
            rowDelta = 0;
        else
            tickDelta = 0;
    }

    constrainDragDelta (tickDelta);

    const auto lead = draggedNote;
    if (lead == nullptr || noteDragOrigins.empty() || sel.selectedNotes.empty())
    {
        moveInTime (tickDelta);
        return;
    }
    const int leadIndex = juce::jlimit (0, (int) noteDragOrigins.size() - 1, leadNoteIndex);
    // Shortens a row step so that no note leaves its range. Each origin may give a bound or none,
    // and the tightest wins: for strings 1 and 4 a step of +3 has room for 4 and 1, so it becomes
    // +1. The start value caps the step when no origin gives a bound.
    auto limitBy = [&] (int delta, auto&& upper, auto&& lower, int start)
    {
        if (delta > 0)
        {
            int limit = start;
            for (const auto& o : noteDragOrigins)
                if (auto v = upper (o); v.has_value())
                    limit = juce::jmin (limit, *v);
            return juce::jmin (delta, limit);
        }
        if (delta < 0)
        {
            int limit = -start;
            for (const auto& o : noteDragOrigins)
                if (auto v = lower (o); v.has_value())
                    limit = juce::jmax (limit, *v);
            return juce::jmax (delta, limit);
        }
        return 0;
    };
    using Opt = std::optional<int>;

    if (draggedStrumBlock == nullptr && m.shiftDown && lead->isToneNote())
    {
        rowDelta = limitBy (rowDelta, [] (const NoteDragOrigin& o) { return o.string >= 0 ? Opt (5 - o.string) : Opt(); },
                            [] (const NoteDragOrigin& o) { return o.string >= 0 ? Opt (-o.string) : Opt(); }, 6);
        moveAcrossStrings (rowDelta, tickDelta);
    }
    else if (lead->getPitchIndex() == riffLanes::fxLane)
    {
        // The sign is turned because dragging up lowers the effect type. Types stay within 0..10:
        // a note of type 3 dragged up by 5 gets -5, cut to -3, and ends at 0.
        rowDelta = limitBy (-rowDelta, [] (const NoteDragOrigin& o) { return o.row == riffLanes::fxLane ? Opt (10 - o.fretOrFxType) : Opt(); },
                            [] (const NoteDragOrigin& o) { return o.row == riffLanes::fxLane ? Opt (-o.fretOrFxType) : Opt(); }, 11);
        movePitchOrFxType (rowDelta, tickDelta);
    }
    else if (lead->isToneNote() && pianoRoll)
    {
        // Rows stay within 0..46. Notes in the lanes from legatoLane on give no bound, so they
        // cannot block a pitch move.
        rowDelta = limitBy (rowDelta, [] (const NoteDragOrigin& o) { return o.row < riffLanes::legatoLane ? Opt (46 - o.row) : Opt(); },
                            [] (const NoteDragOrigin& o) { return o.row < riffLanes::legatoLane ? Opt (-o.row) : Opt(); }, 47);
        movePitchOrFxType (rowDelta, tickDelta);
    }
    else if (lead->isToneNote())
    {
        // The upper bound is looked up for each note from its string and harmonic flag, so the
        // note closest to its own limit stops the whole selection. Downwards the stop is fret 0.
        rowDelta = limitBy (rowDelta,
                            [this] (const NoteDragOrigin& o)
                            { return o.string >= 0 ? Opt (riffer.getHighestPlayableFret (o.string, o.naturalHarmonic) - o.fretOrFxType) : Opt(); },
                            [] (const NoteDragOrigin& o) { return o.string >= 0 ? Opt (-o.fretOrFxType) : Opt(); }, 47);
        movePitchOrFxType (rowDelta, tickDelta);
    }
    else
        moveInTime (tickDelta);
    juce::ignoreUnused (leadIndex);
}

// Snaps and limits the time step in two stages: first the held element's own start, then the whole
// selection's range as it was at the press. A zero step is returned untouched, so a pure pitch
// drag does not pull an off-grid note onto the grid.
void RiffMapBase::constrainDragDelta (int& tickDelta) const
{
    if (tickDelta == 0)
        return;
    const auto& sel = *ctx.selection;
    const bool leadIsStrum = draggedStrumBlock != nullptr && ! strumDragOrigins.empty();
    int s = 0;
    bool leadIsFirst = true;
    if (leadIsStrum)
    {
        const int i = juce::jlimit (0, (int) strumDragOrigins.size() - 1, leadStrumIndex);
        s = strumDragOrigins[(size_t) i];
        leadIsFirst = i == 0;
    }
    else if (! noteDragOrigins.empty())
    {
        const int i = juce::jlimit (0, (int) noteDragOrigins.size() - 1, leadNoteIndex);
        s = noteDragOrigins[(size_t) i].start;
        leadIsFirst = i == 0;
    }
    juce::ignoreUnused (sel);
    const int length = riffLength();
    const int g = gridTicks();
    int target = juce::jmax (s + tickDelta, 0);
    target = juce::jmin (target, riffer.snapToGrid ? length - g : length - 1);
    // The resulting position is snapped, not the distance. With a grid of 120, a start at 130
    // moved by 100 aims at 230, lands on 240 and gives a delta of 110; the other elements move by
    // the same 110.
    if (riffer.snapToGrid)
        target = juce::roundToInt (target / (double) g) * g;
    tickDelta = target - s;

    const auto r = selectionRangeAtPress;
    if (r.begin + tickDelta < 0)
    {
        // Puts the earliest element at 0, then moves right until the held one is on the grid. With
        // a grid of 120, a range from 100 and a held start at 290, -100 would give 190, so 50 is
        // added: the held start lands on 240 and the first element on 50. The double modulo keeps
        // the remainder in 0..g-1 for negative sums too.
        tickDelta = -r.begin;
        if (riffer.snapToGrid && ! leadIsFirst)
            if (const int m = ((tickDelta + s) % g + g) % g; m != 0)
                tickDelta += g - m;
    }
    else if (r.end + tickDelta > length)
    {
        tickDelta = length - r.end;
        if (const int m = ((tickDelta + s) % g + g) % g; m != 0)
            tickDelta -= m;
    }
}

// Swaps the selection from the originals to fresh copies, once per copy-move, so that the
// following edits move the copies and leave the originals in place. The originals are remembered
// for takeBackCopies.
void RiffMapBase::insertCopiesForCopyMove()
{
    if (! copyMode || copiesInserted)
        return;
    auto& sel = *ctx.selection;
    copiedNotes = sel.selectedNotes;
    copiedStrumBlocks = sel.selectedStrumBlocks;
    if (! sel.selectedNotes.empty())
    {
        // The copies must be made before the selection list is cleared, since that list is their
        // source. Afterwards the held note is replaced by the copy at the same index; otherwise
        // the gesture would go on with the original.
        NoteSelection copies;
        copySelectedNotes (sel.selectedNotes, riffer, copies);
        clearNoteSelectionList (sel.selectedNotes);
        for (const auto& c : copies)
            insertNoteSorted (sel.selectedNotes, c);
        editModel.addNotes (copies);
        if (draggedNote != nullptr)
            draggedNote = sel.selectedNotes[(size_t) juce::jlimit (0, (int) sel.selectedNotes.size() - 1, leadNoteIndex)];
    }
    if (! sel.selectedStrumBlocks.empty())
    {
        std::vector<StrumBlockPtr> copies;
        sel.copyStrumBlocks (riffer, copies);
        sel.deselectAllStrumBlocks();
        for (const auto& c : copies)
            sel.selectStrumBlock (c);
        editModel.addStrumBlocks (copies);
        if (draggedStrumBlock != nullptr)
            draggedStrumBlock = sel.selectedStrumBlocks[(size_t) juce::jlimit (0, (int) sel.selectedStrumBlocks.size() - 1, leadStrumIndex)];
    }
    copiesInserted = true;
}

// Moves notes and strum blocks by what is still missing, not by the full delta. With an origin at
// 480, a delta of 240 and the first note already at 600, only 120 is applied.
void RiffMapBase::moveInTime (int tickDelta)
{
    auto& sel = *ctx.selection;
    insertCopiesForCopyMove();
    TickRange range;
    if (! sel.selectedNotes.empty() && ! noteDragOrigins.empty())
    {
        const int d = noteDragOrigins.front().start + tickDelta - sel.selectedNotes.front()->startTick;
        if (d != 0)
        {
            range.unite (editModel.moveNotes (sel.selectedNotes, d));
            refreshVelocityLane();
        }
    }
    if (! sel.selectedStrumBlocks.empty() && ! strumDragOrigins.empty())
    {
        const int o = strumDragOrigins.front() + tickDelta - sel.selectedStrumBlocks.front()->startTick;
        if (o != 0)
        {
            range.unite (editModel.moveStrumBlocks (sel.selectedStrumBlocks, o, true));
            if (auto* v = viewer())
                v->repaintControllerMap();
        }
    }
    relinkStrings (range);
    notifySelectionChanged();
    notifyRiffEdited();
    repaint();
    repaintRuler();
}

// Applies a step in pitch, fret or effect type together with a step in time. The caller has made
// sure that notes and origins are not empty.
void RiffMapBase::movePitchOrFxType (int rowDelta, int tickDelta)
{
    auto& sel = *ctx.selection;
    const int leadIndex = juce::jlimit (0, (int) sel.selectedNotes.size() - 1, leadNoteIndex);
    auto lead = sel.selectedNotes[(size_t) leadIndex];
    const auto& o = noteDragOrigins[(size_t) juce::jmin (leadIndex, (int) noteDragOrigins.size() - 1)];
    const bool fx = lead->getPitchIndex() == riffLanes::fxLane;
    const bool stringMapFrets = ! pianoRoll && lead->isToneNote();
    // The current value and the origin must be in the same unit: effect type, fret in the string
    // map, or pitch row in the piano roll. An origin fret of 5 with a step of 2 and a current fret
    // of 6 leaves a shift of 1.
    const int current = fx ? lead->getProperty (notePropFxType)
                           : (stringMapFrets ? lead->getProperty (notePropFret) : lead->getPitchIndex());
    const int originValue = fx || stringMapFrets ? o.fretOrFxType : o.row;
    const bool changed = originValue + rowDelta != current;
    const int b = o.start + tickDelta - lead->startTick;
    if (! changed && b == 0)
        return;

    insertCopiesForCopyMove();
    // Inserting copies replaces the selected notes, so the lead has to be fetched again before it
    // is read.
    lead = sel.selectedNotes[(size_t) leadIndex];
    TickRange range;
    if (fx)
        range = changed ? editModel.moveNotesWithFxShift (sel.selectedNotes, originValue + rowDelta - current, b)
                        : editModel.moveNotes (sel.selectedNotes, b);
    else if (changed && stringMapFrets)
    {
        // Frets in the string map: every note keeps its string and moves by the lead's steps.
        std::vector<int> strings;
        for (const auto& n : sel.selectedNotes)
            strings.push_back (n->getString());
        range = editModel.setNotePitches (sel.selectedNotes, strings, originValue + rowDelta - current, b);
    }
    else if (changed)
    {
        // Strings chosen from the origins, so dragging back and forth never walks notes across strings.
        std::vector<int> origins, targets;
        for (size_t i = 0; i < sel.selectedNotes.size(); ++i)
        {
            const auto& org = noteDragOrigins[juce::jmin (i, noteDragOrigins.size() - 1)];
            origins.push_back (org.string);
            // Rows count from the lowest pitch, so adding it turns a row into a note number.
            targets.push_back (org.row + rowDelta + riffLanes::lowestPitch);
        }
        const auto strings = riffer.chooseStringsForTransposition (sel.selectedNotes, rowDelta, origins, targets);
        range = editModel.setNotePitches (sel.selectedNotes, strings, originValue + rowDelta - current, b);
    }
    else
        range = editModel.moveNotesPitchOrTime (sel.selectedNotes, 0, b);

    finishLeadMove (range, b, changed, lead);
}

// Moves notes to other strings, again by the difference between the lead's target and its present
// string. Copies are inserted only once a real change is certain.
void RiffMapBase::moveAcrossStrings (int stringDelta, int tickDelta)
{
    auto& sel = *ctx.selection;
    const int leadIndex = juce::jlimit (0, (int) sel.selectedNotes.size() - 1, leadNoteIndex);
    auto lead = sel.selectedNotes[(size_t) leadIndex];
    const auto& o = noteDragOrigins[(size_t) juce::jmin (leadIndex, (int) noteDragOrigins.size() - 1)];
    const bool changed = lead->isToneNote() && o.string + stringDelta != lead->getString();
    const int b = o.start + tickDelta - lead->startTick;
    if (! changed && b == 0)
        return;
    insertCopiesForCopyMove();
    lead = sel.selectedNotes[(size_t) leadIndex];
    const int strings = o.string + stringDelta - lead->getString();
    auto range = strings != 0 ? editModel.moveNotesAcrossStrings (sel.selectedNotes, strings, b)
                              : editModel.moveNotes (sel.selectedNotes, b);
    finishLeadMove (range, b, changed, lead);
}

// Common ending of both lead moves. The notes have already been moved by the caller; selected
// strum blocks follow here by the same tick shift, and their range joins the one to relink.
void RiffMapBase::finishLeadMove (TickRange range, int tickShift, bool changed, const RiffNotePtr& lead)
{
    auto& sel = *ctx.selection;
    if (tickShift != 0)
    {
        refreshVelocityLane();
        if (! sel.selectedStrumBlocks.empty())
            range.unite (editModel.moveStrumBlocks (sel.selectedStrumBlocks, tickShift, true));
    }
    relinkStrings (range);
    notifyRiffEdited();
    notifySelectionChanged();
    repaint();
    repaintRuler();
    // The lead sounds only when its pitch, string or type changed, so sliding it in time stays
    // silent.
    if (auditionOn() && changed && ! lead->muted)
        auditionNote (lead, true);
}

// Settles a move on release. Without recorded origins there was no move and nothing is done beyond
// resetting the last offset.
void RiffMapBase::commitCopyMove()
{
    lastDragOffset = {};
    if (noteDragOrigins.empty() && strumDragOrigins.empty())
        return;
    auto& sel = *ctx.selection;
    if (copyMode && copiesInserted && selectionIsAtDragOrigins())
    {
        // Copies dropped onto their originals would only double every note.
        takeBackCopies();
    }
    else
    {
        int offset = 0;
        TickRange range;
        if (! sel.selectedNotes.empty() && ! noteDragOrigins.empty())
        {
            const auto& o = noteDragOrigins.front();
            offset = sel.selectedNotes.front()->startTick - o.start;
            // Covers the first note's old place as well as the selection's new one, because the
            // spot it left may need new links too.
            range.unite ({ o.start, o.end });
            range.unite (sel.getSelectedNotesTickRange());
        }
        if (! strumDragOrigins.empty() && ! sel.selectedStrumBlocks.empty())
        {
            offset = sel.selectedStrumBlocks.front()->startTick - strumDragOrigins.front();
            range.unite (editModel.updateStrumBlockChords (sel.selectedStrumBlocks));
            if (auto* v = viewer())
                v->repaintControllerMap();
        }
        relinkStrings (range);
        // Controller points and chord blocks do not follow during the drag; they are shifted here
        // once, by the final distance.
        if (offset != 0)
            shiftSelectedPointsAndChords (offset);
    }
    notifyRiffEdited();
    repaint();
    repaintRuler();
    // Empty lists are the sign that no move is in progress, so the next drag records new origins
    // and opens a new transaction.
    noteDragOrigins.clear();
    strumDragOrigins.clear();
    copiedNotes.clear();
    copiedStrumBlocks.clear();
}

bool RiffMapBase::selectionIsAtDragOrigins() const
{
    const auto& sel = *ctx.selection;
    // The sizes must match first, since std::equal below reads as many origins as there are
    // selected notes.
    if (sel.selectedNotes.size() != noteDragOrigins.size() || sel.selectedStrumBlocks.size() != strumDragOrigins.size())
        return false;
    // Compared as sets: a move may reorder notes that share a start.
    std::vector<NoteDragOrigin> now;
    for (const auto& n : sel.selectedNotes)
        now.push_back (NoteDragOrigin::of (*n));
    // A copy is sorted, because the order of the stored origins pairs them with the selection.
    auto before = noteDragOrigins;
    auto order = [] (const NoteDragOrigin& a, const NoteDragOrigin& b)
    { return std::tie (a.start, a.row, a.string, a.fretOrFxType) < std::tie (b.start, b.row, b.string, b.fretOrFxType); };
    std::sort (now.begin(), now.end(), order);
    std::sort (before.begin(), before.end(), order);
    if (! std::equal (now.begin(), now.end(), before.begin(), [] (const auto& a, const auto& b) { return a.samePlace (b); }))
        return false;
    std::vector<int> begins, origins = strumDragOrigins;
    for (const auto& b : sel.selectedStrumBlocks)
        begins.push_back (b->startTick);
    std::sort (begins.begin(), begins.end());
    std::sort (origins.begin(), origins.end());
    return begins == origins;
}

// Ends a copy-move that went nowhere. The copies leave the selection first, then the transaction
// that inserted them is discarded, and at last the originals are selected again.
void RiffMapBase::takeBackCopies()
{
    auto& sel = *ctx.selection;
    clearNoteSelectionList (sel.selectedNotes);
    sel.deselectAllStrumBlocks();
    editModel.discardCurrentTransaction();
    for (const auto& n : copiedNotes)
        insertNoteSorted (sel.selectedNotes, n);
    for (const auto& b : copiedStrumBlocks)
        sel.selectStrumBlock (b);
    // The gesture goes on with the original of the element it holds.
    if (draggedNote != nullptr && ! copiedNotes.empty())
        draggedNote = copiedNotes[(size_t) juce::jlimit (0, (int) copiedNotes.size() - 1, leadNoteIndex)];
    if (draggedStrumBlock != nullptr && ! copiedStrumBlocks.empty())
        draggedStrumBlock = copiedStrumBlocks[(size_t) juce::jlimit (0, (int) copiedStrumBlocks.size() - 1, leadStrumIndex)];
    copiesInserted = false;
    notifySelectionChanged();
    if (auto* v = viewer())
        v->repaintControllerMap();
}

// Moves or copies the selected points lane by lane, working on copies whose ticks can be changed.
// When moving, the old points are deleted before the target range is cleared and filled.
void RiffMapBase::shiftSelectedPointsAndChords (int offset)
{
    auto& sel = *ctx.selection;
    if (sel.hasSelectedControlPoints())
    {
        const int length = riffLength();
        for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        {
            auto& list = sel.getControlPointSelection (lane);
            if (list.empty())
                continue;
            PointSelection copies;
            copyControlPoints (list, riffer, copies);
            if (! copyMode)
                editModel.deleteControlPoints (lane, list);
            clearControlPointSelectionList (list);
            if (copies.empty())
                continue;
            const int first = copies.front()->tick, last = copies.back()->tick;
            // Points already in the target range give way to the arriving ones. Points from 100 to
            // 300 shifted by 240 clear 340..540.
            editModel.deleteControlPointsInRange (lane, { first + offset, juce::jmax (first, last) + offset });
            for (const auto& c : copies)
            {
                // A point pushed out of the riff has no time to play at.
                const int tick = c->tick + offset;
                if (tick < 0 || tick > length)
                    continue;
                // The tick is set before the point is added, so both the lane and the sorted
                // selection list place it by its new time. A tick equal to the riff length is
                // still accepted.
                c->tick = tick;
                editModel.addControlPoint (lane, c);
                insertControlPointSorted (list, c);
            }
        }
        if (auto* v = viewer())
            v->repaintControllerMap();
    }
    if (! sel.selectedChordBlocks.empty())
    {
        if (auto* v = viewer())
            v->shiftSelectedChordBlocks (offset, copyMode);
        if (sel.onChordBlocksCleared)
            sel.onChordBlocksCleared();
    }
}

void RiffMapBase::stopStrumAudition()
{
    riffer.stopStrumPreview();
}

void RiffMapBase::mouseUp (const juce::MouseEvent& e)
{
    auto& m = *ctx.toolManager;
    // An interval of 0 ends the repeated drag events that JUCE can send while the mouse is held
    // still.
    juce::Desktop::getInstance().beginDragAutoRepeat (0);
    edgeDragKind = 0;
    leadNoteIndex = 0;
    drawingNote = false;
    stringRangeDrag.reset();
    if (drawingStrumBlock || m.hoveredStrumBlock != nullptr || m.edgeStrumBlock != nullptr)
        stopStrumAudition();
    drawingStrumBlock = false;
    // Chords are brought up to date once per resize, and only if an edge really moved.
    if (strumBlocksResized && ! ctx.selection->selectedStrumBlocks.empty())
        relinkStrings (editModel.updateStrumBlockChords (ctx.selection->selectedStrumBlocks));
    strumBlocksResized = false;

    // The move is settled while the held note is still set, because taking back copies may
    // exchange it for its original, and the release message below reads its key.
    commitCopyMove();
    applySelectionRect (m.getState());

    if (draggedNote != nullptr && auditionOn() && ! draggedNote->muted)
    {
        const int key = draggedNote->getNoteNumber();
        // A negative key means there is nothing to release. Notes that are not tone notes use a
        // fixed release velocity of 80.
        if (key >= 0)
            postNoteMessage (false, key, draggedNote->isToneNote() ? draggedNote->getProperty (notePropReleaseVelocity) : 80);
        lastAuditionKey = -1;
    }
    draggedNote = nullptr;
    draggedStrumBlock = nullptr;
    middleButtonDown = false;
    buildContextMenu();
    mouseMove (e);
}

// Moves the selection by whole grid steps. Off-grid notes keep their offset, as the distance is a
// multiple of the grid and positions are not snapped. Each call that moves something opens its own
// transaction and is undone separately.
void RiffMapBase::moveSelectedNotesBySteps (int steps)
{
    auto& notes = ctx.selection->selectedNotes;
    if (steps == 0 || notes.empty())
        return;
    const int g = gridTicks();
    const int length = riffLength();
    int delta = steps * g;
    if (notes.front()->startTick + delta < 0)
        delta = -notes.front()->startTick;
    // Keeps the last note's start inside the riff. With a length of 1920, a grid of 120 and that
    // note at 1800, one step right is cut to 0 and the call ends without a transaction.
    if (notes.back()->startTick + delta >= length)
        delta = length - g - notes.back()->startTick;
    if (delta == 0)
        return;
    TickRange range;
    if (notes.size() == 1)
    {
        editModel.beginNewTransaction ("Move Note", true);
        range = editModel.moveNote (notes.front(), delta);
    }
    else
    {
        editModel.beginNewTransaction ("Move Notes", true);
        range = editModel.moveNotes (notes, delta);
    }
    relinkStrings (range);
    refreshVelocityLane();
    ensureTickVisible (notes.front()->startTick);
    repaint();
    repaintRuler();
    notifyRiffEdited();
}

/*
 * Undoable edits of the chord track, each holding the old and new state it needs to run in either
 * direction. Apply writes the state chosen by isUndo, re-sorts the blocks where their start may
 * have changed, and then asks the player for new chord names. Moves, stretches and property
 * changes can also absorb a following edit of the same target, so a drag undoes in one step.
 */
#include "riff/edits/ChordBlockActions.h"

#include <algorithm>

using namespace riffEdit;

namespace
{
// The flag is set before the wake-up, so the generator thread finds the work when it looks.
void requestChordNames (VTRiffer& riffer)
{
    riffer.setDirtyFlag (riffDirtyChordMarkers);
    riffer.notify();
}

void addOrRemove (VTRiff& riff, const ChordBlockPtr& block, bool add)
{
    if (add)
        riff.addChordBlock (block);
    else
        riff.removeChordBlock (block);
}

void writeRange (VTRiff& riff, ChordBlock& block, const TickRange& range)
{
    // Both ends change under one write lock, so a reader never sees a new begin with an old end.
    const juce::ScopedWriteLock sl (riff.getChordBlockLock());
    block.beginTick = range.begin;
    block.endTick = range.end;
}
} // namespace

//==============================================================================
ChordBlockAddOrDeleteAction::ChordBlockAddOrDeleteAction (VTRiffer& r, ChordBlockPtr block, bool add)
    : VTUndoableAction (r), chordBlock (std::move (block)), isAdd (add)
{
}

void ChordBlockAddOrDeleteAction::apply (bool isUndo)
{
    // Doing an add or undoing a delete adds the block; the other two cases remove it.
    addOrRemove (riff(), chordBlock, isUndo != isAdd);
    requestChordNames (*riffer);
}

GroupChordBlockAddOrDeleteAction::GroupChordBlockAddOrDeleteAction (VTRiffer& r, std::vector<ChordBlockPtr> blocks)
    : VTUndoableAction (r), chordBlocks (std::move (blocks))
{
}

void GroupChordBlockAddOrDeleteAction::apply (bool isUndo)
{
    // With isAdd left at false, doing removes the blocks and undoing puts them back. The names are
    // requested once, after the whole list.
    for (const auto& b : chordBlocks)
        addOrRemove (riff(), b, isUndo != isAdd);
    requestChordNames (*riffer);
}

//==============================================================================
ChordBlockMoveAction::ChordBlockMoveAction (VTRiffer& r, ChordBlockPtr block, int d)
    : VTUndoableAction (r), chordBlock (std::move (block)),
      oldRange (TickRange::make (chordBlock->beginTick, chordBlock->endTick)),
      newRange (TickRange::make (chordBlock->beginTick + d, chordBlock->endTick + d))
{
}

// Writes stored ranges, not a delta, so repeated undo and redo cannot drift.
void ChordBlockMoveAction::apply (bool isUndo)
{
    writeRange (riff(), *chordBlock, isUndo ? oldRange : newRange);
    riff().sortChordBlocks();
    requestChordNames (*riffer);
}

juce::UndoableAction* ChordBlockMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    // The merged move keeps the later target and takes the earlier origin: 0 to 120 followed by
    // 120 to 360 becomes 0 to 360, and undo returns to 0.
    return mergeInto<ChordBlockMoveAction> (next,
        [this] (auto& n) { return n.chordBlock == chordBlock; },
        [this] (auto& m) { m.oldRange = oldRange; });
}

//==============================================================================
std::unique_ptr<GroupChordBlockMoveAction> GroupChordBlockMoveAction::create (VTRiffer& r, std::vector<ChordBlockPtr> blocks,
                                                                              int numerator, int denominator)
{
    if (denominator <= 0)
        return nullptr;
    return std::make_unique<GroupChordBlockMoveAction> (r, std::move (blocks), numerator, denominator);
}

GroupChordBlockMoveAction::GroupChordBlockMoveAction (VTRiffer& r, std::vector<ChordBlockPtr> blocks, int n, int m)
    : VTUndoableAction (r), chordBlocks (std::move (blocks))
{
    // Guards the division below when the constructor is used directly and not through create.
    m = m > 0 ? m : 1;
    for (const auto& b : chordBlocks)
    {
        oldRanges.push_back (TickRange::make (b->beginTick, b->endTick));
        // Scaled from tick 0, so the start moves as well: 480 to 960 by 3/2 becomes 720 to 1440.
        // Multiplying first matters, since 3/2 alone would be cut to 1.
        newRanges.push_back (TickRange::make (n * b->beginTick / m, n * b->endTick / m));
    }
}

void GroupChordBlockMoveAction::apply (bool isUndo)
{
    const auto& ranges = isUndo ? oldRanges : newRanges;
    // Ranges belong to blocks by index, so the lists must keep their length and order. Sorting
    // waits until all blocks are written.
    for (size_t i = 0; i < chordBlocks.size(); ++i)
        writeRange (riff(), *chordBlocks[i], ranges[i]);
    riff().sortChordBlocks();
    requestChordNames (*riffer);
}

juce::UndoableAction* GroupChordBlockMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Merges only when both actions hold the same blocks in the same order.
    return mergeInto<GroupChordBlockMoveAction> (next,
        [this] (auto& n) { return n.chordBlocks == chordBlocks; },
        [this] (auto& m) { m.oldRanges = oldRanges; });
}

//==============================================================================
ChordBlockPropertyChangeAction::ChordBlockPropertyChangeAction (VTRiffer& r, ChordBlockPtr block, int id, int value)
    : VTUndoableAction (r), chordBlock (std::move (block)), propertyId (id),
      oldValue (chordBlock->getProperty (id)), newValue (value)
{
}

void ChordBlockPropertyChangeAction::apply (bool isUndo)
{
    const int v = isUndo ? oldValue : newValue;
    auto& block = *chordBlock;
    {
        const juce::ScopedWriteLock sl (riff().getChordBlockLock());
        // An unknown id changes nothing, though the names are still requested.
        switch (propertyId)
        {
            case chordPropTriad:       block.chord.triadIndex = v; break;
            case chordPropRoot:        block.chord.root = v; break;
            case chordPropExtension:   block.chord.extensionIndex = v; break;
            case chordPropAlteration:  block.chord.alterationIndex = v; break;
            case chordPropPosition:    block.chord.voicingMode = v; break;
            case chordPropBass:        block.chord.bass = v; break;
            case chordPropBegin:       block.beginTick = v; break;
            case chordPropEnd:         block.endTick = v; break;
            default: break;
        }
    }
    // Only the begin affects the order of the track. The sort runs after the write lock above is
    // released.
    if (propertyId == chordPropBegin)
        riff().sortChordBlocks();
    requestChordNames (*riffer);
}

juce::UndoableAction* ChordBlockPropertyChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Changes from 3 to 4 and then 4 to 7 merge into one from 3 to 7.
    return mergeInto<ChordBlockPropertyChangeAction> (next,
        [this] (auto& n) { return n.chordBlock == chordBlock && n.propertyId == propertyId; },
        [this] (auto& m) { m.oldValue = oldValue; });
}

//==============================================================================
ChordUpdateAction::ChordUpdateAction (VTRiffer& r, ChordBlockPtr block, const GuitarChord& chord)
    : VTUndoableAction (r), chordBlock (std::move (block))
{
    // Copied from the live block, so the action must be created before the chord is changed.
    oldChord.copyFrom (chordBlock->chord);
    newChord.copyFrom (chord);
}

void ChordUpdateAction::apply (bool isUndo)
{
    {
        // A chord has several fields; the lock keeps a reader from seeing it half copied.
        const juce::ScopedWriteLock sl (riff().getChordBlockLock());
        chordBlock->chord.copyFrom (isUndo ? oldChord : newChord);
    }
    requestChordNames (*riffer);
}

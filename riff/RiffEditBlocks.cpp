// Strum-block and chord-block edits of the riff edit model. A chord strum takes its chord from
// the chord block under its end of strum, so moves can re-chord the blocks they moved.

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"
#include "riff/edits/ChordBlockActions.h"
#include "riff/edits/StrumBlockActions.h"

namespace
{
// Relies on the numeric order of the property ids: an id placed between velocity and muted is
// treated as changing no span, and its edit then reports no range.
bool reportsStrumProperty (int id) noexcept
{
    return id < strumPropVelocity || id > strumPropMuted;   // velocity..muted change no span
}
} // namespace

// Gives the block the chord found under its end of strum and returns the affected range without
// reporting it, so callers can unite several and report once. The block must already be at its
// final position, since the lookup uses its current ticks.
TickRange RiffEditModel::rechordStrumBlock (const StrumBlockPtr& block)
{
    if (block == nullptr || block->isMuteStrum())
        return TickRange::empty();
    const auto chordBlock = riff.findChordBlockAt (block->getStrumEndTick());
    // Equal frets need no action, which keeps edits without effect out of the undo history.
    if (chordBlock == nullptr || chordBlock->chord.sameFrets (block->getChord()))
        return TickRange::empty();
    return performReported (std::make_unique<StrumBlockChordChangeAction> (riffer, block, chordBlock->chord), false);
}

//==============================================================================
TickRange RiffEditModel::addStrumBlock (const StrumBlockPtr& block)
{
    return performReported (std::make_unique<StrumBlockAddOrDeleteAction> (riffer, block, true), true);
}

TickRange RiffEditModel::deleteStrumBlock (const StrumBlockPtr& block)
{
    return performReported (std::make_unique<StrumBlockAddOrDeleteAction> (riffer, block, false), true);
}

TickRange RiffEditModel::addStrumBlocks (std::vector<StrumBlockPtr> blocks)
{
    // An empty list returns before an action is made, so no empty step reaches the undo history.
    if (blocks.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupStrumBlocksAddOrDeleteAction> (riffer, std::move (blocks), true), true);
}

TickRange RiffEditModel::deleteStrumBlocks (std::vector<StrumBlockPtr> blocks)
{
    if (blocks.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupStrumBlocksAddOrDeleteAction> (riffer, std::move (blocks), false), true);
}

std::pair<int, TickRange> RiffEditModel::addStrumBlockAt (const StrumBlockPtr& block, int tick)
{
    // Moved before the action is built, so that the action's range covers the new position. The
    // move itself is not an undoable step.
    block->moveTo (tick);
    auto action = std::make_unique<StrumBlockAddOrDeleteAction> (riffer, block, true);
    const auto range = action->affectedRange;
    perform (std::move (action));
    // Runs after the block is in place. Its range is not used: the caller gets the range of the
    // insertion.
    rechordStrumBlock (block);
    notifyRangeChanged (range);
    notifyRiffChanged();
    return { (int) block->endTick, range };
}

TickRange RiffEditModel::moveStrumBlocks (const std::vector<StrumBlockPtr>& blocks, int tickDelta, bool rechord)
{
    if (blocks.empty())
        return TickRange::empty();
    // All blocks move in one action before any is re-chorded, so each chord lookup sees the new
    // positions. The report is held back until the re-chorded ranges have been united with it.
    auto range = performReported (std::make_unique<GroupStrumBlocksMoveChangeAction> (riffer, blocks, tickDelta, false), false);
    if (rechord)
        for (const auto& b : blocks)
            range.unite (rechordStrumBlock (b));
    notifyRangeChanged (range);
    return range;
}

// Sends one report for the whole list, with an empty range when no block needed a new chord.
TickRange RiffEditModel::updateStrumBlockChords (const std::vector<StrumBlockPtr>& blocks)
{
    auto range = TickRange::empty();
    for (const auto& b : blocks)
        range.unite (rechordStrumBlock (b));
    notifyRangeChanged (range);
    return range;
}

TickRange RiffEditModel::setStrumBlocksChord (const std::vector<StrumBlockPtr>& blocks, const GuitarChord& chord)
{
    auto range = TickRange::empty();
    // Each block whose frets differ gets its own action; unlike rechordStrumBlock, this does not
    // pass over mute strums.
    for (const auto& b : blocks)
        if (! b->getChord().sameFrets (chord))
            range.unite (performReported (std::make_unique<StrumBlockChordChangeAction> (riffer, b, chord), false));
    notifyRangeChanged (range);
    return range;
}

TickRange RiffEditModel::setStrumBlockChordWithVoicing (const StrumBlockPtr& block, const GuitarChord& chord,
                                                        int voicingRoot, int voicingVariant)
{
    if (block == nullptr)
        return TickRange::empty();
    // Works on a copy, since the chord passed in must stay as it is.
    GuitarChord voiced;
    voiced.copyFrom (chord);
    // Variants 0..2 rebuild the chord from its root and type; other variants, and user chords,
    // keep the frets that were copied. A negative voicing root is passed on as -1, others are
    // reduced to one octave, so 14 becomes 2.
    if (voicingVariant >= 0 && voicingVariant < 3 && voiced.type != userChordType)
        voiced.setAll (voiced.root, voiced.type, voicingVariant, voicingRoot < 0 ? -1 : voicingRoot % 12);
    return performReported (std::make_unique<StrumBlockChordChangeAction> (riffer, block, voiced), true);
}

TickRange RiffEditModel::setStrumBlockProperty (const StrumBlockPtr& block, int propertyId, int value)
{
    return performReported (std::make_unique<StrumBlockPropertyChangeAction> (riffer, block, propertyId, value),
                            reportsStrumProperty (propertyId));
}

// The value is cut to an integer towards zero before the action sees it, so 0.9 becomes 0.
TickRange RiffEditModel::setStrumBlocksValueProperty (const std::vector<StrumBlockPtr>& blocks, int propertyId, float value)
{
    auto action = std::make_unique<GroupStrumBlocksValueTypePropertyChangeAction> (riffer, blocks, propertyId, (int) value, false);
    // Tests the list the action holds, not the one passed in; when it is empty the action is
    // discarded without being performed.
    if (action->strumBlocks.empty())
        return TickRange::empty();
    return performReported (std::move (action), reportsStrumProperty (propertyId));
}

TickRange RiffEditModel::setStrumBlocksEnumProperty (const std::vector<StrumBlockPtr>& blocks, int propertyId, int value)
{
    auto action = std::make_unique<GroupStrumBlocksEnumTypePropertyChangeAction> (riffer, blocks, propertyId, value);
    // Same test as for value properties: an action that holds no blocks never reaches the undo
    // manager.
    if (action->strumBlocks.empty())
        return TickRange::empty();
    return performReported (std::move (action), reportsStrumProperty (propertyId));
}

TickRange RiffEditModel::toggleStrumBlocksMute (const std::vector<StrumBlockPtr>& blocks)
{
    auto range = TickRange::empty();
    // Flips each block by its own state, so a mixed selection stays mixed. The range is returned,
    // but not passed to notifyRangeChanged.
    for (const auto& b : blocks)
    {
        range.unite (TickRange::make (b->startTick, b->endTick));
        perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, b, strumPropMuted, b->muted ? 0 : 1));
    }
    notifyRiffChanged();
    return range;
}

//==============================================================================
void RiffEditModel::addChordBlock (const ChordBlockPtr& block)
{
    // Chord-block edits announce only that the riff changed; unlike the strum edits they report no
    // range.
    perform (std::make_unique<ChordBlockAddOrDeleteAction> (riffer, block, true));
    notifyRiffChanged();
}

void RiffEditModel::deleteChordBlock (const ChordBlockPtr& block)
{
    perform (std::make_unique<ChordBlockAddOrDeleteAction> (riffer, block, false));
    notifyRiffChanged();
}

void RiffEditModel::deleteChordBlocks (std::vector<ChordBlockPtr> blocks)
{
    if (blocks.empty())
        return;
    perform (std::make_unique<GroupChordBlockAddOrDeleteAction> (riffer, std::move (blocks)));
    notifyRiffChanged();
}

int RiffEditModel::addChordBlockAt (const ChordBlockPtr& block, int tick)
{
    // The end has to move first because the shift is measured from the old begin. A block 0..960
    // placed at 1920 gets end 2880, then begin 1920; the other way round the shift would be 0.
    block->endTick += tick - block->beginTick;
    block->beginTick = tick;
    // Cleared before the block is added, so the new block cannot be among those that are cut or
    // deleted.
    clearChordBlockRange (TickRange::make (block->beginTick, block->endTick));
    addChordBlock (block);
    return block->endTick;
}

// Frees a range of unselected chord blocks. With the range 960..1920, a block 960..1440 is
// deleted, 1440..2400 begins at 1920 and 480..1200 ends at 960.
void RiffEditModel::clearChordBlockRange (TickRange range)
{
    for (const auto& block : riff.getChordBlocksInRange (range.begin, range.end))
    {
        if (block->selected)
            continue;
        if (block->beginTick >= range.begin)
        {
            // The max treats a block whose end lies before its begin as having no length.
            if (range.end >= std::max (block->beginTick, block->endTick))
                deleteChordBlock (block);
            else
                setChordBlockBegin (block, range.end);
        }
        else
        {
            // The block began before the range and keeps only its front part, even when it also
            // reached past the end of the range.
            setChordBlockEnd (block, range.begin);
        }
    }
}

void RiffEditModel::moveChordBlock (const ChordBlockPtr& block, int tickDelta)
{
    // A zero move would add an undo step that changes nothing.
    if (tickDelta == 0)
        return;
    perform (std::make_unique<ChordBlockMoveAction> (riffer, block, tickDelta));
    notifyRiffChanged();
}

void RiffEditModel::setChordBlockBegin (const ChordBlockPtr& block, int tick)
{
    perform (std::make_unique<ChordBlockPropertyChangeAction> (riffer, block, chordPropBegin, tick));
    notifyRiffChanged();
}

void RiffEditModel::setChordBlockEnd (const ChordBlockPtr& block, int tick)
{
    perform (std::make_unique<ChordBlockPropertyChangeAction> (riffer, block, chordPropEnd, tick));
    notifyRiffChanged();
}

void RiffEditModel::updateChordBlockChord (const ChordBlockPtr& block, const GuitarChord& chord)
{
    perform (std::make_unique<ChordUpdateAction> (riffer, block, chord));
    notifyRiffChanged();
}

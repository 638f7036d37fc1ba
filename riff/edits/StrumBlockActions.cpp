/*
 * Turns edits of strum blocks into undoable steps. A constructor leaves the riff as it is: it
 * picks the blocks, works out their old and new values and sets affectedRange. apply (isUndo) then
 * writes one side or the other, so a redo lands on the same values even where they were drawn at
 * random. An apply that moves or reshapes a block gathers its rows before the change and again
 * after it, then rebuilds both sets. A changed begin also needs the track sorted again and the
 * velocity lane marked unsorted. Merging lets a run of small changes undo as one.
 */
#include "riff/edits/StrumBlockActions.h"

#include "vocabulary/SharedRandom.h"

#include <algorithm>
#include <cstdlib>

using namespace riffEdit;

namespace
{
float tempoOf (const VTRiffer& r) { return r.getRiffTempo(); }

// Gives a whole offset from -|amount| to +|amount|, both ends included. For 5 the span is 11, the
// remainder runs from 0 to 10, and taking off 5 leaves -5 to 5. The sign of amount makes no
// difference, and 0 gives offset 0.
int randomOffset (int amount)
{
    // Widened to 64 bits because the doubling can pass the range of int: 2147483647 gives
    // 4294967295, which still fits 32 unsigned bits. The span is at least 1, so the modulo has no
    // zero divisor.
    const auto span = (std::uint32_t) (2 * (std::int64_t) std::abs (amount) + 1);
    return (int) (nextRandom() % span) - std::abs (amount);
}

/** Lanes covered before a change and after it, rebuilt once each when it goes out of scope. */
struct RowsAround
{
    // Must be built before the first change to a block, because the rows are read from where the
    // blocks are at that moment. The list is held by reference and read again in the destructor,
    // so it has to outlive this object unchanged.
    RowsAround (VTRiff& r, const std::vector<StrumBlockPtr>& b) : riff (r), blocks (b) { rows.addAll (blocks); }
    ~RowsAround() { rows.addAll (blocks); rows.rebuild (riff); }
    VTRiff& riff;
    const std::vector<StrumBlockPtr>& blocks;
    StrumBlockRows rows;
};
} // namespace

int getStrumBlockProperty (const VTRiffStrumBlock& block, int id) noexcept
{
    // An id outside the range gives 0 without asking the block, so a caller cannot tell it from a
    // property whose value is 0.
    return id >= strumPropStart && id <= strumPropHighString ? block.getProperty (id) : 0;
}

// Suits edits that leave the block's position alone, such as add and delete. An edit that shifts a
// block must also gather the rows it covered before.
void riffEdit::reindexStrumBlockRows (VTRiffer& riffer, const VTRiffStrumBlock& block)
{
    StrumBlockRows rows;
    rows.add (block);
    rows.rebuild (riffer.getRiff());
}

void riffEdit::reindexStrumBlocksRows (VTRiffer& riffer, const std::vector<StrumBlockPtr>& blocks)
{
    StrumBlockRows rows;
    rows.addAll (blocks);
    rows.rebuild (riffer.getRiff());
}

//==============================================================================
namespace
{
// The track and the velocity lane change as a pair, so a block is entered in both or taken out of
// both.
void addOrRemoveBlock (VTRiff& riff, const StrumBlockPtr& block, bool add)
{
    if (add)
    {
        riff.addStrumBlock (block);   // appends: the track is kept in begin order here
        riff.sortStrumBlocks();
        riff.getVelocityLane().insertElement (block.get());
    }
    else
    {
        riff.removeStrumBlock (block);
        riff.getVelocityLane().removeElement (block.get());
    }
}
} // namespace

StrumBlockAddOrDeleteAction::StrumBlockAddOrDeleteAction (VTRiffer& r, StrumBlockPtr block, bool add)
    : NoteMoveActionBase (r), strumBlock (std::move (block)), isAdd (add)
{
    affectedRange = TickRange::make (strumBlock->startTick, strumBlock->endTick);
}

void StrumBlockAddOrDeleteAction::apply (bool isUndo)
{
    // One flag serves both actions and both directions: an add done (false != true) or a delete
    // undone (true != false) inserts the block, and the other two combinations remove it.
    addOrRemoveBlock (riff(), strumBlock, isUndo != isAdd);
    requestFullRebuild();
    reindexStrumBlockRows (*riffer, *strumBlock);
}

GroupStrumBlocksAddOrDeleteAction::GroupStrumBlocksAddOrDeleteAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks, bool add)
    : NoteMoveActionBase (r), strumBlocks (std::move (blocks)), isAdd (add)
{
    // The seeds are reversed, begin at the riff's end and end at 0, so that the first block
    // replaces them. With an empty list the max below keeps the range from running backwards: it
    // becomes { length, length }.
    int begin = (int) r.getLengthTicks(), end = 0;
    for (const auto& b : strumBlocks)
    {
        begin = std::min (begin, b->startTick);
        end = std::max (end, b->endTick);
    }
    affectedRange = { begin, std::max (begin, end) };
}

void GroupStrumBlocksAddOrDeleteAction::apply (bool isUndo)
{
    for (const auto& b : strumBlocks)
        addOrRemoveBlock (riff(), b, isUndo != isAdd);
    requestFullRebuild();
    reindexStrumBlocksRows (*riffer, strumBlocks);
}

//==============================================================================
StrumBlockMoveAction::StrumBlockMoveAction (VTRiffer& r, StrumBlockPtr block, int d)
    : NoteMoveActionBase (r), strumBlock (std::move (block)),
      oldBegin (strumBlock->startTick), newBegin (strumBlock->startTick + d)
{
    // The range spans the old and the new place. A block at 100..200 moved by -50 gives 50..200,
    // and moved by +50 gives 100..250. The initialisers above read the member strumBlock, since
    // the parameter has already been moved from; that relies on strumBlock being declared before
    // oldBegin and newBegin.
    const int begin = std::min (oldBegin, newBegin);
    affectedRange = { begin, std::max ({ begin, strumBlock->endTick, strumBlock->endTick + d }) };
}

void StrumBlockMoveAction::apply (bool isUndo)
{
    StrumBlockRows rows;
    rows.add (*strumBlock);
    // The target is an absolute begin, not a delta, so undo and redo do not build up an error.
    strumBlock->moveTo (isUndo ? oldBegin : newBegin);
    riff().sortStrumBlocks();
    riff().getVelocityLane().markUnsorted();
    rows.add (*strumBlock);
    rows.rebuild (riff());
    requestFullRebuild();
}

juce::UndoableAction* StrumBlockMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Merges only when the next move is of the same block. The merged action takes over this one's
    // oldBegin, so a drag from 100 by way of 120 to 150 undoes straight to 100.
    return mergeInto<StrumBlockMoveAction> (next,
        [this] (auto& n) { return n.strumBlock == strumBlock; },
        [this] (auto& m) { m.oldBegin = oldBegin; });
}

//==============================================================================
GroupStrumBlocksMoveChangeAction::GroupStrumBlocksMoveChangeAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks,
                                                                    int value, bool humanize)
    : NoteMoveActionBase (r), strumBlocks (std::move (blocks))
{
    // At least 1, so that length - 1 is not below the lower limit of 0 in the jlimit further down.
    const int length = std::max (1, (int) r.getLengthTicks());
    for (const auto& b : strumBlocks)
    {
        oldBegins.push_back (b->startTick);
        if (! humanize)
        {
            newBegins.push_back (b->startTick + value);
            continue;
        }
        // Drawn anew for each block, so humanized blocks shift independently. The draw happens
        // here and not in apply, which keeps redo repeatable.
        const int offset = randomOffset (value);
        const int candidate = juce::jlimit (0, length - 1, b->startTick + offset);
        const int shiftedEnd = std::min (b->endTick + offset, length - 1);
        // Near the riff's end the clamped end may leave too little room for the strum. With length
        // 1000, a block at 950..990, a strum span of 30 and offset 20, the candidate is 970 and
        // the end is cut to 999; 999 < 970 + 30, so the block keeps its begin of 950.
        newBegins.push_back (shiftedEnd < candidate + b->getStrumSpanTicks() ? b->startTick : candidate);
    }
    // The code below calls front(), which needs at least one block.
    if (strumBlocks.empty())
    {
        affectedRange = TickRange::empty();
        return;
    }
    int begin = strumBlocks.front()->startTick;
    for (int nb : newBegins)
        begin = std::min (begin, nb);
    int end = std::max (begin, strumBlocks.front()->endTick);
    for (size_t i = 0; i < strumBlocks.size(); ++i)
        end = std::max (end, newBegins[i] + strumBlocks[i]->getLength());
    affectedRange = { begin, end };
}

void GroupStrumBlocksMoveChangeAction::apply (bool isUndo)
{
    // Declared first, so its destructor gathers the new rows and rebuilds after the moves and the
    // sort are done.
    RowsAround rows (riff(), strumBlocks);
    const auto& begins = isUndo ? oldBegins : newBegins;
    for (size_t i = 0; i < strumBlocks.size(); ++i)
        strumBlocks[i]->moveTo (begins[i]);
    riff().sortStrumBlocks();
    riff().getVelocityLane().markUnsorted();
    requestFullRebuild();
}

juce::UndoableAction* GroupStrumBlocksMoveChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    // The lists must hold the same blocks in the same order, because oldBegins is matched to
    // strumBlocks by index.
    return mergeInto<GroupStrumBlocksMoveChangeAction> (next,
        [this] (auto& n) { return n.strumBlocks == strumBlocks; },
        [this] (auto& m) { m.oldBegins = oldBegins; });
}

//==============================================================================
std::unique_ptr<GroupStrumBlocksMoveXAction> GroupStrumBlocksMoveXAction::create (VTRiffer& r, std::vector<StrumBlockPtr> blocks,
                                                                                  int numerator, int denominator)
{
    // Refused here, so the caller gets null and has to check for it before using the action.
    if (denominator <= 0)
        return nullptr;
    return std::make_unique<GroupStrumBlocksMoveXAction> (r, std::move (blocks), numerator, denominator);
}

GroupStrumBlocksMoveXAction::GroupStrumBlocksMoveXAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks, int n, int m)
    : NoteMoveActionBase (r), strumBlocks (std::move (blocks))
{
    // The constructor is public and can be reached without create, so it guards its own division
    // by falling back to 1.
    m = m > 0 ? m : 1;
    int end = 0;
    for (const auto& b : strumBlocks)
    {
        oldRanges.push_back ({ b->startTick, b->endTick });
        // Multiplies before dividing to keep precision: at 3/2, tick 5 becomes 15 / 2 = 7, while 3
        // / 2 first would give 5. Begin and end are scaled by the same rule, so a block ending at
        // 5 and one beginning at 5 both get 7 and still touch.
        newRanges.push_back ({ n * b->startTick / m, n * b->endTick / m });
        end = std::max ({ end, oldRanges.back().end, newRanges.back().end });
    }
    // Scaling is measured from tick 0, so the range starts there and not at the first block.
    affectedRange = { 0, end };
}

void GroupStrumBlocksMoveXAction::apply (bool isUndo)
{
    RowsAround rows (riff(), strumBlocks);
    const auto& ranges = isUndo ? oldRanges : newRanges;
    for (size_t i = 0; i < strumBlocks.size(); ++i)
        strumBlocks[i]->setStartAndEnd (ranges[i].begin, ranges[i].end);
    riff().sortStrumBlocks();
    riff().getVelocityLane().markUnsorted();
    requestFullRebuild();
}

//==============================================================================
StrumBlockPropertyChangeAction::StrumBlockPropertyChangeAction (VTRiffer& r, StrumBlockPtr block, int id, int value)
    : NoteMoveActionBase (r), strumBlock (std::move (block)), propertyId (id),
      oldValue (getStrumBlockProperty (*strumBlock, id)), newValue (value),
      oldEnd (strumBlock->endTick), newEnd (strumBlock->endTick)
{
    const int begin = strumBlock->startTick;
    if (id == strumPropStrumTime || id == strumPropStrumType)
    {
        // A new strum type is fitted with the block's present strum time; a new strum time is
        // fitted with the value about to be set. For other ids newEnd stays equal to oldEnd.
        const int ms = id == strumPropStrumTime ? value : strumBlock->getStrumTimeMs();
        newEnd = fittedStrumEnd (*strumBlock, ms, tempoOf (r), r.getDenominator());
        affectedRange = { begin, std::max ({ begin, oldEnd, newEnd }) };
    }
    else
        affectedRange = TickRange::make (begin, strumBlock->endTick);
}

void StrumBlockPropertyChangeAction::apply (bool isUndo)
{
    const int v = isUndo ? oldValue : newValue;
    const int e = isUndo ? oldEnd : newEnd;
    auto& b = *strumBlock;
    StrumBlockRows rows;
    rows.add (b);
    // Stays true for the properties that can alter the lanes or ticks the block covers; the
    // default branch clears it for the rest.
    bool reindex = true;

    switch (propertyId)
    {
        case strumPropStart:
            b.setStartTick (v);
            riff().sortStrumBlocks();
            riff().getVelocityLane().markUnsorted();
            break;
        case strumPropEnd:       b.setEndTick (v); break;
        // The end is written along with the time, so undo brings back the earlier length too, even
        // one that was not fitted to the strum.
        case strumPropStrumTime: b.setStrumTime (v); b.setEndTick (e); break;
        case strumPropStrumType: b.setEndTick (e); b.setStrumType (v); break;
        case strumPropLowString:
            // Every negative value is stored as -1, and the setter is skipped if the bound already
            // has that value.
            if ((v < 0 ? -1 : v) != b.getLowString())
                b.setLowString (v < 0 ? -1 : v);
            break;
        case strumPropHighString:
            // The upper bound is capped at 6, so 9 and 6 have the same effect.
            if (std::min (v, 6) != b.getHighString())
                b.setHighString (std::min (v, 6));
            break;
        default:
            reindex = false;
            switch (propertyId)
            {
                case strumPropReleaseMode:  b.setReleaseMode (v); break;
                case strumPropVelocity:     b.setVelocity (v); riff().getVelocityLane().markUnsorted(); break;
                case strumPropVariance:     b.setVelocityVariance (v); break;
                case strumPropArticulation: b.setArticulation (v); break;
                case strumPropReleaseType:  b.setReleaseType (v); break;
                // The value travels as an int, 0 or 1 when read back for undo; anything above 0
                // counts as muted.
                case strumPropMuted:        b.setMuted (v > 0); break;
                default: break;
            }
            break;
    }
    if (reindex)
    {
        rows.add (b);
        rows.rebuild (riff());
    }
    requestFullRebuild();
}

//==============================================================================
GroupStrumBlocksValueTypePropertyChangeAction::GroupStrumBlocksValueTypePropertyChangeAction (
    VTRiffer& r, const std::vector<StrumBlockPtr>& blocks, int id, int delta, bool humanize)
    : NoteMoveActionBase (r), propertyId (id)
{
    affectedRange = TickRange::empty();
    // For any other id the lists and the range stay empty, so apply has no block to change.
    const bool accepted = id == strumPropStart || id == strumPropEnd || id == strumPropStrumTime
                       || id == strumPropVelocity || id == strumPropVariance;
    if (! accepted || blocks.empty())
        return;

    // The first listed block sets the base for all, even if it is itself left out below. With
    // times 20 and 35 and a delta of 5, both blocks go to 25.
    const int firstStrumTime = blocks.front()->getStrumTimeMs();
    for (const auto& b : blocks)
    {
        const int cur = getStrumBlockProperty (*b, id);
        int value = 0;
        if (humanize)
        {
            // The offset is drawn before clamping: a block at 127 can still go down.
            value = juce::jlimit (1, 127, cur + randomOffset (delta));
        }
        else
        {
            value = id == strumPropStrumTime ? firstStrumTime + delta : cur + delta;
            if (id == strumPropVelocity) value = juce::jlimit (0, 127, value);
            if (id == strumPropVariance) value = juce::jlimit (-100, 100, value);
        }
        // A clamped value may equal the present one: velocity 127 plus 5 is still 127, so that
        // block is not recorded.
        if (value == cur)
            continue;
        if ((id == strumPropStrumTime || id == strumPropVariance) && b->getStrumType() >= 2)
            continue;

        strumBlocks.push_back (b);
        oldValues.push_back (cur);
        newValues.push_back (value);
        if (id == strumPropStrumTime)
        {
            // The end lists are filled for strum time only, one entry per kept block, so they
            // share the index of strumBlocks. apply reads them in that case alone.
            oldEnds.push_back (b->endTick);
            newEnds.push_back (fittedStrumEnd (*b, value, tempoOf (r), r.getDenominator()));
        }
    }
    if (strumBlocks.empty())
        return;

    int begin = strumBlocks.front()->startTick, end = strumBlocks.front()->endTick;
    for (size_t i = 0; i < strumBlocks.size(); ++i)
    {
        const auto& b = *strumBlocks[i];
        switch (id)
        {
            case strumPropStart:
                begin = std::min ({ begin, newValues[i], oldValues[i] });
                // Only a shift to the right widens the end: begin 100 to 130 with end 200 gives
                // 230, while 100 to 80 leaves the end at 200 and pulls the range's begin to 80.
                end = std::max (end, b.endTick + std::max (0, newValues[i] - oldValues[i]));
                break;
            case strumPropEnd:
                begin = std::min (begin, b.startTick);
                end = std::max ({ end, b.endTick, newValues[i] });
                break;
            case strumPropStrumTime:
                begin = std::min (begin, b.startTick);
                end = std::max ({ end, b.endTick, newEnds[i] });
                break;
            default:
                begin = std::min (begin, b.startTick);
                end = std::max (end, b.endTick);
                break;
        }
    }
    affectedRange = { begin, std::max (begin, end) };
}

void GroupStrumBlocksValueTypePropertyChangeAction::apply (bool isUndo)
{
    const auto& values = isUndo ? oldValues : newValues;
    const auto& ends = isUndo ? oldEnds : newEnds;
    // Velocity and variance leave the block on its lanes and ticks, so they need no row rebuild.
    const bool movesRows = propertyId == strumPropStart || propertyId == strumPropEnd || propertyId == strumPropStrumTime;
    StrumBlockRows rows;
    if (movesRows)
        rows.addAll (strumBlocks);

    for (size_t i = 0; i < strumBlocks.size(); ++i)
    {
        auto& b = *strumBlocks[i];
        switch (propertyId)
        {
            case strumPropStart:     b.setStartTick (values[i]); break;
            case strumPropEnd:       b.setEndTick (values[i]); break;
            case strumPropStrumTime: b.setStrumTime (values[i]); b.setEndTick (ends[i]); break;
            case strumPropVelocity:  b.setVelocity (values[i]); break;
            case strumPropVariance:  b.setVelocityVariance (values[i]); break;
            default: return;   // an id this action does not take changes nothing
        }
    }
    // Sorted once after the loop, when each block has its final begin.
    if (propertyId == strumPropStart)
        riff().sortStrumBlocks();
    if (propertyId == strumPropStart || propertyId == strumPropVelocity)
        riff().getVelocityLane().markUnsorted();
    requestFullRebuild();
    if (movesRows)
    {
        rows.addAll (strumBlocks);
        rows.rebuild (riff());
    }
}

juce::UndoableAction* GroupStrumBlocksValueTypePropertyChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    // The kept lists are compared, not the selection. With velocities 100 and 127, adding 5
    // records only the first block; taking 5 off afterwards records both, so the two changes stay
    // separate undo steps.
    return mergeInto<GroupStrumBlocksValueTypePropertyChangeAction> (next,
        [this] (auto& n) { return n.propertyId == propertyId && n.strumBlocks == strumBlocks; },
        [this] (auto& m) { m.oldValues = oldValues; m.oldEnds = oldEnds; });
}

//==============================================================================
GroupStrumBlocksEnumTypePropertyChangeAction::GroupStrumBlocksEnumTypePropertyChangeAction (
    VTRiffer& r, const std::vector<StrumBlockPtr>& blocks, int id, int value)
    : NoteMoveActionBase (r), newValue (value), propertyId (id)
{
    affectedRange = TickRange::empty();
    const bool chordStrumOnly = id == strumPropReleaseMode || id == strumPropArticulation || id == strumPropReleaseType;
    if (! chordStrumOnly && id != strumPropStrumType)
        return;

    int begin = (int) r.getLengthTicks(), end = 0;
    for (const auto& b : blocks)
    {
        const int cur = getStrumBlockProperty (*b, id);
        // Blocks that already have the value are left out, so undo touches only those that really
        // changed.
        if (cur == value || (chordStrumOnly && b->getStrumType() > 1))
            continue;
        strumBlocks.push_back (b);
        oldValues.push_back (cur);
        if (id == strumPropStrumType)
        {
            oldEnds.push_back (b->endTick);
            newEnds.push_back (fittedStrumEnd (*b, b->getStrumTimeMs(), tempoOf (r), r.getDenominator()));
        }
        begin = std::min (begin, b->startTick);
        end = std::max (end, b->endTick);
    }
    if (! strumBlocks.empty())
        affectedRange = { begin, std::max (begin, end) };
}

void GroupStrumBlocksEnumTypePropertyChangeAction::apply (bool isUndo)
{
    StrumBlockRows rows;
    const bool typeChange = propertyId == strumPropStrumType;
    if (typeChange)
        rows.addAll (strumBlocks);

    for (size_t i = 0; i < strumBlocks.size(); ++i)
    {
        auto& b = *strumBlocks[i];
        const int v = isUndo ? oldValues[i] : newValue;
        switch (propertyId)
        {
            case strumPropReleaseMode:  b.setReleaseMode (v); break;
            // The end goes with the type: undo restores the recorded end instead of fitting it
            // again.
            case strumPropStrumType:    b.setEndTick (isUndo ? oldEnds[i] : newEnds[i]); b.setStrumType (v); break;
            case strumPropArticulation: b.setArticulation (v); break;
            case strumPropReleaseType:  b.setReleaseType (v); break;
            default: break;
        }
    }
    if (typeChange)
    {
        rows.addAll (strumBlocks);
        rows.rebuild (riff());
    }
    requestFullRebuild();
}

juce::UndoableAction* GroupStrumBlocksEnumTypePropertyChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    // For ids other than strum type the end lists are empty on both sides, so copying oldEnds
    // changes nothing there.
    return mergeInto<GroupStrumBlocksEnumTypePropertyChangeAction> (next,
        [this] (auto& n) { return n.propertyId == propertyId && n.strumBlocks == strumBlocks; },
        [this] (auto& m) { m.oldValues = oldValues; m.oldEnds = oldEnds; });
}

//==============================================================================
StrumBlockChordChangeAction::StrumBlockChordChangeAction (VTRiffer& r, StrumBlockPtr block, const GuitarChord& chord)
    : NoteMoveActionBase (r), strumBlock (std::move (block)), rederiveStrumCode (false),
      oldStringRange (strumBlock->getLowString(), strumBlock->getHighString())
{
    // newChord has to be filled before the string range is computed from it. Both chords are
    // copied into the action, so it does not depend on the caller's chord later.
    newChord.copyFrom (chord);
    oldChord.copyFrom (strumBlock->getChord());
    newStringRange = strumBlock->computeStringRangeForFingering (newChord);
    affectedRange = TickRange::make (strumBlock->startTick, strumBlock->endTick);
}

StrumBlockChordChangeAction::StrumBlockChordChangeAction (VTRiffer& r, StrumBlockPtr block, const GuitarChord& chord,
                                                          int low, int high)
    : NoteMoveActionBase (r), strumBlock (std::move (block)), rederiveStrumCode (true),
      oldStringRange (strumBlock->getLowString(), strumBlock->getHighString()), newStringRange (low, high)
{
    // The bounds come from the caller here, so no range is computed from the chord.
    newChord.copyFrom (chord);
    oldChord.copyFrom (strumBlock->getChord());
    affectedRange = TickRange::make (strumBlock->startTick, strumBlock->endTick);
}

void StrumBlockChordChangeAction::apply (bool isUndo)
{
    StrumBlockRows rows;
    rows.add (*strumBlock);
    // The chord goes in before the bounds, so the block already holds it when setStringRange runs.
    strumBlock->setChord (isUndo ? oldChord : newChord);
    const auto range = isUndo ? oldStringRange : newStringRange;
    strumBlock->setStringRange (range.first, range.second, rederiveStrumCode);
    requestFullRebuild();
    rows.add (*strumBlock);
    rows.rebuild (riff());
}

#pragma once

#include "riff/edits/VTUndoableAction.h"

/** Edits of strum blocks: add, delete, move, time-stretch, one property, a property of a
    group, a new chord. Each keeps the strum track in begin order, the velocity lane's order
    and the overlap index of the note lanes the block's notes enter or leave, and ends with a
    full rebuild of the sequence.
    Threads: message thread only (see VTUndoableAction). */

/** The block's value of a strum-block property id (muted as 0 or 1). */
int getStrumBlockProperty (const VTRiffStrumBlock& block, int id) noexcept;

class StrumBlockAddOrDeleteAction final : public NoteMoveActionBase
{
public:
    StrumBlockAddOrDeleteAction (VTRiffer& r, StrumBlockPtr block, bool isAdd);
    void apply (bool isUndo) override;

    StrumBlockPtr strumBlock;
    bool isAdd;
};

class GroupStrumBlocksAddOrDeleteAction final : public NoteMoveActionBase
{
public:
    GroupStrumBlocksAddOrDeleteAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks, bool isAdd);
    void apply (bool isUndo) override;

    std::vector<StrumBlockPtr> strumBlocks;
    bool isAdd;
};

/** One block moved in time (its end follows). Merges with later moves of the same block. */
class StrumBlockMoveAction final : public NoteMoveActionBase
{
public:
    StrumBlockMoveAction (VTRiffer& r, StrumBlockPtr block, int tickDelta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    StrumBlockPtr strumBlock;
    int oldBegin, newBegin;
};

/** Blocks moved by a delta, or humanized within +-value (kept inside the riff; a block whose
    shifted end would fall inside its strum stays). Merges with later moves of the same list. */
class GroupStrumBlocksMoveChangeAction final : public NoteMoveActionBase
{
public:
    GroupStrumBlocksMoveChangeAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks, int value, bool humanize);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<StrumBlockPtr> strumBlocks;
    std::vector<int> oldBegins, newBegins;
};

/** Time-stretch of blocks by numerator / denominator (integer arithmetic). */
class GroupStrumBlocksMoveXAction final : public NoteMoveActionBase
{
public:
    /** Null for a denominator <= 0. */
    static std::unique_ptr<GroupStrumBlocksMoveXAction> create (VTRiffer& r, std::vector<StrumBlockPtr> blocks,
                                                                int numerator, int denominator);
    GroupStrumBlocksMoveXAction (VTRiffer& r, std::vector<StrumBlockPtr> blocks, int numerator, int denominator);
    void apply (bool isUndo) override;

    std::vector<StrumBlockPtr> strumBlocks;
    std::vector<TickRange> oldRanges, newRanges;
};

/** One property of one block (ids 12..23) to an absolute value; strum time and strum type
    also fit the block's length to its strum. No merge. */
class StrumBlockPropertyChangeAction final : public NoteMoveActionBase
{
public:
    StrumBlockPropertyChangeAction (VTRiffer& r, StrumBlockPtr block, int propertyId, int value);
    void apply (bool isUndo) override;

    StrumBlockPtr strumBlock;
    int propertyId, oldValue, newValue, oldEnd, newEnd;
};

/** A delta added to one value property (12 begin, 13 end, 15 strum time, 17 velocity,
    18 variance) of several blocks; blocks it would not change are left out. Strum time sets
    every block to the first listed block's time + delta. Merges with later changes of the same
    id and list. */
class GroupStrumBlocksValueTypePropertyChangeAction final : public NoteMoveActionBase
{
public:
    GroupStrumBlocksValueTypePropertyChangeAction (VTRiffer& r, const std::vector<StrumBlockPtr>& blocks,
                                                   int propertyId, int delta, bool humanize);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<StrumBlockPtr> strumBlocks;
    std::vector<int> oldValues, newValues, oldEnds, newEnds;
    int propertyId;
};

/** One choice (14 release mode, 16 strum type, 19 articulation, 20 legato) for several
    blocks; the chord-strum choices skip mute strums. Merges like the value group. */
class GroupStrumBlocksEnumTypePropertyChangeAction final : public NoteMoveActionBase
{
public:
    GroupStrumBlocksEnumTypePropertyChangeAction (VTRiffer& r, const std::vector<StrumBlockPtr>& blocks,
                                                  int propertyId, int value);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<StrumBlockPtr> strumBlocks;
    int newValue;
    std::vector<int> oldValues, oldEnds, newEnds;
    int propertyId;
};

/** A new chord for a block: its string bounds keep the same fretted strings (three-argument
    form) or take given bounds and re-derive the strum code ("Update Strum Blocks"). */
class StrumBlockChordChangeAction final : public NoteMoveActionBase
{
public:
    StrumBlockChordChangeAction (VTRiffer& r, StrumBlockPtr block, const GuitarChord& chord);
    StrumBlockChordChangeAction (VTRiffer& r, StrumBlockPtr block, const GuitarChord& chord, int low, int high);
    void apply (bool isUndo) override;

    StrumBlockPtr strumBlock;
    GuitarChord newChord, oldChord;
    bool rederiveStrumCode;
    std::pair<int, int> oldStringRange, newStringRange;
};

namespace riffEdit
{
/** Rebuilds the rows one block covers (now). */
void reindexStrumBlockRows (VTRiffer& riffer, const VTRiffStrumBlock& block);
/** Rebuilds the rows a group of blocks covers (now), each lane once. */
void reindexStrumBlocksRows (VTRiffer& riffer, const std::vector<StrumBlockPtr>& blocks);
} // namespace riffEdit

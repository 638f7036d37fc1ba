#pragma once

#include "riff/edits/VTUndoableAction.h"

/** Edits of the chord track: add, delete, move, time-stretch, one property, a new chord.
    Each ends by asking the riff player to rebuild only the chord names (dirty kind 3).
    Adds, deletes and sorts take the riff's chord-block write lock; the begin, end and chord
    of a block are written under it too, since the generator thread reads them.
    Threads: message thread only (see VTUndoableAction). */

class ChordBlockAddOrDeleteAction final : public VTUndoableAction
{
public:
    ChordBlockAddOrDeleteAction (VTRiffer& r, ChordBlockPtr block, bool isAdd);
    void apply (bool isUndo) override;

    ChordBlockPtr chordBlock;
    bool isAdd;
};

/** Deletes a list of blocks (the selection's or the chord lane's delete). */
class GroupChordBlockAddOrDeleteAction final : public VTUndoableAction
{
public:
    GroupChordBlockAddOrDeleteAction (VTRiffer& r, std::vector<ChordBlockPtr> blocks);
    void apply (bool isUndo) override;

    std::vector<ChordBlockPtr> chordBlocks;
    bool isAdd = false;
};

/** One block moved by a delta. Merges with later moves of the same block. */
class ChordBlockMoveAction final : public VTUndoableAction
{
public:
    ChordBlockMoveAction (VTRiffer& r, ChordBlockPtr block, int tickDelta);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    ChordBlockPtr chordBlock;
    TickRange oldRange, newRange;
};

/** Time-stretch of blocks by numerator / denominator. Merges with a later one of the same list. */
class GroupChordBlockMoveAction final : public VTUndoableAction
{
public:
    /** Null for a denominator <= 0. */
    static std::unique_ptr<GroupChordBlockMoveAction> create (VTRiffer& r, std::vector<ChordBlockPtr> blocks,
                                                              int numerator, int denominator);
    GroupChordBlockMoveAction (VTRiffer& r, std::vector<ChordBlockPtr> blocks, int numerator, int denominator);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<ChordBlockPtr> chordBlocks;
    std::vector<TickRange> oldRanges, newRanges;
};

/** One int field (ChordBlockPropertyId; 6 begin re-sorts the track). Merges with a later
    change of the same field of the same block. */
class ChordBlockPropertyChangeAction final : public VTUndoableAction
{
public:
    ChordBlockPropertyChangeAction (VTRiffer& r, ChordBlockPtr block, int propertyId, int value);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    ChordBlockPtr chordBlock;
    int propertyId, oldValue, newValue;
};

/** A new chord for a block (strum blocks under it are not touched). */
class ChordUpdateAction final : public VTUndoableAction
{
public:
    ChordUpdateAction (VTRiffer& r, ChordBlockPtr block, const GuitarChord& chord);
    void apply (bool isUndo) override;

    ChordBlockPtr chordBlock;
    GuitarChord oldChord, newChord;
};

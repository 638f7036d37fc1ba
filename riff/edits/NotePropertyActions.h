#pragma once

#include "riff/edits/VTUndoableAction.h"

/** One property of one note (ids of NotePropertyId). The plain form serves 4 velocity,
    6 FX type, 7 legato type, 9 release velocity and 11 articulation: the value is written
    through the note's property cell, the note re-rendered, the note's kind marked dirty
    (velocity also asks the velocity lane to re-sort). Ids 0, 1, 5, 8 and 10 have forms of
    their own below; 2 and 3 have none (edges go through 5).
    The kind-specific ids are built only for notes that have them; the caller builds the
    action only when the value differs. Merges with a later one of the same id on the same note.
    Threads: message thread only (see VTUndoableAction). */
template <int N>
class NotePropertyChangeAction final : public VTUndoableAction
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int value);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    int oldValue, newValue;
};

/** Muted flag; a tone note reports (start, max(start, end)), other kinds (0, 0). The note
    is not re-rendered (muted notes are skipped when the sequence is built). */
template <>
class NotePropertyChangeAction<0> final : public NoteMoveActionBase
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, bool muted);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    bool oldMuted, newMuted;
};

/** Pitch of a tone note: string and fret follow (pickStringForPitch), and the note moves
    between pitch lanes (and string lanes when its string changes). */
template <>
class NotePropertyChangeAction<1> final : public VTUndoableAction
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int newPitchIndex);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    int oldPitch, newPitch, oldString, newString, oldFret, newFret;
};

/** Start edge (flag true: the note is re-sorted, the velocity lane re-sorts) or end edge. */
template <>
class NotePropertyChangeAction<5> final : public NoteMoveActionBase
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int newTick, bool startEdge);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    int oldTick, newTick;
    bool isStartEdge;
};

/** Fret of a tone note: the string stays, the pitch follows the fret. */
template <>
class NotePropertyChangeAction<8> final : public VTUndoableAction
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int fret);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    int oldFret, newFret;
};

/** Release type of a tone note. A release (type > 0) stretches a note ending less than 2
    ticks into the next note on its string to overlap it by 20; type 0 cuts an overlap at the
    next note's start. The strings are re-linked over what changed. */
template <>
class NotePropertyChangeAction<10> final : public VTUndoableAction
{
public:
    NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int releaseType);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    RiffNotePtr note;
    int oldType, newType, oldEnd, newEnd;
};

/** Velocities of a group, moved by an amount (0..127) or humanized by a random offset within
    +-amount (1..127, one draw of the shared generator per note). */
template <int N>
class GroupNotesPropertyChangeAction;

template <>
class GroupNotesPropertyChangeAction<4> final : public VTUndoableAction, public GroupNotesActionBase
{
public:
    GroupNotesPropertyChangeAction (VTRiffer& r, std::vector<RiffNotePtr> notes, int amount, bool humanize);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<int> oldValues, newValues;
};

/** Start or end edges of a group moved by a tick delta (nothing clamped). Needs one note. */
template <>
class GroupNotesPropertyChangeAction<5> final : public NoteMoveActionBase, public GroupNotesActionBase
{
public:
    GroupNotesPropertyChangeAction (VTRiffer& r, std::vector<RiffNotePtr> notes, int tickDelta, bool startEdge);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<int> oldTicks, newTicks;
    bool isStartEdge;
};

/** Velocities of notes and strum blocks together (the velocity lane's tools); strum blocks
    re-derive their notes' velocities; the whole sequence is rebuilt. */
class GroupElementsVelocityChangeAction final : public VTUndoableAction
{
public:
    GroupElementsVelocityChangeAction (VTRiffer& r, std::vector<RiffNotePtr> notes, std::vector<StrumBlockPtr> blocks,
                                       std::vector<int> newNoteVelocities, std::vector<int> newBlockVelocities);

    /** Velocities along a line drawn over the velocity lane from (xa, ya) to (xb, yb) in ticks
        and velocity, optionally snapped to 30/60/80/100/127. A vertical line (xa == xb) gives
        every element the first velocity. Elements must still be owned (the lane lists only
        elements of the riff). */
    static std::unique_ptr<GroupElementsVelocityChangeAction> fromVelocityLine (
        VTRiffer& r, const std::vector<VTRiffElementBase*>& elements, float xa, float xb, int ya, int yb, bool snap);

    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    std::vector<RiffNotePtr> notes;
    std::vector<int> oldNoteVelocities, newNoteVelocities;
    std::vector<StrumBlockPtr> blocks;
    std::vector<int> oldBlockVelocities, newBlockVelocities;
};

namespace riffEdit
{
/** The velocity-snap classes: [1, 32) 30, [32, 64) 60, [64, 96) 80, [96, 126) 100,
    [126, 127) 127; other values stay. */
int snapVelocity (int v) noexcept;
} // namespace riffEdit

#pragma once

#include "riff/RiffTime.h"
#include "riff/VTRiffer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

/** Base of every riff edit: `perform` writes the action's new state and `undo` its old one,
    both through `apply`, which writes absolute values (never deltas) and then tells the riff
    player what to regenerate.

    Merging: JUCE's undo manager offers each new action to the last one of the current
    transaction. A merging action answers with a NEW action holding its own old values and the
    new values of the later one (the manager deletes the later action after a merge, so the
    later action itself must never be returned).

    Threads: message thread only (built, performed, merged, undone, redone). Edits reach the
    generator thread only through the lanes' and tracks' own locks, the riff's note-edit lock
    (held for writing around every apply) and the player's dirty flags.
    Every action counts JUCE's default 10 units in the history, whatever it holds.
*/
class VTUndoableAction : public juce::UndoableAction
{
public:
    explicit VTUndoableAction (VTRiffer& r) noexcept : riffer (&r) {}

    bool perform() override { applyHoldingNoteEdits (false); noteApplied(); return true; }
    bool undo() override { applyHoldingNoteEdits (true); noteApplied(); return true; }

    /** While set (by the edit model around one undo or redo call), every action the undo
        manager performs or undoes appends itself, so the model learns which actions the
        manager's private transaction held. Message thread only. */
    static inline std::vector<const VTUndoableAction*>* appliedLog = nullptr;

    /** Writes the old state (undo) or the new one (perform), then marks the player dirty. */
    virtual void apply (bool isUndo) = 0;

    VTRiffer& getRiffer() const noexcept { return *riffer; }

protected:
    void noteApplied() const { if (appliedLog != nullptr) appliedLog->push_back (this); }
    /** Actions change notes in place (a velocity and its rendered messages) while the
        generator thread copies them: it waits for the whole change, never sees half of it. */
    void applyHoldingNoteEdits (bool isUndo)
    {
        const juce::ScopedWriteLock edits (riff().getNoteEditLock());
        apply (isUndo);
    }
    VTRiff& riff() const noexcept { return riffer->getRiff(); }
    /** Dirty flag 0: the whole sequence is rebuilt (flags 1..6 and the lane queue cleared). */
    void requestFullRebuild() const { riffer->markDirty (riffElementNone); }

    VTRiffer* riffer;
};

/** An action that changes where notes or blocks lie: it reports the ticks it touched. */
class NoteMoveActionBase : public VTUndoableAction
{
public:
    using VTUndoableAction::VTUndoableAction;
    TickRange affectedRange { 0, 0 };
};

/** The notes of a group action and the set of their kinds (1 FX, 2 legato, 3 tone). */
struct GroupNotesActionBase
{
    explicit GroupNotesActionBase (std::vector<RiffNotePtr> groupNotes);

    /** The same notes in the same order (the merge test of group actions). */
    bool hasSameNotes (const GroupNotesActionBase& other) const noexcept { return notes == other.notes; }
    void markDirtyForKinds (VTRiffer& riffer) const;

    std::vector<RiffNotePtr> notes;
    std::set<int> noteKinds;
};

namespace riffEdit
{
/** The open-string MIDI pitch of a string (the riff player's tuning); 40 outside 0..5. */
int openPitch (const VTRiffer& riffer, int string) noexcept;

/** The merged range of two: the smaller begin, the larger of both ends and that begin. */
TickRange unionOf (const TickRange& a, const TickRange& b) noexcept;

/** Where a natural harmonic of a pitch index (2..34) is taken, and the other string that can
    take it (-1 none); -1 outside 2..34. */
int harmonicString (int pitchIndex) noexcept;
int harmonicAltString (int pitchIndex) noexcept;

/** The string that plays MIDI pitch `midi` for a note now on `note.getString()`: lower strings
    for a pitch below the open string, the own string when playable, else higher strings.
    `.second` says whether it differs from the note's string. */
std::pair<int, bool> pickStringForPitch (const VTRiffer& riffer, const VTRiffNote& note, int midi);

/** Ticks a strum of `strumTimeMs` needs plus 10: trunc((1920 div d) * (tempo / 60) *
    (ms * 0.001) + 10) in single precision. A denominator <= 0 counts as 4. */
int minStrumLength (int strumTimeMs, float tempo, int denominator) noexcept;

/** The end of a block raised to begin + floor when shorter than the floor, else kept. */
int fittedStrumEnd (const VTRiffStrumBlock& block, int strumTimeMs, float tempo, int denominator) noexcept;

/** The note lanes whose overlap index shows a strum block's notes: collected before and after
    a change so that lanes the block left and lanes it entered are both rebuilt, each once. */
class StrumBlockRows
{
public:
    void add (const VTRiffStrumBlock& block);
    template <typename Blocks> void addAll (const Blocks& blocks) { for (const auto& b : blocks) add (*b); }
    /** Rebuilds each collected pitch lane, then each string lane, once and in order. */
    void rebuild (VTRiff& riff) const;
    bool contains (int lane) const noexcept { return lanes[(size_t) lane]; }

private:
    std::array<bool, riffLanes::numLanes> lanes {};
};

/** A merge helper: a copy of `later` (already of the same class) that the caller gives this
    action's old values; null when `later` is of another class or `sameTarget` refuses it. */
template <typename Action, typename SameTarget, typename TakeOld>
juce::UndoableAction* mergeInto (juce::UndoableAction* later, SameTarget&& sameTarget, TakeOld&& takeOld)
{
    auto* next = dynamic_cast<Action*> (later);
    if (next == nullptr || ! sameTarget (*next))
        return nullptr;
    auto merged = std::make_unique<Action> (*next);
    takeOld (*merged);
    return merged.release();
}
} // namespace riffEdit

/*
 * Undoable edits to the properties of single notes, groups of notes and strum blocks: velocity,
 * mute, pitch, edges, fret, release and the rest. A constructor records the present value as the
 * old one and settles the new one, so an action has to be built before its note is changed. After
 * that, apply picks one of the two sets by its isUndo flag, writes it and marks what must be
 * refreshed, which lets undo and redo run repeatedly with the same results. Edits that change
 * pitch, string or time go through the riff, because its lanes depend on those values. When a
 * later matching action is merged in, the earlier old values are carried over, so one undo returns
 * to the state before the first edit.
 */
#include "riff/edits/NotePropertyActions.h"

#include "vocabulary/SharedRandom.h"

#include <algorithm>
#include <cmath>

using namespace riffEdit;

namespace
{
/** A draw of the shared generator as an offset within -amount..amount. */
int randomOffset (int amount)
{
    // An amount of 10 gives a span of 21; the remainder 0..20 less 10 is an offset of -10..10.
    // Doubling is done in 64 bits so that a large amount cannot overflow int. An amount of 0 gives
    // 0 but still uses up one draw.
    const auto span = (std::uint32_t) (2 * (std::int64_t) std::abs (amount) + 1);
    return (int) (nextRandom() % span) - std::abs (amount);
}
} // namespace

//==============================================================================
template <int N>
NotePropertyChangeAction<N>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int value)
    : VTUndoableAction (r), note (std::move (n)), oldValue (note->getProperty (N)), newValue (value)
{
}

template <int N>
void NotePropertyChangeAction<N>::apply (bool isUndo)
{
    // Writing through the property cell lets one body serve all plain ids; only velocity needs the
    // extra lane step below.
    note->getPropertyRef (N) = isUndo ? oldValue : newValue;
    note->renderMidi();
    if (N == notePropVelocity)
        riff().getVelocityLane().markUnsorted();
    riffer->markDirty (note->elementType);
}

template <int N>
juce::UndoableAction* NotePropertyChangeAction<N>::createCoalescedAction (juce::UndoableAction* next)
{
    // Only the old value is handed on, since the merged action already holds the later new one: 80
    // to 90 followed by 90 to 100 becomes 80 to 100.
    return mergeInto<NotePropertyChangeAction<N>> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldValue = oldValue; });
}

// The template's member bodies are defined in this source file, so each plain id used elsewhere
// needs its instantiation here or the program will not link.
template class NotePropertyChangeAction<notePropVelocity>;
template class NotePropertyChangeAction<notePropFxType>;
template class NotePropertyChangeAction<notePropLegatoType>;
template class NotePropertyChangeAction<notePropReleaseVelocity>;
template class NotePropertyChangeAction<notePropArticulation>;

//==============================================================================
NotePropertyChangeAction<0>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, bool muted)
    : NoteMoveActionBase (r), note (std::move (n)), oldMuted (note->muted), newMuted (muted)
{
    if (note->isToneNote())
        affectedRange = TickRange::make (note->startTick, note->endTick);
}

void NotePropertyChangeAction<0>::apply (bool isUndo)
{
    note->muted = isUndo ? oldMuted : newMuted;
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NotePropertyChangeAction<0>::createCoalescedAction (juce::UndoableAction* next)
{
    // The merged range is the union of both, so ticks reported by the earlier action are not lost.
    return mergeInto<NotePropertyChangeAction<0>> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldMuted = oldMuted; m.affectedRange = unionOf (affectedRange, m.affectedRange); });
}

//==============================================================================
NotePropertyChangeAction<1>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int newPitchIndex)
    : VTUndoableAction (r), note (std::move (n)),
      oldPitch (note->getPitchIndex()), newPitch (newPitchIndex),
      oldString (note->getString()), newString (note->getString()),
      oldFret (note->getProperty (notePropFret)), newFret (oldFret)
{
    // The lanes count pitch from riffLanes::lowestPitch, while string choice and fret work in MIDI
    // pitches, hence the conversion. newString already holds the current string and is replaced
    // only when the pick reports a change.
    const int midi = newPitch + riffLanes::lowestPitch;
    const auto [string, changed] = pickStringForPitch (r, *note, midi);
    if (changed)
        newString = string;
    // The fret is the distance above the open string: MIDI pitch 45 on a string whose open pitch
    // is 40 gives fret 5.
    newFret = midi - openPitch (r, newString);
}

void NotePropertyChangeAction<1>::apply (bool isUndo)
{
    const int pitch = isUndo ? oldPitch : newPitch;
    const int string = isUndo ? oldString : newString;
    auto& r = riff();

    // The stored strings are compared, not the local one, so undo takes the same branch as the
    // edit. With the string unchanged a move between pitch lanes is enough; otherwise the note
    // leaves the riff and is added again so that its string lane follows too. In both branches the
    // note is taken out while it still has its former pitch and string, and put back once the new
    // ones are set.
    if (newString == oldString)
    {
        r.removeNoteFromLane (note, true);
        note->setPitchIndex (pitch);
        note->setString (string);
        r.insertNoteIntoLane (note, true);
    }
    else
    {
        r.removeNote (note);
        note->setPitchIndex (pitch);
        note->setString (string);
        r.addNote (note);
    }
    note->getPropertyRef (notePropFret) = isUndo ? oldFret : newFret;
    note->renderMidi();
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NotePropertyChangeAction<1>::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<NotePropertyChangeAction<1>> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldPitch = oldPitch; m.oldString = oldString; m.oldFret = oldFret; });
}

//==============================================================================
NotePropertyChangeAction<5>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int tick, bool startEdge)
    : NoteMoveActionBase (r), note (std::move (n)),
      oldTick (startEdge ? note->startTick : note->endTick), newTick (tick), isStartEdge (startEdge)
{
    if (isStartEdge)
    {
        // Covers the ticks before and after the edit. For a note at 100..200, a start moved to 60
        // gives 60..200 and one moved to 150 gives 100..200. The max keeps the range from running
        // backwards.
        const int begin = std::min (newTick, oldTick);
        affectedRange = { begin, std::max (begin, note->endTick) };
    }
    else
        affectedRange = { note->startTick, std::max ({ note->startTick, oldTick, newTick }) };
}

void NotePropertyChangeAction<5>::apply (bool isUndo)
{
    const int t = isUndo ? oldTick : newTick;
    if (isStartEdge)
    {
        riff().setNoteStart (note, t);
        riff().getVelocityLane().markUnsorted();
    }
    else
        riff().setNoteEnd (note, t);
    note->renderMidi();
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NotePropertyChangeAction<5>::createCoalescedAction (juce::UndoableAction* next)
{
    // The edge must match as well, because oldTick is a start in one case and an end in the other.
    return mergeInto<NotePropertyChangeAction<5>> (next,
        [this] (auto& n) { return n.note == note && n.isStartEdge == isStartEdge; },
        [this] (auto& m) { m.oldTick = oldTick; m.affectedRange = unionOf (affectedRange, m.affectedRange); });
}

//==============================================================================
NotePropertyChangeAction<8>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int fret)
    : VTUndoableAction (r), note (std::move (n)), oldFret (note->getProperty (notePropFret)), newFret (fret)
{
}

void NotePropertyChangeAction<8>::apply (bool isUndo)
{
    // No old pitch is stored: both directions derive it from the fret and the string's open pitch,
    // so open pitch 40 with fret 7 gives MIDI pitch 47. The note leaves its lane before the pitch
    // changes and returns after it.
    const int f = isUndo ? oldFret : newFret;
    note->getPropertyRef (notePropFret) = f;
    riff().removeNoteFromLane (note, true);
    note->setPitchIndex (openPitch (*riffer, note->getString()) + f - riffLanes::lowestPitch);
    riff().insertNoteIntoLane (note, true);
    note->renderMidi();
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NotePropertyChangeAction<8>::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<NotePropertyChangeAction<8>> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldFret = oldFret; });
}

//==============================================================================
NotePropertyChangeAction<10>::NotePropertyChangeAction (VTRiffer& r, RiffNotePtr n, int releaseType)
    : VTUndoableAction (r), note (std::move (n)),
      oldType (note->getProperty (notePropReleaseType)), newType (releaseType),
      oldEnd (note->endTick), newEnd (note->endTick)
{
    // On each early return newEnd stays equal to oldEnd, so the action changes the release type
    // alone. This covers a string outside 0..5 and a note with no later one on its string.
    const int s = note->getString();
    if (s < 0 || s > 5)
        return;
    const auto& lane = riff().getLane (riffLanes::firstStringLane + s).getNotes();
    // The search relies on the lane being sorted by start. It finds the first note starting
    // strictly later, which skips this note and others starting on the same tick.
    const auto nextIt = std::upper_bound (lane.begin(), lane.end(), note->startTick,
                                          [] (int tick, const RiffNotePtr& other) { return tick < other->startTick; });
    if (nextIt == lane.end())
        return;

    const int nextStart = (*nextIt)->startTick;
    // With the next note at 480, a release moves an end of 480, or an earlier one such as 300, to
    // 500; an end of 490 already overlaps by 10 and stays. Type 0 brings an end of 500 back to
    // 480.
    if (newType > 0 && oldEnd - nextStart < 2)
        newEnd = nextStart + 20;
    else if (newType == 0 && oldEnd > nextStart)
        newEnd = nextStart;
}

void NotePropertyChangeAction<10>::apply (bool isUndo)
{
    // Read before the end is changed, so that the re-link below reaches the further of the former
    // and the new end.
    const int previousEnd = note->endTick;
    const int end = isUndo ? oldEnd : newEnd;
    note->getPropertyRef (notePropReleaseType) = isUndo ? oldType : newType;
    riff().setNoteEnd (note, end);
    note->renderMidi();

    const int begin = note->startTick;
    const int last = std::max ({ begin, end, previousEnd });
    // Linking comes after the new end is set, as it has to see the final lengths; a range with no
    // ticks is skipped.
    if (last > begin)
        riff().linkAllStringNotes (begin, last);
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NotePropertyChangeAction<10>::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<NotePropertyChangeAction<10>> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldType = oldType; m.oldEnd = oldEnd; });
}

//==============================================================================
GroupNotesPropertyChangeAction<4>::GroupNotesPropertyChangeAction (VTRiffer& r, std::vector<RiffNotePtr> groupNotes,
                                                                   int amount, bool humanize)
    : VTUndoableAction (r), GroupNotesActionBase (std::move (groupNotes))
{
    oldValues.reserve (notes.size());
    newValues.reserve (notes.size());
    // Random offsets are drawn here and stored, not in apply, so a redo brings back the same
    // velocities. Humanizing stops at 1 while a plain move can reach 0: velocity 5 with an offset
    // of -10 becomes 1 in the first case and 0 in the second.
    for (const auto& n : notes)
    {
        oldValues.push_back (n->velocity);
        newValues.push_back (humanize ? juce::jlimit (1, 127, n->velocity + randomOffset (amount))
                                      : juce::jlimit (0, 127, n->velocity + amount));
    }
}

void GroupNotesPropertyChangeAction<4>::apply (bool isUndo)
{
    const auto& values = isUndo ? oldValues : newValues;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        notes[i]->velocity = values[i];
        notes[i]->renderMidi();
    }
    // Dirty marks and the lane's re-sort are requested once for the whole group, after the last
    // note is written.
    markDirtyForKinds (*riffer);
    riff().getVelocityLane().markUnsorted();
}

juce::UndoableAction* GroupNotesPropertyChangeAction<4>::createCoalescedAction (juce::UndoableAction* next)
{
    // The old values are matched to notes by position, so they may be handed on only between
    // actions on the same notes.
    return mergeInto<GroupNotesPropertyChangeAction<4>> (next,
        [this] (auto& n) { return n.hasSameNotes (*this); },
        [this] (auto& m) { m.oldValues = oldValues; });
}

//==============================================================================
GroupNotesPropertyChangeAction<5>::GroupNotesPropertyChangeAction (VTRiffer& r, std::vector<RiffNotePtr> groupNotes,
                                                                   int delta, bool startEdge)
    : NoteMoveActionBase (r), GroupNotesActionBase (std::move (groupNotes)), isStartEdge (startEdge)
{
    // An empty group has no front or back to read, so it reports an empty range and apply then has
    // no note to move.
    if (notes.empty())
    {
        affectedRange = TickRange::empty();
        return;
    }
    // These are starting values that the loop widens over the notes, before and after the move.
    // For notes at 100..200 and 150..260, starts moved by -30 give 70..260, and ends moved by 40
    // give 100..300.
    int begin = notes.front()->startTick, end = notes.back()->endTick;
    for (const auto& n : notes)
    {
        oldTicks.push_back (startEdge ? n->startTick : n->endTick);
        newTicks.push_back (oldTicks.back() + delta);
        if (startEdge)
        {
            begin = std::min ({ begin, n->startTick, n->startTick + delta });
            end = std::max (end, n->endTick);
        }
        else
        {
            begin = std::min (begin, n->startTick);
            end = std::max ({ end, n->endTick, n->endTick + delta });
        }
    }
    affectedRange = { begin, std::max (begin, end) };
}

void GroupNotesPropertyChangeAction<5>::apply (bool isUndo)
{
    const auto& ticks = isUndo ? oldTicks : newTicks;
    {
        // One re-sort per lane for the whole group, not one per note.
        const VTRiff::DeferredLaneUpkeep upkeep (riff());
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (isStartEdge)
                riff().setNoteStart (notes[i], ticks[i]);
            else
                riff().setNoteEnd (notes[i], ticks[i]);
            notes[i]->renderMidi();
        }
    }
    // Placed after the inner block, so the deferred lane upkeep has ended by now. End edges skip
    // this, as they leave the starts alone.
    if (isStartEdge)
        riff().getVelocityLane().markUnsorted();
    markDirtyForKinds (*riffer);
}

juce::UndoableAction* GroupNotesPropertyChangeAction<5>::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<GroupNotesPropertyChangeAction<5>> (next,
        [this] (auto& n) { return n.hasSameNotes (*this) && n.isStartEdge == isStartEdge; },
        [this] (auto& m) { m.oldTicks = oldTicks; m.affectedRange = unionOf (affectedRange, m.affectedRange); });
}

//==============================================================================
int riffEdit::snapVelocity (int v) noexcept
{
    // The classes are not nearest-value rounding: 32 goes up to 60 while 95 goes down to 80.
    // Values outside them, such as 0 and 127, pass through, and snapping a snapped value changes
    // nothing.
    if (v >= 1 && v < 32)    return 30;
    if (v >= 32 && v < 64)   return 60;
    if (v >= 64 && v < 96)   return 80;
    if (v >= 96 && v < 126)  return 100;
    if (v >= 126 && v < 127) return 127;
    return v;
}

GroupElementsVelocityChangeAction::GroupElementsVelocityChangeAction (VTRiffer& r, std::vector<RiffNotePtr> n,
                                                                      std::vector<StrumBlockPtr> b,
                                                                      std::vector<int> newNotes, std::vector<int> newBlocks)
    : VTUndoableAction (r), notes (std::move (n)), newNoteVelocities (std::move (newNotes)),
      blocks (std::move (b)), newBlockVelocities (std::move (newBlocks))
{
    // Reads the members, since the parameters have been moved from by now.
    for (const auto& note : notes)
        oldNoteVelocities.push_back (note->velocity);
    for (const auto& block : blocks)
        oldBlockVelocities.push_back (block->velocity);
    // apply indexes the new values by element position, so each list is forced to its element
    // count: missing values become 0 and surplus ones are dropped.
    newNoteVelocities.resize (notes.size(), 0);
    newBlockVelocities.resize (blocks.size(), 0);
}

std::unique_ptr<GroupElementsVelocityChangeAction> GroupElementsVelocityChangeAction::fromVelocityLine (
    VTRiffer& r, const std::vector<VTRiffElementBase*>& elements, float xa, float xb, int ya, int yb, bool snap)
{
    std::vector<RiffNotePtr> notes;
    std::vector<StrumBlockPtr> blocks;
    std::vector<int> noteValues, blockValues;

    for (auto* e : elements)
    {
        float v = (float) ya;
        // A line from (0, 40) to (480, 100) gives 70 at tick 240. Elements beyond the ends follow
        // the extended line until clamped: tick 960 works out at 160 and becomes 127. Equal x
        // values skip the division and keep ya.
        if (xb != xa)
            v = ((float) e->startTick - xa) / (xb - xa) * (float) (yb - ya) + (float) ya;
        // Converting a non-finite float to int is undefined, so such a result falls back to ya.
        // The second clamp is needed for that fallback, because ya itself may lie outside 0..127.
        int velocity = std::isfinite (v) ? (int) juce::jlimit (0.0f, 127.0f, v) : ya;
        velocity = juce::jlimit (0, 127, velocity);
        if (snap)
            velocity = snapVelocity (velocity);

        // The cast relies on the enum order, with strum blocks above riffElementToneNote and notes
        // at or below it. The raw pointer is turned into a shared one so the action keeps the
        // element alive; an element that no shared pointer owns is left out. Element and value are
        // pushed together to keep the lists in step.
        if (e->elementType > riffElementToneNote)
        {
            if (auto block = static_cast<VTRiffStrumBlock*> (e)->weak_from_this().lock())
            {
                blocks.push_back (std::move (block));
                blockValues.push_back (velocity);
            }
        }
        else if (auto note = static_cast<VTRiffNote*> (e)->weak_from_this().lock())
        {
            notes.push_back (std::move (note));
            noteValues.push_back (velocity);
        }
    }
    return std::make_unique<GroupElementsVelocityChangeAction> (r, std::move (notes), std::move (blocks),
                                                                std::move (noteValues), std::move (blockValues));
}

void GroupElementsVelocityChangeAction::apply (bool isUndo)
{
    const auto& noteValues = isUndo ? oldNoteVelocities : newNoteVelocities;
    const auto& blockValues = isUndo ? oldBlockVelocities : newBlockVelocities;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        notes[i]->velocity = noteValues[i];
        notes[i]->renderMidi();
    }
    // Blocks come after the notes, so where a listed note also belongs to a listed block, the
    // block's ramp has the last word.
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        blocks[i]->velocity = blockValues[i];
        blocks[i]->applyVelocityRamp();
    }
    requestFullRebuild();
    riff().getVelocityLane().markUnsorted();
}

juce::UndoableAction* GroupElementsVelocityChangeAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Both lists must hold the same elements in the same order, because the old velocities are
    // handed over by position.
    return mergeInto<GroupElementsVelocityChangeAction> (next,
        [this] (auto& n) { return n.notes == notes && n.blocks == blocks; },
        [this] (auto& m) { m.oldNoteVelocities = oldNoteVelocities; m.oldBlockVelocities = oldBlockVelocities; });
}

/*
 * Carries out undoable edits of notes: adding, deleting, shifting or stretching in time, and
 * moving across pitches and strings. Group constructors fill lists of old and new values matched
 * to the notes by index, with -1 for a string or fret that does not apply; apply writes one side
 * and marks what has to be rendered again. A note with a string sits in a pitch lane and a string
 * lane at once, so it has to leave a lane before the field that names the lane changes, and go
 * back in afterwards.
 */
#include "riff/edits/NoteMoveActions.h"

#include "vocabulary/SharedRandom.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace riffEdit;

namespace
{
bool isNaturalHarmonic (const VTRiffNote& n)
{
    return n.isToneNote() && static_cast<const VTRiffToneNote&> (n).articulation == riffLanes::naturalHarmonic;
}

int stringLaneOf (int string) { return riffLanes::firstStringLane + string; }

/** (f + b, max(f + b, E)) for an earlier move, (f, max(f, E + b)) for a later one, from the
    first note's start f and the largest end E. */
TickRange groupMoveRange (const std::vector<RiffNotePtr>& notes, int b)
{
    if (notes.empty())
        return TickRange::empty();
    const int f = notes.front()->startTick;
    int e = notes.front()->endTick;
    for (const auto& n : notes)
        e = std::max (e, n->endTick);
    // Notes from 100 to 200 moved by -40 give (60, 200), moved by 40 give (100, 240), so both the
    // old and the new place are covered. That holds when the first note has the earliest start.
    return b <= 0 ? TickRange { f + b, std::max (f + b, e) } : TickRange { f, std::max (f, e + b) };
}

// Writes the fields directly, so no lane learns of it. Callers take the note out of at least one
// lane around this call and re-sort the one it stays in if the start changed.
void setTimes (VTRiffNote& n, std::pair<int, int> pair)
{
    n.startTick = pair.first;
    n.endTick = pair.second;
}

/** A note into or out of the riff's lanes and the velocity lane. */
void addOrRemoveNote (VTRiff& riff, const RiffNotePtr& note, bool add)
{
    if (add)
    {
        riff.addNote (note);
        riff.getVelocityLane().insertElement (note.get());
    }
    else
    {
        riff.removeNote (note);
        riff.getVelocityLane().removeElement (note.get());
    }
}

// A negative fret means there is nothing to write, as for notes that are not tone notes, whose
// list entries are -1.
void setFret (VTRiffNote& n, int fret)
{
    if (fret >= 0)
        n.getPropertyRef (notePropFret) = fret;
}
} // namespace

//==============================================================================
NoteAddAction::NoteAddAction (VTRiffer& r, RiffNotePtr n) : NoteMoveActionBase (r), note (std::move (n))
{
    // Read through the member, because the parameter has been moved from by now.
    affectedRange = TickRange::make (note->startTick, note->endTick);
}

void NoteAddAction::apply (bool isUndo)
{
    addOrRemoveNote (riff(), note, ! isUndo);
    riffer->markDirty (note->elementType);
}

NoteDelAction::NoteDelAction (VTRiffer& r, RiffNotePtr n) : NoteMoveActionBase (r), note (std::move (n))
{
    affectedRange = TickRange::make (note->startTick, note->endTick);
}

void NoteDelAction::apply (bool isUndo)
{
    addOrRemoveNote (riff(), note, isUndo);
    riffer->markDirty (note->elementType);
}

//==============================================================================
NoteMoveXAction::NoteMoveXAction (VTRiffer& r, RiffNotePtr n, int d)
    : NoteMoveActionBase (r), note (std::move (n)),
      oldPair (note->startTick, note->endTick), newPair (note->startTick + d, note->endTick + d)
{
    // The range covers both places: 100 to 200 shifted by -30 gives 70 to 200, by 30 gives 100 to
    // 230. Taking begin into the maximum keeps the range from being inverted.
    const int begin = std::min (oldPair.first, newPair.first);
    affectedRange = { begin, std::max ({ begin, oldPair.second, newPair.second }) };
}

void NoteMoveXAction::apply (bool isUndo)
{
    const auto pair = isUndo ? oldPair : newPair;
    riff().setNoteStart (note, pair.first);
    riff().setNoteEnd (note, pair.second);
    riff().getVelocityLane().markUnsorted();
    note->renderMidi();
    riffer->markDirty (note->elementType);
}

juce::UndoableAction* NoteMoveXAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Two shifts by 30, starting from a note at 100 to 200, have ranges 100 to 230 and 130 to 260;
    // the union, 100 to 260, covers the jump that a single undo makes.
    return mergeInto<NoteMoveXAction> (next,
        [this] (auto& n) { return n.note == note; },
        [this] (auto& m) { m.oldPair = oldPair; m.affectedRange = unionOf (affectedRange, m.affectedRange); });
}

//==============================================================================
GroupNoteAddAction::GroupNoteAddAction (VTRiffer& r, std::vector<RiffNotePtr> n)
    : NoteMoveActionBase (r), notes (std::move (n))
{
    affectedRange = TickRange::empty();
    for (const auto& note : notes)
        affectedRange.unite (TickRange::make (note->startTick, note->endTick));
}

void GroupNoteAddAction::apply (bool isUndo)
{
    for (const auto& note : notes)
        addOrRemoveNote (riff(), note, ! isUndo);
    requestFullRebuild();
}

//==============================================================================
GroupNotesMoveXAction::GroupNotesMoveXAction (VTRiffer& r, std::vector<RiffNotePtr> n)
    : NoteMoveActionBase (r), GroupNotesActionBase (std::move (n))
{
    // Records the old times alone. Whoever uses this constructor has to fill newPairs with one
    // entry per note and then call computeRange, as the humanizing constructor and fromStretch do.
    oldPairs.reserve (notes.size());
    for (const auto& note : notes)
        oldPairs.emplace_back (note->startTick, note->endTick);
}

GroupNotesMoveXAction::GroupNotesMoveXAction (VTRiffer& r, std::vector<RiffNotePtr> n, int a, bool humanize)
    : GroupNotesMoveXAction (r, std::move (n))
{
    const int length = std::max (1, (int) r.getLengthTicks());
    // There are 2|a| + 1 possible offsets, counted in 64 bits because doubling a large a could
    // overflow an int. For a = 10 the remainder is 0..20, and taking off 10 gives -10..10.
    const auto span = (std::uint32_t) (2 * (std::int64_t) std::abs (a) + 1);
    for (const auto& [start, end] : oldPairs)
    {
        if (! humanize)
        {
            newPairs.emplace_back (start + a, end + a);
            continue;
        }
        // Offsets are drawn here and their results stored, so redo repeats the same humanized
        // times instead of rolling new ones.
        const int d = (int) (nextRandom() % span) - std::abs (a);
        // The start is kept inside the riff and the note at least one tick long. With length 1920
        // and d = 30, a note at 1900 to 1920 gets s = 1919, while e is first limited to 1919 and
        // then raised to 1920.
        const int s = std::min (std::max (0, start + d), length - 1);
        int e = std::min (end + d, length - 1);
        if (e <= s)
            e = s + 1;
        newPairs.emplace_back (s, e);
    }
    computeRange();
}

std::unique_ptr<GroupNotesMoveXAction> GroupNotesMoveXAction::fromStretch (VTRiffer& r, std::vector<RiffNotePtr> n,
                                                                           int numerator, int denominator)
{
    if (denominator <= 0)
        return nullptr;
    std::unique_ptr<GroupNotesMoveXAction> action (new GroupNotesMoveXAction (r, std::move (n)));
    // Start and end are scaled separately, so the length scales too, and the cast truncates: 3/2
    // of 101 is 151.5 and becomes 151.
    auto scale = [=] (int tick) { return (int) ((float) (numerator * tick) / (float) denominator); };
    for (const auto& [start, end] : action->oldPairs)
        action->newPairs.emplace_back (scale (start), scale (end));
    action->computeRange();
    return action;
}

void GroupNotesMoveXAction::computeRange()
{
    if (oldPairs.empty())
    {
        affectedRange = TickRange::empty();
        return;
    }
    int begin = oldPairs.front().first, end = oldPairs.front().second;
    for (const auto* pairs : { &oldPairs, &newPairs })
        for (const auto& [s, e] : *pairs)
        {
            begin = std::min (begin, s);
            end = std::max (end, e);
        }
    affectedRange = { begin, std::max (begin, end) };
}

void GroupNotesMoveXAction::apply (bool isUndo)
{
    const auto& pairs = isUndo ? oldPairs : newPairs;
    {
        // One re-sort per lane for the whole group, not one per note.
        const VTRiff::DeferredLaneUpkeep upkeep (riff());
        for (size_t i = 0; i < notes.size(); ++i)
        {
            riff().setNoteStart (notes[i], pairs[i].first);
            riff().setNoteEnd (notes[i], pairs[i].second);
            notes[i]->renderMidi();
        }
    }
    riff().getVelocityLane().markUnsorted();
    markDirtyForKinds (*riffer);
}

juce::UndoableAction* GroupNotesMoveXAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<GroupNotesMoveXAction> (next,
        [this] (auto& n) { return n.hasSameNotes (*this); },
        [this] (auto& m) { m.oldPairs = oldPairs; m.affectedRange = unionOf (affectedRange, m.affectedRange); });
}

//==============================================================================
GroupPitchNotesMoveAction::GroupPitchNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, int ticks)
    : NoteMoveActionBase (r), GroupNotesActionBase (std::move (n)), tickDelta (ticks)
{
    addPairs (ticks);
}

void GroupPitchNotesMoveAction::addPairs (int ticks)
{
    for (const auto& note : notes)
    {
        oldPairs.emplace_back (note->startTick, note->endTick);
        newPairs.emplace_back (note->startTick + ticks, note->endTick + ticks);
    }
}

GroupPitchNotesMoveAction::GroupPitchNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, std::vector<int> strings,
                                                      int a, int b)
    : GroupPitchNotesMoveAction (r, std::move (n), b)
{
    // Missing strings are filled with -1, which the loop below reads as no choice, so a short list
    // is allowed.
    newStrings = std::move (strings);
    newStrings.resize (notes.size(), -1);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = *notes[i];
        const int pitch = note.getPitchIndex();
        oldPitches.push_back (pitch);
        // Both the old and the new pitch lane are collected, because a note leaves one and enters
        // the other on do and on undo alike.
        lanesToReindex.insert (pitch);
        if (! note.isToneNote())
        {
            // Notes that are not tone notes are shifted in time alone. The caller's string is
            // overwritten too: equal strings and pitches on both sides send the note down apply's
            // plain time branch.
            newPitches.push_back (pitch);
            oldStrings.push_back (-1);
            oldFrets.push_back (-1);
            newFrets.push_back (-1);
            newStrings[i] = -1;
            continue;
        }
        const int newPitch = juce::jlimit (0, riffLanes::numPitchLanes - 1, pitch + a);
        newPitches.push_back (newPitch);
        oldStrings.push_back (note.getString());
        oldFrets.push_back (note.getProperty (notePropFret));
        lanesToReindex.insert (newPitch);

        if (isNaturalHarmonic (note))
        {
            // For a natural harmonic the fret property holds the pitch index itself, and the
            // string follows from the pitch, with 0 where that pitch does not count as playable.
            // The caller's choice is not used.
            newStrings[i] = r.isPlayablePosition (0, newPitch, true) ? harmonicString (newPitch) : 0;
            newFrets.push_back (newPitch);
        }
        else
        {
            if (newStrings[i] < 0 || newStrings[i] > 5)   // a caller without a choice keeps the string
                newStrings[i] = note.getString();
            // Pitch indices count from lowestPitch, so adding it gives the sounding note: 52 on a
            // string whose open note is 45 needs fret 7.
            newFrets.push_back (newPitch + riffLanes::lowestPitch - openPitch (r, newStrings[i]));
        }
    }
    computeRange();
}

std::unique_ptr<GroupPitchNotesMoveAction> GroupPitchNotesMoveAction::fromSemitones (VTRiffer& r, std::vector<RiffNotePtr> n,
                                                                                     int a, int b)
{
    std::unique_ptr<GroupPitchNotesMoveAction> action (new GroupPitchNotesMoveAction (r, std::move (n), b));
    for (const auto& note : action->notes)
    {
        const int pitch = note->getPitchIndex();
        action->oldPitches.push_back (pitch);
        action->lanesToReindex.insert (pitch);
        if (! note->isToneNote())
        {
            action->newPitches.push_back (pitch);
            for (auto* v : { &action->oldStrings, &action->newStrings, &action->oldFrets, &action->newFrets })
                v->push_back (-1);
            continue;
        }
        const int newPitch = juce::jlimit (0, riffLanes::numPitchLanes - 1, pitch + a);
        action->newPitches.push_back (newPitch);
        action->lanesToReindex.insert (newPitch);
        action->oldStrings.push_back (note->getString());
        action->newStrings.push_back (note->getString());
        action->oldFrets.push_back (note->getProperty (notePropFret));
        action->newFrets.push_back (action->oldFrets.back() + a);
    }
    action->computeRange();
    return action;
}

void GroupPitchNotesMoveAction::computeRange()
{
    affectedRange = groupMoveRange (notes, tickDelta);
}

void GroupPitchNotesMoveAction::apply (bool isUndo)
{
    auto& r = riff();
    {
        // One re-sort per lane for the whole group, not one per note.
        const VTRiff::DeferredLaneUpkeep upkeep (r);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            const int pitch = isUndo ? oldPitches[i] : newPitches[i];
            const int string = isUndo ? oldStrings[i] : newStrings[i];
            const int fret = isUndo ? oldFrets[i] : newFrets[i];
            const auto pair = isUndo ? oldPairs[i] : newPairs[i];
            // Read before the times are written, or it would come out false.
            const bool startChanges = note->startTick != pair.first;
            const bool sameString = oldStrings[i] == newStrings[i];

            if (oldPitches[i] == newPitches[i])
            {
                if (sameString)
                {
                    if (oldPairs[i] == newPairs[i])
                        continue;
                    r.setNoteEnd (note, pair.second);
                    r.setNoteStart (note, pair.first);
                }
                else
                {
                    // The flag picks the lane: false for the string lane, true for the pitch lane.
                    // The note stays in its pitch lane here, and has to leave the string lane
                    // while its string field still names it.
                    r.removeNoteFromLane (note, false);
                    note->setPitchIndex (pitch);
                    note->setString (string);
                    setTimes (*note, pair);
                    setFret (*note, fret);
                    r.insertNoteIntoLane (note, false);
                    // setTimes changed the start under the pitch lane the note did not leave, so
                    // that lane has to be sorted.
                    if (startChanges)
                        r.sortLane (pitch);
                }
            }
            else
            {
                if (sameString)
                    r.removeNoteFromLane (note, true);
                else
                    r.removeNote (note);
                note->setPitchIndex (pitch);
                note->setString (string);
                setTimes (*note, pair);
                setFret (*note, fret);
                if (sameString)
                {
                    r.insertNoteIntoLane (note, true);
                    // A string of -1 stands for no string and would name the lane before the first
                    // string lane.
                    if (startChanges && string >= 0)
                        r.sortLane (stringLaneOf (string));
                }
                else
                    r.addNote (note);
            }
            note->renderMidi();
        }
    }

    if (tickDelta != 0)
        r.getVelocityLane().markUnsorted();
    markDirtyForKinds (*riffer);
    // Runs after the guarded block, so the overlaps are rebuilt once the deferred lane upkeep is
    // over. The set holds the lanes of both sides and serves undo too.
    for (int lane : lanesToReindex)
        if (lane >= 0 && lane < riffLanes::numLanes)
            r.getLane (lane).rebuildOverlaps();
}

juce::UndoableAction* GroupPitchNotesMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<GroupPitchNotesMoveAction> (next,
        [this] (auto& n) { return n.hasSameNotes (*this); },
        [this] (auto& m)
        {
            m.oldPairs = oldPairs;
            m.oldPitches = oldPitches;
            m.oldFrets = oldFrets;
            m.oldStrings = oldStrings;
            m.affectedRange = unionOf (affectedRange, m.affectedRange);
            // Pitch 10 to 12 and then 12 to 15 merge into 10 to 15, so undo needs lane 10, which
            // the later action's set lacks.
            m.lanesToReindex.insert (lanesToReindex.begin(), lanesToReindex.end());
        });
}

//==============================================================================
GroupStringNotesMoveAction::GroupStringNotesMoveAction (VTRiffer& r, std::vector<RiffNotePtr> n, int s, int a)
    : NoteMoveActionBase (r), GroupNotesActionBase (std::move (n)), tickDelta (a)
{
    for (const auto& note : notes)
    {
        oldPairs.emplace_back (note->startTick, note->endTick);
        newPairs.emplace_back (note->startTick + a, note->endTick + a);
        // Harmonics and notes that are not tone notes get equal -1 entries, so apply shifts them
        // in time and leaves string and fret alone.
        if (! note->isToneNote() || isNaturalHarmonic (*note))
        {
            for (auto* v : { &oldStrings, &newStrings, &oldFrets, &newFrets })
                v->push_back (-1);
            continue;
        }
        const int i = note->getString();
        const int u = note->getProperty (notePropFret);
        const int j = juce::jlimit (0, 5, i + s);
        const int maxFret = r.getHighestPlayableFret (j, false);
        const int pitch = openPitch (r, i) + u;
        const int open = openPitch (r, j);
        // q is the fret on string j that keeps the sounding note: fret 5 over an open 40 sounds
        // 45, which is q = 0 on a string open at 45.
        const int q = pitch - open;

        int fret;
        if (r.isPlayablePosition (j, q, false))
            fret = juce::jlimit (0, maxFret, q);
        else if (i < j)
        {
            // q cannot be played, so the pitch class is kept and the octave changes. For pitch 43
            // over an open 45, |45 + k - 43| first reaches a multiple of 12 at k = 10. The preset
            // maxFret stands where no fret fits, which takes fewer than twelve positions.
            fret = maxFret;
            for (int k = 0; k <= maxFret; ++k)
                if (std::abs (open + k - pitch) % 12 == 0) { fret = k; break; }
        }
        else
        {
            // Searched from the top, to stay as high as the string allows: pitch 70 over an open
            // 40 with maxFret 22 gives k = 18, sounding 58, an octave below.
            fret = 0;
            for (int k = maxFret; k >= 0; --k)
                if (std::abs (open + k - pitch) % 12 == 0) { fret = k; break; }
        }
        oldStrings.push_back (i);
        newStrings.push_back (j);
        oldFrets.push_back (u);
        newFrets.push_back (fret);
    }
    affectedRange = groupMoveRange (notes, a);
}

void GroupStringNotesMoveAction::apply (bool isUndo)
{
    auto& r = riff();
    {
        // One re-sort per lane for the whole group, not one per note.
        const VTRiff::DeferredLaneUpkeep upkeep (r);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            const int string = isUndo ? oldStrings[i] : newStrings[i];
            const int fret = isUndo ? oldFrets[i] : newFrets[i];
            const auto pair = isUndo ? oldPairs[i] : newPairs[i];
            const bool startChanges = note->startTick != pair.first;

            if (oldStrings[i] != newStrings[i])
            {
                const int midi = openPitch (*riffer, string) + fret;
                // The octave fallback can change the pitch along with the string. If the sounding
                // note is the same, the note stays in its pitch lane and just the string lane is
                // changed; otherwise it has to leave both. The comparison needs the note's fields
                // as they were before the writes below.
                const bool samePitch = midi == note->getMidiNote();
                if (samePitch)
                    r.removeNoteFromLane (note, false);
                else
                    r.removeNote (note);
                setFret (*note, fret);
                note->setPitchIndex (midi - riffLanes::lowestPitch);
                note->setString (string);
                setTimes (*note, pair);
                if (samePitch)
                {
                    r.insertNoteIntoLane (note, false);
                    if (startChanges)
                        r.sortLane (note->getPitchIndex());
                }
                else
                    r.addNote (note);
            }
            else if (oldFrets[i] == newFrets[i])
            {
                if (oldPairs[i] == newPairs[i])
                    continue;
                r.setNoteEnd (note, pair.second);
                r.setNoteStart (note, pair.first);
            }
            else
            {
                // Reached when the string is kept, as at the limits of 0..5, but the old fret was
                // not playable there and another was found. The pitch changes and the string does
                // not, so the note changes its pitch lane, and the string lane is sorted if the
                // start moved.
                r.removeNoteFromLane (note, true);
                setFret (*note, fret);
                note->setPitchIndex (fret + openPitch (*riffer, string) - riffLanes::lowestPitch);
                note->setString (string);
                setTimes (*note, pair);
                r.insertNoteIntoLane (note, true);
                if (startChanges)
                    r.sortLane (stringLaneOf (string));
            }
            note->renderMidi();
        }
    }
    if (tickDelta != 0)
        r.getVelocityLane().markUnsorted();
    markDirtyForKinds (*riffer);
}

juce::UndoableAction* GroupStringNotesMoveAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<GroupStringNotesMoveAction> (next,
        [this] (auto& n) { return n.hasSameNotes (*this); },
        [this] (auto& m)
        {
            m.oldPairs = oldPairs;
            m.oldStrings = oldStrings;
            m.oldFrets = oldFrets;
            m.affectedRange = unionOf (affectedRange, m.affectedRange);
        });
}

//==============================================================================
GroupStringNotesForceChangeStringAndFret::GroupStringNotesForceChangeStringAndFret (
    VTRiffer& r, std::vector<RiffNotePtr> n, const std::vector<int>& strings, const std::vector<int>& frets)
    : NoteMoveActionBase (r), GroupNotesActionBase (std::move (n))
{
    // A list of one value counts for the whole group, a longer one is read by index, and a note
    // past its end gets nothing. {2, 3} for three notes leaves the third without a value.
    auto requested = [] (const std::vector<int>& v, size_t i) -> std::optional<int>
    {
        if (v.size() == 1) return v.front();
        if (i < v.size())  return v[i];
        return std::nullopt;
    };

    // Starts inverted, to be widened by the notes accepted below; with none, it ends as a
    // zero-length range at the riff's length.
    int begin = (int) r.getLengthTicks(), end = 0;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = *notes[i];
        const auto string = requested (strings, i);
        const auto fret = requested (frets, i);
        bool leaveAlone = ! note.isToneNote() || ! string.has_value() || *string < 0 || *string > 5;
        if (! leaveAlone && isNaturalHarmonic (note))
        {
            const int p = note.getPitchIndex();
            // The range test comes first, so the harmonic string lookups run just for pitches
            // 2..34. A harmonic accepts no string other than the two they give.
            leaveAlone = p < 2 || p > 34 || (*string != harmonicString (p) && *string != harmonicAltString (p));
        }
        if (leaveAlone)
        {
            for (auto* v : { &oldStrings, &newStrings, &oldFrets, &newFrets })
                v->push_back (-1);
            continue;
        }
        oldStrings.push_back (note.getString());
        newStrings.push_back (*string);
        oldFrets.push_back (note.getProperty (notePropFret));
        newFrets.push_back (fret.has_value() && *fret >= 0 ? *fret : oldFrets.back());
        hasChanges = true;
        begin = std::min (begin, note.startTick);
        end = std::max (end, note.endTick);
    }
    affectedRange = { begin, std::max (begin, end) };
}

void GroupStringNotesForceChangeStringAndFret::apply (bool isUndo)
{
    auto& r = riff();
    {
        // One re-sort per lane for the whole group, not one per note.
        const VTRiff::DeferredLaneUpkeep upkeep (r);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (oldStrings[i] == newStrings[i] && oldFrets[i] == newFrets[i])
                continue;
            const auto& note = notes[i];
            const int string = isUndo ? oldStrings[i] : newStrings[i];
            const bool stringChanges = note->getString() != string;
            // The pitch index is not touched by this action, so the pitch lane stays as it is and
            // the note changes its string lane alone.
            if (stringChanges)
                r.removeNoteFromLane (note, false);
            setFret (*note, isUndo ? oldFrets[i] : newFrets[i]);
            note->setString (string);
            if (stringChanges)
                r.insertNoteIntoLane (note, false);
            note->renderMidi();
        }
    }
    markDirtyForKinds (*riffer);
}

juce::UndoableAction* GroupStringNotesForceChangeStringAndFret::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<GroupStringNotesForceChangeStringAndFret> (next,
        [this] (auto& n) { return n.hasSameNotes (*this); },
        [this] (auto& m)
        {
            // A note one of the two left alone takes its values from the other.
            for (size_t i = 0; i < notes.size(); ++i)
            {
                // A negative old string means this action left the note alone, so m already has
                // the right old values.
                if (oldStrings[i] < 0)
                    continue;
                m.oldStrings[i] = oldStrings[i];
                m.oldFrets[i] = oldFrets[i];
                // The later action skipped this note, so its new values are -1. If this one moved
                // it from string 1 to 2, the merged entry has to read 1 to 2, or redo would write
                // -1 as the string.
                if (m.newStrings[i] < 0)
                {
                    m.newStrings[i] = newStrings[i];
                    m.newFrets[i] = newFrets[i];
                }
            }
            m.hasChanges = m.hasChanges || hasChanges;
            m.affectedRange = unionOf (affectedRange, m.affectedRange);
        });
}

/*
 * Undoable edits of the whole riff, its key, its measure count and the tuning of one string. Each
 * constructor captures the old state before anything changes, and apply then writes the old or the
 * new side depending on isUndo. The whole-riff actions put a stored riff copy back on undo and
 * request a full rebuild in both directions, while the others pass a value to a caller's function.
 * Key and measure changes also merge with a following one of their kind.
 */
#include "riff/edits/RiffWideActions.h"

#include <algorithm>

using namespace riffEdit;

namespace
{
constexpr int standardOpenPitches[6] { 40, 45, 50, 55, 59, 64 };

void restoreRiff (VTRiff& live, const VTRiff& copy)
{
    live = copy;
    // Must follow the assignment, so that the lane is built from the riff just copied in and not
    // from the outgoing one.
    live.getVelocityLane().rebuild (live);
}
} // namespace

//==============================================================================
NewRiffAction::NewRiffAction (VTRiffer& r, std::function<void()> cb)
    : NoteMoveActionBase (r), savedRiff (r.getRiff()), callback (std::move (cb))
{
    // Measured before the reset, so it spans the old content, and is never shorter than 30720
    // ticks: a length of 7680 gives 0..30720, one of 40000 gives 0..40000.
    affectedRange = { 0, std::max (30720, (int) r.getLengthTicks()) };
}

void NewRiffAction::apply (bool isUndo)
{
    if (isUndo)
        restoreRiff (riff(), savedRiff);
    else
    {
        riff().setDefaults();
        riff().clear();
        riff().getVelocityLane().clearElements();
    }
    // The riff is already in its final state here, but the rebuild has not been requested yet.
    if (callback)
        callback();
    requestFullRebuild();
}

//==============================================================================
ClearRiffAction::ClearRiffAction (VTRiffer& r) : NoteMoveActionBase (r), savedRiff (r.getRiff())
{
    affectedRange = { 0, std::max (0, (int) r.getLengthTicks()) };
}

void ClearRiffAction::apply (bool isUndo)
{
    if (isUndo)
        restoreRiff (riff(), savedRiff);
    else
    {
        riff().clear();
        riff().getVelocityLane().clearElements();
    }
    requestFullRebuild();
}

//==============================================================================
LoadRiffAction::LoadRiffAction (VTRiffer& r, VTRiff&& loaded)
    : NoteMoveActionBase (r), oldRiff (r.getRiff()), newRiff (std::move (loaded))
{
    // The longer riff decides, so both the outgoing and the incoming notes are covered: 4 against
    // 8 measures gives 8 measures of ticks.
    const int measures = std::max (oldRiff.getNumMeasures(), newRiff.getNumMeasures());
    affectedRange = { 0, std::max (0, r.getTicksPerMeasure() * measures) };
}

void LoadRiffAction::apply (bool isUndo)
{
    restoreRiff (riff(), isUndo ? oldRiff : newRiff);
    requestFullRebuild();
}

//==============================================================================
ChangeRifferKeyAction::ChangeRifferKeyAction (VTRiffer& r, int key, std::function<void (int)> cb)
    : NoteMoveActionBase (r), newKey (key), oldKey (r.getRiff().getKey()), callback (std::move (cb))
{
    affectedRange = { 0, std::max (0, (int) r.getLengthTicks()) };
}

void ChangeRifferKeyAction::apply (bool isUndo)
{
    if (callback)
        callback (isUndo ? oldKey : newKey);
}

juce::UndoableAction* ChangeRifferKeyAction::createCoalescedAction (juce::UndoableAction* next)
{
    // The merged action takes over this one's older key: 0 to 2 followed by 2 to 5 becomes 0 to 5,
    // and one undo returns to 0.
    return mergeInto<ChangeRifferKeyAction> (next, [] (auto&) { return true; }, [this] (auto& m) { m.oldKey = oldKey; });
}

//==============================================================================
ChangeRifferMeasuresAction::ChangeRifferMeasuresAction (VTRiffer& r, int measures, std::function<void (int)> s)
    : VTUndoableAction (r), newMeasures (measures), oldMeasures (r.getRiff().getNumMeasures()), setter (std::move (s))
{
}

void ChangeRifferMeasuresAction::apply (bool isUndo)
{
    if (setter)
        setter (isUndo ? oldMeasures : newMeasures);
}

juce::UndoableAction* ChangeRifferMeasuresAction::createCoalescedAction (juce::UndoableAction* next)
{
    return mergeInto<ChangeRifferMeasuresAction> (next, [] (auto&) { return true; },
                                                  [this] (auto& m) { m.oldMeasures = oldMeasures; });
}

//==============================================================================
TunerChangeAction::TunerChangeAction (VTRiffer& r, int s, int oldV, int newV, std::function<void (int)> set)
    : VTUndoableAction (r), oldValue (oldV), newValue (newV), setter (std::move (set)), string (juce::jlimit (0, 5, s))
{
    const int open = standardOpenPitches[string] + newValue;
    const int lowest = riffLanes::lowestPitch, highest = riffLanes::lowestPitch + riffLanes::numPitchLanes - 1;
    for (const auto& n : r.getRiff().getLane (riffLanes::firstStringLane + string).getNotes())
    {
        if (static_cast<const VTRiffToneNote&> (*n).articulation == riffLanes::naturalHarmonic)
            continue;
        const int fret = n->getProperty (notePropFret);
        if (open + fret >= lowest && open + fret <= highest)
            continue;
        // Moves the fret just far enough: string 0 at -4 opens at 36, so fret 0 becomes 2 (pitch
        // 38); string 5 at +2 opens at 66, so fret 20 becomes 18 (pitch 84).
        const int fitted = open + fret < lowest ? lowest - open : highest - open;
        if (fitted == fret)
            continue;
        // The three lists run in parallel; apply pairs them by index.
        notes.push_back (n);
        oldFrets.push_back (fret);
        newFrets.push_back (fitted);
    }
}

void TunerChangeAction::apply (bool isUndo)
{
    if (setter)
        setter (isUndo ? oldValue : newValue);
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i]->getPropertyRef (notePropFret) = isUndo ? oldFrets[i] : newFrets[i];
    // Comes last, once the tuning value and the frets are both in place.
    riff().retuneString (*riffer, string);
}

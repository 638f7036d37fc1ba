/*
 * Changes a riff's tempo, time signature or sync state, and refits its strum blocks to the new
 * timing in the same undo step. Each constructor captures the block ends as they are and as they
 * will be; apply first calls the setter, then writes the matching ends through StrumBlockRefit,
 * then marks the riffer dirty. The setter has to come first, so that the blocks are laid out under
 * the timing now in force.
 */
#include "riff/edits/TimingActions.h"

using namespace riffEdit;

// Appends to the lists without clearing them, so it is meant to run once per refit. Tempo and
// denominator are passed in because the new ones are not yet set on the riffer at this point.
void StrumBlockRefit::capture (const VTRiff& riff, float tempo, int denominator)
{
    // Held for the whole loop, so the block list cannot change under it while a writer waits.
    const juce::ScopedReadLock sl (riff.getStrumBlockLock());
    for (const auto& b : riff.getStrumBlocks())
    {
        strumBlocks.push_back (b);
        oldEnds.push_back (b->endTick);
        newEnds.push_back (fittedStrumEnd (*b, b->getStrumTimeMs(), tempo, denominator));
    }
}

void StrumBlockRefit::apply (bool isUndo) const
{
    const auto& ends = isUndo ? oldEnds : newEnds;
    for (size_t i = 0; i < strumBlocks.size(); ++i)
    {
        auto& b = *strumBlocks[i];
        // The span and the note times are renewed even if the end stays the same, since a timing
        // change can affect them without moving the end.
        b.updateStrumSpan();
        if (b.endTick != ends[i])
            b.setEndTick (ends[i]);
        b.layoutNoteTimes();
    }
}

namespace
{
/** A riff without strum blocks rebuilds only the changed part of its sequence. */
void markTimingDirty (VTRiffer& riffer, const StrumBlockRefit& refit, int kind)
{
    // The list captured at construction decides, so do and undo of one action take the same
    // branch.
    if (refit.strumBlocks.empty())
    {
        riffer.setDirtyFlag (kind);
        riffer.notify();
    }
    else
        riffer.markDirty (riffElementNone);
}
} // namespace

//==============================================================================
ChangeRifferTempoAction::ChangeRifferTempoAction (VTRiffer& r, float tempo, std::function<void (float)> s)
    : VTUndoableAction (r), oldTempo (r.getRiffTempo()), newTempo (tempo), setter (std::move (s))
{
    refit.capture (r.getRiff(), newTempo, r.getDenominator());
}

void ChangeRifferTempoAction::apply (bool isUndo)
{
    // An empty std::function throws when called, hence the test; without a setter only the refit
    // is applied.
    if (setter)
        setter (isUndo ? oldTempo : newTempo);
    refit.apply (isUndo);
    markTimingDirty (*riffer, refit, riffDirtyTempo);
}

juce::UndoableAction* ChangeRifferTempoAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Within one drag the riff's blocks stay the same; other lists do not merge.
    return mergeInto<ChangeRifferTempoAction> (next,
        [this] (auto& n) { return n.refit.strumBlocks == refit.strumBlocks; },
        [this] (auto& m) { m.oldTempo = oldTempo; m.refit.oldEnds = refit.oldEnds; });
}

//==============================================================================
ChangeRifferTimeSignatureAction::ChangeRifferTimeSignatureAction (VTRiffer& r, int numerator, int denominator,
                                                                  std::function<void (int, int)> s)
    : VTUndoableAction (r), oldNumerator (r.getNumerator()), oldDenominator (r.getDenominator()),
      newNumerator (numerator), newDenominator (denominator), setter (std::move (s))
{
    // Only the denominator enters the fit; a change of numerator alone goes to the setter.
    refit.capture (r.getRiff(), r.getRiffTempo(), newDenominator);
}

void ChangeRifferTimeSignatureAction::apply (bool isUndo)
{
    if (setter)
        setter (isUndo ? oldNumerator : newNumerator, isUndo ? oldDenominator : newDenominator);
    refit.apply (isUndo);
    markTimingDirty (*riffer, refit, riffDirtyTimeSignature);
}

//==============================================================================
ChangeRifferSyncStateAction::ChangeRifferSyncStateAction (VTRiffer& r, bool state, std::function<void (bool)> s,
                                                          const HostTransportInfo& host)
    : VTUndoableAction (r), oldSyncState (! state), newSyncState (state), setter (std::move (s))
{
    // Switching sync on fits the blocks to the host's tempo and denominator; switching it off uses
    // those stored in the riff itself. The old state is taken to be the opposite of the new one,
    // so the action should be made only for a real change.
    if (newSyncState)
        refit.capture (r.getRiff(), (float) host.tempo, host.denominator);
    else
        refit.capture (r.getRiff(), r.getRiff().tempo, r.getRiff().denominator);
}

void ChangeRifferSyncStateAction::apply (bool isUndo)
{
    if (setter)
        setter (isUndo ? oldSyncState : newSyncState);
    refit.apply (isUndo);
    markTimingDirty (*riffer, refit, riffDirtySync);
}

#pragma once

#include "riff/edits/VTUndoableAction.h"

#include <functional>

/** Tempo, metre and host-sync changes. The caller's setter applies the value; the actions
    refit every strum block to the ticks its strum needs under the new timing (ends only ever
    grow; undo restores the stored ends) and tell the riff player what to rebuild: only the
    tempo, metre or sync part when the riff has no strum block, else everything.
    Threads: message thread only (see VTUndoableAction). */

/** The host's timing as the riff panel keeps it. */
struct HostTransportInfo
{
    double tempo = 120.0;
    int denominator = 4;
};

/** The blocks of a riff with their ends now and fitted to a tempo and denominator. */
struct StrumBlockRefit
{
    void capture (const VTRiff& riff, float tempo, int denominator);
    /** Spreads recomputed (after the setter), ends written, notes laid out. */
    void apply (bool isUndo) const;

    std::vector<StrumBlockPtr> strumBlocks;
    std::vector<int> oldEnds, newEnds;
};

/** Merges with any later tempo change (a drag of the tempo control is one step). */
class ChangeRifferTempoAction final : public VTUndoableAction
{
public:
    ChangeRifferTempoAction (VTRiffer& r, float newTempo, std::function<void (float)> setter);
    void apply (bool isUndo) override;
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    float oldTempo, newTempo;
    std::function<void (float)> setter;
    StrumBlockRefit refit;
};

class ChangeRifferTimeSignatureAction final : public VTUndoableAction
{
public:
    ChangeRifferTimeSignatureAction (VTRiffer& r, int numerator, int denominator, std::function<void (int, int)> setter);
    void apply (bool isUndo) override;

    int oldNumerator, oldDenominator, newNumerator, newDenominator;
    std::function<void (int, int)> setter;
    StrumBlockRefit refit;
};

/** Always toggles: turning sync on fits the blocks to the host's timing, off to the riff's own. */
class ChangeRifferSyncStateAction final : public VTUndoableAction
{
public:
    ChangeRifferSyncStateAction (VTRiffer& r, bool newSyncState, std::function<void (bool)> setter,
                                 const HostTransportInfo& host);
    void apply (bool isUndo) override;

    bool oldSyncState, newSyncState;
    std::function<void (bool)> setter;
    StrumBlockRefit refit;
};

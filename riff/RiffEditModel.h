#pragma once

#include "riff/RiffTime.h"
#include "riff/VTRiff.h"
#include "riffeditor/maps/selection/SortedSelectedElements.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

class VTRiffer;

/** The one gateway through which the riff editor changes the riff: every edit builds undoable
    actions, performs them through the model's undo manager, reports the tick range it changed
    to the editor (the range callback; (0, 0) means the whole riff) and keeps the riff's clean
    flag in line with the history. The actions themselves mark the riff player's dirty flags;
    the model never touches playback.

    Transactions: `beginNewTransaction (name, force)` opens a new undo step unless `force` is
    false and the name equals the one begun last (then the following actions join the open
    step, where consecutive actions on the same elements merge).

    Clean flag: the riff is clean exactly while nothing can be undone and its measure count
    equals the saved one; otherwise it is not clean and its `onChange` is called.

    The riff player builds exactly one model over itself (`VTRiffer::getEditModel`), so there
    is one history per plug-in instance.

    Threads: message thread only (editor callbacks, commands, timers); it takes no lock. The
    actions change the riff under its lane and block locks.
*/
class RiffEditModel : public SelectionEditTarget
{
public:
    explicit RiffEditModel (VTRiffer& owner);
    ~RiffEditModel() override;

    // ----- history ----------------------------------------------------------------------------
    void beginNewTransaction (const juce::String& name, bool force) override;
    bool undo();
    bool redo();
    bool canUndo() const { return undoManager.canUndo(); }
    bool canRedo() const { return undoManager.canRedo(); }
    int getNumTransactions() const;
    /** The undo manager's position: the index of the transaction a redo would perform. */
    int getNextIndex() const;
    juce::String getTransactionName (int index) const;
    const juce::String& getLastTransactionName() const noexcept { return lastTransactionName; }
    void clearUndoHistory();
    void addChangeListener (juce::ChangeListener* listener) { undoManager.addChangeListener (listener); }
    void removeChangeListener (juce::ChangeListener* listener) { undoManager.removeChangeListener (listener); }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // ----- notifications ----------------------------------------------------------------------
    void setRangeCallback (std::function<void (int, int)> callback) { onRangeChanged = std::move (callback); }
    void notifyRangeChanged (TickRange range) override;
    void notifyWholeRiffChanged();
    /** The clean-flag rule. */
    void notifyRiffChanged() override;

    // ----- SelectionEditTarget ----------------------------------------------------------------
    VTRiffer& getRiffer() override { return riffer; }
    /** Performs an action in the current transaction; false (and the action dropped) when the
        undo manager refuses it (inside an undo or redo). */
    bool perform (std::unique_ptr<juce::UndoableAction> action) override;

    // ----- note edits -------------------------------------------------------------------------
    void setNoteVelocity (const RiffNotePtr& note, int value);
    void setNoteReleaseVelocity (const RiffNotePtr& note, int value);
    void setNoteLegatoType (const RiffNotePtr& note, int value);
    void setNoteReleaseType (const RiffNotePtr& note, int value);
    void setNoteArticulation (const RiffNotePtr& note, int value);
    /** FX types are limited to the 11 noises (0..10). */
    void setNoteFxType (const RiffNotePtr& note, int value);
    void setNoteFret (const RiffNotePtr& note, int value);

    TickRange setNotePitch (const RiffNotePtr& note, int pitchIndex);
    TickRange setNoteMuted (const RiffNotePtr& note, bool muted);
    TickRange setNoteStart (const RiffNotePtr& note, int tick);
    TickRange setNoteEnd (const RiffNotePtr& note, int tick);
    TickRange addNote (const RiffNotePtr& note);
    TickRange deleteNote (const RiffNotePtr& note) override;
    TickRange moveNote (const RiffNotePtr& note, int tickDelta);

    TickRange deleteNotes (const std::vector<RiffNotePtr>& notes) override;
    TickRange addNotes (std::vector<RiffNotePtr> notes);
    TickRange moveNotes (const std::vector<RiffNotePtr>& notes, int tickDelta);
    TickRange moveNotesPitchOrTime (const std::vector<RiffNotePtr>& notes, int semitones, int ticks);
    TickRange moveNotesWithFxShift (const std::vector<RiffNotePtr>& notes, int fxStep, int tickDelta);
    TickRange moveNotesAcrossStrings (const std::vector<RiffNotePtr>& notes, int stringDelta, int tickDelta);
    TickRange forceStringsAndFrets (const std::vector<RiffNotePtr>& notes, const std::vector<int>& strings,
                                    const std::vector<int>& frets);
    TickRange setNotePitches (const std::vector<RiffNotePtr>& notes, const std::vector<int>& strings,
                              int semitones, int tickDelta);
    TickRange changeNotesStart (const std::vector<RiffNotePtr>& notes, int tickDelta);
    TickRange changeNotesEnd (const std::vector<RiffNotePtr>& notes, int tickDelta);
    void changeNotesVelocity (const std::vector<RiffNotePtr>& notes, int delta);
    TickRange toggleNotesMute (const std::vector<RiffNotePtr>& notes);
    void setElementsVelocities (std::vector<RiffNotePtr> notes, std::vector<StrumBlockPtr> blocks,
                                std::vector<int> noteVelocities, std::vector<int> blockVelocities);
    void setElementsVelocitiesFromLine (const std::vector<VTRiffElementBase*>& elements, float xa, float xb,
                                        int ya, int yb, bool snap);

    /** A new note in a row (0..46 tone, 47 legato, 48 FX) at a tick (floored to the grid when
        snapping), one grid step long, added; null for a row outside 0..48. */
    RiffNotePtr addNoteInRow (int row, int tick);
    RiffNotePtr addToneNoteOnString (int string, int fret, int tick);
    /** Moves the note (keeping its length) to the tick and adds it; returns its new end. */
    int placeNoteAt (const RiffNotePtr& note, int tick, TickRange& range);

    struct PasteResult
    {
        int lastEnd = 0;
        TickRange range;
    };
    /** Copies pasted at a tick, keeping their distances from the first one of the list. */
    PasteResult pasteNotesAt (const std::vector<RiffNotePtr>& notes, int tick);

private:
    template <int N>
    void setNoteProperty (const RiffNotePtr& note, int value);
    /** Performs a range-carrying action, reports its range and applies the clean rule. */
    TickRange performReported (std::unique_ptr<NoteMoveActionBase> action, bool report);
    TickRange finishUndoRedo (std::vector<const VTUndoableAction*>& applied, bool wasUndo, bool ok);
    static TickRange toneRange (const VTRiffNote& note, const TickRange& range) noexcept;

    VTRiffer& riffer;
    VTRiff& riff;
    std::vector<TickRange> undoRanges;
    std::function<void (int, int)> onRangeChanged;
    juce::String lastTransactionName;
    juce::UndoManager undoManager { 30000, 30 };
};

namespace riffEdit
{
/** Merges ranges in place: each range takes in the later ranges that overlap or touch it
    (those are removed); a merged range is not compared again with earlier ones. */
void mergeRanges (std::vector<TickRange>& ranges);
} // namespace riffEdit

#pragma once

#include "riff/RiffTime.h"
#include "riff/VTRiff.h"
#include "riff/edits/SortedSelectedElements.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    equals the saved one. Every edit, undo and redo is also reported to the riff player's
    owner (`RifferLinks::riffEdited`): the instance's state holds the riff, so it no longer
    equals the saved instrument preset, whatever the riff file's state.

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
    /** Takes back the open transaction as if it had never begun: its actions are undone and
        the redo history it replaced comes back. False when it holds no action. */
    bool discardCurrentTransaction();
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

    // ----- strum blocks ----------------------------------------------------------------------
    TickRange addStrumBlock (const StrumBlockPtr& block);
    TickRange deleteStrumBlock (const StrumBlockPtr& block);
    TickRange addStrumBlocks (std::vector<StrumBlockPtr> blocks);
    TickRange deleteStrumBlocks (std::vector<StrumBlockPtr> blocks);
    /** Moves the block to the tick, adds it and gives it the chord under it; (its end, range). */
    std::pair<int, TickRange> addStrumBlockAt (const StrumBlockPtr& block, int tick);
    TickRange moveStrumBlocks (const std::vector<StrumBlockPtr>& blocks, int tickDelta, bool rechord);
    /** Chord strums take the chord of the chord block under their end of strum. */
    TickRange updateStrumBlockChords (const std::vector<StrumBlockPtr>& blocks);
    TickRange setStrumBlocksChord (const std::vector<StrumBlockPtr>& blocks, const GuitarChord& chord);
    /** The block takes the chord voiced for a bass note (the voicing root) in a table variant
        (0..2; other values keep the chord's frets as they are), in one undoable step. */
    TickRange setStrumBlockChordWithVoicing (const StrumBlockPtr& block, const GuitarChord& chord,
                                             int voicingRoot, int voicingVariant);
    TickRange setStrumBlockProperty (const StrumBlockPtr& block, int propertyId, int value);
    /** A delta (truncated) for several blocks; nothing, and the empty range, when no block changes. */
    TickRange setStrumBlocksValueProperty (const std::vector<StrumBlockPtr>& blocks, int propertyId, float value);
    TickRange setStrumBlocksEnumProperty (const std::vector<StrumBlockPtr>& blocks, int propertyId, int value);
    TickRange toggleStrumBlocksMute (const std::vector<StrumBlockPtr>& blocks);

    // ----- chord blocks -------------------------------------------------------------------------
    void addChordBlock (const ChordBlockPtr& block);
    void deleteChordBlock (const ChordBlockPtr& block);
    void deleteChordBlocks (std::vector<ChordBlockPtr> blocks);
    /** Moves the block to the tick, makes room for it and adds it; returns its end. */
    int addChordBlockAt (const ChordBlockPtr& block, int tick);
    /** Unselected chord blocks inside the range are deleted, overlapping ones cut back. */
    void clearChordBlockRange (TickRange range);
    void moveChordBlock (const ChordBlockPtr& block, int tickDelta);
    void setChordBlockBegin (const ChordBlockPtr& block, int tick);
    void setChordBlockEnd (const ChordBlockPtr& block, int tick);
    void updateChordBlockChord (const ChordBlockPtr& block, const GuitarChord& chord);

    // ----- controller points (no range reports) -----------------------------------------------
    void addControlPoint (int lane, const ControlPointPtr& point);
    void deleteControlPoint (int lane, const ControlPointPtr& point);
    void deleteControlPoints (int lane, std::vector<ControlPointPtr> points);
    /** The lane's points with begin <= tick <= end; nothing when there are none. */
    void deleteControlPointsInRange (int lane, TickRange range);
    void moveControlPoint (int lane, const ControlPointPtr& point, int tick, float value);
    /** The handle of the segment after the point dragged to (tick, value). */
    void moveCurveAnchor (int lane, const ControlPointPtr& point, int tick, float value);
    /** Points at the pairs: `curveType` for all but the last, `lastCurveType` for the last. */
    std::vector<ControlPointPtr> addControlCurve (int lane, int curveType, int lastCurveType,
                                                  const std::vector<std::pair<int, float>>& pairs);
    void setControlPointsValue (int lane, std::vector<ControlPointPtr> points, float delta);
    void resetControlPointsValue (int lane, const std::vector<ControlPointPtr>& points);
    void shiftControlPointsTicks (int lane, std::vector<ControlPointPtr> points, int tickDelta);
    void setControlPointsCurve (int lane, int curveType, std::vector<ControlPointPtr> points);
    int placeControlPointAt (const ControlPointPtr& point, int tick);
    /** Copies (sorted by tick) pasted at a tick into a lane, rescaled when the lane's range
        differs; room is made at the given ticks, or over the pasted span when none are given.
        Returns the tick of the last pasted point (0 for none). */
    int pasteControlPoints (const std::vector<ControlPointPtr>& points, int tick, int lane, const std::vector<int>& ticks);

    /** A vibrato-like modulation envelope (controller 1) for the long, fretted selected notes. */
    void generateAutoModCurve (const std::vector<RiffNotePtr>& selected, const std::vector<TickRange>& ranges);

    // ----- clean-up, glue and split -----------------------------------------------------------
    TickRange roundAllNoteOffs();
    TickRange roundAllNoteOns();
    void roundAllVelocities();
    void fixAllVelocities();
    TickRange deoverlapAll();
    TickRange restrictSelectedNotes (const std::vector<RiffNotePtr>& notes);
    TickRange expandSelectedNotes (const std::vector<RiffNotePtr>& notes);

    struct NotesResult
    {
        std::vector<RiffNotePtr> notes;
        TickRange range;
    };
    NotesResult glueNotes (const std::vector<RiffNotePtr>& notes);
    NotesResult splitNotes (const std::vector<RiffNotePtr>& notes, int tick);

    // ----- quantize, humanize, stretch --------------------------------------------------------
    TickRange quantizeNotes (const std::vector<RiffNotePtr>& notes, bool starts, const std::vector<int>& groove);
    TickRange quantizeNote (const RiffNotePtr& note, bool starts, const std::vector<int>& groove);
    TickRange quantizeStrumBlock (const StrumBlockPtr& block, bool begin, const std::vector<int>& groove);
    void quantizeControlPoints (const std::vector<ControlPointPtr>& points, const std::vector<int>& groove);
    TickRange humanizePositions (const std::vector<RiffNotePtr>& notes, int range);
    void humanizeVelocities (const std::vector<RiffNotePtr>& notes, int range);
    void humanizeStrumPositions (const std::vector<StrumBlockPtr>& blocks, int range);
    void humanizeStrumVelocities (const std::vector<StrumBlockPtr>& blocks, int range);
    /** Every tick t of the riff becomes t * numerator / denominator. */
    TickRange timeStretch (int numerator, int denominator);

    // ----- the whole riff ---------------------------------------------------------------------
    void newRiff (std::function<void()> callback);
    void loadRiff (VTRiff&& newRiff);
    void clearRiff();
    TickRange changeKey (int newKey, std::function<void (int)> setter);
    void changeMeasures (int newMeasures, std::function<void (int)> setter);
    void changeTempo (float tempo, std::function<void (float)> setter);
    void changeTimeSignature (int numerator, int denominator, std::function<void (int, int)> setter);
    void changeSyncState (bool sync, std::function<void (bool)> setter, double hostTempo, int hostDenominator);
    void changeTuning (int string, int oldValue, int newValue, std::function<void (int)> setter);

private:
    /** Many edits as one pass (quantize, undo, redo): the lanes are sorted once at the end,
        range reports are held back until the lanes are in order again, and one rebuild of
        the sequence is asked for then. Scopes nest. */
    class BulkEdit
    {
    public:
        explicit BulkEdit (RiffEditModel& m);
        ~BulkEdit();
        BulkEdit (const BulkEdit&) = delete;
        BulkEdit& operator= (const BulkEdit&) = delete;

    private:
        RiffEditModel& model;
        std::optional<VTRiff::DeferredLaneUpkeep> upkeep;
    };

    TickRange rechordStrumBlock (const StrumBlockPtr& block);
    void performPointAction (std::unique_ptr<VTUndoableAction> action);
    TickRange roundLaneNoteOffs (int lane);
    TickRange roundLaneNoteOns (int lane);
    TickRange deoverlapLane (int lane);
    /** Performs a whole-riff action, tells the views the whole riff changed and applies the clean rule. */
    void performWholeRiff (std::unique_ptr<VTUndoableAction> action);

    template <int N>
    void setNoteProperty (const RiffNotePtr& note, int value);
    /** Performs a range-carrying action, reports its range and applies the clean rule. */
    TickRange performReported (std::unique_ptr<NoteMoveActionBase> action, bool report);
    TickRange finishUndoRedo (std::vector<const VTUndoableAction*>& applied, bool wasUndo, bool ok);
    void collectUndoRanges (const std::vector<const VTUndoableAction*>& applied);
    /** Reports the collected ranges (when `ok`), relinks the strings over them, then the clean flag. */
    TickRange reportUndoRanges (bool ok);
    static TickRange toneRange (const VTRiffNote& note, const TickRange& range) noexcept;

    VTRiffer& riffer;
    VTRiff& riff;
    std::vector<TickRange> undoRanges;
    int bulkDepth = 0;
    std::vector<TickRange> heldReports;
    std::function<void (int, int)> onRangeChanged;
    juce::String lastTransactionName;
    juce::UndoManager undoManager { 30000, 30 };
};

namespace riffEdit
{
/** A uniform integer 0..n from the automatic modulation curve's own generator (a process-wide
    32-bit Mersenne Twister seeded once from the system's random device); n = -1 gives a raw
    32-bit draw. */
int randomUpTo (int n);
/** Replaces the generator's words (tests); an empty function restores the generator. */
void setAutoModRandomSource (std::function<std::uint32_t()> source);
/** A neighbouring depth of the modulation depth table, drawn at random. */
int varyModulationDepth (int depth);

/** Multiples of 5: remainders 1 and 2 round down, 3 and 4 up. */
int round5 (int v) noexcept;

/** Merges ranges in place: each range takes in the later ranges that overlap or touch it
    (those are removed); a merged range is not compared again with earlier ones. */
void mergeRanges (std::vector<TickRange>& ranges);
} // namespace riffEdit

#pragma once

#include "riff/edits/VTUndoableAction.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>

/** What deleting the selection needs of the riff's edit model: its transactions, its note
    deletions (which report their tick ranges), its undo manager and its notifications. */
class SelectionEditTarget
{
public:
    virtual ~SelectionEditTarget() = default;
    virtual VTRiffer& getRiffer() = 0;
    /** Starts a transaction; unless forced, nothing when the name is the current one. */
    virtual void beginNewTransaction (const juce::String& name, bool force) = 0;
    virtual TickRange deleteNote (const RiffNotePtr& note) = 0;
    virtual TickRange deleteNotes (const std::vector<RiffNotePtr>& notes) = 0;
    /** Performs an action in the current transaction (the undo manager owns it after). */
    virtual bool perform (std::unique_ptr<juce::UndoableAction> action) = 0;
    virtual void notifyRiffChanged() = 0;
    /** Reports a tick range to the views, when a range callback is set. */
    virtual void notifyRangeChanged (TickRange range) = 0;
};

/** Selected notes in (start, lane index, end) order; equal keys: the later insert goes first.
    Free functions so the maps can keep other lists the same way. A note's `selected` flag is
    set exactly while it is listed. */
using NoteSelection = std::vector<RiffNotePtr>;
bool noteSelectionOrderLess (const VTRiffNote& a, const VTRiffNote& b) noexcept;
void insertNoteSorted (NoteSelection& list, const RiffNotePtr& note);
void removeNoteFromSelection (NoteSelection& list, const VTRiffNote& note);
void selectOnlyNote (NoteSelection& list, const RiffNotePtr& note);
void clearNoteSelectionList (NoteSelection& list);
void addNotesToSelection (NoteSelection& list, const std::vector<RiffNotePtr>& notes);
TickRange getNotesTickRange (const NoteSelection& list);
void pruneNoteSelection (NoteSelection& list, const VTRiff& riff);
void copySelectedNotes (const NoteSelection& list, VTRiffer& riffer, NoteSelection& out);

/** Selected points of one lane in tick order; equal ticks: the later insert goes after. */
using PointSelection = std::vector<ControlPointPtr>;
void insertControlPointSorted (PointSelection& list, const ControlPointPtr& point);
void selectControlPoints (PointSelection& list, const std::vector<ControlPointPtr>& points);
void selectOnlyControlPoint (PointSelection& list, const ControlPointPtr& point);
void clearControlPointSelectionList (PointSelection& list);
void eraseSelectedControlPointAt (PointSelection& list, size_t position);
void pruneControlPointSelection (PointSelection& list, VTRiff& riff);
void copyControlPoints (const PointSelection& list, VTRiffer& riffer, PointSelection& out);
TickRange getControlPointListTickRange (const PointSelection& list);

/** The one selection of the riff editor (notes, strum blocks, chord blocks, points of lanes
    0..128 and of the velocity lane) and its clipboard of deep copies. Changing the selection
    is silent; callers send `notifySelectionChanged` when their gesture is complete.
    Threads: message thread only; no locks. */
class SortedSelectedElements : public juce::ChangeBroadcaster
{
public:
    using Hook = std::function<void()>;
    SortedSelectedElements (Hook onNotesCleared, Hook onChordBlocksCleared, Hook onStrumBlocksCleared,
                            Hook onControlPointsCleared);

    // ----- notes -----------------------------------------------------------------------------
    void setNoteSelected (bool select, bool exclusive, const RiffNotePtr& note);
    bool deselectAllNotes();
    TickRange getSelectedNotesTickRange() const { return getNotesTickRange (selectedNotes); }
    void copySelectedNotesTo (VTRiffer& riffer, NoteSelection& out) const { copySelectedNotes (selectedNotes, riffer, out); }

    // ----- control points --------------------------------------------------------------------
    PointSelection& getControlPointSelection (int lane);
    bool deselectAllControlPoints();
    bool hasSelectedControlPoints() const;
    TickRange getSelectedControlPointsTickRange() const;
    void copySelectedControlPointsTo (VTRiffer& riffer, std::vector<PointSelection>& out) const;
    void copySelectedControlPointsOfLane (VTRiffer& riffer, int lane, PointSelection& out);
    void selectControlPointLists (const std::vector<PointSelection>& lists);

    // ----- chord and strum blocks -------------------------------------------------------------
    void selectChordBlock (const ChordBlockPtr& block);
    void selectChordBlocks (const std::vector<ChordBlockPtr>& blocks);
    void deselectChordBlock (const ChordBlockPtr& block);
    bool deselectAllChordBlocks();
    void setSelectedChordBlocks (const std::vector<ChordBlockPtr>& blocks);
    TickRange getSelectedChordBlocksTickRange() const;

    void selectStrumBlock (const StrumBlockPtr& block);
    void selectStrumBlocks (const std::vector<StrumBlockPtr>& blocks);
    void deselectStrumBlock (const StrumBlockPtr& block);
    bool deselectAllStrumBlocks();
    void setSelectedStrumBlocks (const std::vector<StrumBlockPtr>& blocks);
    void setStrumBlockSelected (bool select, bool exclusive, const StrumBlockPtr& block);
    TickRange getSelectedStrumBlocksTickRange() const;
    StrumBlockPtr getEarliestStrumBlock() const;

    // ----- whole selection -------------------------------------------------------------------
    void deselectAll();
    bool isEmpty() const;
    /** A note or strum block by reference; one no longer owned (expired) changes nothing. */
    void setElementSelected (bool select, bool exclusive, VTRiffElementBase& element);
    bool leadElementIsStrumBlock() const;
    TickRange getSelectionTickRange() const;
    /** Drops what undo or redo took out of the riff, then sends the change message. */
    void pruneDeletedElements (VTRiffer& riffer);
    void notifySelectionChanged() { sendChangeMessage(); }
    /** One forced transaction ("Delete Notes & Chords & Strums & CC", the kinds present)
        that one undo restores. */
    void deleteSelectedElements (SelectionEditTarget& model);
    juce::String makeVelocityChangeActionName() const;

    // ----- clipboard ---------------------------------------------------------------------------
    /** Replaces all four clipboard lists, also of kinds not selected. */
    void copyToClipboard (VTRiffer& riffer);
    void copyStrumBlocks (VTRiffer& riffer, std::vector<StrumBlockPtr>& out) const;
    void copyChordBlocks (VTRiffer& riffer, std::vector<ChordBlockPtr>& out) const;
    bool isClipboardEmpty() const;
    void selectClipboardContents();

    Hook onNotesCleared, onChordBlocksCleared, onStrumBlocksCleared, onControlPointsCleared;
    NoteSelection selectedNotes;
    std::array<PointSelection, VTRiff::numControllerLanes> selectedControlPoints;
    PointSelection velocityLaneSelection;
    std::vector<ChordBlockPtr> selectedChordBlocks, clipboardChordBlocks;
    std::vector<StrumBlockPtr> selectedStrumBlocks, clipboardStrumBlocks;
    NoteSelection clipboardNotes;
    std::vector<PointSelection> clipboardControlPoints;

private:
    static void call (const Hook& hook) { if (hook) hook(); }
};

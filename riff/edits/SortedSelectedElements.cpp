/*
 * Keeps the editor's selection and clipboard as lists of shared pointers, with a selected flag on
 * each element that tells whether it is already listed. Notes and control points stay sorted, so
 * ranges can be read from the ends of their lists, while chord and strum blocks stay in the order
 * they were selected. The free functions maintain one list, and the class combines the lists,
 * calls a hook for a kind that deselectAll or a deletion has cleared, and turns a deletion into
 * actions of one transaction. After undo or redo the lists have to be pruned against the riff,
 * because they may still hold elements it no longer contains.
 */
#include "riff/edits/SortedSelectedElements.h"

#include "riff/edits/ChordBlockActions.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/StrumBlockActions.h"

#include <algorithm>

//==============================================================================
bool noteSelectionOrderLess (const VTRiffNote& a, const VTRiffNote& b) noexcept
{
    // Two notes that agree in start, lane and end compare as equal in both directions, as the
    // binary search needs. A note at 480 in lane 3 ending at 960 comes before one at 480 in lane 5
    // ending at 600, since the lane is compared before the end.
    if (a.startTick != b.startTick) return a.startTick < b.startTick;
    if (a.getPitchIndex() != b.getPitchIndex()) return a.getPitchIndex() < b.getPitchIndex();
    return a.endTick < b.endTick;
}

namespace
{
// Finds the first entry that does not sort before the note, which is also the first of a run with
// equal keys. The answer is only reliable while the list is in order.
NoteSelection::iterator lowerBoundOf (NoteSelection& list, const VTRiffNote& note)
{
    return std::lower_bound (list.begin(), list.end(), note,
                             [] (const RiffNotePtr& e, const VTRiffNote& n) { return noteSelectionOrderLess (*e, n); });
}

// The flag replaces a search for duplicates: a block that is already flagged is skipped, even if a
// different list holds it. New blocks go to the end, so the list keeps the order of selection.
template <typename Block>
void selectBlockInList (std::vector<std::shared_ptr<Block>>& list, const std::shared_ptr<Block>& block)
{
    if (block == nullptr || block->selected)
        return;
    block->selected = true;
    list.push_back (block);
}

template <typename Block>
void deselectBlockInList (std::vector<std::shared_ptr<Block>>& list, const std::shared_ptr<Block>& block)
{
    if (block == nullptr || ! block->selected)
        return;
    block->selected = false;
    // A linear search, because block lists are not sorted.
    auto it = std::find (list.begin(), list.end(), block);
    if (it != list.end())
        list.erase (it);
}

// Returns whether there was anything to clear, which deselectAll uses to decide about the hook.
template <typename Block>
bool clearBlockList (std::vector<std::shared_ptr<Block>>& list)
{
    for (auto& b : list)
        b->selected = false;
    const bool any = ! list.empty();
    list.clear();
    return any;
}

// Clearing comes first, so blocks that are not in the new list lose their flag, and blocks that
// are in both get it back in the loop. The input must be a different vector from the list, and its
// pointers must not be null.
template <typename Block>
void replaceBlockList (std::vector<std::shared_ptr<Block>>& list, const std::vector<std::shared_ptr<Block>>& blocks)
{
    clearBlockList (list);
    list = blocks;
    for (auto& b : list)
        b->selected = true;
}

TickRange unite (TickRange a, const TickRange& b)
{
    a.unite (b);
    return a;
}
} // namespace

// Does nothing for a null note or one already flagged. The flag is not tied to a particular list,
// so a note selected elsewhere has to be deselected before it can enter this one.
void insertNoteSorted (NoteSelection& list, const RiffNotePtr& note)
{
    if (note == nullptr || note->selected)
        return;
    note->selected = true;
    list.insert (lowerBoundOf (list, *note), note);
}

void removeNoteFromSelection (NoteSelection& list, const VTRiffNote& note)
{
    if (! note.selected)
        return;
    // The flag is cleared before the erase, because the list may hold the last reference to the
    // note.
    const_cast<VTRiffNote&> (note).selected = false;
    // Moves change the keys of selected notes in place, so the list may be out of order:
    // the key search is tried first, then a search by identity.
    auto it = lowerBoundOf (list, note);
    // Walks through the entries whose keys equal the note's until it meets this very object, and
    // stops at the first entry that sorts after it.
    while (it != list.end() && it->get() != &note && ! noteSelectionOrderLess (note, **it))
        ++it;
    if (it == list.end() || it->get() != &note)
        it = std::find_if (list.begin(), list.end(), [&] (const RiffNotePtr& e) { return e.get() == &note; });
    if (it != list.end())
        list.erase (it);
}

// Clearing first also resets the flag of the note itself; if it was already selected, the insert
// would otherwise skip it and leave the list empty.
void selectOnlyNote (NoteSelection& list, const RiffNotePtr& note)
{
    clearNoteSelectionList (list);
    insertNoteSorted (list, note);
}

void clearNoteSelectionList (NoteSelection& list)
{
    for (auto& n : list)
        n->selected = false;
    list.clear();
}

void addNotesToSelection (NoteSelection& list, const std::vector<RiffNotePtr>& notes)
{
    list.reserve (list.size() + notes.size());
    for (const auto& n : notes)
        insertNoteSorted (list, n);
}

// The start comes from the first entry and so depends on the sort order. Muted notes do not extend
// the end, though a muted first note still sets the start: a note at 0..480 with a muted one at
// 240..1920 gives 0..480, and if all are muted the range has zero length.
TickRange getNotesTickRange (const NoteSelection& list)
{
    if (list.empty())
        return TickRange::empty();
    const int begin = list.front()->startTick;
    int end = begin;
    for (const auto& n : list)
        if (! n->muted)
            end = std::max (end, n->endTick);
    return { begin, end };
}

// Looks up each note by identity in the lane that its current pitch index names, and drops it when
// the riff no longer holds that object there.
void pruneNoteSelection (NoteSelection& list, const VTRiff& riff)
{
    for (auto it = list.begin(); it != list.end();)
    {
        const int lane = (*it)->getPitchIndex();
        // The bounds test has to stay on the left, as it guards the lane access that follows.
        const bool inRiff = lane >= 0 && lane < riffLanes::numLanes
                         && riff.getLane (lane).find (it->get()) != riff.getLane (lane).end();
        if (inRiff)
            ++it;
        else
        {
            (*it)->selected = false;
            it = list.erase (it);
        }
    }
}

void copySelectedNotes (const NoteSelection& list, VTRiffer& riffer, NoteSelection& out)
{
    out.clear();
    for (const auto& n : list)
        out.push_back (n->clone (riffer));
}

//==============================================================================
void insertControlPointSorted (PointSelection& list, const ControlPointPtr& point)
{
    if (point == nullptr || point->selected)
        return;
    point->selected = true;
    // Searches for the first later tick: a point at 240 added to 0, 240, 240, 480 lands at index
    // 3, behind its equals.
    auto pos = std::upper_bound (list.begin(), list.end(), point->tick, [] (int t, const ControlPointPtr& p) { return t < p->tick; });
    list.insert (pos, point);
}

void selectControlPoints (PointSelection& list, const std::vector<ControlPointPtr>& points)
{
    // An empty list takes the points over as they are, without sorting or checking them, so they
    // must be in tick order and not null. With points already listed, each one is inserted singly,
    // which sorts it and skips null or selected ones.
    if (list.empty())
    {
        list = points;
        for (auto& p : list)
            p->selected = true;
        return;
    }
    for (const auto& p : points)
        insertControlPointSorted (list, p);
}

void selectOnlyControlPoint (PointSelection& list, const ControlPointPtr& point)
{
    clearControlPointSelectionList (list);
    insertControlPointSorted (list, point);
}

void clearControlPointSelectionList (PointSelection& list)
{
    for (auto& p : list)
        p->selected = false;
    list.clear();
}

void eraseSelectedControlPointAt (PointSelection& list, size_t position)
{
    if (position >= list.size())
        return;
    list[position]->selected = false;
    list.erase (list.begin() + (std::ptrdiff_t) position);
}

// A point also goes when its controller lane does not exist, not just when the lane has lost it.
void pruneControlPointSelection (PointSelection& list, VTRiff& riff)
{
    for (auto it = list.begin(); it != list.end();)
    {
        const auto* lane = riff.getControllerLane ((*it)->laneIndex);
        if (lane != nullptr && lane->findPoint (it->get()) != lane->getPoints().end())
            ++it;
        else
        {
            (*it)->selected = false;
            it = list.erase (it);
        }
    }
}

void copyControlPoints (const PointSelection& list, VTRiffer& riffer, PointSelection& out)
{
    out.clear();
    for (const auto& p : list)
    {
        // The creation call covers lane, tick, value and curve type; the remaining curve and
        // anchor fields are copied one by one below. A new field of the point has to be added here
        // too, or copies will lose it. The selected flag is deliberately not among them.
        auto copy = riffer.createControlPoint (p->laneIndex, p->tick, p->value, p->curveType);
        copy->curvePointTickProp = p->curvePointTickProp;
        copy->curvePointValueProp = p->curvePointValueProp;
        copy->anchorTick = p->anchorTick;
        copy->anchorValue = p->anchorValue;
        out.push_back (std::move (copy));
    }
}

TickRange getControlPointListTickRange (const PointSelection& list)
{
    if (list.empty())
        return TickRange::empty();
    // Relies on tick order. A single point gives a range whose begin and end are equal.
    return TickRange::make (list.front()->tick, list.back()->tick);
}

//==============================================================================
SortedSelectedElements::SortedSelectedElements (Hook notes, Hook chords, Hook strums, Hook points)
    : onNotesCleared (std::move (notes)), onChordBlocksCleared (std::move (chords)),
      onStrumBlocksCleared (std::move (strums)), onControlPointsCleared (std::move (points))
{
    selectedNotes.reserve (16);
}

// The exclusive argument matters only when selecting; deselecting removes just this note.
void SortedSelectedElements::setNoteSelected (bool select, bool exclusive, const RiffNotePtr& note)
{
    if (note == nullptr)
        return;
    if (! select)
        removeNoteFromSelection (selectedNotes, *note);
    else
    {
        // May deselect the note itself as well, in which case the insert below puts it back. Hooks
        // run for the kinds that were cleared.
        if (exclusive)
            deselectAll();
        insertNoteSorted (selectedNotes, note);
    }
}

// Runs no hook; the caller learns from the result whether anything changed.
bool SortedSelectedElements::deselectAllNotes()
{
    const bool any = ! selectedNotes.empty();
    clearNoteSelectionList (selectedNotes);
    return any;
}

PointSelection& SortedSelectedElements::getControlPointSelection (int lane)
{
    // Any index outside the controller lanes, such as -1, stands for the velocity lane, so the
    // array access below stays in range.
    if (lane < 0 || lane >= VTRiff::numControllerLanes)
        return velocityLaneSelection;
    return selectedControlPoints[(size_t) lane];
}

bool SortedSelectedElements::deselectAllControlPoints()
{
    bool any = false;
    for (auto& list : selectedControlPoints)
    {
        // Has to be read before the list is cleared.
        any |= ! list.empty();
        clearControlPointSelectionList (list);
    }
    return any;
}

bool SortedSelectedElements::hasSelectedControlPoints() const
{
    return std::any_of (selectedControlPoints.begin(), selectedControlPoints.end(), [] (auto& l) { return ! l.empty(); });
}

TickRange SortedSelectedElements::getSelectedControlPointsTickRange() const
{
    auto range = TickRange::empty();
    for (const auto& list : selectedControlPoints)
        range.unite (getControlPointListTickRange (list));
    return range;
}

// Lanes without selected points leave no entry, so a position in the output is not a lane number.
// With points in lanes 1 and 7 the output has two lists, and the lane has to be read from the
// points.
void SortedSelectedElements::copySelectedControlPointsTo (VTRiffer& riffer, std::vector<PointSelection>& out) const
{
    out.clear();
    for (const auto& list : selectedControlPoints)
        if (! list.empty())
        {
            out.emplace_back();
            copyControlPoints (list, riffer, out.back());
        }
}

void SortedSelectedElements::copySelectedControlPointsOfLane (VTRiffer& riffer, int lane, PointSelection& out)
{
    copyControlPoints (getControlPointSelection (lane), riffer, out);
}

// The lane is taken from the first point of each list, so a list must not mix lanes. As the
// controller lanes are cleared first, the first list for a lane is adopted whole and has to be in
// tick order already.
void SortedSelectedElements::selectControlPointLists (const std::vector<PointSelection>& lists)
{
    deselectAllControlPoints();
    for (const auto& list : lists)
        if (! list.empty())
            selectControlPoints (getControlPointSelection (list.front()->laneIndex), list);
}

//==============================================================================
void SortedSelectedElements::selectChordBlock (const ChordBlockPtr& b) { selectBlockInList (selectedChordBlocks, b); }
void SortedSelectedElements::selectChordBlocks (const std::vector<ChordBlockPtr>& blocks) { for (auto& b : blocks) selectChordBlock (b); }
void SortedSelectedElements::deselectChordBlock (const ChordBlockPtr& b) { deselectBlockInList (selectedChordBlocks, b); }
bool SortedSelectedElements::deselectAllChordBlocks() { return clearBlockList (selectedChordBlocks); }
void SortedSelectedElements::setSelectedChordBlocks (const std::vector<ChordBlockPtr>& blocks) { replaceBlockList (selectedChordBlocks, blocks); }

TickRange SortedSelectedElements::getSelectedChordBlocksTickRange() const
{
    if (selectedChordBlocks.empty())
        return TickRange::empty();
    // The blocks are in selection order, so every one has to be looked at: 960..1920 selected
    // before 0..480 still gives 0..1920.
    int begin = selectedChordBlocks.front()->beginTick, end = selectedChordBlocks.front()->endTick;
    for (const auto& b : selectedChordBlocks)
    {
        begin = std::min (begin, b->beginTick);
        end = std::max (end, b->endTick);
    }
    return TickRange::make (begin, end);
}

void SortedSelectedElements::selectStrumBlock (const StrumBlockPtr& b) { selectBlockInList (selectedStrumBlocks, b); }
void SortedSelectedElements::selectStrumBlocks (const std::vector<StrumBlockPtr>& blocks) { for (auto& b : blocks) selectStrumBlock (b); }
void SortedSelectedElements::deselectStrumBlock (const StrumBlockPtr& b) { deselectBlockInList (selectedStrumBlocks, b); }
bool SortedSelectedElements::deselectAllStrumBlocks() { return clearBlockList (selectedStrumBlocks); }
void SortedSelectedElements::setSelectedStrumBlocks (const std::vector<StrumBlockPtr>& blocks) { replaceBlockList (selectedStrumBlocks, blocks); }

void SortedSelectedElements::setStrumBlockSelected (bool select, bool exclusive, const StrumBlockPtr& block)
{
    if (block == nullptr)
        return;
    if (! select)
        deselectStrumBlock (block);
    else
    {
        if (exclusive)
            deselectAll();
        selectStrumBlock (block);
    }
}

TickRange SortedSelectedElements::getSelectedStrumBlocksTickRange() const
{
    if (selectedStrumBlocks.empty())
        return TickRange::empty();
    int begin = selectedStrumBlocks.front()->startTick, end = begin;
    for (const auto& b : selectedStrumBlocks)
    {
        begin = std::min (begin, b->startTick);
        // The start tick counts towards the end as well, so a block whose end lies before its
        // start cannot pull the range's end below that start.
        end = std::max ({ end, b->startTick, b->endTick });
    }
    return TickRange::make (begin, end);
}

// Returns null when no strum block is selected. With equal start ticks the one selected first
// wins, because only a smaller tick replaces it.
StrumBlockPtr SortedSelectedElements::getEarliestStrumBlock() const
{
    StrumBlockPtr earliest;
    for (const auto& b : selectedStrumBlocks)
        if (earliest == nullptr || b->startTick < earliest->startTick)
            earliest = b;
    return earliest;
}

//==============================================================================
void SortedSelectedElements::deselectAll()
{
    // Remembered because the list is empty by the time the control point hook is decided.
    const bool hadNotes = ! selectedNotes.empty();
    if (hadNotes)
    {
        clearNoteSelectionList (selectedNotes);
        call (onNotesCleared);
    }
    // The call must stay on the left of the ||: with hadNotes first, it would be skipped whenever
    // notes were selected and the points would stay selected.
    if (deselectAllControlPoints() || hadNotes)
        call (onControlPointsCleared);   // the velocity lane shows notes too
    if (deselectAllChordBlocks())
        call (onChordBlocksCleared);
    if (deselectAllStrumBlocks())
        call (onStrumBlocksCleared);
}

bool SortedSelectedElements::isEmpty() const
{
    return selectedStrumBlocks.empty() && selectedChordBlocks.empty() && selectedNotes.empty() && ! hasSelectedControlPoints();
}

void SortedSelectedElements::setElementSelected (bool select, bool exclusive, VTRiffElementBase& element)
{
    // The test relies on the note types lying together in the enum, from the fx note to the tone
    // note. Any other element is cast to a strum block, so callers must not pass a chord block
    // here.
    if (element.elementType >= riffElementFxNote && element.elementType <= riffElementToneNote)
    {
        // Obtains the shared owner from the bare reference, since the selection lists hold shared
        // pointers.
        if (auto note = static_cast<VTRiffNote&> (element).weak_from_this().lock())
            setNoteSelected (select, exclusive, note);
    }
    else if (auto block = static_cast<VTRiffStrumBlock&> (element).weak_from_this().lock())
        setStrumBlockSelected (select, exclusive, block);
}

bool SortedSelectedElements::leadElementIsStrumBlock() const
{
    if (selectedStrumBlocks.empty())
        return false;
    if (selectedNotes.empty())
        return true;
    // With both kinds selected, equal start ticks count in favour of the strum block.
    return selectedStrumBlocks.front()->startTick <= selectedNotes.front()->startTick;
}

TickRange SortedSelectedElements::getSelectionTickRange() const
{
    auto range = getSelectedControlPointsTickRange();
    range.unite (getSelectedChordBlocksTickRange());
    range.unite (getSelectedStrumBlocksTickRange());
    range.unite (getSelectedNotesTickRange());
    return range;
}

void SortedSelectedElements::pruneDeletedElements (VTRiffer& riffer)
{
    auto& riff = riffer.getRiff();
    pruneNoteSelection (selectedNotes, riff);
    for (auto& list : selectedControlPoints)
        pruneControlPointSelection (list, riff);

    // Compares pointers and not contents, so an equal block that is a different object does not
    // keep a deleted one selected.
    auto pruneBlocks = [] (auto& list, const auto& inRiff)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            if (std::find (inRiff.begin(), inRiff.end(), *it) != inRiff.end())
                ++it;
            else
            {
                (*it)->selected = false;
                it = list.erase (it);
            }
        }
    };
    pruneBlocks (selectedChordBlocks, riff.getChordBlocks());
    pruneBlocks (selectedStrumBlocks, riff.getStrumBlocks());
    // Sent even when nothing was dropped. JUCE delivers change messages later on the message
    // thread, so listeners see the pruned lists.
    notifySelectionChanged();
}

// Deletes kind by kind: notes, control points, chord blocks, strum blocks. The name is put
// together before any list is emptied, and the ticks touched by notes and strums are gathered so
// that string notes can be relinked once at the end.
void SortedSelectedElements::deleteSelectedElements (SelectionEditTarget& model)
{
    auto& riffer = model.getRiffer();
    juce::String name ("Delete");
    int kinds = 0;
    auto addKind = [&] (bool present, const char* word)
    {
        // The first word follows a space and later ones an ampersand: notes and points together
        // give "Delete Notes & CC".
        if (present)
            name << (kinds++ == 0 ? " " : " & ") << word;
    };
    addKind (! selectedNotes.empty(), "Notes");
    addKind (! selectedChordBlocks.empty(), "Chords");
    addKind (! selectedStrumBlocks.empty(), "Strums");
    addKind (hasSelectedControlPoints(), "CC");
    // Forced, so that a second deletion with the same name gets an undo step of its own.
    model.beginNewTransaction (name, true);

    auto range = TickRange::empty();
    const bool deletedNotes = ! selectedNotes.empty();
    if (deletedNotes)
    {
        // The notes must still be listed here, as the list itself is the argument; it is cleared
        // only afterwards.
        range = selectedNotes.size() == 1 ? model.deleteNote (selectedNotes.front()) : model.deleteNotes (selectedNotes);
        clearNoteSelectionList (selectedNotes);
        call (onNotesCleared);
    }

    bool deletedPoints = false;
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
    {
        auto& list = selectedControlPoints[(size_t) lane];
        if (list.empty())
            continue;
        // Each lane with selected points gets its own action, and all of them fall into the
        // transaction begun above.
        model.perform (std::make_unique<CCPointsDelAction> (riffer, lane, list));
        model.notifyRiffChanged();
        clearControlPointSelectionList (list);
        deletedPoints = true;
    }
    if (deletedPoints || deletedNotes)
        call (onControlPointsCleared);

    if (! selectedChordBlocks.empty())
    {
        // The flags have to be reset now, because the list is handed to the action next.
        for (auto& b : selectedChordBlocks)
            b->selected = false;
        model.perform (std::make_unique<GroupChordBlockAddOrDeleteAction> (riffer, std::move (selectedChordBlocks)));
        // A vector that was moved from has no guaranteed contents, so it is emptied explicitly.
        selectedChordBlocks.clear();
        model.notifyRiffChanged();
        call (onChordBlocksCleared);
    }

    if (! selectedStrumBlocks.empty())
    {
        for (auto& b : selectedStrumBlocks)
            b->selected = false;
        auto action = std::make_unique<GroupStrumBlocksAddOrDeleteAction> (riffer, std::move (selectedStrumBlocks), false);
        selectedStrumBlocks.clear();
        // Read before the action is given away; after the move this pointer is null.
        const auto blockRange = action->affectedRange;
        model.perform (std::move (action));
        model.notifyRangeChanged (blockRange);
        model.notifyRiffChanged();
        range = unite (range, blockRange);
        call (onStrumBlocksCleared);
    }

    // Only notes and strum blocks contribute to the range. A note at 480..960 and a strum at
    // 1440..1920 relink 480..1920, gap included; deleting just points or chords leaves the range
    // empty and skips this.
    if (! range.isEmpty() && range.end - range.begin > 0)
        riffer.getRiff().linkAllStringNotes (range.begin, range.end);
}

// Gives "Change Note Velocity", "Change Strum Velocity" or "Change Note & Strum Velocity", and
// plain "Change Velocity" when neither kind is selected.
juce::String SortedSelectedElements::makeVelocityChangeActionName() const
{
    juce::String name ("Change");
    if (! selectedNotes.empty())
        name << " Note";
    if (! selectedStrumBlocks.empty())
        name << (selectedNotes.empty() ? " Strum" : " & Strum");
    return name + " Velocity";
}

//==============================================================================
void SortedSelectedElements::copyToClipboard (VTRiffer& riffer)
{
    // Notes and points are copied in list order and so stay sorted, which selectClipboardContents
    // needs for the points it adopts.
    copySelectedNotes (selectedNotes, riffer, clipboardNotes);
    copySelectedControlPointsTo (riffer, clipboardControlPoints);
    copyChordBlocks (riffer, clipboardChordBlocks);
    copyStrumBlocks (riffer, clipboardStrumBlocks);
}

void SortedSelectedElements::copyStrumBlocks (VTRiffer& riffer, std::vector<StrumBlockPtr>& out) const
{
    out.clear();
    for (const auto& b : selectedStrumBlocks)
        out.push_back (b->clone (riffer));   // unmuted, with the chord of the chord track
}

void SortedSelectedElements::copyChordBlocks (VTRiffer& riffer, std::vector<ChordBlockPtr>& out) const
{
    out.clear();
    for (const auto& b : selectedChordBlocks)
        out.push_back (b->clone (riffer));
}

bool SortedSelectedElements::isClipboardEmpty() const
{
    return clipboardNotes.empty() && clipboardControlPoints.empty() && clipboardChordBlocks.empty() && clipboardStrumBlocks.empty();
}

// Selects the clipboard's own objects, not new clones, so selection and clipboard share them
// afterwards. No hook runs and no change message is sent.
void SortedSelectedElements::selectClipboardContents()
{
    // Clearing first also resets the flags of clipboard notes that an earlier call left selected;
    // the inserts below would skip them otherwise.
    clearNoteSelectionList (selectedNotes);
    deselectAllControlPoints();
    for (const auto& n : clipboardNotes)
        insertNoteSorted (selectedNotes, n);
    for (const auto& list : clipboardControlPoints)
        if (! list.empty())
            selectControlPoints (getControlPointSelection (list.front()->laneIndex), list);
    // These calls replace the old block selection, so it needs no clearing beforehand.
    setSelectedChordBlocks (clipboardChordBlocks);
    setSelectedStrumBlocks (clipboardStrumBlocks);
}

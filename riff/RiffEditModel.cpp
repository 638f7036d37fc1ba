/*
 * Runs the riff's edits through an undo manager and tells listeners which tick ranges changed.
 * Edits arrive through perform or performReported; a range report goes straight to the callback,
 * or is held while a bulk edit is open and sent when the outermost one closes. Undo, redo and
 * discarding a transaction share one path: gather the ranges of the note-moving actions, apply the
 * change inside a bulk edit, then report the ranges and relink the strings. That order matters,
 * because listeners should meet lanes that are back in order.
 */
#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"

#include <algorithm>
#include <utility>

namespace riffEdit
{
void mergeRanges (std::vector<TickRange>& ranges)
{
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        auto& current = ranges[i];
        for (size_t j = i + 1; j < ranges.size();)
        {
            // A copy, because erase shifts the elements behind it. The reference to the current
            // range stays valid, as only later elements are erased.
            const auto later = ranges[j];
            const bool overlaps = later.begin < current.end && current.begin < later.end;
            const bool touches = current.end == later.begin || later.end == current.begin;
            if (overlaps || touches)
            {
                current.begin = std::min (current.begin, later.begin);
                current.end = std::max (current.end, later.end);
                ranges.erase (ranges.begin() + (std::ptrdiff_t) j);
            }
            else
            {
                ++j;
            }
        }
    }
}
} // namespace riffEdit

RiffEditModel::RiffEditModel (VTRiffer& owner) : riffer (owner), riff (owner.getRiff()) {}

RiffEditModel::~RiffEditModel() = default;

//==============================================================================
void RiffEditModel::beginNewTransaction (const juce::String& name, bool force)
{
    // Repeating the last name continues the open transaction, so a run of like edits is undone as
    // one; force starts a new one regardless.
    if (! force && name == lastTransactionName)
        return;
    undoManager.beginNewTransaction (name);
    lastTransactionName = name;
}

bool RiffEditModel::perform (std::unique_ptr<juce::UndoableAction> action)
{
    // Ownership passes to the undo manager, which may delete the action, so callers must take what
    // they need from it beforehand.
    return action != nullptr && undoManager.perform (action.release());
}

RiffEditModel::BulkEdit::BulkEdit (RiffEditModel& m) : model (m)
{
    // Raised first, so that range reports are held from here on; bulk edits may be nested.
    ++model.bulkDepth;
    upkeep.emplace (model.riff);
}

RiffEditModel::BulkEdit::~BulkEdit()
{
    upkeep.reset();   // lanes in order (and string links made) before anyone hears of it
    if (--model.bulkDepth > 0)
        return;
    // The list is emptied before the callbacks run, so a listener that edits the riff does not
    // disturb this loop.
    const auto held = std::exchange (model.heldReports, {});
    for (const auto& range : held)
        model.notifyRangeChanged (range);
    // The generator may have rendered from lanes that were still out of order.
    model.riffer.markDirty (riffElementNone);
}

bool RiffEditModel::undo()
{
    if (! canUndo())
        return false;
    std::vector<const VTUndoableAction*> applied;
    // The log points to a local vector and therefore has to be reset before this function returns.
    VTUndoableAction::appliedLog = &applied;
    bool ok = false;
    {
        // The inner scope ends the bulk edit before finishUndoRedo, which needs the lanes in order
        // to report and link.
        const BulkEdit bulk (*this);
        ok = undoManager.undo();
    }
    VTUndoableAction::appliedLog = nullptr;
    finishUndoRedo (applied, true, ok);
    return ok;
}

bool RiffEditModel::discardCurrentTransaction()
{
    if (undoManager.getNumActionsInCurrentTransaction() == 0)
        return false;
    // The manager deletes the transaction's actions as it drops them: take their ranges first.
    juce::Array<const juce::UndoableAction*> actions;
    undoManager.getActionsInCurrentTransaction (actions);
    std::vector<const VTUndoableAction*> applied;
    // The manager's list holds the general action type; only the model's own actions can carry
    // ranges.
    for (const auto* action : actions)
        if (const auto* own = dynamic_cast<const VTUndoableAction*> (action))
            applied.push_back (own);
    collectUndoRanges (applied);
    bool ok = false;
    {
        const BulkEdit bulk (*this);
        ok = undoManager.undoCurrentTransactionOnly();
    }
    reportUndoRanges (ok);
    return ok;
}

bool RiffEditModel::redo()
{
    if (! canRedo())
        return false;
    std::vector<const VTUndoableAction*> applied;
    VTUndoableAction::appliedLog = &applied;
    bool ok = false;
    {
        const BulkEdit bulk (*this);
        ok = undoManager.redo();
    }
    VTUndoableAction::appliedLog = nullptr;
    finishUndoRedo (applied, false, ok);
    return ok;
}

TickRange RiffEditModel::finishUndoRedo (std::vector<const VTUndoableAction*>& applied, bool wasUndo, bool ok)
{
    // The manager undoes a transaction's actions last first: report in the transaction's order.
    if (wasUndo)
        std::reverse (applied.begin(), applied.end());

    collectUndoRanges (applied);
    return reportUndoRanges (ok);
}

void RiffEditModel::collectUndoRanges (const std::vector<const VTUndoableAction*>& applied)
{
    undoRanges.clear();
    for (const auto* action : applied)
        if (const auto* moved = dynamic_cast<const NoteMoveActionBase*> (action))
            undoRanges.push_back (moved->affectedRange);
    riffEdit::mergeRanges (undoRanges);
}

TickRange RiffEditModel::reportUndoRanges (bool ok)
{
    auto all = TickRange::empty();
    // A failed undo or redo reports no ranges, but the riff-changed notice below is sent either
    // way.
    if (ok)
    {
        for (const auto& range : undoRanges)
        {
            if (onRangeChanged)
                onRangeChanged (range.begin, range.end);
            all.unite (range);
        }
        // Links are remade on all six strings across the span from the first to the last changed
        // tick, including what lies between the ranges.
        if (! all.isEmpty() && all.end - all.begin > 0)
            for (int s = 0; s < 6; ++s)
                riff.linkStringNotes (s, all.begin, all.end);
    }
    notifyRiffChanged();
    return all;
}

int RiffEditModel::getNumTransactions() const
{
    return undoManager.getUndoDescriptions().size() + undoManager.getRedoDescriptions().size();
}

int RiffEditModel::getNextIndex() const
{
    // Equals the number of steps that can be undone, which is also the index of the first redo
    // step in getTransactionName.
    return undoManager.getUndoDescriptions().size();
}

juce::String RiffEditModel::getTransactionName (int index) const
{
    const auto before = undoManager.getUndoDescriptions();   // newest first
    if (index >= 0 && index < before.size())
        return before[before.size() - 1 - index];
    return undoManager.getRedoDescriptions()[index - before.size()];
}

void RiffEditModel::clearUndoHistory()
{
    undoManager.clearUndoHistory();
}

//==============================================================================
void RiffEditModel::notifyRangeChanged (TickRange range)
{
    if (bulkDepth > 0)
    {
        heldReports.push_back (range);
        return;
    }
    if (onRangeChanged)
        onRangeChanged (range.begin, range.end);
}

void RiffEditModel::notifyWholeRiffChanged()
{
    // The pair 0, 0 stands for the whole riff. It is sent at once, even during a bulk edit.
    if (onRangeChanged)
        onRangeChanged (0, 0);
}

void RiffEditModel::notifyRiffChanged()
{
    if (canUndo())
        riff.setClean (false, false);
    else
        riff.setClean (true, false);   // clean only while the measure count is the saved one
    // Whatever the riff file's state, the instrument's state holds the riff: it changed.
    riffer.reportRiffEdited();
}

// Lets only tone notes contribute a range; others give an empty one.
TickRange RiffEditModel::toneRange (const VTRiffNote& note, const TickRange& range) noexcept
{
    return note.isToneNote() ? range : TickRange::empty();
}

// Needs a non-null action, since its range is read before perform tests the pointer. The range is
// returned even when report is false, so that callers can unite several and report them once.
TickRange RiffEditModel::performReported (std::unique_ptr<NoteMoveActionBase> action, bool report)
{
    // Ranges are read before performing: a merging manager deletes the action it merged.
    const auto range = action->affectedRange;
    perform (std::move (action));
    if (report)
        notifyRangeChanged (range);
    notifyRiffChanged();
    return range;
}

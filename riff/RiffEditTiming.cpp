// Timing edits of the riff edit model (quantize to the grid, humanize, time-stretch) and the
// whole-riff edits (new, load, clear, key, measures, tempo, metre, sync, tuning).

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"
#include "riff/edits/ChordBlockActions.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/NoteMoveActions.h"
#include "riff/edits/NotePropertyActions.h"
#include "riff/edits/RiffWideActions.h"
#include "riff/edits/StrumBlockActions.h"
#include "riff/edits/TimingActions.h"

#include <algorithm>

// Quantizes, humanizes and stretches riff elements and changes whole-riff settings, mostly by
// wrapping the change in an action handed to perform or performReported. Quantizing works out the
// snapped tick first and makes no edit when it equals the current one. Methods that return a
// TickRange give back an empty one when their early checks find nothing to do. Where change
// notices are sent here, they follow the edit, so listeners see its result. Settings edits pass
// the caller's setter into the action instead of calling it themselves.
TickRange RiffEditModel::quantizeNote (const RiffNotePtr& note, bool starts, const std::vector<int>& groove)
{
    const int grid = std::max (1, riffer.getGridTicks());
    if (starts)
    {
        int t = riffer.snapTickToGrid (note->startTick, groove);
        // The clamp comes before the comparison, so a note at tick 0 whose snap falls below zero
        // yields no move.
        t = std::max (0, t);
        return t != note->startTick ? moveNote (note, t - note->startTick) : TickRange::empty();
    }
    int t = riffer.snapTickToGrid (note->endTick, groove);
    // With a grid of 120, a note from 100 to 150 whose end snaps to 120 would keep 20 ticks,
    // within the limit of 60, so its end goes to 240 instead. An end that snaps later skips this
    // test.
    if (t < note->endTick && t - note->startTick <= grid / 2)
        t += grid;   // keep at least half a step of the note
    return t != note->endTick ? setNoteEnd (note, t) : TickRange::empty();
}

// Starts are handled in list order and ends in reverse. The single-note ranges are united into
// one, which then bounds the string relinking; an empty union skips that step.
TickRange RiffEditModel::quantizeNotes (const std::vector<RiffNotePtr>& notes, bool starts, const std::vector<int>& groove)
{
    auto range = TickRange::empty();
    const BulkEdit bulk (*this);   // one note at a time, but one lane sort for all of them
    if (starts)
    {
        for (const auto& n : notes)
            range.unite (toneRange (*n, quantizeNote (n, true, groove)));
    }
    else
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            range.unite (quantizeNote (*it, false, groove));
    }
    // As undo and redo do after it: the moved notes' string links (made when the lanes are in order).
    if (! range.isEmpty())
        riff.linkAllStringNotes (range.begin, range.end);
    return range;
}

// A start edit hands the move action a tick difference, while an end edit writes an absolute tick
// through a property change.
TickRange RiffEditModel::quantizeStrumBlock (const StrumBlockPtr& block, bool begin, const std::vector<int>& groove)
{
    const int grid = std::max (1, riffer.getGridTicks());
    if (begin)
    {
        const int t = std::max (0, riffer.snapTickToGrid (block->startTick, groove));
        if (t == block->startTick)
            return TickRange::empty();
        return performReported (std::make_unique<StrumBlockMoveAction> (riffer, block, t - block->startTick), false);
    }
    int t = riffer.snapTickToGrid (block->endTick, groove);
    if (t < block->endTick && t - block->startTick <= grid / 2)
        t += grid;
    // An end that would leave the block shorter than its strum span is refused: with a span of 150
    // and a start at 0, an end snapping to 120 stays where it was.
    if (t == block->endTick || t - block->startTick < block->getStrumSpanTicks())
        return TickRange::empty();
    // Must be computed before perform, while endTick still holds the old end. Shortening a block
    // at 0 from 400 to 360 reports 0 to 400, so the ticks it gave up are included.
    const auto range = TickRange::make (block->startTick, std::max ((int) block->endTick, t));
    perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, block, strumPropEnd, t));
    notifyRiffChanged();
    return range;
}

// Expects points of a single lane, since the lane is taken from the first one, and in tick order,
// because a shared target is looked for only in the last kept entry.
void RiffEditModel::quantizeControlPoints (const std::vector<ControlPointPtr>& points, const std::vector<int>& groove)
{
    if (points.empty())
        return;
    const int lane = points.front()->laneIndex;
    const auto* controller = riff.getControllerLane (lane);
    if (controller == nullptr)
        return;

    // Of several points that snap to one tick, the last survives.
    std::vector<std::pair<ControlPointPtr, int>> kept;
    for (const auto& p : points)
    {
        const int t = riffer.snapTickToGrid (p->tick, groove);
        if (! kept.empty() && kept.back().second == t)
        {
            // If points at 10 and 20 both snap to 0, the point at 10 is deleted and the one at 20
            // takes over its entry with target 0.
            perform (makeControlPointAction<CCPointDelAction> (riffer, lane, kept.back().first));
            kept.back().first = p;
        }
        else
        {
            kept.emplace_back (p, t);
        }
    }
    for (const auto& [point, t] : kept)
    {
        if (t == point->tick)
            continue;
        // Looks at the single tick t. Points already on their target were skipped above, so the
        // moving point cannot be among those deleted here.
        auto inTheWay = controller->getPointsInTickRange (t, t);
        if (! inTheWay.empty())
            perform (makeControlPointAction<CCPointsDelAction> (riffer, lane, std::move (inTheWay)));
        perform (makeControlPointAction<CCPointMoveAction> (riffer, lane, point, PointPosition { t, point->value }));
    }
    notifyRiffChanged();
}

TickRange RiffEditModel::humanizePositions (const std::vector<RiffNotePtr>& notes, int range)
{
    if (notes.empty())
        return TickRange::empty();
    return performReported (std::make_unique<GroupNotesMoveXAction> (riffer, notes, range, true), true);
}

void RiffEditModel::humanizeVelocities (const std::vector<RiffNotePtr>& notes, int range)
{
    // Returning here keeps a zero range from creating an action that has nothing to change.
    if (range == 0 || notes.empty())
        return;
    perform (std::make_unique<GroupNotesPropertyChangeAction<notePropVelocity>> (riffer, notes, range, true));
    notifyRiffChanged();
}

void RiffEditModel::humanizeStrumPositions (const std::vector<StrumBlockPtr>& blocks, int range)
{
    if (blocks.empty())
        return;
    perform (std::make_unique<GroupStrumBlocksMoveChangeAction> (riffer, blocks, range, true));
    notifyRiffChanged();
}

void RiffEditModel::humanizeStrumVelocities (const std::vector<StrumBlockPtr>& blocks, int range)
{
    if (blocks.empty())
        return;
    perform (std::make_unique<GroupStrumBlocksValueTypePropertyChangeAction> (riffer, blocks, strumPropVelocity, range, true));
    notifyRiffChanged();
}

// Stretches notes, controller lanes, chord blocks and strum blocks in separate passes. The
// returned range covers only notes and strum blocks, so the whole-riff notice at the end has to
// account for moved points and chords.
TickRange RiffEditModel::timeStretch (int numerator, int denominator)
{
    auto range = TickRange::empty();
    if (numerator <= 0 || denominator <= 0)
        return range;
    auto notes = riff.collectNotes (true, false, { riffLanes::fxLane, riffLanes::legatoLane });
    // The factory may return null; this pass then performs nothing and the later ones still run.
    if (! notes.empty())
        if (auto action = GroupNotesMoveXAction::fromStretch (riffer, std::move (notes), numerator, denominator))
            range.unite (performReported (std::move (action), false));
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        if (const auto* controller = riff.getControllerLane (lane); controller != nullptr && ! controller->isEmpty())
            if (auto action = CCPointsTickChangeAction::createStretch (riffer, lane, controller->getPoints(), numerator, denominator))
                perform (std::move (action));
    if (! riff.getChordBlocks().empty())
        if (auto action = GroupChordBlockMoveAction::create (riffer, riff.getChordBlocks(), numerator, denominator))
            perform (std::move (action));
    if (! riff.getStrumBlocks().empty())
        if (auto action = GroupStrumBlocksMoveXAction::create (riffer, riff.getStrumBlocks(), numerator, denominator))
            range.unite (performReported (std::move (action), false));
    notifyWholeRiffChanged();
    notifyRiffChanged();
    return range;
}

//==============================================================================
void RiffEditModel::performWholeRiff (std::unique_ptr<VTUndoableAction> action)
{
    perform (std::move (action));
    notifyWholeRiffChanged();
    notifyRiffChanged();
}

void RiffEditModel::newRiff (std::function<void()> callback)
{
    performWholeRiff (std::make_unique<NewRiffAction> (riffer, std::move (callback)));
}

void RiffEditModel::loadRiff (VTRiff&& newRiff)
{
    // The caller's riff is moved into the action and should not be relied on afterwards.
    performWholeRiff (std::make_unique<LoadRiffAction> (riffer, std::move (newRiff)));
}

void RiffEditModel::clearRiff()
{
    performWholeRiff (std::make_unique<ClearRiffAction> (riffer));
}

TickRange RiffEditModel::changeKey (int newKey, std::function<void (int)> setter)
{
    if (newKey == riff.getKey())
        return TickRange::empty();
    return performReported (std::make_unique<ChangeRifferKeyAction> (riffer, newKey, std::move (setter)), false);
}

void RiffEditModel::changeMeasures (int newMeasures, std::function<void (int)> setter)
{
    if (newMeasures == riff.getNumMeasures())
        return;
    perform (std::make_unique<ChangeRifferMeasuresAction> (riffer, newMeasures, std::move (setter)));
    notifyRiffChanged();
}

void RiffEditModel::changeTempo (float tempo, std::function<void (float)> setter)
{
    // Unlike key and measures, tempo is not compared with the current value, so setting the same
    // tempo still performs an action. Metre and sync behave alike.
    perform (std::make_unique<ChangeRifferTempoAction> (riffer, tempo, std::move (setter)));
    notifyRiffChanged();
}

void RiffEditModel::changeTimeSignature (int numerator, int denominator, std::function<void (int, int)> setter)
{
    perform (std::make_unique<ChangeRifferTimeSignatureAction> (riffer, numerator, denominator, std::move (setter)));
    notifyRiffChanged();
}

void RiffEditModel::changeSyncState (bool sync, std::function<void (bool)> setter, double hostTempo, int hostDenominator)
{
    // Only tempo and denominator are filled from the caller; the other host fields keep their
    // defaults.
    HostTransportInfo host;
    host.tempo = hostTempo;
    host.denominator = hostDenominator;
    perform (std::make_unique<ChangeRifferSyncStateAction> (riffer, sync, std::move (setter), host));
    notifyRiffChanged();
}

void RiffEditModel::changeTuning (int string, int oldValue, int newValue, std::function<void (int)> setter)
{
    // The comparison uses the caller's oldValue, not the string's present tuning, and the action
    // receives both values, so oldValue must be accurate.
    if (oldValue == newValue)
        return;
    perform (std::make_unique<TunerChangeAction> (riffer, string, oldValue, newValue, std::move (setter)));
    notifyRiffChanged();
}

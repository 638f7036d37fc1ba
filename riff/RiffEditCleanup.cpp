// Clean-up commands of the riff edit model (rounding, velocity levels, overlaps, restricting and
// expanding the selection) and the glue and split tools. Lane walks work on a snapshot of the
// lane, so every note present at the start is visited exactly once whatever the edits do.

#include "riff/RiffEditModel.h"

#include "riff/VTRiffer.h"
#include "riff/edits/NotePropertyActions.h"
#include "riff/edits/StrumBlockActions.h"

#include <algorithm>
#include <cmath>

namespace riffEdit
{
// Rounds to the nearest multiple of 5: 12 gives 10 and 13 gives 15.
int round5 (int v) noexcept
{
    // The second modulo makes the remainder non-negative for negative input: -3 gives 2 and so
    // rounds to -5.
    const int r = ((v % 5) + 5) % 5;
    if (r == 0)
        return v;
    return r <= 2 ? v - r : v - r + 5;
}
} // namespace riffEdit

namespace
{
using riffEdit::round5;
constexpr int lastNoteLane = riffLanes::fxLane;   // pitch lanes, legato and FX: each note once

/** The notes of a lane as they are now (edits may change the lane while it is walked). */
std::vector<RiffNotePtr> snapshotOf (const VTRiff& riff, int lane)
{
    return riff.getLane (lane).getNotes();
}
} // namespace

//==============================================================================
TickRange RiffEditModel::roundLaneNoteOffs (int lane)
{
    // Ends already on a multiple of 5 are left alone. Rounding down can reach the start, and then
    // the note is deleted: 10..12 would end at 10. A note 10..13 gets end 15.
    auto range = TickRange::empty();
    for (const auto& n : snapshotOf (riff, lane))
    {
        if (n->endTick % 5 == 0)
            continue;
        const int c = round5 (n->endTick);
        range.unite (n->startTick < c ? setNoteEnd (n, c) : deleteNote (n));
    }
    return range;
}

TickRange RiffEditModel::roundAllNoteOffs()
{
    auto range = TickRange::empty();
    for (int lane = 0; lane <= lastNoteLane; ++lane)
        range.unite (roundLaneNoteOffs (lane));
    // Walks a copy of the block list, so the edits below cannot disturb the iteration.
    for (const auto& b : StrumBlockList (riff.getStrumBlocks()))
    {
        if (b->endTick % 5 == 0)
            continue;
        const int c = round5 (b->endTick);
        // The new end must leave more than the strum's own span; otherwise the block keeps its
        // unrounded end. With start 100, span 20 and end 122, the rounded 120 is refused.
        if (b->startTick + b->getStrumSpanTicks() < c)
        {
            // Taken before the edit, while the block still has its old end, so it covers both the
            // old and the new extent.
            range.unite (TickRange::make (b->startTick, std::max ((int) b->endTick, c)));
            perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, b, strumPropEnd, c));
        }
    }
    notifyRiffChanged();
    return range;
}

TickRange RiffEditModel::roundLaneNoteOns (int lane)
{
    // Mirrors roundLaneNoteOffs: a start that rounds up to the end or past it deletes the note, as
    // with 13..15, whose start would become 15.
    auto range = TickRange::empty();
    for (const auto& n : snapshotOf (riff, lane))
    {
        if (n->startTick % 5 == 0)
            continue;
        const int c = round5 (n->startTick);
        range.unite (c < n->endTick ? setNoteStart (n, c) : deleteNote (n));
    }
    return range;
}

TickRange RiffEditModel::roundAllNoteOns()
{
    auto range = TickRange::empty();
    for (int lane = 0; lane <= lastNoteLane; ++lane)
        range.unite (roundLaneNoteOns (lane));
    for (const auto& b : StrumBlockList (riff.getStrumBlocks()))
    {
        if (b->startTick % 5 == 0)
            continue;
        const int c = round5 (b->startTick);
        // Only the start moves when the strum still fits before the end. Otherwise the whole block
        // is shifted by the rounding difference: start 13, span 20 and end 34 cannot hold a strum
        // from 15, so the block moves by 2.
        if (b->endTick >= c + b->getStrumSpanTicks())
        {
            // Read before the edit, so that the range includes the old start.
            range.unite (TickRange::make (std::min ((int) b->startTick, c), b->endTick));
            perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, b, strumPropStart, c));
        }
        else
        {
            range.unite (performReported (std::make_unique<StrumBlockMoveAction> (riffer, b, c - b->startTick), false));
        }
    }
    notifyRiffChanged();
    return range;
}

// Gives values off the grid an undoable action each and returns no range, as no note changes its
// span. The top MIDI velocity 127 goes down to 125, so rounding does not leave the MIDI range.
void RiffEditModel::roundAllVelocities()
{
    for (int lane = 0; lane <= lastNoteLane; ++lane)
        for (const auto& n : snapshotOf (riff, lane))
            if (n->velocity % 5 != 0)
                perform (std::make_unique<NotePropertyChangeAction<notePropVelocity>> (riffer, n, round5 (n->velocity)));
    for (const auto& b : StrumBlockList (riff.getStrumBlocks()))
        if (b->velocity % 5 != 0)
            perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, b, strumPropVelocity, round5 (b->velocity)));
    notifyRiffChanged();
}

// Like roundAllVelocities, but the target comes from riffEdit::snapVelocity; a value already on
// its level causes no action.
void RiffEditModel::fixAllVelocities()
{
    for (int lane = 0; lane <= lastNoteLane; ++lane)
        for (const auto& n : snapshotOf (riff, lane))
            if (const int level = riffEdit::snapVelocity (n->velocity); level != n->velocity)
                perform (std::make_unique<NotePropertyChangeAction<notePropVelocity>> (riffer, n, level));
    for (const auto& b : StrumBlockList (riff.getStrumBlocks()))
        if (const int level = riffEdit::snapVelocity (b->velocity); level != b->velocity)
            perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, b, strumPropVelocity, level));
    notifyRiffChanged();
}

TickRange RiffEditModel::deoverlapLane (int lane)
{
    auto range = TickRange::empty();
    RiffNotePtr previous;
    // Compares each note with the one before it, so it depends on the lane being ordered by start.
    // Notes 0..500 and 480..960 become 0..480 and 480..960.
    for (const auto& n : snapshotOf (riff, lane))
    {
        if (previous != nullptr && n->startTick < previous->endTick)
            range.unite (setNoteEnd (previous, n->startTick));
        previous = n;
    }
    return range;
}

TickRange RiffEditModel::deoverlapAll()
{
    auto range = TickRange::empty();
    for (int lane = 0; lane <= lastNoteLane; ++lane)
        range.unite (deoverlapLane (lane));
    StrumBlockPtr previous;
    for (const auto& b : StrumBlockList (riff.getStrumBlocks()))
    {
        // The earlier block is cut only if the distance between the starts leaves room for its
        // whole strum. With starts 100 and 110 and a span of 20, the overlap stays.
        if (previous != nullptr && b->startTick < previous->endTick
            && b->startTick - previous->startTick >= previous->getStrumSpanTicks())
        {
            // The old extent is recorded before the cut, because the part that falls silent
            // changes too.
            range.unite (TickRange::make (previous->startTick, previous->endTick));
            perform (std::make_unique<StrumBlockPropertyChangeAction> (riffer, previous, strumPropEnd, b->startTick));
        }
        previous = b;
    }
    notifyRiffChanged();
    return range;
}

// Ends each note where the next different start in the list begins. It expects the list in start
// order: a successor that starts earlier causes no cut.
TickRange RiffEditModel::restrictSelectedNotes (const std::vector<RiffNotePtr>& notes)
{
    auto range = TickRange::empty();
    if (notes.size() < 2)
        return range;
    bool cut = false;
    for (size_t i = 0; i + 1 < notes.size(); ++i)
    {
        const auto& r = notes[i];
        // Skips notes with the same start, so a chord is cut as one: two notes 0..960 followed by
        // 480..1440 both end at 480.
        const auto s = std::find_if (notes.begin() + (std::ptrdiff_t) i + 1, notes.end(),
                                     [&r] (const RiffNotePtr& n) { return n->startTick != r->startTick; });
        if (s == notes.end())
            continue;
        const auto& next = *s;
        if (r->startTick < next->endTick && next->startTick < r->endTick && next->startTick > r->startTick)
        {
            auto action = std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, r, next->startTick, false);
            // Copied out first, because perform hands the action to the undo manager.
            const auto cutRange = action->affectedRange;
            perform (std::move (action));
            notifyRangeChanged (cutRange);
            range.unite (cutRange);
            cut = true;
        }
    }
    if (cut)
        notifyRiffChanged();
    return range;
}

TickRange RiffEditModel::expandSelectedNotes (const std::vector<RiffNotePtr>& notes)
{
    auto range = TickRange::empty();
    // At least 1, because the value is used as a divisor below.
    const int measure = std::max (1, riffer.getTicksPerMeasure());
    for (const auto& q : notes)
    {
        if (! q->isToneNote() || q->getString() < 0 || q->getString() > 5)
            continue;
        const int e = q->endTick;
        const auto next = riff.getLane (riffLanes::firstStringLane + q->getString()).findNextNote (e, false, nullptr);
        const int boundary = e - (e % measure);
        // Without a following note on the string, the end grows to the next bar line; with one, up
        // to that note but at most two measures past the start of the current bar. For a measure
        // of 1920 and an end at 2000 that means 3840, or 5760 when the next note is at 7000.
        int target = next != nullptr ? std::min ((int) next->startTick, boundary + 2 * measure) : boundary + measure;
        // The next note leaves no room to grow. Without a next note the target is the coming bar
        // line, which lies beyond the end.
        if (next != nullptr && target <= e)
            continue;
        auto action = std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, q, target, false);
        const auto grown = action->affectedRange;
        perform (std::move (action));
        notifyRangeChanged (grown);
        range.unite (grown);
    }
    notifyRiffChanged();
    return range;
}

//==============================================================================
RiffEditModel::NotesResult RiffEditModel::glueNotes (const std::vector<RiffNotePtr>& notes)
{
    NotesResult result;
    const int riffEnd = riffer.getTicksPerMeasure() * riff.getNumMeasures();
    // Works through one pitch at a time; the pitch index is also the lane index. A pitch with
    // nothing to glue adds no note to the result.
    for (int p = 0; p < riffLanes::numPitchLanes; ++p)
    {
        std::vector<RiffNotePtr> group;
        for (const auto& n : notes)
            if (n->getPitchIndex() == p)
                group.push_back (n);
        if (group.empty())
            continue;

        RiffNotePtr kept;
        if (group.size() == 1)
        {
            kept = group.front();
            const auto& lane = riff.getLane (p).getNotes();
            const auto it = std::find (lane.begin(), lane.end(), kept);
            // A single note is glued to its successor in the lane, so there must be one, and it
            // must start before the riff ends.
            if (it == lane.end() || it + 1 == lane.end() || (*(it + 1))->startTick >= riffEnd)
                continue;
            // The pointer is copied because deleting the note changes the lane that the iterator
            // refers to.
            const auto following = *(it + 1);
            // Built while the following note is still in the lane but performed after its
            // deletion, so the kept note grows into space already free.
            auto action = std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, kept, following->endTick, false);
            result.range.unite (deleteNote (following));
            result.range.unite (performReported (std::move (action), false));
        }
        else
        {
            kept = *std::min_element (group.begin(), group.end(), [] (const RiffNotePtr& a, const RiffNotePtr& b)
                                      { return a->startTick < b->startTick; });
            // The kept note reaches to the furthest end of the group, and gaps are filled: 0..480
            // and 960..1440 become 0..1440.
            int newEnd = 0;
            for (const auto& n : group)
                newEnd = std::max (newEnd, (int) n->endTick);
            // The others go first, so the lengthened note does not overlap them in the lane.
            for (const auto& n : group)
                if (n != kept)
                    result.range.unite (deleteNote (n));
            result.range.unite (performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, kept, newEnd, false), false));
        }
        result.notes.push_back (kept);
    }
    notifyRiffChanged();
    return result;
}

RiffEditModel::NotesResult RiffEditModel::splitNotes (const std::vector<RiffNotePtr>& notes, int tick)
{
    NotesResult result;
    // Keeps the division below from meeting a zero grid.
    const int grid = std::max (1, riffer.getGridTicks());
    if (riffer.snapToGrid)
        tick = (int) std::round ((float) tick / (float) grid) * grid;
    // A tick snapped to the grid may fall outside a note. Notes not strictly crossed by it are
    // returned unchanged; for a split note the right half is returned. With a grid of 120, tick
    // 290 becomes 240.
    for (const auto& n : notes)
    {
        if (! (n->startTick < tick && tick < n->endTick))
        {
            result.notes.push_back (n);
            continue;
        }
        // Cloned before the cut, so the right half keeps the original end.
        auto right = n->clone (riffer);
        const auto cut = performReported (std::make_unique<NotePropertyChangeAction<notePropEdge>> (riffer, n, tick, false), false);
        right->startTick = tick;
        // The clone's start has just changed, so its MIDI is rendered again before it enters the
        // lane.
        right->renderMidi();
        const auto added = addNote (right);
        // Only tone notes add to the range; splits of other notes are still performed and
        // returned.
        if (n->isToneNote())
        {
            result.range.unite (cut);
            result.range.unite (added);
        }
        result.notes.push_back (right);
    }
    notifyRiffChanged();
    return result;
}

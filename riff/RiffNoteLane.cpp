/*
 * Keeps a lane's shared note pointers in start order and derives from them the tick spans where
 * notes sound together. A change edits `notes` under the write lock and then goes through
 * rebuildOverlaps, which also takes in the notes generated by strum blocks. While deferDepth is
 * above zero that upkeep is only marked in sortPending and overlapsPending, and the outermost
 * endDeferredUpkeep carries it out. The tick lookups use binary search, so they need the order
 * intact; `find` falls back to a full scan while a sort is pending.
 */
#include "riff/RiffNoteLane.h"

#include "riff/VTRiffStrumBlock.h"

#include <algorithm>
#include <limits>

RiffNoteLane& RiffNoteLane::operator= (const RiffNoteLane& other)
{
    if (this == &other)
        return *this;
    {
        // Only the pointer list is copied under the lock: both lanes then hold the same note
        // objects, so an edit to a note shows in both.
        const juce::ScopedWriteLock sl (lock);
        notes = other.notes;
    }
    orderByPitch = other.orderByPitch;
    laneIndex = other.laneIndex;
    overlaps = other.overlaps;
    return *this;
}

RiffNoteLane& RiffNoteLane::operator= (RiffNoteLane&& other)
{
    if (this == &other)
        return *this;
    {
        const juce::ScopedWriteLock sl (lock);
        // The swap frees nothing while the lock is held: this lane's former notes live on in
        // `other` until it drops them.
        notes.swap (other.notes);
    }
    orderByPitch = other.orderByPitch;
    laneIndex = other.laneIndex;
    overlaps = std::move (other.overlaps);
    other.overlaps.clear();
    return *this;
}

// Strict ordering that the sorts and searches share. With orderByPitch, pitch 3 at tick 10 goes
// before pitch 5 at tick 10; without it the two compare equal, and their order depends on where
// they were inserted.
bool RiffNoteLane::keyLess (const VTRiffNote& a, const VTRiffNote& b) const noexcept
{
    if (a.startTick != b.startTick)
        return a.startTick < b.startTick;
    return orderByPitch && a.getPitchIndex() < b.getPitchIndex();
}

RiffNoteLane::Iterator RiffNoteLane::lowerBound (int tick) const
{
    return std::lower_bound (notes.begin(), notes.end(), tick,
                             [] (const RiffNotePtr& n, int t) { return n->startTick < t; });
}

std::vector<RiffNotePtr>::iterator RiffNoteLane::insertionPlace (const VTRiffNote& note)
{
    // The first place whose key is not less than the note's, hence before notes with an equal key.
    return std::lower_bound (notes.begin(), notes.end(), &note,
                             [this] (const RiffNotePtr& n, const VTRiffNote* x) { return keyLess (*n, *x); });
}

void RiffNoteLane::insert (const RiffNotePtr& note)
{
    if (note == nullptr)
        return;
    {
        const juce::ScopedWriteLock sl (lock);
        // Binary search needs a sorted list, so once a sort is pending the note can only be
        // appended.
        if (sortPending)
            notes.push_back (note);   // sorted with the rest when the deferral ends
        else
            notes.insert (insertionPlace (*note), note);
    }
    rebuildOverlaps();
}

void RiffNoteLane::insertMany (const std::vector<RiffNotePtr>& newNotes)
{
    std::vector<RiffNotePtr> incoming;
    incoming.reserve (newNotes.size());
    // Walking backwards reproduces one-by-one insertion, where a later note lands before an
    // earlier one with the same key: A then B on one tick become B, A. The stable sort below keeps
    // that order.
    for (auto it = newNotes.rbegin(); it != newNotes.rend(); ++it)
        if (*it != nullptr)
            incoming.push_back (*it);
    if (incoming.empty())
        return;

    auto less = [this] (const RiffNotePtr& a, const RiffNotePtr& b) { return keyLess (*a, *b); };
    std::stable_sort (incoming.begin(), incoming.end(), less);

    // The merged list is built outside the lock, so readers are held up only for the swap.
    std::vector<RiffNotePtr> merged;
    merged.reserve (notes.size() + incoming.size());
    // Ties take the incoming note first: the same order as inserting them one by one.
    std::merge (incoming.begin(), incoming.end(), notes.begin(), notes.end(), std::back_inserter (merged), less);
    {
        const juce::ScopedWriteLock sl (lock);
        notes.swap (merged);
    }
    rebuildOverlaps();
}

void RiffNoteLane::remove (const RiffNotePtr& note)
{
    if (note == nullptr)
        return;
    // The lookup goes by the note's current start tick, so a note must be removed before its start
    // is changed by hand. A note that is not in the lane leaves everything as it was.
    auto it = find (note.get());
    if (it == notes.end())
        return;
    {
        const juce::ScopedWriteLock sl (lock);
        notes.erase (it);
    }
    rebuildOverlaps();
}

void RiffNoteLane::setNoteStart (Iterator position, int newStart)
{
    if (position == notes.end())
        return;
    if (deferDepth > 0)
    {
        setNoteStartDeferred (**position, newStart);
        return;
    }
    {
        const juce::ScopedWriteLock sl (lock);
        (*position)->startTick = newStart;
    }
    reposition (position);
}

void RiffNoteLane::reposition (Iterator position)
{
    if (position == notes.end())
        return;
    if (deferDepth > 0)
    {
        sortPending = overlapsPending = true;
        return;
    }
    {
        const juce::ScopedWriteLock sl (lock);
        // Turns the const iterator into a mutable one by its offset. `note` refers to the note
        // object, not to its slot, so it stays valid while the pointers are rotated.
        auto pos = notes.begin() + (position - notes.cbegin());
        const auto& note = **pos;
        auto target = pos;
        // Tries leftwards first, and rightwards only if the note did not move. With starts 0, 10,
        // 20, 30, changing the 30 to 5 gives 0, 5, 10, 20; changing the 0 to 25 gives 10, 20, 25,
        // 30. Both walks stop at an equal key, so a note never jumps over its equals.
        while (target != notes.begin() && keyLess (note, **(target - 1)))
            --target;
        if (target != pos)
        {
            std::rotate (target, pos, pos + 1);
        }
        else
        {
            target = pos + 1;
            while (target != notes.end() && keyLess (**target, note))
                ++target;
            std::rotate (pos, pos + 1, target);
        }
    }
    rebuildOverlaps();
}

void RiffNoteLane::sort()
{
    if (deferDepth > 0)
    {
        sortPending = true;
        return;
    }
    if (notes.empty())
        return;
    const juce::ScopedWriteLock sl (lock);
    std::stable_sort (notes.begin(), notes.end(), [this] (const RiffNotePtr& a, const RiffNotePtr& b) { return keyLess (*a, *b); });
}

void RiffNoteLane::clear()
{
    const juce::ScopedWriteLock sl (lock);
    notes.clear();
    overlaps.clear();
}

void RiffNoteLane::setNoteStartDeferred (VTRiffNote& note, int newStart)
{
    const juce::ScopedWriteLock sl (lock);
    note.startTick = newStart;
    sortPending = overlapsPending = true;
}

void RiffNoteLane::endDeferredUpkeep()
{
    // An end without a begin does nothing, and an inner end only lowers the depth. At zero, the
    // sort and rebuild below do their work instead of marking it again.
    if (deferDepth == 0 || --deferDepth > 0)
        return;
    const bool resort = sortPending;
    // A pending sort also forces a rebuild, because the overlap sweep relies on start order.
    const bool rebuild = overlapsPending || sortPending;
    sortPending = overlapsPending = false;
    if (resort)
        sort();
    if (rebuild)
        rebuildOverlaps();
}

void RiffNoteLane::rebuildOverlaps()
{
    if (deferDepth > 0)
    {
        overlapsPending = true;
        return;
    }
    overlaps.clear();

    // Strum blocks add spans to pitch and string lanes only; the legato and FX lanes count their
    // own notes alone.
    const bool usesStrums = strumSource != nullptr && laneIndex != riffLanes::legatoLane && laneIndex != riffLanes::fxLane;
    const StrumBlockList* blocks = usesStrums ? &strumSource() : nullptr;
    const bool anyBlocks = blocks != nullptr && ! blocks->empty();
    if (notes.empty() && ! anyBlocks)
        return;

    std::vector<juce::Range<int>> spans;
    spans.reserve (notes.size() + (anyBlocks ? blocks->size() : 0));
    // An end before the start is raised to the start, giving an empty span that adds no overlap.
    for (const auto& n : notes)
        spans.emplace_back (n->startTick, std::max (n->startTick, n->endTick));

    if (anyBlocks)
    {
        const bool stringLane = laneIndex >= riffLanes::firstStringLane;
        for (const auto& block : *blocks)
        {
            for (const auto& g : block->getGeneratedNotes())
            {
                // A string lane matches by string, so string 2 belongs to lane firstStringLane +
                // 2; a pitch lane's index is the pitch index itself.
                const bool matches = stringLane ? g->getString() + riffLanes::firstStringLane == laneIndex
                                                : g->getPitchIndex() == laneIndex;
                if (matches)
                {
                    spans.emplace_back (g->startTick, std::max (g->startTick, g->endTick));
                    // One span per block is enough: a block's notes must not count as overlapping
                    // each other in the lane.
                    break;
                }
            }
        }
        // Block spans were appended after the notes, so start order has to be restored for the
        // sweep. Without blocks the notes are already in order.
        std::stable_sort (spans.begin(), spans.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });
    }

    // In start order, every earlier span overlaps a span from its start to the smaller of the
    // two ends, so the union of those cuts is the cut with the largest earlier end: one sweep,
    // linear however many notes sound at once (a file with 100k notes on one tick).
    int latestEnd = std::numeric_limits<int>::min();
    for (const auto& b : spans)
    {
        // Strictly less, so a note starting exactly where another ends is no overlap. Spans 0-10,
        // 5-20 and 8-12 give the cuts 5-10 and 8-12, together 5-12.
        if (b.getStart() < latestEnd)
        {
            const juce::Range<int> cut (b.getStart(), std::min (latestEnd, b.getEnd()));
            if (! cut.isEmpty())
                overlaps.addRange (cut);
        }
        latestEnd = std::max (latestEnd, b.getEnd());
    }
}

//==============================================================================
RiffNoteLane::Iterator RiffNoteLane::find (const VTRiffNote* note) const
{
    if (note == nullptr)
        return notes.end();
    if (sortPending)
        return std::find_if (notes.begin(), notes.end(), [note] (const RiffNotePtr& n) { return n.get() == note; });
    // Several notes can share a start tick, so the whole run of equal starts is compared by
    // identity.
    for (auto it = lowerBound (note->startTick); it != notes.end() && (*it)->startTick == note->startTick; ++it)
        if (it->get() == note)
            return it;
    return notes.end();
}

RiffNoteLane::Iterator RiffNoteLane::findNoteStartingAt (int tick) const
{
    auto it = lowerBound (tick);
    return (it != notes.end() && (*it)->startTick == tick) ? it : notes.end();
}

RiffNoteLane::Iterator RiffNoteLane::findNoteAt (int tick) const
{
    if (notes.empty() || tick < notes.front()->startTick)
        return notes.end();
    // Starts behind the last note that begins at or before the tick and walks back, so the
    // latest-starting match wins. The walk may reach the front, as a long early note can outlast
    // later ones: with 0-100 and 10-20, tick 50 finds 0-100. The end tick counts as inside.
    auto it = std::upper_bound (notes.begin(), notes.end(), tick,
                                [] (int t, const RiffNotePtr& n) { return t < n->startTick; });
    while (it != notes.begin())
    {
        --it;
        if ((*it)->startTick <= tick && tick <= (*it)->endTick)
            return it;
    }
    return notes.end();
}

RiffNotePtr RiffNoteLane::getNoteAt (int tick) const
{
    auto it = findNoteAt (tick);
    return it == notes.end() ? nullptr : *it;
}

RiffNotePtr RiffNoteLane::findPreviousNote (int tick, bool skipHarmonics, const VTRiffNote* excluded) const
{
    // lowerBound gives the first note at or after the tick, so stepping back from it yields only
    // notes that start strictly before. A note exactly on the tick belongs to findNextNote.
    auto it = lowerBound (tick);
    while (it != notes.begin())
    {
        --it;
        const auto& n = *it;
        if (n.get() == excluded)
            continue;
        if (skipHarmonics && n->getProperty (notePropArticulation) == riffLanes::naturalHarmonic)
            continue;
        return n;
    }
    return nullptr;
}

RiffNotePtr RiffNoteLane::findNextNote (int tick, bool skipHarmonics, const VTRiffNote* excluded) const
{
    for (auto it = lowerBound (tick); it != notes.end(); ++it)
    {
        if (! skipHarmonics)
            return *it;
        if (it->get() == excluded || (*it)->getProperty (notePropArticulation) == riffLanes::naturalHarmonic)
            continue;
        return *it;
    }
    return nullptr;
}

bool RiffNoteLane::hasNoteBetween (int from, int to) const
{
    for (const auto& n : notes)
        if (n->endTick > from)
            return n->startTick < to;
    return false;
}

std::vector<RiffNotePtr> RiffNoteLane::collectInRange (int begin, int end, bool startInside) const
{
    std::vector<RiffNotePtr> result;
    for (const auto& n : notes)
    {
        const bool hit = startInside ? (n->startTick >= begin && n->startTick < end) : n->overlaps (begin, end);
        if (hit)
            result.push_back (n);
    }
    return result;
}

int RiffNoteLane::getMaxEnd() const
{
    // Starting from 0 makes an empty lane report 0.
    int m = 0;
    for (const auto& n : notes)
        m = std::max (m, n->endTick);
    return m;
}

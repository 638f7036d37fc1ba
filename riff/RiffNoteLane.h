#pragma once

#include "riff/RiffNotes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class VTRiffStrumBlock;

using RiffNotePtr = std::shared_ptr<VTRiffNote>;
using StrumBlockList = std::vector<std::shared_ptr<VTRiffStrumBlock>>;

/** One sorted sequence of riff notes (the riff has 55: pitch lanes 0..46, legato 47, FX 48,
    strings 49..54) with the set of tick spans where two or more of its notes sound at once.

    Order: ascending start tick; lanes with `orderByPitch` (the string lanes) by (start, pitch
    index). A new note goes before notes with its own start (after lower pitches in a pitch-
    ordered lane).

    Threads: the message thread changes a lane, holding the write lock only while `notes`
    changes (the overlap set is rebuilt after). Readers on other threads (the riff player's
    generator thread) bracket their reading with enterRead/exitRead (or ScopedRead); the
    queries take no lock themselves. Nothing here is for the audio thread.
*/
class RiffNoteLane
{
public:
    using Iterator = std::vector<RiffNotePtr>::const_iterator;

    RiffNoteLane() = default;
    RiffNoteLane (const RiffNoteLane&) = delete;
    /** Shares the other lane's notes; copies ordering, index and overlaps (not the source). */
    RiffNoteLane& operator= (const RiffNoteLane& other);
    /** Swaps the notes with the other lane and takes over its overlaps (not the source). */
    RiffNoteLane& operator= (RiffNoteLane&& other);

    // ----- changes (message thread) -----------------------------------------------------------
    void insert (const RiffNotePtr& note);
    /** Inserts many notes and rebuilds the overlap set once (bulk loads and pastes). */
    void insertMany (const std::vector<RiffNotePtr>& newNotes);
    void remove (const RiffNotePtr& note);
    void setNoteStart (Iterator position, int newStart);
    /** The note at `position` (found before its keys changed) has a new start or pitch: it
        moves to its sorted place and the overlap set is rebuilt. */
    void reposition (Iterator position);
    /** Stable re-sort by the lane's keys; the overlap set is not rebuilt. */
    void sort();
    void clear();
    void rebuildOverlaps();

    /** Between beginDeferredUpkeep and the matching endDeferredUpkeep (they nest), changes
        skip the re-sort and the overlap rebuild and leave the lane marked; the last end
        sorts (stably) and rebuilds once. Group edits of many notes use it: one sort per
        lane instead of one per note. Inside, notes only gain new starts, come and go: the
        order queries (lowerBound-based finds, ranges) wait for the end; `find` by identity
        still works. */
    void beginDeferredUpkeep() noexcept { ++deferDepth; }
    /** While deferring: the note (one of this lane's) takes its new start with no search. */
    void setNoteStartDeferred (VTRiffNote& note, int newStart);
    void endDeferredUpkeep();
    bool isDeferringUpkeep() const noexcept { return deferDepth > 0; }

    void setStrumSource (std::function<const StrumBlockList&()> source) { strumSource = std::move (source); }
    void setOrderByPitch() noexcept { orderByPitch = true; }
    void setLaneIndex (int index) noexcept { laneIndex = index; }
    int getLaneIndex() const noexcept { return laneIndex; }
    bool isOrderedByPitch() const noexcept { return orderByPitch; }

    // ----- reader locking ---------------------------------------------------------------------
    void enterRead() const noexcept { lock.enterRead(); }
    void exitRead() const noexcept { lock.exitRead(); }
    struct ScopedRead
    {
        explicit ScopedRead (const RiffNoteLane& l) : lane (l) { lane.enterRead(); }
        ~ScopedRead() { lane.exitRead(); }
        const RiffNoteLane& lane;
    };
    juce::ReadWriteLock& getLock() const noexcept { return lock; }

    // ----- queries ----------------------------------------------------------------------------
    Iterator find (const VTRiffNote* note) const;
    Iterator findNoteStartingAt (int tick) const;
    Iterator findNoteAt (int tick) const;
    RiffNotePtr getNoteAt (int tick) const;
    RiffNotePtr findPreviousNote (int tick, bool skipNaturalHarmonics, const VTRiffNote* excluded) const;
    RiffNotePtr findNextNote (int tick, bool skipNaturalHarmonics, const VTRiffNote* excluded) const;
    /** Whether the first note ending after `from` starts before `to`. */
    bool hasNoteBetween (int from, int to) const;
    template <typename Fn> void forEach (Fn&& fn) const { for (const auto& n : notes) fn (n); }
    template <typename Fn> void forEachInRange (Fn&& fn, int begin, int end, bool byEnd) const
    {
        auto it = notes.begin();
        if (byEnd)
            while (it != notes.end() && (*it)->endTick <= begin) ++it;
        else
            it = lowerBound (begin);
        for (; it != notes.end() && (*it)->startTick < end; ++it)
            fn (*it);
    }
    std::vector<RiffNotePtr> collectInRange (int begin, int end, bool startInside) const;
    int getMaxEnd() const;

    const std::vector<RiffNotePtr>& getNotes() const noexcept { return notes; }
    Iterator begin() const noexcept { return notes.begin(); }
    Iterator end() const noexcept { return notes.end(); }
    bool isEmpty() const noexcept { return notes.empty(); }
    int size() const noexcept { return (int) notes.size(); }
    const juce::SparseSet<int>& getOverlaps() const noexcept { return overlaps; }

private:
    Iterator lowerBound (int tick) const;
    bool keyLess (const VTRiffNote& a, const VTRiffNote& b) const noexcept;
    std::vector<RiffNotePtr>::iterator insertionPlace (const VTRiffNote& note);

    std::vector<RiffNotePtr> notes;
    juce::SparseSet<int> overlaps;
    mutable juce::ReadWriteLock lock;
    bool orderByPitch = false;
    int laneIndex = 0;
    std::function<const StrumBlockList&()> strumSource;
    int deferDepth = 0;
    bool sortPending = false, overlapsPending = false;
};

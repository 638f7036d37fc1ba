// The riff document's note, string and track operations: they keep the lanes and tracks
// consistent when notes and blocks are added, removed, moved, re-fingered or re-tuned.
// Message thread; each lane change is made under the lane's write lock, each track change
// under the track's write lock.

#include "riff/VTRiff.h"
#include "riff/VTRiffer.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace
{
// The re-pitching functions below leave these notes alone, because they compute a pitch as open
// string plus fret.
bool isHarmonic (const VTRiffNote& n)
{
    return n.getProperty (notePropArticulation) == riffLanes::naturalHarmonic;
}

// The string must be 0..5, otherwise the index misses the string lanes, so hasStringLane is
// checked before it is used. String 5 gives lane 54.
int stringLaneOf (const VTRiffNote& n) { return riffLanes::firstStringLane + n.getString(); }
bool hasStringLane (const VTRiffNote& n) { return n.isToneNote() && n.getString() >= 0 && n.getString() < 6; }
// The legato and FX lanes count as pitch lanes here, so legato and FX notes pass through the same
// code as tone notes but sit in a single lane.
bool hasPitchLane (const VTRiffNote& n) { return n.getPitchIndex() >= 0 && n.getPitchIndex() <= riffLanes::fxLane; }
} // namespace

//==============================================================================
void VTRiff::addNote (const RiffNotePtr& note)
{
    if (note == nullptr)
        return;
    // The lanes are chosen from the note's current pitch index and string, so both must be set
    // before the call. String links are not made here; linkStringNotes does that for a tick range.
    if (hasPitchLane (*note))
        noteLanes[(size_t) note->getPitchIndex()].insert (note);
    if (hasStringLane (*note))
        noteLanes[(size_t) stringLaneOf (*note)].insert (note);
}

void VTRiff::addNotes (const std::vector<RiffNotePtr>& notes)
{
    // Grouped by lane so that each lane is changed in one step. Three notes of MIDI 40 on string 1
    // form two groups of three, for lanes 2 and 50: two insertMany calls instead of six inserts.
    std::map<int, std::vector<RiffNotePtr>> byLane;
    for (const auto& note : notes)
    {
        if (note == nullptr)
            continue;
        if (hasPitchLane (*note))
            byLane[note->getPitchIndex()].push_back (note);
        if (hasStringLane (*note))
            byLane[stringLaneOf (*note)].push_back (note);
    }
    for (auto& [lane, laneNotes] : byLane)
        noteLanes[(size_t) lane].insertMany (laneNotes);
}

// The links are plain pointers, so both neighbours must let go of the note. They are not joined to
// each other: taking B out of A-B-C leaves A without a next and C without a previous note until
// linkStringNotes runs over that range.
void VTRiff::unlinkToneNote (VTRiffToneNote& note)
{
    if (auto* previous = note.previousOnString)
        setStringLinks (*previous, nullptr, previous->previousOnString);
    if (auto* next = note.nextOnString)
        setStringLinks (*next, next->nextOnString, nullptr);
    setStringLinks (note, nullptr, nullptr);
}

void VTRiff::setStringLinks (VTRiffToneNote& note, VTRiffToneNote* next, VTRiffToneNote* previous)
{
    // Unchanged links return before a lock is taken, which matters because linkStringNotes calls
    // this for many notes whose links stay the same.
    if (note.nextOnString == next && note.previousOnString == previous)
        return;
    // Both pointers are written within one hold of the lock, so a reader under the same lock never
    // sees a new next note beside an old previous one.
    auto assign = [&] { note.nextOnString = next; note.previousOnString = previous; };
    if (note.ownerStrumBlock != nullptr)
    {
        const juce::SpinLock::ScopedLockType sl (note.ownerStrumBlock->getNoteLock());
        assign();
    }
    else if (hasPitchLane (note))
    {
        const juce::ScopedWriteLock sl (noteLanes[(size_t) note.getPitchIndex()].getLock());
        assign();
    }
    else
    {
        assign();
    }
}

void VTRiff::removeNote (const RiffNotePtr& note)
{
    if (note == nullptr)
        return;
    // The lanes are found from the note's present pitch index and string. Change either only after
    // the removal, or the note stays behind in its old lane.
    if (hasPitchLane (*note))
        noteLanes[(size_t) note->getPitchIndex()].remove (note);
    if (hasStringLane (*note))
    {
        noteLanes[(size_t) stringLaneOf (*note)].remove (note);
        // The cast is valid because hasStringLane has already checked that this is a tone note.
        unlinkToneNote (static_cast<VTRiffToneNote&> (*note));
    }
}

void VTRiff::insertNoteIntoLane (const RiffNotePtr& note, bool pitchLane)
{
    if (note == nullptr)
        return;
    if (pitchLane && hasPitchLane (*note))
        noteLanes[(size_t) note->getPitchIndex()].insert (note);
    else if (! pitchLane && hasStringLane (*note))
        noteLanes[(size_t) stringLaneOf (*note)].insert (note);
}

// Unlike removeNote, this leaves the string links alone. To move a note between lanes, call it
// before changing the pitch index or string and insertNoteIntoLane afterwards, as both look up the
// lane from the note's current values.
void VTRiff::removeNoteFromLane (const RiffNotePtr& note, bool pitchLane)
{
    if (note == nullptr)
        return;
    if (pitchLane && hasPitchLane (*note))
        noteLanes[(size_t) note->getPitchIndex()].remove (note);
    else if (! pitchLane && hasStringLane (*note))
        noteLanes[(size_t) stringLaneOf (*note)].remove (note);
}

void VTRiff::setNoteEnd (const RiffNotePtr& note, int endTick)
{
    if (note == nullptr || note->endTick == endTick)
        return;
    // Only the start decides a note's place in time order, so a new end needs fresh overlap sets
    // but no sort. String links that depend on the end are not remade here.
    note->endTick = endTick;
    if (hasStringLane (*note))
        noteLanes[(size_t) stringLaneOf (*note)].rebuildOverlaps();
    if (hasPitchLane (*note))
        noteLanes[(size_t) note->getPitchIndex()].rebuildOverlaps();
}

// A tone note is one object in two lanes, so its start may be written only once. The string lane
// writes it, and the pitch lane then just moves the note to its new place. Legato and FX notes sit
// in one lane, which does both.
void VTRiff::setNoteStart (const RiffNotePtr& note, int startTick)
{
    if (note == nullptr || note->startTick == startTick)
        return;

    if (note->isToneNote())
    {
        // A tone note without a valid string keeps its old start, because the string lane is what
        // would write it.
        if (! hasStringLane (*note))
            return;
        auto& stringLane = noteLanes[(size_t) stringLaneOf (*note)];
        // Found while the pitch lane is still in order; one note then moves, no full re-sort.
        auto* pitchLane = hasPitchLane (*note) ? &noteLanes[(size_t) note->getPitchIndex()] : nullptr;
        RiffNoteLane::Iterator pitchPosition;
        bool pitchFound = false;
        if (pitchLane != nullptr && ! pitchLane->isDeferringUpkeep())
        {
            // The position stays valid until the reposition below, as only the string lane changes
            // in between.
            pitchPosition = pitchLane->find (note.get());
            pitchFound = pitchPosition != pitchLane->end();
        }
        if (stringLane.isDeferringUpkeep())
        {
            stringLane.setNoteStartDeferred (*note, startTick);
        }
        else
        {
            auto it = stringLane.find (note.get());
            // Leaves before the start has changed, so neither lane falls out of order when the
            // note is not in its string lane.
            if (it == stringLane.end())
                return;
            stringLane.setNoteStart (it, startTick);
        }
        if (pitchLane != nullptr)
        {
            // Reached while upkeep is deferred, or when the note was not in its pitch lane. No
            // known position can be moved, so the whole lane is put in order, which a deferring
            // lane postpones to the end of the scope.
            if (! pitchFound)
            {
                pitchLane->sort();
                pitchLane->rebuildOverlaps();
            }
            else
                pitchLane->reposition (pitchPosition);
        }
        return;
    }

    if (hasPitchLane (*note))
    {
        auto& lane = noteLanes[(size_t) note->getPitchIndex()];
        if (lane.isDeferringUpkeep())
        {
            lane.setNoteStartDeferred (*note, startTick);
            return;
        }
        auto it = lane.find (note.get());
        if (it != lane.end())
            lane.setNoteStart (it, startTick);
    }
}

RiffNotePtr VTRiff::getNextInPitchLane (const RiffNotePtr& note) const
{
    if (note == nullptr || ! hasPitchLane (*note))
        return nullptr;
    const auto& lane = noteLanes[(size_t) note->getPitchIndex()];
    auto it = lane.find (note.get());
    // The second test covers the last note of the lane, which has no successor.
    if (it == lane.end() || it + 1 == lane.end())
        return nullptr;
    return *(it + 1);
}

RiffNotePtr VTRiff::findNoteInLaneAt (int lane, int tick) const
{
    if (lane < 0 || lane >= numNoteLanes)
        return nullptr;
    return noteLanes[(size_t) lane].getNoteAt (tick);
}

std::vector<RiffNotePtr> VTRiff::collectNotes (bool includeMuted, bool sortByStart, const std::vector<int>& lanes) const
{
    std::vector<RiffNotePtr> result;
    // The six string lanes are always taken, and the lanes asked for come on top. Tone notes also
    // sit in pitch lanes, so naming a pitch lane returns them twice; the legato and FX lanes add
    // no such duplicates.
    auto take = [&] (const RiffNoteLane& lane)
    {
        for (const auto& n : lane.getNotes())
            if (includeMuted || ! n->muted)
                result.push_back (n);
    };
    for (int s = 0; s < 6; ++s)
        take (noteLanes[(size_t) (riffLanes::firstStringLane + s)]);
    for (int lane : lanes)
        if (lane >= 0 && lane < numNoteLanes)
            take (noteLanes[(size_t) lane]);
    // A stable sort keeps notes with the same start in the order they were collected: strings 0 to
    // 5 first, then the requested lanes.
    if (sortByStart)
        std::stable_sort (result.begin(), result.end(), [] (const RiffNotePtr& a, const RiffNotePtr& b) { return a->startTick < b->startTick; });
    return result;
}

std::vector<StringNoteSpan> VTRiff::collectStringNoteSpans() const
{
    std::vector<StringNoteSpan> spans;
    for (int s = 0; s < 6; ++s)
    {
        for (const auto& n : noteLanes[(size_t) (riffLanes::firstStringLane + s)].getNotes())
        {
            if (n->muted)
                continue;
            StringNoteSpan span;
            span.start = n->startTick;
            // Keeps the length from going negative: a note with start 480 and end 470 becomes a
            // span of 480 to 480 with length 0.
            span.end = std::max (n->startTick, n->endTick);
            span.velocity = n->velocity;
            span.articulation = n->getProperty (notePropArticulation);
            span.pitchIndex = n->getPitchIndex();
            span.stringIndex = n->getString();
            span.length = span.end - span.start;
            spans.push_back (span);
        }
    }
    std::stable_sort (spans.begin(), spans.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    return spans;
}

std::vector<RiffNotePtr> VTRiff::collectNaturalHarmonicNotes (const std::vector<RiffNotePtr>& notes)
{
    std::vector<RiffNotePtr> result;
    for (const auto& n : notes)
        if (n != nullptr && n->isToneNote() && isHarmonic (*n))
            result.push_back (n);
    return result;
}

//==============================================================================
void VTRiff::findStringAndFret (const VTRiffer& riffer, int& string, int& fret, int pitch, int tick,
                                const VTRiffNote* excluded) const
{
    // The numbered rules below are tried in order and the first that yields a position ends the
    // search. Both results stay -1 when none does, which callers must expect.
    string = fret = -1;
    const auto& order = riffer.getStringOrder();
    auto open = [&riffer] (int s) { return riffer.getOpenStringPitch (s); };
    auto playable = [&riffer] (int s, int f) { return riffer.isPlayablePosition (s, f, false); };

    // 1. Below the guitar.
    if (! order.empty() && pitch < open (order.front()))
    {
        // The fret comes out negative here: with string 0 open at 40, MIDI 38 gives fret -2. An
        // empty string order skips this rule.
        string = 0;
        fret = pitch - open (0);
        return;
    }

    // 2. Under a chord block: a string from the chord's base fret upward.
    if (auto block = findChordBlockAt (tick))
    {
        // 99 stands for no fret from 1 to 20 found in the chord.
        int baseFret = 99, highest = -1;
        for (int f : block->chord.frets)
        {
            highest = std::max (highest, f);
            if (f >= 1 && f <= 20)
                baseFret = std::min (baseFret, f);
        }
        // A chord that stays within the first four frets is treated as an open position, so open
        // strings may be used. Frets 5 7 7 6 5 5 keep base fret 5, while a chord whose highest
        // fret is 3 gets 0.
        if (baseFret == 99 || highest <= 4)
            baseFret = 0;
        int chosen = 0;
        // Searches from the back of the string order. With strings 0..5 open at 40, 45, 50, 55, 59
        // and 64 in that order and base fret 5, MIDI 64 skips string 5 (69) and lands on string 4,
        // fret 5. If no string fits, string 0 is taken.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            if (open (*it) + baseFret <= pitch)
            {
                chosen = *it;
                break;
            }
        }
        string = chosen;
        fret = pitch - open (chosen);
        return;
    }

    auto laneOf = [this] (int s) -> const RiffNoteLane& { return noteLanes[(size_t) (riffLanes::firstStringLane + s)]; };
    auto previousOn = [&] (int s) { return laneOf (s).findPreviousNote (tick + 1, true, excluded); };

    // 3. Between the neighbours on a string.
    for (int s = 0; s < 6; ++s)
    {
        const auto before = previousOn (s);
        const auto after = laneOf (s).findNextNote (tick - 1, true, excluded);
        // A missing neighbour counts as the open string. With string 1 open at 45, a note of MIDI
        // 50 before and none after, the string accepts 45..50, so MIDI 48 gets fret 3. A string
        // with no neighbours accepts only its open pitch.
        const int a = before != nullptr ? before->getMidiNote() : open (s);
        const int b = after != nullptr ? after->getMidiNote() : open (s);
        if (pitch >= std::min (a, b) && pitch <= std::max (a, b))
        {
            string = s;
            fret = pitch - open (s);
            return;
        }
    }

    // 4. An empty bar: the highest string that can play it.
    const int measureTicks = std::max (1, riffer.getTicksPerMeasure());
    // Only the bar up to the tick is examined: with 1920 ticks per measure, tick 2500 searches
    // from 1920 to 2501, so notes later in the bar do not stop it from counting as empty.
    const int measureStart = tick - (tick % measureTicks);
    bool barHasNotes = false;
    for (int s = 0; s < 6 && ! barHasNotes; ++s)
        barHasNotes = laneOf (s).hasNoteBetween (measureStart, tick + 1);
    if (! barHasNotes)
    {
        // If no string can play the pitch, the search goes on to the next rule instead of ending
        // here.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            if (playable (*it, pitch - open (*it)))
            {
                string = *it;
                fret = pitch - open (*it);
                return;
            }
        }
    }

    // 5. Nearest to the last note played.
    RiffNotePtr last;
    // The strict comparison keeps the lower string index when the last notes on two strings start
    // together.
    for (int s = 0; s < 6; ++s)
        if (auto p = previousOn (s); p != nullptr && (last == nullptr || p->startTick > last->startTick))
            last = p;

    if (last != nullptr)
    {
        const int f = last->getProperty (notePropFret);
        int candidate = order.empty() ? 0 : order.front();
        int best = std::abs (pitch - open (candidate) - f);
        for (size_t i = 1; i < order.size(); ++i)
        {
            const int s = order[i];
            if (! playable (s, pitch - open (s)))
                continue;
            const int d = std::abs (pitch - open (s) - f);
            // On a tie the later string in the order wins. With a last fret of 5, strings open at
            // 45, 50 and 55 and MIDI 57, the frets 12, 7 and 2 are 7, 2 and 3 away, so the string
            // open at 50 is chosen.
            if (d <= best)
            {
                candidate = s;
                best = d;
            }
        }
        // The first string of the order became the candidate without a test, so it is checked
        // here. If it fails, string and fret stay -1.
        if (playable (candidate, pitch - open (candidate)))
        {
            string = candidate;
            fret = pitch - open (candidate);
        }
        return;
    }

    for (int s = 0; s < 6; ++s)
    {
        if (playable (s, pitch - open (s)))
        {
            string = s;
            fret = pitch - open (s);
            return;
        }
    }
}

RiffNotePtr VTRiff::createNoteForLane (VTRiffer& riffer, int tick, int velocity, int lane) const
{
    if (lane == riffLanes::legatoLane)
        return riffer.createLegatoNote (0, velocity, tick, tick + 1);
    if (lane == riffLanes::fxLane)
        return riffer.createFXNote (velocity, 6, tick, tick + 1);

    int string = -1, fret = -1;
    // Pitch lanes count up from the lowest pitch, so lane 2 stands for MIDI 40.
    const int pitch = lane + riffLanes::lowestPitch;
    findStringAndFret (riffer, string, fret, pitch, tick, nullptr);
    auto note = riffer.createToneNote (tick, velocity, string, fret);
    if (string < 0)
    {
        // No string found: the note keeps its pitch (on the open-pitch fallback of 40).
        note->fret = pitch - 40;
        // Makes the clicked lane the note's pitch lane, where addNote will look for it. Lane 10,
        // MIDI 48, is stored with fret 8.
        note->setPitchIndex (lane);
    }
    return note;
}

//==============================================================================
void VTRiff::linkStringNotes (int s, int from, int to)
{
    if (s < 0 || s > 5)
        return;
    if (upkeepDepth > 0)
    {
        // The lanes may be out of order until the deferral ends: link then.
        auto& pending = pendingLinks[(size_t) s];
        // Requests for one string merge into a single range covering them all: 480..960 and then
        // 1920..2400 become 480..2400. An entry whose end is not above its start is empty and is
        // simply replaced.
        pending = pending.second > pending.first ? std::make_pair (std::min (pending.first, from), std::max (pending.second, to))
                                                 : std::make_pair (from, to);
        return;
    }

    std::vector<VTRiffToneNote*> notes;
    for (const auto& n : noteLanes[(size_t) (riffLanes::firstStringLane + s)].getNotes())
        if (! n->muted)
            notes.push_back (static_cast<VTRiffToneNote*> (n.get()));

    bool fromStrums = false;
    // Notes generated by strum blocks sound on the same strings without being read from the lane
    // here, so they are merged in to find each note's real neighbours.
    for (const auto& block : strumBlocks)
    {
        if (block->muted)
            continue;
        if (auto n = block->getNoteForString (s))
        {
            notes.push_back (n.get());
            fromStrums = true;
        }
    }
    // The lane's notes are already in order, so a sort is needed only when strum notes were
    // appended behind them.
    if (fromStrums)
        std::stable_sort (notes.begin(), notes.end(), [] (auto* a, auto* b) { return a->startTick < b->startTick; });

    if (notes.size() == 1)
    {
        setStringLinks (*notes.front(), nullptr, nullptr);
        return;
    }

    size_t first = 0;
    // Muted lane notes and muted blocks were filtered out above, so a muted note found here comes
    // from a strum block that is not muted itself.
    while (first < notes.size() && notes[first]->muted)
    {
        setStringLinks (*notes[first], nullptr, nullptr);
        ++first;
    }
    if (first >= notes.size())
        return;

    auto* current = notes[first];
    // The outer ends are cleared whatever the range, since nothing precedes the first note or
    // follows the last one.
    setStringLinks (*current, current->nextOnString, nullptr);
    setStringLinks (*notes.back(), nullptr, notes.back()->previousOnString);

    for (size_t i = first + 1; i < notes.size(); ++i)
    {
        auto* next = notes[i];
        if (next->muted)
        {
            // A muted note loses its links and current stays where it is, so the notes on either
            // side of it can be linked directly.
            setStringLinks (*next, nullptr, nullptr);
            continue;
        }
        // Only pairs touching the range are decided again; links elsewhere on the string stay as
        // they are.
        if (current->overlaps (from, to) || next->overlaps (from, to))
        {
            const bool linked = current->overlapsStartOf (*next);
            // Each call changes one side and passes the other through, so the link between the two
            // notes is made or cut in both directions together.
            setStringLinks (*current, linked ? next : nullptr, current->previousOnString);
            setStringLinks (*next, next->nextOnString, linked ? current : nullptr);
        }
        current = next;
    }
}

void VTRiff::linkDeferredStringNotes()
{
    for (int s = 0; s < 6; ++s)
    {
        // The request is emptied before it is carried out. The last scope has closed by then, so
        // linkStringNotes does the work instead of storing the range again.
        const auto range = std::exchange (pendingLinks[(size_t) s], std::make_pair (0, 0));
        if (range.second > range.first)
            linkStringNotes (s, range.first, range.second);
    }
}

void VTRiff::linkAllStringNotes (int from, int to)
{
    if (to <= from)
        return;
    for (int s = 0; s < 6; ++s)
        linkStringNotes (s, from, to);
}

void VTRiff::repitchStringNotes (VTRiffer& riffer, int s)
{
    if (s < 0 || s > 5)
        return;
    auto& lane = noteLanes[(size_t) (riffLanes::firstStringLane + s)];
    for (const auto& n : lane.getNotes())
    {
        if (! isHarmonic (*n))
        {
            // The pitch index is open string plus fret, counted from the lowest pitch: open 40 and
            // fret 3 give 43 - 38 = 5.
            n->setPitchIndex (riffer.getOpenStringPitch (s) + n->getProperty (notePropFret) - riffLanes::lowestPitch);
            n->setString (s);
            n->renderMidi();
        }
    }
    std::vector<RiffNotePtr> toPitchLanes (lane.begin(), lane.end());
    // Harmonics are inserted too, with their pitch unchanged. Old pitch-lane entries are not
    // removed here, and the previous indexes are gone by now, so they must be taken out before
    // this call.
    for (const auto& n : toPitchLanes)
        if (hasPitchLane (*n))
            noteLanes[(size_t) n->getPitchIndex()].insert (n);
}

void VTRiff::retuneString (VTRiffer& riffer, int string)
{
    // Every pitch lane is emptied and refilled from the string lanes, so no note needs to be
    // searched for under its old pitch. The legato and FX lanes are not touched.
    for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
        noteLanes[(size_t) lane].clear();

    std::vector<RiffNotePtr> all;
    for (int s = 0; s < 6; ++s)
    {
        auto& lane = noteLanes[(size_t) (riffLanes::firstStringLane + s)];
        for (const auto& n : lane.getNotes())
        {
            // Only the retuned string gets new pitches, but the notes of all six are collected,
            // because their pitch lanes were emptied as well.
            if (s == string && ! isHarmonic (*n))
            {
                n->setPitchIndex (riffer.getOpenStringPitch (s) + n->getProperty (notePropFret) - riffLanes::lowestPitch);
                n->setString (s);
                n->renderMidi();
            }
            all.push_back (n);
        }
    }

    std::map<int, std::vector<RiffNotePtr>> byPitch;
    for (const auto& n : all)
        if (n->getPitchIndex() >= 0 && n->getPitchIndex() < riffLanes::numPitchLanes)
            byPitch[n->getPitchIndex()].push_back (n);
    for (auto& [lane, notes] : byPitch)
        noteLanes[(size_t) lane].insertMany (notes);

    for (const auto& block : strumBlocks)
        block->refresh();

    riffer.markDirty (riffElementToneNote);
}

//==============================================================================
void VTRiff::addStrumBlock (const StrumBlockPtr& block)
{
    if (block == nullptr)
        return;
    const juce::ScopedWriteLock sl (strumBlockLock);
    // Appended without regard to order. Call sortStrumBlocks before using the range queries or
    // findPreviousChordStrum, which rely on ascending starts.
    strumBlocks.push_back (block);
}

void VTRiff::removeStrumBlock (const StrumBlockPtr& block)
{
    const juce::ScopedWriteLock sl (strumBlockLock);
    auto it = std::find (strumBlocks.begin(), strumBlocks.end(), block);
    if (it != strumBlocks.end())
        strumBlocks.erase (it);
}

void VTRiff::sortStrumBlocks()
{
    const juce::ScopedWriteLock sl (strumBlockLock);
    std::stable_sort (strumBlocks.begin(), strumBlocks.end(), [] (const StrumBlockPtr& a, const StrumBlockPtr& b) { return a->startTick < b->startTick; });
}

StrumBlockList VTRiff::getStrumBlocksInRange (int from, int to) const
{
    StrumBlockList result;
    if (to <= from)
        return result;
    for (const auto& b : strumBlocks)
    {
        // Ascending starts allow the search to stop here. Only blocks that start inside the range
        // are returned: for 480..1920, a block from 0 to 960 is left out, though
        // hasStrumBlockInRange counts it.
        if (b->startTick >= to)
            break;
        if (b->startTick >= from)
            result.push_back (b);
    }
    return result;
}

bool VTRiff::hasStrumBlockInRange (int from, int to) const
{
    if (to <= from)
        return false;
    for (const auto& b : strumBlocks)
    {
        if (b->startTick >= to)
            break;
        if (b->endTick > from)
            return true;
    }
    return false;
}

StrumBlockPtr VTRiff::findStrumBlockAt (int tick, int pitchIndex) const
{
    for (const auto& b : strumBlocks)
    {
        // The end is exclusive, so a tick where one block ends and another begins belongs to the
        // later one.
        if (! (b->startTick <= tick && tick < b->endTick))
            continue;
        const int type = b->getStrumType();
        // Chord strums are hit anywhere between their lowest and highest pitch, while the two mute
        // kinds are hit only on one fixed pitch index each.
        if ((type <= VTRiffStrumBlock::typeUp && pitchIndex >= b->getMinPitch() && pitchIndex <= b->getMaxPitch())
            || (type == VTRiffStrumBlock::typeMute2 && pitchIndex == 4)
            || (type == VTRiffStrumBlock::typeMute1 && pitchIndex == 3))
            return b;
    }
    return nullptr;
}

StrumBlockPtr VTRiff::findPreviousChordStrum (int tick) const
{
    // Finds the first block starting at or after the tick, so the walk back begins with blocks
    // that start strictly earlier. Mute strums are passed over.
    auto it = std::lower_bound (strumBlocks.begin(), strumBlocks.end(), tick,
                                [] (const StrumBlockPtr& b, int t) { return b->startTick < t; });
    while (it != strumBlocks.begin())
    {
        --it;
        if (! (*it)->isMuteStrum())
            return *it;
    }
    return nullptr;
}

StrumBlockPtr VTRiff::findStrumBlockIf (const std::function<bool (const VTRiffStrumBlock&)>& predicate) const
{
    for (const auto& b : strumBlocks)
        if (predicate (*b))
            return b;
    return nullptr;
}

const GuitarChord& VTRiff::getChordForStrum (const VTRiffStrumBlock& block) const
{
    // The chord is looked up at the strum's end tick, not its start. The returned reference points
    // into a block of the track or at the key chord, so it must not be kept after that block is
    // removed.
    if (auto c = findChordBlockAt (block.getStrumEndTick()))
        return c->chord;
    return keyChord;
}

//==============================================================================
void VTRiff::addChordBlock (const ChordBlockPtr& block)
{
    if (block == nullptr)
        return;
    // Kept in order of begin (after blocks of the same begin): lookups search it.
    const juce::ScopedWriteLock sl (chordBlockLock);
    const auto place = std::upper_bound (chordBlocks.begin(), chordBlocks.end(), block->beginTick,
                                         [] (int t, const ChordBlockPtr& b) { return t < b->beginTick; });
    chordBlocks.insert (place, block);
}

void VTRiff::removeChordBlock (const ChordBlockPtr& block)
{
    const juce::ScopedWriteLock sl (chordBlockLock);
    auto it = std::find (chordBlocks.begin(), chordBlocks.end(), block);
    if (it != chordBlocks.end())
        chordBlocks.erase (it);
}

void VTRiff::sortChordBlocks()
{
    const juce::ScopedWriteLock sl (chordBlockLock);
    // Needed after begin ticks are changed in place, since the binary searches below depend on
    // this order. Blocks with equal begins keep their relative order.
    std::stable_sort (chordBlocks.begin(), chordBlocks.end(), [] (const ChordBlockPtr& a, const ChordBlockPtr& b) { return a->beginTick < b->beginTick; });
}

std::vector<ChordBlockPtr> VTRiff::getChordBlocksInRange (int from, int to) const
{
    std::vector<ChordBlockPtr> result;
    for (const auto& b : chordBlocks)
    {
        // Selected blocks are left out, so an empty result does not mean that the range holds no
        // chord block.
        if (b->selected)
            continue;
        if (b->beginTick >= to)
            break;
        if (b->overlaps (from, to))
            result.push_back (b);
    }
    return result;
}

ChordBlockPtr VTRiff::findChordBlockFrom (int tick) const
{
    // A block beginning exactly at the tick counts here but not in findChordBlockBefore. With
    // blocks at 0, 960 and 1920, tick 960 gives the block at 960 here and the one at 0 there.
    auto it = std::lower_bound (chordBlocks.begin(), chordBlocks.end(), tick,
                                [] (const ChordBlockPtr& b, int t) { return b->beginTick < t; });
    return it == chordBlocks.end() ? nullptr : *it;
}

ChordBlockPtr VTRiff::findChordBlockBefore (int tick) const
{
    auto it = std::lower_bound (chordBlocks.begin(), chordBlocks.end(), tick,
                                [] (const ChordBlockPtr& b, int t) { return b->beginTick < t; });
    // The block found may already have ended before the tick; use findChordBlockAt for the one
    // that covers it.
    return it == chordBlocks.begin() ? nullptr : *(it - 1);
}

ChordBlockPtr VTRiff::findChordBlockAt (int tick) const
{
    // Where blocks overlap, the one that comes first in the track wins; a tick in a gap gives
    // null.
    for (const auto& b : chordBlocks)
        if (b->contains (tick))
            return b;
    return nullptr;
}

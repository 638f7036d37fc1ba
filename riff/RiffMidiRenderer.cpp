/*
 * Turns a riff's tone notes and strum blocks into timed note pairs, with key switches placed ahead
 * of the notes they set up and strum markers in a separate list. renderToneNotes drives it:
 * collect copies the sounding notes, schedule decides which switches each copy needs and when, and
 * emit writes the result. The steps share noteCopies and schedules, which run in parallel by index
 * once the copies are sorted by start. Timing changes stay in the schedules, so the riff's own
 * notes keep their ticks. Other note lanes and chord names take separate paths without scheduling.
 */
#include "riff/RiffMidiRenderer.h"

#include "riff/VTRiff.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int switchLength = 30;

// A note-on with velocity 0 counts as no switch. The size is tested first because shorter messages
// have no velocity byte to read.
bool isSwitchPresent (const juce::MidiMessage& on)
{
    return on.getRawDataSize() >= 3 && (on.getRawData()[0] & 0xF0) == 0x90 && on.getRawData()[2] != 0;
}

void addPair (NoteHolderList& list, int key, int onVelocity, int offVelocity, int on, int off, int string)
{
    addMidiNotePair (list, makeRiffNoteMessage (true, key, onVelocity, (double) on),
                     makeRiffNoteMessage (false, key, offVelocity, (double) off), string);
}

void addPair (NoteHolderList& list, const juce::MidiMessage& on, const juce::MidiMessage& off, int onTick, int offTick, int string)
{
    addMidiNotePair (list, on.withTimeStamp ((double) onTick), off.withTimeStamp ((double) offTick), string);
}
} // namespace

RiffMidiRenderer::RiffMidiRenderer (const VTRiff& r) : riff (r) {}

void RiffMidiRenderer::renderToneNotes (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents)
{
    collect (toneEvents, markerEvents);
    if (! noteCopies.empty())
    {
        schedule();
        emit (toneEvents, markerEvents);
    }
    // collect adds markers block by block and emit adds them note by note, so only this sort puts
    // them in time order. Being stable, it keeps markers on one tick in the order they were added.
    std::stable_sort (markerEvents.begin(), markerEvents.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.getTime() < b.getTime(); });
}

void RiffMidiRenderer::collect (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents)
{
    noteCopies.clear();
    // Edits change notes in place: the copies are taken between two edits.
    const juce::ScopedReadLock edits (riff.getNoteEditLock());

    // Muted notes are counted too, so this is an upper bound for the lane notes plus some slack.
    size_t reserveCount = 16;
    for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
    {
        const auto& l = riff.getLane (lane);
        const RiffNoteLane::ScopedRead read (l);
        reserveCount += (size_t) l.size();
    }
    noteCopies.reserve (reserveCount);

    for (int lane = 0; lane < riffLanes::numPitchLanes; ++lane)
    {
        const auto& l = riff.getLane (lane);
        const RiffNoteLane::ScopedRead read (l);
        for (const auto& n : l.getNotes())
            if (! n->muted && n->isToneNote())
                noteCopies.push_back (static_cast<const VTRiffToneNote&> (*n));
    }

    const juce::ScopedReadLock blocksRead (riff.getStrumBlockLock());
    noteCopies.reserve (noteCopies.size() + 6 * riff.getStrumBlocks().size());
    // Only up strokes advance pickCounter; down strokes read it. Alternating strokes give 93, 94
    // four times, then 95, 96 four times, and the eighth up stroke wraps the counter to 0.
    int pickCounter = 0, muteCounter = 0;
    for (const auto& block : riff.getStrumBlocks())
    {
        if (block->muted)
            continue;
        const int begin = block->startTick;
        const int velocity = (int) riffVelocityByte (block->velocity);
        const int type = block->getStrumType();

        if (type <= VTRiffStrumBlock::typeUp && block->getStrumTimeMs() < 300)
        {
            int key;
            if (type == VTRiffStrumBlock::typeUp)
            {
                key = pickCounter < 4 ? 94 : 96;
                pickCounter = (pickCounter + 1) % 8;
            }
            else
            {
                key = pickCounter < 4 ? 93 : 95;
            }
            addPair (toneEvents, key, velocity, 80, begin + 2, begin + 30, -1);
        }

        if (block->getReleaseMode() == 1)
            markerEvents.emplace_back (juce::MidiMessage::controllerEvent (1, 118, 10).withTimeStamp ((double) (block->endTick - 1)));

        // Block notes join the lane notes in one list, so the later passes handle strummed and
        // single notes alike.
        block->collectRenderNotes (noteCopies);

        if (type == VTRiffStrumBlock::typeMute2)
        {
            addPair (toneEvents, 92, velocity, 80, begin + 2, block->endTick, -1);
        }
        else if (type == VTRiffStrumBlock::typeMute1)
        {
            addPair (toneEvents, 91, 30, 30, begin + 1, begin + 31, -1);
            // Successive blocks of this type cycle through keys 93 to 96.
            addPair (toneEvents, 93 + muteCounter, velocity, 80, begin + 3, block->endTick, -1);
            muteCounter = (muteCounter + 1) % 4;
        }
    }
}

//==============================================================================
int RiffMidiRenderer::latestEarlierOnString (int index) const
{
    // Relies on the sort by start: the first match going backwards is the closest predecessor on
    // the string, possibly one with the same start tick.
    const int s = noteCopies[(size_t) index].getString();
    for (int j = index - 1; j >= 0; --j)
        if (noteCopies[(size_t) j].getString() == s)
            return j;
    return -1;
}

void RiffMidiRenderer::schedule()
{
    std::stable_sort (noteCopies.begin(), noteCopies.end(),
                      [] (const VTRiffToneNote& a, const VTRiffToneNote& b) { return a.startTick < b.startTick; });

    const int n = (int) noteCopies.size();
    schedules.assign ((size_t) n, {});

    // Messages from the fields (a note that was never rendered still plays), then the
    // initial times and the next overlapping note on each string.
    std::array<int, 8> laterOnString;
    // One slot per string, shifted by one so that string -1 lands in slot 0. Walking the notes
    // backwards leaves in each slot the next note to start on that string.
    laterOnString.fill (-1);
    for (int i = n - 1; i >= 0; --i)
    {
        auto& note = noteCopies[(size_t) i];
        // Must come before the keys are read below, since they are taken from the messages' raw
        // bytes.
        note.renderMidi();
        auto& s = schedules[(size_t) i];
        s.on = note.startTick;
        s.off = note.endTick;
        s.articulation = s.release = s.string = note.startTick;
        s.emitArticulation = true;
        s.articulationKey = note.messages.articulationOn.getRawData()[1];
        s.releaseKey = note.messages.releaseOn.getRawData()[1];
        s.releasePresent = isSwitchPresent (note.messages.releaseOn);
        s.stringPresent = isSwitchPresent (note.messages.stringOn);

        const int slot = juce::jlimit (0, 7, note.getString() + 1);
        const int later = laterOnString[(size_t) slot];
        // Emission can trim two ticks off a note, so only a longer overlap counts. A note ending
        // at 480 links to one starting at 477 but not to one at 478.
        if (note.releaseType != 0 && later >= 0 && noteCopies[(size_t) later].startTick < note.endTick - 2)
            s.nextOverlapping = later;
        laterOnString[(size_t) slot] = i;
    }

    // The order matters: repetitionPass reads the release flags and times legatoPass has set, and
    // timingPass needs the final flags to know how many ticks to keep free.
    scheduleFirstNote();
    legatoPass();
    repetitionPass (findLegatoTargets());
    timingPass();
}

void RiffMidiRenderer::scheduleFirstNote()
{
    // Needs at least one note. The note is pushed late enough that its switches never fall before
    // tick 0: with an overlapping successor, a start at 0 gives articulation 0, release 1, string
    // 2 and note 3.
    auto& s = schedules.front();
    if (s.nextOverlapping >= 0)
    {
        s.on = std::max (s.on, 3);
        s.articulation = s.on - 3;
        s.release = s.on - 2;
        s.string = s.on - 1;
        return;
    }

    s.releasePresent = false;
    if (s.stringPresent)
    {
        s.on = std::max (s.on, 2);
        s.articulation = s.on - 2;
        s.string = s.on - 1;
    }
    else
    {
        s.on = std::max (s.on, 1);
        s.articulation = s.on - 1;
    }
}

void RiffMidiRenderer::legatoPass()
{
    const int n = (int) noteCopies.size();
    for (int i = 1; i < n; ++i)
    {
        auto& s = schedules[(size_t) i];
        const auto& note = noteCopies[(size_t) i];
        if (s.nextOverlapping < 0)
            s.releasePresent = false;

        // The same overlap test as in schedule, seen from the later note. A note reached this way
        // continues the earlier one and sends no articulation switch.
        const int f = latestEarlierOnString (i);
        if (f < 0)
            continue;
        const auto& from = noteCopies[(size_t) f];
        if (! (from.endTick - 2 > note.startTick && from.releaseType != 0))
            continue;

        s.emitArticulation = false;
        // The release switch is sent again only when the type changes along the chain, and then 10
        // ticks before the next note: a successor at 480 puts it at 470.
        if (s.nextOverlapping >= 0 && note.releaseType != from.releaseType)
        {
            s.releasePresent = s.releaseKey != 0;
            s.release = noteCopies[(size_t) s.nextOverlapping].startTick - 10;
        }
        else
        {
            s.releasePresent = false;
        }

        // Also silences key 24 on notes without a release type that start between the two linked
        // notes, looking back at most 50 notes.
        for (int j = i - 1, steps = 0; j >= f && steps < 50; --j, ++steps)
            if (noteCopies[(size_t) j].releaseType == 0 && schedules[(size_t) j].articulationKey == 24)
                schedules[(size_t) j].emitArticulation = false;
    }
}

std::set<int> RiffMidiRenderer::findLegatoTargets() const
{
    std::set<int> targets;
    const auto& lane = riff.getLane (riffLanes::legatoLane);
    const RiffNoteLane::ScopedRead read (lane);
    for (const auto& legato : lane.getNotes())
    {
        if (legato->muted)
            continue;
        // The search runs from the latest start, so of several notes sounding across the legato's
        // start the last one begun is chosen. A note starting exactly on that tick does not match.
        // The indices hold only while noteCopies keeps its order.
        for (int i = (int) noteCopies.size() - 1; i >= 0; --i)
        {
            const auto& note = noteCopies[(size_t) i];
            if (note.startTick < legato->startTick && note.endTick > legato->startTick)
            {
                targets.insert (i);
                break;
            }
        }
    }
    return targets;
}

void RiffMidiRenderer::repetitionPass (const std::set<int>& legatoTargets)
{
    const int n = (int) noteCopies.size();
    for (int i = 1; i < n; ++i)
    {
        const auto& a = noteCopies[(size_t) i - 1];
        const auto& b = noteCopies[(size_t) i];
        auto& sa = schedules[(size_t) i - 1];
        auto& sb = schedules[(size_t) i];

        const int key = sa.articulationKey;
        if (a.articulation == b.articulation && key == sb.articulationKey && (key == 24 || key == 25 || key == 26))
        {
            // A repeated switch is dropped unless the previous note was itself reached by an
            // overlap, and so sent no articulation of its own, or a legato note starts during it.
            const int p = latestEarlierOnString (i - 1);
            const bool aFollowsLegato = p >= 0 && noteCopies[(size_t) p].releaseType != 0
                                        && a.startTick < noteCopies[(size_t) p].endTick - 2;
            if (! aFollowsLegato && legatoTargets.count (i - 1) == 0)
                sb.emitArticulation = false;
        }

        if (sa.articulationKey == 27 && sb.articulationKey == 27 && sa.off > sb.on + 2)
            sb.emitArticulation = false;

        // Neighbours on different strings share one release switch. If both releases lie after
        // their notes' starts, the later one is kept; otherwise the earlier one serves both and
        // the second note loses its articulation too.
        if (sb.nextOverlapping >= 0 && sa.releasePresent && sb.releasePresent && sa.releaseKey == sb.releaseKey
            && a.getString() != b.getString())
        {
            if (sb.release > b.startTick && sa.release > a.startTick)
                sa.releasePresent = false;
            else
            {
                sb.releasePresent = false;
                sb.emitArticulation = false;
            }
        }
    }
}

void RiffMidiRenderer::timingPass()
{
    const int n = (int) noteCopies.size();
    for (int i = 1; i < n; ++i)
    {
        auto& s = schedules[(size_t) i];
        const int A = s.emitArticulation ? 1 : 0;
        const int R = s.releasePresent ? 1 : 0;
        const int S = s.stringPresent ? 1 : 0;
        const int P = schedules[(size_t) i - 1].on;
        // Switches and note take one tick each after the previous note-on. With that at 100 and
        // all three switches due, a note at 100 moves to 104, with articulation at 101, release at
        // 102 and string at 103. Chord notes without switches at 480 spread to 480, 481, 482.
        if (s.on - P < A + R + S + 1)
            s.on = P + A + R + S + 1;
        const int h = s.on;
        s.articulation = h - (1 + R + S);
        // A release that legatoPass placed inside the note keeps its time; any other goes just
        // ahead of the string switch and the note.
        if (! (s.release > noteCopies[(size_t) i].startTick))
            s.release = h - (1 + S);
        s.string = h - 1;
    }
}

//==============================================================================
void RiffMidiRenderer::emit (NoteHolderList& toneEvents, std::vector<TimedMessage>& markerEvents)
{
    toneEvents.reserve (toneEvents.size() + noteCopies.size() * 8);
    for (size_t i = 0; i < noteCopies.size(); ++i)
    {
        const auto& note = noteCopies[i];
        const auto& m = note.messages;
        auto s = schedules[i];

        if (s.emitArticulation)
            addPair (toneEvents, m.articulationOn, m.articulationOff, s.articulation, s.articulation + switchLength, -1);
        // Built from releaseKey rather than the note's own message, because legatoPass can turn
        // the switch on from the key alone.
        if (s.releasePresent)
            addPair (toneEvents, makeRiffNoteMessage (true, s.releaseKey, 30, 0.0), makeRiffNoteMessage (false, s.releaseKey, 30, 0.0),
                     s.release, s.release + switchLength, -1);
        if (s.stringPresent)
            addPair (toneEvents, m.stringOn, m.stringOff, s.string, s.string + switchLength, -1);

        if (s.off > s.on + 2)
            s.off -= 2;
        // A note moved later than its own end would leave its note-off before its note-on
        // (a stuck note): it ends one tick after it starts instead.
        if (s.off <= s.on)
            s.off = s.on + 1;
        addPair (toneEvents, m.noteOn, m.noteOff, s.on, s.off, note.getString());

        if (note.strumMarker >= 0)
        {
            // Uses the shifted note-on, so the marker follows a moved note. A nonzero value comes
            // one tick before the note, zero two ticks after it, and a negative one sends nothing.
            const int at = std::max (0, note.strumMarker != 0 ? s.on - 1 : s.on + 2);
            markerEvents.emplace_back (juce::MidiMessage::controllerEvent (1, 118, note.strumMarker & 0x7F).withTimeStamp ((double) at));
        }
        schedules[i] = s;
    }
}

//==============================================================================
void RiffMidiRenderer::renderNoteLane (int laneIndex, NoteHolderList& events) const
{
    const auto& lane = riff.getLane (laneIndex);
    const juce::ScopedReadLock edits (riff.getNoteEditLock());
    const RiffNoteLane::ScopedRead read (lane);
    events.reserve (events.size() + 2 * (size_t) lane.size());
    for (const auto& n : lane.getNotes())
    {
        if (n->muted)
            continue;
        const auto* pair = n->getNoteMessages();
        // Passing true accepts note-ons with velocity 0 as well, unlike isSwitchPresent.
        if (! pair[0].isNoteOn (true))
            continue;   // never rendered: nothing to play yet
        addMidiNotePair (events, pair[0], pair[1], -1);
    }
}

void RiffMidiRenderer::renderChordNames (std::vector<TimedMessage>& events) const
{
    const juce::ScopedReadLock read (riff.getChordBlockLock());
    // Names go out as type 6 text events, the marker type of standard MIDI files, in the order the
    // blocks are stored.
    for (const auto& block : riff.getChordBlocks())
        events.emplace_back (juce::MidiMessage::textMetaEvent (6, block->chord.getName()).withTimeStamp ((double) block->beginTick));
}

/*
 * Holds timed MIDI material in tracks, three note lists and a set of plain events, plays it in
 * windows and writes it as a MIDI file. Writers sort new material and stage it under a spin lock;
 * applyPendingChanges swaps it into the active lists, and writeWindowToMidiBuffer plays those from
 * cursors. Swapped-out buffers stay in the staging area until a writer frees them, which keeps
 * that work off the audio thread. An export copies the active lists and plain events under the
 * lock, then sorts and encodes the copy.
 */
#include "control/VTMidiMessageSequence.h"

#include "platform/XmlContentFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Times that are not numbers sort and play as tick 0, so a bad event cannot break the
    // ordering that sorting and bisection rely on.
    double timeKey (double t) noexcept { return std::isnan (t) ? 0.0 : t; }

    // These two overloads let the same sorting code serve plain events and lists of holder
    // pointers; a holder pointer must not be null.
    juce::MidiMessage& messageOf (TimedMessage& e) noexcept                  { return e.message; }
    juce::MidiMessage& messageOf (std::unique_ptr<NoteHolder>& h) noexcept   { return h->message; }

    /** Runs on the writer side: times that are not numbers become tick 0, then the list is
        sorted stably by time, so the player can rely on time order and bisection. */
    template <typename List, typename GetTime>
    void sortStablyByTime (List& list, GetTime getTime)
    {
        for (auto& e : list)
            if (std::isnan (messageOf (e).getTimeStamp()))
                messageOf (e).setTimeStamp (0.0);

        // Events at equal times keep the order in which they were given. The check first spares a
        // list already in order the sort and its temporary memory.
        const auto before = [&] (const auto& a, const auto& b) { return timeKey (getTime (a)) < timeKey (getTime (b)); };
        if (! std::is_sorted (list.begin(), list.end(), before))
            std::stable_sort (list.begin(), list.end(), before);
    }

    // Bisects for the first event at or after the tick, but never goes past the last index: with
    // times 0, 10 and 20, tick 15 gives 2 and tick 50 also gives 2. The window writer drops such
    // an early event by its time. An empty list, or a tick that is zero, negative or not a number,
    // gives 0.
    template <typename List, typename GetTime>
    std::int32_t firstIndexAtOrAfter (const List& list, double tick, GetTime getTime) noexcept
    {
        if (list.empty() || ! (tick > 0.0))
            return 0;

        const auto it = std::lower_bound (list.begin(), list.end(), tick,
                                          [&] (const auto& e, double t) { return timeKey (getTime (e)) < t; });
        const auto index = (std::int32_t) (it - list.begin());
        return std::min (index, (std::int32_t) list.size() - 1);
    }

    const auto timedTime  = [] (const TimedMessage& e) { return e.getTime(); };
    const auto holderTime = [] (const std::unique_ptr<NoteHolder>& h) { return h->getTime(); };

    // A default juce::MidiMessage is a sysex without data, so a header holding one counts as empty
    // and is left out of the file.
    bool isEmptyMessage (const juce::MidiMessage& m) noexcept
    {
        return m.getRawDataSize() <= 0 || (m.isSysEx() && m.getSysExDataSize() == 0);
    }

    //==============================================================================
    void writeVariableLength (juce::MemoryOutputStream& out, std::uint32_t value)
    {
        // Limits the value to 28 bits, which fill exactly the four bytes of the buffer. The bytes
        // are collected lowest first and written in reverse, with the top bit set on all but the
        // last: 200 becomes 0x81 0x48.
        value &= 0x0FFFFFFF;
        std::uint8_t bytes[4];
        int n = 0;
        bytes[n++] = (std::uint8_t) (value & 0x7F);
        while ((value >>= 7) != 0)
            bytes[n++] = (std::uint8_t) ((value & 0x7F) | 0x80);
        while (n > 0)
            out.writeByte ((char) bytes[--n]);
    }

    void writeBigEndian32 (juce::OutputStream& out, std::uint32_t v)
    {
        out.writeIntBigEndian ((int) v);
    }

    /** Nearest tick, halves to even, limited to what a file can hold. */
    std::uint32_t fileTick (double time) noexcept
    {
        if (! (time > 0.0))     // also NaN
            return 0;
        if (time >= (double) VTMidiMessageSequence::maxFileTick)
            return VTMidiMessageSequence::maxFileTick;

        // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        const double floorT = std::floor (time);
        const double frac = time - floorT;
        double r = frac > 0.5 ? floorT + 1.0 : floorT;
        if (frac == 0.5 && std::fmod (floorT, 2.0) != 0.0)
            r = floorT + 1.0;
        return (std::uint32_t) r;
    }

    /** Writes events of one track with delta times and running status. */
    class TrackWriter
    {
    public:
        explicit TrackWriter (juce::MemoryOutputStream& s) : out (s) {}

        void write (const juce::MidiMessage& m, std::uint32_t tick)
        {
            const auto* data = m.getRawData();
            const int size = m.getRawDataSize();
            if (size <= 0)
                return;

            const int status = data[0];

            // System common and real-time messages have no place in a file.
            if (status >= 0xF1 && status <= 0xFE)
                return;

            // An event earlier than the one before it is moved up to that tick; otherwise the
            // unsigned difference would wrap round to a huge delta time.
            tick = std::max (tick, lastTick);
            writeVariableLength (out, tick - lastTick);
            lastTick = tick;

            // The file format wants a length between the 0xF0 and the rest of the message, so the
            // status byte is written apart and not counted. Running status does not survive a
            // sysex or meta event, hence the reset to 0.
            if (status == 0xF0)
            {
                out.writeByte ((char) 0xF0);
                writeVariableLength (out, (std::uint32_t) (size - 1));
                out.write (data + 1, (size_t) (size - 1));
                lastStatus = 0;
                return;
            }

            if (status == 0xFF)
            {
                out.write (data, (size_t) size);    // type, length and data as the message holds them
                lastStatus = 0;
                return;
            }

            // A repeated status byte is left out: after 90 3C 64, a second note-on 90 40 64 is
            // written as 40 64. The delta time before it is still written.
            const bool running = status == lastStatus && size >= 2;
            out.write (running ? data + 1 : data, (size_t) (running ? size - 1 : size));
            lastStatus = status;
        }

        std::uint32_t getLastTick() const noexcept { return lastTick; }

    private:
        juce::MemoryOutputStream& out;
        std::uint32_t lastTick = 0;
        int lastStatus = 0;
    };
}

//==============================================================================
VTMidiMessageSequence::VTMidiMessageSequence()
    : headerC (juce::MidiMessage::pitchWheel (1, 0x2000)),
      headerD (juce::MidiMessage::controllerEvent (1, 1, 0))
{
    headerC.setTimeStamp (0.0);
    headerD.setTimeStamp (0.0);
}

VTMidiMessageSequence::~VTMidiMessageSequence() = default;

//==============================================================================
void VTMidiMessageSequence::setTrack (std::vector<TimedMessage>&& events, std::int32_t id)
{
    // Sorting happens before the lock is taken, so the lock is held only for moving buffers about.
    sortStablyByTime (events, timedTime);

    // Declared before the lock so that they are freed after it is released.
    std::vector<PendingTrack> retired;
    std::vector<TimedMessage> dropped;
    std::vector<Track> oldSpare;

    const juce::SpinLock::ScopedLockType sl (lock);

    // Once applied, the staged tracks hold the old buffers that the apply swapped out. They are
    // taken away as a whole, so that the new track starts a fresh batch and is not mixed with
    // them.
    if (pendingTracksApplied)
    {
        retired.swap (pendingTracks);
        pendingTracksApplied = false;
    }

    auto existing = std::find_if (pendingTracks.begin(), pendingTracks.end(),
                                  [id] (const PendingTrack& p) { return p.id == id; });
    // The id was staged before and not yet applied: the newer events replace the older ones, which
    // are freed after the lock.
    if (existing != pendingTracks.end())
    {
        dropped.swap (existing->events);
        existing->events = std::move (events);
    }
    else
    {
        PendingTrack p;
        p.id = id;
        p.events = std::move (events);
        pendingTracks.push_back (std::move (p));
    }

    reserveSpareTracks (oldSpare);
}

void VTMidiMessageSequence::reserveSpareTracks (std::vector<Track>& oldSpare)
{
    // Enough room for every staged track to be new, so that the apply never grows `tracks`.
    const size_t needed = tracks.size() + pendingTracks.size();
    // Call with the lock held, since the apply changes both vectors. With 3 tracks, 2 staged and a
    // capacity of 4, needed is 5 and the new spare gets room for 14. The old spare goes back to
    // the caller, to be freed after the lock.
    if (tracks.capacity() >= needed || spareTracks.capacity() >= needed)
        return;

    std::vector<Track> fresh;
    fresh.reserve (std::max (needed, tracks.size() * 2 + 8));
    oldSpare.swap (spareTracks);
    spareTracks.swap (fresh);
}

void VTMidiMessageSequence::setNoteList (int list, NoteHolderList&& holders)
{
    if (list < 0 || list > 2)
        return;

    sortStablyByTime (holders, holderTime);

    // Takes either staged holders that were never applied or the ones the apply swapped out. Being
    // declared before the lock, it frees them after the release.
    NoteHolderList old;
    const juce::SpinLock::ScopedLockType sl (lock);
    auto& l = noteLists[(size_t) list];
    old.swap (l.pending);
    l.pending = std::move (holders);
    l.hasPending = true;
}

// Plain events skip the staging because the window writer does not play them; they are read only
// when events are collected for a file, under the same lock.
void VTMidiMessageSequence::setPlainEvents (std::vector<TimedMessage>&& events)
{
    sortStablyByTime (events, timedTime);

    std::vector<TimedMessage> old;
    const juce::SpinLock::ScopedLockType sl (lock);
    old.swap (plainEvents);
    plainEvents = std::move (events);
}

void VTMidiMessageSequence::setHeaderA (const juce::MidiMessage& message)
{
    // The copy is made before the lock and the former header ends up in a local that outlives it,
    // so copying and freeing long messages both happen outside the lock.
    juce::MidiMessage copy (message), old;
    const juce::SpinLock::ScopedLockType sl (lock);
    std::swap (old, headerA);
    std::swap (headerA, copy);
}

void VTMidiMessageSequence::setHeaderB (const juce::MidiMessage& message)
{
    juce::MidiMessage copy (message), old;
    const juce::SpinLock::ScopedLockType sl (lock);
    std::swap (old, headerB);
    std::swap (headerB, copy);
}

juce::MidiMessage VTMidiMessageSequence::getHeaderA() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return headerA;
}

juce::MidiMessage VTMidiMessageSequence::getHeaderB() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return headerB;
}

//==============================================================================
bool VTMidiMessageSequence::applyPendingChanges() noexcept
{
    // The writer or an export may hold the lock (an export for as long as it copies every
    // list): the audio thread never waits for it. What is staged stays staged, and the next
    // block takes it.
    const juce::SpinLock::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return false;

    // Becomes true when a list was replaced or a track changed. Cursors of replaced lists keep
    // their old index, which means nothing in the new list until setPlayPosition or rewindCursors
    // is called.
    bool changed = false;

    for (auto& l : noteLists)
    {
        if (! l.hasPending)
            continue;

        // The replaced holders stay in the pending slot; the writer frees them.
        l.active.swap (l.pending);
        l.hasPending = false;
        changed = true;
    }

    // The staged tracks now hold the old events; going through them a second time would swap the
    // old material back in.
    if (pendingTracksApplied)
        return changed;

    for (auto& p : pendingTracks)
    {
        auto it = std::find_if (tracks.begin(), tracks.end(), [&p] (const Track& t) { return t.id == p.id; });

        if (it != tracks.end())
        {
            // The old events move into the staged entry, for a writer to free later. An empty
            // replacement is the way to remove a track.
            it->events.swap (p.events);

            if (it->events.empty())
            {
                // Park the emptied buffer too, so that erasing frees nothing here.
                it->events.swap (p.spare);
                tracks.erase (it);
            }

            changed = true;
        }
        else if (! p.events.empty())
        {
            // Growing the vector here would allocate, so the tracks move into the spare that the
            // writer reserved. After the swap the former, smaller storage becomes the spare.
            if (tracks.size() == tracks.capacity() && spareTracks.capacity() > tracks.size())
            {
                for (auto& t : tracks)
                    spareTracks.push_back (std::move (t));
                tracks.swap (spareTracks);
                spareTracks.clear();    // moved-from tracks own no memory
            }

            Track t;
            t.id = p.id;
            t.events.swap (p.events);
            tracks.push_back (std::move (t));
            changed = true;
        }
    }

    // Tells the next setTrack that this batch is used up and may be freed.
    pendingTracksApplied = ! pendingTracks.empty();
    return changed;
}

void VTMidiMessageSequence::setPlayPosition (double tick) noexcept
{
    for (auto& t : tracks)
        t.cursor = firstIndexAtOrAfter (t.events, tick, timedTime);

    for (auto& l : noteLists)
        l.cursor = firstIndexAtOrAfter (l.active, tick, holderTime);
}

void VTMidiMessageSequence::rewindCursors() noexcept
{
    for (auto& t : tracks)
        t.cursor = 0;

    for (auto& l : noteLists)
        l.cursor = 0;
}

// Looks at active material only: staged changes and plain events do not count.
bool VTMidiMessageSequence::isEmpty() const noexcept
{
    return tracks.empty() && noteLists[0].active.empty() && noteLists[1].active.empty()
        && noteLists[2].active.empty();
}

// Plays the half-open window from fromTick up to but not including toTick, so an event exactly at
// toTick falls into the next window. The active lists are read without the lock, so this must run
// on the same thread as applyPendingChanges.
void VTMidiMessageSequence::writeWindowToMidiBuffer (juce::MidiBuffer& buffer, double fromTick, double toTick,
                                                     double beatsPerSample, bool moveCursors) noexcept
{
    if (! std::isfinite (beatsPerSample) || beatsPerSample <= 0.0 || std::isnan (fromTick) || std::isnan (toTick))
        return;

    const double samplesPerTick = 1.0 / ((double) ticksPerQuarterNote * beatsPerSample);

    const auto add = [&] (const juce::MidiMessage& m, double time)
    {
        // Drops events before the window, such as the last one of a list whose cursor was set
        // beyond its end. The cursor still moves past them.
        if (time < fromTick)
            return;

        // Positions are cut, not rounded: 10.9 becomes sample 10. A position too large for an int
        // is held at the largest one, as the cast would otherwise be undefined.
        const double pos = std::trunc ((time - fromTick) * samplesPerTick);
        const int sample = pos < (double) std::numeric_limits<int>::max() ? (int) pos : std::numeric_limits<int>::max();
        buffer.addEvent (m, sample);
    };

    const auto copyNoteList = [&] (NoteList& l)
    {
        const auto size = (std::int32_t) l.active.size();
        auto cursor = l.cursor;
        while (cursor >= 0 && cursor < size && timeKey (l.active[(size_t) cursor]->getTime()) < toTick)
        {
            const auto& h = *l.active[(size_t) cursor++];
            add (h.message, timeKey (h.getTime()));
        }
        // Without moveCursors the same window can be written again later.
        if (moveCursors)
            l.cursor = cursor;
    };

    // The order matters: juce::MidiBuffer keeps events at the same sample in the order they were
    // added, so list 0 comes out first, then the tracks, list 2 and list 1.
    copyNoteList (noteLists[0]);

    for (auto& t : tracks)
    {
        const auto size = (std::int32_t) t.events.size();
        auto cursor = t.cursor;
        while (cursor >= 0 && cursor < size && timeKey (t.events[(size_t) cursor].getTime()) < toTick)
        {
            const auto& e = t.events[(size_t) cursor++];
            add (e.message, timeKey (e.getTime()));
        }
        if (moveCursors)
            t.cursor = cursor;
    }

    copyNoteList (noteLists[2]);
    copyNoteList (noteLists[1]);
}

//==============================================================================
void VTMidiMessageSequence::collectSortedEvents (std::vector<TimedMessage>& out) const
{
    // Marks where the new events begin; whatever the caller already had in the vector is neither
    // sorted nor moved.
    const size_t first = out.size();
    {
        const juce::SpinLock::ScopedLockType sl (lock);

        // Only active lists and plain events are counted and copied, so staged changes reach a
        // file once they have been applied.
        size_t count = plainEvents.size();
        for (const auto& t : tracks)     count += t.events.size();
        for (const auto& l : noteLists)  count += l.active.size();
        out.reserve (out.size() + count);

        for (const auto& t : tracks)
            out.insert (out.end(), t.events.begin(), t.events.end());

        out.insert (out.end(), plainEvents.begin(), plainEvents.end());

        for (const auto& l : noteLists)
            for (const auto& h : l.active)
                out.emplace_back (h->message, h->stringIndex);
    }

    // Stable, so at equal times track events come before plain events, and those before note-list
    // events.
    std::stable_sort (out.begin() + (std::ptrdiff_t) first, out.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return timeKey (a.getTime()) < timeKey (b.getTime()); });
}

void VTMidiMessageSequence::writeTrack (juce::MemoryOutputStream& out, bool includeStringKeys,
                                        bool perStringChannels, const ChannelForString& channelFn) const
{
    juce::MidiMessage a, b;
    std::vector<TimedMessage> events;
    bool noteList1Empty;
    {
        // This lock must be released before collectSortedEvents is called: it takes the same lock,
        // and a juce::SpinLock is not re-entrant, so nesting them would hang.
        const juce::SpinLock::ScopedLockType sl (lock);
        a = headerA;
        b = headerB;
        noteList1Empty = noteLists[0].active.empty();
    }
    collectSortedEvents (events);

    TrackWriter writer (out);

    if (! isEmptyMessage (a)) writer.write (a, fileTick (a.getTimeStamp()));
    if (! isEmptyMessage (b)) writer.write (b, fileTick (b.getTimeStamp()));

    // With no notes in list 0, the track starts with the pitch wheel centred and controller 1 at
    // zero on channel 1.
    if (noteList1Empty)
    {
        writer.write (headerC, 0);
        writer.write (headerD, 0);
    }

    for (const auto& e : events)
    {
        juce::MidiMessage m (e.message);

        // Leaves out keys 31 to 36, the ones that force a string. Passing true also catches
        // note-ons with velocity 0, so the ons and offs of a key go together.
        if (! includeStringKeys && (m.isNoteOn (true) || m.isNoteOff (true))
            && m.getNoteNumber() >= 31 && m.getNoteNumber() <= 36)
            continue;

        // Only messages below 0xF0 carry a channel. An event without a string from 0 to 5, or a
        // channel outside 1..16 from the function, leaves the message on its own channel.
        if (perStringChannels && e.stringIndex >= 0 && e.stringIndex <= 5 && channelFn != nullptr
            && m.getRawDataSize() > 0 && m.getRawData()[0] < 0xF0)
        {
            const int channel = channelFn ((int) e.stringIndex);
            if (channel >= 1 && channel <= 16)
                m.setChannel (channel);
        }

        writer.write (m, fileTick (e.getTime()));
    }

    // Sustain off at the last tick of the material, so the file lasts as long as the loop.
    const auto length = getLengthTicks();
    // If the last event is at tick 900 and the length is 1920, the controller goes to tick 1919.
    // Material that already reaches the length gets none.
    if (length > 0 && writer.getLastTick() < (std::uint32_t) length)
        writer.write (juce::MidiMessage::controllerEvent (1, 64, 0),
                      std::min ((std::uint32_t) (length - 1), maxFileTick));

    // The end-of-track event, with a delta time of 0: the track ends at the tick of the last event
    // written, which is why the sustain-off above can set its length.
    out.writeByte (0x00);
    out.writeByte ((char) 0xFF);
    out.writeByte (0x2F);
    out.writeByte (0x00);
}

juce::MemoryBlock VTMidiMessageSequence::createMidiFileData (bool includeStringKeys, bool perStringChannels,
                                                             const ChannelForString& channelFn) const
{
    // The track is built first, because its chunk header must state the size in bytes before the
    // data.
    juce::MemoryOutputStream track;
    writeTrack (track, includeStringKeys, perStringChannels, channelFn);

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    writeBigEndian32 (file, 6);
    file.writeShortBigEndian (1);                       // format 1
    file.writeShortBigEndian (1);                       // one track
    file.writeShortBigEndian ((short) ticksPerQuarterNote);
    file.write ("MTrk", 4);
    writeBigEndian32 (file, (std::uint32_t) track.getDataSize());
    file.write (track.getData(), track.getDataSize());
    return file.getMemoryBlock();
}

bool VTMidiMessageSequence::writeMidiFile (const juce::File& file, bool includeStringKeys, bool perStringChannels,
                                           ChannelForString channelFn)
{
    channelForString = std::move (channelFn);
    const auto data = createMidiFileData (includeStringKeys, perStringChannels, channelForString);

    // An existing folder is never overwritten and a missing parent folder is not created; both
    // return false with nothing written.
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;

    return vgk::xmlfile::writeBytesAtomically (file, data.getData(), data.getSize());
}

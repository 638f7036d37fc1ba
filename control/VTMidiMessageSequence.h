#pragma once

#include "control/TimedMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/** The event store behind every MIDI player: numbered tracks, three lists of linked note
    pairs, one list of events that only go into exported files, and four fixed messages that
    open an exported track. Times are ticks of 1/480 quarter note.

    Threads:
    - Generator thread (writer side: setTrack, setNoteList1..3, setPlainEvents, setHeaderA/B):
      hands over complete replacement lists under the spin lock; may allocate. Lists are sorted
      (stably, by time) here, so everything the player sees is in time order.
    - Audio thread (player side: applyPendingChanges, setPlayPosition, rewindCursors, isEmpty,
      playEventsUpTo, writeWindowToMidiBuffer): swaps pending lists in when it gets the spin
      lock at the first try (otherwise they wait for its next block: it never waits for another
      thread) and reads the active lists without it. Nothing on this side allocates or frees:
      replaced lists are parked and freed by the writer side on its next call (or by the
      destructor).
    - Message thread (export: collectSortedEvents, createMidiFileData, writeMidiFile): copies
      one consistent set of lists under the lock, then works on the copy.
*/
class VTMidiMessageSequence
{
public:
    static constexpr int ticksPerQuarterNote = 480;

    /** The largest tick an exported file can hold: a delta time is at most four
        variable-length bytes. Later events are written at this tick. */
    static constexpr std::uint32_t maxFileTick = 0x0FFFFFFF;

    /** Returns the MIDI channel 1..16 of a string; other results leave the event's channel. */
    using ChannelForString = std::function<int (int)>;

    struct Track
    {
        std::int32_t id = 0;
        std::vector<TimedMessage> events;
        std::int32_t cursor = 0;
    };

    VTMidiMessageSequence();
    virtual ~VTMidiMessageSequence();

    VTMidiMessageSequence (const VTMidiMessageSequence&) = delete;
    VTMidiMessageSequence& operator= (const VTMidiMessageSequence&) = delete;

    /** The length of the material in ticks (the derived player's loop or song length). */
    virtual std::int32_t getLengthTicks() const = 0;

    //==============================================================================
    // Writer side (any thread but the audio thread).

    /** Stages the events as the replacement of track id; a replacement already staged for that
        id is dropped. An empty list removes the track when it is applied. */
    void setTrack (std::vector<TimedMessage>&& events, std::int32_t id);

    void setNoteList1 (NoteHolderList&& holders) { setNoteList (0, std::move (holders)); }
    void setNoteList2 (NoteHolderList&& holders) { setNoteList (1, std::move (holders)); }
    void setNoteList3 (NoteHolderList&& holders) { setNoteList (2, std::move (holders)); }

    /** Stages note list 0..2 (other indices are ignored). */
    void setNoteList (int list, NoteHolderList&& holders);

    /** Events written only to exported files; takes effect at once. */
    void setPlainEvents (std::vector<TimedMessage>&& events);

    /** The two fixed messages that open an exported track. An empty message (the default
        0xF0 0xF7) writes nothing. */
    void setHeaderA (const juce::MidiMessage& message);
    void setHeaderB (const juce::MidiMessage& message);

    //==============================================================================
    // Player side (audio thread).

    /** Swaps in staged note lists and track replacements, in staging order. Returns whether
        anything changed. While another thread holds the lock nothing is swapped (false): the
        staged lists wait for the next call. */
    bool applyPendingChanges() noexcept;

    /** Every cursor to the first event at or after the tick (0 when tick <= 0 or the list is
        empty; the last event when none is that late). */
    void setPlayPosition (double tick) noexcept;

    void rewindCursors() noexcept;

    /** True when there is no track and all three note lists are empty. */
    bool isEmpty() const noexcept;

    /** Sends every event due at the tick: all tracks, then note lists 1, 2 and 3, each from its
        cursor while the event's time <= tick. A note-off whose note-on lies before chaseStart is
        held back (its note-on was never played when playback started at chaseStart).
        send is called as send (const juce::MidiMessage&, int stringIndex). */
    template <typename Send>
    void playEventsUpTo (Send&& send, double tick, double chaseStart)
    {
        for (auto& track : tracks)
        {
            const auto size = (std::int32_t) track.events.size();
            while (track.cursor >= 0 && track.cursor < size
                   && track.events[(size_t) track.cursor].getTime() <= tick)
            {
                const auto& e = track.events[(size_t) track.cursor++];
                send (e.message, (int) e.stringIndex);
            }
        }

        for (auto& list : noteLists)
        {
            const auto size = (std::int32_t) list.active.size();
            while (list.cursor >= 0 && list.cursor < size
                   && list.active[(size_t) list.cursor]->getTime() <= tick)
            {
                const auto& h = *list.active[(size_t) list.cursor++];
                if (h.partner != nullptr && isNoteOffMessage (h.message) && h.partner->getTime() < chaseStart)
                    continue;
                send (h.message, (int) h.stringIndex);
            }
        }
    }

    /** Copies the events of the tick window [fromTick, toTick) into a buffer, in the order note
        list 1, the tracks, note list 3, note list 2, each from its cursor; an event lands at
        sample trunc ((time - fromTick) / 480 / beatsPerSample) and its cursor moves past it.
        Events before the window are passed over. Nothing is written for a beatsPerSample that
        is not a positive finite number. With moveCursors false the cursors stay where they
        are, so a player can copy a block to the host's output before it plays the same events
        into the engine. */
    void writeWindowToMidiBuffer (juce::MidiBuffer& buffer, double fromTick, double toTick,
                                  double beatsPerSample, bool moveCursors = true) noexcept;

    //==============================================================================
    // Export (message thread).

    /** Appends the events of every track, of the plain list and of the three note lists, then
        sorts the whole vector stably by time. */
    void collectSortedEvents (std::vector<TimedMessage>& out) const;

    /** The bytes of a standard MIDI file (format 1, one track, 480 ticks per quarter note)
        holding the headers and every event; see writeMidiFile(). */
    juce::MemoryBlock createMidiFileData (bool includeStringKeys, bool perStringChannels,
                                          const ChannelForString& channelForString) const;

    /** Writes the sequence as a standard MIDI file. includeStringKeys false leaves out the
        string-force key switches (notes 31..36); perStringChannels puts the channel messages of
        strings 0..5 on the channel the function gives. The file is written to a temporary file
        beside the target and then renamed over it, so an existing file is either replaced whole
        or left as it was. Returns false when the file could not be written. */
    bool writeMidiFile (const juce::File& file, bool includeStringKeys, bool perStringChannels,
                        ChannelForString channelForString);

    //==============================================================================
    // Inspection (audio thread, or any thread while nothing plays).
    int getNumTracks() const noexcept                  { return (int) tracks.size(); }
    const Track& getTrack (int index) const noexcept   { return tracks[(size_t) index]; }
    const NoteHolderList& getNoteList (int list) const noexcept { return noteLists[(size_t) list].active; }
    std::int32_t getNoteListCursor (int list) const noexcept    { return noteLists[(size_t) list].cursor; }

    juce::MidiMessage getHeaderA() const;
    juce::MidiMessage getHeaderB() const;
    const juce::MidiMessage& getHeaderC() const noexcept { return headerC; }
    const juce::MidiMessage& getHeaderD() const noexcept { return headerD; }

protected:
    ChannelForString channelForString;

    /** Guards the staged lists, the headers and the active lists' replacement. Writers and
        exports hold it briefly; the audio thread only tries it. */
    mutable juce::SpinLock lock;

private:
    struct NoteList
    {
        NoteHolderList active;
        std::int32_t cursor = 0;
        NoteHolderList pending;     // staged list, or (flag clear) the list it replaced
        bool hasPending = false;
    };

    struct PendingTrack
    {
        std::int32_t id = 0;
        std::vector<TimedMessage> events;   // staged events, after the swap the replaced ones
        std::vector<TimedMessage> spare;    // an emptied buffer of a removed track
    };

    juce::MidiMessage headerA, headerB, headerC, headerD;

    std::vector<Track> tracks;
    std::vector<Track> spareTracks;         // empty; capacity for the tracks the next apply adds
    std::array<NoteList, 3> noteLists;
    std::vector<TimedMessage> plainEvents;
    std::vector<PendingTrack> pendingTracks;
    bool pendingTracksApplied = false;      // pendingTracks only holds replaced lists to free

    void reserveSpareTracks (std::vector<Track>& oldSpare);
    void writeTrack (juce::MemoryOutputStream& out, bool includeStringKeys, bool perStringChannels,
                     const ChannelForString& channelFn) const;
};

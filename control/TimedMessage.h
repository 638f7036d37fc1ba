#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

/** One MIDI event of a generated sequence: the message (its timestamp is the time in ticks of
    1/480 quarter note) and the string it belongs to (0 sixth .. 5 first; -1 for none).

    A plain value. Copying a message of up to eight bytes allocates nothing, so channel
    messages may be copied on the audio thread; longer messages (system exclusive, text meta
    events) allocate and belong on the generator or message thread.
*/
struct TimedMessage
{
    juce::MidiMessage message;
    std::int32_t stringIndex = -1;

    TimedMessage() = default;
    TimedMessage (const juce::MidiMessage& m, std::int32_t string = -1) : message (m), stringIndex (string) {}

    double getTime() const noexcept { return message.getTimeStamp(); }
};

/** One event of a note list. The note-off of a pair points at the holder of its note-on, so a
    player that starts in the middle of a note can hold back the note-off of a note-on it never
    sent. Holders live on the heap and are owned by the list that holds them, so sorting a list
    keeps every partner pointer valid.
*/
struct NoteHolder
{
    juce::MidiMessage message;
    std::int32_t stringIndex = -1;
    const NoteHolder* partner = nullptr;

    double getTime() const noexcept { return message.getTimeStamp(); }
};

using NoteHolderList = std::vector<std::unique_ptr<NoteHolder>>;

/** Note-on 0x90 on channel 1: the note's low 7 bits and the velocity, 127 for a value whose
    top bit is set. */
juce::MidiMessage makeNoteOnMessage (int note, std::uint8_t velocity);

/** Note-off 0x80 on channel 1, with the same rules as makeNoteOnMessage(). */
juce::MidiMessage makeNoteOffMessage (int note, std::uint8_t velocity);

/** A tempo meta event for a tempo in beats per minute. A tempo that is not a positive finite
    number gives the standard's default of 120 bpm; the value is limited to what the three
    bytes of the event can hold. */
juce::MidiMessage makeTempoMetaEvent (double beatsPerMinute);

/** Appends a copy of the message with no string (-1). Generator thread. */
void appendMidiMessage (std::vector<TimedMessage>& events, const juce::MidiMessage& message);

/** Appends a holder for the note-on, then one for the note-off whose partner is the note-on's
    holder. Generator thread (allocates). */
void addMidiNotePair (NoteHolderList& list, const juce::MidiMessage& noteOn,
                      const juce::MidiMessage& noteOff, std::int32_t stringIndex);

/** True for 0x8n, and for 0x9n with velocity 0. */
inline bool isNoteOffMessage (const juce::MidiMessage& m) noexcept
{
    const auto* d = m.getRawData();
    if (m.getRawDataSize() < 3)
        return false;
    const int status = d[0] & 0xF0;
    return status == 0x80 || (status == 0x90 && d[2] == 0);
}

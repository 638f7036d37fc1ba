/*
 * Builds the note, tempo and paired-note events of generated sequences. Both note builders share
 * one helper, so note-ons and note-offs get their data bytes by the same rules, and the two append
 * functions put finished messages into their lists.
 */
#include "control/TimedMessage.h"

#include <cmath>

namespace
{
    juce::MidiMessage makeNoteMessage (int status, int note, std::uint8_t velocity)
    {
        // Masking would turn 0x80 into 0, and a note-on with velocity 0 reads as a note-off.
        const auto v = (velocity & 0x80) != 0 ? 127 : (int) velocity;
        return juce::MidiMessage (status, note & 0x7F, v);
    }
}

juce::MidiMessage makeNoteOnMessage (int note, std::uint8_t velocity)
{
    return makeNoteMessage (0x90, note, velocity);
}

juce::MidiMessage makeNoteOffMessage (int note, std::uint8_t velocity)
{
    return makeNoteMessage (0x80, note, velocity);
}

juce::MidiMessage makeTempoMetaEvent (double beatsPerMinute)
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute <= 0.0)
        beatsPerMinute = 120.0;

    // 120 bpm gives 500000 microseconds per quarter note; below about 3.6 bpm the upper limit
    // takes over.
    const double micros = std::round (60000000.0 / beatsPerMinute);
    const int clamped = (int) juce::jlimit (1.0, (double) 0xFFFFFF, micros);
    return juce::MidiMessage::tempoMetaEvent (clamped);
}

void appendMidiMessage (std::vector<TimedMessage>& events, const juce::MidiMessage& message)
{
    events.emplace_back (message, -1);
}

void addMidiNotePair (NoteHolderList& list, const juce::MidiMessage& noteOn,
                      const juce::MidiMessage& noteOff, std::int32_t stringIndex)
{
    auto on = std::make_unique<NoteHolder>();
    on->message = noteOn;
    on->stringIndex = stringIndex;

    auto off = std::make_unique<NoteHolder>();
    off->message = noteOff;
    off->stringIndex = stringIndex;
    off->partner = on.get();

    list.reserve (list.size() + 2);
    list.push_back (std::move (on));
    list.push_back (std::move (off));
}

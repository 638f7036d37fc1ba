/*
 * Lets the base module answer each MIDI message first and turns the plain notes it leaves without
 * an event into note starts and releases. A table indexed by note number remembers the string and
 * articulation of each start, so that the note-off addresses the same voice.
 */
#include "processor/VGKPlainNoteInput.h"

namespace
{
constexpr int highestPlainFret = 20;
}

void VGKPlainNoteInput::setRate (int engineRate) noexcept
{
    // A rate of zero or less keeps the previous values and avoids the division by zero below.
    if (engineRate <= 0)
        return;

    sampleRate = engineRate;
    msPerSample = 1000.0f / (float) engineRate;
}

GuitarEvent VGKPlainNoteInput::handleMidiMessage (const ControlMessage& message, GuitarEvent event)
{
    const GuitarEvent fromModule = VQGLocalCtrlModule::handleMidiMessage (message, event);
    if (fromModule.type != GuitarEvent::none || message.byteCount != 3)
        return fromModule;

    const int note = message.data1 & 0x7f;

    if (message.isNoteOn())
    {
        int string = -1;
        // If string 5 is open at 64, note 84 is fret 20 and stays on it, while note 63 would be
        // fret -1 and moves on to string 4.
        for (int s = 5; s >= 0; --s)
        {
            const int fret = note - getOpenStringNote (s);
            if (fret >= 0 && fret <= highestPlainFret)
            {
                string = s;
                break;
            }
        }

        if (string < 0)
            return fromModule;

        GuitarEvent start = event;
        start.type = GuitarEvent::noteStart;
        start.articulation = sustainArticulation (string);
        start.key = note;
        start.requestedNote = note;
        start.velocity = message.data2;
        start.string = start.shownString = string;
        start.fret = start.shownFret = note - getOpenStringNote (string);
        start.shown = true;
        sounding[(size_t) note] = { string, start.articulation };
        return start;
    }

    if (message.isNoteOff())
    {
        auto& held = sounding[(size_t) note];
        // No start is remembered for this note, or it has already been released, so the module's
        // answer stands.
        if (held.string < 0)
            return fromModule;

        GuitarEvent stop = event;
        stop.type = GuitarEvent::release;
        stop.articulation = held.articulation;
        stop.key = note;
        stop.requestedNote = note;
        // A release velocity of 0 becomes 64; anything higher passes unchanged.
        stop.velocity = message.data2 > 0 ? message.data2 : 64;
        stop.string = stop.shownString = held.string;
        stop.fret = stop.shownFret = note - getOpenStringNote (held.string);
        stop.shown = true;
        // Back to string -1, so a second note-off for this note releases nothing.
        held = {};
        return stop;
    }

    return fromModule;
}

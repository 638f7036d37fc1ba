#pragma once

#include "control/VQGLocalCtrlModule.h"

#include <array>

/** The control module as the processor builds it, with a plain note path underneath the
    guitar's own MIDI input: a note-on that the module turns into no event is played as a
    sustained note on the highest string that reaches it within 20 frets, and its note-off
    releases that voice. Key switches, play modes, strumming and slides take over this path
    as the module's MIDI input handling grows; this class then goes away.

    Threads: as VQGLocalCtrlModule (audio thread inside the engine's render); setRate on the
    message thread in prepareToPlay. Allocates nothing.
*/
class VGKPlainNoteInput final : public VQGLocalCtrlModule
{
public:
    using VQGLocalCtrlModule::VQGLocalCtrlModule;

    GuitarEvent handleMidiMessage (const ControlMessage& message, GuitarEvent event) override;

    /** The engine rate the module's timers count in. */
    void setRate (int engineRate) noexcept;
    int getRate() const noexcept { return sampleRate; }
    float getMillisecondsPerSample() const noexcept { return msPerSample; }

    /** The articulation of the sustained note on a string (0 = sixth .. 5 = first). */
    static int sustainArticulation (int string) noexcept { return 103 - string; }

private:
    struct Sounding
    {
        int string = -1;
        int articulation = -1;
    };
    std::array<Sounding, 128> sounding {};
};

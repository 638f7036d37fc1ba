#pragma once

#include "engine/GuitarEvent.h"
#include "engine/ControlMessage.h"

#include <cstdint>

class VTSamplerEngine;

/** The small vocabulary every generator clock uses to reach the engine: key presses and
    controller messages that the control module then interprets like a player's MIDI, and
    the two "everything off" events.

    Note messages carry sample offset -1 and controller messages sample offset 0; every
    message is three bytes on channel 0 with both indices -1.

    Threads: audio thread only, inside the engine's render (a clock's tick, or the control
    module's MIDI handling). Nothing here allocates; a null engine does nothing.
*/
namespace vgk
{

/** A three-byte note message (status 0x80 or 0x90) as a generator sends it. */
ControlMessage makeGeneratorNoteMessage (std::uint8_t status, int note, int velocity,
                                         std::uint8_t source = ControlMessage::fromInside) noexcept;

/** Sends a note message into the engine's control-message path. */
void sendGeneratorNote (VTSamplerEngine* engine, std::uint8_t status, int note, int velocity,
                        std::uint8_t source = ControlMessage::fromInside);

/** Sends controller `controller` with `value` into the engine's control-message path. */
void sendGeneratorController (VTSamplerEngine* engine, int controller, int value);

/** A note-on with that velocity, then at once a note-off of the same note with velocity 80. */
void pressKey (VTSamplerEngine* engine, int note, int velocity);

/** Forces the next note onto a string: key = value + 31 (31..36 for strings 0..5), a note-on
    with velocity equal to the key number, then at once a note-off with velocity 30. */
void pressStringKey (VTSamplerEngine* engine, int value);

/** A generator's own event through the control module (unless preassigned), MIDI output and
    the voices. */
void emitGuitarEvent (VTSamplerEngine* engine, GuitarEvent& event);

/** Silences every voice at once (event type 5). */
void emitChokeAll (VTSamplerEngine* engine);

/** Lets every voice ring out through its release (event type 4). */
void emitReleaseAll (VTSamplerEngine* engine);

} // namespace vgk

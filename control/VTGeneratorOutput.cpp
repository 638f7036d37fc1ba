/*
 * Builds the short messages and events by which generators play the engine. Notes and controllers
 * go through handleControlMessage, guitar events through sendGuitarEvent, and each of these two
 * paths checks for a null engine, so the key and choke helpers need no check of their own.
 */
#include "control/VTGeneratorOutput.h"

#include "engine/VTSamplerEngine.h"

namespace vgk
{

namespace
{
std::uint8_t dataByte (int value) noexcept
{
    // Keeps the low seven bits and does not clamp: 127 stays 127, but 128 becomes 0. As a note-on
    // velocity, 0 means note-off in MIDI, so callers must stay within 0..127.
    return static_cast<std::uint8_t> (value & 0x7F);
}
} // namespace

ControlMessage makeGeneratorNoteMessage (std::uint8_t status, int note, int velocity, std::uint8_t source) noexcept
{
    return ControlMessage::make (status, 0, dataByte (note), dataByte (velocity), -1, source);
}

void sendGeneratorNote (VTSamplerEngine* engine, std::uint8_t status, int note, int velocity, std::uint8_t source)
{
    if (engine != nullptr)
        engine->handleControlMessage (makeGeneratorNoteMessage (status, note, velocity, source));
}

void sendGeneratorController (VTSamplerEngine* engine, int controller, int value)
{
    if (engine != nullptr)
        engine->handleControlMessage (ControlMessage::make (0xB0, 0, dataByte (controller), dataByte (value), 0));
}

void pressKey (VTSamplerEngine* engine, int note, int velocity)
{
    sendGeneratorNote (engine, 0x90, note, velocity);
    sendGeneratorNote (engine, 0x80, note, 80);
}

void pressStringKey (VTSamplerEngine* engine, int value)
{
    const int key = value + 31;
    sendGeneratorNote (engine, 0x90, key, key);
    sendGeneratorNote (engine, 0x80, key, 30);
}

void emitGuitarEvent (VTSamplerEngine* engine, GuitarEvent& event)
{
    if (engine != nullptr)
        engine->sendGuitarEvent (event);
}

void emitChokeAll (VTSamplerEngine* engine)
{
    GuitarEvent e;
    e.type = GuitarEvent::chokeAll;
    emitGuitarEvent (engine, e);
}

void emitReleaseAll (VTSamplerEngine* engine)
{
    GuitarEvent e;
    e.type = GuitarEvent::releaseAll;
    emitGuitarEvent (engine, e);
}

} // namespace vgk

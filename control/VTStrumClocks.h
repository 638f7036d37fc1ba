#pragma once

#include "engine/VTClock.h"
#include "vocabulary/GuitarChord.h"

#include <array>
#include <cstdint>
#include <vector>

class VTSamplerEngine;

/** A strum block of a riff as the strum clock needs it: where it lies, how it is played and
    its strokes. Built by the riff model on the message thread. */
struct VTStrumBlock
{
    struct Note
    {
        std::int32_t startTick = 0;
        std::int32_t velocity = 0;
        std::int32_t stringValue = 0;   ///< string key value: 0..5 force the string
        std::int32_t pitchValue = 0;    ///< strum key = pitch value + 38
        std::array<std::uint8_t, 3> midi { 0x90, 0, 0 };   ///< the note's own MIDI message
    };

    std::int32_t startTick = 0;
    std::int32_t endTick = 0;
    bool reversed = false;
    std::int32_t mode = 0;              ///< controller mode: 0 sends controller 118 = 100, else 60
    std::vector<Note> notes;
};

/** Plays one strum block of a riff by sending the key-switch and strum-key messages a player
    would send, at the strokes' tick positions. Run as a tick clock (interval 1, scale 1/480).

    Threads: constructed on the message thread (it allocates its strokes there); onTick and
    stop on the audio thread, where nothing allocates. Created on the heap by the riff player,
    which owns, replaces and deletes it.
*/
class VTStrumClock : public VTClock
{
public:
    struct Stroke
    {
        std::int32_t tick = 0;          ///< relative to the block start
        std::int32_t velocity = 0;
        std::int32_t stringKeyValue = 0;
        std::int32_t strumKeyNote = 0;
    };

    VTStrumClock (VTSamplerEngine* engine, const VTStrumBlock& block, bool chokeAtEnd);

    bool onTick() override;

    /** Clears active, then resets controller 118. */
    void stop() override;

    const std::vector<Stroke>& getStrokes() const noexcept { return strokes; }
    int getChordKeyNote() const noexcept { return chordKeyNote; }
    int getChordKeyVelocity() const noexcept { return chordKeyVelocity; }
    int getLengthTicks() const noexcept { return lengthTicks; }

private:
    VTSamplerEngine* engine;
    std::int32_t chordKeyNote = 0;
    std::int32_t chordKeyVelocity = 0;
    std::int32_t controllerMode = 0;
    std::vector<Stroke> strokes;
    std::int32_t lengthTicks = 0;
    std::int32_t nextStroke = 0;
    bool started = false;
    bool chokeAtEnd = false;
};

/** Auditions one chord as an arpeggio, one string after the other, on the sustain
    articulation. Run as a tick clock (interval 1, scale 1/480).

    Threads: constructed on the message thread; onTick and stop on the audio thread, where
    nothing allocates. Owned by its creator (the riff player), which replaces and deletes it.
*/
class VTChordClock : public VTClock
{
public:
    struct Note
    {
        std::int32_t string = 0;
        std::int32_t note = 0;
    };

    /** One note per string with a fret of 0 or more, strings 0..5 in order. */
    VTChordClock (VTSamplerEngine* engine, const GuitarChord& chord, int stepTicks,
                  const std::array<int, 6>& openStringNotes);

    bool onTick() override;

    /** Clears active, then resets controller 64. */
    void stop() override;

    const std::vector<Note>& getNotes() const noexcept { return notes; }

private:
    VTSamplerEngine* engine;
    std::vector<Note> notes;
    std::int32_t stepTicks = 0;
    bool started = false;
    std::int32_t nextNote = 0;
};

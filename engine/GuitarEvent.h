#pragma once

#include <cstdint>

/** The note record of the guitar: a note that starts or stops on one string, or an
    instruction to release or silence everything.

    Built by the control module from each MIDI message and by every generator (strummer,
    sequencer, MIDI players, tab and riff players, slide smoothers). It then goes through the
    control module's handleGuitarEvent (unless preassigned), the engine's MIDI output and the
    audio module. Plain data, copied by value; any thread may build one, but only the audio
    thread acts on it (other threads queue it through the plug-in controller).

    Every field starts at the value every builder starts from.
*/
struct GuitarEvent
{
    enum Type : std::int32_t
    {
        noteStart = 0,
        release = 1,
        releaseByList = 2,     ///< release through the configurator's release list
        choke = 3,             ///< silence the matching voices of this articulation
        releaseAll = 4,
        chokeAll = 5,
        none = 30              ///< refused or consumed: nobody acts on it
    };

    std::int32_t type = none;
    std::int32_t articulation = -1;    ///< sample group id; -1 = not chosen yet
    std::int32_t auxId = -1;
    std::int32_t key = -1;             ///< MIDI note of the sample (zone lookup)
    std::int32_t requestedNote = -1;   ///< incoming note plus capo, before reassignment
    std::int32_t velocity = -1;        ///< 1..127 (release velocity for stop events)
    std::int32_t voiceVelocity = -1;   ///< when 1 or more, replaces velocity for the voice
    std::int32_t midiVelocity = -1;    ///< when 0 or more, replaces velocity for MIDI output
    std::int32_t transpose = 0;        ///< sounding note = key + transpose
    std::int32_t stringShift = 0;      ///< semitones more its written string is tuned (the engine's stringShifts)
    std::int32_t string = -1;          ///< 0 = sixth (lowest) .. 5 = first string; -1 none
    std::int32_t fret = -1;            ///< 0..20; -1 none
    std::int32_t shownString = -1;     ///< string shown and used for the per-string MIDI channel
    std::int32_t shownFret = -1;
    bool shown = false;                ///< a played note: drawn on the fretboard, echoed to MIDI
    bool midiOnly = false;             ///< echoed to MIDI without drawing it
    bool extraFlagA = false;
    bool followsBend = false;
    bool followsModulation = false;
    bool hasCompanion = false;         ///< a string-resonance voice was started with this note
    bool extraFlagB = false;
    bool strummed = false;
    bool strumOpen = false;
    bool strumVoice = false;
    bool extraFlagC = false;
    float startOffset = 0.0f;          ///< seconds added to the first envelope stage
    bool chokable = true;
    std::int32_t extraIds[2] = { -1, -1 };
    std::int32_t extraData[2] = { 0, 0 };
    float attackTime = -1.0f;          ///< ms; below 0 the configurator's default applies
    bool extraFlagD = false;
    float extraGain = 1.0f;
    float extraValueA = -1.0f;
    float extraValueB = -1.0f;
    bool refreshFlags = false;
    bool extraFlagE = false;
    bool preassigned = false;          ///< string, fret and articulation already assigned

    /** The note that sounds and goes to MIDI output. */
    std::int32_t soundingNote() const noexcept { return key + transpose; }

    bool isStop() const noexcept { return type == release || type == releaseByList || type == choke; }
};

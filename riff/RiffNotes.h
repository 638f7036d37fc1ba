#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <utility>

class RifferNoteAllocators;
class VTRiffStrumBlock;

/** The kind of a riff element. */
enum RiffElementType : std::int32_t
{
    riffElementNone = 0,
    riffElementFxNote = 1,
    riffElementLegatoNote = 2,
    riffElementToneNote = 3,
    riffElementStrumBlock = 4
};

/** The property ids through which edit actions read and write note fields. */
enum NotePropertyId : int
{
    notePropMuted = 0,
    notePropPitch = 1,
    notePropStart = 2,
    notePropEnd = 3,
    notePropVelocity = 4,
    notePropEdge = 5,
    notePropFxType = 6,
    notePropLegatoType = 7,
    notePropFret = 8,
    notePropReleaseVelocity = 9,
    notePropReleaseType = 10,
    notePropArticulation = 11
};

/** Riff lane numbers and the MIDI pitch of lane 0. */
namespace riffLanes
{
inline constexpr int lowestPitch = 38;          ///< MIDI note of pitch index 0
inline constexpr int numPitchLanes = 47;        ///< lanes 0..46: MIDI 38..84
inline constexpr int legatoLane = 47;
inline constexpr int fxLane = 48;
inline constexpr int firstStringLane = 49;      ///< lanes 49..54: strings 0..5
inline constexpr int numLanes = 55;
inline constexpr int naturalHarmonic = 2;       ///< articulation of a natural harmonic
} // namespace riffLanes

/** A MIDI velocity byte: the value limited to 0..127 (300 plays 127, not its low bits). */
inline std::uint8_t riffVelocityByte (int value) noexcept
{
    return (std::uint8_t) (value < 0 ? 0 : (value > 127 ? 127 : value));
}

/** Start, end and the flags every timed riff element shares. A plain struct.
    `endTick` is the absolute tick of the note-off (or the block's end), not a length. */
struct VTRiffElementBase
{
    std::int32_t startTick = 0;
    std::int32_t endTick = 0;
    std::int32_t velocity = 60;
    bool selected = false;      ///< editor selection; never compared or cloned
    bool muted = false;         ///< skipped by rendering and string linking
    std::int32_t elementType = riffElementNone;

    std::int32_t getLength() const noexcept { return endTick - startTick; }
    void setLength (std::int32_t length) noexcept { endTick = startTick + length; }

    /** Half-open overlap of [start, end) spans. */
    bool overlaps (const VTRiffElementBase& other) const noexcept
    {
        return startTick < other.endTick && other.startTick < endTick;
    }
    bool overlaps (std::int32_t from, std::int32_t to) const noexcept { return startTick < to && from < endTick; }

    /** (start, max(start, end)). */
    std::pair<std::int32_t, std::int32_t> getRange() const noexcept
    {
        return { startTick, endTick > startTick ? endTick : startTick };
    }
};

/** Pitch index (MIDI note - 38, or 47 legato / 48 FX) and string (0 lowest, -1 none). */
struct NoteLocation
{
    std::int16_t pitchIndex = 0;
    std::int16_t stringIndex = -1;

    void setMidiNoteAndString (int midiNote, int string) noexcept
    {
        pitchIndex = (std::int16_t) (midiNote - riffLanes::lowestPitch);
        stringIndex = (std::int16_t) string;
    }
    void set (int pitch, int string) noexcept { pitchIndex = (std::int16_t) pitch; stringIndex = (std::int16_t) string; }
    bool operator== (const NoteLocation& o) const noexcept { return pitchIndex == o.pitchIndex && stringIndex == o.stringIndex; }
    bool operator!= (const NoteLocation& o) const noexcept { return ! (*this == o); }
};

/** A riff note: a tone, legato or FX note on the 480-ticks-per-quarter grid, with the MIDI
    messages that play it (built by `renderMidi` after every change of a field they depend on;
    time stamps are ticks).

    Notes come from the riff player's pools (RifferNoteAllocators) and are always held by
    std::shared_ptr (lanes, selections, undo actions, strum blocks); the last release gives
    the slot back. Value copies (the renderer's) are plain objects outside any pool.

    Threads: no lock of its own. The message thread changes notes (edit actions); the riff
    player's generator thread reads them under the lanes' read locks. Nothing here allocates
    except `clone`.
*/
class VTRiffNote : public VTRiffElementBase, public std::enable_shared_from_this<VTRiffNote>
{
public:
    VTRiffNote() = default;
    VTRiffNote (int velocity, int startTick, int endTick);
    VTRiffNote (const VTRiffNote& other);
    VTRiffNote& operator= (const VTRiffNote& other);
    virtual ~VTRiffNote() = default;

    /** Same pitch index, string, start, end, velocity and muted flag (kind and type fields
        are not compared). */
    bool isSameAs (const VTRiffNote& other) const noexcept;

    /** Key of the rendered note-on (meaningful after renderMidi). */
    virtual int getNoteNumber() const noexcept = 0;

    /** The field behind a NotePropertyId; ids a kind does not have give a scratch int whose
        writes change no note. */
    virtual int& getPropertyRef (int id) noexcept;
    int getProperty (int id) const noexcept;

    /** Rebuilds the cached MIDI messages from the fields. */
    virtual void renderMidi() = 0;

    /** A copy from the kind's pool of `pools` (not selected, no owner strum block). */
    virtual std::shared_ptr<VTRiffNote> clone (RifferNoteAllocators& pools) const = 0;

    /** The (note-on, note-off) pair that plays the note. */
    virtual const juce::MidiMessage* getNoteMessages() const noexcept;

    /** Lane: the pitch index, or for a tone note without the pitch layout its string lane. */
    int getLaneIndex (bool pitchLayout) const noexcept;

    /** Whether `other` starts with this note, or after it and more than 2 ticks before this
        note ends (a legato into it is possible). */
    bool overlapsStartOf (const VTRiffNote& other) const noexcept
    {
        return other.startTick == startTick || (other.startTick > startTick && other.startTick < endTick - 2);
    }

    int getPitchIndex() const noexcept { return location.pitchIndex; }
    void setPitchIndex (int p) noexcept { location.pitchIndex = (std::int16_t) p; }
    int getMidiNote() const noexcept { return location.pitchIndex + riffLanes::lowestPitch; }
    int getString() const noexcept { return location.stringIndex; }
    void setString (int s) noexcept { location.stringIndex = (std::int16_t) s; }
    void setMidiNoteAndString (int midiNote, int string) noexcept { location.setMidiNoteAndString (midiNote, string); }
    bool isToneNote() const noexcept { return elementType == riffElementToneNote; }

    std::int32_t legacyStartStep = 0, legacyEndStep = 0;   ///< old-format riff files only
    bool chordMark = false;                                ///< scratch mark of chord operations
    std::int32_t strumMarker = -1;                         ///< controller 118 value, -1 none
    NoteLocation location;

protected:
    static int& scratchProperty() noexcept;
};

/** The tone note's cached MIDI. A switch is present when its on-message has a velocity. */
struct ToneNoteMessages
{
    juce::MidiMessage noteOn, noteOff;
    juce::MidiMessage articulationOn, articulationOff;
    bool emitArticulation = false;
    juce::MidiMessage stringOn, stringOff;
    juce::MidiMessage releaseOn, releaseOff;
};

/** A sounding guitar note on a string and fret, with articulation and the legato
    transition into the next note on its string. */
class VTRiffToneNote final : public VTRiffNote
{
public:
    VTRiffToneNote();
    VTRiffToneNote (int velocity, int releaseVelocity, int articulation, int startTick, int endTick);
    VTRiffToneNote (const VTRiffToneNote& other);
    VTRiffToneNote& operator= (const VTRiffToneNote& other);

    /** Copies ticks, location, velocity, muted, kind, marker, articulation, fret, release,
        both string links and the messages; not selection, chord mark or owner. */
    void copyFrom (const VTRiffToneNote& other);

    int getNoteNumber() const noexcept override { return messages.noteOn.getRawData()[1]; }
    int& getPropertyRef (int id) noexcept override;
    void renderMidi() override;
    std::shared_ptr<VTRiffNote> clone (RifferNoteAllocators& pools) const override;
    const juce::MidiMessage* getNoteMessages() const noexcept override { return &messages.noteOn; }

    /** The articulation key switch of an articulation: 0, 1 -> 24 .. 5 -> 30, other -> 127. */
    static int articulationKey (int articulation) noexcept;

    ToneNoteMessages messages;
    std::int32_t articulation = 0;
    std::int32_t fret = 0;
    std::int32_t releaseType = 0;
    std::int32_t releaseVelocity = 0;
    VTRiffToneNote* nextOnString = nullptr;         ///< non-owning; set by string linking
    VTRiffToneNote* previousOnString = nullptr;     ///< non-owning; set by string linking
    VTRiffStrumBlock* ownerStrumBlock = nullptr;    ///< non-owning; the block that made it
    std::int32_t legacyString = 0, legacyFret = 0;  ///< old-format riff files only
};

/** A legato transition marker (lane 47, key switch 27). */
class VTRiffLegatoNote final : public VTRiffNote
{
public:
    VTRiffLegatoNote();
    VTRiffLegatoNote (int velocity, int legatoType, int startTick, int endTick);
    VTRiffLegatoNote (const VTRiffLegatoNote& other);
    VTRiffLegatoNote& operator= (const VTRiffLegatoNote& other);

    int getNoteNumber() const noexcept override { return noteOn.getRawData()[1]; }
    int& getPropertyRef (int id) noexcept override;
    void renderMidi() override;
    std::shared_ptr<VTRiffNote> clone (RifferNoteAllocators& pools) const override;
    const juce::MidiMessage* getNoteMessages() const noexcept override { return &noteOn; }

    std::int32_t legatoType = 0;
    juce::MidiMessage noteOn, noteOff, secondNoteOn, secondNoteOff;
};

/** A noise or effect sound (lane 48): keys 89..96 for types 0..7, 101 upward from type 8. */
class VTRiffFXNote final : public VTRiffNote
{
public:
    VTRiffFXNote();
    VTRiffFXNote (int velocity, int fxType, int startTick, int endTick);
    VTRiffFXNote (const VTRiffFXNote& other);
    VTRiffFXNote& operator= (const VTRiffFXNote& other);

    int getNoteNumber() const noexcept override { return noteOn.getRawData()[1]; }
    int& getPropertyRef (int id) noexcept override;
    void renderMidi() override;
    std::shared_ptr<VTRiffNote> clone (RifferNoteAllocators& pools) const override;
    const juce::MidiMessage* getNoteMessages() const noexcept override { return &noteOn; }

    static int fxKey (int fxType) noexcept;

    std::int32_t fxType = 0;
    juce::MidiMessage noteOn, noteOff;
};

/** Key callbacks of note transposition: the note's string, and its MIDI note moved. */
int noteStringOf (const VTRiffNote& note) noexcept;
int transposedNoteOf (const VTRiffNote& note, int ignored, int semitones) noexcept;

/** A three-byte channel-1 message at a tick. */
juce::MidiMessage makeRiffNoteMessage (bool on, int key, int velocity, double tick);

/*
 * Implements the riff's note types: their copying, their access to fields by property id, and
 * their rendering to MIDI messages. Each type's renderMidi stores note-on and note-off messages
 * built by makeRiffNoteMessage from the current fields, so it has to run again after a field
 * changes. Property ids go through getPropertyRef, where a derived type answers for its own fields
 * and passes other ids to VTRiffNote. `clone` takes a note from the matching pool and copies the
 * fields into it.
 */
#include "riff/RiffNotes.h"

#include "riff/RifferNoteAllocators.h"

juce::MidiMessage makeRiffNoteMessage (bool on, int key, int velocity, double tick)
{
    // The mask keeps the key within MIDI's 7 bits, so 130 would become 2. Status bytes 0x90 and
    // 0x80 are note-on and note-off on the first channel.
    juce::MidiMessage m ((on ? 0x90 : 0x80), key & 0x7F, (int) riffVelocityByte (velocity));
    m.setTimeStamp (tick);
    return m;
}

int noteStringOf (const VTRiffNote& note) noexcept { return note.getString(); }

int transposedNoteOf (const VTRiffNote& note, int, int semitones) noexcept
{
    return note.getPitchIndex() + riffLanes::lowestPitch + semitones;
}

//==============================================================================
VTRiffNote::VTRiffNote (int v, int start, int end)
{
    velocity = v;
    startTick = start;
    endTick = end;
}

// The copy gets a fresh enable_shared_from_this base, so it has no owner until a shared_ptr takes
// it.
VTRiffNote::VTRiffNote (const VTRiffNote& other)
    : VTRiffElementBase(), std::enable_shared_from_this<VTRiffNote>()
{
    *this = other;
}

VTRiffNote& VTRiffNote::operator= (const VTRiffNote& other)
{
    if (this == &other)
        return *this;
    startTick = other.startTick;
    endTick = other.endTick;
    location = other.location;
    velocity = other.velocity;
    muted = other.muted;
    elementType = other.elementType;
    strumMarker = other.strumMarker;
    return *this;
}

bool VTRiffNote::isSameAs (const VTRiffNote& o) const noexcept
{
    // Articulation, fret, element type and strum marker take no part: tone notes that differ only
    // in these count as the same here.
    return location == o.location && startTick == o.startTick && endTick == o.endTick
           && velocity == o.velocity && muted == o.muted;
}

int& VTRiffNote::scratchProperty() noexcept
{
    // Per thread, so concurrent writes to "no field" never race; an int needs no destructor.
    static thread_local int scratch = 0;
    // Reset on each call, so an unknown id reads as -1 and a value written to it is gone by the
    // next call. The reference must not be kept.
    scratch = -1;
    return scratch;
}

int& VTRiffNote::getPropertyRef (int id) noexcept
{
    switch (id)
    {
        case notePropStart:    return startTick;
        case notePropEnd:      return endTick;
        case notePropVelocity: return velocity;
        default:               return scratchProperty();
    }
}

int VTRiffNote::getProperty (int id) const noexcept
{
    // The cast lets reads and writes share one id lookup; the lookup itself changes no field of
    // the note.
    return const_cast<VTRiffNote*> (this)->getPropertyRef (id);
}

const juce::MidiMessage* VTRiffNote::getNoteMessages() const noexcept
{
    // One pair of default messages shared by the notes that have none of their own to give, so a
    // caller can index 0 and 1 without a null check.
    static const juce::MidiMessage defaults[2];
    return defaults;
}

int VTRiffNote::getLaneIndex (bool pitchLayout) const noexcept
{
    // Only a tone note in the string layout is placed by its string: string 2 goes to
    // firstStringLane + 2. Otherwise the pitch index serves as the lane number.
    if (elementType == riffElementToneNote && ! pitchLayout)
        return riffLanes::firstStringLane + location.stringIndex;
    return location.pitchIndex;
}

//==============================================================================
VTRiffToneNote::VTRiffToneNote() { elementType = riffElementToneNote; }

VTRiffToneNote::VTRiffToneNote (int v, int relVelocity, int art, int start, int end)
    : VTRiffNote (v, start, end), articulation (art), releaseVelocity (relVelocity)
{
    elementType = riffElementToneNote;
}

VTRiffToneNote::VTRiffToneNote (const VTRiffToneNote& other) : VTRiffNote()
{
    copyFrom (other);
}

VTRiffToneNote& VTRiffToneNote::operator= (const VTRiffToneNote& other)
{
    if (this != &other)
        copyFrom (other);
    return *this;
}

void VTRiffToneNote::copyFrom (const VTRiffToneNote& o)
{
    VTRiffNote::operator= (o);
    articulation = o.articulation;
    fret = o.fret;
    releaseType = o.releaseType;
    // The neighbour links are taken over unchanged, so a copy names the neighbours of its source,
    // not copies of them. The rendered messages come along too and stay those of the source until
    // renderMidi runs on the copy.
    nextOnString = o.nextOnString;
    previousOnString = o.previousOnString;
    releaseVelocity = o.releaseVelocity;
    messages = o.messages;
}

int& VTRiffToneNote::getPropertyRef (int id) noexcept
{
    switch (id)
    {
        case notePropFret:            return fret;
        case notePropReleaseVelocity: return releaseVelocity;
        case notePropReleaseType:     return releaseType;
        case notePropArticulation:    return articulation;
        default:                      return VTRiffNote::getPropertyRef (id);
    }
}

// Maps an articulation to its switch key. Values 0 and 1 share key 24, and 5 skips to 30 because
// renderMidi uses 28 and 29 for the release switches. Other values get 127.
int VTRiffToneNote::articulationKey (int a) noexcept
{
    switch (a)
    {
        case 0: case 1: return 24;
        case 2: return 25;
        case 3: return 26;
        case 4: return 27;
        case 5: return 30;
        default: return 127;
    }
}

void VTRiffToneNote::renderMidi()
{
    const int artKey = articulationKey (articulation);
    // Switch messages are stamped 0.0, since their ticks depend on the surrounding notes and are
    // set by the renderer's schedule. Only the note pair below carries the note's own ticks.
    messages.articulationOn = makeRiffNoteMessage (true, artKey, 30, 0.0);
    messages.articulationOff = makeRiffNoteMessage (false, artKey, 30, 0.0);

    // No string switch for a natural harmonic, and none for a note without a string: the
    // key below 31 would be an articulation switch (-1 + 31 = 30 is Slide Guitar).
    if (articulation != riffLanes::naturalHarmonic && location.stringIndex >= 0)
    {
        // String 0 gives key 31 and string 5 gives key 36, directly above the articulation keys.
        const int key = location.stringIndex + 31;
        messages.stringOn = makeRiffNoteMessage (true, key, 30, 0.0);
        messages.stringOff = makeRiffNoteMessage (false, key, 30, 0.0);
    }
    else
    {
        // Overwriting with key 0 and velocity 0 clears a string switch left from an earlier
        // render.
        messages.stringOn = makeRiffNoteMessage (true, 0, 0, 0.0);
        messages.stringOff = makeRiffNoteMessage (false, 0, 0, 0.0);
    }

    const int key = (location.pitchIndex + riffLanes::lowestPitch) & 0x7F;
    messages.noteOn = makeRiffNoteMessage (true, key, velocity, (double) startTick);
    messages.noteOff = makeRiffNoteMessage (false, key, releaseVelocity, (double) endTick);

    // Release type 1 plays key 28 and type 2 key 29; other types get key 0, as with the absent
    // string switch.
    const int relKey = releaseType == 1 ? 28 : (releaseType == 2 ? 29 : 0);
    messages.releaseOn = makeRiffNoteMessage (true, relKey, 30, 0.0);
    messages.releaseOff = makeRiffNoteMessage (false, relKey, 30, 0.0);
}

std::shared_ptr<VTRiffNote> VTRiffToneNote::clone (RifferNoteAllocators& pools) const
{
    auto copy = pools.toneNotePool.make();
    copy->copyFrom (*this);
    return copy;
}

//==============================================================================
VTRiffLegatoNote::VTRiffLegatoNote()
{
    elementType = riffElementLegatoNote;
    location.set (riffLanes::legatoLane, -1);
}

VTRiffLegatoNote::VTRiffLegatoNote (int v, int type, int start, int end)
    : VTRiffNote (v, start, end), legatoType (type)
{
    elementType = riffElementLegatoNote;
    // A legato note has a fixed lane and no string, which -1 stands for.
    location.set (riffLanes::legatoLane, -1);
}

VTRiffLegatoNote::VTRiffLegatoNote (const VTRiffLegatoNote& other) : VTRiffNote (other), legatoType (other.legatoType) {}

VTRiffLegatoNote& VTRiffLegatoNote::operator= (const VTRiffLegatoNote& other)
{
    VTRiffNote::operator= (other);
    // The rendered messages are not copied, unlike those of a tone note, so a copy or clone needs
    // its own renderMidi before they are used.
    legatoType = other.legatoType;
    return *this;
}

int& VTRiffLegatoNote::getPropertyRef (int id) noexcept
{
    return id == notePropLegatoType ? legatoType : VTRiffNote::getPropertyRef (id);
}

void VTRiffLegatoNote::renderMidi()
{
    // Every legato type plays the Slide In switch; the note-off carries the note's velocity.
    noteOn = makeRiffNoteMessage (true, 27, velocity, (double) startTick);
    noteOff = makeRiffNoteMessage (false, 27, velocity, (double) endTick);
    // The second pair repeats the first, with the same key, velocity and ticks.
    secondNoteOn = noteOn;
    secondNoteOff = noteOff;
}

std::shared_ptr<VTRiffNote> VTRiffLegatoNote::clone (RifferNoteAllocators& pools) const
{
    auto copy = pools.legatoNotePool.make();
    *copy = *this;
    return copy;
}

//==============================================================================
VTRiffFXNote::VTRiffFXNote()
{
    elementType = riffElementFxNote;
    location.set (riffLanes::fxLane, -1);
}

VTRiffFXNote::VTRiffFXNote (int v, int type, int start, int end) : VTRiffNote (v, start, end), fxType (type)
{
    elementType = riffElementFxNote;
    location.set (riffLanes::fxLane, -1);
}

VTRiffFXNote::VTRiffFXNote (const VTRiffFXNote& other) : VTRiffNote (other), fxType (other.fxType) {}

VTRiffFXNote& VTRiffFXNote::operator= (const VTRiffFXNote& other)
{
    VTRiffNote::operator= (other);
    // As with legato notes, only the fields are copied; renderMidi has to fill in the copy's
    // messages.
    fxType = other.fxType;
    return *this;
}

int& VTRiffFXNote::getPropertyRef (int id) noexcept
{
    return id == notePropFxType ? fxType : VTRiffNote::getPropertyRef (id);
}

int VTRiffFXNote::fxKey (int type) noexcept
{
    // The keys run in two blocks with a gap between them: type 7 gives 89 + 7 = 96 and type 8
    // gives 93 + 8 = 101, so 97 to 100 stay unused by this mapping.
    return (type < 8 ? 89 + type : 93 + type) & 0x7F;
}

void VTRiffFXNote::renderMidi()
{
    const int key = fxKey (fxType);
    noteOn = makeRiffNoteMessage (true, key, velocity, (double) startTick);
    noteOff = makeRiffNoteMessage (false, key, velocity, (double) endTick);
}

std::shared_ptr<VTRiffNote> VTRiffFXNote::clone (RifferNoteAllocators& pools) const
{
    auto copy = pools.fxNotePool.make();
    *copy = *this;
    return copy;
}

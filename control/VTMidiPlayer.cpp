/*
 * Plays the stored sequence tick by tick into the sampler engine, and can also copy its events
 * into a host MIDI buffer. The clock holds one position twice, as fireOffset in ticks and position
 * in beats, and positionLock guards the pair. onTick takes the next tick under that lock, then
 * deals in turn with holding, resync, loop end and end of material before it plays events. Stops
 * and seeks only request a resync; the next tick that is not held releases old notes, moves the
 * cursors and sends the start state. setPlaying registers or removes the player according to
 * wantPlaying.
 */
#include "control/VTMidiPlayer.h"

#include "control/VTGeneratorOutput.h"
#include "engine/VTSamplerEngine.h"
#include "engine/VTInstrumentAPI.h"

#include <cmath>
#include <limits>

void sendEventToEngine (const juce::MidiMessage& message, VTSamplerEngine* engine)
{
    if (engine == nullptr)
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // Only channel messages (status 0x80 to 0xEF) pass; 0x93, for example, splits into status 0x90
    // and channel 3.
    if (size < 1 || (data[0] & 0x80) == 0 || data[0] >= 0xF0)
        return;

    ControlMessage m;
    m.byteCount = 3;
    m.status = static_cast<std::uint8_t> (data[0] & 0xF0);
    m.channel = static_cast<std::uint8_t> (data[0] & 0x0F);
    m.data1 = size > 1 ? data[1] : std::uint8_t (0);
    m.data2 = size > 2 ? data[2] : std::uint8_t (0);
    m.sampleOffset = engine->getCurrentSample();
    m.valid = 1;
    m.reservedIndexA = -1;
    m.reservedIndexB = -1;
    m.source = ControlMessage::fromInside;
    engine->handleControlMessage (m);
}

namespace
{
// Saturates because casting an out-of-range double to an integer is undefined in C++; 3.9 gives 3
// and -0.5 gives 0.
std::int32_t truncTick (double value) noexcept
{
    const double t = std::trunc (value);
    // The negated comparison also catches NaN, which becomes 0.
    if (! (t > (double) std::numeric_limits<std::int32_t>::min()))
        return t != t ? 0 : std::numeric_limits<std::int32_t>::min();
    if (t >= (double) std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return (std::int32_t) t;
}
} // namespace

//==============================================================================
VTMidiPlayerClock::VTMidiPlayerClock (VTSamplerEngine* e) : engine (e) {}

std::int32_t VTMidiPlayerClock::getCurrentTick() const
{
    return truncTick (fireOffset);
}

// Leaves position one sample step before the target, so the next step reaches it. Callers hold
// positionLock.
void VTMidiPlayerClock::placeAt (double tick) noexcept
{
    fireOffset = tick;
    const double target = tick / ticksPerBeat;
    position = target - beatsPerSample;

    // The subtraction may round so that one step no longer reaches the target; nudge it back.
    for (int k = 0; k < 4 && position + beatsPerSample < target; ++k)
        position = std::nextafter (position, std::numeric_limits<double>::infinity());
}

//==============================================================================
VTMidiPlayerV1::VTMidiPlayerV1 (VTSamplerEngine* e, VTInstrumentAPI* o) : VTMidiPlayerClock (e), owner (o)
{
    setMetronomeNote (metronomeNote);
}

// Returns true only when the end of the material is reached.
bool VTMidiPlayerV1::onTick()
{
    if (isEmpty())
        return false; // nothing generated yet: the tick counter stands still

    const std::int32_t length = getLengthTicks();
    std::int32_t t;
    bool resync;
    {
        const juce::SpinLock::ScopedLockType sl (positionLock);
        t = truncTick (fireOffset);
        fireOffset += 1.0;
        // Pins the counter to the last tick: with length 1920 it stays at 1919, so releasing the
        // hold doesn't land past the end.
        if (holding.load() && fireOffset >= (double) length)
        {
            fireOffset = (double) length - 1.0;
            t = length - 1;
        }
        resync = resyncRequested;
        resyncRequested = false;
    }

    if (holding.load())
        return false;

    if (t == 0)
        resetRoundRobin();

    if (resync)
    {
        releaseAllNotes();
        sendStartState (t);
    }

    const auto ls = loopStart.load();
    const auto le = loopEnd.load();
    // The loop end is exclusive: with a loop of 480 to 960, tick 960 plays nothing and the next
    // call plays 480. The test is for equality, so playback placed beyond the loop end runs on to
    // the end of the material.
    if (loopEnabled.load() && le > ls && t == le)
    {
        releaseAllNotes();
        {
            const juce::SpinLock::ScopedLockType sl (positionLock);
            placeAt ((double) ls);
        }
        chaseStart = ls;
        chaseNotesAt (ls);
        // The chase was just made for the loop start, so this makes seekToTick chase again for
        // startTick.
        notifyOnSeek.store (true);
        sendStartState (ls);
        return false;
    }

    if (t >= length)
    {
        releaseAllNotes();
        if (active)
        {
            // With wantPlaying cleared while active is still set, the next setPlaying call takes
            // its stop path.
            wantPlaying.store (false);
            holding.store (false);
        }
        seekToTick();
        return true;
    }

    playEventsUpTo ([this] (const juce::MidiMessage& m, int) { sendEventToEngine (m, engine); },
                    (double) t, (double) chaseStart);

    if (isMetronomeTick ((double) t))
        sendEventToEngine (metronomeMessage, engine);

    return false;
}

void VTMidiPlayerV1::rewind()
{
    {
        const juce::SpinLock::ScopedLockType sl (positionLock);
        fireOffset = 0.0;
        position = 0.0;
    }
    rewindCursors();
}

// Mode 0 returns the clock to startTick; other modes leave it alone and only chase at the current
// tick. Takes positionLock itself, so call it without that lock.
void VTMidiPlayerV1::seekToTick()
{
    if (seekMode == 0)
    {
        {
            const juce::SpinLock::ScopedLockType sl (positionLock);
            resyncRequested = true;
            placeAt ((double) startTick);
        }
        chaseStart = startTick;
        if (notifyOnSeek.exchange (false))
            chaseNotesAt (startTick);
    }
    else
    {
        const std::int32_t length = getLengthTicks();
        // The outer max comes last so that an empty sequence, where length - 1 is -1, still gives
        // tick 0.
        chaseNotesAt (std::max (0, std::min (getCurrentTick(), length - 1)));
    }

    switchPlayToggleOff();
}

void VTMidiPlayerV1::switchPlayToggleOff()
{
    if (owner != nullptr)
        owner->setParameterNotifying (playToggleParameter, 0.0f, true);
}

void VTMidiPlayerV1::setPlaying (bool takeLock)
{
    const bool want = wantPlaying.load();
    if (want == active)
        return;

    if (engine != nullptr)
        engine->removeGenerator (this);
    active = false;
    releaseAllNotes();

    if (! want)
    {
        seekToTick();
        return;
    }

    const auto resume = [this]
    {
        // Saved and restored around addGenerator so that registering cannot move the playback
        // position.
        const double keptOffset = fireOffset;
        const double keptPosition = position;
        if (engine != nullptr)
            engine->addGenerator (this, 1.0, 1.0 / ticksPerBeat, &beatsPerSample, 0.0, true, false);
        fireOffset = keptOffset;
        position = keptPosition;
        resyncRequested = true;
        // Note-offs whose note-on lies before the resume point are now held back, and a mode 0
        // seek returns here.
        startTick = chaseStart = truncTick (fireOffset);
    };

    // A JUCE SpinLock is not re-entrant: taking it twice on one thread would hang.
    if (takeLock)
    {
        const juce::SpinLock::ScopedLockType sl (positionLock);
        resume();
    }
    else
    {
        resume();
    }
}

void VTMidiPlayerV1::resetRoundRobin()
{
    if (engine != nullptr && engine->getVoices() != nullptr)
        engine->getVoices()->resetRoundRobin();
}

void VTMidiPlayerV1::releaseAllNotes()
{
    vgk::emitChokeAll (engine);
}

void VTMidiPlayerV1::sendStartState (int tick)
{
    if (isEmpty())
        return;

    setPlayPosition ((double) tick);
    sendEventToEngine (juce::MidiMessage::controllerEvent (1, 118, 0), engine);

    // Nothing precedes tick 0, so no state is needed there. Controllers and the like in startState
    // go before the notes they affect.
    if (tick > 0)
    {
        for (const auto& e : startState)
            sendEventToEngine (e.message, engine);
        for (const auto& e : startNotes)
            sendEventToEngine (e.message, engine);
    }
}

void VTMidiPlayerV1::armStartEvents (int tick) noexcept
{
    // The tick is stored before the flag because the reader tests the flag first.
    pendingStartTick = tick;
    startEventsPending.store (true);
}

void VTMidiPlayerV1::writeEventsToMidiBuffer (juce::MidiBuffer& buffer, double from, double to,
                                              double blockBeatsPerSample, bool moveCursors)
{
    const auto length = (double) getLengthTicks();
    if (! (from < length) || ! (to > 0.0))
        return;

    if (from <= 0.0 && 0.0 <= to)
        resetRoundRobin();

    const bool usableStep = std::isfinite (blockBeatsPerSample) && blockBeatsPerSample > 0.0;

    // The half-open test puts the armed tick in just one of two adjoining windows. An unusable
    // step leaves the events armed.
    if (usableStep && startEventsPending.load() && from <= (double) pendingStartTick && (double) pendingStartTick < to)
    {
        const double g = std::trunc (((double) pendingStartTick - from) / ticksPerBeat / blockBeatsPerSample);
        // Half a beat at 1/1024 beat per sample gives sample 512. The cap leaves room for the
        // sample + 1 below.
        const int sample = g < (double) (std::numeric_limits<int>::max() - 1) ? (int) g : std::numeric_limits<int>::max() - 1;

        for (const auto& e : startNotes)
        {
            const auto& m = e.message;
            if (m.isNoteOn())
                buffer.addEvent (m, sample);
            else if (m.isNoteOff())
                buffer.addEvent (m, sample + 1);
        }
        for (const auto& e : startState)
            buffer.addEvent (e.message, sample);

        startEventsPending.store (false);
    }

    writeWindowToMidiBuffer (buffer, from, std::min (length, to), blockBeatsPerSample, moveCursors);
    lastOutputTick = to;
}

void VTMidiPlayerV1::applyPendingAndResume()
{
    // New lists need new cursors. Windows exclude their end, so after one ending at 959.3 the
    // first unwritten tick is 960, hence the ceil.
    if (applyPendingChanges() && ! isEmpty() && active)
        setPlayPosition (holding.load() ? std::ceil (lastOutputTick) : (double) getCurrentTick());

    // The argument means "take the lock", not "play"; wantPlaying decides between start and stop.
    setPlaying (true);
}

//==============================================================================
void VTMidiPlayerV1::setTempo (float bpm) noexcept
{
    if (bpm == tempo)
        return;
    tempo = bpm;
    // 120 bpm at 48000 Hz gives 1/24000 beat per sample; an unusable tempo gives a step of 0.
    beatsPerSample = (std::isfinite (bpm) && bpm > 0.0f) ? 1.0 / (double) sampleRate * (double) bpm / 60.0 : 0.0;
}

void VTMidiPlayerV1::setSampleRate (int rate) noexcept
{
    if (rate <= 0 || rate == sampleRate)
        return;
    sampleRate = rate;
    beatsPerSample = (std::isfinite (tempo) && tempo > 0.0f) ? 1.0 / (double) sampleRate * (double) tempo / 60.0 : 0.0;
}

void VTMidiPlayerV1::setMetronomeNote (std::uint8_t note)
{
    metronomeNote = note;
    metronomeMessage = makeNoteOnMessage (metronomeNote, metronomeVelocity);
}

void VTMidiPlayerV1::setMetronomeVelocity (std::uint8_t velocity)
{
    metronomeVelocity = velocity;
    metronomeMessage = makeNoteOnMessage (metronomeNote, metronomeVelocity);
}

// A range whose end is not after its start is accepted, but onTick then never loops.
void VTMidiPlayerV1::setLoopRange (int start, int end) noexcept
{
    loopStart.store (start);
    loopEnd.store (end);
}

// Doesn't move the clock: the new start is used at the next mode 0 seek, while chaseStart affects
// note-offs at once.
void VTMidiPlayerV1::setStartTick (int tick) noexcept
{
    startTick = tick;
    chaseStart = tick;
}

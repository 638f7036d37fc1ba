/*
 * Plays the adopted strum pattern one step per clock firing and writes the edited pattern out as
 * MIDI. On the audio thread tick applies a waiting retime before the base clock runs, and onTick
 * takes up a newly selected copy, then sends the note-offs that are due and the current step's
 * note-ons. The message thread fills preparedPatterns; patternLock, selectedSlot and
 * patternChanged carry a copy across, and retiredPattern carries a replaced one back to be freed.
 * resetGrid derives the step count, step length and scale that playback and export share.
 */
#include "control/VTSequencer.h"

#include "control/TimedMessage.h"
#include "control/VTGeneratorOutput.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/ParameterIds.h"
#include "vocabulary/SharedRandom.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

/** (draw mod (2 range + 1)) - range. */
int drawJitter (int range) noexcept
{
    // Widened to 64 bits so that doubling a large range cannot overflow. Range 3 gives a span of 7
    // and results from -3 to 3; range 0 gives a span of 1 and so no jitter.
    const auto span = static_cast<std::uint32_t> (2 * (std::int64_t) range + 1);
    return static_cast<int> (nextRandom() % span) - range;
}

/** Signed remainder as the C operator gives it (negative for negative a). */
std::int64_t signedMod (std::int64_t a, std::int64_t m) noexcept { return a % m; }
} // namespace

VTSequencer::VTSequencer (VTSamplerEngine* e, VTPluginController* c) : engine (e), controller (c)
{
    chordNotes.reserve (maxChordNotes);
    resetGrid();
}

VTSequencer::~VTSequencer()
{
    // Only the message thread is left: the copies are freed here, files by the exporter base.
    const juce::SpinLock::ScopedLockType sl (patternLock);
    for (auto& prepared : preparedPatterns)
        prepared.reset();
    retiredPattern.reset();
    activePattern.reset();
}

//==============================================================================
void VTSequencer::start (double newInterval, double newScale, const double* newStep, double newStartPosition,
                         bool fireAtStart, bool newDeleteWhenDone)
{
    // A zero or negative interval would fire at every sample; one step per beat unit instead.
    const double safeInterval = (std::isfinite (newInterval) && newInterval > 0.0) ? newInterval : 1.0;
    VTClock::start (safeInterval, newScale, newStep, newStartPosition, fireAtStart, newDeleteWhenDone);
    position -= 10.0 * *step;
    // The start carries the tempo of the moment: an older retime request is spent.
    retimePending.store (false);
    stepCounter = 0;
    playingNow = true;
}

void VTSequencer::requestRetime (double newInterval) noexcept
{
    if (! (std::isfinite (newInterval) && newInterval > 0.0))
        newInterval = 1.0;
    // The interval is stored before the flag, so a tick that sees the flag reads this interval or
    // a newer one.
    retimeInterval.store (newInterval);
    retimePending.store (true);
}

bool VTSequencer::tick()
{
    // The flag is cleared before the interval is read: a request landing in between raises it
    // again and is applied at the next sample.
    if (retimePending.exchange (false))
    {
        interval = retimeInterval.load();
        startPosition = 0.0;
        position = 0.0;
        fireOffset = 1.0;
    }
    return VTClock::tick();
}

void VTSequencer::stop()
{
    // Notes whose end step has not come yet would get no note-off once the clock stops, so
    // everything is released first.
    vgk::emitReleaseAll (engine);
    active = false;
    playingNow = false;
    if (controller != nullptr)
        controller->requestUpdate (updates::patternGrid);
}

void VTSequencer::sendNote (std::uint8_t status, const VTSEQPattern::Note& note)
{
    vgk::sendGeneratorNote (engine, status, note.note, note.velocity, ControlMessage::fromHost);
}

void VTSequencer::adoptPendingPattern() noexcept
{
    if (! patternChanged.load (std::memory_order_acquire))
        return;

    // Never wait here: a commit in progress holds the lock for a pointer swap; try again at
    // the next step.
    const juce::SpinLock::ScopedTryLockType tl (patternLock);
    if (! tl.isLocked())
        return;

    const int slot = selectedSlot.load (std::memory_order_acquire);
    const bool valid = slot >= 0 && slot < (int) preparedPatterns.size();
    const auto* selected = valid ? &preparedPatterns[(size_t) slot] : nullptr;
    // With nothing new to adopt the current copy plays on and the flag is dropped. A selected slot
    // that has no copy yet raises the flag again when preparePattern fills it.
    if (selected == nullptr || *selected == nullptr || *selected == activePattern)
    {
        patternChanged.store (false, std::memory_order_relaxed);
        return;
    }

    // The lock keeps the prepared copies still: a copy one of them holds can be let go here
    // without being freed; any other is parked for the message thread, and while the parking
    // place is taken the change waits for the next step.
    const bool stillPrepared = activePattern == nullptr
                            || std::any_of (preparedPatterns.begin(), preparedPatterns.end(),
                                            [this] (const auto& p) { return p == activePattern; });
    if (! stillPrepared)
    {
        if (retiredPattern != nullptr)
            return;
        retiredPattern = std::move (activePattern);
    }

    // Cleared only now that the swap is certain: the returns for a busy lock and for a taken
    // parking place leave it set, which is what brings the next step back here.
    patternChanged.store (false, std::memory_order_relaxed);
    activePattern = *selected;
}

bool VTSequencer::onTick()
{
    adoptPendingPattern();

    const VTSEQPattern* pattern = activePattern.get();
    if (pattern == nullptr)
        return false;

    const double f = std::trunc (fireOffset);
    // Converting a negative, oversized or NaN count to an unsuitable integer is avoided by falling
    // back to step 0.
    const std::int64_t s = (f >= 0.0 && f < 9.0e15) ? (std::int64_t) f : 0;
    const std::int64_t L = std::max (1, (int) stepsPerPattern);
    const std::int64_t here = s % L;
    // With 16 steps, s = 16 gives here = 0 and previous = 15, so the last step's notes end as the
    // loop wraps. At s = 0 the signed remainder is -1 rather than 15, so the very first step does
    // not release notes of a pass that was never played.
    const std::int64_t previous = signedMod (s - 1, L);

    // Notes that do not begin inside the grid never start, so they never end either.
    const auto startsInGrid = [L] (const VTSEQPattern::Note& n) { return n.beginStep >= 0 && n.beginStep < L; };

    for (const auto& n : pattern->notes)
    {
        if (! startsInGrid (n))
            continue;
        // An end step past the grid can never equal previous, so such a note is released when step
        // 0 comes round: with 12 steps, one ending at 14 lasts to the end of the pattern.
        if (n.endStep == previous || (n.endStep >= L && here == 0))
            sendNote (0x80, n);
    }

    for (const auto& n : pattern->notes)
        if (startsInGrid (n) && n.beginStep == here)
            sendNote (0x90, n);

    if (controller != nullptr)
        controller->requestUpdate (updates::patternGrid);

    // The draw is in ticks and becomes a fraction of a step: 12 at 120 ticks per step gives 0.1.
    count = (double) drawJitter (jitter) / (double) std::max (1, (int) stepTicks);
    fireOffset += 1.0;
    stepCounter = s + 1;
    return false;
}

//==============================================================================
void VTSequencer::resetGrid() noexcept
{
    // Every grid change also restarts the position, since a position counted in old steps means
    // nothing in the new ones.
    stepsPerPattern = vgk::seq::stepsPerPattern (timeSignature);
    stepTicks = vgk::seq::stepTicks (timeSignature, quantize);
    startPosition = 0.0;
    position = 0.0;
    fireOffset = 1.0;
    // The step in quarter notes, 0.25 for 120 ticks; stepTicks has to be updated before this.
    scale = (double) stepTicks / 480.0;
}

void VTSequencer::setQuantize (int index) noexcept
{
    quantize = index;
    resetGrid();
}

void VTSequencer::setTimeSignature (int index) noexcept
{
    timeSignature = index;
    resetGrid();
}

double VTSequencer::stepInterval (bool syncToHost, double hostTempo, double patternTempo, int tempoMode) noexcept
{
    double ratio = 1.0;
    if (! syncToHost && std::isfinite (hostTempo) && hostTempo > 0.0 && std::isfinite (patternTempo) && patternTempo > 0.0)
        ratio = hostTempo / patternTempo;

    // Host tempo 120 against pattern tempo 60 gives a ratio of 2; mode 1 then shortens the
    // interval to 1.0 and mode 2 stretches it to 4.0.
    const double speed = tempoMode == 1 ? 2.0 : (tempoMode == 2 ? 0.5 : 1.0);
    return ratio / speed;
}

void VTSequencer::postStart (bool syncToHost, double hostTempo, int tempoMode, const double* beatsPerSample)
{
    if (engine == nullptr)
        return;

    // Without an edited pattern the tempo is 0, which stepInterval treats as a ratio of 1.
    const double patternTempo = editedPattern != nullptr ? (double) editedPattern->tempo : 0.0;
    engine->postAddGenerator (this, stepInterval (syncToHost, hostTempo, patternTempo, tempoMode),
                              (double) stepTicks / 480.0, beatsPerSample, 0.0);
}

//==============================================================================
void VTSequencer::setPatternSlots (const VTSEQPattern* slots, int slotCount)
{
    // The pointer is kept, not the contents: commitPattern recognises a slot by its address, so
    // the array must stay where it is.
    patternSlots = slots;
    patternSlotCount = slots != nullptr ? std::clamp (slotCount, 0, numSlots) : 0;

    for (int i = 0; i < patternSlotCount; ++i)
        preparePattern (i, patternSlots[i]);
}

void VTSequencer::commitPattern()
{
    if (editedPattern == nullptr)
        return;

    int slot = numSlots; // the copy of an edited pattern that is no slot
    for (int i = 0; i < patternSlotCount; ++i)
        if (editedPattern == patternSlots + i)
            slot = i;

    // Selected before it is prepared, because preparePattern raises patternChanged only for the
    // slot that is selected at that moment.
    selectedSlot.store (slot, std::memory_order_release);
    preparePattern (slot, *editedPattern);
}

void VTSequencer::preparePattern (int slot, const VTSEQPattern& pattern)
{
    if (slot < 0 || slot >= (int) preparedPatterns.size())
        return;

    // Allocated and copied before the lock is taken, so the audio thread's try-lock can fail only
    // for the length of the swap.
    std::shared_ptr<const VTSEQPattern> copy = std::make_shared<const VTSEQPattern> (pattern);
    std::shared_ptr<const VTSEQPattern> retired;

    {
        const juce::SpinLock::ScopedLockType sl (patternLock);
        std::swap (preparedPatterns[(size_t) slot], copy);
        // Emptying the parking place also lets a change that was waiting for it go through at the
        // next step.
        retired = std::move (retiredPattern);
        if (slot == selectedSlot.load (std::memory_order_relaxed))
            patternChanged.store (true, std::memory_order_release);
    }
    // The replaced copy (unless the audio thread still plays it) and the retired one are freed
    // here, on the message thread, outside the lock.
}

void VTSequencer::selectPattern (int slot) noexcept
{
    // The extra copy at index numSlots is refused here; only commitPattern selects it.
    if (slot < 0 || slot >= numSlots)
        return;

    // The number is stored before the flag, so the audio thread, having seen the flag, reads this
    // slot or a later one.
    selectedSlot.store (slot, std::memory_order_release);
    patternChanged.store (true, std::memory_order_release);
}

//==============================================================================
juce::MemoryBlock VTSequencer::createPatternMidiFile()
{
    const VTSEQPattern empty;
    const VTSEQPattern& pattern = editedPattern != nullptr ? *editedPattern : empty;

    double t = tempoSource ? tempoSource() : (double) pattern.tempo;
    if (! std::isfinite (t) || t <= 0.0)
        t = 120.0;

    const int sig = pattern.timeSignature;
    const double d = sig == 3 ? 0.5 : ((sig == 4 || sig == 5) ? 0.75 : 1.0);
    // Microseconds per quarter note: tempo 120 gives 500000 at index 2, 1000000 at index 3 and
    // 666666 at index 4. The clamp below keeps the value within the three bytes the tempo event
    // has for it.
    const double micros = std::trunc (60000000.0 / t / d);
    const auto tempoValue = (std::uint32_t) std::clamp (micros, 1.0, (double) 0xFFFFFF);

    juce::MidiMessageSequence track;
    const std::uint8_t tempoBytes[] = { 0xFF, 0x51, 0x03, (std::uint8_t) (tempoValue >> 16),
                                        (std::uint8_t) (tempoValue >> 8), (std::uint8_t) tempoValue };
    track.addEvent (juce::MidiMessage (tempoBytes, (int) sizeof (tempoBytes), 0.0));

    for (int note : chordNotes)
    {
        // The whole chord sounds together from tick 0 to tick 60.
        track.addEvent (juce::MidiMessage (0x90, note & 0x7F, 80, 0.0));
        track.addEvent (juce::MidiMessage (0x80, note & 0x7F, 80, 60.0));
    }

    // The grid of the pattern's own metre; the sequencer's jitter moves the steps.
    const std::int64_t L = stepsPerPattern;
    // Step count and length come from the last resetGrid, not from the pattern, so the sequencer
    // must already be set to the pattern's metre and quantize when it exports.
    const std::int64_t ticks = stepTicks;

    // v shifts the starts of the current step and w the ends of its notes; the first step starts
    // unshifted.
    std::int64_t v = 0;
    std::int64_t w = drawJitter (jitter);

    for (std::int64_t i = 0; i < L; ++i)
    {
        bool started = false;
        for (const auto& n : pattern.notes)
        {
            if (n.beginStep != i)
                continue;

            const auto velocity = (std::uint8_t) (n.velocity & 0xFF);
            // Notes on step 0 start at tick 1, behind the chord's note-ons at tick 0. Later steps
            // cannot be pulled below 0 by a negative shift.
            const std::int64_t onTick = i == 0 ? 1 : std::max<std::int64_t> (0, i * ticks + v);
            const std::int64_t end = std::min<std::int64_t> ((std::int64_t) n.endStep + 1, L);
            // Ends one tick short of the boundary: with 120 ticks and w = 5, a note on step 0
            // alone ends at 124 and step 1 starts at 125. The maximum keeps the note-off from
            // preceding its note-on when the jitter is large or the end step lies before the
            // start.
            const std::int64_t offTick = std::max (onTick, end * ticks + w - 1);

            auto on = makeNoteOnMessage (n.note, velocity);
            on.setTimeStamp ((double) onTick);
            auto off = makeNoteOffMessage (n.note, velocity);
            off.setTimeStamp ((double) offTick);
            // addEvent keeps the sequence in time order, so the pattern's notes need no sorting.
            track.addEvent (on);
            track.addEvent (off);
            started = true;
        }

        if (started)
        {
            // The shift that ended these notes becomes the start shift of the next step that has
            // notes, so adjoining notes stay one tick apart. Steps without notes leave both shifts
            // as they are.
            v = w;
            w = drawJitter (jitter);
        }
    }

    juce::MidiFile file;
    // The timestamps are already in 1/480 quarter note, the unit of stepTicks, so the two must
    // agree.
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);

    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

juce::String VTSequencer::exportFile()
{
    // Checked here because createPatternMidiFile would otherwise build a file from a default
    // pattern without notes.
    if (editedPattern == nullptr)
        return {};

    const auto data = createPatternMidiFile();
    return writeExportFile (editedPattern->name, "mid", data);
}

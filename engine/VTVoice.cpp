/*
 * Carries one sampler voice through its life outside the per-sample path: start fixes a note's
 * pitch ratio, end and gains, the release methods fade it, and stop ends it. A stolen voice has
 * its next note parked by storePendingStart and its fade shortened by prepareQuickRelease; stop
 * then starts that note itself, so both must have run before the fade ends. Samples whose file was
 * held leave through a ring of atomics that stop fills and takeFinishedSamples empties on another
 * thread.
 */
#include "engine/VTVoice.h"

#include "engine/PitchRatio.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <cmath>

VTVoice::VTVoice (VTSamplerEngine* engine_, Listener* listener_)
    : engine (engine_), vibrato (engine_, this), listener (listener_)
{
}

std::uint32_t VTVoice::nowMilliseconds() const noexcept
{
    return engine != nullptr ? engine->getAudioMilliseconds() : vgk::platform::monotonicMilliseconds();
}

bool VTVoice::start (const SampleSlot& slot, const NoteSettings& newNote, const EnvelopeSettings& newEnvelope,
                     int newCompanion, int newLayer)
{
    if (playing || slot.sample == nullptr)
        return false;

    Sample* sample = slot.sample;

    // True only when this note really took a hold, since stop gives back exactly what is recorded
    // here.
    heldFile = holdsSampleFile && sample->acquireFile();
    sampleSlot = slot;

    const float engineRate = engine->getSampleRate();
    position = newNote.startPosition;
    // Source frames per output frame: a 44100 Hz sample in a 48000 Hz engine advances 0.91875
    // frames at its own pitch.
    rateRatio = (double) sample->getSampleRate() / (double) engineRate;
    pitchRatio = semitonesToPitchRatio ((float) sample->getTune() / 100.0f);
    increment = 1.0;

    ++notesStarted;
    note = newNote;
    envelope.begin (newEnvelope, engineRate);

    // Velocity is truncated to a whole step, so 100.7 looks up the gain for 100. From here on the
    // voice's copy holds a gain, no longer 0..127.
    const int v = (int) std::clamp (note.velocity, 0.0f, 127.0f);
    note.velocity = engine->getVelocityGain (v);

    // Positions count from startFrame: 100000 frames entered at frame 1000 end at position 99000.
    note.endPosition = sample->getFrameCount() - note.startFrame;
    note.streamStart = note.startInStream ? (std::int64_t) sample->getStreamBufferFrames() * sample->getChannels()
                                          : sample->getHeadFrames() - note.startFrame;

    const int referenceCents = referencePitchCents (engine->a4Frequency);
    if (engine->a4Frequency != 440 && referenceCents != 0)
        pitchRatio *= semitonesToPitchRatio ((float) referenceCents / 100.0f);

    pitchRatio *= semitonesToPitchRatio ((float) (note.transpose + note.soundingShift));

    // Per-note constants of the per-sample path: the velocity gain and, when they cannot
    // change while the note plays, the articulation gains.
    configurator = engine->getConfigurator();
    float g = 1.0f, h = 1.0f;
    perSampleArticulationGain = configurator != nullptr && ! configurator->fixedArticulationGain (sample, g, h);
    // The gains will be applied frame by frame, so whatever the call left in g and h must not be
    // folded in as well.
    if (perSampleArticulationGain)
        g = h = 1.0f;
    noteGainLeft = note.velocity * g;
    noteGainRight = note.velocity * h * g;

    bendAtRelease = 1.0f;
    // Needs both ratios above and the envelope already begun: with `releasing` cleared, a note
    // that follows the bend takes the engine's current bend, not the one kept from a release.
    updateIncrement();
    companion = newCompanion;
    layer = newLayer;
    choked = false;
    playing = true;
    startTime = nowMilliseconds();
    return true;
}

// Rebuilds the ratio from the sample's tune instead of scaling the old one, so repeated calls do
// not add up. The position stays, and a sounding note carries on from the same frame at its new
// pitch.
void VTVoice::applyTuning() noexcept
{
    const Sample* sample = sampleSlot.sample;
    if (sample == nullptr)
        return;

    pitchRatio = semitonesToPitchRatio ((float) sample->getTune() / 100.0f);

    const int referenceCents = referencePitchCents (engine->a4Frequency);
    if (engine->a4Frequency != 440 && referenceCents != 0)
        pitchRatio *= semitonesToPitchRatio ((float) referenceCents / 100.0f);

    pitchRatio *= semitonesToPitchRatio ((float) (note.transpose + note.soundingShift));
    updateIncrement();
}

void VTVoice::startRelease() noexcept
{
    if (! playing || envelope.releasing)
        return;

    envelope.beginRelease();

    // A deferred note was already reported by markReleaseDeferred, so it is not reported a second
    // time when its release comes.
    if (! note.releaseDeferred && configurator != nullptr)
        configurator->onVoiceReleased (this);
}

// Reports the voice as released while its envelope plays on; the actual fade waits for a later
// startRelease or choke.
void VTVoice::markReleaseDeferred() noexcept
{
    if (! playing || envelope.releasing)
        return;

    note.releaseDeferred = true;

    if (configurator != nullptr)
        configurator->onVoiceReleased (this);
}

void VTVoice::choke (bool force) noexcept
{
    if (! playing || ! (note.chokable || force))
        return;

    auto& s = envelope.settings;
    // A larger coefficient fades faster, so taking the maximum means a choke cannot slow down a
    // release that is already quicker.
    s.releaseCoefficient = std::max (s.releaseCoefficient, s.quickReleaseCoefficient);

    if (envelope.releasing)
    {
        // Shaped releases compute their level from stage position over length. Shortening 48000
        // samples to 480 at position 1000 would jump past the end of the curve, hence the restart.
        if (s.quickReleaseLength < s.releaseLength)
        {
            s.releaseLength = s.quickReleaseLength;
            envelope.restartRelease();
        }
    }
    else
    {
        s.releaseLength = s.quickReleaseLength;
    }

    // Set before startRelease, so the configurator's callback already sees the voice as choked.
    choked = true;
    startRelease();
}

// Only prepares the 1 ms fade: a voice not yet releasing needs choke afterwards to begin it. At
// 48000 Hz the length is 48 samples and the coefficient about 0.0206. The time is stored too, so a
// later prepare of the envelope derives the same quick release.
void VTVoice::prepareQuickRelease (bool restart) noexcept
{
    restartPending = restart;
    startTime = nowMilliseconds();

    const double r = engine->getSampleRate();
    auto& s = envelope.settings;
    const float coefficient = (float) (1.0 - std::exp (-1.0 / (r * 0.001)));
    s.releaseCoefficient = coefficient;
    s.quickReleaseCoefficient = coefficient;
    s.quickReleaseTime = 0.001f;
    s.quickReleaseLength = std::max<std::uint64_t> ((std::uint64_t) (r * 0.001), 1);

    if (envelope.releasing)
        envelope.restartRelease();
}

void VTVoice::stop() noexcept
{
    onStop();

    if (heldFile && sampleSlot.sample != nullptr)
    {
        // Cleared first, so a second stop cannot give the same hold back twice.
        heldFile = false;
        bool listed = false;
        const auto stopped = finishedStopped.load (std::memory_order_relaxed);
        // Unsigned subtraction stays right when the counters wrap: stopped 2 and taken 4294967294
        // give 4 waiting entries.
        if (stopped - finishedTaken.load (std::memory_order_acquire) < finishedCapacity)
        {
            finishedSamples[stopped % finishedCapacity].store (sampleSlot.sample, std::memory_order_relaxed);
            // The release store publishes the entry written just before it; a taker that sees the
            // new count also sees the sample.
            finishedStopped.store (stopped + 1, std::memory_order_release);
            listed = true;
        }

        // More stops than the disk thread has collected (it may be paused for a load): the
        // hold goes back here rather than never.
        if (! listed)
            sampleSlot.sample->releaseFile();
    }

    playing = false;
    position = 0.0;
    increment = 0.0;

    // The listener hears of the end while the voice is idle, before a pending note can take it
    // over.
    if (listener != nullptr)
        listener->voiceFinished (this);

    if (restartPending)
    {
        // Works only because `playing` was cleared above, as start refuses a playing voice.
        const bool started = start (pendingSlot, pendingNote, pendingEnvelope, pendingCompanion, pendingLayer);
        pendingSlot.sample = nullptr;
        restartPending = false;

        // A stop through the release list reached the note before it began: it rings on,
        // and joins the list now that it sounds.
        if (started && note.releaseDeferred && configurator != nullptr)
            configurator->onVoiceReleased (this);
    }
}

void VTVoice::storePendingStart (const SampleSlot& slot, const NoteSettings& newNote, const EnvelopeSettings& newEnvelope,
                                 int newCompanion, int newLayer) noexcept
{
    pendingSlot = slot;
    // Velocity is kept as 0..127 here; start turns it into a gain when the note begins.
    pendingNote = newNote;
    pendingEnvelope = newEnvelope;
    pendingCompanion = newCompanion;
    pendingLayer = newLayer;
}

void VTVoice::prepareEnvelope() noexcept
{
    envelope.prepare (engine->getSampleRate());
}

int VTVoice::takeFinishedSamples (Sample** out, int capacity) noexcept
{
    // The disk thread asks every voice on every pass: with nothing waiting it leaves the
    // voice's memory unwritten (no lock, no store), so the audio thread's lines stay its own.
    if (finishedStopped.load (std::memory_order_acquire) == finishedTaken.load (std::memory_order_acquire))
        return 0;

    const juce::SpinLock::ScopedLockType lock (takeLock);
    // Relaxed is enough, as this counter changes only under the lock held here.
    const auto taken = finishedTaken.load (std::memory_order_relaxed);
    const auto waiting = finishedStopped.load (std::memory_order_acquire) - taken;
    // With 5 waiting and room for 3, three are handed over and two stay for the next call; a
    // negative capacity takes none.
    const auto n = (std::uint32_t) std::clamp<std::int64_t> ((std::int64_t) capacity, 0, (std::int64_t) waiting);

    for (std::uint32_t i = 0; i < n; ++i)
        out[i] = finishedSamples[(taken + i) % finishedCapacity].load (std::memory_order_relaxed);

    // The slots are free for the writer only from here on.
    if (n > 0)
        finishedTaken.store (taken + n, std::memory_order_release);
    return (int) n;
}

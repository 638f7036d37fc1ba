#pragma once

#include "engine/EnvelopeSettings.h"
#include "engine/VoiceEnvelope.h"
#include "engine/VoiceVibrato.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

class Sample;
class VTSamplerEngine;
class VTConfigurator;
struct ArticulationGlide;

/** How one note plays: filled by the audio module and the product configurator for a
    voice about to start; the voice keeps its own copy. Plain data. */
struct NoteSettings
{
    std::int32_t key = 0;            // the event's key, unshifted
    float velocity = 0.0f;           // 0..127; start replaces it by the velocity gain
    std::int32_t transpose = 0;      // semitones
    std::int32_t soundingShift = 0;  // semitones more: the engine's sounding shift and the event's string shift at the start
    double startPosition = 0.0;      // frames (relative to startFrame); negative = wait
    bool followsModulation = false;
    bool chokable = true;
    bool releaseDeferred = false;
    bool startInStream = false;
    bool strumVoice = false;
    std::int64_t streamStart = 0;    // computed by start: where the stream buffers take over
    std::int32_t chunkBase = 0;      // preloaded block in which the voice starts
    std::int64_t startFrame = 0;     // frame of the sample that position 0 stands for
    // What every block of a voice reads, last: in the voice, the line these share with the
    // start of its vibrato is the only one of the note that a block fetches.
    std::int64_t endPosition = 0;    // computed by start
    bool followsBend = true;
    bool sendFlag = false;           // the voice goes to the send bus
};

/** Where a voice reads its sample: the sample and, for disk streaming, the state of its
    two stream buffers. The disk thread updates the request fields under the voice's slot
    lock. */
struct SampleSlot
{
    Sample* sample = nullptr;          // first: the one field every block of a voice reads
    std::int32_t currentBuffer = -1;   // -1 preloaded data plays, else stream buffer 0 or 1
    std::int64_t nextFileFrame = 0;
    std::int64_t endFrame = 0;
    std::int32_t pendingRequests = 0;
    std::int32_t requestedBuffer = 0;
    std::int32_t chunk = -1;
};

/** A stretch of a voice's sample data that lies contiguous in memory, where the block path
    reads frames straight from the data: frame j of the stretch is at base + channels x j,
    and position frame i is stretch frame i + shift. A frame j with j - 1 < innerFrames has
    all four neighbours of the cubic inside. A run leaves the stretch once the position
    reaches `limit` (a loop's wrap, a stream block's end); the voice then moves on as after
    any step. Plain data, left unset until a voice's spanAt fills every field (a run asks for
    one at every block of every voice, so even setting defaults shows).
*/
struct VoiceSpan
{
    const float* base;
    std::int64_t shift;
    std::uint64_t innerFrames;
    double limit;
    int channels;
};

/** One voice of the sampler: plays one sample at a pitch through its envelope and vibrato,
    one stereo frame per output sample. Where the frames come from is the subclass's part
    (memory or disk stream): it supplies `renderSample`, normally by instantiating
    `renderSampleWith<Self>`, so that the per-sample path makes one virtual call, and
    `renderBlock` by instantiating `renderBlockWith<Self>`, the block path that every kind
    of voice shares (engine/VoiceRunKernel.h).

    Lifecycle: idle -> start -> attack -> hold/decay -> release (startRelease, choke) -> stop,
    at the end of a sample that does not loop, when the envelope reaches 0, or on a reset.
    A stolen voice (prepareQuickRelease with restart, then choke) starts its pending note
    itself when its 1 ms quick release ends.

    Threads: audio thread, except the finished-sample list, which the audio thread fills
    without a lock and the disk thread (or a reset off the audio thread) empties. Nothing
    here allocates after construction, and the audio thread takes no lock.
*/
/** Where a voice that plays a whole sample from memory moves back by one loop.

    The loop lies folded in the data: data[loopEnd + k] repeats data[loopStart + k] for as
    long as that frame lies before the crossfade into the loop end, so the voice moves back
    by one loop once past the loop end, while the 4-point read still has data ahead of it.
    When the loop ends with the data (nothing folded after it), its last frames already fade
    into the sound before the loop start, so the voice jumps back just before the end.
    Positions count from the voice's start frame (offset). Any thread; no allocation.
*/
struct FoldedLoop
{
    double wrapPosition = HUGE_VAL;   // where the position moves back by one loop
    double loopLength = 0.0;
    double loopStartPosition = 0.0;
    bool loops = false;

    template <typename Record>
    static FoldedLoop forRecord (const Record& record, std::int64_t offset, std::int64_t frames) noexcept
    {
        FoldedLoop loop;
        const std::int64_t loopEnd = record.loopEnd - offset;
        const std::int64_t loopStart = record.loopStart - offset;
        const std::int64_t length = record.loopEnd - record.loopStart;

        if (record.useLoop == 0 || loopStart < 0)
            return loop;

        if (length > 0 && loopEnd < frames)
        {
            const std::int64_t afterEnd = frames - loopEnd;   // frames of data past the loop end
            const std::int64_t margin = std::max<std::int64_t> (0, std::min (afterEnd - 3, length - 442));
            loop.wrapPosition = (double) (loopEnd + margin);
        }
        else if (length > 3 && loopEnd >= frames && frames - 3 - length >= 0)
        {
            loop.wrapPosition = (double) (frames - 3);
        }
        else
        {
            return loop;
        }

        loop.loopLength = (double) length;
        loop.loopStartPosition = (double) loopStart;
        loop.loops = true;
        return loop;
    }
};

class VTVoice
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void voiceFinished (VTVoice* voice) = 0;
    };

    VTVoice (VTSamplerEngine* engine, Listener* listener);
    virtual ~VTVoice() = default;

    VTVoice (const VTVoice&) = delete;
    VTVoice& operator= (const VTVoice&) = delete;

    /** Starts a note; false (nothing changed) when already playing or without a sample. */
    virtual bool start (const SampleSlot& slot, const NoteSettings& note, const EnvelopeSettings& envelope,
                        int companion, int layer);

    /** One output frame; returns whether the voice still plays. */
    virtual bool renderSample (float& left, float& right) noexcept = 0;

    /** Renders n consecutive frames, adding each into the dry or send buses (the send flag;
        in companion mode only the left sample, to side 0 for the main voice and side 1 for
        the companion), as n calls of renderSample would. Returns early when the voice ends. */
    virtual void renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept = 0;

    void startRelease() noexcept;
    void markReleaseDeferred() noexcept;
    /** Quick release of a playing, chokable voice; `force` ignores the chokable flag (a
        stolen voice must make room whatever the note said). */
    void choke (bool force = false) noexcept;
    void prepareQuickRelease (bool restart) noexcept;
    void stop() noexcept;
    void updateIncrement() noexcept;
    void storePendingStart (const SampleSlot& slot, const NoteSettings& note, const EnvelopeSettings& envelope,
                            int companion, int layer) noexcept;
    void applyTuning() noexcept;
    const Sample* currentSample() const noexcept { return sampleSlot.sample; }

    // Vibrato access (the vibrato controller).
    void resetVibrato() noexcept { vibrato.reset(); }
    bool isVibratoActive() const noexcept { return vibrato.active; }
    void setVibratoMode (bool automatic) noexcept { vibrato.setMode (automatic); }
    void startVibrato() noexcept { vibrato.start(); }
    void setVibratoParameter (int index, float value) noexcept { vibrato.setParameter (index, value); }
    VoiceVibrato& getVibrato() noexcept { return vibrato; }

    /** Re-prepares the envelope at the engine rate (after a configurator change). */
    void prepareEnvelope() noexcept;

    /** What `startTime` takes at a start, and again when the voice is stolen: the engine's
        audio clock in milliseconds (a monotonic clock's for a voice without an engine). */
    std::uint32_t nowMilliseconds() const noexcept;

    /** Disk thread, or any thread but the audio thread: hands over the samples whose voices
        stopped (up to `capacity`). Takers exclude each other; the audio thread never waits
        for them. */
    int takeFinishedSamples (Sample** out, int capacity) noexcept;

    /** Disk thread: serves the voice's stream refill requests (voices that stream). */
    virtual void serviceOwnRequest() {}

    // ---- state (audio thread; the audio module and configurator read and write it) ------
    // Laid out in the order a block reads it: what every block of a playing voice looks at
    // lies on as few cache lines as it fits, since at small host blocks a voice's lines are
    // fetched anew for each of its blocks (the other voices' blocks have pushed them out of
    // the first-level cache). A block reads the first two lines, the line that holds the end
    // of `note` and the start of `vibrato`, the envelope's first two lines (it starts a line
    // of its own) and, in a streaming voice, one line of the stream's state.
    bool playing = false;
    double rateRatio = 1.0;
    double position = 0.0;
    double increment = 0.0;
    float pitchRatio = 1.0f;
    std::int32_t companion = 0;
    std::int32_t layer = 0;
    bool choked = false;
    VTSamplerEngine* engine = nullptr;

protected:
    /** Whether the voice stops when `position` passes `endPosition` (samples that do not
        loop, or loops a voice cannot follow). */
    bool stopsAtEnd = true;

    // Per-note constants of the per-sample path.
    bool perSampleArticulationGain = false;
    float noteGainLeft = 1.0f, noteGainRight = 1.0f;   // velocity x articulation gains
    VTConfigurator* configurator = nullptr;

private:
    std::uint64_t blockPathFrames = 0;
    std::uint32_t notesStarted = 0;   // counts starts, so a run can tell its note ended and another began

public:
    float bendAtRelease = 1.0f;
    SampleSlot sampleSlot;
    NoteSettings note;

private:
    VoiceVibrato vibrato;   // its first fields (whether it runs, its pitch factor) are the block's

public:
    alignas (64) VoiceEnvelope envelope;
    Listener* listener = nullptr;
    bool restartPending = false;
    SampleSlot pendingSlot;
    NoteSettings pendingNote;
    EnvelopeSettings pendingEnvelope;
    std::int32_t pendingCompanion = 0, pendingLayer = 0;
    std::uint32_t startTime = 0;
    std::int32_t string = -1;

    bool isReleasing() const noexcept { return envelope.releasing; }

    /** Frames this voice has rendered through the block path's loop since it was built
        (the rest went frame by frame); audio thread, or while the voice does not render. */
    std::uint64_t getBlockPathFrames() const noexcept { return blockPathFrames; }

protected:
    /** The per-sample path over a frame source `Self` (non-virtual calls into it):
        Self::readAt (out left, out right) reads the frame at `position`, and
        Self::advance() moves `position` by `increment`. */
    template <class Self>
    bool renderSampleWith (Self& self, float& outLeft, float& outRight) noexcept;

    /** The block path: runs of frames in a steady state (an envelope stage, a delay or
        hold, no vibrato, articulation gains at rest or following one smoother, the position inside a stretch
        of data the voice holds in memory) take a loop that keeps the voice's state in registers and
        reads the data directly; every other frame goes through the per-sample path. Both
        compute the same values in the same order (articulation gains at rest are folded
        into the voice's gains, which rounds differently by at most a few parts in 10^7).
        Besides the per-sample operations, Self
        supplies spanAt (VoiceSpan&), the stretch at `position` (false: none), and
        afterStep(), what advance() does after moving the position. */
    template <class Self>
    void renderBlockWith (Self& self, float* const* dry, float* const* send, int n, bool companionMode) noexcept;

    /** Frames of the block rendered in one run from frame 0 by a voice in an exponential
        attack, decay or release, with no vibrato and articulation gains at rest (0 when that
        does not apply: the block then goes run by run). */
    template <class Self>
    int renderSteadyBlockWith (Self& self, float* const* dry, float* const* send, int n, bool companionMode) noexcept;

    /** That block's run in envelope stage 0, 1 or 2, adding into outLeft (and outRight with
        `bothSides`). */
    template <class Self, int stage, bool bothSides>
    int runSteadyBlock (float* outLeft, float* outRight, int n) noexcept;

    /** The block from frame k on, run by run, and frame by frame where no run applies. */
    template <class Self>
    void renderRunsWith (Self& self, float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept;

    /** Frames rendered by the block path's loop from frame k (0 when it does not apply). */
    template <class Self>
    int renderRunWith (Self& self, float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept;

    /** A run's plan: what it steps its envelope toward, the articulation gains it applies
        and the buses it adds into (one argument, so that a run's call passes all in
        registers). */
    struct RunPlan
    {
        float target, coefficient;
        float articulationLeft, articulationRight;
        const ArticulationGlide* glide;   // the smoother behind gliding articulation gains, or null
        bool steady;                      // a level that stays (a delay, a hold): no envelope step
        float* outLeft;
        float* outRight;
    };

    /** One run of frames k..n-1 in envelope stage 0 (exponential attack: ends above 1), 1
        (decay, or a level that stays: ends at 0), 2 (release: ends at 0), 3 (curved attack,
        the level from the stage position: ends at 1 or the attack's length) or 4 (curved
        release, the level from the stage position: ends at 0); `gliding`: the articulation
        gains follow a smoother the run steps frame by frame (run.glide). */
    template <class Self, int stage, int numChannels, bool bothSides, bool gliding>
    int runStage (const VoiceSpan& span, const RunPlan& run, int k, int n) noexcept;

    /** Called first thing in stop(), on the thread that stops the voice. */
    virtual void onStop() noexcept {}

    /** Derived voices that hold the sample's compact file open while they play. */
    bool holdsSampleFile = false;

    /** Whether the playing note took a hold on its sample's file (returned when it stops). */
    bool heldFile = false;

private:
    // One writer (the thread that stops the voice), takers one at a time under takeLock:
    // entries [taken, stopped) wait, counted modulo the ring's size.
    // On lines of its own: the disk thread reads it on every pass, while the audio thread
    // writes the fields above at every run.
    static constexpr std::uint32_t finishedCapacity = 32;
    alignas (64) std::array<std::atomic<Sample*>, finishedCapacity> finishedSamples {};
    std::atomic<std::uint32_t> finishedStopped { 0 };
    std::atomic<std::uint32_t> finishedTaken { 0 };
    juce::SpinLock takeLock;
};

// ----------------------------------------------------------------------------------------

#include "engine/Sample.h"
#include "engine/VTConfigurator.h"
#include "engine/VTSamplerEngine.h"

inline void VTVoice::updateIncrement() noexcept
{
    float bend = 1.0f;

    if (note.followsBend)
    {
        if (! envelope.releasing)
            bendAtRelease = bend = engine->pitchBendFactor;
        else
            bend = bendAtRelease;
    }

    const float m = engine->modulationPitchFactor * engine->extraPitchFactor * bend * vibrato.pitchRatio;
    increment = (double) pitchRatio * rateRatio * (double) m;
}

template <class Self>
inline bool VTVoice::renderSampleWith (Self& self, float& outLeft, float& outRight) noexcept
{
    if (! playing)
        return false;

    outLeft = outRight = 0.0f;

    if (position < 0.0)
    {
        self.advance();
        updateIncrement();
    }
    else
    {
        float a, b;
        self.readAt (a, b);

        if (perSampleArticulationGain)
            configurator->voiceGainForArticulation (a, b, sampleSlot.sample, this);

        const float e = envelope.next();
        if (e <= 0.0f)
        {
            stop();
            return false;
        }

        const float sampleGain = sampleSlot.sample->getEffectiveGain();
        outLeft = a * (e * (noteGainLeft * sampleGain));
        outRight = b * (e * (noteGainRight * sampleGain));

        self.advance();
        updateIncrement();

        if (stopsAtEnd && position >= (double) note.endPosition)
            stop();
    }

    if (vibrato.active)
    {
        vibrato.next();
        outLeft *= vibrato.gain;
        outRight *= vibrato.gain;
    }

    return playing;
}

#pragma once

#include <cstdint>

class Sample;
class VTFxModuleV1;
class VTVoice;
struct EnvelopeSettings;
struct GuitarEvent;
struct NoteSettings;

/** A one-pole smoother behind a voice's articulation gains, as a run of the voice's block
    path steps it: every frame, value = target x smoothing - feedback x value, then the gains
    are g = value x scale (left) and right x g (right). `value` is the smoother's own state,
    shared by every voice that reads it, so the run steps it where it lies. Plain data. */
struct ArticulationGlide
{
    float* value = nullptr;
    float target = 0.0f, smoothing = 0.0f, feedback = 0.0f;
    float scale = 1.0f, right = 1.0f;
};

/** What the shared sampler engine asks of the product: the output stage hooks that run at
    the end of every sub-block (microphone stage, doubling delay, effects chain, pan and
    master volume), the per-sample send-bus hook, and the voice-level hooks: the start point and
    envelope of each new voice, per-articulation gains, and the release bookkeeping.

    The base does nothing, so an engine without a product configurator renders its voices
    unchanged.

    Threads: audio thread only, inside the engine's render. Implementations allocate
    nothing and take no lock another thread holds for long.
*/
class VTConfigurator
{
public:
    virtual ~VTConfigurator() = default;

    /** Empties the configurator's voice lists (processing suspended). */
    virtual void clearVoiceLists() {}

    /** Pan and master gain on one output frame (two-channel output only). */
    virtual void processOutputFrame (float& /*left*/, float& /*right*/) noexcept {}

    /** After the staging buffers reach the outputs: doubling delay, then the effects chain. */
    virtual void processOutputBlock (float* const* /*channels*/, int /*numChannels*/, int /*numFrames*/,
                                     VTFxModuleV1* /*fx*/) noexcept {}

    /** First hook on the staging buffers of a sub-block. */
    virtual void processStaging (float* const* /*staging*/, int /*numChannels*/, int /*numFrames*/,
                                 VTFxModuleV1* /*fx*/) noexcept {}

    /** Hook on the output channels before the effects chain. */
    virtual void processOutput (float* const* /*channels*/, int /*numChannels*/, int /*numFrames*/) noexcept {}

    /** Microphone (sound mode) stage on the 2 x 512 staging buffer. */
    virtual void processMixBlock (float* const* /*staging*/, int /*numFrames*/, VTFxModuleV1* /*fx*/) noexcept {}

    /** The layer a note start plays in companion mode. */
    virtual int getSelectedLayer (const GuitarEvent* /*event*/) { return 0; }

    /** Processes the send-bus frame in place, once per sample. */
    virtual void processSendFrame (float& /*left*/, float& /*right*/) noexcept {}

    /** Called before the samples of every sub-block (applies pending vibrato changes). */
    virtual void beginSubBlock() noexcept {}

    /** How long, in engine frames, the output stage may go on sounding after its input fell
        silent (the effects' tails, its delay lines): the engine rests only after its output
        has stayed below the rest threshold for at least this long. Negative: it cannot tell
        now (a transition runs, or the stage does not know its tails), and the engine does
        not rest; the default. */
    virtual int outputTailFrames() noexcept { return -1; }

    /** Called at rest instead of the output stage, for n frames of silence: moves on what the
        stage steps once per frame whatever it hears (its gain smoothers) as n silent frames
        would have, so a change made during the rest has settled when the next note plays. */
    virtual void skipSilentFrames (int /*numChannels*/, int /*numFrames*/) noexcept {}

    // ----- voice-level hooks (audio thread, from the audio module and the voices) -----------

    /** Shapes the start point and envelope of a voice that is about to start. */
    virtual void setupVoice (NoteSettings& /*note*/, const Sample* /*sample*/, EnvelopeSettings& /*envelope*/,
                             const GuitarEvent& /*event*/, VTVoice* /*voice*/, int /*layer*/) noexcept {}

    /** Per-sample articulation gains: left = g x left, right = h x g x right. Called from
        every voice every sample unless `fixedArticulationGain` said the gains are constant. */
    virtual void voiceGainForArticulation (float& /*left*/, float& /*right*/, const Sample* /*sample*/,
                                           VTVoice* /*voice*/) noexcept {}

    /** True when the articulation gains of a sample do not change while it plays (no
        smoothed parameter): g and h receive them and the voice applies them itself instead
        of calling `voiceGainForArticulation` every sample. */
    virtual bool fixedArticulationGain (const Sample* /*sample*/, float& g, float& h) const noexcept
    {
        g = h = 1.0f;
        return true;
    }

    /** For a voice whose gains `fixedArticulationGain` called changing: true when they hold
        still now (no smoothed parameter behind them is moving, so reading them frame by frame
        would give the same value every frame and leave the smoothers as they are); g and h
        receive what `voiceGainForArticulation` would apply, and the voice may render a run
        of frames with them without calling it. False: the voice reads them frame by frame.
        Audio thread; no allocation. */
    virtual bool steadyArticulationGain (const Sample* /*sample*/, float& g, float& h) noexcept
    {
        g = h = 1.0f;
        return false;
    }

    /** For a voice whose gains `steadyArticulationGain` found moving: true when they follow
        one smoother that the voice may step itself, frame by frame, as
        `voiceGainForArticulation` would (the glide receives it); the target is read once
        for the run. False: the voice calls `voiceGainForArticulation` every frame. Audio
        thread; no allocation. */
    virtual bool glidingArticulationGain (const Sample* /*sample*/, ArticulationGlide& /*glide*/) noexcept
    {
        return false;
    }

    /** Release-time and hold-pedal changes passed to every sounding voice. */
    virtual void onVoiceEvent (VTVoice* /*voice*/, int /*kind*/, float /*value*/, int /*a*/, int /*b*/,
                               float /*c*/, std::int64_t /*d*/) noexcept {}

    /** A voice entered its release (or was marked for a deferred one). */
    virtual void onVoiceReleased (VTVoice* /*voice*/) noexcept {}

    /** A voice stopped sounding. */
    virtual void onVoiceFinished (VTVoice* /*voice*/) noexcept {}
};

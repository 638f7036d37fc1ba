#pragma once

class VTFxModuleV1;
struct GuitarEvent;

/** What the shared sampler engine asks of the product: the output stage hooks that run at
    the end of every sub-block (microphone stage, doubling delay, effects chain, pan and
    master volume) and the per-sample send-bus hook. The voice-level hooks (voice set-up,
    gains, release bookkeeping) belong with the voices.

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
};

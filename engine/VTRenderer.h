#pragma once

#include "engine/SRCChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

class VTSamplerEngine;

/** Sits between the processor's block processing and the sampler engine: picks the engine
    rate (44100 or 48000 Hz) for the host rate, makes the engine render the right number of
    samples and converts them to the host rate.

    Threads: create runs in prepareToPlay (never concurrently with render); render and
    advanceBypassed run on the audio thread and allocate nothing.
*/
class VTRenderer
{
public:
    /** Host frames converted per chunk. */
    static constexpr int blockSize = 1024;

    VTRenderer() = default;

    /** Builds the chain for the host rate and sets the engine's rate and position scale.
        Replaces any previous chain. */
    void create (double hostRate, VTSamplerEngine& engine);

    /** Renders one host block (1 or 2 channels) through the engine and the converters. */
    void render (float* const* channels, int numChannels, int numFrames);
    void render (juce::AudioBuffer<float>& buffer);

    /** Advances the control module's sample clock by the engine frames that numFrames host
        frames stand for; used while the processor is bypassed. */
    void advanceBypassed (int numFrames);

    /** Engine frames for a host chunk of numFrames in the converters' present state. */
    int engineFramesFor (int numFrames) const;

    bool isConverting() const noexcept { return convert; }
    int getEngineRate() const noexcept { return chain != nullptr ? chain->getEngineRate() : 44100; }
    int getHostRate() const noexcept { return chain != nullptr ? chain->getHostRate() : 44100; }
    const SRCChain* getChain() const noexcept { return chain.get(); }

private:
    std::unique_ptr<SRCChain> chain;
    VTSamplerEngine* engine = nullptr;
    bool convert = false;
    std::vector<float> renderBuffers[2];
};

/*
 * Runs the sampler engine at its own rate and converts its output to the host's rate. The create
 * step builds the converter chain and tells the engine its rate and position scale; until then
 * render returns without touching the buffers. Afterwards render hands the host buffers straight
 * to the engine when no conversion is needed, or else fills scratch buffers chunk by chunk with as
 * many engine frames as the chain asks for and converts them.
 */
#include "engine/VTRenderer.h"

#include "engine/VTSamplerEngine.h"

#include <algorithm>
#include <cmath>

void VTRenderer::create (double hostRate, VTSamplerEngine& e)
{
    engine = &e;

    // Non-integer rates from hosts (47999.99...) mean the nearest whole rate.
    const int rate = juce::jlimit (1, 4 * 1024 * 1024, (int) std::lround (hostRate > 0.0 ? hostRate : 44100.0));

    chain = std::make_unique<SRCChain> (rate, blockSize);
    convert = chain->getKind() != SRCChain::Kind::none;

    if (! convert)
    {
        renderBuffers[0].clear();
        renderBuffers[1].clear();
        engine->setSampleRate ((float) rate);
        engine->setPositionScale (1.0f);
        return;
    }

    // Sized once for the largest input the chain reports, so render has nothing to allocate.
    const auto frames = (size_t) chain->getMaxInput();
    renderBuffers[0].assign (frames, 0.0f);
    renderBuffers[1].assign (frames, 0.0f);

    engine->setSampleRate ((float) chain->getEngineRate());
    // Engine frames per host frame: an engine at 48000 under a host at 96000 gets 0.5.
    engine->setPositionScale ((float) chain->getEngineRate() / (float) rate);
}

void VTRenderer::render (juce::AudioBuffer<float>& buffer)
{
    render (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void VTRenderer::render (float* const* channels, int numChannels, int numFrames)
{
    if (engine == nullptr || channels == nullptr || numFrames <= 0)
        return;

    if (! convert)
    {
        engine->render (channels, numChannels, numFrames);
        return;
    }

    if (numChannels != 1 && numChannels != 2)
    {
        engine->render (channels, numChannels, 0); // runs the queued commands, renders nothing
        return;
    }

    // Message offsets move to the engine's time line; the converters' rounding may not push
    // a message across the end of the block in either direction.
    engine->scaleMessageOffsets (numFrames, chain->peekRequiredInput (numFrames));

    float* engineBuffers[2] = { renderBuffers[0].data(), renderBuffers[1].data() };

    // A block of 2500 frames is converted as 1024, 1024 and 452.
    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int c = std::min (blockSize, numFrames - start);
        // The cap keeps the engine from writing past the end of the scratch buffers.
        const int n = std::min (chain->requiredInput (c), (int) renderBuffers[0].size());

        if (numChannels == 2)
        {
            engine->render (engineBuffers, 2, n);
            const float* in[2] = { engineBuffers[0], engineBuffers[1] };
            float* out[2] = { channels[0] + start, channels[1] + start };
            chain->processStereo (in, n, out, c);
        }
        else
        {
            engine->render (engineBuffers, 1, n);
            chain->processMono (engineBuffers[0], n, channels[0] + start, c);
        }
    }
}

int VTRenderer::engineFramesFor (int numFrames) const
{
    // Without conversion one host frame is one engine frame.
    if (! convert || chain == nullptr)
        return numFrames;

    return chain->peekRequiredInput (numFrames);
}

void VTRenderer::advanceBypassed (int numFrames)
{
    if (engine != nullptr)
        engine->advanceControlClock (engineFramesFor (numFrames));
}

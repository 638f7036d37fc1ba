#include "fx/VTFxModuleV1.h"

#include <benchmark/benchmark.h>

#include <vector>

// The whole effects chain, per stereo sample frame, blocks of 512 at 44.1 kHz: the
// items-per-second counter gives frames per second; ns per frame = 1e9 / that.

namespace
{
constexpr int blockSize = 512;

struct ChainRig
{
    explicit ChainRig (bool allEffects)
        : buffer (2, blockSize)
    {
        if (allEffects)
            fx.applyDemoChain();
        else
            fx.applyParameter (191, 1.0f);   // the instrument's default: the reverb alone

        fx.getReverb().waitForRendering (10000);
        fx.prepare (44100.0);
    }

    void run()
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float v = (float) (((i + phase) * 7919) % 1000) * 0.0005f - 0.25f;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, -v);
        }
        phase += blockSize;
        fx.processBlock (buffer.getArrayOfWritePointers(), 2, blockSize);
    }

    VTFxModuleV1 fx;
    juce::AudioBuffer<float> buffer;
    int phase = 0;
};

void runChain (benchmark::State& state, bool allEffects)
{
    ChainRig rig (allEffects);
    for (int i = 0; i < 200; ++i)   // past the equaliser's rebuild crossfade
        rig.run();

    for (auto _ : state)
    {
        rig.run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

/** Compressor, eight-band equaliser (three bands in use), a two-tap echo and the room reverb. */
static void BM_FxChainAllEffects (benchmark::State& state) { runChain (state, true); }
BENCHMARK (BM_FxChainAllEffects);

/** The defaults: only the reverb (the hall). */
static void BM_FxChainReverbOnly (benchmark::State& state) { runChain (state, false); }
BENCHMARK (BM_FxChainReverbOnly);

/*
 * Times a tempo-based stereo delay on 512-frame blocks, with six filtered taps, six unfiltered
 * taps and one filtered tap. A rig configures the delay and fills the input once, before the timed
 * loop, and each iteration sends that same input through it. The delay object lives as long as the
 * rig, so its state carries over from block to block.
 */
#include "fx/VTDelayV1.h"

#include <benchmark/benchmark.h>

#include <vector>

// Figures are per stereo sample frame (both channels), blocks of 512: the items-per-second
// counter gives frames per second; ns per frame = 1e9 / that.

namespace
{
constexpr int blockSize = 512;

struct EchoRig
{
    explicit EchoRig (int runningTaps, bool filters)
        : input (2, blockSize), echo (2, blockSize), send (2, blockSize)
    {
        delay.setTempo (120.0, 4);
        delay.setGrid (4);
        delay.setSendLevel (-12.0f);
        delay.setReverbSendLevel (-6.0f);

        for (int t = 0; t < runningTaps; ++t)
        {
            delay.setTapParameter (t, VTDelayV1::activatedKind, 1.0f);
            delay.setTapParameter (t, VTDelayV1::enabledKind, 1.0f);
            delay.setTapParameter (t, VTDelayV1::multiplierKind, (float) (t + 1));
            delay.setTapParameter (t, VTDelayV1::feedbackKind, 50.0f);
            // Six taps spread evenly from -60 (t = 0) to 60 (t = 5); a single tap sits at -60.
            delay.setTapParameter (t, VTDelayV1::panKind, -60.0f + 24.0f * (float) t);
            delay.setTapParameter (t, VTDelayV1::lowCutOnKind, filters ? 1.0f : 0.0f);
            delay.setTapParameter (t, VTDelayV1::highCutOnKind, filters ? 1.0f : 0.0f);
        }

        for (int i = 0; i < blockSize; ++i)
        {
            // Repeatable values from -0.5 to 0.499: i = 1 gives 919 * 0.001 - 0.5 = 0.419. The
            // right channel gets the negated value, so the two channels differ.
            const float v = (float) ((i * 7919) % 1000) * 0.001f - 0.5f;
            input.setSample (0, i, v);
            input.setSample (1, i, -v);
        }
    }

    void run()
    {
        // An AudioBlock only refers to the buffer's memory, so wrapping the three buffers on each
        // run copies no samples.
        juce::dsp::AudioBlock<float> in (input), out (echo), rev (send);
        delay.processStereo (in, out, rev);
    }

    VTDelayV1 delay;
    juce::AudioBuffer<float> input, echo, send;
};
} // namespace

static void BM_EchoSixTapsFiltered (benchmark::State& state)
{
    EchoRig rig (6, true);

    for (auto _ : state)
    {
        rig.run();
        benchmark::DoNotOptimize (rig.echo.getReadPointer (0));
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_EchoSixTapsFiltered);

static void BM_EchoSixTapsUnfiltered (benchmark::State& state)
{
    // Both cut filters are explicitly off on all six taps and the rest matches the filtered case,
    // so the difference in time is what the filters cost.
    EchoRig rig (6, false);

    for (auto _ : state)
    {
        rig.run();
        benchmark::DoNotOptimize (rig.echo.getReadPointer (0));
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_EchoSixTapsUnfiltered);

static void BM_EchoOneTapFiltered (benchmark::State& state)
{
    // Only tap 0 is configured; the other taps stay as the delay's constructor left them.
    EchoRig rig (1, true);

    for (auto _ : state)
    {
        rig.run();
        benchmark::DoNotOptimize (rig.echo.getReadPointer (0));
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_EchoOneTapFiltered);

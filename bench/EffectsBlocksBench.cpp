/*
 * Times the equaliser's analysis and two fades on repeatable noise. The analysis benchmark pushes
 * one stereo block into each of two streams per iteration and reads both spectra back, while the
 * frame benchmark collects its samples beforehand and times the build alone. The fade benchmarks
 * work on 512-sample stereo blocks and start the fade again whenever it has stopped. Objects and
 * buffers are set up before each timed loop, so state carries over from one iteration to the next.
 */
#include "fx/VTEQHistory.h"
#include "fx/VTFade.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
struct XY { float x, y; };

// The unsigned arithmetic wraps at 2^32, and dividing by 2^32 and subtracting 0.5 centres the
// samples on zero. Seed 1 becomes 1015568748, giving about -0.2635 as the first sample. Equal
// seeds repeat the same block, so the callers pass different ones to get unlike channels.
std::vector<float> noiseBlock (int n, unsigned seed)
{
    std::vector<float> v ((size_t) n);

    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) ((double) seed / 4294967296.0 - 0.5);
    }

    return v;
}
} // namespace

// The equaliser's analysis as the editor sees it: input and output streams, 512-sample
// stereo blocks, spectra read as they come. Items are samples (per stream pair).
static void BM_EQAnalysisPerSample (benchmark::State& state)
{
    VTEQHistory history;
    history.setSampleRate ((double) state.range (0));
    auto left = noiseBlock (512, 1u), right = noiseBlock (512, 2u);
    const float* channels[] = { left.data(), right.data() };
    std::vector<XY> in (501), out (501);

    for (auto _ : state)
    {
        history.push (channels, 2, 512, true);
        history.push (channels, 2, 512, false);
        history.readSpectra (in.data(), out.data(), 501);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_EQAnalysisPerSample)->Arg (44100)->Arg (96000);

// One spectrum frame alone (window, transform, spline and display grid).
static void BM_EQSpectrumFrame (benchmark::State& state)
{
    AnalyserBuilder builder;
    builder.setPoints (501);
    builder.setSampleRate ((float) state.range (0));
    AnalyserCollector collector (builder.getFftSize(), builder.getFftSize());
    const auto noise = noiseBlock (builder.getFftSize(), 3u);
    bool ready = false;
    // Filled outside the loop, so collecting adds nothing to the frame time.
    collector.collect (noise.data(), (int) noise.size(), ready);
    std::vector<double> spectrum (501);

    for (auto _ : state)
    {
        builder.build (collector, spectrum);
        benchmark::DoNotOptimize (spectrum.data());
    }
}
BENCHMARK (BM_EQSpectrumFrame)->Arg (44100)->Arg (96000)->Arg (192000);

static void BM_FadeOutStereoPerSample (benchmark::State& state)
{
    VTFadeOut fade (0.1f);
    auto left = noiseBlock (512, 4u), right = noiseBlock (512, 5u);

    for (auto _ : state)
    {
        // Checked before each block, because a fade that ended in an earlier iteration would
        // otherwise stay stopped.
        if (! fade.isRunning())
            fade.start();

        fade.apply (left.data(), right.data(), 512);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_FadeOutStereoPerSample);

static void BM_CrossFadeStereoPerSample (benchmark::State& state)
{
    VTCrossFade fade (0.1f);
    auto inL = noiseBlock (512, 6u), inR = noiseBlock (512, 7u);
    auto outL = noiseBlock (512, 8u), outR = noiseBlock (512, 9u);

    for (auto _ : state)
    {
        if (! fade.isRunning())
            fade.start();

        fade.apply (inL.data(), inR.data(), outL.data(), outR.data(), 512, 0);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_CrossFadeStereoPerSample);

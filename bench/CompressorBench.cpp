#include "fx/VTCompV1.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The compressor on 512-sample stereo blocks of a tone burst that keeps the detector above
// the -60 dB floor (so the table is read every sample). Arguments: detector path
// (0 peak fixed, 1 RMS fixed, 2 peak adaptive, 3 RMS adaptive), automatic make-up off/on.
// The "per_sample" counter is the time per stereo sample.
static void BM_CompressorPerStereoSample (benchmark::State& state)
{
    const auto path = (int) state.range (0);
    VTCompV1 comp;
    comp.setThreshold (-30.0f);
    comp.setRatio (4.0f);
    comp.setSoftKnee (true);
    comp.setRmsDetection (path == 1 || path == 3);
    comp.setAutoRelease (path >= 2);
    comp.setAutoGain (state.range (1) != 0);
    comp.setMetersEnabled (true);

    std::vector<float> source (512 * 16), left (512), right (512);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (float) ((0.2 + 0.6 * (double) ((i / 2048) % 2)) * std::sin (0.0628 * (double) i));

    size_t position = 0;
    float in[2], out[2], gr;

    for (auto _ : state)
    {
        for (size_t i = 0; i < 512; ++i)
            left[i] = right[i] = source[position + i];
        position = (position + 512) % source.size();

        float* channels[] = { left.data(), right.data() };
        comp.process (channels, 2, 512);
        comp.readMeters (in, out, gr);
        benchmark::DoNotOptimize (left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * 512);
    state.counters["per_sample"] = benchmark::Counter (512.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_CompressorPerStereoSample)
    ->ArgNames ({ "path", "autogain" })
    ->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 3, 0 })
    ->Args ({ 0, 1 })->Args ({ 3, 1 });

// Reshaping the curve and building a gain table off the audio thread (a threshold move).
static void BM_CompressorTableRebuild (benchmark::State& state)
{
    VTCompV1 comp;
    comp.setSoftKnee (true);
    float threshold = -20.0f;

    for (auto _ : state)
    {
        threshold = threshold < -40.0f ? -20.0f : threshold - 0.5f;
        comp.setThreshold (threshold);
        comp.updateGainTable();
    }
}
BENCHMARK (BM_CompressorTableRebuild);

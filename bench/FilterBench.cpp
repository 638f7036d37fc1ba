/*
 * Times band-pass, low-pass and peak filters on a fixed stereo signal. Each iteration refills the
 * block and then filters it through the block's channel pointers, so the figures include the cost
 * of the refill. The steady runs leave the settings alone after setup, while the gliding runs
 * switch between two settings before every block.
 */
#include "fx/BiquadFilter.h"
#include "fx/MITFilter.h"

#include <benchmark/benchmark.h>

#include <vector>

// Figures are per stereo sample frame (both channels), blocks of 512.

namespace
{
constexpr int blockSize = 512;

struct StereoBlock
{
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    // Relies on the vectors being declared first, since members are initialised in declaration
    // order. A copied block would still point at the samples of the one it was copied from.
    float* channels[2] = { left.data(), right.data() };

    void fill()
    {
        // Both channels get the same values, from -0.5 to 0.499: i = 1 gives 919 and so 0.419, i =
        // 2 gives 838 and so 0.338.
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = (float) ((i * 7919) % 1000) * 0.001f - 0.5f;
    }
};

} // namespace

static void BM_BandPassOrder6Steady (benchmark::State& state)
{
    BandPassFilter f;
    f.setup (44100.0f, 6, 300.0f, 3000.0f);
    StereoBlock b;

    for (auto _ : state)
    {
        b.fill();
        f.process (blockSize, b.channels);
        benchmark::DoNotOptimize (b.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_BandPassOrder6Steady);

static void BM_BandPassOrder6Gliding (benchmark::State& state)
{
    BandPassFilter f;
    f.setup (44100.0f, 6, 300.0f, 3000.0f);
    StereoBlock b;
    bool up = false;

    for (auto _ : state)
    {
        // A new band before every block keeps the filter in its glide: one design per frame.
        up = ! up;
        // The flip comes first, so the opening block asks for 400 against the 300 from setup, and
        // no block repeats the band before it.
        f.setBand (up ? 400.0f : 300.0f, 3000.0f);
        b.fill();
        f.process (blockSize, b.channels);
        benchmark::DoNotOptimize (b.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_BandPassOrder6Gliding);

static void BM_LowPassOrder6Gliding (benchmark::State& state)
{
    LowPassFilter f;
    f.setup (44100.0f, 2000.0f, 6, 2.0f);
    StereoBlock b;
    bool up = false;

    for (auto _ : state)
    {
        up = ! up;
        // Starts with 2500, which already differs from the 2000 given to setup, then alternates.
        f.setParameter (1, up ? 2500.0 : 2000.0);
        b.fill();
        f.process (blockSize, b.channels);
        benchmark::DoNotOptimize (b.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_LowPassOrder6Gliding);

static void BM_BiquadPeak (benchmark::State& state)
{
    BiquadFilter f;
    f.setup (2, 44100.0f, 1000.0f, 1.0f, 6.0f);
    StereoBlock b;

    for (auto _ : state)
    {
        b.fill();
        f.process (blockSize, b.channels);
        benchmark::DoNotOptimize (b.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_BiquadPeak);

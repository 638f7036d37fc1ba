/*
 * Times an equaliser with eight order-6 bands on 512-frame stereo blocks in three conditions:
 * settled, with one band changing type, and with the filters being rebuilt. The three benchmarks
 * differ only in the mode they pass to one shared loop. That loop sets up the bands once, untimed,
 * then refills and processes the same block on every iteration, starting a new transition once the
 * last has ended.
 */
#include "fx/VTEQV1.h"

#include <benchmark/benchmark.h>

#include <vector>

// Figures are per stereo sample frame (both channels), blocks of 512: see the
// items-per-second counter (frames) and its inverse.

namespace
{
constexpr int blockSize = 512;

/** Eight order-6 Butterworth-family bands (cuts and band-passes), switched in and settled. */
void setUpEightOrderSixBands (VTEQV1& eq)
{
    const int types[] = { 0, 5, 5, 5, 5, 5, 5, 4 };

    for (int b = 0; b < 8; ++b)
    {
        eq.setBandParameter (b, VTEQV1::kindType, (float) types[b]);
        eq.setBandParameter (b, VTEQV1::kindOrder, 6.0f);
        // The squares spread the bands upwards: b = 0 gives 40, b = 1 gives 160 and b = 7 gives
        // 2560.
        eq.setBandParameter (b, VTEQV1::kindFrequency, 40.0f * (float) (b + 1) * (float) (b + 1));
        eq.setBandParameter (b, VTEQV1::kindUpperFrequency, 19000.0f);
        eq.setBandParameter (b, VTEQV1::kindActivated, 1.0f);
        eq.setBandParameter (b, VTEQV1::kindEnabled, 1.0f);
    }

    eq.setEnabled (true);
    std::vector<float> l (blockSize), r (blockSize);
    float* ch[] = { l.data(), r.data() };

    // 200 blocks are 102400 frames of silence, which let the changes made above settle before
    // timing starts.
    for (int i = 0; i < 200; ++i)
        eq.processBlock (ch, 2, 0, blockSize);
}

struct StereoBlock
{
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] = { left.data(), right.data() };

    void fill()
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = (float) ((i * 7919) % 1000) * 0.001f - 0.5f;
    }
};

enum class Mode { steady, bandSwap, chainSwap };

void runEQ (benchmark::State& state, Mode mode)
{
    VTEQV1 eq;
    setUpEightOrderSixBands (eq);
    StereoBlock b;
    int swaps = 0;

    for (auto _ : state)
    {
        // Keep a transition running all the time (each lasts about 13 blocks).
        if (mode != Mode::steady && eq.getTransitionState() == VTEQV1::Steady)
        {
            // The count rises before the test, so the first swap gives type 4, a real change from
            // the 0 set at the start.
            if (mode == Mode::bandSwap)
                eq.setBandParameter (0, VTEQV1::kindType, (++swaps % 2) == 0 ? 0.0f : 4.0f);
            else
                eq.rebuildFilters();
        }

        // The block is processed in place, so without a refill each pass would filter the previous
        // output. The fill is timed too, equally in every mode.
        b.fill();
        eq.processBlock (b.channels, 2, 0, blockSize);
        benchmark::DoNotOptimize (b.left.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
} // namespace

static void BM_EQEightOrder6BandsSteady (benchmark::State& state)     { runEQ (state, Mode::steady); }
static void BM_EQEightOrder6BandsBandSwap (benchmark::State& state)   { runEQ (state, Mode::bandSwap); }
static void BM_EQEightOrder6BandsChainSwap (benchmark::State& state)  { runEQ (state, Mode::chainSwap); }

BENCHMARK (BM_EQEightOrder6BandsSteady);
BENCHMARK (BM_EQEightOrder6BandsBandSwap);
BENCHMARK (BM_EQEightOrder6BandsChainSwap);

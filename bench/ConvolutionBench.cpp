// The reverb's convolution engine alone: its cost per stereo frame at host calls of 64 and 512
// frames (the same per frame at both is the goal: a small host block must not pay more per
// frame), and how much the dearest call of a run costs against the average call, which is the
// spike an audio callback has to absorb when the larger partitions complete.
//
// Read "per_stereo_frame" and "worst_call_over_average". The impulse is two seconds of decaying
// stereo noise at 48 kHz, about as long as the reverb's hall.

#include "fx/PartitionedConvolution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::vector<float> noise (int n, std::uint32_t seed)
{
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) ((double) seed / 4294967296.0 - 0.5);
    }
    return x;
}

juce::AudioBuffer<float> decayingResponse (int length)
{
    juce::AudioBuffer<float> r (2, length);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto n = noise (length, (std::uint32_t) (11 + ch));
        for (int i = 0; i < length; ++i)
            r.setSample (ch, i, n[(size_t) i] * std::exp (-6.0f * (float) i / (float) length));
    }
    return r;
}

/** Argument: the call size. Every iteration convolves one call of two channels. */
void BM_ConvolutionPerFrame (benchmark::State& state)
{
    const int call = (int) state.range (0);
    PartitionedConvolution engine (decayingResponse ((int) (2.0 * rate)), rate, rate, call);
    const auto left = noise (call, 1), right = noise (call, 2);
    std::vector<float> outL ((size_t) call), outR ((size_t) call);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { outL.data(), outR.data() };

    for (auto _ : state)
    {
        engine.process (in, out, 2, call);
        benchmark::DoNotOptimize (outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_stereo_frame"] = benchmark::Counter ((double) state.iterations() * call,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Argument: the call size. Times every call over a few seconds of audio and reports the
    slowest call against the mean one (the median of three runs of it). */
void BM_ConvolutionWorstCall (benchmark::State& state)
{
    const int call = (int) state.range (0);
    PartitionedConvolution engine (decayingResponse ((int) (2.0 * rate)), rate, rate, call);
    const auto left = noise (call, 1), right = noise (call, 2);
    std::vector<float> outL ((size_t) call), outR ((size_t) call);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { outL.data(), outR.data() };
    const int calls = (int) (4.0 * rate) / call;
    std::vector<double> ratios;

    for (auto _ : state)
    {
        double worst = 0.0, total = 0.0;
        for (int i = 0; i < calls; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            engine.process (in, out, 2, call);
            benchmark::DoNotOptimize (outL.data());
            const double took = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            worst = std::max (worst, took);
            total += took;
        }
        ratios.push_back (worst / (total / calls));
    }
    std::sort (ratios.begin(), ratios.end());
    state.counters["worst_call_over_average"] = ratios[ratios.size() / 2];
}
} // namespace

BENCHMARK (BM_ConvolutionPerFrame)->ArgName ("call")->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConvolutionWorstCall)->ArgName ("call")->Arg (64)->Arg (512)->Iterations (3)->Unit (benchmark::kMillisecond);

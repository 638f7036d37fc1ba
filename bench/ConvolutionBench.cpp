// The reverb's convolution engine alone: its cost per stereo frame at host calls of 64 and 512
// frames (the same per frame at both is the goal: a small host block must not pay more per
// frame), and how much the dearest call of a run costs against the average call, which is the
// spike an audio callback has to absorb when the larger partitions complete.
//
// Read "per_stereo_frame", "worst_call_over_average" and "worst_call_us". The impulse is two seconds of decaying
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

/** Argument: the call size. The engine's work repeats every 4096 frames (its largest
    partition completes there); each call of that cycle is timed over many cycles and its
    fastest time kept (a call the scheduler interrupted does not count), then the dearest
    call of the cycle is set against the cycle's average call. */
void BM_ConvolutionWorstCall (benchmark::State& state)
{
    const int call = (int) state.range (0);
    PartitionedConvolution engine (decayingResponse ((int) (2.0 * rate)), rate, rate, call);
    const auto left = noise (call, 1), right = noise (call, 2);
    std::vector<float> outL ((size_t) call), outR ((size_t) call);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { outL.data(), outR.data() };
    const int cycle = std::max (1, 4096 / call);
    std::vector<double> fastest ((size_t) cycle, 1.0e9);

    for (auto _ : state)
        for (int repeat = 0; repeat < 40; ++repeat)
            for (int i = 0; i < cycle; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                engine.process (in, out, 2, call);
                benchmark::DoNotOptimize (outL.data());
                const double took = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                fastest[(size_t) i] = std::min (fastest[(size_t) i], took);
            }

    double total = 0.0;
    for (double t : fastest)
        total += t;
    state.counters["worst_call_over_average"] = *std::max_element (fastest.begin(), fastest.end()) / (total / cycle);
    state.counters["worst_call_us"] = *std::max_element (fastest.begin(), fastest.end()) * 1.0e6;
}
} // namespace

BENCHMARK (BM_ConvolutionPerFrame)->ArgName ("call")->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConvolutionWorstCall)->ArgName ("call")->Arg (64)->Arg (512)->Iterations (3)->Unit (benchmark::kMillisecond);

// The reverb's convolution engine alone: its cost per stereo frame at host calls of 64 and 512
// frames (the same per frame at both is the goal: a small host block must not pay more per
// frame), and how much the dearest call of a run costs against the average call, which is the
// spike an audio callback has to absorb when the larger partitions complete.
//
// Read "per_stereo_frame", "worst_call_over_average" and "worst_call_us". The impulse is two seconds of decaying
// stereo noise at 48 kHz, about as long as the reverb's hall.

#include "fx/PartitionedConvolution.h"
#include "tests/support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

using vgk::test::halfScaleNoise;

/** The engine for calls of `call` frames over two seconds of decaying stereo noise, and one
    call's input and output. */
struct ConvolutionRig
{
    explicit ConvolutionRig (int callFrames)
        : call (callFrames),
          engine (vgk::test::decayingNoiseResponse ((int) (2.0 * rate), 11u, 6.0f), rate, rate, callFrames),
          left (halfScaleNoise (callFrames, 1)), right (halfScaleNoise (callFrames, 2)),
          outL ((size_t) callFrames), outR ((size_t) callFrames)
    {
    }

    void processOneCall() noexcept
    {
        const float* in[] = { left.data(), right.data() };
        float* out[] = { outL.data(), outR.data() };
        engine.process (in, out, 2, call);
        benchmark::DoNotOptimize (outL.data());
    }

    const int call;
    PartitionedConvolution engine;
    const std::vector<float> left, right;
    std::vector<float> outL, outR;
};

/** Argument: the call size. Every iteration convolves one call of two channels. */
void BM_ConvolutionPerFrame (benchmark::State& state)
{
    const int call = (int) state.range (0);
    ConvolutionRig rig (call);

    for (auto _ : state)
    {
        rig.processOneCall();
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
    ConvolutionRig rig (call);
    const int cycle = std::max (1, 4096 / call);
    std::vector<double> fastest ((size_t) cycle, 1.0e9);

    for (auto _ : state)
        for (int repeat = 0; repeat < 40; ++repeat)
            for (int i = 0; i < cycle; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                rig.processOneCall();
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

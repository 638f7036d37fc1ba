// The reverb page's waterfall: one impulse change as the editor makes it (a size change
// rendered into the impulse, its copy from the reverb, nine 2048-point FFTs and the twelve
// curves), the analysis
// alone from a copy already made, and a pre-delay zone change (the curves only). The goal for
// an impulse change is under 10 ms on the message thread.

#include "bench/GuiBench.h"

#include "fx/VTReverbV1.h"
#include "fxui/IRSpectrumUI.h"

#include <benchmark/benchmark.h>

static void BM_ReverbImpulseChange (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VTReverbV1 reverb (VTReverbV1::Loading::whenUsed);
    reverb.setIRType ((int) state.range (0));
    IRSpectrumUI view;
    juce::AudioBuffer<float> copy;
    double rate = 0.0;
    reverb.copyImpulse (reverb.getIRType(), copy, rate);   // decoded once, as the page's first showing does

    bool larger = false;
    for (auto _ : state)
    {
        reverb.setSize ((larger = ! larger) ? 120 : 80);
        reverb.copyImpulse (reverb.getIRType(), copy, rate);
        view.setImpulse (copy, rate);
        view.refresh();
        benchmark::DoNotOptimize (view.getCurve (11));
    }
    state.counters["impulseFrames"] = copy.getNumSamples();
}
BENCHMARK (BM_ReverbImpulseChange)->Arg (0)->Arg (3)->Unit (benchmark::kMillisecond);

static void BM_ReverbSpectrumAnalysis (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VTReverbV1 reverb (VTReverbV1::Loading::whenUsed);
    IRSpectrumUI view;
    juce::AudioBuffer<float> copy;
    double rate = 0.0;
    reverb.copyImpulse (2, copy, rate);

    for (auto _ : state)
    {
        view.setImpulse (copy, rate);
        view.refresh();
        benchmark::DoNotOptimize (view.getCurve (11));
    }
}
BENCHMARK (BM_ReverbSpectrumAnalysis)->Unit (benchmark::kMillisecond);

static void BM_ReverbPreDelayZoneChange (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VTReverbV1 reverb (VTReverbV1::Loading::whenUsed);
    IRSpectrumUI view;
    juce::AudioBuffer<float> copy;
    double rate = 0.0;
    reverb.copyImpulse (2, copy, rate);
    view.setImpulse (copy, rate);

    int zone = 0;
    for (auto _ : state)
    {
        view.setPreDelayZone (zone = (zone + 1) % 4);
        view.refresh();
        benchmark::DoNotOptimize (view.getCurve (11));
    }
}
BENCHMARK (BM_ReverbPreDelayZoneChange)->Unit (benchmark::kMicrosecond);

// The reverb page's waterfall: one impulse change as the editor makes it (a size change
// rendered into the impulse, its copy from the reverb, nine 2048-point FFTs and the twelve
// curves), the analysis alone from a copy already made, and a pre-delay zone change (the
// curves only). The goal for an impulse change is under 10 ms on the message thread.

#include "bench/GuiBench.h"

#include "fx/VTReverbV1.h"
#include "fxui/ImpulseWaterfallUI.h"

#include <benchmark/benchmark.h>

namespace
{
/** A reverb never switched on (as most instances are when the page opens), the waterfall, and
    a first copy of impulse `type`, decoded as the page's first showing decodes it. */
struct Waterfall
{
    explicit Waterfall (int type)
    {
        vgk::bench::ensureGuiRunning();
        reverb.setIRType (type);
        reverb.copyImpulse (type, copy, rate);
    }

    VTReverbV1 reverb { VTReverbV1::Loading::whenUsed };
    IRSpectrumUI view;
    juce::AudioBuffer<float> copy;
    double rate = 0.0;
};
} // namespace

static void BM_ReverbImpulseChange (benchmark::State& state)
{
    Waterfall w ((int) state.range (0));
    bool larger = false;
    for (auto _ : state)
    {
        w.reverb.setSize ((larger = ! larger) ? 120 : 80);
        w.reverb.copyImpulse (w.reverb.getIRType(), w.copy, w.rate);
        w.view.setImpulse (w.copy, w.rate);
        w.view.refresh();
        benchmark::DoNotOptimize (w.view.getCurve (11));
    }
    state.counters["impulseFrames"] = w.copy.getNumSamples();
}
BENCHMARK (BM_ReverbImpulseChange)->Arg (0)->Arg (3)->Unit (benchmark::kMillisecond);

static void BM_ReverbSpectrumAnalysis (benchmark::State& state)
{
    Waterfall w (2);
    for (auto _ : state)
    {
        w.view.setImpulse (w.copy, w.rate);
        w.view.refresh();
        benchmark::DoNotOptimize (w.view.getCurve (11));
    }
}
BENCHMARK (BM_ReverbSpectrumAnalysis)->Unit (benchmark::kMillisecond);

static void BM_ReverbPreDelayZoneChange (benchmark::State& state)
{
    Waterfall w (2);
    w.view.setImpulse (w.copy, w.rate);
    int zone = 0;
    for (auto _ : state)
    {
        w.view.setPreDelayZone (zone = (zone + 1) % 4);
        w.view.refresh();
        benchmark::DoNotOptimize (w.view.getCurve (11));
    }
}
BENCHMARK (BM_ReverbPreDelayZoneChange)->Unit (benchmark::kMicrosecond);

// The echo page: one display tick of the editor's timer with a point waiting in each of
// the echo's six level histories (three meters, two half-circle pushes with their
// hand-over), and how long creating a tap from the panel holds the echo's tap lock, the
// lock the audio thread takes for every block (`activateFirstFreeTap`: the scan for a free
// tap, the flag and the recount of the mix). GUI parts run under scripts/with-xvfb.sh.

#include "bench/GuiBench.h"

#include "fx/VTDelayV1.h"
#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

static void BM_EchoTimerTick (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    auto& list = processor.getParameterList();
    auto& module = *list.fxModule;
    processor.setParameterFromSource (125, 1.0f, nullptr);
    module.shownEditor = 2;
    FXPanelWrapped page (&processor, &list, vgk::bench::effectsRackGround());
    auto* editor = page.getPanel()->getEchoEditor();
    auto& echo = module.getEcho();
    echo.setMetersEnabled (true);

    juce::AudioBuffer<float> buffer (2, 882);
    juce::Random random (5);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 882; ++s)
                buffer.setSample (c, s, random.nextFloat() - 0.5f);
        while (echo.getInputHistory (0).numReady() == 0)
            module.processSliced (buffer.getArrayOfWritePointers(), 2, 882);
        state.ResumeTiming();
        editor->timerCallback();
    }
    echo.setMetersEnabled (false);
    processor.setParameterFromSource (125, -1.0f, nullptr);
}
// Fixed iterations: feeding the histories between ticks takes far longer than the tick.
BENCHMARK (BM_EchoTimerTick)->Iterations (500)->Unit (benchmark::kMicrosecond);

/** The worst case for the scan: five taps exist, the sixth is created; each iteration
    removes it again outside the timing. The time is the whole call, lock taken and released
    included, so it bounds the hold from above. */
static void BM_EchoTapLockHoldInActivateFirstFreeTap (benchmark::State& state)
{
    VTDelayV1 echo;
    for (int t = 0; t < VTDelayV1::numTaps - 1; ++t)
    {
        echo.setTapActivated (t, true);
        echo.setTapEnabled (t, true);
    }
    echo.setTapEnabled (VTDelayV1::numTaps - 1, true);

    std::vector<double> nanoseconds;
    nanoseconds.reserve (1 << 20);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const int tap = echo.activateFirstFreeTap();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (tap);
        if (nanoseconds.size() < nanoseconds.capacity())
            nanoseconds.push_back (std::chrono::duration<double, std::nano> (end - start).count());
        state.PauseTiming();
        echo.setTapActivated (tap, false);
        state.ResumeTiming();
    }

    if (! nanoseconds.empty())
    {
        std::sort (nanoseconds.begin(), nanoseconds.end());
        state.counters["median_ns"] = nanoseconds[nanoseconds.size() / 2];
        state.counters["p99_ns"] = nanoseconds[nanoseconds.size() * 99 / 100];
        state.counters["max_ns"] = nanoseconds.back();
    }
}
BENCHMARK (BM_EchoTapLockHoldInActivateFirstFreeTap)->Unit (benchmark::kNanosecond);

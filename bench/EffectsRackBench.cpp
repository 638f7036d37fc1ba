// The equaliser page: one drag step of a band point (one band's 500-point response and the
// sum, their paths), one display tick of the editor's timer with a waiting spectrum, and one
// OpenGL frame of the rack on the equaliser page with live spectra (on this machine's
// software OpenGL: run under scripts/with-xvfb.sh).

#include "bench/GuiBench.h"

#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"
#include "tools/snapshot/SnapshotSubject.h"

#include <benchmark/benchmark.h>

namespace
{
/** Noise through the chain until both spectrum queues hold a block. */
void fillSpectra (VTFxModuleV1& module)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (5);
    auto& eq = module.getEqualiser();
    for (int i = 0; i < 200 && (eq.getInputFifo().numReady() == 0 || eq.getOutputFifo().numReady() == 0); ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 512; ++s)
                buffer.setSample (c, s, random.nextFloat() - 0.5f);
        module.processSliced (buffer.getArrayOfWritePointers(), 2, 512);
    }
}
} // namespace

static void BM_EQDragStep (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
    auto* points = page.getPanel()->getEqualiserEditor()->getBandPoints();
    for (auto _ : state)
    {
        points->updateBandResponse (0);
        points->rebuildSumCurve();
    }
}
BENCHMARK (BM_EQDragStep)->Unit (benchmark::kMicrosecond);

static void BM_EQTimerTick (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    auto& module = *processor.getParameterList().fxModule;
    FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
    auto* editor = page.getPanel()->getEqualiserEditor();
    module.getEqualiser().analysisEnabled = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        fillSpectra (module);
        state.ResumeTiming();
        editor->timerCallback();
    }
    module.getEqualiser().analysisEnabled = false;
}
// Fixed iterations: refilling the queues between ticks takes far longer than the tick.
BENCHMARK (BM_EQTimerTick)->Iterations (200)->Unit (benchmark::kMicrosecond);

static void BM_EQOpenGLFrame (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
    auto* rack = page.getPanel();
    auto* editor = rack->getEqualiserEditor();
    std::vector<float> curve ((size_t) editor->getPoints(), 2048.0f * 0.01f);
    editor->setCurves (curve.data(), curve.data());
    vgk::bench::timeRenderedFrames (state, page);
}
BENCHMARK (BM_EQOpenGLFrame)->Iterations (60)->Unit (benchmark::kMillisecond)->UseRealTime();

// The compressor page: one display tick of its 13 ms timer with points waiting in the
// compressor's meter queues (read, scroll the 333-point histories, meters), one threshold
// drag step (parameter, handles, the compressor's curve reshaped and mapped), and one
// OpenGL frame of the rack on the compressor page with a full history (on this machine's
// software OpenGL: run under scripts/with-xvfb.sh).

#include "bench/GuiBench.h"

#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** Noise through the compressor until its queues hold a point. */
void fillMeterQueues (VTCompV1& comp, juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            buffer.setSample (c, s, random.nextFloat() - 0.5f);
    comp.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples());
}
} // namespace

static void BM_CompressorTimerTick (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    auto& comp = processor.getParameterList().fxModule->getCompressor();
    FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
    auto* editor = page.getPanel()->getCompressorEditor();
    juce::AudioBuffer<float> buffer (2, 600);
    juce::Random random (5);
    comp.setMetersEnabled (true);
    for (auto _ : state)
    {
        state.PauseTiming();
        fillMeterQueues (comp, buffer, random);
        state.ResumeTiming();
        editor->timerCallback();
    }
    comp.setMetersEnabled (false);
    comp.resetMeters();
}
// Fixed iterations: refilling the queues between ticks takes longer than the tick.
BENCHMARK (BM_CompressorTimerTick)->Iterations (2000)->Unit (benchmark::kMicrosecond);

static void BM_CompressorThresholdDragStep (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
    auto* panel = page.getPanel()->getCompressorEditor()->getCurvePanel();
    int step = 0;
    for (auto _ : state)
    {
        // Alternate between two thresholds so that every step reshapes the curve.
        processor.setParameterFromSource (51, (step++ & 1) != 0 ? -20.0f : -18.0f, nullptr);
        panel->placeThresholdHandle();
        panel->placeRatioHandle();
        panel->rebuildCurve();
    }
    processor.setParameterFromSource (51, -18.0f, nullptr);
}
BENCHMARK (BM_CompressorThresholdDragStep)->Unit (benchmark::kMicrosecond);

static void BM_CompressorOpenGLFrame (benchmark::State& state)
{
    auto& processor = vgk::bench::effectsBenchInstrument();
    auto& module = *processor.getParameterList().fxModule;
    const int savedPage = module.shownEditor.load();
    module.shownEditor = VTFXPanelV1::compressorPage;
    {
        FXPanelWrapped page (&processor, &processor.getParameterList(), vgk::bench::effectsRackGround());
        auto* rack = page.getPanel();
        auto* editor = rack->getCompressorEditor();
        for (int k = 0; k < editor->getNumPoints(); ++k)
            editor->push (-4.0f, -12.0f + 6.0f * std::sin ((float) k * 0.1f), -16.0f);
        vgk::bench::timeRenderedFrames (state, page);
    }
    module.shownEditor = savedPage;
}
BENCHMARK (BM_CompressorOpenGLFrame)->Iterations (60)->Unit (benchmark::kMillisecond)->UseRealTime();

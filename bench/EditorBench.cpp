// The instrument editor: building it and painting it once (what a host's "open editor"
// costs), one paint of the main page at 1x and 2x in the software renderer, and one tick of
// the main page's meter while the instrument is idle (nothing changes, nothing repaints).

#include "bench/GuiBench.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"
#include "tests/support/OwnedEditor.h"
#include "tools/snapshot/SnapshotSubject.h"

#include <benchmark/benchmark.h>

namespace
{
Vgk2AudioProcessor& benchProcessor()
{
    vgk::bench::ensureGuiRunning();
    static vgk::snapshot::SnapshotContext context;
    return context.getProcessor();
}

/** The editor as a host holds it: deleting it tells the processor first. */
vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> openEditor()
{
    auto& processor = benchProcessor();
    processor.getParameterList().editorPageName = "main";
    return vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> (dynamic_cast<Vgk2AudioProcessorEditor*> (processor.createEditorIfNeeded()));
}
} // namespace

static void BM_EditorConstructionAndFirstPaint (benchmark::State& state)
{
    benchProcessor();
    for (auto _ : state)
    {
        auto editor = openEditor();
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*editor, 1.0f));
    }
}
BENCHMARK (BM_EditorConstructionAndFirstPaint)->Unit (benchmark::kMillisecond);

static void BM_MainPagePaint (benchmark::State& state)
{
    auto editor = openEditor();
    auto* page = editor->getMainPage();
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*page, (float) state.range (0)));
}
BENCHMARK (BM_MainPagePaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_IdleMeterTick (benchmark::State& state)
{
    auto editor = openEditor();
    auto* meter = editor->getMainPage()->getMeter();
    meter->stopTimer();
    meter->timerCallback();
    for (auto _ : state)
        meter->timerCallback();   // the same levels again: no segment changes colour
}
BENCHMARK (BM_IdleMeterTick)->Unit (benchmark::kMicrosecond);

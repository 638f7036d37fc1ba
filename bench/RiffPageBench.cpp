// The Riffer page: opening the editor on it and painting it once (what a host's "open
// editor" costs with the riff editor shown), and one paint of the whole page at 1x and 2x in
// the software renderer with a 256-bar riff of 10,000 notes, zoomed to fit and at zoom 1.

#include "bench/GuiBench.h"
#include "bench/RiffBenchNotes.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"
#include "riffeditor/frame/VTRiffPanel.h"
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
} // namespace

static void BM_EditorOnRifferPageToFirstPaint (benchmark::State& state)
{
    auto& processor = benchProcessor();
    auto& list = processor.getParameterList();
    for (auto _ : state)
    {
        list.editorPageName = "riff";
        auto* editor = processor.createEditorIfNeeded();
        benchmark::DoNotOptimize (vgk::bench::paintComponent (*editor, 1.0f));
        // Deleted as a host deletes it: the processor lets go of it first.
        processor.editorBeingDeleted (editor);
        delete editor;
    }
    list.editorPageName = "main";
}
BENCHMARK (BM_EditorOnRifferPageToFirstPaint)->Unit (benchmark::kMillisecond);

/** Args: display scale, zoom to fit (0) or zoom 1 (1). */
static void BM_RiffPagePaint256Bars10kNotes (benchmark::State& state)
{
    auto& processor = benchProcessor();
    auto& riffer = processor.getRiffer();
    riffer.stopGeneratorThread();
    riffer.getRiff().clear();
    riffer.setNumMeasures (256);
    juce::Random random (7);
    vgk::bench::addScatteredNotes (riffer, random, 10000, 40, 80);
    riffer.getRiff().linkAllStringNotes (0, riffer.getLengthTicks());

    auto& list = processor.getParameterList();
    list.riffCCVisible = true;
    list.riffTopPanelVisible = true;
    VTRiffPanel page (riffer, &processor, list, &processor.getController(), nullptr);
    page.setSize (1280, 912);
    page.getRiffViewer()->setReady (true);
    if (state.range (1) == 1)
    {
        auto* map = page.getRiffViewer()->getCurrentMap();
        map->resetZoom();
        page.getRiffViewer()->resized();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (page, (float) state.range (0)));
    state.counters["zoom"] = page.getRiffViewer()->getZoom();
    riffer.getRiff().clear();
}
BENCHMARK (BM_RiffPagePaint256Bars10kNotes)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

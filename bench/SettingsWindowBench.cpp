// The settings window and the sample editor: building each and painting it once (what a
// click on the menu button costs; the settings window's goal is under 100 ms), and the
// sample editor's row rebuild and sort over the demo library.

#include "bench/GuiBench.h"

#include "editor/VTSampleEditor.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "processor/Vgk2AudioProcessor.h"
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

static void BM_SettingsWindowOpenAndFirstPaint (benchmark::State& state)
{
    auto& p = benchProcessor();
    for (auto _ : state)
    {
        VTSettingsPanelV1 panel (&p, &p.getParameterList(), &p.getEngine(), &p.getController(), 6);
        benchmark::DoNotOptimize (vgk::bench::paintComponent (panel, 1.0f));
    }
}
BENCHMARK (BM_SettingsWindowOpenAndFirstPaint)->Unit (benchmark::kMillisecond);

static void BM_SampleEditorOpenAndFirstPaint (benchmark::State& state)
{
    auto& p = benchProcessor();
    for (auto _ : state)
    {
        VTSampleEditor editor (nullptr, p.getParameterList(), &p.getEngine());
        benchmark::DoNotOptimize (vgk::bench::paintComponent (editor, 1.0f));
    }
}
BENCHMARK (BM_SampleEditorOpenAndFirstPaint)->Unit (benchmark::kMillisecond);

static void BM_SampleEditorRebuildAndSort (benchmark::State& state)
{
    auto& p = benchProcessor();
    VTSampleEditor editor (nullptr, p.getParameterList(), &p.getEngine());
    editor.sortOrderChanged (VTSampleEditor::pitchColumn, false);
    for (auto _ : state)
        editor.buildRows();
    state.counters["rows"] = (double) editor.getRows().size();
}
BENCHMARK (BM_SampleEditorRebuildAndSort)->Unit (benchmark::kMicrosecond);

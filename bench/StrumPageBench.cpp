// Strummer page speed: one paint of the pattern grid holding a full 16-step pattern (what
// every sequencer step costs the message thread), and a chord change on the chord map
// (layoutFingerDots and its paint), each at 1x and 2x, and a to-riff conversion of a full
// 16-step pattern. The whole page is timed by
// BM_SnapshotPages (GuiBench.cpp).

#include "bench/GuiBench.h"

#include "control/VTSequencer.h"
#include "editor/PatternToRiffConverter.h"
#include "widgets/VTChordMap.h"
#include "editor/VTStrumSEQMap.h"
#include "riff/VQGRiffer.h"

#include <benchmark/benchmark.h>


static void BM_StrumGridPaintFullPattern (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VTSequencer sequencer (nullptr, nullptr);
    VTSEQPattern pattern;
    // Every step holds a stroke and two single strings.
    for (int step = 0; step < 16; ++step)
    {
        pattern.notes.push_back ({ vgk::seq::gridKeys[(size_t) (step % 8)], 8 * step, step, step });
        pattern.notes.push_back ({ 62 + (step % 3) * 2, 127 - 4 * step, step, step });
        pattern.notes.push_back ({ 71, 64, step, step });
    }
    sequencer.setEditedPattern (&pattern);
    int velocity = 100;
    VTStrumSEQMap grid (nullptr, sequencer, &velocity, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::paintComponent (grid, (float) state.range (0)));
    state.counters["notes"] = (double) pattern.notes.size();
}
BENCHMARK (BM_StrumGridPaintFullPattern)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_ChordMapChordChange (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    const std::array<std::array<int, 6>, 3> shapes { { { -1, 3, 2, 0, 1, 0 }, { 3, 2, 0, 0, 0, 3 }, { 1, 3, 3, 2, 1, 1 } } };
    int which = 0;
    const std::array<int, 6> open { 40, 45, 50, 55, 59, 64 };
    VTChordMap map (nullptr, [&]
    {
        GuitarChord c;
        for (int s = 0; s < 6; ++s)
            c.frets[(size_t) s] = shapes[(size_t) which][(size_t) s];
        return c;
    }, open.data(), true);
    for (auto _ : state)
    {
        which = (which + 1) % 3;
        map.layoutFingerDots();
        benchmark::DoNotOptimize (vgk::bench::paintComponent (map, (float) state.range (0)));
    }
}
BENCHMARK (BM_ChordMapChordChange)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_PatternToRiffFullPattern (benchmark::State& state)
{
    // A stroke on every step and a single string on every other: 24 elements into one bar.
    VTSEQPattern pattern;
    for (int step = 0; step < 16; ++step)
    {
        pattern.notes.push_back ({ vgk::seq::gridKeys[(size_t) (step % 8)], 40 + 5 * step, step, step });
        if (step % 2 == 0)
            pattern.notes.push_back ({ 62 + 2 * (step % 3), 90, step, step + 1 });
    }
    PatternToRiffConverter::Settings settings;
    const LegacyRiffGrid grid ("4/4", "1/16", 1);
    VQGRiffer riffer { RifferLinks {} };
    int bar = 0;
    for (auto _ : state)
    {
        PatternToRiffConverter converter (riffer, pattern, 16, grid, settings);
        benchmark::DoNotOptimize (converter.addPattern (bar));
        bar = (bar + 1) % 256;
        if (bar == 0)
        {
            state.PauseTiming();
            riffer.loadRiffXml (nullptr, {});
            state.ResumeTiming();
        }
    }
    state.counters["elements"] = (double) pattern.notes.size();
}
BENCHMARK (BM_PatternToRiffFullPattern)->Unit (benchmark::kMicrosecond);

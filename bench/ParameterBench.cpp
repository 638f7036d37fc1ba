#include "instrument/VQGParameterList.h"

#include <benchmark/benchmark.h>

// The audio path reads float parameters through the smoother, once per use.
static void BM_ParameterSmoothedRead (benchmark::State& state)
{
    VTParamFloat p;
    p.init ("M-Master Vol", 2, 0.0f, 2.0f, 1.0f, "Master Volume", nullptr, true, true);
    p.setValue (1.0f);

    for (auto _ : state)
        benchmark::DoNotOptimize (p.smoothNext());
}
BENCHMARK (BM_ParameterSmoothedRead);

// One sub-block's worth of smoothed reads of the product list's float parameters.
static void BM_ParameterSmoothedReadThroughList (benchmark::State& state)
{
    VQGParameterList list;
    list.applyAllParameters();
    auto* gain = static_cast<VTParamFloat*> (list.getParameter (0));

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 512; ++i)
            sum += gain->smoothNext();
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_ParameterSmoothedReadThroughList);

// A value set from the audio side (controller pump, control module), without an editor.
static void BM_ParameterSetNotifying (benchmark::State& state)
{
    VQGParameterList list;
    list.applyAllParameters();
    float v = 0.0f;

    for (auto _ : state)
    {
        list.setParameterNotifying (0, v, true, false);
        v = v > 1.5f ? 0.0f : v + 0.01f;
    }
}
BENCHMARK (BM_ParameterSetNotifying);

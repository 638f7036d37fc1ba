#include "control/VQGLocalCtrlModule.h"
#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "engine/VGLocalPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "instrument/VQGStateDocument.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
/** A prepared list wired to an engine, control module, strummer, sequencer and effects. */
struct DispatchBenchRig
{
    DispatchBenchRig()
    {
        list.controlModule = &module;
        list.strummer = &strummer;
        list.sequencer = &sequencer;
        list.setFxModule (&fx);
        list.applyAllParameters();
        list.prepared = 1;
    }

    std::array<std::atomic<int>, 6> channels { 5, 4, 3, 2, 1, 0 };
    VTSamplerEngine engine { 2, 4096, nullptr, channels.data() };
    VGLocalPluginController controller { nullptr, &engine };
    VQGParameterList list { nullptr, &engine, &controller };
    VQGLocalCtrlModule module { nullptr, &engine, &list, &controller };
    VTStrummer strummer { &engine };
    VTSequencer sequencer { &engine, &controller };
    VTFxModuleV1 fx;
};
} // namespace

// Host automation of every automatable row, as it arrives on the audio thread; items are
// single parameter changes.
static void BM_DispatchAutomationSweep (benchmark::State& state)
{
    DispatchBenchRig rig;
    std::vector<int> rows;
    for (int i = 0; i <= VTParameterList::lastHostIndex; ++i)
        if (auto* p = rig.list.getParameter (i); p != nullptr && p->automatable && i != 17)
            rows.push_back (i);

    float position = 0.1f;
    for (auto _ : state)
    {
        for (int i : rows)
            rig.list.parameterChanged (i, rig.list.getParameter (i)->normalisedToValue (position));
        position = position > 0.8f ? 0.1f : position + 0.1f;
        rig.controller.pumpEvents(); // the block's pump empties the event queue
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) rows.size());
}
BENCHMARK (BM_DispatchAutomationSweep);

// The state document of a default instance (message thread, getStateInformation).
static void BM_StateDocumentCreate (benchmark::State& state)
{
    DispatchBenchRig rig;
    VQGStateDocument document (rig.list);
    for (auto _ : state)
        benchmark::DoNotOptimize (document.createStateXml());
}
BENCHMARK (BM_StateDocumentCreate)->Unit (benchmark::kMicrosecond);

// Restoring it (setStateInformation after the loader has ended).
static void BM_StateDocumentRestore (benchmark::State& state)
{
    DispatchBenchRig rig;
    VQGStateDocument document (rig.list);
    const auto xml = document.createStateXml();
    for (auto _ : state)
        benchmark::DoNotOptimize (document.restoreState (*xml));
}
BENCHMARK (BM_StateDocumentRestore)->Unit (benchmark::kMicrosecond);

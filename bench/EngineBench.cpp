#include "engine/VTControlModule.h"
#include "engine/SRCChain.h"
#include "engine/VTSamplerEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
/** A control module that turns every message into a note-start event (no voices behind it),
    so the benchmark measures the engine's own per-message and per-sample overhead. */
class NoteModule : public VTControlModule
{
public:
    explicit NoteModule (VTSamplerEngine& e) : VTControlModule (&e) { e.setControlModule (this); }
    GuitarEvent handleMidiMessage (const ControlMessage& m, GuitarEvent event) override
    {
        event.type = GuitarEvent::noteStart;
        event.key = m.data1;
        event.velocity = m.data2;
        return event;
    }
    void handleGuitarEvent (GuitarEvent&) override {}
    void onBlockStart() override {}
};
} // namespace

// Engine overhead for one 512-frame block with 1000 control messages and no voices.
static void BM_EngineBlock1000Messages (benchmark::State& state)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    NoteModule module (engine);
    std::vector<float> l (512), r (512);
    float* ch[2] = { l.data(), r.data() };

    for (auto _ : state)
    {
        engine.clearControlMessages();
        for (int i = 0; i < 1000; ++i)
            engine.addControlMessage (ControlMessage::make (0x90, 0, (std::uint8_t) (40 + i % 40), 100, (i * 512) / 1000));
        engine.render (ch, 2, 512);
        benchmark::DoNotOptimize (l.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_EngineBlock1000Messages);

// Engine overhead for an empty 512-frame block (no messages, no voices, no clocks).
static void BM_EngineBlockEmpty (benchmark::State& state)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    NoteModule module (engine);
    std::vector<float> l (512), r (512);
    float* ch[2] = { l.data(), r.data() };

    for (auto _ : state)
    {
        engine.clearControlMessages();
        engine.render (ch, 2, 512);
        benchmark::DoNotOptimize (l.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_EngineBlockEmpty);

// Each conversion chain, stereo, in 1024-frame host chunks: time per host frame.
static void BM_ConversionChain (benchmark::State& state)
{
    const int hostRate = (int) state.range (0);
    SRCChain chain (hostRate, 1024);
    std::vector<float> in[2], out[2];
    for (auto& v : in)
    {
        v.resize ((size_t) chain.getMaxInput());
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = 0.5f * (float) std::sin (0.05 * (double) i);
    }
    for (auto& v : out)
        v.resize (1024);

    for (auto _ : state)
    {
        const int n = chain.requiredInput (1024);
        const float* src[2] = { in[0].data(), in[1].data() };
        float* dst[2] = { out[0].data(), out[1].data() };
        chain.processStereo (src, n, dst, 1024);
        benchmark::DoNotOptimize (out[0].data());
    }

    state.SetItemsProcessed (state.iterations() * 1024);
    state.counters["time_per_host_frame"] = benchmark::Counter ((double) state.iterations() * 1024,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ConversionChain)->Arg (32000)->Arg (64000)->Arg (88200)->Arg (96000)->Arg (176400)->Arg (192000)
                              ->Arg (22050)->Arg (37800)->Arg (50000)->Arg (384000)->Arg (47999);

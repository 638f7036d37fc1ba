// One instance from construction to its first block, and an instance at rest: what starting
// costs (time here, instructions under callgrind) and holds in memory before the first note,
// and what a block costs once the last note and the effects' tails have died away.
//
// Run BM_InstanceStartup alone in a fresh process (--benchmark_filter=BM_InstanceStartup) for
// its resident-memory counters: "resident_growth_mib" is what the process gained from before
// the construction to after the first block, "sample_data_mib" the sample data the instance
// holds (inside that growth), "stream_buffer_mib" its voices' stream buffers. For start-up
// instructions, run it under callgrind and subtract a run of BM_InstanceStartupBaseline with
// the same argument (the same process with everything but the instance). Both run with a
// message manager, as an instance in a host does.

#include "BenchDocuments.h"
#include "bench/GuiBench.h"
#include "engine/Sample.h"
#include "fx/VTFxModuleV1.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A private Documents folder with the demo library and its settings; with `reverbOff`, a
    second one whose default preset has the reverb switched off. */
void useInstanceDocuments (bool reverbOff = false)
{
    const bool fresh = vgk::bench::useDemoDocuments (vgk::bench::demoLibrary ("instance"),
                                                     reverbOff ? "documents-reverb-off" : "documents");
    if (fresh && reverbOff)
    {
        Vgk2AudioProcessor source;
        source.waitForLoader();
        source.setParameterNotifying (191, 0.0f, false);
        const juce::File presets (LocalAppInfo::getInstance().getPresetFolder());
        presets.createDirectory();
        source.saveStateToFile (presets.getChildFile ("Default.vgkstate").getFullPathName());   // the instrument preset an instance loads at start
    }
}

/** Construction, the instrument's load, prepareToPlay and one empty block: what a host
    waits for before the instance plays. Not inlined, so that profiles show it by name. */
__attribute__ ((noinline)) std::unique_ptr<Vgk2AudioProcessor> startInstance()
{
    auto processor = std::make_unique<Vgk2AudioProcessor>();
    processor->waitForLoader();
    processor->prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    return processor;
}

void BM_InstanceStartupBaseline (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useInstanceDocuments (state.range (0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::bench::residentMiB());
}

void BM_InstanceStartup (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    useInstanceDocuments (state.range (0) != 0);
    double before = 0.0, after = 0.0, sampleData = 0.0, streamBuffers = 0.0;
    bool loaded = true, reverbOn = false;

    for (auto _ : state)
    {
        before = vgk::bench::residentMiB();
        auto processor = startInstance();
        after = vgk::bench::residentMiB();
        sampleData = Sample::sampleMemoryMB();
        streamBuffers = processor->getEngine().streamBufferMB.load();
        loaded = loaded && processor->getLoadStatusText() == "Success";
        if (auto* fx = processor->getEngine().getFxModule())
            reverbOn = fx->getReverb().isEnabled();
    }

    if (! loaded)
        state.SkipWithError ("the demo library did not load");

    state.counters["resident_before_mib"] = before;
    state.counters["resident_after_mib"] = after;
    state.counters["resident_growth_mib"] = after - before;
    state.counters["sample_data_mib"] = sampleData;
    state.counters["stream_buffer_mib"] = streamBuffers;
    state.counters["reverb_on"] = reverbOn ? 1.0 : 0.0;
}

/** An instance with the demo library and its effects at their defaults, one host block:
    argument 0, past its last note and the tails (idle); 1, with one note held (what one
    sounding voice and the effects cost, to set the idle cost against). Items are output
    frames. */
void BM_IdleInstanceBlock (benchmark::State& state)
{
    const bool oneVoice = state.range (0) != 0;
    useInstanceDocuments();
    auto processor = startInstance();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    // One note, then long enough for it and every tail to die away; or held throughout.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int i = 0; i < (int) (30.0 * rate / block); ++i)
    {
        if (i == (int) (0.5 * rate / block) && ! oneVoice)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        if (oneVoice && i == (int) (0.5 * rate / block))
            break;
        buffer.clear();
        processor->processBlock (buffer, midi);
        midi.clear();
    }

    int restarts = 0;
    for (auto _ : state)
    {
        // The held note's sample has ended: a new one, so that one voice always sounds.
        midi.clear();
        if (oneVoice && processor->getEngine().getActiveVoiceCount() == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
            ++restarts;
        }
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    state.SetItemsProcessed ((std::int64_t) state.iterations() * block);
    state.counters["note_restarts"] = restarts;
    state.counters["active_voices"] = processor->getEngine().getActiveVoiceCount();
    state.counters["rested_blocks"] = (double) processor->getEngine().getRestedSubBlocks();
}
} // namespace

// Argument: 0 the default chain (reverb on), 1 a default preset with the reverb off.
BENCHMARK (BM_InstanceStartupBaseline)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_InstanceStartup)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_IdleInstanceBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

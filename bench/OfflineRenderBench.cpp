// Offline rendering of a dense workload through the processor, as a host bouncing a project
// would call it (non-realtime mode): 256 overlapping notes played over about eight seconds at
// 48 kHz, with 512- and 64-frame host blocks, from streaming voices and from memory voices.
//
// Read "realtime_factor" (seconds of audio per second of wall time), "cpu_per_wall" (CPU
// time of the rendering thread over wall time: near 1 when the render never sits idle
// waiting for the disk) and "peak_voices".

#include "BenchDocuments.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int noteCount = 256;

/** A private Documents folder with the demo library (long decays) and its settings. */
void useBenchLibrary()
{
    vgk::demo::DemoLibraryOptions options;
    options.durationScale = 3.0;
    vgk::bench::useDemoDocuments (vgk::bench::demoLibrary ("offline", options));
}

/** 256 notes, one every 8 ms across five octaves and both instruments' articulations, held
    for five seconds each, then two seconds of tail; cut into host blocks before timing. */
std::vector<juce::MidiBuffer> denseWorkload (int block)
{
    juce::MidiMessageSequence events;
    for (int i = 0; i < noteCount; ++i)
    {
        const double at = 0.1 + i * 0.008;
        const int key = 40 + (i * 7) % 45;
        events.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (60 + i % 60)), at);
        events.addEvent (juce::MidiMessage::noteOff (1, key), at + 5.0);
    }
    events.sort();

    const auto frames = (juce::int64) ((events.getEndTime() + 2.0) * rate);
    std::vector<juce::MidiBuffer> blocks ((size_t) (frames / block + 1));
    for (const auto* e : events)
    {
        const auto frame = (juce::int64) (e->message.getTimeStamp() * rate);
        blocks[(size_t) (frame / block)].addEvent (e->message, (int) (frame % block));
    }
    return blocks;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

void BM_OfflineDenseWorkload (benchmark::State& state)
{
    useBenchLibrary();
    const int block = (int) state.range (0);
    const bool streaming = state.range (1) != 0;

    Vgk2AudioProcessor processor;
    processor.waitForLoader();

    if (! streaming)
    {
        // The same instrument loaded whole into memory: the voices then never wait for the disk.
        processor.getEngine().streaming = 0;
        processor.getAudioModule().resetVoices();
        processor.releaseInstruments();
        processor.loadTuning (processor.getEngine().getName(), false);
        processor.waitForLoader();
    }

    // Keyboard mode: notes on one string ring on together, so the notes overlap.
    processor.setParameterNotifying (211, 1.0f, false);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, block);
    if (processor.getLoadStatusText() != "Success")
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    const auto blocks = denseWorkload (block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    double audioSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0;
    int peakVoices = 0;

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();

        for (const auto& events : blocks)
        {
            midi = events;
            buffer.clear();
            processor.processBlock (buffer, midi);
            peakVoices = std::max (peakVoices, processor.getAudioModule().getActiveVoiceCount());
        }

        cpuSeconds += threadCpuSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        audioSeconds += (double) blocks.size() * block / rate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    state.counters["realtime_factor"] = wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0;
    state.counters["cpu_per_wall"] = wallSeconds > 0.0 ? cpuSeconds / wallSeconds : 0.0;
    state.counters["audio_seconds"] = (double) blocks.size() * block / rate;
    state.counters["peak_voices"] = peakVoices;
}
} // namespace

// Arguments: host block frames, streaming (1) or memory (0) voices.
BENCHMARK (BM_OfflineDenseWorkload)
    ->Args ({ 512, 1 })->Args ({ 64, 1 })->Args ({ 512, 0 })->Args ({ 64, 0 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

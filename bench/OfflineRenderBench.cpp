// Offline rendering of a dense workload through the processor, as a host bouncing a project
// would call it (non-realtime mode): 256 overlapping notes played over about eight seconds at
// 48 kHz, with 512- and 64-frame host blocks, from streaming voices and from memory voices.
//
// Read "realtime_factor" (seconds of audio per second of wall time), "cpu_per_wall" (CPU
// time of the rendering thread over wall time: near 1 when the render never sits idle
// waiting for the disk) and "peak_voices". Over the whole process (the disk thread too):
// "voluntary_switches_per_audio_s" and "involuntary_switches_per_audio_s" (context switches
// per second of audio: a thread that blocks on an event switches voluntarily once per wait,
// one that spins and yields burns time instead), "system_per_wall" and "user_per_wall"
// (CPU time in the kernel and in the program over wall time: spinning shows as system
// time).

#include "BenchDocuments.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/resource.h>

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

/** What the whole process (every thread, ended ones included) has used so far. */
struct ProcessUsage
{
    double userSeconds = 0.0, systemSeconds = 0.0;
    double voluntarySwitches = 0.0, involuntarySwitches = 0.0;

    static ProcessUsage now()
    {
        rusage r {};
        getrusage (RUSAGE_SELF, &r);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return { seconds (r.ru_utime), seconds (r.ru_stime), (double) r.ru_nvcsw, (double) r.ru_nivcsw };
    }

    ProcessUsage operator- (const ProcessUsage& o) const
    {
        return { userSeconds - o.userSeconds, systemSeconds - o.systemSeconds,
                 voluntarySwitches - o.voluntarySwitches, involuntarySwitches - o.involuntarySwitches };
    }

    ProcessUsage& operator+= (const ProcessUsage& o)
    {
        userSeconds += o.userSeconds;
        systemSeconds += o.systemSeconds;
        voluntarySwitches += o.voluntarySwitches;
        involuntarySwitches += o.involuntarySwitches;
        return *this;
    }
};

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
    ProcessUsage used;
    int peakVoices = 0;

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        const auto usageStart = ProcessUsage::now();

        for (const auto& events : blocks)
        {
            midi = events;
            buffer.clear();
            processor.processBlock (buffer, midi);
            peakVoices = std::max (peakVoices, processor.getAudioModule().getActiveVoiceCount());
        }

        cpuSeconds += threadCpuSeconds() - cpuStart;
        used += ProcessUsage::now() - usageStart;
        wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        audioSeconds += (double) blocks.size() * block / rate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    state.counters["realtime_factor"] = wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0;
    state.counters["cpu_per_wall"] = wallSeconds > 0.0 ? cpuSeconds / wallSeconds : 0.0;
    state.counters["audio_seconds"] = (double) blocks.size() * block / rate;
    state.counters["peak_voices"] = peakVoices;
    state.counters["voluntary_switches_per_audio_s"] = audioSeconds > 0.0 ? used.voluntarySwitches / audioSeconds : 0.0;
    state.counters["involuntary_switches_per_audio_s"] = audioSeconds > 0.0 ? used.involuntarySwitches / audioSeconds : 0.0;
    state.counters["system_per_wall"] = wallSeconds > 0.0 ? used.systemSeconds / wallSeconds : 0.0;
    state.counters["user_per_wall"] = wallSeconds > 0.0 ? used.userSeconds / wallSeconds : 0.0;
}
} // namespace

// Arguments: host block frames, streaming (1) or memory (0) voices.
BENCHMARK (BM_OfflineDenseWorkload)
    ->Args ({ 512, 1 })->Args ({ 64, 1 })->Args ({ 512, 0 })->Args ({ 64, 0 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

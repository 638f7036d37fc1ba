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
//
// BM_WholeRender is the figure a user pays for a whole render: 41 s of a dense keyboard-mode
// performance (a note every 22 ms, each held 0.9 s and released into a 3 s release, about
// 175 voices), the demo library as installed (streaming, its own sample formats), effects,
// noises and doubling off, through the processor at 64- and 512-frame host blocks. It reports "voice_samples" (voice
// frames the engine mixed), "user_s" and "system_s" (CPU time of every thread of the process
// per render), "cpu_ns_per_voice_sample" and "mean_voices". Its instructions per voice-sample
// come from callgrind over all threads: bench/callgrind-whole-render.sh runs it so (under
// callgrind the benchmark zeroes the counts before the render and dumps them after it).
//
// BM_WholeRenderPaired renders it at 64 and at 512 frames in turn, eight times each, and
// reports "small_block_ratio": the median over the pairs of the 64-frame render's CPU time
// (every thread) over the 512-frame one's, with "cpu_s_64" and "cpu_s_512", the medians of
// each. On a machine whose speed drifts, two separate runs of BM_WholeRender meet different
// loads; the two renders of a pair meet nearly the same.

#include "BenchDocuments.h"
#include "SectionTimer.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
 #include <valgrind/callgrind.h>
 #define VGK_CALLGRIND_MARKS 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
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

/** The events cut into host blocks at 48 kHz, with tailSeconds of silence after the last. */
std::vector<juce::MidiBuffer> cutIntoBlocks (const juce::MidiMessageSequence& events, double tailSeconds, int block)
{
    const auto frames = (juce::int64) ((events.getEndTime() + tailSeconds) * rate);
    std::vector<juce::MidiBuffer> blocks ((size_t) (frames / block + 1));
    for (const auto* e : events)
    {
        const auto frame = (juce::int64) (e->message.getTimeStamp() * rate);
        blocks[(size_t) (frame / block)].addEvent (e->message, (int) (frame % block));
    }
    return blocks;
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
    return cutIntoBlocks (events, 2.0, block);
}

/** The whole-render performance: a note every 22 ms from 0.1 s to 34 s over keys 40..84 (in
    steps of 7), velocities 60..119, each held 0.9 s and then released, before its key comes
    round again (a note-off stops every sounding note of its key), into a 3 s release (or,
    without note-offs, left to ring out or be stolen); 41 s with the tail. */
std::vector<juce::MidiBuffer> wholeRenderWorkload (int block, bool noteOffs)
{
    juce::MidiMessageSequence events;
    for (int i = 0;; ++i)
    {
        const double at = 0.1 + i * 0.022;
        if (at > 34.0)
            break;
        const int key = 40 + (i * 7) % 45;
        const int channel = 1 + i % 8;   // the instrument plays every channel alike
        events.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) (60 + (i * 37) % 60)), at);
        if (noteOffs)
            events.addEvent (juce::MidiMessage::noteOff (channel, key), at + 0.9);
    }
    events.sort();
    return cutIntoBlocks (events, 41.0 - events.getEndTime(), block);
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

/** The whole render's instrument: keyboard mode (the notes ring on together) with a 3 s
    release; effects, fret and stroke noises and the doubled part off, so that what is left
    is the notes themselves. False when the library did not load. */
bool prepareWholeRender (Vgk2AudioProcessor& processor, int block)
{
    processor.setParameterNotifying (211, 1.0f, false);
    processor.setParameterNotifying (227, 3000.0f, false);
    processor.setParameterNotifying (46, -1.0f, false);
    processor.setParameterNotifying (12, 0.0f, false);
    processor.setParameterNotifying (213, 0.0f, false);
    processor.setParameterNotifying (6, 0.0f, false);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, block);
    return processor.getLoadStatusText() == "Success";
}

/** What one whole render cost: every thread of the process, and the voices it mixed. */
struct RenderCost
{
    ProcessUsage used;
    double wallSeconds = 0.0, voiceFrames = 0.0;
    int peakVoices = 0;
};

/** Plays `blocks` through the processor in blocks of `buffer`'s size. Under callgrind the
    counts cover this render alone when `callgrindMarks` is set. */
RenderCost renderWhole (Vgk2AudioProcessor& processor, const std::vector<juce::MidiBuffer>& blocks,
                        juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool callgrindMarks)
{
    auto& module = processor.getAudioModule();
    RenderCost cost;
    const auto framesStart = module.getRenderedVoiceFrames();
    const auto wallStart = std::chrono::steady_clock::now();
    const auto usageStart = ProcessUsage::now();
   #if VGK_CALLGRIND_MARKS
    if (callgrindMarks)
        CALLGRIND_ZERO_STATS;
   #else
    (void) callgrindMarks;
   #endif

    for (const auto& events : blocks)
    {
        midi = events;
        buffer.clear();
        processor.processBlock (buffer, midi);
        cost.peakVoices = std::max (cost.peakVoices, module.getActiveVoiceCount());
    }

   #if VGK_CALLGRIND_MARKS
    if (callgrindMarks)
        CALLGRIND_DUMP_STATS_AT ("whole render");
   #endif
    cost.used = ProcessUsage::now() - usageStart;
    cost.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    cost.voiceFrames = (double) (module.getRenderedVoiceFrames() - framesStart);
    benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    return cost;
}

void BM_WholeRender (benchmark::State& state)
{
    useBenchLibrary();   // as `make install-library` installs it (durations at 3x), streaming
    const int block = (int) state.range (0);
    const bool noteOffs = state.range (1) != 0;

    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    if (! prepareWholeRender (processor, block))
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    const auto blocks = wholeRenderWorkload (block, noteOffs);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    auto& module = processor.getAudioModule();
    double wallSeconds = 0.0, audioSeconds = 0.0, voiceSamples = 0.0;
    ProcessUsage used;
    int peakVoices = 0;

    for (auto _ : state)
    {
        const auto cost = renderWhole (processor, blocks, buffer, midi, true);
        used += cost.used;
        wallSeconds += cost.wallSeconds;
        audioSeconds += (double) blocks.size() * block / rate;
        voiceSamples += cost.voiceFrames;
        peakVoices = std::max (peakVoices, cost.peakVoices);

        // Every voice goes, so the next iteration starts as this one did.
        state.PauseTiming();
        module.resetVoices();
        state.ResumeTiming();
    }

    const double renders = (double) state.iterations();
    const double engineRate = processor.getEngine().getSampleRate();
    state.counters["voice_samples"] = voiceSamples / renders;
    state.counters["mean_voices"] = audioSeconds > 0.0 && engineRate > 0.0 ? voiceSamples / (audioSeconds * engineRate) : 0.0;
    state.counters["peak_voices"] = peakVoices;
    state.counters["audio_seconds"] = audioSeconds / renders;
    state.counters["user_s"] = used.userSeconds / renders;
    state.counters["system_s"] = used.systemSeconds / renders;
    state.counters["cpu_ns_per_voice_sample"] = voiceSamples > 0.0 ? (used.userSeconds + used.systemSeconds) * 1.0e9 / voiceSamples : 0.0;
    state.counters["realtime_factor"] = wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0;
    state.counters["voluntary_switches_per_audio_s"] = audioSeconds > 0.0 ? used.voluntarySwitches / audioSeconds : 0.0;
}

double medianOf (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

/** BM_WholeRender at 64 and at 512 frames, one render of each in turn, by one instrument
    prepared again for each block size (outside the counted time). */
void BM_WholeRenderPaired (benchmark::State& state)
{
    useBenchLibrary();
    constexpr int pairs = 8;
    constexpr int blockSizes[2] = { 512, 64 };

    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    if (! prepareWholeRender (processor, blockSizes[0]))
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    const std::vector<juce::MidiBuffer> workloads[2] = { wholeRenderWorkload (blockSizes[0], true),
                                                          wholeRenderWorkload (blockSizes[1], true) };
    juce::AudioBuffer<float> buffers[2] = { juce::AudioBuffer<float> (2, blockSizes[0]), juce::AudioBuffer<float> (2, blockSizes[1]) };
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::vector<double> ratios, cpu[2];
    double voiceFrames[2] = {};

    for (auto _ : state)
    {
        for (int pair = 0; pair < pairs; ++pair)
        {
            double pairCpu[2] = {};
            for (int turn = 0; turn < 2; ++turn)
            {
                // Every other pair starts with the small blocks, so that neither size always
                // meets the machine as the other left it.
                const int size = (turn + pair) % 2;
                state.PauseTiming();
                processor.getAudioModule().resetVoices();
                processor.prepareToPlay (rate, blockSizes[size]);
                state.ResumeTiming();

                const auto cost = renderWhole (processor, workloads[size], buffers[size], midi, false);
                pairCpu[size] = cost.used.userSeconds + cost.used.systemSeconds;
                cpu[size].push_back (pairCpu[size]);
                voiceFrames[size] += cost.voiceFrames;
            }
            ratios.push_back (vgk::bench::ratio (pairCpu[1], pairCpu[0]));
        }
    }

    // The same notes at either size: the voices mixed must agree, or the ratio compares
    // different work.
    if (std::abs (voiceFrames[1] - voiceFrames[0]) > 0.01 * voiceFrames[0])
        state.SkipWithError ("the two block sizes mixed different amounts of voices");

    state.counters["small_block_ratio"] = medianOf (ratios);
    state.counters["cpu_s_512"] = medianOf (cpu[0]);
    state.counters["cpu_s_64"] = medianOf (cpu[1]);
    state.counters["pairs"] = (double) ratios.size();
}
} // namespace

// Arguments: host block frames, streaming (1) or memory (0) voices.
BENCHMARK (BM_OfflineDenseWorkload)
    ->Args ({ 512, 1 })->Args ({ 64, 1 })->Args ({ 512, 0 })->Args ({ 64, 0 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

// Arguments: host block frames, note-offs (1) or notes left to ring (0).
// One render per run (callgrind counts it); --benchmark_repetitions=N repeats it for timings.
BENCHMARK (BM_WholeRender)
    ->ArgNames ({ "block", "note_offs" })->Args ({ 512, 1 })->Args ({ 64, 1 })->Args ({ 512, 0 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

// Eight pairs of renders, 64 and 512 frames with note-offs: about 20 s.
BENCHMARK (BM_WholeRenderPaired)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

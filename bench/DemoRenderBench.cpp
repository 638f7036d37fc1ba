// The project's own demo performance (what `make demo` plays: picking, strums, the step
// sequencer, harmonics) rendered offline through the processor with the demo library, as a
// host bouncing it would: a transport at the file's tempo, non-realtime mode, and host blocks
// of 64 or 512 frames.
//
// Read "realtime_factor" (seconds of audio per second of wall time), "cpu_per_wall" (CPU time
// of the process over wall time), "switches_per_audio_second" (context switches of the whole
// process per second of audio) and "peak_rss_mib". BM_DemoBounceSmallBlocks renders the
// performance at both block sizes in every iteration and reports "small_block_ratio", the
// 64-frame render's speed over the 512-frame render's (1 when a block costs only its frames).
// Under callgrind, the instructions of Vgk2AudioProcessor::processBlock per audio second at
// the two block sizes give the same ratio without timing.

#include "BenchDocuments.h"
#include "SectionTimer.h"
#include "bench/GuiBench.h"
#include "editor/Vgk2ImagePreloader.h"
#include "engine/Sample.h"
#include "fx/VTReverbV1.h"
#include "processor/Vgk2AudioProcessor.h"
#include "tools/demosupport/DemoPerformance.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double tailSeconds = 3.0;

/** The performance's channel events, timed in seconds, and its tempo and metre. */
struct Performance
{
    juce::MidiMessageSequence events;
    double bpm = vgk::demo::demoTempo;
    int numerator = 4, denominator = 4;
};

Performance demoPerformance()
{
    auto midi = vgk::demo::createDemoPerformance();
    midi.convertTimestampTicksToSeconds();
    Performance p;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
        {
            if (e->message.isTimeSignatureMetaEvent())
                e->message.getTimeSignatureInfo (p.numerator, p.denominator);
            else if (! e->message.isMetaEvent() && ! e->message.isSysEx())
                p.events.addEvent (e->message);
        }
    p.events.sort();
    return p;
}

/** The transport of an offline bounce: playing from the start at one tempo. */
class BouncePlayHead final : public juce::AudioPlayHead
{
public:
    explicit BouncePlayHead (const Performance& p) : bpm (p.bpm), numerator (p.numerator), denominator (p.denominator) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / rate);
        info.setPpqPosition ((double) samplePosition / rate * bpm / 60.0);
        info.setIsPlaying (playing);
        return info;
    }

    juce::int64 samplePosition = 0;
    bool playing = true;

private:
    double bpm;
    int numerator, denominator;
};

/** The performance cut into host blocks (before timing). */
std::vector<juce::MidiBuffer> cutIntoBlocks (const Performance& p, int block)
{
    const auto frames = (juce::int64) ((p.events.getEndTime() + tailSeconds) * rate);
    std::vector<juce::MidiBuffer> blocks ((size_t) (frames / block + 1));
    for (const auto* e : p.events)
    {
        const auto frame = (juce::int64) (e->message.getTimeStamp() * rate);
        blocks[(size_t) (frame / block)].addEvent (e->message, (int) (frame % block));
    }
    return blocks;
}

long contextSwitches()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

/** A field of /proc/self/status in MiB (VmHWM: the peak resident set; VmRSS: the current). */
double statusMiB (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const std::string prefix = std::string (field) + ":";
    while (std::getline (status, line))
        if (line.rfind (prefix, 0) == 0)
            return std::stod (line.substr (prefix.size())) / 1024.0;
    return 0.0;
}

/** One instrument ready to bounce at a block size, with the demo library's settings. */
struct Bounce
{
    explicit Bounce (int blockSize) : block (blockSize), performance (demoPerformance()), head (performance)
    {
        processor.waitForLoader();
        processor.setPlayHead (&head);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);
        blocks = cutIntoBlocks (performance, block);
        buffer.setSize (2, block);
        midi.ensureSize (8192);
    }

    bool loaded() const { return processor.getLoadStatusText() == "Success"; }

    /** The whole performance from the start; returns the seconds of audio rendered. */
    double render()
    {
        head.samplePosition = 0;
        for (const auto& events : blocks)
        {
            midi = events;
            buffer.clear();
            processor.processBlock (buffer, midi);
            head.samplePosition += block;
            peakVoices = std::max (peakVoices, processor.getAudioModule().getActiveVoiceCount());
        }
        const double seconds = (double) blocks.size() * block / rate;

        // The transport stops (the players and generators stop with it) and every voice goes,
        // so the next run starts from the top as this one did.
        head.playing = false;
        midi.clear();
        processor.processBlock (buffer, midi);
        processor.getAudioModule().resetVoices();
        head.playing = true;
        return seconds;
    }

    static bool useDocuments()
    {
        vgk::bench::useDemoDocuments (vgk::bench::demoLibrary ("demo-performance", {}));
        return true;
    }

    const bool documents = useDocuments();   // before the processor, which reads the settings
    const int block;
    Performance performance;
    BouncePlayHead head;
    Vgk2AudioProcessor processor;
    std::vector<juce::MidiBuffer> blocks;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int peakVoices = 0;
};

struct Measure
{
    double audio = 0.0, wall = 0.0, cpu = 0.0;
    long switches = 0;

    template <typename Work>
    void add (Work&& work)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = vgk::bench::processCpuSeconds();
        const long switchesStart = contextSwitches();
        audio += work();
        cpu += vgk::bench::processCpuSeconds() - cpuStart;
        switches += contextSwitches() - switchesStart;
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    }

    double realtimeFactor() const { return wall > 0.0 ? audio / wall : 0.0; }
};

void BM_DemoBounce (benchmark::State& state)
{
    Bounce bounce ((int) state.range (0));
    if (! bounce.loaded())
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    Measure m;
    for (auto _ : state)
        m.add ([&] { return bounce.render(); });

    state.counters["realtime_factor"] = m.realtimeFactor();
    state.counters["cpu_per_wall"] = m.wall > 0.0 ? m.cpu / m.wall : 0.0;
    state.counters["switches_per_audio_second"] = m.audio > 0.0 ? (double) m.switches / m.audio : 0.0;
    state.counters["peak_voices"] = bounce.peakVoices;
    state.counters["peak_rss_mib"] = statusMiB ("VmHWM");
}

void BM_DemoBounceSmallBlocks (benchmark::State& state)
{
    Bounce small (64), large (512);
    if (! small.loaded() || ! large.loaded())
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    Measure m64, m512;
    for (auto _ : state)
    {
        m512.add ([&] { return large.render(); });
        m64.add ([&] { return small.render(); });
    }

    state.counters["realtime_factor_64"] = m64.realtimeFactor();
    state.counters["realtime_factor_512"] = m512.realtimeFactor();
    state.counters["small_block_ratio"] = m512.realtimeFactor() > 0.0 ? m64.realtimeFactor() / m512.realtimeFactor() : 0.0;
}
/** 256 notes, one every 8 ms across five octaves, held for five seconds (keyboard mode, so
    they ring on together): the polyphony climbs to about 180 voices. */
std::vector<juce::MidiBuffer> denseNotes (int block)
{
    juce::MidiMessageSequence events;
    for (int i = 0; i < 256; ++i)
    {
        const double at = 0.1 + i * 0.008;
        const int key = 40 + (i * 7) % 45;
        events.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (60 + i % 60)), at);
        events.addEvent (juce::MidiMessage::noteOff (1, key), at + 5.0);
    }
    events.sort();
    Performance p;
    p.events = events;
    return cutIntoBlocks (p, block);
}

/** Where the memory of a playing instance goes: the resident set's growth over each stage,
    and the parts the instance accounts for itself. All in MiB:
    - reverb_mib: one more reverb beside the instance's, prepared at 48 kHz with its default
      response (the rendered response buffers and the convolution's partitions);
    - instance_mib: an instance built, its library loaded (streaming) and prepared;
    - playing_mib: what the dense render adds (stream buffers as voices first stream, their
      heads, the effects' working state);
    - sample_pool_mib: the sample data the pool holds (heads and cue blocks when streaming);
    - stream_buffers_mib: the voices' stream buffers as allocated (their pages become
      resident only where a voice streams: half of them for mono samples);
    - peak_rss_mib: the process's peak resident set before that second reverb (run this
      benchmark alone to read it);
    - art_mib, art_rss_mib: the editor's preloaded images, decoded as the first editor
      opening of a process decodes them (after the render, so that they do not count in
      peak_rss_mib): their pixels, and what the resident set grew by;
    - peak_with_art_mib: peak_rss_mib plus art_rss_mib, the peak of a host that had opened
      the editor before it played.
    The instance runs with a message manager, as in a host. */
void BM_MemoryAccount (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    for (auto _ : state)
    {
        const double start = statusMiB ("VmRSS");

        Bounce bounce (512);
        if (! bounce.loaded())
        {
            state.SkipWithError ("the demo library did not load");
            return;
        }
        bounce.processor.setParameterNotifying (211, 1.0f, false);   // keyboard mode
        const double built = statusMiB ("VmRSS");

        int peakVoices = 0;
        for (const auto& events : denseNotes (512))
        {
            bounce.midi = events;
            bounce.buffer.clear();
            bounce.processor.processBlock (bounce.buffer, bounce.midi);
            peakVoices = std::max (peakVoices, bounce.processor.getAudioModule().getActiveVoiceCount());
        }

        const double played = statusMiB ("VmRSS"), peak = statusMiB ("VmHWM");

        // A second reverb beside the instance's: its growth is one reverb's share.
        double reverbMiB = 0.0;
        {
            VTReverbV1 reverb;
            reverb.setEnabled (true);
            reverb.prepare (48000.0f);
            reverb.waitForRendering (10000, false);
            reverbMiB = statusMiB ("VmRSS") - played;
        }

        // The editor's images, as its first opening in the process decodes them.
        double artPixels = 0.0;
        const double beforeArt = statusMiB ("VmRSS");
        const auto art = loadImageResources();
        for (const auto& image : art)
            artPixels += (double) image.getWidth() * image.getHeight() * 4.0 / (1024.0 * 1024.0);
        const double artResident = statusMiB ("VmRSS") - beforeArt;

        state.counters["art_mib"] = artPixels;
        state.counters["art_rss_mib"] = artResident;
        state.counters["peak_with_art_mib"] = peak + artResident;
        state.counters["reverb_mib"] = reverbMiB;
        state.counters["instance_mib"] = built - start;
        state.counters["playing_mib"] = played - built;
        state.counters["sample_pool_mib"] = Sample::sampleMemoryMB();
        state.counters["stream_buffers_mib"] = bounce.processor.getEngine().streamBufferMB.load();
        const int voices = bounce.processor.getAudioModule().getVoiceCount();
        state.counters["stream_kib_per_voice"] = voices > 0 ? bounce.processor.getEngine().streamBufferMB.load() * 1024.0 / voices : 0.0;
        state.counters["peak_voices"] = peakVoices;
        state.counters["peak_rss_mib"] = peak;
    }
}
} // namespace

BENCHMARK (BM_MemoryAccount)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_DemoBounce)->ArgName ("block")->Arg (64)->Arg (512)
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (BM_DemoBounceSmallBlocks)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

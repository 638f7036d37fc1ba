// Disk streaming under real-time pacing: how many streaming voices one disk thread keeps fed
// at 48 kHz with 64-frame blocks, from a warm file cache and from a cold one (the library's
// pages evicted with posix_fadvise before the run), and what the voices and instruments hold
// in memory. Each case plays 2 seconds of audio in real time, so the figures are counters,
// not times: read "underruns" (blocks that were late from disk) and "cpuOverruns" (blocks
// the audio thread itself rendered too late to be real time) for each voice count.

#include "SectionTimer.h"
#include "tools/demosupport/SampleLibraryWriter.h"
#include "engine/VTAudioModule.h"
#include "engine/VTDSVoice.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "vocabulary/CentsToRatioTable.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int lowKey = 36;
constexpr int keyCount = 64;
constexpr int filesInLibrary = 4;
constexpr double sampleSeconds = 8.0;
constexpr double engineRate = 48000.0;
constexpr int blockFrames = 64;
constexpr double playSeconds = 2.0;
const char* const instrumentName = "VGKFg";

/** A long stereo 24-bit instrument on the build folder's disk (not in a RAM folder), made
    once and reused: 64 keys of 8 s in 4 compact files, about 135 MB. */
const std::string& libraryFolder()
{
    static const std::string folder = []
    {
        const juce::File dir (juce::String (VGK_BINARY_DIR) + "/bench-streaming-library");
        const auto database = dir.getChildFile (juce::String (instrumentName) + "_DBConfig.cf");
        if (database.existsAsFile())
            return dir.getFullPathName().toStdString();

        dir.createDirectory();
        const auto frames = (std::int64_t) (sampleSeconds * 44100.0);
        vgk::library::DatabaseWriter db (instrumentName);
        db.addGroup (81, "Sustain");

        for (int f = 0; f < filesInLibrary; ++f)
        {
            const std::string fileName = std::string (instrumentName) + "_" + std::to_string (f) + ".vtc";
            vgk::library::CompactFileWriter file (fileName);
            db.addCompactFile (fileName);

            for (int k = f * keyCount / filesInLibrary; k < (f + 1) * keyCount / filesInLibrary; ++k)
            {
                std::vector<float> pcm ((size_t) frames * 2);
                const double hz = 80.0 * std::pow (2.0, k / 12.0);
                for (std::int64_t i = 0; i < frames; ++i)
                {
                    const double t = (double) i / 44100.0;
                    const float x = (float) (0.5 * std::exp (-t * 0.4) * std::sin (2.0 * M_PI * hz * t));
                    pcm[(size_t) (2 * i)] = x;
                    pcm[(size_t) (2 * i + 1)] = 0.9f * x;
                }

                const int key = lowKey + k;
                db.addZone (k + 1, 81, key, 0);
                vgk::library::DatabaseWriter::SampleEntry entry;
                entry.sampleId = k + 1;
                entry.groupName = "Sustain";
                entry.rootNote = key;
                entry.cycle = 1;
                entry.cycleGroupId = k + 1;
                entry.compactFileName = fileName;
                entry.offset = file.addStream (pcm.data(), frames, 2, 3);
                db.addSample (entry);
            }

            file.writeTo (dir.getFullPathName().toStdString());
        }

        db.writeTo (dir.getFullPathName().toStdString());
        return dir.getFullPathName().toStdString();
    }();
    return folder;
}

/** Evicts the library's compact files from the page cache (their pages are clean). */
void evictLibraryFromCache()
{
    for (int f = 0; f < filesInLibrary; ++f)
    {
        const auto path = libraryFolder() + "/" + instrumentName + "_" + std::to_string (f) + ".vtc";
        const int fd = ::open (path.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync (fd);
        ::posix_fadvise (fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close (fd);
    }
}

VTSampleLoadOptions options (bool streaming)
{
    VTSampleLoadOptions o;
    o.streaming = streaming;
    o.instrumentFolder = libraryFolder();
    return o;
}

/** Starts as many notes as the module has voices, on 64 keys in turn (four to a key). */
void startEveryVoice (VTAudioModule& module)
{
    for (int v = 0; v < VTAudioModule::maxVoices; ++v)
    {
        GuitarEvent e;
        e.type = GuitarEvent::noteStart;
        e.articulation = 81;
        e.key = lowKey + (v * 7) % keyCount;
        e.velocity = 100;
        module.handleGuitarEvent (e);
    }
}

struct StreamingEngine
{
    StreamingEngine (VTSamplePool& p, int streamBufferFrames) : pool (p), engine (2, streamBufferFrames, nullptr, nullptr)
    {
        engine.setName (instrumentName);
        engine.setSampleRate ((float) engineRate);
        engine.setPolyphony (VTAudioModule::maxVoices);
        module = std::make_unique<VTAudioModule> (engine, pool);
        pool.queueRegister (&engine);
    }

    ~StreamingEngine()
    {
        pool.queueUnregister (&engine);
        module.reset();
    }

    std::uint32_t underruns() const
    {
        std::uint32_t n = 0;
        for (int i = 0; i < VTAudioModule::maxVoices; ++i)
            if (auto* v = dynamic_cast<VTDSVoice*> (module->getVoice (i)))
                n += v->getUnderruns();
        return n;
    }

    VTSamplePool& pool;
    VTSamplerEngine engine;
    std::unique_ptr<VTAudioModule> module;
};
} // namespace

// Real-time paced streaming: range(0) voices in all (256 per engine, several engines on the
// one disk thread), range(1) stream-buffer frames, range(2) 1 for a cold file cache.
static void BM_StreamingVoicesRealTime (benchmark::State& state)
{
    buildCentsTable();
    const int voices = (int) state.range (0);
    const int bufferFrames = (int) state.range (1);
    const bool cold = state.range (2) != 0;

    VTSamplePool pool;
    if (pool.loadInstrument (libraryFolder() + "/" + instrumentName + "_DBConfig.cf", instrumentName, bufferFrames, options (true)) != 0)
    {
        state.SkipWithError ("library did not load");
        return;
    }

    double underruns = 0, overruns = 0, load = 0, started = 0;

    for (auto _ : state)
    {
        if (cold)
            evictLibraryFromCache();

        std::vector<std::unique_ptr<StreamingEngine>> engines;
        for (int n = 0; n < voices; n += VTAudioModule::maxVoices)
            engines.push_back (std::make_unique<StreamingEngine> (pool, bufferFrames));

        const int blocks = (int) (playSeconds * engineRate / blockFrames);
        const auto period = std::chrono::duration<double> (blockFrames / engineRate);
        const auto begin = std::chrono::steady_clock::now();
        std::chrono::duration<double> busy (0.0);
        int voicesStarted = 0, late = 0;

        for (int b = 0; b < blocks; ++b)
        {
            const auto blockStart = std::chrono::steady_clock::now();

            // Voices come in over the first quarter second, spread over keys and engines.
            for (int k = 0; k < 4 && voicesStarted < voices; ++k, ++voicesStarted)
            {
                GuitarEvent e;
                e.type = GuitarEvent::noteStart;
                e.articulation = 81;
                e.key = lowKey + (voicesStarted * 7) % keyCount;
                e.velocity = 100;
                e.string = 0;
                engines[(size_t) (voicesStarted % (int) engines.size())]->module->handleGuitarEvent (e);
            }

            for (auto& s : engines)
                for (int i = 0; i < blockFrames; ++i)
                {
                    VTMixFrame dry, send;
                    s->module->renderFrame (dry, send, false);
                    s->module->pruneFinishedVoices();
                    benchmark::DoNotOptimize (dry);
                }

            const auto blockEnd = std::chrono::steady_clock::now();
            busy += blockEnd - blockStart;

            const auto deadline = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * (b + 1));
            if (blockEnd > deadline)
                ++late;
            else
                std::this_thread::sleep_until (deadline);
        }

        int active = 0;
        std::uint32_t missed = 0;
        for (auto& s : engines)
        {
            active += s->module->getActiveVoiceCount();
            missed += s->underruns();
        }

        underruns = missed;
        overruns = late;
        started = active;
        load = busy.count() / playSeconds;
    }

    state.counters["underruns"] = underruns;
    state.counters["cpuOverruns"] = overruns;
    state.counters["activeVoices"] = started;
    state.counters["audioThreadLoad"] = load;
}
BENCHMARK (BM_StreamingVoicesRealTime)
    ->ArgsProduct ({ { 128, 256, 384, 512, 768 }, { 4096 }, { 0, 1 } })
    ->Args ({ 256, 1024, 0 })->Args ({ 512, 1024, 0 })->Args ({ 256, 1024, 1 })
    ->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// Memory: what one voice's stream buffers hold, and an instrument's sample memory streamed
// against memory mode (range(0): stream-buffer frames).
static void BM_StreamingMemory (benchmark::State& state)
{
    buildCentsTable();
    const int bufferFrames = (int) state.range (0);
    double streamedMB = 0, memoryMB = 0, perVoiceMB = 0;

    for (auto _ : state)
    {
        const float base = VTSamplePool::sampleMemoryMB();
        {
            VTSamplePool pool;
            pool.loadInstrument (libraryFolder() + "/" + instrumentName + "_DBConfig.cf", instrumentName, bufferFrames, options (false));
            memoryMB = VTSamplePool::sampleMemoryMB() - base;
        }
        {
            VTSamplePool pool;
            pool.loadInstrument (libraryFolder() + "/" + instrumentName + "_DBConfig.cf", instrumentName, bufferFrames, options (true));
            streamedMB = VTSamplePool::sampleMemoryMB() - base;

            VTSamplerEngine engine (2, bufferFrames, nullptr, nullptr);
            VTAudioModule module (engine, pool);
            perVoiceMB = engine.streamBufferMB.load() / VTAudioModule::maxVoices;
        }
    }

    state.counters["instrumentMemoryModeMB"] = memoryMB;
    state.counters["instrumentStreamingMB"] = streamedMB;
    state.counters["streamingFraction"] = memoryMB > 0 ? streamedMB / memoryMB : 0.0;
    state.counters["perVoiceBuffersMB"] = perVoiceMB;
    state.counters["engineBuffersMB"] = perVoiceMB * VTAudioModule::maxVoices;
}
BENCHMARK (BM_StreamingMemory)->Arg (1024)->Arg (4096)->Iterations (1)->Unit (benchmark::kMillisecond);

// The disk thread's side alone: one refill of B frames for each of 256 playing voices, as a
// pass serves them (range(0): B, range(1): 1 for a cold file cache before every pass). The
// counter "voicesFedAt48k" is how many voices one thread could keep fed at that rate: the
// real-time length of B frames played at 48 kHz over the time one refill takes.
static void BM_StreamingRefillThroughput (benchmark::State& state)
{
    buildCentsTable();
    const int bufferFrames = (int) state.range (0);
    const bool cold = state.range (1) != 0;

    VTSamplePool pool;
    pool.loadInstrument (libraryFolder() + "/" + instrumentName + "_DBConfig.cf", instrumentName, bufferFrames, options (true));
    VTSamplerEngine engine (2, bufferFrames, nullptr, nullptr);   // not registered: the benchmark runs the passes
    engine.setName (instrumentName);
    engine.setSampleRate ((float) engineRate);
    engine.setPolyphony (VTAudioModule::maxVoices);
    VTAudioModule module (engine, pool);

    const auto startAll = [&]
    {
        module.resetVoices();
        startEveryVoice (module);
        module.refillStreams();   // the first fills
    };
    startAll();

    const int framesPerBlock = (int) std::ceil (bufferFrames * engineRate / 44100.0);
    std::int64_t refills = 0;
    vgk::bench::SectionTimer refilling (vgk::bench::SectionTimer::Base::wallClock);

    for (auto _ : state)
    {
        state.PauseTiming();
        if (module.getActiveVoiceCount() < VTAudioModule::maxVoices)
            startAll();   // the samples have ended: every voice starts again
        if (cold)
            evictLibraryFromCache();
        // Every voice plays through one block and asks for the next.
        for (int i = 0; i < framesPerBlock; ++i)
        {
            VTMixFrame dry, send;
            module.renderFrame (dry, send, false);
        }
        state.ResumeTiming();

        refilling.start();
        module.refillStreams();
        refilling.stop();
        refills += VTAudioModule::maxVoices;
    }

    state.SetItemsProcessed (refills);
    state.counters["refillsPerSecond"] = benchmark::Counter ((double) refills, benchmark::Counter::kIsRate);
    // Seconds of audio refilled per second of refilling: the number of voices one disk
    // thread keeps fed.
    state.counters["voicesFedAt48k"] = vgk::bench::ratio ((double) refills * (bufferFrames / 44100.0), refilling.seconds());
}
BENCHMARK (BM_StreamingRefillThroughput)->Args ({ 1024, 0 })->Args ({ 4096, 0 })->Args ({ 1024, 1 })->Args ({ 4096, 1 })
    ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (200);

namespace
{
/** 256 voices of one kind (streaming or memory) playing the long instrument, started
    together on 64 keys (four voices to a key), and the buses one 64-frame block mixes into. */
struct VoiceBlockRig
{
    explicit VoiceBlockRig (bool streamingVoices) : streaming (streamingVoices), engine (2, 4096, nullptr, nullptr)
    {
        pool.loadInstrument (libraryFolder() + "/" + instrumentName + "_DBConfig.cf", instrumentName, 4096, options (streaming));
        engine.streaming = streaming ? 1 : 0;
        engine.setName (instrumentName);
        engine.setSampleRate ((float) engineRate);
        engine.setPolyphony (VTAudioModule::maxVoices);
        module = std::make_unique<VTAudioModule> (engine, pool);
        startEveryVoice (*module);
    }

    /** One block through the block path the engine renders with. */
    void renderBlock()
    {
        for (auto* bus : { dryLeft.data(), dryRight.data(), sendLeft.data(), sendRight.data() })
            std::fill (bus, bus + blockFrames, 0.0f);
        module->renderFrames (dry, send, blockFrames, false);
        benchmark::DoNotOptimize (dryLeft.data());
    }

    const bool streaming;
    VTSamplePool pool;
    VTSamplerEngine engine;
    std::unique_ptr<VTAudioModule> module;
    std::vector<float> dryLeft = std::vector<float> (blockFrames), dryRight = dryLeft, sendLeft = dryLeft, sendRight = dryLeft;
    float* dry[2] = { dryLeft.data(), dryRight.data() };
    float* send[2] = { sendLeft.data(), sendRight.data() };
};
}

// The audio thread's side: one 64-frame block of 256 voices at 48 kHz, streaming voices
// (range(0) = 1, buffers kept filled) against memory voices (0), frame by frame (range(1) = 0,
// the path a voice takes with vibrato or per-frame articulation gains) or through the block
// path the engine renders with (1). Compare the two kinds' items_per_second at each path.
static void BM_VoiceBlock256 (benchmark::State& state)
{
    buildCentsTable();
    const bool streaming = state.range (0) != 0;
    const bool blockPath = state.range (1) != 0;
    VoiceBlockRig rig (streaming);

    int block = 0;
    vgk::bench::SectionTimer rendering (vgk::bench::SectionTimer::Base::threadCpu);
    for (auto _ : state)
    {
        if (streaming && ++block % 16 == 0)
        {
            state.PauseTiming();
            rig.module->refillStreams();
            state.ResumeTiming();
        }

        rendering.start();
        if (blockPath)
            rig.renderBlock();
        else
        {
            for (int i = 0; i < blockFrames; ++i)
            {
                VTMixFrame dryFrame, sendFrame;
                rig.module->renderFrame (dryFrame, sendFrame, false);
                benchmark::DoNotOptimize (dryFrame);
            }
        }
        rendering.stop();
    }

    state.SetItemsProcessed (state.iterations() * blockFrames * VTAudioModule::maxVoices);
    // Rendering time over the audio's own length: 1 would use the whole of real time.
    state.counters["realTimeShare"] = vgk::bench::ratio (rendering.seconds(),
                                                         (double) state.iterations() * blockFrames / engineRate);
}
BENCHMARK (BM_VoiceBlock256)->ArgNames ({ "streaming", "blockPath" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

// BM_VoiceBlock256's two kinds in one process, 16 blocks of one and then 16 of the other
// (the streaming voices' buffers refilled between, untimed), through the block path: on a
// loaded machine the two runs of BM_VoiceBlock256 meet different loads, while these blocks
// meet the same. "streamingRate" is the streaming voices' rate over the memory voices'
// (their thread CPU time per block, the other way round); "medianOfChunks" is the median of
// that ratio over the pairs of 16-block stretches. The four memory voices of a key read the
// same lines of one sample; four streaming voices read four buffers of their own.
static void BM_VoiceBlock256Paired (benchmark::State& state)
{
    buildCentsTable();
    VoiceBlockRig memory (false), streaming (true);
    vgk::bench::SectionTimer memoryTime (vgk::bench::SectionTimer::Base::threadCpu);
    vgk::bench::SectionTimer streamingTime (vgk::bench::SectionTimer::Base::threadCpu);
    std::vector<double> chunks;

    for (auto _ : state)
    {
        const double memoryBefore = memoryTime.seconds(), streamingBefore = streamingTime.seconds();

        for (auto* rig : { &memory, &streaming })
        {
            if (rig->streaming)
                rig->module->refillStreams();

            auto& timer = rig->streaming ? streamingTime : memoryTime;
            for (int b = 0; b < 16; ++b)
            {
                timer.start();
                rig->renderBlock();
                timer.stop();
            }
        }

        chunks.push_back (vgk::bench::ratio (memoryTime.seconds() - memoryBefore, streamingTime.seconds() - streamingBefore));
    }

    std::sort (chunks.begin(), chunks.end());
    state.SetItemsProcessed (state.iterations() * 2 * 16 * blockFrames * VTAudioModule::maxVoices);
    state.counters["streamingRate"] = vgk::bench::ratio (memoryTime.seconds(), streamingTime.seconds());
    state.counters["medianOfChunks"] = chunks.empty() ? 0.0 : chunks[chunks.size() / 2];
}
// 200 pairs of stretches play 3200 blocks of each kind, 4.3 s of the 8 s samples.
BENCHMARK (BM_VoiceBlock256Paired)->Iterations (200)->Unit (benchmark::kMillisecond);

#include "tools/demosupport/SampleLibraryWriter.h"
#include "engine/VTAudioModule.h"
#include "engine/VTDSVoice.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "vocabulary/CentsToRatioTable.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
/** A private pool with one looping sample (group 98, key 60) in one of the formats the
    libraries hold: mono 16-bit (the demo library's notes), mono 24-bit, or stereo 16-bit
    (strokes and noises); loaded whole into memory or for streaming (a head of B = 4096
    frames, the rest from disk). */
struct VoiceBenchLibrary
{
    static constexpr int streamBufferFrames = 4096;

    VoiceBenchLibrary (bool streaming, int channels, int bytesPerSample)
    {
        buildCentsTable();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vgk-voice-bench", "", false);
        folder.createDirectory();

        const std::int64_t frames = 4 * 44100;
        std::vector<float> pcm ((size_t) (frames * channels));
        for (std::int64_t f = 0; f < frames; ++f)
        {
            pcm[(size_t) (channels * f)] = (float) (0.5 * std::sin ((double) f * 0.0627));
            if (channels == 2)
                pcm[(size_t) (2 * f + 1)] = (float) (0.5 * std::sin ((double) f * 0.0411));
        }

        vgk::library::CompactFileWriter file ("Bench.vtc");
        vgk::library::DatabaseWriter database ("BenchInst");
        database.addCompactFile ("Bench.vtc");
        database.addGroup (98, "Sustain");
        database.addZone (1, 98, 60, 0);
        vgk::library::DatabaseWriter::SampleEntry entry;
        entry.sampleId = 1;
        entry.groupName = "Sustain";
        entry.rootNote = 60;
        entry.cycleGroupId = 1;
        entry.useLoop = 1;
        entry.loopStart = 44100;
        entry.loopEnd = 3 * 44100;
        entry.compactFileName = "Bench.vtc";
        entry.offset = file.addStream (pcm.data(), frames, channels, bytesPerSample);
        database.addSample (entry);
        file.writeTo (folder.getFullPathName().toStdString());
        database.writeTo (folder.getFullPathName().toStdString());

        VTSampleLoadOptions options;
        options.streaming = streaming;
        options.instrumentFolder = folder.getFullPathName().toStdString();
        pool.loadInstrument (folder.getChildFile ("BenchInst_DBConfig.cf").getFullPathName().toStdString(),
                             "BenchInst", streamBufferFrames, options);

        // Envelopes that keep running: a slow attack and decay toward -6 dB.
        if (auto* group = pool.findGroup ("BenchInst", 98))
        {
            group->envelopeSettings.attackTime = 0.5f;
            group->envelopeSettings.decayTime = 3.0f;
            group->envelopeSettings.sustainLevel = -6.0f;
            group->envelopeSettings.releaseTime = 1.0f;
        }
    }

    ~VoiceBenchLibrary() { folder.deleteRecursively(); }

    juce::File folder;
    VTSamplePool pool;
};

/** The library of one format, built once per process. */
VoiceBenchLibrary& libraryFor (bool streaming, int channels, int bytesPerSample)
{
    static std::map<std::tuple<bool, int, int>, std::unique_ptr<VoiceBenchLibrary>> libraries;
    auto& library = libraries[{ streaming, channels, bytesPerSample }];
    if (library == nullptr)
        library = std::make_unique<VoiceBenchLibrary> (streaming, channels, bytesPerSample);
    return *library;
}
} // namespace

// Voices (the first argument) of a sample in the format of the other two arguments
// (channels, bytes per sample), pitch ratio not 1 (one to three semitones up, 44.1 kHz
// data at a 48 kHz engine), envelopes in their attack and decay, rendered through the engine
// in 512-frame blocks. Items are voice-samples. Streaming voices get their refills between
// blocks, outside the timing (the disk thread's work is not the audio thread's).
static void renderVoices (benchmark::State& state, bool streaming)
{
    const int voiceCount = (int) state.range (0);
    auto& library = libraryFor (streaming, (int) state.range (1), (int) state.range (2));

    VTSamplerEngine engine (2, VoiceBenchLibrary::streamBufferFrames, nullptr, nullptr);
    engine.streaming = streaming ? 1 : 0;
    engine.setSampleRate (48000.0f);
    engine.setName ("BenchInst");
    VTAudioModule module (engine, library.pool);
    engine.setPolyphony (voiceCount);

    for (int i = 0; i < voiceCount; ++i)
    {
        GuitarEvent e;
        e.type = GuitarEvent::noteStart;
        e.articulation = 98;
        e.key = 60;
        e.velocity = 100;
        e.transpose = 1 + i % 3;
        module.handleGuitarEvent (e);
    }

    if (module.getActiveVoiceCount() != voiceCount)
    {
        state.SkipWithError ("voices did not start");
        return;
    }

    std::vector<float> left (512), right (512);
    float* channels[2] = { left.data(), right.data() };

    for (auto _ : state)
    {
        if (streaming)
        {
            state.PauseTiming();
            module.refillStreams();
            state.ResumeTiming();
        }

        engine.render (channels, 2, 512);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed ((std::int64_t) state.iterations() * 512 * voiceCount);
    // Seconds per voice-sample, shown by the library with its own prefix (n = ns).
    state.counters["per_voice_sample"] = benchmark::Counter ((double) 512 * voiceCount,
                                                             benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
    if (module.getActiveVoiceCount() != voiceCount)
        state.SkipWithError ("voices ended during the run");

    if (streaming)
    {
        std::uint64_t underruns = 0;
        for (int i = 0; i < voiceCount; ++i)
            if (auto* v = dynamic_cast<VTDSVoice*> (module.getVoice (i)))
                underruns += v->getUnderruns();
        state.counters["underruns"] = (double) underruns;
    }
}

static void BM_MemoryVoicesPerVoiceSample (benchmark::State& state)
{
    renderVoices (state, false);
}
// Arguments: voices, channels, bytes per sample. The demo library's notes are mono 16-bit;
// 180 voices is the dense workload's peak.
#define VGK_VOICE_FORMATS \
    ArgNames ({ "voices", "channels", "bytes" })->Args ({ 180, 1, 2 })->Args ({ 180, 1, 3 })->Args ({ 180, 2, 2 })

BENCHMARK (BM_MemoryVoicesPerVoiceSample)->VGK_VOICE_FORMATS->Unit (benchmark::kMicrosecond);

static void BM_StreamingVoicesPerVoiceSample (benchmark::State& state)
{
    renderVoices (state, true);
}
BENCHMARK (BM_StreamingVoicesPerVoiceSample)->VGK_VOICE_FORMATS->Unit (benchmark::kMicrosecond);

// Sample library: load throughput of the demo library and the note-start lookup.
#include "tools/demosupport/DemoLibrary.h"
#include "engine/VTSamplePool.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

namespace
{
    // The library is generated on the first call only, because the folder is a function-local
    // static; later calls return the same path, so the benchmarks in one process share one copy on
    // disk.
    const std::string& demoFolder()
    {
        static const std::string folder = []
        {
            const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vgk-bench-demo-library");
            vgk::demo::generateDemoLibrary (dir.getFullPathName().toStdString());
            return dir.getFullPathName().toStdString();
        }();
        return folder;
    }

    // Adds up file sizes in the folder itself, without descending into subfolders; an empty folder
    // gives 0.
    std::uint64_t folderBytes (const std::string& folder)
    {
        std::uint64_t bytes = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (juce::String (folder)), false, "*"))
            bytes += (std::uint64_t) entry.getFileSize();
        return bytes;
    }

    void loadDemo (benchmark::State& state, bool streaming)
    {
        // Fetched before the timed loop, so generating the library never counts as load time.
        const auto& folder = demoFolder();
        VTSampleLoadOptions options;
        options.streaming = streaming;
        options.instrumentFolder = folder;
        const auto bytes = folderBytes (folder);

        for (auto _ : state)
        {
            // A new pool for each iteration makes every pass load into an empty one; its
            // destruction falls inside the loop and is timed too.
            VTSamplePool pool;
            for (const char* name : { vgk::demo::mainInstrumentName, vgk::demo::companionInstrumentName })
                if (pool.loadInstrument (VTSamplePool::databasePath (folder, name), name, 4096, options) != 0)
                    state.SkipWithError ("load failed");
        }
        // Bytes of the library's files (databases and containers) per second, warm cache.
        state.SetBytesProcessed ((int64_t) (bytes * state.iterations()));
    }
}

static void BM_LoadDemoLibraryMemory (benchmark::State& state) { loadDemo (state, false); }
BENCHMARK (BM_LoadDemoLibraryMemory)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_LoadDemoLibraryStreaming (benchmark::State& state) { loadDemo (state, true); }
BENCHMARK (BM_LoadDemoLibraryStreaming)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_NoteStartLookup (benchmark::State& state)
{
    const auto& folder = demoFolder();
    VTSamplePool pool;
    VTSampleLoadOptions options;
    options.instrumentFolder = folder;
    pool.loadInstrument (VTSamplePool::databasePath (folder, vgk::demo::mainInstrumentName), vgk::demo::mainInstrumentName, 4096, options);

    const std::vector<int> thresholds { 100, 60 };
    int counter = 0, key = 0, id = 98;
    for (auto _ : state)
    {
        // What the audio module does per note start: instrument by name, group by id, zone.
        auto* group = pool.findGroup (vgk::demo::mainInstrumentName, id);
        auto* sample = group->findZone (64 + key, 100, thresholds, 0, counter, false, nullptr);
        benchmark::DoNotOptimize (sample);
        // Steps 0, 7, 14 and back to 0 (21 % 21), so the lookups rotate over 64, 71 and 78.
        key = (key + 7) % 21;
    }
}
BENCHMARK (BM_NoteStartLookup);

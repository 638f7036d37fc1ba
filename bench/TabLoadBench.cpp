// Loading speed of tab files: a generated song of 2000 measures x 4 tracks (about 200,000
// notes) as a Guitar Pro 5 file and as a ".gp" archive, through the loader as the player calls
// it; and the decoding speed of the compressed ".gpx" container.
#include "GpFileWriter.h"
#include "tab/GpxReader.h"
#include "tab/TabFileLoader.h"

#include <benchmark/benchmark.h>

namespace
{
    // Generated on the first call and kept for the whole process, so the two load benchmarks
    // encode the same music and neither generates it again.
    const gpfix::SongRow& largeSong()
    {
        static const auto song = gpfix::makeLargeSong (gpfix::GpVersion::gp5_10, 2000, 4);
        return song;
    }

    // Counts first-voice notes only. It dereferences the song, so it may only be given a result
    // that succeeded.
    void countNotes (benchmark::State& state, const TabLoadResult& result)
    {
        std::int64_t notes = 0;
        for (const auto& track : result.song->tracks)
            for (const auto& measure : track.measures)
                for (const auto& beat : measure.beats)
                    notes += (std::int64_t) beat.voices[0].notes.size();
        state.counters["notes"] = (double) notes;
    }

    void loadEach (benchmark::State& state, const char* name, const std::vector<std::uint8_t>& bytes)
    {
        // Declared outside the loop so that the final result is still there to be counted once the
        // timing is over.
        TabLoadResult last;
        for (auto _ : state)
        {
            last = TabFileLoader::loadTabData (name, bytes.data(), bytes.size(), false);
            if (! last.succeeded())
            {
                // The return keeps countNotes from reaching for the song of a failed load.
                state.SkipWithError ("load failed");
                return;
            }
        }
        countNotes (state, last);
        state.counters["fileMB"] = (double) bytes.size() / 1.0e6;
    }
}

static void BM_TabLoadLargeGp5 (benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the file is then written only once.
    static const auto bytes = gpfix::writeGpFile (largeSong());
    loadEach (state, "large.gp5", bytes);
}
BENCHMARK (BM_TabLoadLargeGp5)->Unit (benchmark::kMillisecond);

static void BM_TabLoadLargeGp (benchmark::State& state)
{
    static const auto bytes = gpfix::writeGpArchive (gpfix::writeScoreDocument (largeSong(), ScoreVariant::gp));
    loadEach (state, "large.gp", bytes);
}
BENCHMARK (BM_TabLoadLargeGp)->Unit (benchmark::kMillisecond);

static void BM_BcfzDecode (benchmark::State& state)
{
    // A score document made into a container, compressed with back-references.
    static const auto score = gpfix::writeScoreDocument (gpfix::makeLargeSong (gpfix::GpVersion::gp5_10, 300, 2), ScoreVariant::gpx);
    // Wraps the score as the one entry of a file system image, whose size is the decoded size used
    // in the figures below.
    static const auto fs = gpfix::buildBcfs ({ { "score.gpif", { score.begin(), score.end() } } });
    static const auto file = gpfix::compressBcfz (fs, true);

    std::vector<std::uint8_t> out;
    for (auto _ : state)
    {
        // The decoder takes what follows the file's first four bytes, so the pointer and the
        // length both move by 4.
        if (! GpxReader::decompressBcfz (file.data() + 4, file.size() - 4, out))
            state.SkipWithError ("decode failed");
        benchmark::DoNotOptimize (out.data());
    }
    // Throughput counts decoded bytes, not compressed ones, so it stays comparable between files
    // that compress differently.
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) fs.size());
    // Decoded size over compressed size: 1,000,000 bytes from a file of 250,000 would show 4.
    state.counters["ratio"] = (double) fs.size() / (double) file.size();
}
BENCHMARK (BM_BcfzDecode)->Unit (benchmark::kMillisecond);

static void BM_BcfzDecodeLiteralsOnly (benchmark::State& state)
{
    static const auto score = gpfix::writeScoreDocument (gpfix::makeLargeSong (gpfix::GpVersion::gp5_10, 100, 2), ScoreVariant::gpx);
    static const auto fs = gpfix::buildBcfs ({ { "score.gpif", { score.begin(), score.end() } } });
    // With false the compressor emits no back-references, which leaves the decoder's literal path
    // as the work measured.
    static const auto file = gpfix::compressBcfz (fs, false);

    std::vector<std::uint8_t> out;
    for (auto _ : state)
    {
        GpxReader::decompressBcfz (file.data() + 4, file.size() - 4, out);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) fs.size());
}
BENCHMARK (BM_BcfzDecodeLiteralsOnly)->Unit (benchmark::kMillisecond);

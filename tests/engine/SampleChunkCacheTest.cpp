// The disk thread's chunk cache: what it delivers is what the file holds, whatever it keeps.

#include "engine/CompactSampleFile.h"
#include "engine/SampleChunkCache.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
/** A file of `size` bytes that differ from one offset to the next (and from file to file). */
struct BytesFile
{
    // Fills the byte pattern, writes it to disk and opens the file, so that the cache can read
    // from it at once. The bytes stay in memory as the reference for expected().
    BytesFile (const vgk::test::UniqueTempFolder& folder, const std::string& name, std::size_t size, int seed)
    {
        bytes.resize (size);
        // The product alone repeats every 256 bytes and would make all 64 KB chunks alike. The i /
        // 251 term grows by about 261 per chunk, so the same place in the next chunk differs by 5
        // or 6. Seeds 1 and 2 differ by 17 at every offset, which tells two files apart.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) ((i * 131 + i / 251 + (std::size_t) seed * 17) & 0xff);
        const auto path = folder.file (name);
        juce::File (juce::String (path)).replaceWithData (bytes.data(), bytes.size());
        file = std::make_unique<CompactSampleFile> ("T", name, path);
        file->acquire();
    }

    /** What the file holds at [offset, offset + length), cut at its end. */
    std::vector<unsigned char> expected (std::uint64_t offset, std::size_t length) const
    {
        // A read that starts at or past the end expects nothing; the check also keeps the
        // iterators below within the vector.
        if (offset >= bytes.size())
            return {};
        const auto end = std::min<std::uint64_t> (bytes.size(), offset + length);
        return { bytes.begin() + (std::ptrdiff_t) offset, bytes.begin() + (std::ptrdiff_t) end };
    }

    std::vector<unsigned char> bytes;
    std::unique_ptr<CompactSampleFile> file;
};

// Reads through the cache and cuts the result to the count the cache reports. Comparing it with
// expected() therefore checks the count as well as the bytes, and a byte that was counted but not
// written shows up as 0xee.
std::vector<unsigned char> readThrough (SampleChunkCache& cache, const CompactSampleFile& file,
                                        std::uint64_t offset, std::size_t length)
{
    std::vector<unsigned char> out (length, 0xee);
    out.resize (cache.read (file, offset, out.data(), length));
    return out;
}
} // namespace

TEST (SampleChunkCache, DeliversWhatTheFileHoldsAndReadsEachChunkOnce)
{
    vgk::test::UniqueTempFolder folder ("vgk-chunk-cache-test");
    constexpr auto chunk = SampleChunkCache::chunkBytes;
    BytesFile data (folder, "A.vtc", 5 * chunk + 123, 1);
    // Room for 16 chunks, more than the file has, so nothing is evicted and the read counts below
    // are exact.
    SampleChunkCache cache (16);

    struct Case { const char* what; std::uint64_t offset; std::size_t length; };
    // The cases touch chunks 0, 1, 2 and 5, and chunk 6 past the end. The read up to the file's
    // end gets 23 bytes, since the last chunk holds 123 and the read starts at its byte 100.
    const Case cases[] = {
        { "inside one chunk", 100, 8196 },
        { "across a chunk edge", chunk - 10, 8196 },
        { "across three chunks", chunk / 2, 2 * chunk + 7 },
        { "up to the file's end", 5 * chunk + 100, 8196 },
        { "past the file's end", 6 * chunk, 100 },
        { "a whole chunk, aligned", 2 * chunk, chunk },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readThrough (cache, *data.file, c.offset, c.length), data.expected (c.offset, c.length)) << c.what;

    // Once every chunk of the file has been read, reading it all again asks the file for nothing.
    EXPECT_EQ (readThrough (cache, *data.file, 0, 6 * chunk), data.expected (0, 6 * chunk));
    const auto reads = data.file->getReadCount();
    // The whole-file read before this adds only chunks 3 and 4 to those the cases brought in, so a
    // higher count means that some chunk was read twice.
    EXPECT_EQ (reads, 6u + 1u);   // six chunks, and the one past the end that read nothing
    EXPECT_EQ (readThrough (cache, *data.file, 0, 6 * chunk), data.expected (0, 6 * chunk));
    EXPECT_EQ (readThrough (cache, *data.file, 3 * chunk + 5, 8196), data.expected (3 * chunk + 5, 8196));
    EXPECT_EQ (data.file->getReadCount(), reads);
}

// A lent range must lie within one chunk and be wholly present in the file. Otherwise useInPlace
// returns false without calling back, and the bytes have to be had through read, which can join
// chunks and deliver short.
TEST (SampleChunkCache, LendsBytesInPlaceOnlyWhereTheyLieWholeInOneChunk)
{
    vgk::test::UniqueTempFolder folder ("vgk-chunk-cache-test");
    constexpr auto chunk = SampleChunkCache::chunkBytes;
    BytesFile data (folder, "A.vtc", 5 * chunk + 123, 1);
    SampleChunkCache cache (16);

    struct Case { const char* what; std::uint64_t offset; std::size_t length; bool inPlace; };
    // The limits are tested on both sides: 8196 bytes ending exactly at a chunk's edge are lent,
    // while 8196 starting 10 bytes before it are not. In the last chunk 123 bytes are lent, but
    // 100 bytes from its byte 100 are refused, because only 23 exist.
    const Case cases[] = {
        { "inside one chunk, read now", 100, 8196, true },
        { "inside the same chunk again", 9000, 4096, true },
        { "up to a chunk's last byte", chunk - 8196, 8196, true },
        { "across a chunk edge", chunk - 10, 8196, false },
        { "a whole chunk, aligned", 2 * chunk, chunk, true },
        { "inside the file's last chunk", 5 * chunk, 123, true },
        { "past the file's end", 5 * chunk + 100, 100, false },
        { "beyond the file", 6 * chunk, 100, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<unsigned char> lent;
        int calls = 0;
        const bool used = cache.useInPlace (*data.file, c.offset, c.length, [&] (const unsigned char* bytes)
        {
            ++calls;
            // The bytes are copied during the callback, so the comparison afterwards does not
            // depend on how long the lent pointer stays good.
            lent.assign (bytes, bytes + c.length);
        });

        EXPECT_EQ (used, c.inPlace);
        // The return value and the callback have to agree: one call when the range was lent, none
        // when it was refused.
        EXPECT_EQ (calls, c.inPlace ? 1 : 0);
        if (c.inPlace)
        {
            EXPECT_EQ (lent, data.expected (c.offset, c.length));
        }
    }

    // A chunk lent once is kept: lending it again, or reading it, asks the file for nothing.
    const auto reads = data.file->getReadCount();
    // This range lies in chunk 0 and the next read in chunk 2, both brought in by the cases above.
    EXPECT_TRUE (cache.useInPlace (*data.file, 200, 64, [] (const unsigned char*) {}));
    EXPECT_EQ (readThrough (cache, *data.file, 2 * chunk + 5, 100), data.expected (2 * chunk + 5, 100));
    EXPECT_EQ (data.file->getReadCount(), reads);
}

TEST (SampleChunkCache, CountsTheMemoryItFilledUntilItGoes)
{
    vgk::test::UniqueTempFolder folder ("vgk-chunk-cache-test");
    constexpr auto chunk = SampleChunkCache::chunkBytes;
    BytesFile data (folder, "A.vtc", 10 * chunk, 1);
    // The total is shared by all caches in the process, so the test compares differences from this
    // value rather than absolute sizes.
    const auto before = SampleChunkCache::residentMegabytes();
    {
        SampleChunkCache cache (4);
        // Building a cache for four chunks adds nothing; memory counts once a chunk has been
        // filled.
        EXPECT_FLOAT_EQ (SampleChunkCache::residentMegabytes(), before);
        readThrough (cache, *data.file, 0, 3 * chunk);
        // Three chunks of 64 KB are 0.1875 MiB. After seven further chunks the figure stops at the
        // four the cache may hold, 0.25 MiB.
        EXPECT_FLOAT_EQ (SampleChunkCache::residentMegabytes() - before, 3 * chunk / (1024.0f * 1024.0f));
        readThrough (cache, *data.file, 3 * chunk, 7 * chunk);   // evicts: never more than its chunks
        EXPECT_FLOAT_EQ (SampleChunkCache::residentMegabytes() - before, 4 * chunk / (1024.0f * 1024.0f));
    }
    // The inner scope has ended, and the cache's destructor has taken its share off the total.
    EXPECT_FLOAT_EQ (SampleChunkCache::residentMegabytes(), before);
}

TEST (SampleChunkCache, FilesAtTheSameOffsetsNeverMixAndASmallCacheStaysRight)
{
    vgk::test::UniqueTempFolder folder ("vgk-chunk-cache-test");
    constexpr auto chunk = SampleChunkCache::chunkBytes;
    BytesFile a (folder, "A.vtc", 40 * chunk + 999, 1);
    BytesFile b (folder, "B.vtc", 40 * chunk + 999, 2);
    SampleChunkCache cache (7);   // far fewer chunks than are read: every read evicts

    // The fixed seed makes the same sequence of reads on every run, so a failure can be repeated
    // from the index it prints.
    std::mt19937 random (63);
    for (int i = 0; i < 3000; ++i)
    {
        // Reads of the two files alternate at the same range of offsets, so chunks of both sit in
        // the cache together. Finding a chunk by its offset alone would deliver the other file's
        // bytes.
        const auto& file = (i % 3 == 0) ? b : a;
        // Each file ends 999 bytes into its last chunk, so some offsets fall past the end and
        // expect an empty result.
        const auto offset = (std::uint64_t) (random() % (41 * chunk));
        // Lengths run from 1 to three chunks, and a read that does not start on an edge can touch
        // four of the seven chunks held.
        const auto length = (std::size_t) (random() % (3 * chunk)) + 1;
        ASSERT_EQ (readThrough (cache, *file.file, offset, length), file.expected (offset, length))
            << i << ": " << offset << " + " << length;
    }
    // Both counts have to be above zero, or the run would have tested only one of the two ways
    // through the cache.
    EXPECT_GT (cache.getHits(), 0u);
    EXPECT_GT (cache.getMisses(), 0u);
}

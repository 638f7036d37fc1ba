// The page arena: many blocks in a few mappings, made resident at once, never overlapping.

#include "platform/PageArena.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
/** Whether every page of [data, data + floats) is in memory. */
bool allResident (const float* data, std::size_t floats)
{
    const auto pageSize = (std::uintptr_t) ::sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) data / pageSize * pageSize;
    const auto end = (std::uintptr_t) (data + floats);
    std::vector<unsigned char> map ((end - first + pageSize - 1) / pageSize);
    if (::mincore ((void*) first, end - first, map.data()) != 0)
        return false;
    return std::all_of (map.begin(), map.end(), [] (unsigned char m) { return (m & 1) != 0; });
}
} // namespace

TEST (PageArena, ManyBlocksShareAFewResidentMappingsAndNeverOverlap)
{
    const auto mappingsBefore = vgk::platform::ZeroedPages::mappingsMade();
    vgk::platform::PageArena arena;

    // 1000 heads of 4096 mono frames: 16 MB, one mapping per 2 MB instead of one per head.
    std::vector<std::pair<float*, std::size_t>> blocks;
    for (int i = 0; i < 1000; ++i)
    {
        const std::size_t floats = i % 7 == 0 ? 4099 : 4096;
        float* block = arena.take (floats);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ ((std::uintptr_t) block % 64, 0u) << i;
        ASSERT_TRUE (allResident (block, floats)) << i;
        for (std::size_t k = 0; k < floats; ++k)
            ASSERT_EQ (block[k], 0.0f);
        std::fill (block, block + floats, (float) i);
        blocks.emplace_back (block, floats);
    }

    EXPECT_LE (arena.chunkCount(), 9u);
    EXPECT_EQ (vgk::platform::ZeroedPages::mappingsMade() - mappingsBefore, arena.chunkCount());

    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ (blocks[i].first[k], (float) i) << i << " " << k;
}

TEST (PageArena, ABlockLargerThanAChunkGetsItsOwnMappingAndTheChunkStillServes)
{
    vgk::platform::PageArena arena (1024);

    float* small = arena.take (100);
    float* large = arena.take (5000);
    float* next = arena.take (100);
    float* empty = arena.take (0);

    EXPECT_EQ (arena.chunkCount(), 2u);
    EXPECT_EQ (next, small + 112);   // the first chunk goes on after the large block
    EXPECT_TRUE (allResident (large, 5000));
    std::fill (large, large + 5000, 3.0f);
    EXPECT_NE (empty, next);
    EXPECT_EQ (empty, next + 112);
    EXPECT_GE (arena.reservedFloats(), 1024u + 5000u);
}

TEST (ZeroedPages, APopulatedBlockIsResidentAtOnceAndReadsAsZeros)
{
    // Below 2 MB, exactly 2 MB, and an odd size past 4 MB.
    for (const std::size_t floats : { std::size_t (256 * 1024), std::size_t (512 * 1024), std::size_t (1024 * 1024 + 3) })
    {
        SCOPED_TRACE (floats);
        const auto before = vgk::platform::ZeroedPages::mappingsMade();
        vgk::platform::ZeroedPages pages (floats, vgk::platform::ZeroedPages::populate);
        ASSERT_NE (pages.data(), nullptr);
        EXPECT_EQ (pages.size(), floats);
        EXPECT_EQ (vgk::platform::ZeroedPages::mappingsMade(), before + 1);
        EXPECT_TRUE (allResident (pages.data(), pages.size()));
        for (std::size_t i = 0; i < pages.size(); i += 1021)
            ASSERT_EQ (pages[i], 0.0f);
        pages[floats - 1] = 1.0f;   // the last float is the block's own
        EXPECT_EQ (pages[floats - 1], 1.0f);
    }
}


// Freed memory: what the process freed, the C library's arenas keep resident until it is
// given back; giving it back leaves what is still allocated intact.

#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return resident * (::sysconf (_SC_PAGESIZE) / 1024);
}
} // namespace

// Under a sanitizer the allocations come from the sanitizer's own allocator, which the C
// library's trim cannot reach: what is measured here is the C library's.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
TEST (FreedMemory, FreedBlocksInsideTheHeapLeaveResidentMemory)
{
    // Blocks of 64 KB (kept in the heap, not mapped one by one), each followed by a small one
    // that stays: freeing the large ones leaves holes that cannot merge or shrink the heap's
    // end, as an editor's freed images and buffers do among what lives on.
    constexpr int count = 512;
    constexpr std::size_t blockSize = 64 * 1024;
    std::vector<char*> blocks, fences;
    for (int i = 0; i < count; ++i)
    {
        blocks.push_back (static_cast<char*> (std::malloc (blockSize)));
        fences.push_back (static_cast<char*> (std::malloc (64)));
        ASSERT_NE (blocks.back(), nullptr);
        ASSERT_NE (fences.back(), nullptr);
        std::memset (blocks.back(), 0x5a, blockSize);
        std::memset (fences.back(), i & 0xff, 64);
        asm volatile ("" : : "r"(blocks.back()), "r"(fences.back()) : "memory");
    }
    for (auto* block : blocks)
        std::free (block);

    const long before = residentKiB();
    vgk::platform::returnFreedMemoryToSystem();
    const long after = residentKiB();

    // 32 MB were freed; at least half of it goes back (each hole less its first and last page).
    EXPECT_GT (before - after, (long) (count * blockSize / 1024) / 2) << before << " KiB -> " << after << " KiB";

    for (int i = 0; i < count; ++i)
    {
        for (int b = 0; b < 64; ++b)
            ASSERT_EQ ((unsigned char) fences[(std::size_t) i][b], (unsigned char) (i & 0xff));
        std::free (fences[(std::size_t) i]);
    }
}
#endif

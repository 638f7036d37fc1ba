// Freed memory: what the process freed, the C library's arenas keep resident until it is
// given back; giving it back leaves what is still allocated intact.

#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
    // Blocks of 64 KB (kept in the heap, not mapped one by one), each followed by another
    // that stays: freeing the first of each pair leaves holes that cannot merge or shrink the
    // heap's end, as an editor's freed images and buffers do among what lives on. (Small
    // fences would come from the small blocks earlier tests of this process freed elsewhere,
    // and the freed blocks would then merge into one run the heap gives back on its own.)
    constexpr int count = 512;
    constexpr std::size_t blockSize = 64 * 1024, fenceSize = 64 * 1024;
    std::vector<char*> blocks, fences;
    for (int i = 0; i < count; ++i)
    {
        blocks.push_back (static_cast<char*> (std::malloc (blockSize)));
        fences.push_back (static_cast<char*> (std::malloc (fenceSize)));
        ASSERT_NE (blocks.back(), nullptr);
        ASSERT_NE (fences.back(), nullptr);
        std::memset (blocks.back(), 0x5a, blockSize);
        std::memset (fences.back(), i & 0xff, fenceSize);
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
        for (std::size_t b = 0; b < fenceSize; b += 4096)
            ASSERT_EQ ((unsigned char) fences[(std::size_t) i][b], (unsigned char) (i & 0xff));
        std::free (fences[(std::size_t) i]);
    }
}

// A fresh process of this program, started by the test below with VGK_ALLOCATOR_PROBE set,
// answers here, before main: its heap then holds only what static construction made. A mapped
// block of 24 MiB is freed, then 4 MiB are asked for, more than any free piece of that heap:
// mapped on their own while the thresholds stay at their start, taken from the heap (whose
// pages stay when freed) once the library has raised them to the freed block's size. Exit
// code 10 for mapped, 11 for from the heap.
const int allocatorProbe = []
{
    const char* mode = std::getenv ("VGK_ALLOCATOR_PROBE");
    if (mode == nullptr)
        return 0;
    if (std::strcmp (mode, "steady") == 0)
        vgk::platform::keepAllocatorThresholdsSteady();
    constexpr std::size_t large = 24u << 20, medium = 4u << 20;
    auto* first = static_cast<char*> (std::malloc (large));
    if (first == nullptr || ::mallinfo2().fordblks >= medium)
        std::_Exit (3);
    std::memset (first, 1, large);
    asm volatile ("" : : "r"(first) : "memory");
    std::free (first);

    const auto mappedBefore = ::mallinfo2().hblks;
    auto* second = static_cast<char*> (std::malloc (medium));
    if (second == nullptr)
        std::_Exit (3);
    std::memset (second, 2, medium);
    asm volatile ("" : : "r"(second) : "memory");
    const bool mapped = ::mallinfo2().hblks == mappedBefore + 1;
    std::free (second);
    std::_Exit (mapped ? 10 : 11);
}();

TEST (FreedMemory, SteadyThresholdsKeepMappingLargeBlocksAfterALargerOneWasFreed)
{
    const struct
    {
        const char* mode;
        int exitCode;
    } cases[] = { { "steady", 10 }, { "library's own", 11 } };

    for (const auto& c : cases)
    {
        const std::string variable = std::string ("VGK_ALLOCATOR_PROBE=") + c.mode;
        char* const argv[] = { const_cast<char*> ("vgk_tests"), nullptr };
        char* const envp[] = { const_cast<char*> (variable.c_str()), nullptr };
        pid_t child = 0;
        ASSERT_EQ (::posix_spawn (&child, "/proc/self/exe", nullptr, nullptr, argv, envp), 0);
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status)) << c.mode;
        EXPECT_EQ (WEXITSTATUS (status), c.exitCode) << c.mode << " (10: mapped, 11: from the heap, 3: the probe could not run)";
    }
}
#endif

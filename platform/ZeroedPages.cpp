#include "platform/ZeroedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <cstdlib>
#include <new>
#include <utility>

namespace vgk::platform
{

namespace
{
    std::atomic<std::size_t> mappings { 0 };
}

std::size_t ZeroedPages::mappingsMade() noexcept
{
    return mappings.load (std::memory_order_relaxed);
}

ZeroedPages::ZeroedPages (std::size_t n)
{
    map (n, 0);
}

ZeroedPages::ZeroedPages (std::size_t n, Populate)
{
    map (n, MAP_POPULATE);
}

ZeroedPages::ZeroedPages (std::size_t n, LargePages)
{
    count = n;
    if (n > 0 && ! mapInLargePages (n * sizeof (float)))
        map (n, 0);
}

bool ZeroedPages::mapInLargePages (std::size_t bytes) noexcept
{
    // A block of 2 MB or more goes into 2 MB pages where the system offers them on request
    // (transparent huge pages, "madvise" or "always"): each first write into a 2 MB stretch
    // then costs one page fault instead of 512, and whoever reads it needs a TLB entry per
    // 2 MB. Where the system offers none, the advice is ignored and the block is made of
    // ordinary pages.
    constexpr std::size_t large = std::size_t (2) << 20;
    if (bytes < large)
        return false;

    const auto page = (std::size_t) ::sysconf (_SC_PAGESIZE);
    const std::size_t rounded = (bytes + page - 1) / page * page;

    // Mapped with room to start on a 2 MB boundary; the slack on either side goes back.
    void* raw = ::mmap (nullptr, rounded + large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return false;

    const auto start = reinterpret_cast<std::uintptr_t> (raw);
    const auto aligned = (start + large - 1) & ~(std::uintptr_t) (large - 1);
    const auto end = start + rounded + large;
    if (aligned > start)
        ::munmap (raw, aligned - start);
    if (end > aligned + rounded)
        ::munmap (reinterpret_cast<void*> (aligned + rounded), end - (aligned + rounded));

    auto* block = reinterpret_cast<char*> (aligned);
    ::madvise (block, rounded, MADV_HUGEPAGE);

    floats = reinterpret_cast<float*> (block);
    mappedBytes = rounded;
    mappings.fetch_add (1, std::memory_order_relaxed);
    return true;
}

void ZeroedPages::makeResident (std::size_t first, std::size_t n) const noexcept
{
    if (mappedBytes == 0 || n == 0 || first >= count)
        return;

    const auto page = (std::size_t) ::sysconf (_SC_PAGESIZE);
    const auto begin = first * sizeof (float) / page * page;
    const auto end = std::min (mappedBytes, (std::min (first + n, count) * sizeof (float) + page - 1) / page * page);
    // Kernels before 5.14 do not know the request; the pages then come with the writes.
    ::madvise (reinterpret_cast<char*> (floats) + begin, end - begin, MADV_POPULATE_WRITE);
}

void ZeroedPages::map (std::size_t n, int extraFlags)
{
    count = n;
    if (n == 0)
        return;

    const std::size_t bytes = n * sizeof (float);
    void* pages = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
    if (pages != MAP_FAILED)
    {
        floats = static_cast<float*> (pages);
        mappedBytes = bytes;
        mappings.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    floats = static_cast<float*> (std::calloc (n, sizeof (float)));
    if (floats == nullptr)
        throw std::bad_alloc();
}

ZeroedPages::~ZeroedPages()
{
    release();
}

ZeroedPages::ZeroedPages (ZeroedPages&& other) noexcept
    : floats (std::exchange (other.floats, nullptr)),
      count (std::exchange (other.count, 0)),
      mappedBytes (std::exchange (other.mappedBytes, 0))
{
}

ZeroedPages& ZeroedPages::operator= (ZeroedPages&& other) noexcept
{
    if (this != &other)
    {
        release();
        floats = std::exchange (other.floats, nullptr);
        count = std::exchange (other.count, 0);
        mappedBytes = std::exchange (other.mappedBytes, 0);
    }
    return *this;
}

void ZeroedPages::release() noexcept
{
    if (floats == nullptr)
        return;

    if (mappedBytes > 0)
        ::munmap (floats, mappedBytes);
    else
        std::free (floats);

    floats = nullptr;
    count = 0;
    mappedBytes = 0;
}

} // namespace vgk::platform

#include "platform/ZeroedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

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

// Zeroed pages: a large buffer reads as zeros and takes memory only where it is written.

#include "platform/ZeroedPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
/** Pages of [data, data + floats) that are in memory. */
std::size_t residentPages (const float* data, std::size_t floats)
{
    const auto pageSize = (std::uintptr_t) ::sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) data / pageSize * pageSize;
    const auto end = (std::uintptr_t) (data + floats);
    std::vector<unsigned char> map ((end - first + pageSize - 1) / pageSize);
    if (::mincore ((void*) first, end - first, map.data()) != 0)
        return (std::size_t) -1;

    std::size_t n = 0;
    for (auto m : map)
        n += (m & 1) != 0;
    return n;
}

std::size_t residentPages (const vgk::platform::ZeroedPages& pages)
{
    return residentPages (pages.data(), pages.size());
}
} // namespace

TEST (ZeroedPages, TakeMemoryOnlyWhereWrittenAndReadAsZeros)
{
    constexpr std::size_t count = 4 * 1024 * 1024;   // 16 MB
    constexpr std::size_t stretch = (std::size_t (2) << 20) / sizeof (float);   // 2 MB

    // Plain pages, and a block in the system's 2 MB pages (which starts on a 2 MB boundary).
    for (const bool large : { false, true })
    {
        SCOPED_TRACE (large ? "2 MB pages" : "plain pages");
        auto pages = large ? vgk::platform::ZeroedPages (count, vgk::platform::ZeroedPages::largePages)
                           : vgk::platform::ZeroedPages (count);
        ASSERT_NE (pages.data(), nullptr);
        ASSERT_EQ (pages.size(), count);
        if (large)
        {
            EXPECT_EQ ((std::uintptr_t) pages.data() % (stretch * sizeof (float)), 0u);
        }

        EXPECT_EQ (residentPages (pages), 0u);

        pages[0] = 1.0f;
        pages[count / 2] = 2.0f;
        const auto resident = residentPages (pages);
        EXPECT_GE (resident, 2u);
        EXPECT_LE (resident, 1024u);   // a few pages (or one huge page each), never the whole block
        EXPECT_EQ (residentPages (pages.data() + stretch, stretch), 0u) << "a 2 MB stretch nobody wrote";

        EXPECT_EQ (pages[0], 1.0f);
        EXPECT_EQ (pages[count / 2], 2.0f);
        for (std::size_t i = 1; i < count; i += 4099)
        {
            if (i != count / 2)
            {
                ASSERT_EQ (pages[i], 0.0f) << i;
            }
        }
    }
}

TEST (ZeroedPages, MoveHandsTheBlockOverAndEmptyIsNull)
{
    vgk::platform::ZeroedPages empty;
    EXPECT_EQ (empty.data(), nullptr);
    EXPECT_EQ (vgk::platform::ZeroedPages (0).data(), nullptr);

    vgk::platform::ZeroedPages a (1000);
    a[999] = 3.0f;
    float* const block = a.data();

    vgk::platform::ZeroedPages b (std::move (a));
    EXPECT_EQ (a.data(), nullptr);
    EXPECT_EQ (a.size(), 0u);
    EXPECT_EQ (b.data(), block);
    EXPECT_EQ (b[999], 3.0f);

    vgk::platform::ZeroedPages c (10);
    c = std::move (b);
    EXPECT_EQ (c.data(), block);
    EXPECT_EQ (c.size(), 1000u);
}

TEST (ZeroedPages, MakeResidentBringsInTheStretchsPagesAndNoOthers)
{
    constexpr std::size_t stretch = (std::size_t (2) << 20) / sizeof (float);   // 2 MB
    constexpr std::size_t count = 4 * stretch;
    constexpr std::size_t chunk = 16 * 1024;                                    // 64 KB
    const auto pageFloats = (std::size_t) ::sysconf (_SC_PAGESIZE) / sizeof (float);
    vgk::platform::ZeroedPages pages (count);
    ASSERT_EQ (residentPages (pages), 0u);

    // A chunk on a page boundary, the way the chunk cache asks for one before a read fills
    // it; a stretch that starts inside a page takes that page too; one past the end stops
    // at the end. (Where the system hands out 2 MB pages unasked, more comes in around
    // each, but never a 2 MB stretch nobody asked for.)
    pages.makeResident (5 * chunk, chunk);
    pages.makeResident (9 * chunk + 3, pageFloats);
    pages.makeResident (count - 10, chunk);
    pages.makeResident (count, chunk);
    pages.makeResident (0, 0);

    EXPECT_EQ (residentPages (pages.data() + 5 * chunk, chunk), chunk / pageFloats);
    EXPECT_EQ (residentPages (pages.data() + 9 * chunk, 2 * pageFloats), 2u);
    EXPECT_EQ (residentPages (pages.data() + count - pageFloats, pageFloats), 1u);
    EXPECT_EQ (residentPages (pages.data() + 2 * stretch, stretch), 0u) << "a 2 MB stretch nobody asked for";

    for (std::size_t i = 0; i < count; i += 997)
        ASSERT_EQ (pages[i], 0.0f) << i;
}

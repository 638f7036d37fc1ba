#include "platform/PageArena.h"

#include <algorithm>

namespace vgk::platform
{

namespace
{
    constexpr std::size_t lineFloats = 64 / sizeof (float);

    std::size_t roundedToLine (std::size_t floats) noexcept
    {
        return (std::max<std::size_t> (floats, 1) + lineFloats - 1) / lineFloats * lineFloats;
    }
}

PageArena::PageArena (std::size_t chunkFloats_) noexcept
    : chunkFloats (roundedToLine (chunkFloats_))
{
}

float* PageArena::take (std::size_t floats)
{
    const auto need = roundedToLine (floats);

    if (! chunks.empty() && chunks.back().size() - usedInLast >= need)
    {
        float* block = chunks.back().data() + usedInLast;
        usedInLast += need;
        return block;
    }

    // A block that does not fit a chunk gets a mapping of its own, kept in front of the
    // last chunk so that the space left there still serves the next small block.
    if (need > chunkFloats && ! chunks.empty())
    {
        chunks.emplace (chunks.end() - 1, need, ZeroedPages::populate);
        return chunks[chunks.size() - 2].data();
    }

    chunks.emplace_back (std::max (need, chunkFloats), ZeroedPages::populate);
    usedInLast = need;
    return chunks.back().data();
}

std::size_t PageArena::reservedFloats() const noexcept
{
    std::size_t total = 0;
    for (const auto& chunk : chunks)
        total += chunk.size();
    return total;
}

} // namespace vgk::platform

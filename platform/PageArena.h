#pragma once

#include "platform/ZeroedPages.h"

#include <cstddef>
#include <vector>

namespace vgk::platform
{

/** Float blocks carved one after another out of a few large page mappings: what a loader
    uses for thousands of small blocks that live and die together (the sample heads of one
    instrument), so that they cost a handful of mappings instead of one each, and one
    request to fill each mapping's pages instead of one page fault per page. Every block
    taken is meant to be written at once, so a mapping's pages are made resident when it is
    made. The pages go back to the system when the arena is destroyed.

    Blocks start on a cache line (64 bytes); a block larger than a chunk gets a mapping of
    its own sized to it.

    Threads: take() on one thread at a time (the loader), never on the audio thread (it
    maps memory). The blocks are plain memory for any thread while the arena lives.
*/
class PageArena
{
public:
    static constexpr std::size_t defaultChunkFloats = 512 * 1024;   // 2 MB

    explicit PageArena (std::size_t chunkFloats = defaultChunkFloats) noexcept;

    PageArena (const PageArena&) = delete;
    PageArena& operator= (const PageArena&) = delete;

    /** A block of `floats` floats that stays valid as long as the arena (zeros until written);
        never null (a count of 0 still gets a distinct place). Throws std::bad_alloc when
        neither a mapping nor the heap has the memory. */
    float* take (std::size_t floats);

    /** Mappings (or heap blocks) the arena holds. */
    std::size_t chunkCount() const noexcept { return chunks.size(); }

    /** Floats reserved in all chunks. */
    std::size_t reservedFloats() const noexcept;

private:
    std::size_t chunkFloats;
    std::vector<ZeroedPages> chunks;
    std::size_t usedInLast = 0;   // floats taken from chunks.back()
};

} // namespace vgk::platform

#pragma once

#include <cstddef>

namespace vgk::platform
{

/** A block of floats that reads as zeros from the start but takes memory only as it is
    written: the pages come straight from the system (the stand-in for VirtualAlloc with
    MEM_COMMIT), so the large buffers an instance builds at once (stream buffers for every
    voice, echo lines for the longest echo) stay out of its resident memory until a voice or
    an echo first uses them. The first write to each page costs the thread that makes it
    one page fault.

    No block asks for the system's 2 MB pages. Whoever reads these blocks reads a short
    stretch at a time (a voice its buffers, a note's start its head), so they would save the
    readers little; each of them has to come from a whole free 2 MB block, which the system
    may first have to assemble and which, on a virtual machine, the host may have to back
    anew. Ordinary pages come from memory the system already holds.

    Threads: build and free off the audio thread (a system call each); reading and writing
    the floats is plain memory access from any thread. A failed mapping falls back to the
    heap (zeroed, resident at once); `data` is null only for a count of 0.
*/
class ZeroedPages
{
public:
    enum Populate { populate };

    ZeroedPages() noexcept = default;
    explicit ZeroedPages (std::size_t count);

    /** The same, with every page made resident at once: for a block that is written whole at
        once, this is much cheaper than a page fault per page. */
    ZeroedPages (std::size_t count, Populate);

    ~ZeroedPages();

    ZeroedPages (ZeroedPages&& other) noexcept;
    ZeroedPages& operator= (ZeroedPages&& other) noexcept;
    ZeroedPages (const ZeroedPages&) = delete;
    ZeroedPages& operator= (const ZeroedPages&) = delete;

    /** Makes the pages of floats [first, first + n) resident now, in one request to the
        system: for a stretch of a plain block about to be written whole (a chunk that a read
        fills), which would otherwise cost a page fault per page, taken inside the read. Does
        nothing for a block from the heap, which is resident already. Off the audio thread
        (a system call). */
    void makeResident (std::size_t first, std::size_t n) const noexcept;

    /** Mappings made by every block of the process so far (each one system call; diagnostics). */
    static std::size_t mappingsMade() noexcept;

    float* data() const noexcept { return floats; }
    std::size_t size() const noexcept { return count; }
    float& operator[] (std::size_t i) const noexcept { return floats[i]; }

private:
    void map (std::size_t n, int extraFlags);
    void release() noexcept;

    float* floats = nullptr;
    std::size_t count = 0;
    std::size_t mappedBytes = 0;   // 0: from the heap
};

} // namespace vgk::platform

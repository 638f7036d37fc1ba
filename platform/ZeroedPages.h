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

    Threads: build and free off the audio thread (a system call each); reading and writing
    the floats is plain memory access from any thread. A failed mapping falls back to the
    heap (zeroed, resident at once); `data` is null only for a count of 0.
*/
class ZeroedPages
{
public:
    enum Populate { populate };
    enum LargePages { largePages };

    ZeroedPages() noexcept = default;
    explicit ZeroedPages (std::size_t count);

    /** The same, with every page made resident at once: for a block that is written whole at
        once, this is much cheaper than a page fault per page. It asks for no 2 MB pages:
        such a block (the sample heads of an instrument) is read a short stretch at a time,
        so they would save its readers little, while each has to come from a whole free
        2 MB block of the system, which the system may first have to assemble and which,
        on a virtual machine, the host may have to back anew. Ordinary pages come from
        memory the system already holds. */
    ZeroedPages (std::size_t count, Populate);

    /** Taking memory as it is written, as the plain block does, but a block of 2 MB or more
        is placed on a 2 MB boundary and asks for the system's 2 MB pages: for one large block
        that many threads fill bit by bit and the audio thread reads all over (the stream
        buffers of every voice). Each first write into a 2 MB stretch then costs one page
        fault (and clears the whole stretch) instead of 512, and whoever reads the block needs
        a TLB entry per 2 MB; the resident memory grows in steps of up to 2 MB. */
    ZeroedPages (std::size_t count, LargePages);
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
    bool mapInLargePages (std::size_t bytes) noexcept;
    void release() noexcept;

    float* floats = nullptr;
    std::size_t count = 0;
    std::size_t mappedBytes = 0;   // 0: from the heap
};

} // namespace vgk::platform

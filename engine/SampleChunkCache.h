#pragma once

#include "platform/ZeroedPages.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CompactSampleFile;

/** The raw bytes of the stretches of the compact files that the disk thread read last, in
    aligned chunks of 64 KB: voices that play the same sample (a note struck again, the
    same note on two channels, a chord's doubled strings) take its frames from here instead
    of from the file, and a voice's next blocks come with the chunk its first block needed,
    so most refills make no request to the system at all. A chunk not used for the longest
    while (by a clock sweep) makes room for the next one.

    Chunks are keyed by the file's serial number, which no other file in the process ever
    has, so a freed file's chunks are never taken for another's; they age out. The memory
    is one mapping that becomes resident a chunk at a time, in one request to the system
    just before the chunk's first read (not a page fault per page inside the read). It asks
    for no 2 MB pages: the disk thread alone writes and reads it, a chunk at a time, so
    they would save little, and whole free 2 MB blocks cost the system (or a virtual
    machine's host) more to hand out than pages it already holds.

    Threads: any thread but the audio thread (a miss reads the file); the disk thread in
    practice. One lock, held for a read or while a caller uses a chunk's bytes in place
    (the disk thread is its only user in a pass, so it is never contended there).
*/
class SampleChunkCache
{
public:
    static constexpr std::size_t chunkBytes = 65536;
    static constexpr int defaultChunks = 512;   // 32 MB

    explicit SampleChunkCache (int chunks = defaultChunks);
    ~SampleChunkCache();

    SampleChunkCache (const SampleChunkCache&) = delete;
    SampleChunkCache& operator= (const SampleChunkCache&) = delete;

    /** Bytes [offset, offset + length) of the file into out, from the cache where they are
        and reading whole chunks into it where they are not; returns the bytes delivered
        (fewer at the file's end, or where a read fails). */
    std::size_t read (const CompactSampleFile& file, std::uint64_t offset, void* out, std::size_t length);

    /** Where bytes [offset, offset + length) of the file lie whole in one chunk (found, or
        read into the cache now): calls use (bytes) with them in place, under the cache's lock,
        and returns true. Otherwise (the stretch crosses a chunk's end, or the file ends or a
        read fails inside it) calls nothing and returns false, and the caller reads with
        read(). Converting samples straight from the chunk saves copying them out first. */
    template <typename Use>
    bool useInPlace (const CompactSampleFile& file, std::uint64_t offset, std::size_t length, Use&& use)
    {
        const auto within = (std::size_t) (offset % chunkBytes);
        if (storage.data() == nullptr || length == 0 || within + length > chunkBytes)
            return false;

        const std::lock_guard<std::mutex> guard (lock);
        const int slot = chunkFor (file, offset / chunkBytes);
        if ((std::size_t) slots[(size_t) slot].valid < within + length)
            return false;

        use (static_cast<const unsigned char*> (bytesOf (slot) + within));
        return true;
    }

    /** Chunks found and chunks read (diagnostics and tests). */
    std::uint64_t getHits() const noexcept { return hits.load (std::memory_order_relaxed); }
    std::uint64_t getMisses() const noexcept { return misses.load (std::memory_order_relaxed); }
    int getChunkCount() const noexcept { return (int) slots.size(); }

    /** Megabytes that the chunk caches of the process have made resident (the memory the
        settings page shows beside the samples and the stream buffers). */
    static float residentMegabytes() noexcept;

private:
    struct Slot
    {
        std::uint64_t file = 0;      // serial of the file; 0: empty
        std::uint64_t index = 0;     // chunk index in the file
        std::uint32_t valid = 0;     // bytes the read brought
        bool referenced = false;
        bool everFilled = false;     // its memory is resident
    };

    int find (std::uint64_t file, std::uint64_t index) const noexcept;
    /** The slot of chunk `index`, found (and marked used) or filled now; under the lock. */
    int chunkFor (const CompactSampleFile& file, std::uint64_t index);
    int fill (const CompactSampleFile& file, std::uint64_t index);
    void insertKey (int slot) noexcept;
    void eraseKey (int slot) noexcept;
    std::size_t home (std::uint64_t file, std::uint64_t index) const noexcept;
    unsigned char* bytesOf (int slot) const noexcept;

    std::mutex lock;
    vgk::platform::ZeroedPages storage;
    std::vector<Slot> slots;
    std::vector<int> table;   // open addressing, linear probing: slot or -1
    std::size_t tableMask = 0;
    int hand = 0;
    std::atomic<std::uint64_t> hits { 0 }, misses { 0 };
};

/*
 * Serves byte ranges of sample files from a fixed set of slots, each holding one aligned chunk. A
 * read splits its range at chunk boundaries and gets a slot for each piece from chunkFor, which
 * looks the key up in a hash table and, on a miss, has fill pick a slot by clock sweep and load it
 * from the file. The table stores only slot numbers and the slots hold the keys, so a key has to
 * leave the table before its slot is overwritten.
 */
#include "engine/SampleChunkCache.h"

#include "engine/CompactSampleFile.h"

#include <algorithm>
#include <cstring>

namespace
{
    std::atomic<std::int64_t> residentBytes { 0 };
}

float SampleChunkCache::residentMegabytes() noexcept
{
    // The counter is a statistic that orders no other memory, so relaxed access is enough.
    return (float) ((double) residentBytes.load (std::memory_order_relaxed) / (1024.0 * 1024.0));
}

SampleChunkCache::~SampleChunkCache()
{
    // Takes back exactly what fill added: one chunk for each slot ever filled, whether or not it
    // holds a chunk now.
    std::int64_t filled = 0;
    for (const auto& slot : slots)
        filled += slot.everFilled ? (std::int64_t) chunkBytes : 0;
    residentBytes.fetch_sub (filled, std::memory_order_relaxed);
}

SampleChunkCache::SampleChunkCache (int chunks)
    : storage ((std::size_t) std::max (chunks, 1) * (chunkBytes / sizeof (float))),
      slots ((std::size_t) std::max (chunks, 1))
{
    std::size_t size = 1;
    // Four or more entries per slot leave empty entries in the table, and find needs one to stop
    // at when a key is absent. 512 slots give 2048 entries; the power of two lets tableMask wrap
    // an index.
    while (size < slots.size() * 4)
        size <<= 1;
    table.assign (size, -1);
    tableMask = size - 1;
}

unsigned char* SampleChunkCache::bytesOf (int slot) const noexcept
{
    return reinterpret_cast<unsigned char*> (storage.data()) + (std::size_t) slot * chunkBytes;
}

std::size_t SampleChunkCache::home (std::uint64_t file, std::uint64_t index) const noexcept
{
    auto h = (file * 0x9E3779B97F4A7C15ull) ^ (index * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 29;
    return (std::size_t) h & tableMask;
}

int SampleChunkCache::find (std::uint64_t file, std::uint64_t index) const noexcept
{
    for (auto i = home (file, index);; i = (i + 1) & tableMask)
    {
        const int slot = table[i];
        if (slot < 0)
            return -1;
        if (slots[(size_t) slot].file == file && slots[(size_t) slot].index == index)
            return slot;
    }
}

void SampleChunkCache::insertKey (int slot) noexcept
{
    const auto& s = slots[(size_t) slot];
    auto i = home (s.file, s.index);
    while (table[i] >= 0)
        i = (i + 1) & tableMask;
    table[i] = slot;
}

void SampleChunkCache::eraseKey (int slot) noexcept
{
    const auto& s = slots[(size_t) slot];
    auto i = home (s.file, s.index);
    while (table[i] != slot)
    {
        if (table[i] < 0)
            return;
        i = (i + 1) & tableMask;
    }

    // Backward shift: entries after the hole that would no longer be found move into it.
    auto hole = i;
    for (auto j = (i + 1) & tableMask; table[j] >= 0; j = (j + 1) & tableMask)
    {
        const auto& moved = slots[(size_t) table[j]];
        const auto want = home (moved.file, moved.index);
        // An entry at j may stay if its home lies after the hole and no further than j, counted
        // around the table's end, because its probe then never meets the hole. With the hole at 5,
        // an entry at 6 whose home is 4 moves to 5; one whose home is 6 stays.
        const bool reachable = hole <= j ? (want > hole && want <= j) : (want > hole || want <= j);
        if (! reachable)
        {
            table[hole] = table[j];
            hole = j;
        }
    }
    table[hole] = -1;
}

int SampleChunkCache::fill (const CompactSampleFile& file, std::uint64_t index)
{
    // Clock sweep: a chunk used since the hand last passed gets another round.
    int victim = -1;
    // Ends after one turn and a step at the latest, since every referenced slot it passes loses
    // its flag.
    while (victim < 0)
    {
        auto& s = slots[(size_t) hand];
        if (s.file == 0 || ! s.referenced)
            victim = hand;
        else
            s.referenced = false;
        hand = (hand + 1) % (int) slots.size();
    }

    auto& s = slots[(size_t) victim];
    // eraseKey finds the table entry through the slot's old key, so this has to come before file
    // and index change.
    if (s.file != 0)
        eraseKey (victim);

    misses.fetch_add (1, std::memory_order_relaxed);
    if (! s.everFilled)
    {
        s.everFilled = true;
        storage.makeResident ((std::size_t) victim * (chunkBytes / sizeof (float)), chunkBytes / sizeof (float));
        residentBytes.fetch_add ((std::int64_t) chunkBytes, std::memory_order_relaxed);
    }
    const auto got = file.readAt (index * chunkBytes, bytesOf (victim), chunkBytes);

    // Nothing read (past the end, or a failed read) is not kept: the next read asks again.
    s.file = got > 0 ? file.getSerial() : 0;
    s.index = index;
    s.valid = (std::uint32_t) got;
    s.referenced = got > 0;
    if (got > 0)
        insertKey (victim);
    return victim;
}

int SampleChunkCache::chunkFor (const CompactSampleFile& file, std::uint64_t index)
{
    const int slot = find (file.getSerial(), index);
    if (slot < 0)
        return fill (file, index);

    slots[(size_t) slot].referenced = true;
    hits.fetch_add (1, std::memory_order_relaxed);
    return slot;
}

std::size_t SampleChunkCache::read (const CompactSampleFile& file, std::uint64_t offset, void* out, std::size_t length)
{
    if (storage.data() == nullptr)
        return file.readAt (offset, out, length);

    const std::lock_guard<std::mutex> guard (lock);
    auto* target = static_cast<unsigned char*> (out);
    std::size_t done = 0;

    while (done < length)
    {
        const auto at = offset + done;
        const auto index = at / chunkBytes;
        const auto within = (std::size_t) (at % chunkBytes);

        const int slot = chunkFor (file, index);

        const auto valid = (std::size_t) slots[(size_t) slot].valid;
        // 1000 bytes from offset 65000 take 536 from chunk 0 and 464 from chunk 1. The comparison
        // also keeps the unsigned subtraction from wrapping when the chunk ends before within.
        const auto n = valid > within ? std::min (valid - within, length - done) : 0;
        std::memcpy (target + done, bytesOf (slot) + within, n);
        done += n;

        // A chunk the file did not fill ends the file (or the read failed there).
        if (valid < chunkBytes && within + n >= valid)
            break;
    }

    return done;
}

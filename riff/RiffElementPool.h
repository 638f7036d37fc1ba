#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <new>
#include <utility>

/** A fixed-slot pool for one kind of riff element (notes, strum blocks, control points,
    chord blocks).

    Memory comes in blocks of 64 slots with a 64-bit occupancy mask (slot s is bit
    0x80 >> (s % 8) of mask byte s / 8: the most significant bit is the lowest slot). Blocks
    whose slots are all taken sit in `fullBlocks`; the others in `freeBlocks`, whose front
    serves the next allocation. A slot freed from a full block moves that block to the front
    of `freeBlocks`, so it is reused first. Blocks are never returned while the pool lives.

    Elements are handed out as std::shared_ptr whose deleter returns the slot (`make`), so a
    riff, its copies, undo actions and the editor can share them freely.

    Threads: any. `allocate`, `free` and the counters take the pool's spin lock, held only for
    the mask and list work and for the element's destructor in `free` (an element's
    destructor may free elements of other pools, never of its own). The system allocator is
    called only when a new block is needed (and for the shared pointer's control block in
    `make`), so neither belongs on the audio thread.

    Lifetime: every shared pointer `make` returned must be gone before the pool is destroyed
    (the riff player declares its pools before the riff that holds the elements).
*/
template <typename T>
class RiffElementPool
{
public:
    static constexpr int slotsPerBlock = 64;

    RiffElementPool() { freeBlocks.push_back (new Block()); }

    ~RiffElementPool()
    {
        for (auto* b : fullBlocks)
            destroyBlock (b);
        for (auto* b : freeBlocks)
            destroyBlock (b);
    }

    RiffElementPool (const RiffElementPool&) = delete;
    RiffElementPool& operator= (const RiffElementPool&) = delete;

    /** A raw slot (nothing constructed in it); null only if the pool's invariants broke. */
    T* allocate()
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        Block* b = freeBlocks.front();
        const int slot = b->takeFirstFreeSlot();
        if (slot < 0)
            return nullptr;

        if (b->isFull())
        {
            fullBlocks.push_back (b);
            freeBlocks.pop_front();
            if (freeBlocks.empty())
                freeBlocks.push_back (new Block());
        }
        return b->slot (slot);
    }

    /** Destroys the element in its slot and frees the slot. A pointer of no block, or a slot
        already free (a second free), changes nothing. */
    void free (T* element)
    {
        if (element == nullptr)
            return;

        const juce::SpinLock::ScopedLockType sl (lock);
        for (auto it = fullBlocks.begin(); it != fullBlocks.end(); ++it)
        {
            Block* b = *it;
            const int s = b->indexOf (element);
            if (s < 0)
                continue;
            if (b->release (s))
                element->~T();
            fullBlocks.erase (it);
            freeBlocks.push_front (b);
            return;
        }

        for (Block* b : freeBlocks)
        {
            const int s = b->indexOf (element);
            if (s < 0)
                continue;
            if (b->release (s))
                element->~T();
            return;
        }
    }

    /** Constructs an element in a new slot and wraps it in a shared pointer whose deleter
        frees the slot; an exception from the constructor gives the slot back. Elements that
        derive from std::enable_shared_from_this get their self reference from the wrap. */
    template <typename... Args>
    std::shared_ptr<T> make (Args&&... args)
    {
        T* raw = allocate();
        if (raw == nullptr)
            throw std::bad_alloc();

        struct SlotGuard
        {
            RiffElementPool* pool;
            T* slot;
            ~SlotGuard() { if (slot != nullptr) pool->freeRawSlot (slot); }
        } slotGuard { this, raw };

        T* element = new (raw) T (std::forward<Args> (args)...);
        slotGuard.slot = nullptr;

        struct PooledElementGuard
        {
            RiffElementPool* pool;
            T* element;
            bool armed = true;
            ~PooledElementGuard() { if (armed) pool->free (element); }
        } guard { this, element };

        std::shared_ptr<T> result (element, Deleter { this });
        guard.armed = false;
        return result;
    }

    /** The deleter of the shared pointers `make` returns. */
    struct Deleter
    {
        RiffElementPool* pool;
        void operator() (T* element) const { pool->free (element); }
    };

    // ----- inspection (tests, benchmarks) --------------------------------------------------------
    int getNumBlocks() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return (int) (fullBlocks.size() + freeBlocks.size());
    }

    int getNumLiveElements() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        int n = 0;
        for (auto* b : fullBlocks)
            n += b->countTaken();
        for (auto* b : freeBlocks)
            n += b->countTaken();
        return n;
    }

    /** Slot index 0..63 of an element within its block, -1 when the pool does not hold it. */
    int slotIndexOf (const T* element) const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        for (auto* b : fullBlocks)
            if (const int s = b->indexOf (element); s >= 0)
                return s;
        for (auto* b : freeBlocks)
            if (const int s = b->indexOf (element); s >= 0)
                return s;
        return -1;
    }

    /** Whether the element lies in the block at the front of the free list. */
    bool isInFrontBlock (const T* element) const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return freeBlocks.front()->indexOf (element) >= 0;
    }

private:
    struct Block
    {
        alignas (T) unsigned char storage[sizeof (T) * slotsPerBlock];
        std::uint8_t mask[8] {};

        T* slot (int s) noexcept { return reinterpret_cast<T*> (storage + sizeof (T) * (size_t) s); }

        int indexOf (const T* p) const noexcept
        {
            const auto* bytes = reinterpret_cast<const unsigned char*> (p);
            if (bytes < storage || bytes >= storage + sizeof (storage))
                return -1;
            const auto offset = (size_t) (bytes - storage);
            return offset % sizeof (T) == 0 ? (int) (offset / sizeof (T)) : -1;
        }

        bool isTaken (int s) const noexcept { return (mask[s / 8] & (0x80 >> (s % 8))) != 0; }

        int takeFirstFreeSlot() noexcept
        {
            for (int byte = 0; byte < 8; ++byte)
            {
                if (mask[byte] == 0xFF)
                    continue;
                for (int bit = 0; bit < 8; ++bit)
                {
                    const auto m = (std::uint8_t) (0x80 >> bit);
                    if ((mask[byte] & m) == 0)
                    {
                        mask[byte] |= m;
                        return byte * 8 + bit;
                    }
                }
            }
            return -1;
        }

        /** Clears the slot's bit; true when it was set. */
        bool release (int s) noexcept
        {
            const auto m = (std::uint8_t) (0x80 >> (s % 8));
            const bool wasSet = (mask[s / 8] & m) != 0;
            mask[s / 8] = (std::uint8_t) (mask[s / 8] & ~m);
            return wasSet;
        }

        bool isFull() const noexcept
        {
            for (auto m : mask)
                if (m != 0xFF)
                    return false;
            return true;
        }

        int countTaken() const noexcept
        {
            int n = 0;
            for (int s = 0; s < slotsPerBlock; ++s)
                n += isTaken (s) ? 1 : 0;
            return n;
        }
    };

    /** Gives back a slot whose element was never constructed. */
    void freeRawSlot (T* raw)
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        for (auto it = fullBlocks.begin(); it != fullBlocks.end(); ++it)
        {
            if (const int s = (*it)->indexOf (raw); s >= 0)
            {
                (*it)->release (s);
                freeBlocks.push_front (*it);
                fullBlocks.erase (it);
                return;
            }
        }
        for (Block* b : freeBlocks)
            if (const int s = b->indexOf (raw); s >= 0)
                b->release (s);
    }

    static void destroyBlock (Block* b)
    {
        for (int s = 0; s < slotsPerBlock; ++s)
            if (b->release (s))
                b->slot (s)->~T();
        delete b;
    }

    std::list<Block*> fullBlocks;
    std::deque<Block*> freeBlocks;
    mutable juce::SpinLock lock;
};

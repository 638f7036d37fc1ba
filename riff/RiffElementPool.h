#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <list>
#include <map>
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

    RiffElementPool() { freeBlocks.push_back (newBlock()); }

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
            b->fullPosition = fullBlocks.insert (fullBlocks.end(), b);
            b->inFullList = true;
            freeBlocks.pop_front();
            if (freeBlocks.empty())
                freeBlocks.push_back (newBlock());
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
        Block* b = blockOf (element);
        if (b == nullptr)
            return;
        if (b->release (b->indexOf (element)))
            element->~T();
        moveToFreeFront (b);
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
        const Block* b = blockOf (element);
        return b != nullptr ? b->indexOf (element) : -1;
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

        typename std::list<Block*>::iterator fullPosition;   ///< valid while inFullList
        bool inFullList = false;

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
        if (Block* b = blockOf (raw))
        {
            b->release (b->indexOf (raw));
            moveToFreeFront (b);
        }
    }

    Block* newBlock()
    {
        auto* b = new Block;   // slots stay uninitialised: elements are constructed in them
        blocksByAddress.emplace (reinterpret_cast<std::uintptr_t> (b->storage), b);
        return b;
    }

    /** The block holding an address (a slot's start), by address order: freeing stays cheap
        with many thousands of blocks (a large import frees its notes when it is replaced). */
    Block* blockOf (const T* element) const noexcept
    {
        if (element == nullptr)
            return nullptr;
        auto it = blocksByAddress.upper_bound (reinterpret_cast<std::uintptr_t> (element));
        if (it == blocksByAddress.begin())
            return nullptr;
        Block* b = std::prev (it)->second;
        return b->indexOf (element) >= 0 ? b : nullptr;
    }

    /** A block that was full has a free slot again: it serves the next allocation. */
    void moveToFreeFront (Block* b)
    {
        if (! b->inFullList)
            return;
        fullBlocks.erase (b->fullPosition);
        b->inFullList = false;
        freeBlocks.push_front (b);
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
    std::map<std::uintptr_t, Block*> blocksByAddress;
    mutable juce::SpinLock lock;
};

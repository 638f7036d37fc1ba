#pragma once

#include "engine/GuitarEvent.h"

#include <array>
#include <cstddef>

/** A note the control module remembers: every field of a guitar event (type and the
    preassigned mark are simply not looked at). */
using GuitarNote = GuitarEvent;

/** An ordered list of notes with a fixed capacity, stored in place.

    The control module keeps its sounding notes, harmonics, string stacks, slide shape and
    repeat notes in these so that no MIDI event allocates. A full list refuses the append
    (push_back returns false); callers decide what to drop first.

    Threads: whoever owns it (the control module: audio thread). No allocation, no lock.
*/
template <int Capacity>
class GuitarNoteList
{
public:
    static constexpr int capacity = Capacity;

    int size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    bool full() const noexcept { return count >= Capacity; }
    void clear() noexcept { count = 0; }

    GuitarNote& operator[] (int i) noexcept { return items[(size_t) i]; }
    const GuitarNote& operator[] (int i) const noexcept { return items[(size_t) i]; }

    GuitarNote& back() noexcept { return items[(size_t) (count - 1)]; }
    const GuitarNote& back() const noexcept { return items[(size_t) (count - 1)]; }

    GuitarNote* begin() noexcept { return items.data(); }
    GuitarNote* end() noexcept { return items.data() + count; }
    const GuitarNote* begin() const noexcept { return items.data(); }
    const GuitarNote* end() const noexcept { return items.data() + count; }

    /** Appends a copy; false (and nothing stored) when the list is full. */
    bool push_back (const GuitarNote& note) noexcept
    {
        if (count >= Capacity)
            return false;
        items[(size_t) count++] = note;
        return true;
    }

    /** Removes the note at i, keeping the order of the others. */
    void erase (int i) noexcept
    {
        if (i < 0 || i >= count)
            return;
        for (int k = i; k + 1 < count; ++k)
            items[(size_t) k] = items[(size_t) (k + 1)];
        --count;
    }

    /** Index of the first note that satisfies pred, or -1. */
    template <typename Pred>
    int findFirst (Pred&& pred) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (pred (items[(size_t) i]))
                return i;
        return -1;
    }

private:
    std::array<GuitarNote, (size_t) Capacity> items {};
    int count = 0;
};

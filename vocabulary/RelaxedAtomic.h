#pragma once

#include <atomic>

/** A value one thread writes and others only look at (the audio thread's play state that the
    editor paints): every access is a relaxed atomic load or store, so a reader sees a whole
    value, never a torn one, and the writer pays no more than a plain store. It reads and
    assigns like the plain value it replaces. No ordering with other memory is implied.

    Threads: any; lock- and allocation-free. */
template <typename T>
class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic (T initial = T {}) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { store (other.load()); return *this; }
    RelaxedAtomic& operator= (T newValue) noexcept { store (newValue); return *this; }

    operator T() const noexcept { return load(); }
    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

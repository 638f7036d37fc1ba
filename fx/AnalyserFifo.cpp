/*
 * Passes fixed-length blocks from one writing thread to one reading thread without locks, each
 * side storing only its own index.
 */
#include "fx/AnalyserFifo.h"

#include <algorithm>

AnalyserFifo::AnalyserFifo (int size)
    : blockSize (std::max (size, 0)),
      slots ((size_t) capacity, std::vector<double> ((size_t) blockSize, initialValue))
{
}

bool AnalyserFifo::write (const double* values) noexcept
{
    const int w = writeIndex.load (std::memory_order_relaxed);
    const int next = (w + 1) % capacity;

    // One slot stays unused, so equal indexes can only mean empty.
    if (next == readIndex.load (std::memory_order_acquire))
        return false;

    std::copy (values, values + blockSize, slots[(size_t) w].begin());
    // Published after the copy, so a reader that sees the new index also sees the values.
    writeIndex.store (next, std::memory_order_release);
    return true;
}

int AnalyserFifo::numReady() const noexcept
{
    const int n = writeIndex.load (std::memory_order_acquire) - readIndex.load (std::memory_order_acquire);
    return n < 0 ? n + capacity : n;
}

const double* AnalyserFifo::oldest() const noexcept
{
    const int r = readIndex.load (std::memory_order_relaxed);

    if (r == writeIndex.load (std::memory_order_acquire))
        return nullptr;

    return slots[(size_t) r].data();
}

// Call only after oldest returned a block, and stop using that pointer first.
void AnalyserFifo::releaseOldest() noexcept
{
    const int r = readIndex.load (std::memory_order_relaxed);
    readIndex.store ((r + 1) % capacity, std::memory_order_release);
}

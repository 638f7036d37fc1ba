#pragma once

#include <atomic>
#include <vector>

/** A single-writer, single-reader FIFO of whole spectra: the equaliser's analysis hands its
    smoothed spectra to the editor through it.

    32 slots of `blockSize` values, all 1e-12 at construction; one slot always stays free, so
    it holds at most 31 spectra. A spectrum written while it is full is dropped.

    Threads: `write` on the audio thread only, `readBlock` on one reader thread only (the
    editor's timer). Each side changes only its own index and publishes it with a release
    store; a slot is written completely before the write index moves past it. No lock, no
    allocation after construction.
*/
class AnalyserFifo
{
public:
    static constexpr int capacity = 32;
    static constexpr double initialValue = 1.0e-12;

    explicit AnalyserFifo (int blockSize);

    AnalyserFifo (const AnalyserFifo&) = delete;
    AnalyserFifo& operator= (const AnalyserFifo&) = delete;

    /** Copies blockSize values into the next free slot; false (dropped) when full. */
    bool write (const double* values) noexcept;

    /** Copies the oldest spectrum into the y members of points[0..min(numPoints, blockSize)),
        leaving the x members alone, and frees its slot. False, with the points untouched,
        when nothing is waiting. PointType is any type with a float-assignable member y
        (for example juce::Point<float>). */
    template <typename PointType>
    bool readBlock (PointType* points, int numPoints) noexcept
    {
        const double* values = oldest();

        if (values == nullptr)
            return false;

        const int n = numPoints < blockSize ? numPoints : blockSize;

        for (int i = 0; i < n; ++i)
            points[i].y = (float) values[i];

        releaseOldest();
        return true;
    }

    /** Spectra waiting to be read. */
    int numReady() const noexcept;

    int getBlockSize() const noexcept { return blockSize; }

private:
    const double* oldest() const noexcept;
    void releaseOldest() noexcept;

    int blockSize;
    std::atomic<int> readIndex { 0 }, writeIndex { 0 };
    std::vector<std::vector<double>> slots;
};

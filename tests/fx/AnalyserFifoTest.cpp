/*
 * Checks a queue that carries whole spectra from one writer to one reader. Spectra go in as arrays
 * of doubles and come out, oldest first, as the y members of the caller's points. A full queue
 * refuses a write and an empty one refuses a read, each by returning false, so the two-thread test
 * retries on both sides until all spectra have crossed.
 */
#include "fx/AnalyserFifo.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct XY { float x, y; };

// One value fills the whole spectrum, so a single number identifies it and a mix of two spectra
// shows up as unequal points.
std::vector<double> spectrumOf (double v, int n = 501) { return std::vector<double> ((size_t) n, v); }
} // namespace

TEST (AnalyserFifo, EmptyReadReturnsFalseAndLeavesThePoints)
{
    AnalyserFifo fifo (501);
    std::vector<XY> points (501, XY { 3.0f, 7.0f });

    EXPECT_FALSE (fifo.readBlock (points.data(), 501));
    EXPECT_EQ (points[0].x, 3.0f);
    EXPECT_EQ (points[500].y, 7.0f);
}

TEST (AnalyserFifo, HoldsThirtyOneSpectraAndDropsTheThirtySecond)
{
    AnalyserFifo fifo (501);

    for (int i = 0; i < 32; ++i)
    {
        // Writes 0 to 30 are accepted; number 31 finds the queue full and returns false.
        const auto s = spectrumOf (i);
        EXPECT_EQ (fifo.write (s.data()), i < 31) << i;
    }

    EXPECT_EQ (fifo.numReady(), 31);
    std::vector<XY> points (501, XY { 1.0f, 0.0f });

    for (int i = 0; i < 31; ++i)
    {
        ASSERT_TRUE (fifo.readBlock (points.data(), 501));
        EXPECT_EQ (points[0].y, (float) i);
        EXPECT_EQ (points[500].y, (float) i);
        EXPECT_EQ (points[250].x, 1.0f); // x members untouched
    }

    EXPECT_FALSE (fifo.readBlock (points.data(), 501));
}

TEST (AnalyserFifo, ReadsOnlyWhatTheCallerHasRoomFor)
{
    AnalyserFifo fifo (8);
    const auto s = spectrumOf (2.0, 8);
    fifo.write (s.data());

    std::vector<XY> points (4, XY { 0.0f, 0.0f });
    EXPECT_TRUE (fifo.readBlock (points.data(), 4));
    EXPECT_EQ (points[3].y, 2.0f);
}

TEST (AnalyserFifo, WriteDoesNotAllocate)
{
    AnalyserFifo fifo (501);
    const auto s = spectrumOf (1.0);
    // Constructed after the queue and the spectrum, so their own allocations are not counted.
    vgk::test::AllocationCounter counter;

    // 40 writes with no reader go past the 31 that fit, so refused writes are covered as well as
    // accepted ones.
    for (int i = 0; i < 40; ++i)
        fifo.write (s.data());

    EXPECT_EQ (counter.count(), 0u);
}

TEST (AnalyserFifo, ProducerAndConsumerThreadsExchangeWholeSpectra)
{
    // Every slot the reader gets must be one whole spectrum (all values equal) and the
    // sequence numbers must increase: no torn or reordered spectra.
    AnalyserFifo fifo (501);
    constexpr int total = 3000;
    std::atomic<bool> done { false };
    // Plain variables are enough: the reader thread alone writes them, and the main thread looks
    // at them after join.
    bool whole = true, inOrder = true;
    int received = 0;

    std::thread reader ([&]
    {
        std::vector<XY> points (501);
        float last = -1.0f;

        // done is tested before numReady. Once it reads true the last write has already happened,
        // so an empty queue then means that nothing more will come.
        while (! done.load() || fifo.numReady() > 0)
        {
            if (! fifo.readBlock (points.data(), 501))
            {
                std::this_thread::yield();
                continue;
            }

            for (const auto& p : points)
                if (p.y != points[0].y)
                    whole = false;

            if (! (points[0].y > last))
                inOrder = false;

            last = points[0].y;
            ++received;
        }
    });

    std::vector<double> s (501);

    for (int i = 0; i < total; ++i)
    {
        std::fill (s.begin(), s.end(), (double) i);

        // Retrying until the queue has room means no spectrum is dropped, which is why the reader
        // can be held to exactly 3000.
        while (! fifo.write (s.data()))
            std::this_thread::yield();
    }

    done.store (true);
    reader.join();

    EXPECT_TRUE (whole);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (received, total);
}

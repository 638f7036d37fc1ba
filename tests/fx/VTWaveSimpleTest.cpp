/*
 * Checks the queues that carry level points from a writer to a reader. The writer folds levels in
 * with update(), and push() closes the point and starts the next one; readNext() then returns it
 * in dB, or the queue's own empty value when nothing is waiting. The sample counter behind
 * advance() and tick() only says when a point is due, so the caller must do the pushing. Later
 * tests cover a full queue, allocation, two threads at once and extreme input.
 */
#include "fx/VTWaveSimple.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
struct EmptyCase
{
    const char* owner;
    float pointsPerSecond, emptyValue;
};
} // namespace

TEST (VTWaveSimple, ReadOnEmptyHistoryReturnsTheOwnersEmptyValue)
{
    const EmptyCase cases[] = {
        { "compressor level", 75.0f, -70.0f },
        { "compressor gain reduction", 75.0f, 1.0f },
        { "echo", 50.0f, -200.0f },
        { "reverb", 20.0f, -60.0f },
    };

    for (const auto& c : cases)
    {
        VTWaveHistory history (c.pointsPerSecond, c.emptyValue, 44100.0);
        EXPECT_EQ (history.numReady(), 0) << c.owner;
        // The empty value comes back as given, with no dB conversion: the gain reduction queue
        // returns 1.0 here, while a pushed point at unity gain reads 0.0.
        EXPECT_EQ (history.readNext(), c.emptyValue) << c.owner;
        // Reading an empty queue must not move the read position past the writer, or the count
        // would be wrong from then on.
        EXPECT_EQ (history.numReady(), 0) << c.owner;
    }

    VTGRHistory gainReduction (75.0f, 1.0f, 44100.0);
    EXPECT_EQ (gainReduction.readNext(), 1.0f);
}

TEST (VTWaveSimple, SamplesPerPointComeFromTheRates)
{
    // One point covers rate / pointsPerSecond samples: 44100 / 75 = 588.
    EXPECT_EQ (VTWaveHistory (75.0f, -70.0f, 44100.0).getSamplesPerPoint(), 588);
    EXPECT_EQ (VTWaveHistory (50.0f, -70.0f, 44100.0).getSamplesPerPoint(), 882);
    EXPECT_EQ (VTWaveHistory (20.0f, -60.0f, 48000.0).getSamplesPerPoint(), 2400);

    // Degenerate rates must still give a point per sample at most, never a zero step.
    EXPECT_EQ (VTWaveHistory (75.0f, -70.0f, 0.0).getSamplesPerPoint(), 1);
    EXPECT_EQ (VTWaveHistory (0.0f, -70.0f, 44100.0).getSamplesPerPoint(), 1);
    // 44100 / 1000000 is about 0.04 samples, which is raised to 1.
    EXPECT_EQ (VTWaveHistory (1.0e6f, -70.0f, 44100.0).getSamplesPerPoint(), 1);
}

TEST (VTWaveSimple, FourthPushWithoutReadIsDroppedAndCarriesIntoTheNextPoint)
{
    VTWaveHistory history (75.0f, -70.0f, 44100.0);
    const float levels[] = { 0.5f, 0.25f, 0.125f, 1.0f };

    for (float level : levels)
    {
        history.update (level);
        history.push();
    }

    // Four pushes leave three points, the oldest ones: a full queue refuses the new point and does
    // not overwrite unread ones.
    ASSERT_EQ (history.numReady(), 3);
    EXPECT_NEAR (history.readNext(), 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_NEAR (history.readNext(), 20.0f * std::log10 (0.25f), 1e-4f);
    EXPECT_NEAR (history.readNext(), 20.0f * std::log10 (0.125f), 1e-4f);
    EXPECT_EQ (history.numReady(), 0);

    // The dropped maximum (1.0) was kept and beats the smaller level that follows.
    history.update (0.1f);
    history.push();
    // The point reads 0 dB, the level 1.0 of the refused push; 0.1 alone would give -20 dB. A
    // refused push therefore must not reset the running maximum.
    EXPECT_NEAR (history.readNext(), 0.0f, 1e-5f);
    EXPECT_EQ (history.readNext(), -70.0f);
}

TEST (VTWaveSimple, GainReductionKeepsTheMinimumAndResetsToUnity)
{
    VTGRHistory history (75.0f, 1.0f, 44100.0);
    history.update (0.5f);
    history.update (0.9f);
    history.push();
    history.push(); // nothing folded in since: unity gain, 0 dB

    EXPECT_NEAR (history.readNext(), 20.0f * std::log10 (0.5f), 1e-4f);
    EXPECT_EQ (history.readNext(), 0.0f);
}

TEST (VTWaveSimple, RunningMaximumOfZeroPushesTheFloor)
{
    VTWaveHistory history (50.0f, -200.0f, 44100.0); // the echo's: floor amplitude 0
    EXPECT_EQ (history.getRunningMax(), 0.0f);
    history.push();
    // A pushed silence reads -100 dB, not the -200 that marks an empty queue, so the reader can
    // tell the two apart.
    EXPECT_EQ (history.readNext(), -100.0f);

    EXPECT_EQ (vgk::levelToDb (0.0f), -100.0f);
    EXPECT_EQ (vgk::levelToDb (-1.0f), -100.0f);
    EXPECT_EQ (vgk::levelToDb (NAN), -100.0f);
    // 1.0e-9 would be -180 dB, so small positive levels stop at the same floor as zero, negative
    // and NaN.
    EXPECT_EQ (vgk::levelToDb (1.0e-9f), -100.0f);
    EXPECT_NEAR (vgk::levelToDb (10.0f), 20.0f, 1e-5f);
}

TEST (VTWaveSimple, AdvanceListsThePointsThatFallDue)
{
    VTWaveHistory history (75.0f, -70.0f, 44100.0);
    ASSERT_EQ (history.getSamplesPerPoint(), 588);

    std::vector<int> due;
    due.reserve (8);

    history.advance (1000, due);
    // Indices count from the start of the block, so the 588th sample is 587. The remaining 412
    // samples carry over, which puts the next point at 588 - 412 - 1 = 175.
    EXPECT_EQ (due, (std::vector<int> { 587 }));

    history.advance (1000, due);
    EXPECT_EQ (due, (std::vector<int> { 175, 763 }));

    history.advance (100, due);
    // The list is replaced on each call, so a block without a due point leaves it empty.
    EXPECT_TRUE (due.empty());

    // 1000 − 1 − 763 = 236 since the last point, +100: the next one is due at 588 − 336 − 1.
    history.advance (300, due);
    EXPECT_EQ (due, (std::vector<int> { 251 }));
}

TEST (VTWaveSimple, TickAgreesWithAdvance)
{
    VTWaveHistory a (75.0f, -70.0f, 44100.0), b (75.0f, -70.0f, 44100.0);
    std::vector<int> due;
    due.reserve (8);
    // The sizes cover a single sample, blocks with no due point and one with several: 400 samples
    // are pending before the last block, so its points fall at 187, 775, 1363 and 1951.
    const int blocks[] = { 1000, 1, 587, 512, 64, 2000 };

    for (int n : blocks)
    {
        b.advance (n, due);
        std::vector<int> ticked;

        for (int i = 0; i < n; ++i)
            if (a.tick())
                ticked.push_back (i);

        EXPECT_EQ (ticked, due) << "block of " << n;
    }
}

TEST (VTWaveSimple, SendKeepsTheCompanionOfTheLargestLevel)
{
    VTWaveSend send (50.0f, -200.0f, 44100.0);
    float pair[2];

    send.readNextPair (pair);
    EXPECT_EQ (pair[0], -200.0f);
    EXPECT_EQ (pair[1], -200.0f);

    send.update (0.1f, 0.5f);
    send.update (1.0f, 0.25f);
    // A smaller level leaves the pair alone, so its companion 1.0 must not replace the 0.25 that
    // came with level 1.0.
    send.update (0.5f, 1.0f);
    send.push();
    send.push(); // reset: level floor 0 → −100 dB, companion 1 → 0 dB

    send.readNextPair (pair);
    EXPECT_NEAR (pair[0], 0.0f, 1e-5f);
    EXPECT_NEAR (pair[1], 20.0f * std::log10 (0.25f), 1e-4f);
    send.readNextPair (pair);
    EXPECT_EQ (pair[0], -100.0f);
    EXPECT_EQ (pair[1], 0.0f);
}

TEST (VTWaveSimple, ResetIndicesEmptiesButKeepsTheDecimationCounter)
{
    VTWaveHistory history (75.0f, -70.0f, 44100.0);
    std::vector<int> due;
    due.reserve (4);
    history.advance (100, due);
    history.push();
    history.push();
    ASSERT_EQ (history.numReady(), 2);

    history.resetIndices();
    EXPECT_EQ (history.numReady(), 0);
    EXPECT_EQ (history.readNext(), -70.0f);

    history.advance (488, due);
    // The 100 samples counted before the reset still stand: 588 - 100 - 1 = 487. A cleared counter
    // would give no point in these 488 samples.
    EXPECT_EQ (due, (std::vector<int> { 487 }));
}

TEST (VTWaveSimple, WriterSideDoesNotAllocate)
{
    VTWaveHistory history (75.0f, -70.0f, 44100.0);
    VTWaveSend send (50.0f, -200.0f, 44100.0);
    std::vector<int> due;
    due.reserve (8);

    // Counting starts after the constructors and reserve(), which may allocate. A block of 512 is
    // shorter than 588 samples, so due holds at most one entry.
    vgk::test::AllocationCounter counter;

    for (int block = 0; block < 100; ++block)
    {
        history.advance (512, due);

        for (int i = 0; i < 512; ++i)
        {
            history.update (0.5f);
            send.update (0.5f, 0.5f);
        }

        for (size_t i = 0; i < due.size(); ++i)
            history.push();

        // Nothing reads this queue, so the loop also covers pushes that find no room.
        send.push();
        history.readNext();
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (VTWaveSimple, ProducerAndConsumerThreadsSeeEveryPointInOrder)
{
    // The writer pushes increasing levels; the reader must see a strictly increasing
    // sequence of dB values: no torn or repeated point, nothing out of order.
    VTWaveHistory history (1000.0f, -100.0f, 1000.0);
    constexpr int total = 20000;
    std::atomic<bool> done { false };
    int seen = 0;
    bool inOrder = true;

    std::thread reader ([&]
    {
        float last = -1000.0f;

        // done is tested before the count: once it is set, all pushes have happened, and the
        // reader still drains what is left.
        while (! done.load() || history.numReady() > 0)
        {
            if (history.numReady() == 0)
            {
                std::this_thread::yield();
                continue;
            }

            const float v = history.readNext();

            // Written as a negation so that NaN fails too. Even the last step, from 20.999 to
            // 21.0, is about 0.0004 dB, well above float resolution there.
            if (! (v > last))
                inOrder = false;

            last = v;
            ++seen;
        }
    });

    for (int i = 1; i <= total; ++i)
    {
        history.update (1.0f + (float) i * 1.0e-3f);

        // Spin until the point went in, so none is merged into the next.
        while (history.numReady() == VTWaveSimple::capacity - 1)
            std::this_thread::yield();

        // Only this thread adds points, so the room found by the loop above cannot vanish before
        // the push.
        history.push();
    }

    // Set after the last push, or the reader could stop early; seen and inOrder are plain
    // variables, readable here only after join().
    done.store (true);
    reader.join();

    EXPECT_TRUE (inOrder);
    EXPECT_EQ (seen, total);
}

TEST (VTWaveSimple, SurvivesExtremeInputs)
{
    VTWaveHistory history (75.0f, -70.0f, 44100.0);
    VTGRHistory gainReduction (75.0f, 1.0f, 44100.0);
    VTWaveSend send (50.0f, -200.0f, 44100.0);
    std::vector<int> due;
    due.reserve (8);

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        history.advance (n, due);
        size_t nextDue = 0;

        for (int i = 0; i < n; ++i)
        {
            const float x = std::abs (ch[0][i]);
            history.update (x);
            gainReduction.update (1.0f / (1.0f + x));
            // With one channel the companion is ch[0] itself, so it must be read before the block
            // is overwritten below.
            send.update (x, ch[numChannels - 1][i]);

            // due is in ascending order, so one cursor is enough to find the samples where all
            // three queues are pushed.
            if (nextDue < due.size() && due[nextDue] == i)
            {
                ++nextDue;
                history.push();
                gainReduction.push();
                send.push();
            }

            // What the readers see replaces the block: dB values, finite and not denormal.
            float pair[2];
            send.readNextPair (pair);
            ch[0][i] = history.readNext() + gainReduction.readNext();

            for (int c = 1; c < numChannels; ++c)
                ch[c][i] = pair[0] + pair[1];
        }
    });
}

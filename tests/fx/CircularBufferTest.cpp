/*
 * Checks the mono delay line through changes of delay and sample rate, awkward delay values,
 * clearing and extreme input. Samples are swapped in place: one goes in and the delayed one comes
 * out. A new delay or rate shows in getLength at once, but the storage and the wrap follow only at
 * the next beginBlock, so several tests compare getLength and size on either side of that call.
 */
#include "fx/CircularBuffer.h"

#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

namespace
{
/** Runs 0, 1, 2, ... through the line and returns what comes out. */
std::vector<float> run (CircularBufferMono& line, int n, float& next)
{
    std::vector<float> out;

    for (int i = 0; i < n; ++i)
    {
        // The caller's counter moves on with every sample, so a second call continues the ramp and
        // its outputs can be matched to input fed before a length change.
        float x = next;
        next += 1.0f;
        line.swapSample (x);
        out.push_back (x);
    }

    return out;
}
} // namespace

TEST (CircularBufferMono, DelaysByItsLength)
{
    CircularBufferMono line (0.005f, 1000.0f);
    EXPECT_EQ (line.getLength(), 5);
    EXPECT_EQ (line.size(), 5);

    float next = 1.0f;
    line.beginBlock();
    const auto out = run (line, 12, next);
    EXPECT_EQ (out, (std::vector<float> { 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST (CircularBufferMono, DelayChangePassesTheBlockThroughAndAppliesAtTheNextBlock)
{
    CircularBufferMono line (0.004f, 1000.0f);
    float next = 1.0f;
    line.beginBlock();
    run (line, 6, next);

    line.setDelaySamples (3);
    EXPECT_TRUE (line.isSkippingBlock());
    EXPECT_TRUE (line.isLengthPending());
    EXPECT_FLOAT_EQ (line.getSeconds(), 0.003f);

    // The rest of this block passes unchanged.
    EXPECT_EQ (run (line, 3, next), (std::vector<float> { 7, 8, 9 }));

    line.beginBlock();
    EXPECT_FALSE (line.isLengthPending());
    EXPECT_FALSE (line.isSkippingBlock());
    EXPECT_EQ (line.size(), 4); // never shrinks

    // Three samples of old history come first, then the new three-sample delay.
    const auto out = run (line, 5, next);
    // The ramp stood at 10 when this block began, having used 1 to 6 before the change and 7 to 9
    // while skipping.
    EXPECT_EQ (out[3], 10.0f);
    EXPECT_EQ (out[4], 11.0f);
}

TEST (CircularBufferMono, LongerDelayGrowsTheStorageWithZeros)
{
    CircularBufferMono line (0.002f, 1000.0f);
    line.setDelaySeconds (0.004f);
    EXPECT_EQ (line.getLength(), 4);
    line.beginBlock();
    EXPECT_EQ (line.size(), 4);

    float next = 1.0f;
    EXPECT_EQ (run (line, 6, next), (std::vector<float> { 0, 0, 0, 0, 1, 2 }));
}

TEST (CircularBufferMono, RateChangeMidBlockNeverRunsPastTheStorage)
{
    // A rate change raises the length without the skip flag; until the next block the line
    // must keep wrapping at the length its storage has.
    CircularBufferMono line (0.005f, 1000.0f);
    float next = 1.0f;
    line.beginBlock();
    run (line, 3, next);

    line.setSampleRate (4000.0f);
    // The delay is kept as a time: 0.005 s at 4000 Hz is 20 samples, while the storage still has
    // the 5 made at 1000 Hz.
    EXPECT_EQ (line.getLength(), 20);
    EXPECT_EQ (line.size(), 5);

    // Three samples are already in the line, so a five-sample delay still owes two zeros before 1
    // comes back.
    const auto out = run (line, 12, next);
    EXPECT_EQ (out, (std::vector<float> { 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    line.beginBlock();
    EXPECT_EQ (line.size(), 20);
}

TEST (CircularBufferMono, DegenerateDelaysStayUsable)
{
    struct Case { float seconds; int expectedLength; };
    // Zero, negative and NaN delays become one sample, and a huge one stops at maxLength. No block
    // is begun here, so only the computed length is checked.
    const Case cases[] = { { 0.0f, 1 }, { -1.0f, 1 }, { NAN, 1 }, { 1.0e12f, CircularBufferMono::maxLength } };

    for (const auto& c : cases)
    {
        CircularBufferMono line (0.001f, 1000.0f);
        line.setDelaySeconds (c.seconds);
        EXPECT_EQ (line.getLength(), c.expectedLength) << c.seconds;
    }

    // Constructing with zero seconds leaves no storage at all, unlike setting a delay of zero,
    // which asks for one sample.
    CircularBufferMono line (0.0f, 44100.0f);
    EXPECT_EQ (line.size(), 0);
    float x = 3.0f;
    line.beginBlock();
    line.swapSample (x); // an empty line passes samples through
    EXPECT_EQ (x, 3.0f);

    line.setDelaySamples (0);
    EXPECT_EQ (line.getLength(), 1);
    line.beginBlock();
    float y = 5.0f;
    line.swapSample (y);
    line.swapSample (y);
    EXPECT_EQ (y, 5.0f);
}

TEST (CircularBufferMono, ClearZeroesTheHistory)
{
    CircularBufferMono line (0.003f, 1000.0f);
    float next = 1.0f;
    line.beginBlock();
    run (line, 4, next);
    line.clear();
    EXPECT_EQ (run (line, 4, next), (std::vector<float> { 0, 0, 0, 5 }));
}

TEST (CircularBufferMono, ShorterDelayDoesNotAllocateOnTheAudioThread)
{
    // Two seconds at 48000 Hz take 96000 samples, so the 24000 asked for next fit in the storage
    // already there.
    CircularBufferMono line (2.0f, 48000.0f);
    line.setDelaySeconds (0.5f);

    vgk::test::AllocationCounter counter;
    line.beginBlock();
    float x = 1.0f;

    for (int i = 0; i < 48000; ++i)
        line.swapSample (x);

    EXPECT_EQ (counter.count(), 0u);
}

TEST (CircularBufferMono, SurvivesExtremeInputs)
{
    CircularBufferMono left (0.0123f, 44100.0f), right (0.0071f, 44100.0f);

    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int n)
    {
        left.beginBlock();
        right.beginBlock();

        for (int i = 0; i < n; ++i)
        {
            left.swapSample (ch[0][i]);

            if (numChannels > 1)
                right.swapSample (ch[1][i]);
        }
    });
}

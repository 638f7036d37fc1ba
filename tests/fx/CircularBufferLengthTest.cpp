/*
 * Checks how a delay line turns a requested delay into a whole number of samples, and how that
 * length relates to its storage. The tests feed ramps, so the value that comes out tells how far
 * back it went in. On the mono line a new delay is set first and beginBlock then puts it into
 * effect; samples fed between the two pass through undelayed.
 */
#include "fx/CircularBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    std::vector<float> feed (CircularBufferMono& line, int n, float start)
    {
        std::vector<float> out;
        for (int i = 0; i < n; ++i)
        {
            float x = start + (float) i;
            line.swapSample (x);
            out.push_back (x);
        }
        return out;
    }
}

TEST (CircularBufferLength, SecondsBecomeWholeSamplesAndZeroBecomesOne)
{
    struct Case { float seconds; float rate; int length; };
    // 0.001 s at 44100 Hz is 44.1 samples and gives 44.
    const Case cases[] = { { 0.001f, 44100.0f, 44 }, { 0.001f, 48000.0f, 48 }, { 0.0f, 44100.0f, 1 }, { 0.5f, 1000.0f, 500 } };

    for (const auto& c : cases)
    {
        CircularBufferMono line (0.01f, c.rate);
        line.setDelaySeconds (c.seconds);
        line.beginBlock();
        EXPECT_EQ (line.getLength(), c.length) << c.seconds << " s at " << c.rate;

        // A delay of exactly that many samples.
        const auto out = feed (line, c.length + 3, 1.0f);
        EXPECT_EQ (out[(size_t) c.length], 1.0f);
        EXPECT_EQ (out[(size_t) c.length - 1], 0.0f);
    }
}

TEST (CircularBufferLength, ShorterLengthKeepsTheStorageAndWrapsAtTheNewLength)
{
    CircularBufferMono line (0.001f, 44100.0f);
    EXPECT_EQ (line.size(), 44);

    line.setDelaySamples (10);
    const auto passed = feed (line, 5, 1.0f);   // pending: samples pass through
    EXPECT_EQ (passed, (std::vector<float> { 1, 2, 3, 4, 5 }));

    line.beginBlock();
    EXPECT_EQ (line.size(), 44);
    EXPECT_EQ (line.getLength(), 10);
    // The ramp's 1 returns at index 10 and its 11 at index 20, two laps of the new length within
    // storage that could hold 44.
    const auto out = feed (line, 25, 1.0f);
    EXPECT_EQ (out[10], 1.0f);
    EXPECT_EQ (out[20], 11.0f);
}

TEST (CircularBufferLength, StereoLineDelaysBothSidesAlike)
{
    CircularBufferStereo line (0.004f, 1000.0f);
    std::vector<float> lefts, rights;
    for (int i = 0; i < 8; ++i)
    {
        float l = (float) (i + 1), r = -(float) (i + 1);
        line.swapSamples (l, r);
        lefts.push_back (l);
        rights.push_back (r);
    }
    EXPECT_EQ (lefts, (std::vector<float> { 0, 0, 0, 0, 1, 2, 3, 4 }));
    EXPECT_EQ (rights, (std::vector<float> { 0, 0, 0, 0, -1, -2, -3, -4 }));

    // The line still holds 5 to 8, so without the clear the next swap would return 5 on the left
    // and -5 on the right.
    line.clear();
    float l = 9.0f, r = 9.0f;
    line.swapSamples (l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
}

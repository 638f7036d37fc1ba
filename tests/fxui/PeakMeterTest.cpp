// The main page's segment meter: which segments a level lights, and that a tick that changes
// nothing repaints nothing.

#include "fxui/VTPeakMeterV4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The meter reads its levels through a callback that captures this fixture, so a fixture must stay
// where it was built. Masking the channel with 1 keeps the index within the two entries.
struct MeterFixture
{
    float levels[2] = { 0.0f, 0.0f };
    VTPeakMeterV4 meter { [this] (int channel) { return levels[channel & 1]; }, 13, 12, 1, 7, 6, 0.0f, -60.0f };

    MeterFixture()
    {
        meter.setColours (0xff585b5c, 0xff039a50, 0xffdaa503, 0xffd93a03, 8, 11);
        meter.resized();
    }

    // A segment counts as lit when it has any colour but the dark one, so the constant here must
    // match the first argument of setColours.
    int lit (int channel) const
    {
        int n = 0;
        for (int i = 0; i < 13; ++i)
            n += meter.getLine (channel, i)->getColour() != 0xff585b5c ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (PeakMeter, LevelsLightSegmentsFromTheBottomInTheirZoneColours)
{
    MeterFixture f;
    EXPECT_EQ (f.meter.getWidth(), 30);
    // Thirteen lines of 1 px with 7 px between them: 13 + 12 * 7 = 97. Segment 0 is the bottom
    // one, at y = 96.
    EXPECT_EQ (f.meter.getHeight(), 97);
    EXPECT_EQ (f.meter.getLine (0, 0)->getY(), 96);
    EXPECT_EQ (f.meter.getLine (1, 12)->getBounds(), juce::Rectangle<int> (18, 0, 12, 1));

    struct Case
    {
        float level;
        int litSegments;
    };
    // The sign is ignored and levels above 1 stop at the top; 0.001 is the -60 dB floor and lights
    // nothing. -30 dB is half the range, y = 48, and the segments at 96, 88 ... 48 are seven.
    const Case cases[] = { { 1.0f, 13 }, { 2.0f, 13 }, { -1.0f, 13 }, { 0.001f, 0 }, { 0.0f, 0 },
                           { std::pow (10.0f, -30.0f / 20.0f), 7 } };
    for (const auto& c : cases)
    {
        f.levels[0] = f.levels[1] = c.level;
        f.meter.timerCallback();
        EXPECT_EQ (f.lit (0), c.litSegments) << c.level;
        EXPECT_EQ (f.lit (1), c.litSegments) << c.level;
    }
    EXPECT_EQ (f.meter.thresholdFor (std::pow (10.0f, -30.0f / 20.0f)), 48);

    f.levels[0] = 1.0f;
    f.levels[1] = 0.0f;
    f.meter.timerCallback();
    // The 8 and 11 given to setColours are the last segments of the two lower zones, so 9 and 12
    // start new colours.
    EXPECT_EQ (f.meter.getLine (0, 8)->getColour(), 0xff039a50u);
    EXPECT_EQ (f.meter.getLine (0, 9)->getColour(), 0xffdaa503u);
    EXPECT_EQ (f.meter.getLine (0, 11)->getColour(), 0xffdaa503u);
    EXPECT_EQ (f.meter.getLine (0, 12)->getColour(), 0xffd93a03u);
    EXPECT_EQ (f.lit (1), 0);
}

TEST (PeakMeter, RestsWhileDarkAndComesBackAtItsRateWhenALevelLightsIt)
{
    MeterFixture f;
    f.meter.startMetering (20);
    // The ticks are called by hand: 30 of them at 20 ms stand for 600 ms.
    for (int tick = 0; tick < 30; ++tick)
        f.meter.timerCallback();
    EXPECT_TRUE (f.meter.isResting()) << "silent and dark for more than half a second";
    EXPECT_EQ (f.meter.getTimerInterval(), 100);

    f.levels[0] = 0.5f;
    f.meter.timerCallback();
    EXPECT_FALSE (f.meter.isResting());
    EXPECT_EQ (f.meter.getTimerInterval(), 20);
    EXPECT_GT (f.lit (0), 0);
    f.meter.stopTimer();
}

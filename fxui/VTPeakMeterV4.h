#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One segment of the segment meter: an opaque rectangle in one colour; it repaints only when
    its colour changes. Message thread. */
class VTPeakMeterLine : public juce::Component
{
public:
    VTPeakMeterLine (int width, int height);

    void setColour (juce::uint32 argb);
    juce::uint32 getColour() const noexcept { return colour; }
    void paint (juce::Graphics& g) override;

private:
    juce::uint32 colour = 0xff585b5c;
};

/** A stereo segment meter: two columns of thin segments that light from the bottom up with
    the two peak levels its source holds at each tick. No ballistics of its own: smoothing is
    the source's business. The owner sets the colours and zone bounds, then starts metering.
    While every segment is dark and the source silent, the meter looks five times less often
    (a dark meter at rest costs few wake-ups); the first level that lights a segment brings
    back its own rate. An owner that can tell when sound may come back (`wake`) lets a dark
    meter stop altogether instead (`setStopsWhenDark`): a meter at rest then costs nothing.

    Message thread only; the source's floats are written by the audio thread and read here
    as relaxed atomics (a stale value only affects one tick).
*/
class VTPeakMeterV4 : public juce::Component,
                      public juce::Timer
{
public:
    /** Reads the left (0) or right (1) linear peak amplitude. */
    using LevelSource = std::function<float (int channel)>;

    VTPeakMeterV4 (LevelSource source, int segments, int segmentWidth, int segmentHeight, int segmentGap, int columnGap,
                   float topDb, float bottomDb);
    ~VTPeakMeterV4() override;

    void setColours (juce::uint32 unlit, juce::uint32 low, juce::uint32 middle, juce::uint32 high,
                     int lowZoneLast, int highZoneAfter);

    void resized() override;
    void paint (juce::Graphics&) override {}
    void timerCallback() override;

    /** Starts the timer at `intervalMs` (the rate while anything is lit). */
    void startMetering (int intervalMs);
    /** Stops the timer (metering ends until `startMetering`). */
    void stopMetering();
    /** Whether the meter looks at its idle rate (dark and silent for a while), or has stopped
        there when it stops when dark. */
    bool isResting() const noexcept { return resting; }

    /** Dark and silent for half a second: stop until `wake` instead of looking less often. */
    void setStopsWhenDark (bool shouldStop) noexcept { stopsWhenDark = shouldStop; }
    /** Sound may come: a metering meter that rests looks again at its own rate. */
    void wake();

    /** The pixel row above which a channel's segments stay unlit for a level (tests). */
    int thresholdFor (float level) const noexcept;
    VTPeakMeterLine* getLine (int channel, int index) const noexcept;
    int getNumSegments() const noexcept { return segments; }

private:
    juce::uint32 colourFor (int index, bool lit) const noexcept;

    LevelSource source;
    int segments, segmentWidth, segmentHeight, segmentGap, columnGap;
    int totalWidth, totalHeight;
    float topDb, bottomDb, range, floorGain;
    juce::uint32 unlitColour = 0, lowColour = 0, middleColour = 0, highColour = 0;
    int lowZoneLast = -1, highZoneAfter = 0x7fffffff;
    std::vector<std::unique_ptr<VTPeakMeterLine>> left, right;
    int activeInterval = 20, darkTicks = 0;
    bool resting = false, metering = false, stopsWhenDark = false;
};

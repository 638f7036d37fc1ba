#include "fxui/VTPeakMeterV4.h"

#include <cmath>

VTPeakMeterLine::VTPeakMeterLine (int width, int height)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    setSize (width, height);
}

void VTPeakMeterLine::setColour (juce::uint32 argb)
{
    if (argb == colour)
        return;
    colour = argb;
    repaint();
}

void VTPeakMeterLine::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colour));
}

//==============================================================================
VTPeakMeterV4::VTPeakMeterV4 (LevelSource levelSource, int count, int width, int height, int gap, int columns,
                              float top, float bottom)
    : source (std::move (levelSource)), segments (juce::jmax (0, count)), segmentWidth (width), segmentHeight (height),
      segmentGap (gap), columnGap (columns), topDb (top), bottomDb (bottom)
{
    totalWidth = columnGap + 2 * segmentWidth;
    totalHeight = (segments - 1) * segmentGap + segments * segmentHeight;
    range = topDb - bottomDb;
    floorGain = bottomDb > -100.0f ? std::pow (10.0f, bottomDb / 20.0f) : 0.0f;
    for (int i = 0; i < segments; ++i)
    {
        for (auto* column : { &left, &right })
        {
            auto line = std::make_unique<VTPeakMeterLine> (segmentWidth, segmentHeight);
            addAndMakeVisible (line.get());
            column->push_back (std::move (line));
        }
    }
    setBounds (getX(), getY(), totalWidth, totalHeight);
}

VTPeakMeterV4::~VTPeakMeterV4()
{
    stopTimer();
}

void VTPeakMeterV4::setColours (juce::uint32 unlit, juce::uint32 low, juce::uint32 middle, juce::uint32 high,
                                int lowLast, int highAfter)
{
    unlitColour = unlit;
    lowColour = low;
    middleColour = middle;
    highColour = high;
    lowZoneLast = lowLast;
    highZoneAfter = highAfter;
}

void VTPeakMeterV4::resized()
{
    for (int i = 0; i < segments; ++i)
    {
        const int y = getHeight() - i * (segmentHeight + segmentGap) - segmentHeight;
        left[(size_t) i]->setTopLeftPosition (0, y);
        right[(size_t) i]->setTopLeftPosition (segmentWidth + columnGap, y);
    }
}

int VTPeakMeterV4::thresholdFor (float level) const noexcept
{
    level = std::abs (level);
    if (! (level > floorGain) || range <= 0.0f)
        return totalHeight;   // silence (or no usable scale): nothing lit
    const float db = juce::jmax (-100.0f, 20.0f * std::log10 (level));
    return (int) ((topDb - db) / range * (float) totalHeight);
}

juce::uint32 VTPeakMeterV4::colourFor (int index, bool lit) const noexcept
{
    if (! lit)
        return unlitColour;
    if (index <= lowZoneLast)
        return lowColour;
    if (index > highZoneAfter)
        return highColour;
    return middleColour;
}

void VTPeakMeterV4::startMetering (int intervalMs)
{
    activeInterval = juce::jmax (1, intervalMs);
    darkTicks = 0;
    resting = false;
    metering = true;
    startTimer (activeInterval);
}

void VTPeakMeterV4::stopMetering()
{
    metering = false;
    resting = false;
    stopTimer();
}

void VTPeakMeterV4::wake()
{
    if (! metering || ! resting)
        return;
    darkTicks = 0;
    resting = false;
    startTimer (activeInterval);
}

void VTPeakMeterV4::timerCallback()
{
    if (! source)
        return;
    const int thresholds[2] = { thresholdFor (source (0)), thresholdFor (source (1)) };

    // Dark for half a second: rest at a fifth of the rate, until a level lights a segment.
    const bool dark = thresholds[0] >= totalHeight && thresholds[1] >= totalHeight;
    darkTicks = dark ? darkTicks + 1 : 0;
    if (isTimerRunning() && resting != (darkTicks * activeInterval >= 500))
    {
        resting = ! resting;
        if (resting && stopsWhenDark)
            stopTimer();   // every segment is dark already: nothing left to show
        else
            startTimer (resting ? activeInterval * 5 : activeInterval);
    }

    for (int i = 0; i < segments; ++i)
    {
        const int y = totalHeight - i * (segmentHeight + segmentGap) - segmentHeight;
        left[(size_t) i]->setColour (colourFor (i, ! (y < thresholds[0])));
        right[(size_t) i]->setColour (colourFor (i, ! (y < thresholds[1])));
    }
}

VTPeakMeterLine* VTPeakMeterV4::getLine (int channel, int index) const noexcept
{
    const auto& column = channel == 0 ? left : right;
    return index >= 0 && index < (int) column.size() ? column[(size_t) index].get() : nullptr;
}

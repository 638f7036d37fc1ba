#pragma once

#include "widgets/VTImageControl.h"

/** One guitar string of the instrument view: while `vibrating` is set (by the editor) it
    flickers through the three frames of its strip every 31 ms; at rest it shows frame 0 and
    repaints nothing (a tick at rest only compares two integers). It ignores the mouse. The
    timer runs for the widget's whole life. Message thread. */
class VTString : public juce::Component,
                 public VTImageControl,
                 private juce::Timer
{
public:
    VTString (const void* imageData, int imageSize);
    ~VTString() override;

    void paint (juce::Graphics&) override;

    /** One 31 ms step (the timer calls it; tests may too). */
    void timerCallback() override;

    int getFrame() const noexcept { return frame; }

    bool vibrating = false;

private:
    int frame = 0;
};

#pragma once

#include "widgets/VTImageControl.h"

/** One guitar string of the instrument view: while it vibrates (`setVibrating`, by the
    editor) it flickers through the three frames of its strip every 31 ms; at rest it shows
    frame 0, and its timer stops once that frame is shown, so strings at rest cost no
    wake-ups. It ignores the mouse. Message thread. */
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

    /** Starts the flicker, or lets it come back to rest (frame 0) at the next step. */
    void setVibrating (bool on);
    bool isVibrating() const noexcept { return vibrating; }

    int getFrame() const noexcept { return frame; }
    /** Whether the 31 ms timer runs (only while the string vibrates or comes to rest). */
    bool isAnimating() const noexcept { return isTimerRunning(); }

private:
    bool vibrating = false;
    int frame = 0;
};

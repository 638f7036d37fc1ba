/*
 * Steps through a three-frame strip on a timer. setVibrating only sets the flag and starts the
 * timer; timerCallback changes the frame and stops the timer once the flag is off.
 */
#include "widgets/VTString.h"

VTString::VTString (const void* imageData, int imageSize) : VTImageControl (imageData, imageSize)
{
    setInterceptsMouseClicks (false, false);
}

VTString::~VTString()
{
    stopTimer();
}

void VTString::setVibrating (bool on)
{
    vibrating = on;
    if (on && ! isTimerRunning())
        startTimer (31);
}

void VTString::timerCallback()
{
    const int next = vibrating ? (frame + 1) % 3 : 0;
    if (! vibrating)
        stopTimer();   // this step brings it to rest
    if (next == frame)
        return;
    frame = next;
    repaint();
}

void VTString::paint (juce::Graphics& g)
{
    const int h = skinImage.getHeight();
    if (h < 3)
        return;
    // Frame 2 of a strip 90 high is read from row 60.
    g.drawImage (skinImage, 0, 0, getWidth(), getHeight(), 0, h * frame / 3, skinImage.getWidth(), h / 3);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The 4-pixel drag bar between the note map and the controller lane: a press reports the
    start of a drag, every drag step the vertical distance from the press (rounded). The riff
    viewer turns it into the lane's height. Message thread. */
class HorizontalResizer : public juce::Component
{
public:
    HorizontalResizer();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    std::function<void()> onDragStart;
    std::function<void (int)> onDrag;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An empty component (pointing hand, optional tooltip) that hands its mouse events to its
    parent in the parent's coordinates, so a handle drawn by a derived class still lets the
    panel under it track the mouse. Message thread. */
class VTTransparentComponent : public juce::Component,
                               public juce::SettableTooltipClient
{
public:
    VTTransparentComponent (int width, int height);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesselon
{

/** The base of the host's panels: presses, drags and releases on a panel's own background go
    to the top-level ancestor (the main window), in that ancestor's coordinates, so that the
    window's own mouse handling sees them. Children handle their own events as usual.

    Message thread only.
*/
class MouseTransparentComponent : public juce::Component
{
public:
    using juce::Component::Component;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The ancestor without a parent, or null when this component has no parent. */
    juce::Component* getTopLevelAncestor() const;

    /** The frame of the host's pages, W x H the size: all 0xff4b4b4b, inset 1 0xff3c3c3c,
        inset 3 the ring colour, inset 4 the well 0xff1e1e1e (no part narrower than 0). */
    static void paintPanelFrame (juce::Graphics& g, int width, int height, juce::Colour ring = juce::Colour (0xff4b4b4b));
};

} // namespace tesselon

/*
 * Hands a panel's background mouse events to the topmost component above it, converting positions
 * to that component's coordinates first; with no parent the events are dropped. The page frame is
 * painted separately, as stacked filled rectangles.
 */
#include "host/widgets/MouseTransparentComponent.h"

namespace tesselon
{

juce::Component* MouseTransparentComponent::getTopLevelAncestor() const
{
    // Starting at the parent keeps a parentless panel from finding itself, which would make the
    // mouse handlers call themselves without end.
    juce::Component* top = getParentComponent();
    while (top != nullptr && top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    return top;
}

void MouseTransparentComponent::mouseDown (const juce::MouseEvent& event)
{
    if (auto* top = getTopLevelAncestor())
        top->mouseDown (event.getEventRelativeTo (top));
}

void MouseTransparentComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* top = getTopLevelAncestor())
        top->mouseDrag (event.getEventRelativeTo (top));
}

void MouseTransparentComponent::mouseUp (const juce::MouseEvent& event)
{
    if (auto* top = getTopLevelAncestor())
        top->mouseUp (event.getEventRelativeTo (top));
}

void MouseTransparentComponent::paintPanelFrame (juce::Graphics& g, int width, int height, juce::Colour ring)
{
    // Each smaller fill covers the middle of the one before, so the order matters. A width of 6 at
    // inset 4 gives 6 - 8 = -2, held to 0.
    const auto inset = [width, height] (int by)
    {
        return juce::Rectangle<int> (by, by, juce::jmax (0, width - 2 * by), juce::jmax (0, height - 2 * by));
    };
    g.setColour (juce::Colour (0xff4b4b4b));
    g.fillRect (inset (0));
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (inset (1));
    g.setColour (ring);
    g.fillRect (inset (3));
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (inset (4));
}

} // namespace tesselon

/*
 * Passes move, press, drag, release and double-click events on to the parent component, so the
 * parent can track the mouse through this one.
 */
#include "widgets/VTTransparentComponent.h"

VTTransparentComponent::VTTransparentComponent (int width, int height)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (getX(), getY(), width, height);
}

void VTTransparentComponent::mouseMove (const juce::MouseEvent& e)
{
    // The event is re-expressed in the parent's coordinates: for a component at (40, 12), a point
    // at (3, 5) arrives as (43, 17). Without a parent the event is dropped.
    if (auto* parent = getParentComponent())
        parent->mouseMove (e.getEventRelativeTo (parent));
}

void VTTransparentComponent::mouseDown (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDown (e.getEventRelativeTo (parent));
}

void VTTransparentComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDrag (e.getEventRelativeTo (parent));
}

void VTTransparentComponent::mouseUp (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp (e.getEventRelativeTo (parent));
}

void VTTransparentComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (e.getEventRelativeTo (parent));
}

#include "host/widgets/MouseTransparentComponent.h"

namespace tesselon
{

juce::Component* MouseTransparentComponent::getTopLevelAncestor() const
{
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

} // namespace tesselon

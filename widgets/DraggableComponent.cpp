#include "widgets/DraggableComponent.h"

DraggableComponent::DraggableComponent (juce::Component* targetToDrag) : target (targetToDrag) {}

juce::Component& DraggableComponent::dragTarget()
{
    return target != nullptr ? *target.getComponent() : *this;
}

void DraggableComponent::mouseDown (const juce::MouseEvent& e)
{
    auto& t = dragTarget();
    dragger.startDraggingComponent (&t, e.getEventRelativeTo (&t));
}

void DraggableComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto& t = dragTarget();
    dragger.dragComponent (&t, e.getEventRelativeTo (&t), nullptr);
}

/*
 * Moves a component by the pointer's travel since the press. mouseDown records where target and
 * pointer began, and each mouseDrag sets the position afresh from that pair, so rounding does not
 * build up.
 */
#include "widgets/DraggableComponent.h"

DraggableComponent::DraggableComponent (juce::Component* targetToDrag) : target (targetToDrag) {}

juce::Component& DraggableComponent::dragTarget()
{
    // A given target that has since been deleted also reads as null here.
    return target != nullptr ? *target.getComponent() : *this;
}

void DraggableComponent::mouseDown (const juce::MouseEvent& e)
{
    targetStart = dragTarget().getPosition();
    mouseStart = e.getScreenPosition().toFloat();
}

void DraggableComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto& t = dragTarget();
    const auto moved = e.getScreenPosition().toFloat() - mouseStart;
    // A child target moves in its parent's space; scale the screen distance into it.
    const float scale = t.isOnDesktop() || t.getParentComponent() == nullptr
                            ? 1.0f
                            : juce::Component::getApproximateScaleFactorForComponent (t.getParentComponent());
    // At scale 2, 30 screen pixels move the target 15; the 0.01 floor prevents a division by zero.
    t.setTopLeftPosition (targetStart + (moved / juce::jmax (0.01f, scale)).roundToInt());
}

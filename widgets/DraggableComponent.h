#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that drags a target (its window, for a dialog body; itself when none is
    given) while the mouse is pressed on it. Presses that a child handles never reach it, so
    controls on a dialog keep working.

    The target follows the pointer as the mouse events report it (the distance moved since
    the press), not the pointer position read back from the system: the same for real and
    for injected events. Message thread.
*/
class DraggableComponent : public juce::Component
{
public:
    explicit DraggableComponent (juce::Component* target = nullptr);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    juce::Component& dragTarget();

    juce::Component::SafePointer<juce::Component> target;
    juce::Point<int> targetStart;
    juce::Point<float> mouseStart;
};

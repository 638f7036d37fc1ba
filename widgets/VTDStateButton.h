#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A momentary image button that reports its press at once, on mouse-down, exactly once per
    press (also when released outside). Two frames: normal above, pressed below; dimmed to
    75 % while the framework reports it highlighted. Pointing hand. Message thread. */
class VTDStateButton : public juce::Button
{
public:
    VTDStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool isPressed() const noexcept { return pressed; }

private:
    juce::Image skinImage, normalFrame, downFrame;
    bool pressed = false;
    juce::Button::Listener* listener = nullptr;
};

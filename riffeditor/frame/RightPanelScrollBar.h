#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The thin vertical scroll bar of the right pane's pages (MIDI tools, history): it hides
    itself when everything fits, scrolls 50 px a wheel notch and draws a rounded thumb that
    lights while hovered or pressed. Message thread only. */
class RightPanelScrollBar : public juce::ScrollBar
{
public:
    RightPanelScrollBar();

    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    bool pressed = false;
};

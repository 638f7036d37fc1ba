#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An option button of the chord picker's rows: a rounded cell, lit (light accent with black
    text) or not (dark with white text). A press toggles the lit flag first and then calls
    back, so the picker's row rules see the new state and may undo it; disabled buttons (or a
    disabled parent) ignore presses and show grey text. Message thread only. */
class SelectorButton : public juce::Component
{
public:
    SelectorButton (int index, const juce::String& label, std::function<void (SelectorButton&)> onClick);

    int getIndex() const noexcept { return index; }
    const juce::String& getLabel() const noexcept { return label; }
    bool isSelected() const noexcept { return selected; }
    void setSelected (bool on);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void enablementChanged() override { repaint(); }

private:
    bool isUsable() const;

    int index;
    juce::String label;
    bool selected = false;
    std::function<void (SelectorButton&)> onClickCallback;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltip window of the editor and its tool windows. Switched off it shows no tips (its
    tip is always empty), which is what stopping its timer means to the user.
    Message thread only. */
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    explicit EditorTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent, 1000) {}

    void setTipsEnabled (bool enabled) noexcept { tipsEnabled = enabled; }
    bool areTipsEnabled() const noexcept { return tipsEnabled; }

    juce::String getTipFor (juce::Component& c) override
    {
        return tipsEnabled ? juce::TooltipWindow::getTipFor (c) : juce::String();
    }

private:
    bool tipsEnabled = true;
};

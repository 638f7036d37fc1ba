#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltip window of the editor and its tool windows. Switched off it shows no tips (its
    tip is always empty), which is what stopping its timer means to the user.

    The framework's tooltip window looks at the mouse eight times a second, and listens to
    every mouse event of the desktop (which makes the desktop look at the pointer ten times a
    second), for as long as it exists. This one does both only while the mouse is over its
    parent: an editor the mouse is not over costs no wake-ups for tips.

    Message thread only. */
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    explicit EditorTooltipWindow (juce::Component* parent);
    ~EditorTooltipWindow() override;

    void setTipsEnabled (bool enabled) noexcept { tipsEnabled = enabled; }
    bool areTipsEnabled() const noexcept { return tipsEnabled; }

    juce::String getTipFor (juce::Component& c) override
    {
        return tipsEnabled ? juce::TooltipWindow::getTipFor (c) : juce::String();
    }

    /** Whether it looks at the mouse now (the mouse is over the parent). */
    bool isWatching() const noexcept { return watching; }

private:
    /** Follows the mouse into and out of the parent and its children. */
    struct ParentWatcher : juce::MouseListener
    {
        explicit ParentWatcher (EditorTooltipWindow& w) : window (w) {}
        void mouseEnter (const juce::MouseEvent&) override { window.watch (true); }
        void mouseExit (const juce::MouseEvent& e) override;
        EditorTooltipWindow& window;
    };

    void watch (bool shouldWatch);

    juce::Component::SafePointer<juce::Component> parent;
    ParentWatcher watcher { *this };
    bool tipsEnabled = true;
    bool watching = false;
};

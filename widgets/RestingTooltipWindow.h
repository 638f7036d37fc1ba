#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltip window of the editor, its tool windows, the effects rack and the dialogs.
    Switched off it shows no tips (its tip is always empty), which is what stopping its timer
    means to the user.

    The framework's tooltip window looks at the mouse eight times a second, and listens to
    every mouse event of the desktop (which makes the desktop look at the pointer ten times a
    second), for as long as it exists. This one looks only while the mouse is over its parent
    and has moved, pressed or turned the wheel there lately: after the mouse stops, the look
    goes on until it has seen the same control (and tip) for longer than the delay with that
    tip shown, or with no tip to show, and then rests until the next mouse event. Counted in
    looks, not in time alone, so that a loaded machine whose looks come late still shows the
    tip; a last countdown ends a look that finds nothing under the mouse. It hears those
    events through a listener on the parent and its children, so it never needs the
    desktop's look at the pointer. A window the mouse is not over, or rests over, costs no
    wake-ups for tips; a tip shown stays shown until the mouse moves, as the framework's
    does. It needs a parent: tips shown on the desktop at large are the framework's window.

    Message thread only. */
class RestingTooltipWindow : public juce::TooltipWindow
{
public:
    /** `tipDelayMs`: how long the mouse stays still over a control before its tip shows. */
    RestingTooltipWindow (juce::Component* parent, int tipDelayMs);
    ~RestingTooltipWindow() override;

    /** Off hides a tip shown and finds none after it. */
    void setTipsEnabled (bool enabled);
    bool areTipsEnabled() const noexcept { return tipsEnabled; }

    /** The framework's look asks this for the control under the mouse at every look. */
    juce::String getTipFor (juce::Component& c) override;

    /** Whether the mouse is over the parent, so that a mouse event starts a look. */
    bool isWatching() const noexcept { return watching; }

    /** Whether it looks at the mouse now: watching, and the mouse did something lately. */
    bool isLooking() const noexcept { return frameworkTimer().isTimerRunning(); }

private:
    /** Follows the mouse into and out of the parent and its children, and what it does there. */
    struct ParentWatcher : juce::MouseListener
    {
        explicit ParentWatcher (RestingTooltipWindow& w) : window (w) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseMove (const juce::MouseEvent&) override { window.mouseActivity(); }
        void mouseDrag (const juce::MouseEvent&) override { window.mouseActivity(); }
        void mouseUp (const juce::MouseEvent&) override { window.mouseActivity(); }
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        RestingTooltipWindow& window;
    };

    /** Ends a look that has gone on long after the last mouse event: one that finds no control
        under the mouse never sees a tip settle. */
    struct RestCountdown : juce::Timer
    {
        explicit RestCountdown (RestingTooltipWindow& w) : window (w) {}
        void timerCallback() override { window.rest(); }
        RestingTooltipWindow& window;
    };

    /** The framework's look at the mouse: its timer is a private base of the tooltip window,
        reached by the one cast that may name it. */
    juce::Timer& frameworkTimer() const noexcept
    {
        return *(juce::Timer*) static_cast<const juce::TooltipWindow*> (this);
    }

    void watch (bool shouldWatch);
    void mouseActivity();
    void noteLook (juce::Component& underMouse, const juce::String& tip);
    void rest();

    juce::Component::SafePointer<juce::Component> parent;
    const int tipDelayMs;
    ParentWatcher watcher { *this };
    RestCountdown restCountdown { *this };
    juce::Component::SafePointer<juce::Component> lookedAt;   // what the last look saw, and its tip
    juce::String lookedTip;
    juce::uint32 stillSince = 0;   // since when the looks have seen it, and the mouse done nothing
    bool tipsEnabled = true;
    bool watching = false;
};

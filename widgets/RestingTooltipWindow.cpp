#include "widgets/RestingTooltipWindow.h"

namespace
{
constexpr int frameworkLookIntervalMs = 123;   // the framework's own tooltip rate
/** How long a look goes on at most after the last mouse event, in tip delays (a delay of at
    least four looks). */
constexpr int longestLookInDelays = 5;
}

RestingTooltipWindow::RestingTooltipWindow (juce::Component* tipsParent, int delayMs)
    : juce::TooltipWindow (tipsParent, delayMs),
      parent (tipsParent),
      tipDelayMs (juce::jmax (0, delayMs))
{
    jassert (tipsParent != nullptr);
    // The framework started its look and its desktop listener; this window does neither
    // until the mouse comes over the parent.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    frameworkTimer().stopTimer();
    if (parent != nullptr)
    {
        parent->addMouseListener (&watcher, true);
        watch (parent->isMouseOver (true));
    }
}

juce::String RestingTooltipWindow::getTipFor (juce::Component& c)
{
    auto tip = tipsEnabled ? juce::TooltipWindow::getTipFor (c) : juce::String();
    noteLook (c, tip);
    return tip;
}

void RestingTooltipWindow::noteLook (juce::Component& underMouse, const juce::String& tip)
{
    const auto now = juce::Time::getMillisecondCounter();
    if (&underMouse != lookedAt.getComponent() || tip != lookedTip)
    {
        lookedAt = &underMouse;
        lookedTip = tip;
        stillSince = now;
        return;
    }
    // The framework shows a tip at its first look after the delay; once it has (or there is
    // none to show), nothing changes before the mouse does something. Two looks' margin, as
    // the look that saw the change came up to one look after the mouse event.
    if (now - stillSince > (juce::uint32) (tipDelayMs + 2 * frameworkLookIntervalMs)
        && (tip.isEmpty() || isVisible()))
        rest();
}

void RestingTooltipWindow::setTipsEnabled (bool enabled)
{
    tipsEnabled = enabled;
    if (! enabled)
        hideTip();
}

RestingTooltipWindow::~RestingTooltipWindow()
{
    if (parent != nullptr)
        parent->removeMouseListener (&watcher);
}

void RestingTooltipWindow::ParentWatcher::mouseEnter (const juce::MouseEvent&)
{
    window.watch (true);
    window.mouseActivity();   // from one child to another: the mouse moved all the same
}

void RestingTooltipWindow::ParentWatcher::mouseExit (const juce::MouseEvent& e)
{
    // Leaving a child for its neighbour is not leaving the parent.
    auto* owner = window.parent.getComponent();
    if (owner == nullptr || ! owner->getLocalBounds().contains (e.getEventRelativeTo (owner).getPosition()))
        window.watch (false);
}

// A press or a wheel turn dismisses a tip shown, as the framework's desktop listener did.
void RestingTooltipWindow::ParentWatcher::mouseDown (const juce::MouseEvent& e)
{
    static_cast<juce::Component&> (window).mouseDown (e);
    window.mouseActivity();
}

void RestingTooltipWindow::ParentWatcher::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    static_cast<juce::Component&> (window).mouseWheelMove (e, wheel);
    window.mouseActivity();
}

void RestingTooltipWindow::watch (bool shouldWatch)
{
    if (shouldWatch == watching || ! juce::Desktop::getInstance().getMainMouseSource().canHover())
        return;
    watching = shouldWatch;
    if (watching)
    {
        mouseActivity();
    }
    else
    {
        hideTip();
        rest();
    }
}

void RestingTooltipWindow::mouseActivity()
{
    if (! watching)
        return;
    // A running look keeps its rhythm: restarting it on every move would put off the look
    // that shows the tip for as long as the mouse moves.
    if (! frameworkTimer().isTimerRunning())
        frameworkTimer().startTimer (frameworkLookIntervalMs);
    stillSince = juce::Time::getMillisecondCounter();
    restCountdown.startTimer (longestLookInDelays * juce::jmax (tipDelayMs, 4 * frameworkLookIntervalMs));
}

void RestingTooltipWindow::rest()
{
    frameworkTimer().stopTimer();
    restCountdown.stopTimer();
}

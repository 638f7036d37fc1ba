#include "editor/EditorTooltipWindow.h"

namespace
{
constexpr int frameworkLookIntervalMs = 123;   // the framework's own tooltip rate
}

EditorTooltipWindow::EditorTooltipWindow (juce::Component* parentComponent)
    : juce::TooltipWindow (parentComponent, 1000),
      parent (parentComponent)
{
    watching = juce::Desktop::getInstance().getMainMouseSource().canHover();   // as the framework started
    if (parent != nullptr)
    {
        parent->addMouseListener (&watcher, true);
        watch (parent->isMouseOver (true));
    }
}

EditorTooltipWindow::~EditorTooltipWindow()
{
    if (parent != nullptr)
        parent->removeMouseListener (&watcher);
}

void EditorTooltipWindow::ParentWatcher::mouseExit (const juce::MouseEvent& e)
{
    // Leaving a child for its neighbour is not leaving the parent.
    auto* owner = window.parent.getComponent();
    if (owner == nullptr || ! owner->getLocalBounds().contains (e.getEventRelativeTo (owner).getPosition()))
        window.watch (false);
}

void EditorTooltipWindow::watch (bool shouldWatch)
{
    if (shouldWatch == watching || ! juce::Desktop::getInstance().getMainMouseSource().canHover())
        return;
    watching = shouldWatch;

    // The framework's timer is a private base of its tooltip window: reached by the one cast
    // that may name it.
    auto* timer = (juce::Timer*) static_cast<juce::TooltipWindow*> (this);
    auto& desktop = juce::Desktop::getInstance();
    if (watching)
    {
        desktop.addGlobalMouseListener (this);
        timer->startTimer (frameworkLookIntervalMs);
    }
    else
    {
        hideTip();
        desktop.removeGlobalMouseListener (this);
        timer->stopTimer();
    }
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether an effect page is on show: the page and every parent visible (the editor hides the
    whole rack when another page is chosen, the rack hides the pages not chosen). Unlike
    `juce::Component::isShowing` it asks for no window, so a page painted off screen (the
    snapshots) counts as shown. Message thread. */
inline bool isShownInRack (const juce::Component& page)
{
    for (const auto* c = &page; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

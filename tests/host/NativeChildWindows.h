#pragma once

// The native child windows of a top-level window, as the X server has them: a VST2 editor a
// host embeds is one of these, placed by the host, and not a component.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vgk::test
{
/** The bounds (relative to the top-level window) of the mapped child windows of the native
    window that holds `topLevel`, in stacking order; empty without a peer or a display.
    Asks the X server on a connection of its own, after the server has handled every request
    sent before. Message thread. */
std::vector<juce::Rectangle<int>> mappedChildWindows (juce::Component& topLevel);

/** Moves every mapped child window of the native window that holds `topLevel` to `position`
    from a connection of its own (as another program, a hosted module, would), and waits
    until the server has done it. */
void moveChildWindows (juce::Component& topLevel, juce::Point<int> position);

/** "x y w h; x y w h" for messages. */
juce::String describe (const std::vector<juce::Rectangle<int>>& windows);
} // namespace vgk::test

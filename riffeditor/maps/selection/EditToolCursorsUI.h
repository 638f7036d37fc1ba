#pragma once

#include "riffeditor/maps/selection/EditToolManagers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The cursor images of the edit tools, indexed by EditToolState: the eight tool images
    (52 x 52, drawn at twice their on-screen size) with their hotspots in on-screen pixels.
    Normal, ResizeLeftRight and ResizeUpDown use the system's cursors, so their slots stay
    empty. Built once on first use (thread-safe static) and read-only afterwards; the
    images are decoded once and shared through the image cache. Message thread. */
struct EditToolCursorSet
{
    std::array<juce::Image, numEditToolStates> images;
    std::array<juce::Point<int>, numEditToolStates> hotspots;
};

const EditToolCursorSet& getEditToolCursorSet();

/** The mouse cursor of a tool state at a display scale: the system's arrow for Normal, its
    resize cursors for the two resize states, the set's image (drawn at image scale
    2 / displayScale) with its hotspot for the others, and a default cursor for any value
    outside 0 .. 10 or an image that did not decode. */
juce::MouseCursor getEditToolCursor (const EditToolCursorSet& set, EditToolState state, float displayScale);

/** The hotspot the cursor of `getEditToolCursor` hands the system: the table's on-screen
    hotspot in the pixels of the image as shown at the display scale. */
juce::Point<int> editToolCursorHotspot (const EditToolCursorSet& set, EditToolState state, float displayScale);

/** The modifier keys the tool machines read, from the framework's. */
ToolModifiers toolModifiersFrom (const juce::ModifierKeys& keys) noexcept;

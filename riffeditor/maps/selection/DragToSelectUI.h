#pragma once

#include "riffeditor/maps/selection/EditToolManagers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The rubber band of the note maps, the controller lane and the chord lane. The owner sets
    `selectionRect` (its own coordinates) while the band is dragged, paints it last in its
    paint, and applies it on release. The controller and chord lanes implement
    muteInsideRect as nothing. Message thread only. */
class DragToSelectFeature
{
public:
    virtual ~DragToSelectFeature() = default;

    /** Selects what lies inside `selectionRect`. */
    virtual void selectInsideRect() = 0;
    /** Mutes the notes inside `selectionRect` (the Mute tool's band). */
    virtual void muteInsideRect() = 0;

    /** Nothing for a band narrower or lower than 1; else a faint white fill (alpha 0x17) and
        a 1-pixel white outline (alpha 0xcc). */
    void paintSelectionRectangle (juce::Graphics& g) const;

    /** The band between where the drag began and where the mouse is now, either way round. */
    void setSelectionRectFromDrag (juce::Point<int> anchor, juce::Point<int> current) noexcept;

    /** The note maps' release: selects inside the band in Normal, mutes inside it with the
        Mute tool, then clears the band (any other tool just clears it). */
    void applySelectionRect (EditToolState state);

    juce::Rectangle<int> selectionRect;
};

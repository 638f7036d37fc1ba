/*
 * Draws the band stretched by a drag and, on release, turns it into one select or mute call on the
 * implementing class, whose two callbacks work from the shared rectangle.
 */
#include "riffeditor/maps/selection/DragToSelectUI.h"

void DragToSelectFeature::paintSelectionRectangle (juce::Graphics& g) const
{
    if (selectionRect.getWidth() < 1 || selectionRect.getHeight() < 1)
        return;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x17));
    g.fillRect (selectionRect);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.drawRect (selectionRect.toFloat(), 1.0f);
}

void DragToSelectFeature::setSelectionRectFromDrag (juce::Point<int> anchor, juce::Point<int> current) noexcept
{
    selectionRect = juce::Rectangle<int> (anchor, current);
}

void DragToSelectFeature::applySelectionRect (EditToolState state)
{
    if (state == EditToolState::Normal)
        selectInsideRect();
    else if (state == EditToolState::Mute)
        muteInsideRect();
    // Cleared only after the callbacks, which need the band; empty, it paints nothing.
    selectionRect = {};
}

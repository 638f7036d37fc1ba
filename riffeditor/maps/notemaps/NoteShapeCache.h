#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The rounded bar shapes of linked tone notes: the corner away from each neighbour on the
    string is rounded (radius 8), and the outline is a 1 px ring along the same shape (the
    inner line runs the other way with radius 7 corners, so filling the pair leaves the ring).
    The eight corner paths are built once per map and copied into one work path.

    Corner kinds: 0 top-left, 1 bottom-left (left neighbour), 2 top-right, 3 bottom-right
    (right neighbour); -1 none. Message thread. */
class NoteShapeCache
{
public:
    NoteShapeCache();

    /** The filled shape of a bar (x, y, w, h) with the given rounded corners. */
    const juce::Path& makeShape (juce::Rectangle<float> bar, int leftKind, int rightKind);
    /** The 1 px ring along the same shape (non-zero winding). */
    const juce::Path& makeRing (juce::Rectangle<float> bar, int leftKind, int rightKind);

private:
    void appendOuter (juce::Path& p, juce::Rectangle<float> bar, int leftKind, int rightKind) const;
    void appendInner (juce::Path& p, juce::Rectangle<float> bar, int leftKind, int rightKind) const;

    std::array<juce::Path, 8> corners;
    juce::Path work;
};

/** A soft glow around a rectangle, drawn as juce::DropShadow::drawForRectangle draws it
    (corner and edge gradients over ten stops), with the centre filled only on request. */
void drawShadowForRectangle (juce::Graphics& g, juce::Colour colour, int radius, juce::Rectangle<int> area,
                             bool fillCentre);

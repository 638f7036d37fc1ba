/*
 * Builds note bar outlines by copying prebuilt corner arcs into one reused path, and separately
 * paints a gradient glow around a rectangle. The constructor fills the corner table once;
 * makeShape then adds the outer outline alone, while makeRing adds the reversed inner one as well.
 * Both return a reference to the same work path, so a result holds only until the next call to
 * either. The glow function uses none of this state.
 */
#include "riffeditor/maps/notemaps/NoteShapeCache.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// JUCE measures these angles clockwise from twelve o'clock, so an end angle below the start angle
// draws anticlockwise. The start point must be the arc's own first point, or a stray line joins
// the two: for corners[0], 1.5 pi about (8, 8) is indeed (0, 8).
juce::Path cornerPath (juce::Point<float> start, juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path p;
    p.startNewSubPath (start);
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, false);
    return p;
}

/** Appends the points of a corner path, moved by an offset, as line segments. */
void appendCorner (juce::Path& target, const juce::Path& corner, juce::Point<float> offset, bool startsShape)
{
    juce::Path::Iterator it (corner);
    bool first = true;
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::closePath)
            continue;
        // Reading x1 and y1 is enough because the corner paths hold only a move and line segments;
        // the further control points of a curve would be lost.
        const juce::Point<float> pt (it.x1 + offset.x, it.y1 + offset.y);
        // The corner's opening move becomes a line unless it begins the shape, which keeps the
        // outline a single closed sub-path.
        if (first && startsShape)
            target.startNewSubPath (pt);
        else
            target.lineTo (pt);
        first = false;
    }
}
} // namespace

NoteShapeCache::NoteShapeCache()
{
    corners[0] = cornerPath ({ 0, 8 }, { 8, 8 }, 8, 1.5f * pi, 2.0f * pi);
    corners[1] = cornerPath ({ 8, 8 }, { 8, 0 }, 8, pi, 1.5f * pi);
    corners[2] = cornerPath ({ 8, 0 }, { 8, 8 }, 8, 0.0f, 0.5f * pi);
    corners[3] = cornerPath ({ 8, 0 }, { 0, 0 }, 8, 0.5f * pi, pi);
    // From here on the radius is 7 and the direction is reversed, for the inner outline; the
    // entries above run clockwise for the outer one.
    corners[4] = cornerPath ({ 7, 0 }, { 7, 7 }, 7, 2.0f * pi, 1.5f * pi);
    corners[5] = cornerPath ({ 0, 0 }, { 7, 0 }, 7, 1.5f * pi, pi);
    corners[6] = cornerPath ({ 14, 7 }, { 7, 7 }, 7, 0.5f * pi, 0.0f);
    corners[7] = cornerPath ({ 0, 7 }, { 0, 0 }, 7, pi, 0.5f * pi);
    work.setUsingNonZeroWinding (true);
}

// The corners are never scaled down, so the bar should be at least 8 px high, and 16 px wide when
// both ends are rounded.
void NoteShapeCache::appendOuter (juce::Path& p, juce::Rectangle<float> b, int leftKind, int rightKind) const
{
    const float x = b.getX(), y = b.getY(), r = b.getRight(), bottom = b.getBottom();
    // Clockwise: top-left, top edge, right side, bottom edge, left side.
    if (leftKind == 0)
        appendCorner (p, corners[0], { x, y }, true);
    else
        p.startNewSubPath (x, y);

    if (rightKind == 2)
        appendCorner (p, corners[2], { r - 16.0f, y }, false);
    else
        p.lineTo (r, y);

    if (rightKind == 3)
    {
        p.lineTo (r, bottom - 8.0f);
        appendCorner (p, corners[3], { r - 8.0f, bottom - 8.0f }, false);
    }
    else
        p.lineTo (r, bottom);

    if (leftKind == 1)
        appendCorner (p, corners[1], { x, bottom - 8.0f }, false);
    else
        p.lineTo (x, bottom);
    p.closeSubPath();
}

void NoteShapeCache::appendInner (juce::Path& p, juce::Rectangle<float> b, int leftKind, int rightKind) const
{
    // The 1 px inset and the radius of 7 keep the top arcs concentric with the outer ones: x + 1 +
    // 7 equals x + 8.
    const auto in = b.reduced (1.0f);
    const float x = in.getX(), y = in.getY(), r = in.getRight(), bottom = in.getBottom();
    // Counter-clockwise, so the pair leaves a ring under non-zero winding.
    p.startNewSubPath (x, leftKind == 0 ? y + 7.0f : y);
    if (leftKind == 1)
    {
        p.lineTo (x, bottom);
        p.lineTo (x + 7.0f, bottom);
    }
    else
        p.lineTo (x, bottom);
    p.lineTo (rightKind == 3 ? r - 7.0f : r, bottom);
    if (rightKind == 3)
        appendCorner (p, corners[7], { r, bottom - 7.0f }, false);
    p.lineTo (r, rightKind == 2 ? y + 7.0f : y);
    if (rightKind == 2)
        appendCorner (p, corners[6], { r - 14.0f, y }, false);
    if (leftKind == 0)
        appendCorner (p, corners[4], { x, y }, false);
    p.closeSubPath();
}

const juce::Path& NoteShapeCache::makeShape (juce::Rectangle<float> bar, int leftKind, int rightKind)
{
    work.clear();
    appendOuter (work, bar, leftKind, rightKind);
    return work;
}

const juce::Path& NoteShapeCache::makeRing (juce::Rectangle<float> bar, int leftKind, int rightKind)
{
    work.clear();
    appendOuter (work, bar, leftKind, rightKind);
    appendInner (work, bar, leftKind, rightKind);
    return work;
}

void drawShadowForRectangle (juce::Graphics& g, juce::Colour colour, int radius, juce::Rectangle<int> targetArea,
                             bool fillCentre)
{
    juce::ColourGradient cg (colour, 0, 0, colour.withAlpha (0.0f), 0, 0, false);
    // Alpha falls with the square of the distance left: the stop at 0.5 or so carries about a
    // quarter of the colour's alpha.
    for (float i = 0.05f; i < 1.0f; i += 0.1f)
        cg.addColour (1.0 - i, colour.withMultipliedAlpha (i * i));

    const float r = (float) radius;
    // The glow starts half a radius inside the target and is 1.5 radii wide, so it ends one radius
    // outside: radius 8 gives 4 px in and 8 px out. A target no wider or no higher than the radius
    // leaves an empty area and draws nothing.
    const auto area = targetArea.toFloat().reduced (r * 0.5f);
    if (area.isEmpty())
        return;

    const float side = r * 1.5f;
    auto corner = [&] (float cx, float cy, juce::Rectangle<float> box)
    {
        cg.isRadial = true;
        cg.point1 = { cx, cy };
        cg.point2 = { cx + side, cy };
        g.setGradientFill (cg);
        g.fillRect (box);
    };
    corner (area.getX(), area.getY(), { area.getX() - side, area.getY() - side, side, side });
    corner (area.getRight(), area.getY(), { area.getRight(), area.getY() - side, side, side });
    corner (area.getX(), area.getBottom(), { area.getX() - side, area.getBottom(), side, side });
    corner (area.getRight(), area.getBottom(), { area.getRight(), area.getBottom(), side, side });

    // Edges and corners reuse one gradient, changing only its type and end points. Their boxes
    // meet without overlapping, so the translucent colour is not laid down twice.
    auto edge = [&] (juce::Point<float> from, juce::Point<float> to, juce::Rectangle<float> box)
    {
        cg.isRadial = false;
        cg.point1 = from;
        cg.point2 = to;
        g.setGradientFill (cg);
        g.fillRect (box);
    };
    edge ({ 0, area.getY() }, { 0, area.getY() - side }, { area.getX(), area.getY() - side, area.getWidth(), side });
    edge ({ 0, area.getBottom() }, { 0, area.getBottom() + side }, { area.getX(), area.getBottom(), area.getWidth(), side });
    edge ({ area.getX(), 0 }, { area.getX() - side, 0 }, { area.getX() - side, area.getY(), side, area.getHeight() });
    edge ({ area.getRight(), 0 }, { area.getRight() + side, 0 }, { area.getRight(), area.getY(), side, area.getHeight() });

    if (fillCentre)
    {
        g.setColour (colour);
        g.fillRect (area);
    }
}

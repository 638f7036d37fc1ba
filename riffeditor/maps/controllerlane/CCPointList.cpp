/*
 * Collects the mouse positions of one stroke in one of two lists. In snap mode setPoint writes
 * grid positions directly and evaluateAll derives the screen points from them; in freehand mode
 * setPoint edits the screen points, and simplifyDrawnStroke derives the positions. Both lists are
 * kept sorted from left to right, which the binary searches rely on.
 */
#include "riffeditor/maps/controllerlane/CCPointList.h"

#include <algorithm>
#include <cmath>

CCPointList::CCPointList (VTRiffer& r, ToPosition toPos, ToScreen toScr)
    : riffer (r), toPosition (std::move (toPos)), toScreen (std::move (toScr))
{
}

PointPosition CCPointList::toPointPosition (juce::Point<int> point) const
{
    auto pos = toPosition (point.toFloat());
    if (snapToGrid)
    {
        const int grid = std::max (1, riffer.getGridTicks());
        // With a grid of 120, tick 250 becomes 240.
        pos.tick = (pos.tick / grid) * grid;
    }
    return pos;
}

void CCPointList::setPoint (juce::Point<int> c, juce::Point<int> p)
{
    if (snapToGrid)
    {
        auto pos = toPointPosition (c);
        pos.tick = juce::jlimit (0, std::max (0, (int) riffer.getLengthTicks() - 1), pos.tick);
        // Finds the first position at or after the tick, so a repeated tick changes its value and
        // a new one goes in at its sorted place.
        auto it = std::lower_bound (positions.begin(), positions.end(), pos.tick,
                                    [] (const PointPosition& e, int tick) { return e.tick < tick; });
        if (it != positions.end() && it->tick == pos.tick)
            it->value = pos.value;
        else
            positions.insert (it, pos);
        return;
    }

    const auto point = c.toFloat();
    if (screenPoints.empty())
    {
        screenPoints.push_back (point);
        return;
    }
    // A purely vertical move changes the height of the point in that column, since two points may
    // not share an x.
    if (c.x == p.x)
    {
        auto it = std::find_if (screenPoints.begin(), screenPoints.end(), [&] (auto& s) { return (int) s.x == c.x; });
        if (it != screenPoints.end())
            it->y = point.y;
        return;
    }
    const bool right = c.x > p.x;
    // The ground between the two mouse positions is cleared before the new point goes in. With
    // points at 10, 20, 30 and 40, a move from 40 back to 15 erases 20 and 30, returns index 1,
    // and inserts there, leaving 10, 15 and 40.
    const size_t pos = right ? eraseBetween ((float) p.x, (float) c.x) : eraseBetween ((float) c.x, (float) p.x);
    if (pos == screenPoints.size())
        screenPoints.push_back (point);
    else if (right && (int) screenPoints[pos].x == c.x)
        screenPoints[pos].y = point.y;
    else if (! right && pos > 0 && (int) screenPoints[pos - 1].x == c.x)
        screenPoints[pos - 1].y = point.y;
    else
        screenPoints.insert (screenPoints.begin() + (std::ptrdiff_t) pos, point);
}

size_t CCPointList::eraseBetween (float a, float b)
{
    auto first = std::lower_bound (screenPoints.begin(), screenPoints.end(), a, [] (auto& s, float x) { return s.x < x; });
    if (first != screenPoints.end() && first->x == a)
        ++first;
    auto last = first;
    while (last != screenPoints.end() && last->x < b)
        ++last;
    first = screenPoints.erase (first, last);
    return (size_t) (std::lower_bound (first, screenPoints.end(), b, [] (auto& s, float x) { return s.x < x; }) - screenPoints.begin());
}

std::vector<float> CCPointList::computeSegmentAngles() const
{
    std::vector<float> angles;
    for (size_t i = 1; i < screenPoints.size(); ++i)
    {
        const auto& a = screenPoints[i - 1];
        const auto& b = screenPoints[i];
        // Needs neighbouring points with different x, or the slope would divide by zero; setPoint
        // keeps them apart.
        angles.push_back (std::atan ((b.y - a.y) / (b.x - a.x)));
    }
    return angles;
}

void CCPointList::simplifyDrawnStroke()
{
    positions.clear();
    const size_t n = screenPoints.size();
    if (n == 0)
        return;
    positions.push_back (toPosition (screenPoints.front()));
    if (n == 1)
        return;
    if (n <= 3)
    {
        positions.push_back (toPosition (screenPoints.back()));
        return;
    }

    const auto angles = computeSegmentAngles();
    float sum = 0.0f;
    size_t kept = 0;
    for (size_t i = 0; i + 2 < n; ++i)
    {
        // Adds up signed turns, so small wobbles cancel out. Segment angles of 0, 0.03 and 0.06
        // add up to 0.06, enough to keep the point if it is also over 80 pixels from the last kept
        // one. A turn made too early stays in the sum.
        sum += angles[i + 1] - angles[i];
        const float d = screenPoints[kept].getDistanceFrom (screenPoints[i + 1]);
        if (std::abs (sum) >= 0.05f && d > 80.0f)
        {
            positions.push_back (toPosition (screenPoints[i + 1]));
            sum = 0.0f;
            kept = i + 1;
        }
    }
    positions.push_back (toPosition (screenPoints.back()));
}

const std::vector<juce::Point<float>>& CCPointList::evaluateAll()
{
    if (snapToGrid)
    {
        screenPoints.clear();
        for (const auto& p : positions)
            screenPoints.push_back (toScreen (p));
    }
    return screenPoints;
}

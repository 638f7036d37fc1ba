/*
 * Checks how the point list of a drawn controller stroke takes in mouse positions and thins them
 * out. Each setPoint call gets the new and the previous position, replaces what lies between them
 * and keeps the list ordered by x. Simplifying then reduces the screen points to the few positions
 * that carry the shape. With grid snapping, the positions are filled directly during the stroke.
 */
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/controllerlane/CCPointList.h"

#include <gtest/gtest.h>

namespace
{
/** A map of 1 tick per pixel from x = 10, and value = y, so positions read off directly. */
struct StrokeFixture : ::testing::Test
{
    VQGRiffer riffer { RifferLinks {} };
    CCPointList list { riffer,
                       [] (const juce::Point<float>& p) { return PointPosition { (int) (p.x - 10.0f), p.y }; },
                       [] (const PointPosition& p) { return juce::Point<float> ((float) p.tick + 10.0f, p.value); } };

    void stroke (std::initializer_list<juce::Point<int>> points)
    {
        // The first point is its own predecessor, as on a mouse press, so it covers no stretch and
        // replaces nothing.
        auto previous = *points.begin();
        for (auto p : points)
        {
            list.setPoint (p, previous);
            previous = p;
        }
    }
    std::vector<int> ticks() const
    {
        std::vector<int> t;
        for (auto& p : list.positions)
            t.push_back (p.tick);
        return t;
    }
    std::vector<float> xs() const
    {
        std::vector<float> x;
        for (auto& p : list.screenPoints)
            x.push_back (p.x);
        return x;
    }
};

TEST_F (StrokeFixture, ClicksShortStrokesAndStraightLinesKeepTheirEnds)
{
    stroke ({ { 50, 20 } });
    list.simplifyDrawnStroke();
    EXPECT_EQ (ticks(), (std::vector<int> { 40 }));

    for (auto points : { std::vector<juce::Point<int>> { { 10, 5 }, { 30, 6 } },
                         std::vector<juce::Point<int>> { { 10, 5 }, { 30, 6 }, { 50, 60 } } })
    {
        // Only the screen points are cleared. The ticks expected below show that the positions of
        // the earlier stroke do not survive simplifying.
        list.screenPoints.clear();
        auto previous = points.front();
        for (auto p : points) { list.setPoint (p, previous); previous = p; }
        list.simplifyDrawnStroke();
        // The second stroke has a steep bend at x = 30, yet so short a stroke keeps just its ends:
        // ticks 0 and 40.
        EXPECT_EQ (ticks(), (std::vector<int> { 0, points.back().x - 10 }));
    }

    list.screenPoints.clear();
    // x stays even, so x / 2 is exact and each step is 8 across and 4 down. Any point kept besides
    // the ends would come from the simplifying itself.
    for (int x = 10; x <= 1000; x += 8)   // a line with no pixel rounding along it
        list.setPoint ({ x, x / 2 }, { std::max (10, x - 8), std::max (10, x - 8) / 2 });
    list.simplifyDrawnStroke();
    EXPECT_EQ (list.positions.size(), 2u);
}

TEST_F (StrokeFixture, ABendIsKeptOnlyWhereItTurnedFarEnoughFromTheLastKeptPoint)
{
    // Flat for 300 px, then rising at 45 degrees for 300 px.
    juce::Point<int> previous { 10, 100 };
    for (int x = 10; x <= 610; x += 10)
    {
        juce::Point<int> p { x, x <= 310 ? 100 : 100 + (x - 310) };
        list.setPoint (p, previous);
        previous = p;
    }
    list.simplifyDrawnStroke();
    // Tick 300 is the corner at x = 310. The points along the two straight parts all go.
    EXPECT_EQ (ticks(), (std::vector<int> { 0, 300, 600 }));
}

TEST_F (StrokeFixture, TheLastPassOverAStretchWinsAndVerticalMovesOnlyReshape)
{
    stroke ({ { 10, 1 }, { 20, 1 }, { 30, 1 }, { 40, 1 }, { 50, 1 } });
    stroke ({ { 50, 1 }, { 35, 9 }, { 15, 9 } });
    // The second stroke runs leftwards from 50 to 15 and removes 40, 30 and 20 on its way. The
    // points at 10 and 50 are not between its positions and stay.
    EXPECT_EQ (xs(), (std::vector<float> { 10, 15, 35, 50 }));
    stroke ({ { 15, 9 }, { 45, 3 } });
    EXPECT_EQ (xs(), (std::vector<float> { 10, 15, 45, 50 }));

    list.setPoint ({ 45, 70 }, { 45, 3 });
    EXPECT_EQ (xs(), (std::vector<float> { 10, 15, 45, 50 }));
    EXPECT_EQ (list.screenPoints[2].y, 70.0f);
    list.setPoint ({ 47, 70 }, { 47, 3 });   // no point at that x: nothing changes
    EXPECT_EQ (xs().size(), 4u);
}

TEST_F (StrokeFixture, SnappedPositionsCollapseIntoGridStepsAndStayInsideTheRiff)
{
    list.snapToGrid = true;
    const int grid = riffer.getGridTicks();
    list.setPoint ({ 10 + grid + 1, 5 }, { 10 + grid + 1, 5 });
    // Half a grid step further still snaps to the same grid line, so the position is overwritten
    // and the later value, 9, wins.
    list.setPoint ({ 10 + grid + grid / 2, 9 }, { 10 + grid + 1, 5 });
    ASSERT_EQ (list.positions.size(), 1u);
    EXPECT_EQ (list.positions[0].tick, grid);
    EXPECT_EQ (list.positions[0].value, 9.0f);

    list.setPoint ({ -500, 1 }, { 10, 1 });
    list.setPoint ({ 10 + riffer.getLengthTicks() + 5000, 1 }, { 10, 1 });
    // Positions outside the riff are clamped to its first and last tick. The last tick is kept
    // even if it is off the grid, and the snapped position in between survives the long move
    // across it.
    EXPECT_EQ (ticks(), (std::vector<int> { 0, grid, riffer.getLengthTicks() - 1 }));
    EXPECT_EQ (list.evaluateAll().size(), 3u);

    list.positions.clear();
    EXPECT_TRUE (list.evaluateAll().empty());
}
} // namespace

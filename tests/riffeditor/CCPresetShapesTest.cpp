// The controller lane's curve presets as edits of the riff, without a window.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/controllerlane/CCPresetShapes.h"

#include <gtest/gtest.h>

namespace
{
// A plain copy of a point's values, which stays valid after the lane's points are replaced.
struct Shaped
{
    int tick;
    float value;
    int curveType;
};

struct CCPresetShapes : ::testing::Test
{
    CCPresetShapes() { riffer.stopGeneratorThread(); }

    std::vector<Shaped> shape (int preset, int lane, TickRange range)
    {
        // The transaction is opened here, not left to the preset, so one call of shape is one undo
        // step under the preset's name.
        model.beginNewTransaction (ccPresets::transactionName (preset), true);
        ccPresets::buildPresetShape (riffer, preset, lane, range);
        std::vector<Shaped> out;
        // Collects the whole lane, not just the span, so leftovers of an earlier shape would show
        // up in the caller's count.
        for (const auto& p : riffer.getRiff().getControllerLane (lane)->getPoints())
            out.push_back ({ p->tick, p->value, p->curveType });
        return out;
    }
    // Refers to a point held by the lane, so it must be used before the next shape replaces that
    // point.
    const ControlPoint& point (int lane, size_t i) { return *riffer.getRiff().getControllerLane (lane)->getPoints()[i]; }

    VQGRiffer riffer { RifferLinks {} };
    RiffEditModel& model = riffer.getEditModel();
};

TEST_F (CCPresetShapes, HoldKeepsSixtyThreePercentAndDropsAtTheEnd)
{
    const auto points = shape (ccPresets::hold, 2, { 960, 1920 });
    ASSERT_EQ (points.size(), 2u);
    // The first point sits one tick after the start of the range. Its value is 0.63 * 127 = 80.01,
    // held as a stair until the drop to 0 at the range's end.
    EXPECT_EQ (points[0].tick, 961);
    EXPECT_FLOAT_EQ (points[0].value, 0.63f * 127.0f);
    EXPECT_EQ (points[1].tick, 1920);
    EXPECT_EQ (points[1].value, 0.0f);
    EXPECT_EQ (points[0].curveType, 0);
    EXPECT_EQ (points[1].curveType, 0);
    EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "CC - Hold");
}

TEST_F (CCPresetShapes, ShapesPlacePointsAndAnchorsAndEndOnAStair)
{
    // start 1000, length 960: t(0.125) = 1120, t(0.25) = 1240, t(0.375) = 1360.
    const TickRange span { 1000, 1960 };
    // The anchor pairs are the index of the point that begins the segment, then the expected tick
    // and value of the anchor.
    struct Case
    {
        int preset, lane;
        std::vector<std::pair<int, float>> points;
        std::vector<std::pair<size_t, std::pair<int, float>>> anchors;
    };
    const float m = 127.0f, b = 100.0f;   // lane 2's and the bend lane's maximum
    // Anchors are placed as a share of their segment. The first rise of exp1 is 480 ticks long, so
    // 312 is 0.65 of it, and the fall's 273 is about 0.57. The same shares of exp2's 240 ticks
    // give 156 and 136. The peaks of exp1 and exp2 are 100 although the lane goes up to 127, while
    // release reaches the full maximum.
    const Case cases[] = {
        { ccPresets::exp1, 2, { { 1000, 0 }, { 1480, 100 }, { 1960, 0 } },
          { { 0, { 1000 + 312, 37.0f } }, { 1, { 1480 + 273, 74.0f } } } },
        { ccPresets::exp2, 2, { { 1000, 0 }, { 1240, 100 }, { 1720, 100 }, { 1960, 0 } },
          { { 0, { 1000 + 156, 37.0f } }, { 2, { 1720 + 136, 74.0f } } } },
        { ccPresets::bend, 0, { { 1000, b }, { 1120, b }, { 1240, 0 } },
          { { 1, { 1120 + 30, 0.37f * b } } } },
        { ccPresets::release, 2, { { 1000, 0 }, { 1120, m }, { 1240, m }, { 1360, 0 } },
          { { 0, { 1000 + 90, 0.37f * m } }, { 2, { 1240 + 30, 0.37f * m } } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (ccPresets::transactionName (c.preset));
        // The cases share the riff and the span. Release ends at 1360, yet its lane must hold just
        // its four points, so a preset clears the whole span it was given and not only the part it
        // draws on, such as exp2's points at 1720 and 1960.
        const auto points = shape (c.preset, c.lane, span);
        ASSERT_EQ (points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ (points[i].tick, c.points[i].first) << i;
            EXPECT_FLOAT_EQ (points[i].value, c.points[i].second) << i;
            // The last point has no segment of its own to shape, so it is a stair (0), and the
            // ones before it are curves (1).
            EXPECT_EQ (points[i].curveType, i + 1 == points.size() ? 0 : 1) << i;
        }
        for (const auto& [index, anchor] : c.anchors)
        {
            // One tick of tolerance allows for shares that do not fall on a whole tick.
            EXPECT_NEAR (point (c.lane, index).anchorTick, anchor.first, 1) << index;
            EXPECT_NEAR (point (c.lane, index).anchorValue, anchor.second, 0.01f) << index;
        }
    }
}

TEST_F (CCPresetShapes, AShapeReplacesThePointsOfItsSpanOnlyAndUndoesInOneStep)
{
    auto& lane = *riffer.getRiff().getControllerLane (2);
    for (int tick : { 500, 1000, 1500, 1960, 2500 })
        lane.insertPoint (riffer.createControlPoint (2, tick, 50.0f, 0));
    shape (ccPresets::exp1, 2, { 1000, 1960 });
    std::vector<int> ticks;
    for (const auto& p : lane.getPoints())
        ticks.push_back (p->tick);
    // Both ends belong to the span: the old points at 1000 and 1960 are replaced and 1500 is
    // removed, while 500 and 2500 lie outside and stay.
    EXPECT_EQ (ticks, (std::vector<int> { 500, 1000, 1480, 1960, 2500 }));
    model.undo();
    EXPECT_EQ (lane.getPoints().size(), 5u);
    EXPECT_EQ (lane.getPoints()[2]->tick, 1500);
}

TEST_F (CCPresetShapes, NoteSpansMergeTouchingAndOverlappingOnesAndDropShortOnes)
{
    struct Case
    {
        const char* what;
        std::vector<TickRange> notes, expected;
    };
    // Spans are merged from left to right while the next one begins no later than the current end:
    // 0 to 480 and 240 to 720 give 0 to 720, and 700 to 800 extends that to 800. A gap of a single
    // tick already separates them. Spans of 3 ticks or fewer are dropped.
    const Case cases[] = {
        { "a single long note", { { 0, 480 } }, { { 0, 480 } } },
        { "a single 3-tick note", { { 0, 3 } }, {} },
        { "equal spans are skipped", { { 0, 480 }, { 0, 480 } }, { { 0, 480 } } },
        { "touching spans merge", { { 0, 480 }, { 480, 960 } }, { { 0, 960 } } },
        { "overlapping spans merge", { { 0, 480 }, { 240, 720 }, { 700, 800 } }, { { 0, 800 } } },
        { "a gap keeps them apart", { { 0, 480 }, { 481, 960 } }, { { 0, 480 }, { 481, 960 } } },
        { "short spans are dropped", { { 0, 480 }, { 600, 602 }, { 700, 1000 } }, { { 0, 480 }, { 700, 1000 } } },
        { "a reversed note is empty", { { 500, 100 } }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<RiffNotePtr> notes;
        for (const auto& r : c.notes)
        {
            // The notes are not added to the riff, since merging works on the list it is given.
            // The end is set afterwards because createToneNote takes only a start, which also
            // allows the reversed case.
            auto n = riffer.createToneNote (r.begin, 100, 2, 3);
            n->endTick = r.end;
            notes.push_back (n);
        }
        const auto spans = ccPresets::mergeNoteSpans (notes);
        ASSERT_EQ (spans.size(), c.expected.size());
        for (size_t i = 0; i < spans.size(); ++i)
        {
            EXPECT_EQ (spans[i].begin, c.expected[i].begin);
            EXPECT_EQ (spans[i].end, c.expected[i].end);
        }
    }
}

TEST_F (CCPresetShapes, PresetsOnALaneTheRiffLacksChangeNothing)
{
    for (int preset = 1; preset < ccPresets::numPresets; ++preset)
        for (int lane : { -1, 129, 100000, -7 })
            ccPresets::buildPresetShape (riffer, preset, lane, { 0, 960 });
    EXPECT_FALSE (model.canUndo());
    // A preset number without a name gives an empty string and not a null pointer, so callers can
    // use the result directly.
    EXPECT_STREQ (ccPresets::transactionName (6), "");
    EXPECT_STREQ (ccPresets::transactionName (-1), "");
}
} // namespace

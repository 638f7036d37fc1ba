/*
 * Drives a ScoreHeadComponent with hand-built mouse events and direct timer calls, and checks its
 * bar and beat marks, play position, loop range, scrolling and painting. The fixture owns the
 * scale, the flags and the play position, and the ruler works on them through pointers, so a test
 * changes a value and calls layOut() to bring the ruler up to date. Positions set by the user go
 * from the ruler to the riffer as a pending move, which updateForBlock() takes over. Positions
 * reported by the player come back through the ruler's timers.
 */
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"
#include "support/GuiTestSupport.h"
#include "tests/riffeditor/RiffViewTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace vgk::test::riffviews;

// Puts about 224 px in a 4/4 bar and so about 14 px in a 1/16 step, which just meets the smallest
// width for a grid line. The scale factors in the tests are chosen around that.
constexpr float pptAtZoom1 = riffScale::pixelsPerTickAtZoom1;
constexpr int quarterGrid = 2;     // the 1/4 note grid: 480 ticks
constexpr int sixteenthGrid = 4;   // 120 ticks

/** A ruler over a 16-bar 4/4 riff in an 800 px viewport, as the riff viewer builds it. */
struct RulerFixture : vgk::test::GuiTest
{
    // Order matters here: the ruler is built from the riffer and from pointers to the fields above
    // it, and the host's viewport shows the ruler. Destruction in reverse takes the host down
    // first, then the ruler, then what it points to.
    VQGRiffer riffer { RifferLinks {} };
    float ppt = pptAtZoom1, zoom = 1.0f;
    const float iconMinZoom = 0.08f;
    bool autoScrollLinked = false, autoScrollFlag = false;
    int refreshes = 0, positionChanges = 0, playPosition = 0;
    RiffAutoScrollSwitch scrollSwitch { &autoScrollFlag, [this] { ++refreshes; } };
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &autoScrollLinked, &scrollSwitch,
                               &playPosition, [this] { ++positionChanges; } };
    std::unique_ptr<ViewportHost> host;

    RulerFixture()
    {
        riffer.stopGeneratorThread();
        layOut();
    }

    /** Sizes the ruler to the riff at the current scale, as the frame does after a zoom. */
    void layOut (int viewWidth = 800)
    {
        // The 20 px are the margins: ticks start 10 px from the left edge, and the same space is
        // left at the end.
        ruler.setSize ((int) std::ceil (riffer.getLengthTicks() * ruler.getPixelsPerTick()) + 20, MapHeadComponent::preferredHeight);
        // The host is made once, and only after the ruler has its width, because its constructor
        // reads that width for the scroll range.
        if (host == nullptr)
            host = std::make_unique<ViewportHost> (ruler, viewWidth, MapHeadComponent::preferredHeight);
        host->viewport->setSize (viewWidth, MapHeadComponent::preferredHeight);
        host->horizontal.setSize (viewWidth, 12);
        // This also returns the view to its left end, so each layout starts at tick 0. The bar
        // grid is rebuilt after it because the grid depends on the part that is visible.
        host->refreshRange (ruler);
        ruler.updateBarGrid();
    }

    float xOf (int tick) const { return ruler.tickToX (tick); }
    // Heights inside the two rows that take the mouse, measured from the bottom edge: the play
    // position row and, above it, the loop row.
    float positionRowY() const { return (float) ruler.getHeight() - 7.0f; }
    float loopRowY() const { return (float) ruler.getHeight() - 22.0f; }

    // Sends a move before the press, as a real mouse would, and remembers the point because the
    // later drag and release events must carry it as their mouse-down position.
    void press (float x, float y)
    {
        ruler.mouseMove (mouseEventAt (ruler, { x, y }));
        ruler.mouseDown (mouseEventAt (ruler, { x, y }, left()));
        pressPoint = { x, y };
    }
    void dragTo (float x, float y) { ruler.mouseDrag (mouseEventAt (ruler, { x, y }, left(), 1, true, pressPoint)); }
    void release (float x, float y) { ruler.mouseUp (mouseEventAt (ruler, { x, y }, {}, 1, true, pressPoint)); }

    // Keep x at zero or more: mouseEventAt() takes a negative x to mean that no press point was
    // given and uses the current position.
    juce::Point<float> pressPoint;
};

// The number of bars between labels doubles until they are wide enough apart. At 8 px a bar the
// spacing goes 8, 16, 32 and passes the threshold of 30, so every fourth bar gets a number.
TEST_F (RulerFixture, BarLabelStrideFollowsTheMetreAndTheBarWidth)
{
    struct Case { int numerator, denominator; float barPx; int stridePx; std::vector<int> firstBars; };
    const Case cases[] = {
        { 4, 4, 20.0f, 40, { 0, 2, 4 } },     // threshold 30: every second bar numbered (1, 3, 5)
        { 4, 4, 8.0f, 32, { 0, 4, 8 } },
        { 4, 4, 30.0f, 30, { 0, 1, 2 } },
        { 1, 4, 20.0f, 20, { 0, 1, 2 } },     // 1/4: threshold 14
        { 1, 4, 10.0f, 20, { 0, 2, 4 } },
        { 3, 4, 20.0f, 40, { 0, 2, 4 } },     // threshold 30 (14 x 3 = 42 is capped)
    };
    for (const auto& c : cases)
    {
        // The metre comes first because it sets the ticks per bar that the scale is worked out
        // from.
        riffer.setTimeSignature (c.numerator, c.denominator, true);
        // The small extra keeps a bar meant to be 30 px from being cut to 29 when it is turned
        // into whole pixels.
        ppt = (c.barPx + 0.001f) / (float) riffer.getTicksPerMeasure();
        layOut();
        EXPECT_EQ (ruler.getBarStridePx(), c.stridePx) << c.numerator << "/" << c.denominator << " at " << c.barPx;
        ASSERT_GE (ruler.getBarNumbers().size(), 3u);
        EXPECT_EQ (std::vector<int> (ruler.getBarNumbers().begin(), ruler.getBarNumbers().begin() + 3), c.firstBars);
    }
}

// At a quarter of the normal scale a 1/16 step is about 3.5 px, so it doubles twice, to 480 ticks
// and 14 px. At double scale it stays at 120, since the step never gets finer than the chosen
// grid.
TEST_F (RulerFixture, GridStepDoublesUntilItIsFourteenPixelsWide)
{
    riffer.setQuantize (sixteenthGrid);
    struct Case { float scale; int step; };
    for (const auto& c : { Case { 1.0f, 120 }, Case { 0.5f, 240 }, Case { 0.25f, 480 }, Case { 2.0f, 120 } })
    {
        ppt = pptAtZoom1 * c.scale;
        layOut();
        const auto& ticks = ruler.getGridLineTicks();
        ASSERT_GE (ticks.size(), 2u) << c.scale;
        EXPECT_EQ (ticks[1] - ticks[0], c.step) << c.scale;
        // The first line lies one step after the first visible tick, not on it.
        EXPECT_EQ (ticks[0], ruler.getFirstVisibleTick() + c.step);
        EXPECT_FLOAT_EQ (ruler.getGridLineXs()[0], xOf (ticks[0]));
    }
}

// Even the largest positive scale here gives a 4/4 bar of 0.0004 x 1920 = 0.768 px, which is 0 as
// a whole number. Doubling 0 would never reach the label threshold, so the stride needs a lower
// bound, and so do zero, negative and NaN scales.
TEST_F (RulerFixture, BarsNarrowerThanAPixelNeitherDivideByZeroNorLoopForever)
{
    riffer.setNumMeasures (999);
    for (const float scale : { 0.0f, 1.0e-7f, 1.0e-5f, 4.0e-4f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        ppt = scale;
        layOut();
        EXPECT_GE (ruler.getBarStridePx(), 30) << scale;
        EXPECT_TRUE (ruler.getGridLineXs().empty()) << scale;
        EXPECT_LE (ruler.getBarNumbers().size(), 999u);
    }
}

// The first layout must produce marks, or the empty lists after the second would prove nothing.
// What is tested is that marks from an earlier pass do not linger when a pass finds no line to
// draw.
TEST_F (RulerFixture, APassWithNoGridLineClearsTheBeatMarks)
{
    riffer.setQuantize (sixteenthGrid);
    ppt = pptAtZoom1;
    layOut();
    ASSERT_FALSE (ruler.getBeatLineXs().empty());
    ASSERT_FALSE (ruler.getBeatLabelBeats().empty());

    ppt = pptAtZoom1 / 64.0f;    // a bar of 3.5 px: no grid step reaches 14 px
    layOut();
    EXPECT_TRUE (ruler.getGridLineXs().empty());
    EXPECT_TRUE (ruler.getBeatLineXs().empty());
    EXPECT_TRUE (ruler.getBeatLabelBeats().empty());
    EXPECT_FALSE (ruler.showsBeatLabels());
}

// A beat is about 56 px at normal scale, 34 px at 0.6 and 168 px at 3, so just the middle case
// falls short of 36.
TEST_F (RulerFixture, BeatLabelsNeedThirtySixPixelBeatsAndSkipBarStarts)
{
    struct Case { float scale; bool labels; };
    for (const auto& c : { Case { 1.0f, true }, Case { 0.6f, false }, Case { 3.0f, true } })
    {
        ppt = pptAtZoom1 * c.scale;
        layOut();
        EXPECT_EQ (ruler.showsBeatLabels(), c.labels) << c.scale;
    }
    ppt = pptAtZoom1;
    layOut();
    const auto& beats = ruler.getBeatLabelBeats();
    // Beats count from 0 across the whole riff. Beats 0 and 4 start bars in 4/4 and are left out.
    EXPECT_EQ (std::vector<int> (beats.begin(), beats.begin() + 4), (std::vector<int> { 1, 2, 3, 5 }));
    // Beat 6 is bar 2, beat 3: its label reads "2-3" and is painted in the ruler's text colour.
    const auto image = vgk::test::snapshot (ruler);
    // Beat 6 is at tick 2880, and the 10 px are the ruler's left margin. The box reaches 12 px to
    // either side of it, enough to catch the label's digits without relying on exact glyph shapes.
    const int x = (int) (6 * 480 * ppt + 10.0f);
    EXPECT_GT (vgk::test::countPixels (image, { x - 12, ruler.getHeight() - 26, 24, 11 },
                                       [] (juce::Colour c) { return c.getBrightness() > 0.6f; }), 10);
}

// Snapping goes to the nearest grid line, so 700 becomes 480 and 1300 becomes 1440. Clamping comes
// afterwards, because the end of the riff is itself a grid line: 7680 would survive the snap but
// is one past the last playable tick.
TEST_F (RulerFixture, PressesAndDragsSnapThenClampToThePlayableRiff)
{
    riffer.setQuantize (quarterGrid);
    riffer.setNumMeasures (4);
    ppt = 0.05f;
    layOut (1000);
    ASSERT_EQ (riffer.getLengthTicks(), 7680);
    struct Case { int pressTick, dragTick, afterPress, afterDrag; };
    const Case cases[] = {
        { 700, 700, 480, 480 },
        { 7680, 7680, 7679, 7679 },      // snapped to 7680, then clamped
        { 7900, 7900, 7679, 7679 },
        { 100, -300, 0, 0 },
        { 1000, 1300, 960, 1440 },
    };
    for (const auto& c : cases)
    {
        press (xOf (c.pressTick), positionRowY());
        EXPECT_EQ (playPosition, c.afterPress) << c.pressTick;
        dragTo (xOf (c.dragTick), positionRowY());
        EXPECT_EQ (playPosition, c.afterDrag) << c.dragTick;
        release (xOf (c.dragTick), positionRowY());
        EXPECT_EQ (riffer.getPendingUserPosition(), c.afterDrag);
        // The riffer already reports the pending move as its position, although no audio block has
        // run yet.
        EXPECT_EQ (riffer.getPlayPositionInTicks(), c.afterDrag);
    }
}

// The second argument of setPlayPosition() tells who moved: false for the user, true for the
// player. Just the user's move is handed to the riffer, as sending the player's own position back
// would make it seek to where it had been.
TEST_F (RulerFixture, AUserMoveIsHandedToThePlayerAndSwitchesAutoScrollOnWhenLinked)
{
    autoScrollLinked = true;
    ruler.setPlayPosition (960, false);
    EXPECT_EQ (riffer.getPendingUserPosition(), 960);
    EXPECT_TRUE (autoScrollFlag);
    EXPECT_EQ (refreshes, 1);

    riffer.updateForBlock();   // the audio thread takes the move and seeks there
    EXPECT_EQ (riffer.getPendingUserPosition(), -1);
    EXPECT_EQ (riffer.getPlayPositionInTicks(), 960);
    EXPECT_TRUE (riffer.isRepositioned());

    // A move the player reports is not sent back.
    positionChanges = 0;
    ruler.setPlayPosition (480, true);
    EXPECT_EQ (positionChanges, 1);
    EXPECT_EQ (riffer.getPendingUserPosition(), -1);

    // The reposition watch takes the player's position and clears the flag.
    ruler.timerCallback (MapHeadComponent::repositionTimer);
    // The ruler was last set to 480, so reading 960 shows that the value came from the riffer.
    EXPECT_EQ (playPosition, 960);
    EXPECT_FALSE (riffer.isRepositioned());
}

// A tick closer than 40 px to an edge of the view, or outside it, is centred. The new start is
// then limited to the content: x = 300 would give 300 - 400 = -100 and becomes 0, and near the end
// the view stops 800 px before the content's right edge.
TEST_F (RulerFixture, EnsureTickVisibleCentresOrShowsTheEnd)
{
    ppt = pptAtZoom1;
    layOut (800);
    struct Case { int viewStart, x, expectedStart; };
    const int contentWidth = ruler.getWidth();
    const Case cases[] = {
        { 0, 770, 770 - 400 },                  // 30 px from the right edge: centred
        { 0, 760, 0 },                          // exactly 40 px inside: no scroll
        { 2000, 2040, 2000 },                   // exactly 40 px inside on the left
        { 2000, 2030, 2030 - 400 },             // 30 px inside on the left: centred
        { 2000, 300, 0 },                       // near the content's start
        { contentWidth - 1200, contentWidth - 350, contentWidth - 800 },  // near the end: fully right
    };
    for (const auto& c : cases)
    {
        host->scrollTo (c.viewStart);
        // Aiming at the middle of the pixel keeps the conversion to a tick and back from slipping
        // to the pixel before.
        ruler.ensureTickVisible (ruler.xToTick ((float) c.x + 0.5f));
        EXPECT_EQ (host->viewStart(), c.expectedStart) << c.viewStart << " " << c.x;
    }
}

// At 0.05 px per tick a grid step is 24 px, so the 5 px zones around two edges a step apart do not
// overlap. The ruler's own range follows the drag, and the riffer's copy is compared after the
// release.
TEST_F (RulerFixture, LoopDragsMakeRangesEitherWayAndAreWrittenOnlyWhenChanged)
{
    riffer.setQuantize (quarterGrid);
    ppt = 0.05f;
    layOut (1000);

    // Right to left: the start follows the mouse, the end stays at the press point.
    press (xOf (4800), loopRowY());
    dragTo (xOf (3000), loopRowY());
    EXPECT_EQ (ruler.getLoopStart(), 2880);
    EXPECT_EQ (ruler.getLoopEnd(), 4800);
    dragTo (xOf (1500), loopRowY());
    EXPECT_EQ (ruler.getLoopStart(), 1440);
    release (xOf (1500), loopRowY());
    EXPECT_EQ (riffer.getLoopStart(), 1440);
    EXPECT_EQ (riffer.getLoopEnd(), 4800);

    // Left to right from a press before an older range: a new range from the press point.
    press (xOf (480), loopRowY());
    dragTo (xOf (960), loopRowY());
    EXPECT_EQ (ruler.getLoopStart(), 480);
    EXPECT_EQ (ruler.getLoopEnd(), 960);
    release (xOf (960), loopRowY());

    // The end edge is grabbed within 5 px and moved alone.
    press (xOf (960) + 3.0f, loopRowY());
    dragTo (xOf (2400), loopRowY());
    EXPECT_EQ (ruler.getLoopStart(), 480);
    EXPECT_EQ (ruler.getLoopEnd(), 2400);
    release (xOf (2400), loopRowY());

    // A click that changes nothing writes nothing (the riff's copy keeps a marker value).
    riffer.getRiff().loopStart = 12345;
    press (xOf (480) + 2.0f, loopRowY());
    release (xOf (480) + 2.0f, loopRowY());
    EXPECT_EQ (riffer.getRiff().loopStart, 12345);
}

// A press at 960 would otherwise move the position away from 0. With the lock set while playing,
// the local position, the pending move and the change callback must all stay untouched.
TEST_F (RulerFixture, ALockedPositionIgnoresTheMouse)
{
    riffer.setPositionLock (true);
    riffer.requestPlay (true);
    press (xOf (960), positionRowY());
    release (xOf (960), positionRowY());
    EXPECT_EQ (playPosition, 0);
    EXPECT_EQ (riffer.getPendingUserPosition(), -1);
    EXPECT_EQ (positionChanges, 0);
}

// The timer is fired by hand so the test does not wait for real time. One step moves the position
// by 25 px, about 214 ticks, which is not rounded to the 120-tick grid.
TEST_F (RulerFixture, DraggingPastTheViewScrollsOnTheTimer)
{
    riffer.setQuantize (sixteenthGrid);
    ppt = pptAtZoom1;
    layOut (800);
    press (xOf (0) + 100.0f, positionRowY());
    dragTo (900.0f, positionRowY());
    EXPECT_TRUE (ruler.isTimerRunning (MapHeadComponent::dragScrollTimer));
    const int before = playPosition;
    ruler.timerCallback (MapHeadComponent::dragScrollTimer);
    // max (25, 120 x ppt + 1) = 25 px a step, in ticks.
    EXPECT_EQ (playPosition, before + (int) (25 / pptAtZoom1));
    for (int i = 0; i < 40; ++i)
        ruler.timerCallback (MapHeadComponent::dragScrollTimer);
    EXPECT_GT (host->viewStart(), 0);
    // The view has to keep up with the position, so after forty more steps the position is still
    // not beyond the right edge.
    EXPECT_LE ((int) xOf (playPosition), host->viewStart() + 800);

    // Mouse positions are in the ruler's coordinates, so a point in the middle of the view must
    // include the scroll offset.
    const float inside = (float) host->viewStart() + 400.0f;
    dragTo (inside, positionRowY());   // back inside: the timer stops
    EXPECT_FALSE (ruler.isTimerRunning (MapHeadComponent::dragScrollTimer));
    release (inside, positionRowY());
}

TEST_F (RulerFixture, PaintsRowsMarksAndTheLoop)
{
    ppt = pptAtZoom1;
    layOut (800);
    riffer.setLoopRange (1920, 3840);
    riffer.setLoopEnabled (true);
    // The ruler keeps its own copy of the loop range, so a range set on the riffer has to be
    // loaded before it is painted.
    ruler.loadLoopRange();
    auto image = vgk::test::snapshot (ruler);
    const int h = ruler.getHeight();
    EXPECT_TRUE (vgk::test::coloursClose (image.getPixelAt (5, 5), juce::Colour (0xff282828)));
    // Tick 3120 lies inside the loop and midway between two beats, so no line or label covers the
    // fill at this pixel.
    EXPECT_TRUE (vgk::test::coloursClose (image.getPixelAt ((int) xOf (3120), h - 22), juce::Colour (0xff006088)));
    EXPECT_TRUE (vgk::test::coloursClose (image.getPixelAt ((int) xOf (1920 * 3), h - 2), juce::Colour (0xffb4b4b4)));
    EXPECT_TRUE (vgk::test::coloursClose (image.getPixelAt ((int) xOf (480), h - 2), juce::Colour (0xff787878)));

    // Switching the loop off needs no reload: painting asks for the enabled state each time.
    riffer.setLoopEnabled (false);
    image = vgk::test::snapshot (ruler);
    EXPECT_FALSE (vgk::test::coloursClose (image.getPixelAt ((int) xOf (3120), h - 22), juce::Colour (0xff006088)));
}

TEST_F (RulerFixture, UserMovesRaceWithNothingWhilePlaying)
{
    // The ruler's moves and follows on the message thread while an "audio thread" plays (run
    // under ThreadSanitizer by make tsan).
    riffer.markDirty (riffElementNone);
    // With the generator thread stopped, the queued work is done here, and it has to be finished
    // before the second thread starts to play.
    while (riffer.processNextDirtyItem()) {}
    riffer.requestPlay (true);
    std::atomic<bool> done { false };
    // Each pass acts as one audio block: take over a pending move, then advance 256 times.
    std::thread audio ([&]
    {
        while (! done.load())
        {
            riffer.updateForBlock();
            for (int s = 0; s < 256; ++s)
                riffer.onTick();
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        // Multiplying by 97 and wrapping at 7000 jumps forwards and back while staying well inside
        // the 16 bars.
        ruler.setPlayPosition ((round * 97) % 7000, false);
        ruler.timerCallback (MapHeadComponent::followTimer);
        ruler.timerCallback (MapHeadComponent::repositionTimer);
        // Keep this an EXPECT: an ASSERT would return before the join, and destroying a thread
        // that is still joinable ends the program.
        EXPECT_GE (riffer.getPlayPositionInTicks(), 0);
    }
    // The thread uses the riffer and the local flag, so it must have ended before either goes
    // away.
    done.store (true);
    audio.join();
}
} // namespace

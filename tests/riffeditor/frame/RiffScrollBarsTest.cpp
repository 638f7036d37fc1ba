// The riff editor's scroll bars under a real window: edge zoom, thumb drags that turn
// auto-scroll off while playing, page clicks, wheel and keys with synchronous notification,
// the bar thumbnails and the thread that refreshes them.

#include "riffeditor/frame/RiffThumbnailScrollBar.h"
#include "riffeditor/frame/RightPanelScrollBar.h"
#include "tests/riffeditor/RiffViewTestSupport.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

/** Remembers every range start the bar reports. */
struct RangeRecorder : juce::ScrollBar::Listener
{
    // One entry per notification, so the size shows whether a change was reported, and reported
    // once.
    std::vector<double> starts;
    void scrollBarMoved (juce::ScrollBar*, double start) override { starts.push_back (start); }
};

// Fixture for the bars: it owns the flags the bars point to and logs what their callbacks report.
// Tests that need other callbacks, or none, build the bar themselves instead of using makeBar.
class RiffScrollBars : public FrameTest
{
protected:
    // Bars receive the address of this flag, so a test can start playback after the bar is built.
    bool playing = false;
    bool autoScroll = true;
    int autoScrollRefreshes = 0;
    // Declared after the flag and the counter it refers to. Switching auto-scroll through it
    // changes the fixture's flag, and the callback counts the refreshes.
    RiffAutoScrollSwitch link { &autoScroll, [this] { ++autoScrollRefreshes; } };
    // Ranges asked for by edge drags, as fractions of the bar's width. The bool is true when the
    // start edge was dragged and false for the end edge.
    std::vector<std::pair<juce::Range<float>, bool>> shownRanges;
    std::vector<std::array<int, 3>> doubleClicks;

    // Returned by value although a JUCE component can't be copied: the bar is constructed directly
    // in the caller's variable. Keep the return a single expression, as a named local would need a
    // copy or move.
    RiffThumbnailScrollBar makeBar()
    {
        return RiffThumbnailScrollBar (riffer, &playing, &link,
                                       [this] (int a, int b, int c) { doubleClicks.push_back ({ a, b, c }); },
                                       [this] (juce::Range<float> r, bool start) { shownRanges.push_back ({ r, start }); },
                                       [] { return 30.0f; });
    }

    /** A 400 px bar over 2000 px of content showing 400: thumb 0..80. */
    static void setUp (juce::ScrollBar& bar, int width = 400, int height = 16)
    {
        bar.setSize (width, height);
        bar.setRangeLimits (0.0, 2000.0, juce::dontSendNotification);
        // Set without notification, so that preparing a bar leaves no message behind for a
        // listener or a later pump.
        bar.setCurrentRange (0.0, 400.0, juce::dontSendNotification);
    }
};
} // namespace

TEST_F (RiffScrollBars, StartEdgeDragStopsEightPixelsBeforeTheEndEdge)
{
    auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link, nullptr,
        [this] (juce::Range<float> r, bool start) { shownRanges.push_back ({ r, start }); }, nullptr);
    setUp (*bar);
    bar->setCurrentRangeStart (400.0, juce::dontSendNotification);   // thumb 80..160
    ScopedDesktopWindow window (*bar);
    ASSERT_EQ (80, bar->getThumbStartPixels());
    ASSERT_EQ (80, bar->getThumbSizePixels());

    mouseMove (*bar, { 82.0f, 8.0f });
    EXPECT_TRUE (bar->isOverStartEdge());
    // The pointer goes far past the end edge at 160, so the start is held at 160 - 8 = 152.
    drag (*bar, { 82.0f, 8.0f }, { 300.0f, 8.0f });
    ASSERT_FALSE (shownRanges.empty());
    EXPECT_TRUE (shownRanges.back().second);
    EXPECT_FLOAT_EQ (152.0f / 400.0f, shownRanges.back().first.getStart());
    EXPECT_FLOAT_EQ (160.0f / 400.0f, shownRanges.back().first.getEnd());
    EXPECT_DOUBLE_EQ (400.0, bar->getCurrentRangeStart()) << "the owner changes the ranges, not the bar";

    shownRanges.clear();
    mouseMove (*bar, { 158.0f, 8.0f });
    EXPECT_TRUE (bar->isOverEndEdge());
    // The same limit from the other side: the end is held at 80 + 8 = 88. The thumb is still at
    // 80..160 because the first drag left the bar's range alone.
    drag (*bar, { 158.0f, 8.0f }, { 10.0f, 8.0f });
    ASSERT_FALSE (shownRanges.empty());
    EXPECT_FALSE (shownRanges.back().second);
    EXPECT_FLOAT_EQ (80.0f / 400.0f, shownRanges.back().first.getStart());
    EXPECT_FLOAT_EQ (88.0f / 400.0f, shownRanges.back().first.getEnd());
}

TEST_F (RiffScrollBars, ThumbDragTurnsAutoScrollOffOnlyWhilePlaying)
{
    auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link, nullptr, nullptr, nullptr);
    setUp (*bar);
    ScopedDesktopWindow window (*bar);

    drag (*bar, { 40.0f, 8.0f }, { 120.0f, 8.0f });
    EXPECT_TRUE (autoScroll);
    EXPECT_EQ (0, autoScrollRefreshes);
    // (2000 - 400) x 80 / (400 - 80)
    EXPECT_DOUBLE_EQ (400.0, bar->getCurrentRangeStart());

    playing = true;
    // The first drag left the thumb at 80..160, so 120 grabs it again. 20 px more is 1600 x 20 /
    // 320 = 100, from 400 to 500.
    drag (*bar, { 120.0f, 8.0f }, { 140.0f, 8.0f });
    EXPECT_FALSE (autoScroll);
    // At least one, because a drag may send several move events and the number of refreshes is not
    // fixed here.
    EXPECT_GE (autoScrollRefreshes, 1);
    EXPECT_DOUBLE_EQ (500.0, bar->getCurrentRangeStart());
}

TEST_F (RiffScrollBars, ChangesMadeByTheBarReachListenersBeforeTheHandlerReturns)
{
    auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link, nullptr, nullptr, [] { return 30.0f; });
    setUp (*bar);
    RangeRecorder recorder;
    bar->addListener (&recorder);

    // Called directly, with no message loop in between.
    bar->mouseDown (riffviews::mouseEventAt (*bar, { 200.0f, 8.0f }, riffviews::left()));
    bar->mouseUp (riffviews::mouseEventAt (*bar, { 200.0f, 8.0f }, riffviews::left()));
    // Checked straight after the calls: a notification posted to the message queue would not have
    // arrived yet. The page is the visible size, 400.
    ASSERT_EQ (1u, recorder.starts.size()) << "a page click after the thumb";
    EXPECT_DOUBLE_EQ (400.0, recorder.starts.back());

    // The second value is the vertical delta; one unit down moves the start 50 forward.
    bar->mouseWheelMove (riffviews::mouseEventAt (*bar, { 10.0f, 8.0f }), juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    ASSERT_EQ (2u, recorder.starts.size());
    EXPECT_DOUBLE_EQ (450.0, recorder.starts.back());

    // The step is the 30 returned by the last callback. Down moves the start back, 450 to 420, and
    // Up moves it forward.
    EXPECT_TRUE (bar->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_EQ (3u, recorder.starts.size());
    EXPECT_DOUBLE_EQ (420.0, recorder.starts.back());
    // The recorder is declared after the bar and dies first, so the bar must forget it before the
    // scope ends.
    bar->removeListener (&recorder);
}

TEST_F (RiffScrollBars, KeysWheelAndPageClicksStayInsideTheContent)
{
    auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link, nullptr, nullptr, [] { return 30.0f; });
    setUp (*bar);
    ScopedDesktopWindow window (*bar);

    // 1600 is the last possible start, 2000 - 400. A further step must not pass it, nor shrink the
    // visible size to fit.
    bar->setCurrentRangeStart (1600.0, juce::dontSendNotification);
    EXPECT_TRUE (bar->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_DOUBLE_EQ (1600.0, bar->getCurrentRangeStart()) << "Up at the end stays at the end";
    EXPECT_DOUBLE_EQ (400.0, bar->getCurrentRangeSize());

    mouseWheel (*bar, { 200.0f, 8.0f }, 1.0f);
    EXPECT_DOUBLE_EQ (1550.0, bar->getCurrentRangeStart());
    // At 1550 the thumb starts at pixel 310, so a click at 10 is before it and takes off the
    // visible size of 400.
    click (*bar, { 10.0f, 8.0f });
    EXPECT_DOUBLE_EQ (1150.0, bar->getCurrentRangeStart()) << "a click before the thumb goes back one page";

    bool p = false;
    RiffScrollBar vertical (&p, nullptr, nullptr, nullptr);
    setUp (vertical, 12, 400);
    vertical.setCurrentRangeStart (200.0, juce::dontSendNotification);
    // This bar has no callbacks at all, so the keys must also cope with a missing step. Returning
    // true keeps them from travelling on to a parent component.
    EXPECT_TRUE (vertical.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (vertical.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_DOUBLE_EQ (200.0, vertical.getCurrentRangeStart()) << "consumed, nothing moves";
}

TEST_F (RiffScrollBars, DoubleClickCallsTheHookOnlyOnTheThumb)
{
    auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link,
        [this] (int a, int b, int c) { doubleClicks.push_back ({ a, b, c }); }, nullptr, nullptr);
    setUp (*bar);
    bar->setCurrentRangeStart (400.0, juce::dontSendNotification);   // thumb 80..160
    ScopedDesktopWindow window (*bar);

    // The thumb ends at 160, so both clicks of this pair page the bar and neither may reach the
    // hook.
    doubleClick (*bar, { 300.0f, 8.0f });
    EXPECT_TRUE (doubleClicks.empty());
    const double afterPageClick = bar->getCurrentRangeStart();

    // The pair above moved the range; going back to 400 puts the thumb under pixel 120 again.
    bar->setCurrentRangeStart (400.0, juce::dontSendNotification);
    doubleClick (*bar, { 120.0f, 8.0f });
    ASSERT_EQ (1u, doubleClicks.size());
    EXPECT_EQ (120, doubleClicks[0][0]);
    EXPECT_EQ (400, doubleClicks[0][1]);
    EXPECT_EQ (80, doubleClicks[0][2]);
    EXPECT_GT (afterPageClick, 400.0) << "the first click of the pair beside the thumb pages on";
}

TEST_F (RiffScrollBars, OneThumbnailPerBarFollowsTheRiffLength)
{
    riffer.setNumMeasures (16);
    auto bar = makeBar();
    bar.setSize (660, 16);
    bar.setRangeLimits (0.0, 2000.0, juce::dontSendNotification);
    bar.setCurrentRange (0.0, 400.0, juce::dontSendNotification);

    struct Case { int measures; int thumbnails; };
    // The bar is reused, so the list has to grow by one and then shrink, and the block indices
    // must stay 0, 1, 2 and so on without gaps. The count is read after syncThumbnailCount, which
    // brings it in line with the riff.
    for (const auto c : { Case { 16, 16 }, Case { 17, 17 }, Case { 8, 8 } })
    {
        riffer.setNumMeasures (c.measures);
        bar.syncThumbnailCount();
        ASSERT_EQ (c.thumbnails, bar.getNumThumbnails()) << c.measures;
        for (int j = 0; j < c.thumbnails; ++j)
            EXPECT_EQ (j, bar.getThumbnail (j)->getBlockIndex());
    }

    // 8 bars of 1920 ticks over 660 px with a 10 px content margin in 2000: m = 3.3.
    const double m = 660.0 / 2000.0 * 10.0, e = (660.0 - 2.0 * m) / (8.0 * 1920.0) * 1920.0;
    // The eight thumbnails share 660 - 2 x 3.3 = 653.4 px, 81.675 each. They run from 3.3 to
    // 656.7, so the rounded edges are 3 and 657.
    EXPECT_EQ (juce::roundToInt (m), bar.getThumbnail (0)->getX());
    EXPECT_EQ (juce::roundToInt (m + 7 * e + e), bar.getThumbnail (7)->getRight());
    EXPECT_EQ (16, bar.getThumbnail (3)->getHeight());
}

TEST_F (RiffScrollBars, RowsFollowTheOctaveRangeOfTheWholeRiff)
{
    struct Case { int lo, hi, base, rows; };
    // Octave n starts at pitch 12 x n. A single octave gets its full 12 rows, but across several
    // octaves 3 starts at 38 instead of 36, and 7 in the 3 to 7 case ends at 84: 84 - 38 + 1 = 47
    // rows. Octaves 3 to 4 run from 38 to 59, 22 rows. A -1 on either side gives no rows.
    for (const auto c : { Case { 3, 7, 38, 47 }, Case { 3, 3, 36, 12 }, Case { 7, 7, 84, 12 }, Case { 4, 5, 48, 24 },
                          Case { 3, 4, 38, 22 }, Case { -1, 5, 0, 0 }, Case { 4, -1, 0, 0 } })
    {
        const auto rows = BlockThumbnail::rowsFor (c.lo, c.hi);
        EXPECT_EQ (c.base, rows.basePitch) << c.lo << " " << c.hi;
        EXPECT_EQ (c.rows, rows.count) << c.lo << " " << c.hi;
    }

    riffer.setNumMeasures (4);
    // Pitch 40 lies in octave 3 and 84 in octave 7, which together ask for the trimmed 47 rows.
    addPitch (0, 480, 40);
    addPitch (960, 1440, 84);
    auto bar = makeBar();
    bar.setSize (4 * 100 + 2, 49);
    // A tenth of a unit per tick over four bars, plus the 10 unit margin on both sides.
    bar.setRangeLimits (0.0, 4.0 * 1920.0 * 0.1 + 20.0, juce::dontSendNotification);
    bar.setCurrentRange (0.0, 100.0, juce::dontSendNotification);
    bar.syncThumbnailCount();
    EXPECT_EQ (3, bar.getLowestOctave());
    EXPECT_EQ (7, bar.getHighestOctave());
    const auto rows = bar.getThumbnail (0)->getRows();
    EXPECT_EQ (38, rows.basePitch);
    EXPECT_EQ (47, rows.count);

    // One pixel a row: MIDI 40 in the third row from the bottom, MIDI 84 in the top row.
    auto& thumbnail = *bar.getThumbnail (0);
    const auto image = snapshot (thumbnail);
    const juce::Colour note (BlockThumbnail::noteColour);
    const int h = thumbnail.getHeight();
    EXPECT_TRUE (pixelNear (image, 5, h - 2 - 1 - 2, note));
    // This note starts at tick 960, half of the 1920-tick bar, so the sample is taken just right
    // of the middle. The other sample at x = 5 is inside the note that fills the first quarter.
    EXPECT_TRUE (pixelNear (image, thumbnail.getWidth() / 2 + 3, 1, note));
    // Bar 2 has no notes, but its rows still come from the whole riff, so this also shows that
    // notes are not drawn into a neighbour.
    EXPECT_EQ (0, countPixelsNear (snapshot (*bar.getThumbnail (1)), { 0, 0, 200, 49 }, note)) << "an empty bar";
}

TEST_F (RiffScrollBars, ARepeatedRequestQueuesOnceAndRequestsRunInOrder)
{
    // Manual reset: once signalled it stays open, so the later requests pass it too.
    juce::WaitableEvent gate (true);
    std::vector<int> done;
    std::atomic<int> rebuilds { 0 };
    // Declared after the gate, the list and the counter, so the thread is destroyed before the
    // things its callbacks use. The 5 second limit keeps a failed test from blocking the thread
    // for good.
    RiffThumbnailScrollBar::ThumbnailRenderThread thread ([&] (int block) { gate.wait (5000); done.push_back (block); },
                                                          [&] { ++rebuilds; });
    // In a request the first number selects the work, 1 to render the block in the second and 0 to
    // rebuild. This one occupies the thread so that the pushes below stay queued and can be
    // counted.
    thread.push ({ 1, 0 });
    ASSERT_TRUE (pumpUntil ([&] { return thread.getNumQueued() == 0; }));   // taken, held at the gate

    thread.push ({ 1, 5 });
    thread.push ({ 1, 5 });
    thread.push ({ 1, 6 });
    thread.push ({ 0, 0 });
    thread.push ({ 0, 0 });
    thread.push ({ 1, 5 });
    // Blocks 5 and 6 and one rebuild. The last push of block 5 is dropped as well, although other
    // requests were queued in between.
    EXPECT_EQ (3, thread.getNumQueued());

    gate.signal();
    // Keep this order of checks: the rebuild was queued last, so once the atomic counter reads 1
    // the block callbacks have finished, and the plain vector is looked at after that.
    ASSERT_TRUE (pumpUntil ([&] { return thread.getNumQueued() == 0 && rebuilds.load() == 1 && done.size() == 3; }));
    EXPECT_EQ ((std::vector<int> { 0, 5, 6 }), done);
}

TEST_F (RiffScrollBars, TheRenderThreadSleepsWhileNothingIsAskedAndAPushWakesIt)
{
    // Starts at a value that is no block index, so the 3 below can come from the request alone.
    std::atomic<int> rendered { -1 };
    RiffThumbnailScrollBar::ThumbnailRenderThread thread ([&] (int block) { rendered = block; }, [] {});
    ASSERT_TRUE (pumpUntil ([&] { return thread.getNumPasses() > 0; })) << "it looked at its empty queue";

    // At rest it looks no more: a page left open wakes nothing (it looked every 10 ms).
    const int passes = thread.getNumPasses();
    // Long enough for a polling thread to add passes; the pass count would then differ.
    pumpMessages (300);
    EXPECT_EQ (passes, thread.getNumPasses()) << "asleep while the queue is empty";

    thread.push ({ 1, 3 });
    // Waits for the result and not for an empty queue, which may be reached before the block is
    // rendered.
    EXPECT_TRUE (pumpUntil ([&] { return rendered.load() == 3; })) << "a request wakes it";
    EXPECT_TRUE (pumpUntil ([&] { return thread.getNumQueued() == 0; }));
}

TEST_F (RiffScrollBars, TickRangesAskForEveryBlockTheyTouch)
{
    riffer.setNumMeasures (8);
    auto bar = makeBar();
    bar.syncThumbnailCount();
    // Clears whatever the sync queued, so the count further down covers the two ranges alone.
    ASSERT_TRUE (pumpUntil ([&] { return bar.getRenderThread().getNumQueued() == 0; }));

    // The message thread does not run here, so the render thread takes at most the first
    // request and then waits for the message lock.
    bar.requestTickRange (1919, 5760);          // blocks 0..3
    // 1919 is the last tick of block 0 and 5760 the first of block 3, so the end tick counts as
    // touched. Here start equals end, which still names one block: 3840 / 1920 = 2. It is already
    // queued and adds nothing.
    bar.requestTickRange (3840, 3840);          // block 2 again
    const int queued = bar.getRenderThread().getNumQueued();
    // Four distinct blocks were asked for; it is three if the thread has already taken the first.
    EXPECT_TRUE (queued == 3 || queued == 4) << queued;
    EXPECT_TRUE (pumpUntil ([&] { return bar.getRenderThread().getNumQueued() == 0; }));
}

TEST_F (RiffScrollBars, DestroyingTheBarWhileItsThreadWaitsForTheMessageThreadIsClean)
{
    riffer.setNumMeasures (4);
    // The sleep below runs through 0, 1 and 2 ms, so that destruction meets the thread at
    // different points: before it takes a request or while it waits.
    for (int round = 0; round < 20; ++round)
    {
        auto bar = std::make_unique<RiffThumbnailScrollBar> (riffer, &playing, &link, nullptr, nullptr, nullptr);
        bar->syncThumbnailCount();
        for (int block = 0; block < 4; ++block)
            bar->requestBlock (block);
        bar->requestRebuild();
        // The thread is now waiting for the message lock, which this (message) thread never
        // gives: destruction must end the wait, not leave the thread with a dead bar.
        juce::Thread::sleep (round % 3);
        bar.reset();
    }
    // No value to compare: the test passes by getting here without a hang or a crash.
    SUCCEED();
}

TEST_F (RiffScrollBars, RequestsFromTwoThreadsLeaveOneEntryPerBlock)
{
    riffer.setNumMeasures (8);
    auto bar = makeBar();
    bar.syncThumbnailCount();
    // Both producers ask for the same eight blocks. If looking for a duplicate and adding the
    // entry were not one locked step, both could miss it and queue a block twice.
    auto producer = [&bar] { for (int i = 0; i < 20000; ++i) bar.requestBlock (i % 8); };
    std::thread a (producer), b (producer);
    // Both joins come before the count and before the bar goes out of scope, since the producers
    // hold a reference to it.
    a.join();
    b.join();
    EXPECT_LE (bar.getRenderThread().getNumQueued(), 8);
    EXPECT_TRUE (pumpUntil ([&] { return bar.getRenderThread().getNumQueued() == 0; }));
}

TEST_F (RiffScrollBars, RightPanelBarScrollsFiftyPixelsAndLightsWhilePressed)
{
    RightPanelScrollBar bar;
    bar.setSize (6, 200);
    bar.setRangeLimits (0.0, 1000.0, juce::dontSendNotification);
    bar.setCurrentRange (0.0, 200.0, juce::dontSendNotification);
    ScopedDesktopWindow window (bar);

    // One wheel unit is 50 units of content, and wheel down moves forward.
    mouseWheel (bar, { 3.0f, 100.0f }, -1.0f);
    EXPECT_DOUBLE_EQ (50.0, bar.getCurrentRangeStart());
    mouseWheel (bar, { 3.0f, 100.0f }, 1.0f);
    // The first wheel up already returned to 0, so this one checks that the start does not go
    // negative.
    mouseWheel (bar, { 3.0f, 100.0f }, 1.0f);
    EXPECT_DOUBLE_EQ (0.0, bar.getCurrentRangeStart());

    // With the pointer elsewhere the idle picture has no hover effect, and the difference below
    // comes from the press.
    moveMouseAway (bar);
    const auto idle = snapshot (bar);
    // The thumb is 200 x 200 / 1000 = 40 px long and starts at 0, so y = 10 presses it, and the
    // area compared below, y 5 to 25, lies inside it.
    mouseDown (bar, { 3.0f, 10.0f });
    EXPECT_TRUE (bar.isPressed());
    const auto lit = snapshot (bar);
    mouseUp (bar, { 3.0f, 10.0f });
    EXPECT_FALSE (bar.isPressed());
    EXPECT_GT (averageColour (lit, { 0, 5, 6, 20 }).getBrightness(), averageColour (idle, { 0, 5, 6, 20 }).getBrightness());
    // y = 150 is well below the thumb, so this samples the bar's background.
    EXPECT_TRUE (pixelNear (idle, 3, 150, juce::Colour (0xff282828)));
}

// Shared-bar viewports with edge auto-scroll, the half-size picture, the two-bar meter, the
// drag-point skins and the corner resizer.

#include "resources/VGKResources.h"
#include "widgets/CornerResizer.h"
#include "widgets/FXMeter.h"
#include "widgets/FxPointSkin.h"
#include "widgets/VTViewport.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using ViewportAndSkins = WidgetTest;

// A 200 by 100 viewport wired to two bars that live outside it, as siblings rather than children.
// The bars' limits span the content and their current range spans the viewport, so a bar's start
// is the scroll offset on its axis.
struct Scrolling
{
    Scrolling (int contentW, int contentH)
    {
        content.setSize (contentW, contentH);
        viewport.setSize (200, 100);
        horizontal.setRangeLimits (0, contentW);
        horizontal.setCurrentRange (0, 200);
        vertical.setRangeLimits (0, contentH);
        vertical.setCurrentRange (0, 100);
        horizontal.setBounds (0, 100, 200, 15);
        vertical.setBounds (200, 0, 15, 100);
        horizontal.addListener (&viewport);
        vertical.addListener (&viewport);
    }
    ~Scrolling()
    {
        // The bars keep plain pointers to their listeners, and the viewport, declared last, is
        // destroyed first. Unregistering here keeps the bars from holding a pointer to a viewport
        // that is gone.
        horizontal.removeListener (&viewport);
        vertical.removeListener (&viewport);
    }
    void scrollTo (int x, int y)
    {
        // Sent synchronously, so the content has moved by the time the call returns and tests can
        // check positions without pumping messages.
        horizontal.setCurrentRangeStart (x, juce::sendNotificationSync);
        vertical.setCurrentRangeStart (y, juce::sendNotificationSync);
    }

    VTViewPortContentComponent content;
    juce::ScrollBar horizontal { false }, vertical { true };
    // Declared after the content and the bars, because its initialiser takes their addresses.
    VTViewport viewport { &content, &horizontal, &vertical };
};
} // namespace

// Each end of the viewport has a band of 10 pixels, and the step is how far the pointer has gone
// into it. Positive steps move the content back toward its start, negative ones toward its end.
// The step is limited by the given maximum and by the distance left to scroll.
TEST_F (ViewportAndSkins, AutoScrollStepsTowardTheNearEdgeNeverPastAnEnd)
{
    struct Case { int p, scrolled, contentExtent, step; };
    // Viewport extent 100.
    const Case cases[] = {
        { 3, 100, 400, 7 }, { 0, 100, 400, 10 }, { 0, 5, 400, 5 }, { 50, 100, 400, 0 },
        { 99, 100, 250, -9 }, { 99, 146, 250, -4 }, { 95, 0, 400, -5 }, { -100, 200, 400, 30 },
    };
    // Worked from the table: p = 3 gives 10 - 3 = 7, and p = 99 gives 90 - 99 = -9. With 146 of
    // 250 - 100 = 150 already scrolled only 4 remain, hence -4. At p = -100 the distance of 110 is
    // cut to the maximum of 30.
    for (const auto& c : cases)
        EXPECT_EQ (VTViewport::autoScrollStep (c.p, 100, -c.scrolled, c.contentExtent, 30), c.step) << c.p << " " << c.scrolled;

    Scrolling s (600, 400);
    s.scrollTo (0, 100);
    s.viewport.autoScrollVertically (3, 30);
    EXPECT_EQ (s.viewport.getViewPositionY(), 93);
    EXPECT_EQ (s.vertical.getCurrentRange(), juce::Range<double> (93.0, 193.0)) << "the bar keeps its extent";
    // Both axes at once: x = 199 is 9 into the right band, taking 0 to 9, and y = 99 is 9 into the
    // lower band, taking 93 to 102.
    s.viewport.autoScroll (199, 99);
    EXPECT_EQ (s.viewport.getViewPosition(), juce::Point<int> (9, 102));

    // The one-axis forms do nothing when the content fits on their axis.
    Scrolling fits (150, 80);
    fits.viewport.autoScrollHorizontally (0);
    // 99 lies in the lower band and would ask for a step of 9, but 80 rows of content in a
    // viewport of 100 leave nothing to scroll.
    fits.viewport.autoScrollVertically (99, 30);
    EXPECT_EQ (fits.viewport.getViewPosition(), juce::Point<int> (0, 0));
    EXPECT_FALSE (fits.viewport.canScrollVertically());
}

TEST_F (ViewportAndSkins, ContentMovesWithItsBarsAndSetsItsOwnPosition)
{
    Scrolling s (600, 400);
    // Its bars have the same limits and extents as those of the first, so only a bar's identity
    // can tell the viewport to ignore it.
    Scrolling other (600, 400);
    EXPECT_EQ (s.content.getViewport(), &s.viewport);

    s.scrollTo (120, 40);
    // The content's position is the negated scroll offset.
    EXPECT_EQ (s.content.getPosition(), juce::Point<int> (-120, -40));
    EXPECT_TRUE (s.viewport.canScrollHorizontally());

    // A bar that is not one of the viewport's changes nothing.
    s.viewport.scrollBarMoved (&other.horizontal, 300.0);
    EXPECT_EQ (s.content.getPosition(), juce::Point<int> (-120, -40));

    // Positions past the end stop where the content's end meets the bar's extent.
    s.content.setViewPositionY (1000);
    // 1000 is cut to 400 - 100 = 300, the last offset that still fills the viewport.
    EXPECT_EQ (s.viewport.getViewPositionY(), 300);
    s.content.setViewPositionX (50);
    EXPECT_EQ (s.viewport.getViewPositionX(), 50);

    Scrolling shortContent (600, 60);
    shortContent.content.setViewPositionY (30);
    // With content shorter than the viewport, 60 - 100 would be a negative limit; the offset has
    // to stay at 0.
    EXPECT_EQ (shortContent.viewport.getViewPositionY(), 0);

    EXPECT_TRUE (vgk::test::pixelNear (vgk::test::snapshot (s.viewport), 5, 5, juce::Colour (0xff282828)));
}

TEST_F (ViewportAndSkins, PictureIsHalfItsImageAndLetsClicksThrough)
{
    juce::Image image (juce::Image::ARGB, 200, 80, true);
    image.clear (image.getBounds(), frameColour (2));
    VTSimpleImageComponent picture (image);
    EXPECT_EQ (picture.getWidth(), 100);
    EXPECT_EQ (picture.getHeight(), 40);
    // Both start as true, so a false afterwards can only have been written by the call.
    bool self = true, children = true;
    picture.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // The last pixel of the half-size component carries the image's colour, so the picture is
    // scaled to fill it up to the far corner.
    EXPECT_EQ (frameAt (vgk::test::snapshot (picture), 99, 39), 2);
}

TEST_F (ViewportAndSkins, MeterLightsTheRowsOfItsLevels)
{
    juce::Image bar (juce::Image::ARGB, 24, 200, true);
    bar.clear (bar.getBounds(), frameColour (1));
    struct Case { bool fromBottom; float level; int litRows; bool fromTop; };
    // The range -60..0 is spread over 100 rows, so -30 lights 50 and levels outside the range stop
    // at its ends. Growing from the top turns the count round: 0 lights nothing and -60 or less
    // lights all 100 rows.
    const Case cases[] = {
        { true, 0.0f, 100, false }, { true, -30.0f, 50, false }, { true, -60.0f, 0, false }, { true, -90.0f, 0, false },
        { true, 3.0f, 100, false }, { false, 0.0f, 0, true }, { false, -30.0f, 50, true }, { false, -90.0f, 100, true },
    };
    for (const auto& c : cases)
    {
        FXMeter meter (bar, c.level, -60.0f, 0.0f);
        meter.fromBottom = c.fromBottom;
        meter.setSize (40, 100);
        const auto image = vgk::test::snapshot (meter);
        int lit = 0, firstLit = -1;
        // Column 6 runs through the left bar. Counting its opaque rows and keeping the first gives
        // both the length of the bar and the end it grows from.
        for (int y = 0; y < 100; ++y)
            if (image.getPixelAt (6, y).getAlpha() > 0)
            {
                ++lit;
                if (firstLit < 0)
                    firstLit = y;
            }
        EXPECT_EQ (lit, c.litRows) << c.level << (c.fromBottom ? " from the bottom" : " from the top");
        if (lit > 0)
        {
            // A bar from the bottom with 50 lit rows begins at row 100 - 50 = 50; one from the top
            // begins at row 0.
            EXPECT_EQ (firstLit, c.fromTop ? 0 : 100 - lit);
        }
        // Looks at the row that lights first for the direction, so even a short bar would show
        // here.
        EXPECT_EQ (image.getPixelAt (28, c.fromTop ? 0 : 99).getAlpha() > 0, lit > 0) << "the right bar at width - 12";
        EXPECT_EQ (image.getPixelAt (20, 99).getAlpha(), 0) << "nothing between the bars";
    }

    // With both ends at -10 there is no span to divide the level by; the meter must then leave its
    // whole area one colour.
    FXMeter flat (bar, 0.0f, -10.0f, -10.0f);
    flat.setSize (40, 100);
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (flat)));
}

TEST_F (ViewportAndSkins, PointSkinsAreHalvesOfSharedImages)
{
    juce::Image image (juce::Image::ARGB, 40, 80, true);
    image.clear ({ 0, 0, 40, 40 }, frameColour (0));
    image.clear ({ 0, 40, 40, 40 }, frameColour (1));
    auto skin = FxPointSkin::fromImage (image);
    EXPECT_EQ (skin.size, 20);
    EXPECT_EQ (skin.radius, 10);

    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    {
        // The Graphics is scoped so that it is finished with the canvas before the pixels are
        // read.
        juce::Graphics g (canvas);
        skin.draw (g, { 5, 5 });
    }
    // The given point is the top left corner, not the centre: 20 pixels from 5 on cover 5 to 24,
    // and 25 and 4 stay empty.
    EXPECT_EQ (frameAt (canvas, 5, 5), 0);
    EXPECT_EQ (frameAt (canvas, 24, 24), 0);
    EXPECT_EQ (canvas.getPixelAt (25, 25).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (4, 4).getAlpha(), 0);

    const auto& first = getFxPointImages();
    const auto& second = getFxPointImages();
    // The same address both times: the images are held once and shared by all callers.
    EXPECT_EQ (&first, &second);
    ASSERT_EQ (first.size(), 9u);
    for (const auto& point : first)
        EXPECT_EQ (point.getBounds(), juce::Rectangle<int> (0, 0, 38, 76));
    const auto fromData = FxPointSkin::fromImageData (vgk::res::FXPoint03_png, vgk::res::FXPoint03_pngSize);
    EXPECT_EQ (fromData.normalImage.getBounds(), juce::Rectangle<int> (0, 0, 38, 38));
    // The highlighted picture is the lower half, so its row 19 is row 38 + 19 of the whole image.
    // The resource numbered 03 is entry 2 of the list, which counts from 0.
    EXPECT_EQ (fromData.highlightedImage.getPixelAt (19, 19), first[2].getPixelAt (19, 38 + 19));
}

TEST_F (ViewportAndSkins, CornerResizerShowsItsHoverFrameUnderThePointer)
{
    juce::Component editor;
    editor.setSize (300, 200);
    CornerResizer corner (&editor, nullptr);
    editor.addAndMakeVisible (corner);
    // Flush with the editor's lower right corner: 274 + 26 = 300 and 174 + 26 = 200.
    corner.setBounds (274, 174, 26, 26);
    vgk::test::ScopedDesktopWindow window (editor);

    // The pointer is moved off first, or the resting picture could already show the hover frame.
    vgk::test::moveMouseAway (corner);
    const auto rest = vgk::test::snapshot (corner);
    vgk::test::mouseMove (corner, { 13, 13 });
    const auto hover = vgk::test::snapshot (corner);
    EXPECT_FALSE (vgk::test::isSingleColour (rest));
    int differing = 0;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x)
            differing += rest.getPixelAt (x, y) != hover.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 10);

    // The drag covers 40 by 20 pixels, and the editor grows by exactly that much from 300 by 200.
    vgk::test::drag (corner, { 13, 13 }, { 53, 33 });
    EXPECT_EQ (editor.getWidth(), 340);
    EXPECT_EQ (editor.getHeight(), 220);
}

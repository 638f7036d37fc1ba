// The five skinned buttons the dialogs use: which frame shows in which state, the hover
// overlay, captions, and clicks through the window's peer.

#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/VTClickButton.h"
#include "widgets/VTDualStateButton.h"
#include "widgets/VTLookAndFeelWhite.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;

namespace
{

// All are opaque and far enough apart to be told from each other, so a colour's index serves as
// the frame number in the tests below.
const juce::Colour frameColours[] = { juce::Colour (0xffd02020), juce::Colour (0xff20b040), juce::Colour (0xff2040d0),
                                      juce::Colour (0xffd0c020), juce::Colour (0xff808080), juce::Colour (0xff20c0c0),
                                      juce::Colour (0xffc020c0), juce::Colour (0xff604020) };

/** PNG bytes of a strip of `frames` solid frames (colours above), each `frameHeight` high,
    transparent for `inset` pixels around each frame. */
juce::MemoryBlock stripPng (int width, int frameHeight, int frames, int inset = 0)
{
    // The last argument clears the image to transparent, and this is what remains visible in the
    // inset around each frame.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);
    for (int i = 0; i < frames; ++i)
        strip.clear (juce::Rectangle<int> (0, i * frameHeight, width, frameHeight).reduced (inset), frameColours[i % 8]);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (strip, out);
    // Images are cached by the address of their bytes, and a test's bytes may land where an
    // earlier test's were: forget the earlier images.
    juce::ImageCache::releaseUnusedImages();
    // The tests keep this block in a local declared before the button that gets its address, so
    // the bytes outlive the button.
    return out.getMemoryBlock();
}

/** Which frame colour the centre shows, bare or under the hover overlay (-1: none of them). */
int frameShown (const juce::Image& image, juce::Point<int> probe = {})
{
    // The default point stands for the centre, so the pixel at (0, 0) itself cannot be probed.
    if (probe.isOrigin())
        probe = image.getBounds().getCentre();
    const auto c = test::pixelAt (image, probe.x, probe.y);
    // The overlay is white at 0x1a, about 10 % opacity. It lifts a channel of 0x20 from 32 to
    // about 55, well beyond the tolerance of 3, so the covered colour needs a comparison of its
    // own.
    for (int i = 0; i < 8; ++i)
        if (test::coloursClose (c, frameColours[i], 3) || test::coloursClose (c, frameColours[i].overlaidWith (juce::Colour (0x1affffff)), 3))
            return i;
    return -1;
}

template <typename ButtonType>
juce::Image inState (ButtonType& button, juce::Button::ButtonState state)
{
    // Sets the state directly, without a mouse or a window. The button stays in that state after
    // the snapshot.
    button.setState (state);
    return test::snapshot (button);
}

} // namespace

class Buttons : public test::GuiTest
{
};

TEST_F (Buttons, TextButtonSkinLayoutFollowsTheIntegerHeightRatio)
{
    // ratio is the height of the strip divided by that of the button, and it decides how many
    // frames the button sees. For ratio 5 with two frames, each frame is 20 * 5 / 2 = 50 pixels
    // high, and the strip of 100 is five times the button's 20.
    struct Case { int ratio; int frames; int normal, hover, down; };
    // With one frame every state looks alike, two frames serve normal and down, and three add
    // hover. At ratio 8 none of the frames shows, hence -1.
    const Case cases[] = { { 2, 1, 0, 0, 0 }, { 3, 1, 0, 0, 0 }, { 4, 2, 0, 0, 1 }, { 5, 2, 0, 0, 1 },
                           { 6, 3, 0, 1, 2 }, { 7, 3, 0, 1, 2 }, { 8, 4, -1, -1, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        const auto png = stripPng (40, 20 * c.ratio / c.frames, c.frames);
        FXClickTextButton button (nullptr, png.getData(), (int) png.getSize());
        button.setSize (40, 20);
        EXPECT_EQ (frameShown (inState (button, juce::Button::buttonNormal)), c.normal);
        EXPECT_EQ (frameShown (inState (button, juce::Button::buttonDown)), c.down);
        // Hover is compared only for three frames; in the other rows the hover value is not used.
        if (c.frames == 3)
        {
            EXPECT_EQ (frameShown (inState (button, juce::Button::buttonOver)), c.hover);
        }
        button.setState (juce::Button::buttonNormal);
    }
}

TEST_F (Buttons, StarSuffixStaysVisibleWhenTheNameIsShortened)
{
    FXClickTextButton button (nullptr, nullptr, 0);
    button.setSize (90, 24);
    button.setButtonText ("A rather long preset name*");
    button.setTextColour (juce::Colours::black);
    // Taken with the same long text before the suffix is switched on, so the two pictures can
    // differ only through that switch.
    const auto plain = test::snapshot (button);
    button.enableStarSuffix();
    const auto starred = test::snapshot (button);
    // The "*" is drawn by itself in the last few columns, after a shortened name.
    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.35f && c.getAlpha() > 200; };
    // The area covers columns 82 to 89, the last eight of the 90, where a name that was merely cut
    // off could not be relied on to leave its star.
    EXPECT_GT (test::countPixels (starred, { 82, 2, 8, 20 }, dark), 0);
    EXPECT_FALSE (test::isSingleColour (starred));
    EXPECT_NE (test::countPixels (starred, starred.getBounds(), dark), test::countPixels (plain, plain.getBounds(), dark));
}

TEST_F (Buttons, DrawnPillShowsItsThreeStates)
{
    // Without image bytes the button paints itself. No caption is set, so the centre shows the
    // bare fill.
    FXClickTextButton button (nullptr, nullptr, 0);
    button.setSize (90, 24);
    EXPECT_TRUE (test::pixelNear (inState (button, juce::Button::buttonNormal), 45, 12, juce::Colour (0xfff6f6f6)));
    EXPECT_TRUE (test::pixelNear (inState (button, juce::Button::buttonOver), 45, 12, juce::Colours::white));
    EXPECT_TRUE (test::pixelNear (inState (button, juce::Button::buttonDown), 45, 12, juce::Colour (0xff00b0ec)));
}

TEST_F (Buttons, ClickButtonHoverIsAnOverlayOrADimmedFrame)
{
    const auto png = stripPng (40, 20, 2);
    VTClickButton button (nullptr, png.getData(), (int) png.getSize(), {});
    button.setSize (40, 20);
    const auto normal = test::pixelAt (inState (button, juce::Button::buttonNormal), 20, 10);
    const auto overlaid = test::pixelAt (inState (button, juce::Button::buttonOver), 20, 10);
    EXPECT_TRUE (test::coloursClose (normal, frameColours[0]));
    // Hover keeps the first frame and lightens it; the second frame is reserved for the pressed
    // state.
    EXPECT_TRUE (test::coloursClose (overlaid, frameColours[0].overlaidWith (juce::Colour (0x1affffff)), 2));
    EXPECT_EQ (frameShown (inState (button, juce::Button::buttonDown)), 1);

    button.overlayHighlight = false;
    // Nothing opaque lies behind the button in the snapshot, so the opacity can be read from the
    // alpha: 0.75 * 255 is about 191.
    const auto dimmed = test::pixelAt (inState (button, juce::Button::buttonOver), 20, 10);
    EXPECT_NEAR (dimmed.getAlpha(), 191, 2) << "75 % opacity";
}

TEST_F (Buttons, IconButtonWithoutSkinShowsOnlyTheFaintOverlayAndHalfOpacityWhenDisabled)
{
    FXClickButton bare (nullptr, nullptr, 0);
    bare.setSize (26, 26);
    // Nothing else is drawn, so the alpha at the centre is exactly that of the overlay, and it is
    // there even without hover.
    EXPECT_EQ (test::pixelAt (inState (bare, juce::Button::buttonNormal), 13, 13).getAlpha(), 0x1a);

    // The inset of 4 leaves the frame's edge transparent, so the pixel probed at column 0 further
    // down can only come from the look and feel.
    const auto png = stripPng (26, 26, 2, 4);
    FXClickButton button (nullptr, png.getData(), (int) png.getSize());
    button.setSize (26, 26);
    button.setEnabled (false);
    EXPECT_NEAR (test::pixelAt (inState (button, juce::Button::buttonNormal), 13, 13).getAlpha(), 128, 2);
    button.setEnabled (true);

    button.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    const auto hovered = inState (button, juce::Button::buttonOver);
    EXPECT_TRUE (test::pixelNear (hovered, 0, 13, juce::Colour (0xff00b0ec), 40)) << "the accent outline of the white look";
    EXPECT_EQ (frameShown (hovered), 0);
    // The look is a shared instance that the button does not own, so it is detached before the
    // button is destroyed.
    button.setLookAndFeel (nullptr);
}

TEST_F (Buttons, DualStateButtonShowsItsImageForTheToggleAndTheLowerFrameOnHover)
{
    const auto offPng = stripPng (52, 52, 2);
    // The frames use colours 2 and 3 because stripPng would start at colour 0 again, as the off
    // image does. The number from frameShown then gives both the image and the frame: off 0 and 1,
    // on 2 and 3.
    const auto onPngBytes = [] {
        juce::Image strip (juce::Image::ARGB, 52, 104, true);
        strip.clear ({ 0, 0, 52, 52 }, frameColours[2]);
        strip.clear ({ 0, 52, 52, 52 }, frameColours[3]);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (strip, out);
        return out.getMemoryBlock();
    }();
    VTDualStateButton button (nullptr, juce::ImageFileFormat::loadFrom (offPng.getData(), offPng.getSize()),
                              juce::ImageFileFormat::loadFrom (onPngBytes.getData(), onPngBytes.getSize()));
    // The strips are 52 by 104, so the button takes the size of one frame, not of the whole image.
    EXPECT_EQ (button.getWidth(), 52);
    EXPECT_EQ (button.getHeight(), 52);

    button.setSize (26, 26);
    // The mouse events below go through a window, and the toggle and hover states must follow from
    // them instead of being set.
    test::ScopedDesktopWindow shown (button);
    EXPECT_EQ (frameShown (test::snapshot (button)), 0);
    test::mouseMove (button, { 13.0f, 13.0f });
    EXPECT_EQ (frameShown (test::snapshot (button)), 1) << "hover";
    // The pointer is still over the button after the click, so the on image shows its lower frame
    // until the mouse moves away.
    test::click (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (frameShown (test::snapshot (button)), 3) << "on, hovered";
    test::moveMouseAway (button);
    EXPECT_EQ (frameShown (test::snapshot (button)), 2) << "on";
}

TEST_F (Buttons, AClickThroughThePeerReachesTheListenerOnce)
{
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;

    const auto png = stripPng (40, 20, 2);
    VTClickButton button (&counter, png.getData(), (int) png.getSize(), "Go");
    button.setSize (60, 24);
    test::ScopedDesktopWindow shown (button);
    test::click (button);
    EXPECT_EQ (counter.clicks, 1);
    // Holds the button down so that the pressed frame can be captured. The press adds no click by
    // itself; the count reaches 2 with the release.
    test::mouseDown (button, { 10.0f, 10.0f });
    EXPECT_EQ (frameShown (test::snapshot (button), { 4, 4 }), 1) << "pressed (away from the caption)";
    test::mouseUp (button, { 10.0f, 10.0f });
    EXPECT_EQ (counter.clicks, 2);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

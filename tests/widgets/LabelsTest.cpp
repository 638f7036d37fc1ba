// Value labels, the read-only accessible text, the plain label's spoken title and the round
// drag point.

#include "widgets/FXLabel.h"
#include "widgets/FXRoundPoint.h"
#include "widgets/VTLookAndFeelWhite.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using Labels = WidgetTest;
} // namespace

// Checks labels and the drag point by their pixels, by what they tell a screen reader and by how
// they pass on the mouse. The drawn tests put a label on a larger page in a desktop window, so
// that the pointer can rest elsewhere, then go through rest, hover and typing in that order and
// take a snapshot at each step. Strips come from stripPng with a known colour per frame, and
// frameAt turns a pixel back into a frame number, or -1 where no frame was drawn. The
// accessibility tests ask for a handler directly and need no window.
TEST_F (Labels, SkinnedLabelShowsRestHoverAndTypingFrames)
{
    struct Case { int stripFrames; int frameHeightFactor; int rest, hover, typing; };
    // A strip 6 x the label's height (three frames), 2 x (one picture), 4 x (no background).
    const Case cases[] = { { 3, 2, 0, 1, 2 }, { 1, 2, 0, 0, 0 }, { 2, 2, -1, -1, -1 } };
    for (const auto& c : cases)
    {
        // The label is 20 high, so the strips are 120, 40 and 80 pixels high. The 80-pixel one
        // holds two frames, yet that proportion counts as no background at all.
        const auto png = stripPng (80, 20 * c.frameHeightFactor, c.stripFrames);
        juce::Component page;
        page.setSize (200, 100);
        FXLabel label (png.first, png.second, "value", false);
        label.setEditable (true, false, false);
        page.addAndMakeVisible (label);
        label.setBounds (50, 40, 40, 20);
        vgk::test::ScopedDesktopWindow window (page);

        vgk::test::moveMouseAway (label);
        EXPECT_EQ (frameAt (vgk::test::snapshot (label), 2, 2), c.rest) << c.stripFrames;
        vgk::test::mouseMove (label, { 10, 10 });
        EXPECT_EQ (frameAt (vgk::test::snapshot (label), 2, 2), c.hover) << c.stripFrames;
        label.showEditor();
        // The pointer is still over the label here, so typing has to win over hover.
        EXPECT_EQ (frameAt (vgk::test::snapshot (label), 2, 2), c.typing) << c.stripFrames;
        // Closes the editor and drops its text before the label and window are destroyed.
        label.hideEditor (true);
    }
}

TEST_F (Labels, WhiteOutlinedLabelLightsUnderThePointerAndWhileTyping)
{
    juce::Component page;
    page.setSize (200, 100);
    FXLabelWhite label (nullptr, nullptr, -1, false);
    label.setEditable (true, false, false);
    page.addAndMakeVisible (label);
    label.setBounds (50, 40, 80, 26);
    vgk::test::ScopedDesktopWindow window (page);

    vgk::test::moveMouseAway (label);
    auto image = vgk::test::snapshot (label);
    // Reads the middle of the top edge, where the outline runs; the tolerance leaves room for
    // blending along the line.
    EXPECT_TRUE (vgk::test::pixelNear (image, 40, 0, juce::Colour (0xffacacac), 30));
    vgk::test::mouseMove (label, { 40, 13 });
    image = vgk::test::snapshot (label);
    EXPECT_TRUE (vgk::test::pixelNear (image, 40, 0, juce::Colour (0xff787878), 30));
    // Hovering darkens the outline only, and the inside stays white.
    EXPECT_TRUE (vgk::test::pixelNear (image, 40, 13, juce::Colours::white));

    label.showEditor();
    image = vgk::test::snapshot (label);
    // Read one row further in than the outline checks above.
    EXPECT_TRUE (vgk::test::pixelNear (image, 40, 1, juce::Colour (0xff00b0ec), 30));
    auto* editor = label.getCurrentTextEditor();
    // There is an editor only while typing, so the checks below depend on this one.
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getJustificationType().getFlags(), 33);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::black);
    label.hideEditor (true);
}

TEST_F (Labels, ReadonlyTextSpeaksCaptionAndTextAndLetsClicksThrough)
{
    // Records what reaches the component behind the text, with positions in its own coordinates.
    struct Parent : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override { downs.push_back (e.getPosition()); }
        void mouseDoubleClick (const juce::MouseEvent&) override { ++doubles; }
        std::vector<juce::Point<int>> downs;
        int doubles = 0;
    } parent;
    parent.setSize (200, 60);
    ReadonlyLabelAccessible text (juce::Font (14.0f), 0xff000000, juce::Justification::centredLeft);
    parent.addAndMakeVisible (text);
    text.setBounds (30, 10, 100, 20);
    text.setText ("Gain", "3 dB");

    auto handler = text.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::label);
    // The title stays empty because caption and text are both spoken through the value, joined by
    // a colon.
    EXPECT_EQ (handler->getTitle(), "");
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Gain:3 dB");

    vgk::test::ScopedDesktopWindow window (parent);
    vgk::test::click (text, { 5, 6 });
    ASSERT_EQ (parent.downs.size(), 1u);
    // The click at (5, 6) in the text arrives moved by the text's position (30, 10), which makes
    // (35, 16).
    EXPECT_EQ (parent.downs[0], juce::Point<int> (35, 16));
    vgk::test::doubleClick (text, { 5, 6 });
    EXPECT_GE (parent.doubles, 1);

    // With the text empty nothing is drawn even though a caption is set, so the caption is spoken
    // but not painted.
    text.setText ("Gain", {});
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (text)));
}

TEST_F (Labels, PlainLabelIsReadAsItsTitleAndText)
{
    VTSimpleLabel label ("tempo", "120");
    label.setTitle ("Tempo");
    label.setTooltip ("Beats per minute");
    auto handler = label.createAccessibilityHandler();
    // The spoken title joins the set title and the shown text, so a reader hears the value too;
    // the tooltip becomes the help text.
    EXPECT_EQ (handler->getTitle(), "Tempo 120");
    EXPECT_EQ (handler->getHelp(), "Beats per minute");
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::label);

    label.setEditable (true);
    // A handler's role is fixed when it is built, so a new one is needed after the label becomes
    // editable.
    handler = label.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::editableText);
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
}

TEST_F (Labels, RoundPointDrawsItsWholeFrameAtHalfSizeAndItsHighlightedHalfWhenHighlighted)
{
    // Art at twice the size, two frames stacked; each frame's left and right halves differ,
    // so a frame drawn at its art's own size (only its left half showing) or the wrong frame
    // is seen.
    juce::Image image (juce::Image::ARGB, 24, 48, true);
    image.clear ({ 0, 0, 12, 24 }, frameColour (0));
    image.clear ({ 12, 0, 12, 24 }, frameColour (2));
    image.clear ({ 0, 24, 12, 24 }, frameColour (1));
    image.clear ({ 12, 24, 12, 24 }, frameColour (3));
    FXRoundPoint point (image);
    // One 24 x 24 frame at half size gives 12 x 12, so the radius has to be 6 for the point to be
    // centred correctly.
    ASSERT_EQ (point.getBounds().getWidth(), 12);
    ASSERT_EQ (point.getBounds().getHeight(), 12);
    EXPECT_EQ (point.radius * 2, point.getWidth()) << "the panels centre a point by its radius";

    auto shot = vgk::test::snapshot (point);
    // x 2 lies in the left half and x 9 in the right. Seeing colours 0 and 2 means the whole of
    // the upper frame was fitted in.
    EXPECT_EQ (frameAt (shot, 2, 6), 0);
    EXPECT_EQ (frameAt (shot, 9, 6), 2);
    point.setHighlighted (true);
    // Setting the same state twice must not switch it back.
    point.setHighlighted (true);
    EXPECT_TRUE (point.isHighlighted());
    shot = vgk::test::snapshot (point);
    EXPECT_EQ (frameAt (shot, 2, 6), 1);
    EXPECT_EQ (frameAt (shot, 9, 6), 3);
    point.setHighlighted (false);
    // Clearing the highlight has to bring back the upper frame, whose right half is colour 2.
    EXPECT_EQ (frameAt (vgk::test::snapshot (point), 9, 6), 2);
}

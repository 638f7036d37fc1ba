// The look-and-feel family: placement rules, fonts by language, colours and drawing details.

#include "parameters/LocalAppInfo.h"
#include "widgets/LookAndFeelHooks.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeel.h"
#include "widgets/VTLookAndFeelNoLabel.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTWindowWhite.h"

#include "tests/support/GuiTestSupport.h"

using vgk::test::GuiTest;

// Pins down the numbers and choices the look-and-feel classes make: where tooltips, labels and
// title buttons land, how wide menu items are, which colours and fonts apply, and what a scroll
// bar thumb or sort arrow looks like in pixels. The tests call the look-and-feel methods directly
// with small hand-made components, or let them draw into a transparent image and read the pixels
// back. The looks are shared instances reached through getInstance(), and the menu test also
// changes the process-wide translations and interface language, so whatever a test changes there
// has to be put back before it ends.
class LookAndFeelFamily : public GuiTest
{
};

TEST_F (LookAndFeelFamily, TooltipsOpenAwayFromTheNearestCornerWithTheTailTowardThePointer)
{
    auto& lf = VTLookAndFeelV1::getInstance();
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    struct Case { juce::Point<int> mouse; int corner; bool left, above; };
    // In these cases the corner number is 1 for a pointer in the right half plus 2 for one in the
    // lower half: (900, 700) in a 1000 by 800 parent gives 1 + 2 = 3, and its tip opens to the
    // left and above.
    const Case cases[] = { { { 100, 100 }, 0, false, false }, { { 900, 100 }, 1, true, false },
                           { { 100, 700 }, 2, false, true }, { { 900, 700 }, 3, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.corner);
        const auto bounds = lf.getTooltipBounds ("Pick position", c.mouse, parent);
        // The corner is a by-product of the latest getTooltipBounds call, so it has to be read
        // after that call and before the next one.
        EXPECT_EQ (lf.getTooltipCorner(), c.corner);
        EXPECT_EQ (bounds.getRight() < c.mouse.x, c.left);
        EXPECT_EQ (bounds.getBottom() < c.mouse.y, c.above);
        if (c.corner == 0)
        {
            // A pointer at (100, 100) puts the tip's top left at (104, 110).
            EXPECT_EQ (bounds.getPosition(), c.mouse + juce::Point<int> (4, 10));
        }
        if (c.corner == 3)
        {
            // A pointer at (900, 700) puts the tip's bottom right at (888, 694), so the offsets
            // differ from those of the opposite corner.
            EXPECT_EQ (bounds.getBottomRight(), c.mouse - juce::Point<int> (12, 6));
        }
    }

    // The pointer is 5 pixels from the right edge and the parent is just 60 high, so the tip has
    // to be placed to fit and not merely offset from the pointer.
    const auto kept = lf.getTooltipBounds ("A tip that needs some room", { 995, 10 }, { 0, 0, 1000, 60 });
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1000, 60).contains (kept));
    // Corners run from 0 to 3; a number outside that range yields an empty bubble.
    EXPECT_TRUE (VTLookAndFeelV1::createTooltipBubble (4, 100, 50).isEmpty());
}

TEST_F (LookAndFeelFamily, TabViewScrollBarsHaveAThickerThumb)
{
    auto& lf = VTLookAndFeelV1::getInstance();
    for (const auto& [name, thickness] : { std::pair<const char*, int> { "TabHScrollBar", 6 }, { "other", 5 } })
    {
        juce::ScrollBar bar (false);
        bar.setName (name);
        juce::Image image (juce::Image::ARGB, 200, 15, true);
        juce::Graphics g (image);
        // The horizontal thumb starts at x = 20 and is 100 long, so column 70 below crosses its
        // middle, away from the ends. The alpha limit of 200 leaves faint edge pixels out of the
        // row count.
        lf.drawScrollbar (g, bar, 0, 0, 200, 15, false, 20, 100, false, false);
        int rows = 0;
        for (int y = 0; y < 15; ++y)
            rows += image.getPixelAt (70, y).getAlpha() > 200 ? 1 : 0;
        EXPECT_EQ (rows, thickness) << name;
    }
}

TEST_F (LookAndFeelFamily, ComboTextLabelsLeaveRoomForTheArrowFrom60Pixels)
{
    // PaintsOwnComboText marks a box that draws its text itself; V1 gives the label of such a box
    // no area.
    struct OwnText : public juce::ComboBox, public PaintsOwnComboText {};
    auto& lf = VTLookAndFeelV1::getInstance();
    // From a width of 60 on, 20 pixels are kept for the arrow: 60 gives 40 and 80 gives 60, while
    // 59 still gives the label its full width.
    for (const auto& [width, expected] : { std::pair<int, int> { 50, 50 }, { 59, 59 }, { 60, 40 }, { 80, 60 } })
    {
        juce::ComboBox box;
        juce::Label label;
        box.setSize (width, 24);
        lf.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, expected, 24)) << width;
    }
    OwnText own;
    juce::Label label;
    own.setSize (80, 24);
    lf.positionComboBoxText (own, label);
    EXPECT_TRUE (label.getBounds().isEmpty());

    // The font height depends on the component's name here, not on the box's size, which equals
    // that of the box above.
    juce::ComboBox quantize ("seqQuantizeBox");
    quantize.setSize (80, 24);
    lf.positionComboBoxText (quantize, label);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);

    // The no-label look disregards both the marker type and the arrow: the same 80 pixel box now
    // gives its label the full 80.
    VTLookAndFeelNoLabel::getInstance().positionComboBoxText (own, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 80, 24));
}

TEST_F (LookAndFeelFamily, MenuItemsAreTranslatedAndMeasuredByLanguage)
{
    const juce::LocalisedStrings* current = juce::LocalisedStrings::getCurrentMappings();
    // JUCE owns the current mappings and deletes them when others are set, so a copy has to be
    // taken before the replacement below. The pointer is null when no translation is installed.
    std::unique_ptr<juce::LocalisedStrings> saved (current != nullptr ? new juce::LocalisedStrings (*current) : nullptr);
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: test\n\"__open\" = \"Open a file\"\n\"QuitWin\" = \"Exit the whole program\"\n", false));

    auto& lf = VTLookAndFeelV1::getInstance();
    int w = 0, h = 0;
    // "Quit" is looked up under the key "QuitWin", so the width is that of the translated text,
    // rounded up, plus 44 pixels. "Plain" further down has no entry and is measured as it stands.
    lf.getIdealPopupMenuItemSize ("Quit", false, 20, w, h);
    const auto itemFont = lf.getPopupMenuItemFont ("x");
    EXPECT_EQ (h, 24);
    EXPECT_EQ (w, (int) std::ceil (itemFont.getStringWidthFloat ("Exit the whole program")) + 44);
    lf.getIdealPopupMenuItemSize ("__open", false, 20, w, h);
    EXPECT_EQ (w, (int) std::ceil (itemFont.getStringWidthFloat ("Open a file")) + 44);
    lf.getIdealPopupMenuItemSize ("Plain", false, 20, w, h);
    EXPECT_EQ (w, (int) std::ceil (itemFont.getStringWidthFloat ("Plain")) + 44);
    // A separator has no text to measure and gets a fixed width of 150.
    lf.getIdealPopupMenuItemSize ("", true, 20, w, h);
    EXPECT_EQ (w, 150);

    // With language 1 the typeface follows the text given: plain ASCII gets one face and the
    // non-ASCII string another.
    LocalAppInfo::setUiLanguage (1);
    EXPECT_EQ (lf.getPopupMenuItemFont ("Plain text").getTypefaceName(), "Helvetica");
    EXPECT_EQ (lf.getPopupMenuItemFont (juce::String::fromUTF8 ("\xe6\x89\x93\xe5\xbc\x80")).getTypefaceName(), "FZHei-B01S");
    LocalAppInfo::setUiLanguage (0);

    // Ownership goes back to JUCE, which deletes the test mappings. A null pointer restores the
    // state without translations.
    juce::LocalisedStrings::setCurrentMappings (saved.release());
}

TEST_F (LookAndFeelFamily, ColourSchemesOfTheFamily)
{
    // The colours are ARGB, so 0xbf000000 is black at about three quarters opacity.
    struct Case { int id; juce::uint32 v1, white, dark; };
    const Case cases[] = {
        { juce::PopupMenu::backgroundColourId, 0xffeeeeee, 0xfff6f6f6, 0xffd2d2d2 },
        { juce::ScrollBar::thumbColourId, 0xff3c3c3c, 0xbf000000, 0xff006092 },
        { juce::Label::textColourId, 0xffdcdcdc, 0xff000000, 0xffffffff },
        { juce::TextEditor::textColourId, 0xffffffff, 0xff00b0ec, 0xff000000 },
        { juce::TooltipWindow::backgroundColourId, 0xffffee8a, 0xffffee8a, 0xff006092 },
        { juce::ComboBox::outlineColourId, 0xffffffff, 0xffffffff, 0x80d7aa5f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VTLookAndFeelV1::getInstance().findColour (c.id).getARGB(), c.v1) << c.id;
        EXPECT_EQ (VTLookAndFeelWhite::getInstance().findColour (c.id).getARGB(), c.white) << c.id;
        // The dark value in the text editor row is not compared, so it says nothing about
        // VTLookAndFeel.
        if (c.id != juce::TextEditor::textColourId)
        {
            EXPECT_EQ (VTLookAndFeel::getInstance().findColour (c.id).getARGB(), c.dark) << c.id;
        }
    }
    EXPECT_EQ (VTLookAndFeelV1::getInstance().getLabelEditorColour().getARGB(), 0xffdcdcdcu);
    // The white look's editor colour differs from its black label text, whereas V1 uses 0xffdcdcdc
    // for both.
    EXPECT_EQ (VTLookAndFeelWhite::getInstance().getLabelEditorColour().getARGB(), 0xff006088u);
    EXPECT_EQ (VTLookAndFeelWhite::getInstance().getLabelEditorFont().getTypefaceStyle(), "Medium");
}

TEST_F (LookAndFeelFamily, NamedDialogWindowsPutTheirTitleButtonsAtFixedPlaces)
{
    for (const auto* name : { "Edit", "presetWindow", "CPC" })
    {
        VTWindowWhite window (name);
        window.setSize (400, 300);
        ASSERT_NE (window.getCloseButton(), nullptr);
        // The right edge is 358 + 26 = 384, which leaves 16 pixels to the window's edge. The
        // maximise button starts 36 further left, a gap of 10 between the two.
        EXPECT_EQ (window.getCloseButton()->getBounds(), juce::Rectangle<int> (358, 22, 26, 26)) << name;
        EXPECT_EQ (window.getMaximiseButton()->getBounds(), juce::Rectangle<int> (322, 22, 26, 26)) << name;
        window.setTitleBarHeight (40);
        EXPECT_EQ (window.getCloseButton()->getX(), 358) << "whatever the title bar's height";
    }

    VTWindowWhite other ("Other");
    other.setTitleBarHeight (20);
    other.setSize (400, 300);
    // A window with another name follows its title bar: the buttons are as high as the bar and
    // touch, with maximise at 341 to 365 and close at 365 to 389.
    EXPECT_EQ (other.getCloseButton()->getBounds(), juce::Rectangle<int> (400 - 11 - 24, 0, 24, 20));
    EXPECT_EQ (other.getMaximiseButton()->getBounds(), juce::Rectangle<int> (400 - 11 - 48, 0, 24, 20));
    EXPECT_EQ (other.getCloseButton()->getButtonText(), juce::translate ("__close"));
}

TEST_F (LookAndFeelFamily, CenterLeftHeadersLeftAlignTheirTitlesWhateverTheCase)
{
    auto& lf = VTLookAndFeelWhite::getInstance();
    // Columns are scanned in the outer loop, so the first hit is the leftmost dark, mostly opaque
    // pixel; -1 means none was found.
    const auto firstDarkColumn = [&lf] (const juce::String& headerName, int flags)
    {
        juce::TableHeaderComponent header;
        header.setName (headerName);
        juce::Image image (juce::Image::ARGB, 300, 26, true);
        juce::Graphics g (image);
        lf.drawTableHeaderColumn (g, header, "Name", 1, 300, 26, false, false, flags);
        for (int x = 0; x < 290; ++x)
            for (int y = 0; y < 26; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 128 && image.getPixelAt (x, y).getBrightness() < 0.3f)
                    return x;
        return -1;
    };
    EXPECT_LT (firstDarkColumn ("centerLeft", 0), 12);
    EXPECT_LT (firstDarkColumn ("CenterLeft", 0), 12);
    EXPECT_GT (firstDarkColumn ("table", 0), 100);

    // Sorted forwards: the arrow at the right points up (its tip is in the upper half).
    juce::TableHeaderComponent header;
    juce::Image image (juce::Image::ARGB, 300, 26, true);
    {
        juce::Graphics g (image);
        // The empty title keeps text out of the area counted below.
        lf.drawTableHeaderColumn (g, header, "", 1, 300, 26, false, false, juce::TableHeaderComponent::sortedForwards);
    }
    // Both bands are 50 by 11 pixels, rows 2 to 12 and 13 to 23, so their counts can be compared
    // directly.
    const int upper = vgk::test::countPixels (image, { 250, 2, 50, 11 }, [] (juce::Colour c) { return c.getAlpha() > 60; });
    const int lower = vgk::test::countPixels (image, { 250, 13, 50, 11 }, [] (juce::Colour c) { return c.getAlpha() > 60; });
    EXPECT_GT (upper, 0);
    EXPECT_LT (upper, lower) << "a triangle pointing up is narrow at the top";
}

TEST_F (LookAndFeelFamily, DarkLookPicksVerdanaBySize)
{
    auto& lf = VTLookAndFeel::getInstance();
    juce::TextButton button;
    // The font height jumps from 12 to 15 between button heights 16 and 17 and does not grow in
    // proportion.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 16).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 17).getHeight(), 15.0f);
    EXPECT_EQ (lf.getTextButtonFont (button, 16).getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 12);
    EXPECT_TRUE (lf.areScrollbarButtonsVisible());
}

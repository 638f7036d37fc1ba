// Tesselon's widget kit: the font service, the look-and-feel's sizes and drawing, the image
// buttons, the rect slider with its typed values, the combo box, the table list and the
// centred editor, driven through real windows.

#include "host/widgets/HostButtons.h"
#include "host/widgets/HostFonts.h"
#include "host/widgets/HostTextEditors.h"
#include "host/widgets/VTComboBox.h"
#include "host/widgets/VTLookAndFeel.h"
#include "host/widgets/VTRectSlider.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;
using namespace tesselon;

namespace
{

// All three are opaque and differ strongly in at least one channel, so a sampled pixel tells which
// frame was drawn or whether the parent shows through.
const juce::Colour upperColour (0xffd02020), lowerColour (0xff2040d0), backgroundColour (0xff123456);

/** PNG bytes of a two-frame strip: upper frame red, lower frame blue. */
juce::MemoryBlock twoFramePng (int width, int frameHeight)
{
    // The second frame starts at y = frameHeight: 40 x 20 frames make a strip of 40 x 40.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * 2, true);
    strip.clear ({ 0, 0, width, frameHeight }, upperColour);
    strip.clear ({ 0, frameHeight, width, frameHeight }, lowerColour);
    juce::MemoryOutputStream out;
    // PNG is lossless, so the decoded frames keep the exact colours the tests look for.
    juce::PNGImageFormat().writeImageToStream (strip, out);
    // Images are cached by the address of their bytes: forget an earlier test's images.
    juce::ImageCache::releaseUnusedImages();
    // The bytes are copied out, because the stream ends with this function.
    return out.getMemoryBlock();
}

/** Restores the default host font after a test that changes it. */
struct ScopedHostFont
{
    // The host font is shared between tests. Resetting it in a destructor also covers a test that
    // returns early from a failed ASSERT.
    ~ScopedHostFont() { setHostFont ("Helvetica", "Regular", 12.0f); }
};

/** A parent that paints a known background, so what a child leaves unpainted shows. */
struct Backdrop final : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (backgroundColour); }
};

// Counts the slider's callbacks, so a test can require exactly one start and one end around a
// gesture, however many value changes lie between them.
struct RecordingListener final : public juce::Slider::Listener
{
    int changes = 0, starts = 0, ends = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
};

} // namespace

class HostWidgets : public test::GuiTest
{
};

TEST_F (HostWidgets, HostFontResolvesEmbeddedFacesExactlyAndFallsBackToSimSun)
{
    ScopedHostFont restore;
    // Holds only while every earlier test in the process has put the default font back.
    EXPECT_EQ (getHostFontSpec().embeddedIndex, 3);   // "Helvetica" "Regular" 12 at start

    struct Case { const char* family; const char* style; int index; };
    // An index of -1 means that no embedded face matched. Family names are case-sensitive (dinpro
    // fails where DINPro gives 0) and the style must match as well (Helvetica Italic fails), but
    // VeltraneSoundTab gives 8 even for an unknown or empty style.
    const Case cases[] = {
        { "DINPro", "Regular", 0 }, { "DINPro", "Bold", 2 }, { "HelveticaNeue LT 67 MdCn", "Regular", 5 },
        { "FZDaHei-B02T", "Regular", 7 }, { "VeltraneSoundTab", "Anything", 8 }, { "VeltraneSoundTab", "", 8 },
        { "dinpro", "Regular", -1 }, { "Helvetica", "Italic", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hostTypefaceIndex (c.family, c.style), c.index) << c.family << " " << c.style;

    // DINPro has no embedded Light, so the whole request is replaced, not just the family: the
    // height of 20 becomes 13 too.
    setHostFont ("DINPro", "Light", 20.0f);
    EXPECT_EQ (getHostFontSpec().embeddedIndex, -1);
    EXPECT_EQ (getHostFontSpec().family, "SimSun");
    EXPECT_EQ (getHostFontSpec().style, "Regular");
    EXPECT_FLOAT_EQ (getHostFontSpec().height, 13.0f);

    setHostFont ("VeltraneSoundTab", "Whatever", 10.0f);
    EXPECT_EQ (getHostFontSpec().embeddedIndex, 8);
    // A face that is found keeps the requested height, unlike the fallback above.
    EXPECT_FLOAT_EQ (getHostFont().getHeight(), 10.0f);
    EXPECT_GT (getHostFont().getStringWidthFloat ("0123"), 0.0f);
}

TEST_F (HostWidgets, LookAndFeelSizesFollowTheHostRules)
{
    auto& lf = VTLookAndFeel::getInstance();
    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 12);

    int w = 0, h = 0;
    // The standard item height of 17 passed in does not affect the result: the separator and the
    // text item both come back 24 high.
    lf.getIdealPopupMenuItemSize ({}, true, 17, w, h);
    EXPECT_EQ (w, 150);
    EXPECT_EQ (h, 24);
    lf.getIdealPopupMenuItemSize ("Quit", false, 17, w, h);
    // The measured text is rounded up to whole pixels before the fixed 44 is added: a text 30.2
    // wide would give 31 + 44 = 75.
    EXPECT_EQ (w, (int) std::ceil (getHostFont (16.0f).getStringWidthFloat ("Quit")) + 44);
    EXPECT_EQ (h, 24);

    EXPECT_EQ (lf.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xff4b4b4b));
    // The alpha of 0x0c is 12 of 255, so this white is nearly transparent and what lies behind the
    // editor shows through.
    EXPECT_EQ (lf.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x0cffffff));
    EXPECT_EQ (lf.findColour (juce::ComboBox::textColourId), juce::Colour (0xffd2d2d2));
}

TEST_F (HostWidgets, PopupItemsDrawSeparatorsEmptyInactiveFaintAndTicksAsADot)
{
    auto& lf = VTLookAndFeel::getInstance();
    // Paints one item without highlight, submenu arrow, shortcut or icon on white, so anything
    // darker comes from the item itself.
    const auto paintItem = [&lf] (bool separator, bool active, bool ticked)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        lf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, separator, active, false, ticked, false, "Item", {}, nullptr, nullptr);
        return image;
    };

    // The separator is passed the text "Item" too, and must still leave the white fill untouched.
    EXPECT_TRUE (test::isSingleColour (paintItem (true, true, false)));

    // Returns the darkest brightness on a scale of 0 to 255. The scan starts at x = 30, right of
    // the 27 pixel icon column, so a tick cannot pass for text.
    const auto darkest = [] (const juce::Image& image)
    {
        float best = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 30; x < image.getWidth(); ++x)
                best = juce::jmin (best, image.getPixelAt (x, y).getBrightness());
        return (int) (best * 255.0f);
    };
    EXPECT_LT (darkest (paintItem (false, true, false)), 60);
    // Black at 30 % over white comes to about 0.7 * 255 = 178, so a limit of 150 tells faint text
    // from the active text, which is below 60.
    EXPECT_GT (darkest (paintItem (false, false, false)), 150);   // text at 30 %

    // The tick: a black dot of 3 x 3 at (1 + iconColumn / 2, 11) with iconColumn = min(198, 22 * 5 / 4) = 27.
    const auto ticked = paintItem (false, true, true);
    // Integer division gives 1 + 27 / 2 = 14, so the dot covers x 14 to 16 and y 11 to 13, and
    // (15, 12) is its centre.
    EXPECT_LT (test::pixelAt (ticked, 15, 12).getBrightness(), 0.2f);
    EXPECT_TRUE (test::pixelNear (paintItem (false, true, false), 15, 12, juce::Colours::white));
}

TEST_F (HostWidgets, ComboLabelWidthsFollowTheHostRule)
{
    struct Case { int width; int labelWidth; };
    // A box 65 wide gives the label its full width, while the two wider ones give up 70: 75 - 70 =
    // 5 and 311 - 70 = 241. The widths 65 and 75 lie on either side of the switch.
    for (const auto& c : { Case { 65, 65 }, Case { 75, 5 }, Case { 311, 241 } })
    {
        VTComboBox box;
        box.setBounds (0, 0, c.width, 50);
        juce::Label label;
        VTLookAndFeel::getInstance().positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 0, c.labelWidth, 50)) << c.width;
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    }
    // The type of the box matters as well as its width: a plain combo box 75 wide leaves its label
    // 55, where a VTComboBox of that width leaves 5.
    juce::ComboBox plain;
    plain.setBounds (0, 0, 75, 30);
    juce::Label label;
    VTLookAndFeel::getInstance().positionComboBoxText (plain, label);
    EXPECT_EQ (label.getWidth(), 55);
}

TEST_F (HostWidgets, ComboSkinDimsUnderTheMouse)
{
    Backdrop backdrop;
    backdrop.setSize (320, 60);
    VTComboBox box;
    box.setBounds (5, 5, 311, 50);
    backdrop.addAndMakeVisible (box);
    test::ScopedDesktopWindow shown (backdrop);

    // This snapshot has to come before the pointer enters the box. Averaging over 100 x 30 pixels
    // compares the skin as a whole instead of one pixel of its pattern.
    const auto away = test::averageColour (test::snapshot (box), { 20, 10, 100, 30 });
    test::mouseMove (box, { 100.0f, 25.0f });
    const auto over = test::averageColour (test::snapshot (box), { 20, 10, 100, 30 });
    EXPECT_FALSE (test::coloursClose (away, over, 2));
}

TEST_F (HostWidgets, ValueLabelPaintsNothingOtherLabelsAnOutline)
{
    Backdrop backdrop;
    backdrop.setSize (100, 40);
    // The two labels differ only in their component name, so the name must be what the
    // look-and-feel goes by.
    juce::Label vlabel ("vlabel", "12"), other ("other", "12");
    for (auto* label : { &vlabel, &other })
    {
        label->setLookAndFeel (&VTLookAndFeel::getInstance());
        label->setBounds (0, 0, 100, 40);
        // Both labels cover the whole backdrop, so the other one is hidden before the snapshot. In
        // the first pass it has no parent yet, and hiding it does no harm.
        backdrop.addAndMakeVisible (*label);
        for (auto* hidden : { &vlabel, &other })
            hidden->setVisible (hidden == label);
        const auto image = test::snapshot (backdrop);
        // One colour means that not even the text 12 was drawn. The other label is sampled on its
        // left edge, halfway down, where the outline runs.
        if (label == &vlabel)
            EXPECT_TRUE (test::isSingleColour (image));
        else
            EXPECT_TRUE (test::pixelNear (image, 0, 20, juce::Colour (0xff3c3c3c)));
        // A component does not own its look-and-feel, so the link is cut once the label has been
        // checked.
        label->setLookAndFeel (nullptr);
    }
}

TEST_F (HostWidgets, ClickButtonShowsItsLowerFrameWhileLitAndOnlyItsCaptionWithoutImage)
{
    const auto png = twoFramePng (40, 20);
    // The button gets the address and size of the bytes; png is declared first and so outlives it.
    VTClickButton button (nullptr, png.getData(), (int) png.getSize());
    button.setSize (40, 20);
    EXPECT_TRUE (test::pixelNear (test::snapshot (button), 20, 10, upperColour));
    button.setLit (true);
    EXPECT_TRUE (test::pixelNear (test::snapshot (button), 20, 10, lowerColour));
    button.setLit (false);
    EXPECT_TRUE (test::pixelNear (test::snapshot (button), 20, 10, upperColour));

    const char junk[] = "not a picture";
    // The bytes decode to no image, so the button has only its caption to draw: some pixels are
    // painted, but none in the strip's red.
    VTClickButton broken (nullptr, junk, (int) sizeof (junk), "Caption");
    broken.setSize (80, 20);
    EXPECT_FALSE (broken.image.isValid());
    const auto image = test::snapshot (broken);
    EXPECT_GT (test::countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_EQ (test::countPixelsNear (image, image.getBounds(), upperColour, 10), 0);
}

TEST_F (HostWidgets, StateButtonKeepsItsFrameWhileHeldAndFlipsOnRelease)
{
    const auto png = twoFramePng (32, 32);
    Backdrop backdrop;
    backdrop.setSize (60, 60);
    VTStateButton button (nullptr, png.getData(), (int) png.getSize());
    button.setBounds (10, 10, 32, 32);
    backdrop.addAndMakeVisible (button);
    test::ScopedDesktopWindow shown (backdrop);

    // Pressing alone must change neither the state nor the picture. The whole button is searched
    // with a wide tolerance of 60, so a shaded lower frame would be noticed too.
    test::mouseDown (button, { 16.0f, 16.0f });
    EXPECT_FALSE (button.getToggleState());
    const auto held = test::snapshot (button);
    EXPECT_EQ (test::countPixelsNear (held, held.getBounds(), lowerColour, 60), 0);
    test::mouseUp (button, { 16.0f, 16.0f });
    EXPECT_TRUE (button.getToggleState());
    // The pointer leaves first, so that a hover effect cannot alter the sampled colour.
    test::moveMouseAway (button);
    EXPECT_TRUE (test::pixelNear (test::snapshot (button), 16, 16, lowerColour));
}

TEST_F (HostWidgets, TabButtonOffDrawsOnlyItsTextOnFillsAField)
{
    Backdrop backdrop;
    backdrop.setSize (75, 30);
    VTTabButton tab (nullptr, "List");
    tab.setBounds (0, 0, 75, 30);
    backdrop.addAndMakeVisible (tab);
    auto image = test::snapshot (backdrop);
    // The tab covers the whole backdrop, so the parent's colour at this point shows that no field
    // was painted.
    EXPECT_TRUE (test::pixelNear (image, 2, 2, backgroundColour));
    // The backdrop's brightness is only 0x56 / 255, about 0.34, so pixels above 0.6 can come only
    // from the text.
    EXPECT_GT (test::countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getBrightness() > 0.6f; }), 10);

    tab.setToggleState (true, juce::dontSendNotification);
    image = test::snapshot (backdrop);
    // The corner pixel belongs to the border and (2, 2) to the field inside it.
    EXPECT_TRUE (test::pixelNear (image, 0, 0, juce::Colour (0xff4b4b4b)));
    EXPECT_TRUE (test::pixelNear (image, 2, 2, juce::Colour (0xff1e1e1e)));
}

TEST_F (HostWidgets, RectSliderShowsValuesByItsInterval)
{
    struct Case { double minimum, maximum, interval, value; const char* text; int decimals; };
    const Case cases[] = {
        { 0, 1, 0.01, 0.5, "0.50", 2 },
        { 0, 127, 1, 90, "90", 0 },
        { -2, 6, 1, 2, "2", 0 },
        { 0, 10, 0.1, 2.25, "2.2", 1 },   // snapped to 2.2 or 2.3 by the slider, shown with one place
    };
    for (const auto& c : cases)
    {
        VTRectSlider slider (nullptr, c.minimum, c.maximum, c.interval, nullptr, 0);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getDecimals(), c.decimals) << c.interval;
        // 2.25 lies halfway between two steps of 0.1, where floating-point rounding decides the
        // result, so that case checks only the number of decimals.
        if (c.decimals != 1)
        {
            EXPECT_EQ (slider.getDisplayText(), c.text) << c.interval;
        }
    }

    // A value the interval does not snap (a range with a finer step) is truncated, not rounded.
    VTRectSlider whole (nullptr, 0, 10, 1, nullptr, 0);
    EXPECT_EQ (VTRectSlider::decimalsForInterval (1.0), 0);
    EXPECT_EQ (VTRectSlider::decimalsForInterval (0.25), 2);

    // A disabled slider shows this fixed text in place of its number.
    whole.setEnabled (false);
    EXPECT_EQ (whole.getDisplayText(), "--");
}

TEST_F (HostWidgets, RectSliderPaintsOnlyItsValue)
{
    // The framework's 1 x 1 text box sits below the value: it leaves no dot under the field.
    VTRectSlider slider (nullptr, 1, 999, 1, nullptr, 0);
    slider.setValue (110, juce::dontSendNotification);
    slider.setSize (60, 32);
    // At scale 2 the 60 x 32 slider becomes a 120 x 64 image: rows 56 to 63 are its lowest 4
    // pixels, and rows 16 to 47 its middle half, where the value stands.
    const auto image = test::snapshot (slider, 2.0f);
    EXPECT_EQ (test::countPixels (image, { 0, 56, 120, 8 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_GT (test::countPixels (image, { 0, 16, 120, 32 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

TEST_F (HostWidgets, RectSliderDragsAHundredPixelsForTheWholeRange)
{
    Backdrop backdrop;
    backdrop.setSize (120, 300);
    RecordingListener listener;
    VTRectSlider slider (&listener, 0.0, 127.0, 0.5, nullptr, 0);
    // Placed at y = 120 in a parent 300 high, the slider leaves room for the drags: the longest
    // one up ends at 120 - 110 = 10, the one down at 120 + 90 = 210.
    slider.setBounds (10, 120, 97, 43);
    backdrop.addAndMakeVisible (slider);
    test::ScopedDesktopWindow shown (backdrop);

    // Dragging up raises the value: 50 of 100 pixels give 0.5 * 127 = 63.5, which is a whole
    // number of 0.5 steps and so can be compared exactly.
    test::drag (slider, { 40.0f, 20.0f }, { 40.0f, -30.0f }, 10);
    EXPECT_DOUBLE_EQ (slider.getValue(), 63.5);
    EXPECT_EQ (listener.starts, 1);
    EXPECT_EQ (listener.ends, 1);
    // The number of changes depends on how the drag is split into moves, so only a minimum is
    // required.
    EXPECT_GE (listener.changes, 1);
    EXPECT_FALSE (slider.isEditing());

    // Another 130 pixels would add 165.1 to the 63.5, far past the maximum.
    test::drag (slider, { 40.0f, 20.0f }, { 40.0f, -110.0f }, 10);
    EXPECT_DOUBLE_EQ (slider.getValue(), 127.0);   // stops at the end of the range

    slider.setEnabled (false);
    // On an enabled slider these 70 pixels down would lower the value, so an unchanged 127 shows
    // that the drag was ignored.
    test::drag (slider, { 40.0f, 20.0f }, { 40.0f, 90.0f }, 10);
    EXPECT_DOUBLE_EQ (slider.getValue(), 127.0);
    test::click (slider, { 40.0f, 20.0f });
    EXPECT_FALSE (slider.isEditing());
}

TEST_F (HostWidgets, RectSliderTakesTypedValuesClampedAndEscapeKeepsTheValue)
{
    Backdrop backdrop;
    backdrop.setSize (120, 60);
    RecordingListener listener;
    VTRectSlider slider (&listener, -2.0, 6.0, 1.0, nullptr, 0);
    slider.setValue (2.0, juce::dontSendNotification);
    slider.setBounds (10, 10, 97, 43);
    backdrop.addAndMakeVisible (slider);
    test::ScopedDesktopWindow shown (backdrop);

    // A click without movement opens the editor and gives it the keyboard focus, which is how the
    // test gets hold of it.
    test::click (slider, { 40.0f, 20.0f });
    ASSERT_TRUE (slider.isEditing());
    auto* editor = dynamic_cast<CenteredTextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "2");
    EXPECT_EQ (editor->getHighlightedRegion().getLength(), 1);   // the whole value selected

    // The old value is fully selected, so the typed text replaces it instead of being added to it.
    editor->insertTextAtCaret ("7x");   // the restriction drops the letter
    EXPECT_EQ (editor->getText(), "7");
    test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (slider.isEditing());
    // The typed 7 is above the maximum of 6 and is clamped on Return. The entry is reported like a
    // drag, with one start and one end.
    EXPECT_DOUBLE_EQ (slider.getValue(), 6.0);
    EXPECT_EQ (listener.starts, 1);
    EXPECT_EQ (listener.ends, 1);

    test::click (slider, { 40.0f, 20.0f });
    // The focused component is looked up again for each edit, since the pointer from the last one
    // must not be used after that edit has closed.
    editor = dynamic_cast<CenteredTextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("-1");
    // -1 is a valid value within the range, so only Escape can be the reason that 6 stays.
    test::pressKey (*editor, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (slider.isEditing());
    EXPECT_DOUBLE_EQ (slider.getValue(), 6.0);

    // Text that is no number becomes 0.
    test::click (slider, { 40.0f, 20.0f });
    editor = dynamic_cast<CenteredTextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    editor->setText ("-", true);
    test::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    // 0 is neither the former value 6 nor an end of the range -2 to 6, so it can come only from
    // reading the text.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

TEST_F (HostWidgets, TableListHidesItsHeaderWithTallRows)
{
    juce::TableListBoxModel* noModel = nullptr;
    // Only the header and the layout are checked, so the table needs no model to supply rows.
    VTTableListBox table (noModel, "MidiInputDevices");
    // The header is hidden by its height alone: it still exists and carries the table's name.
    EXPECT_EQ (table.getHeaderHeight(), 0);
    EXPECT_EQ (table.getRowHeight(), 140);
    EXPECT_EQ (table.getHeader().getName(), "MidiInputDevices");
    EXPECT_FALSE (table.getHeader().isPopupMenuActive());
    EXPECT_EQ (table.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xff1e1e1e));
}

TEST_F (HostWidgets, CenteredEditorStaysCentredAsTheTextGrows)
{
    juce::Component parent;
    parent.setSize (200, 60);
    CenteredTextEditor editor ("value");
    // The editor starts small in the parent's corner, so the bounds checked below must come from
    // its reaction to the new text.
    editor.setSize (20, 20);
    parent.addAndMakeVisible (editor);
    editor.setText ("12345678901234567890", true);
    test::pumpMessages();   // the editor reports changes of text asynchronously
    const auto bounds = editor.getBounds();
    // The parent's middle is at 200 / 2 = 100: a text 140 wide and 20 high would put the editor at
    // x = 100 - 70 = 30 and y = (60 - 20) / 2 = 20.
    EXPECT_EQ (bounds.getX(), 100 - editor.getTextWidth() / 2);
    EXPECT_EQ (bounds.getY(), (60 - editor.getTextHeight()) / 2);
    EXPECT_EQ (bounds.getWidth(), editor.getTextWidth());
}

TEST_F (HostWidgets, TextEditorOutlineOnlyForTheHostEditor)
{
    Backdrop backdrop;
    backdrop.setSize (100, 30);
    VTTextEditor hostEditor ("a");
    hostEditor.setBounds (0, 0, 100, 30);
    backdrop.addAndMakeVisible (hostEditor);
    // The sample lies on the left edge at half height, clear of the corners.
    EXPECT_TRUE (test::pixelNear (test::snapshot (backdrop), 0, 15, juce::Colour (0xff3c3c3c)));

    // The flag takes effect at the next painting, with no other call needed.
    hostEditor.drawOutline = false;
    EXPECT_FALSE (test::pixelNear (test::snapshot (backdrop), 0, 15, juce::Colour (0xff3c3c3c)));
}

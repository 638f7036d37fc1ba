// The skinned drop-down lists: hover and arrow frames, the bound lists' item ids and resets,
// pictures and translated texts.

#include "widgets/FXComboBox.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTSimpleComboBox.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using ComboBoxes = WidgetTest;

// Item ids start at 1 while this value starts at 0, so a bound list shows value v as id v + 1.
constexpr int transpose = 28;  // integer 0..11, default 0
constexpr int compToggle = 47; // an effects switch: reads -1 when off

// Keeps the selected id of each notification in order, so a test can check how often a box
// notified its listener as well as what it ended on.
class BoxRecorder : public juce::ComboBox::Listener
{
public:
    void comboBoxChanged (juce::ComboBox* box) override { ids.push_back (box->getSelectedId()); }
    std::vector<int> ids;
};

void fill (juce::ComboBox& box, int items)
{
    // JUCE reserves id 0 for "nothing selected", so the ids run from 1 to items.
    for (int i = 1; i <= items; ++i)
        box.addItem ("Item " + juce::String (i), i);
}
} // namespace

TEST_F (ComboBoxes, BoundListShowsTheValuesItemAndKeepsItForNegativeValues)
{
    // Set before the box exists, while its list is still empty.
    changeFromElsewhere (transpose, 2.0f);
    ChangeRecorder changes;
    FXComboBox box (nullptr, nullptr, -1, &list, transpose);
    box.addChangeListener (&changes);
    fill (box, 12);
    EXPECT_EQ (box.getTooltip(), list.getParameter (transpose)->description);

    // The list was empty when the box was built, so the same value is sent again now that it has
    // items: value 2 must select id 2 + 1 = 3.
    changeFromElsewhere (transpose, 2.0f);
    EXPECT_EQ (box.getSelectedId(), 3);

    FXComboBox switchBox (nullptr, nullptr, -1, &list, compToggle);
    switchBox.addChangeListener (&changes);
    fill (switchBox, 3);
    // Id 2 stands for value 1. The change to 1.0 agrees with it, and the later reading of -1 would
    // map to id 0 and clear the box if it were treated like other values.
    switchBox.setSelectedId (2, juce::dontSendNotification);
    changeFromElsewhere (compToggle, 1.0f);
    changeFromElsewhere (compToggle, 0.0f); // reads -1
    EXPECT_EQ (switchBox.getSelectedId(), 2);
    // One recorder listens to both boxes. Three changes were sent while it was attached, 2.0 to
    // the first box and then 1.0 and 0.0 to the second. The messages may arrive late, so the check
    // pumps instead of reading the count at once.
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return changes.messages >= 3; }));
}

TEST_F (ComboBoxes, CtrlClickSelectsTheDefaultWithOrWithoutTheMenu)
{
    // Both classes must reset to the default, but they differ in whether the list opens
    // afterwards, so one loop runs the same steps on each.
    for (const bool v1 : { false, true })
    {
        changeFromElsewhere (transpose, 5.0f);
        BoxRecorder recorder;
        std::unique_ptr<FXComboBox> box = v1 ? std::make_unique<VTComboBoxV1> (&recorder, nullptr, -1, &list, transpose)
                                             : std::make_unique<FXComboBox> (&recorder, nullptr, -1, &list, transpose);
        fill (*box, 12);
        // Value 5 is id 6. It is selected silently, so the recorder stays empty until the click
        // and whatever it holds later comes from the reset.
        box->setSelectedId (6, juce::dontSendNotification);
        box->setSize (60, 26);
        vgk::test::ScopedDesktopWindow window (*box);

        modifierClick (*box, ctrlClick());
        EXPECT_TRUE (vgk::test::pumpUntil ([&] { return ! recorder.ids.empty(); })) << v1;
        EXPECT_EQ (box->getSelectedId(), 1) << v1;
        // Comparing the whole vector proves there was exactly one notification, carrying id 1 for
        // the default value 0.
        EXPECT_EQ (recorder.ids, std::vector<int> { 1 }) << v1;
        EXPECT_EQ (box->isPopupActive(), v1) << (v1 ? "the main page's list opens after the reset" : "no menu");
        // The menu must be gone before the box and its window are destroyed at the end of this
        // pass. Pumping lets queued dismissal messages run while both still exist, so nothing
        // leaks into the next pass.
        box->hidePopup();
        juce::PopupMenu::dismissAllActiveMenus();
        vgk::test::pumpMessages (20);
    }
}

TEST_F (ComboBoxes, PictureListOffersMidiLearnAndShowsItsItemsPicture)
{
    VTComboBoxV1 box (nullptr, nullptr, -1, &list, transpose);
    fill (box, 2);
    box.setSize (40, 20);
    // Both strips are 80 x 80 pixels in total, one cut into two frames of 40 and the other into
    // four frames of 20. At half size the first strip's frame matches the 40 x 20 box.
    const auto first = stripPng (80, 40, 2), second = stripPng (80, 20, 4);
    box.addItemImage (first.first, first.second);
    box.addItemImage (second.first, second.second);
    // The text colour is fully transparent, so an item's name does not cover its picture.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0x00000000));

    struct Case { int id; int frame; };
    // Id 0 selects nothing, yet frame 0 is still expected there. A spot without a frame would read
    // as -1.
    const Case cases[] = { { 1, 0 }, { 2, 0 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        box.setSelectedId (c.id, juce::dontSendNotification);
        EXPECT_EQ (frameAt (vgk::test::snapshot (box), 20, 5), c.frame) << c.id;
    }

    vgk::test::ScopedDesktopWindow window (box);
    // A right click goes to MIDI learn alone: its window opens and the list stays shut.
    vgk::test::click (box, vgk::test::rightButton());
    EXPECT_NE (box.getAutomationWindow(), nullptr);
    EXPECT_FALSE (box.isPopupActive());
}

TEST_F (ComboBoxes, TranslationKeysShowTheirTranslationOrTheWinVariant)
{
    // The mappings are global to the process and JUCE takes ownership of the object, deleting the
    // previous one when another is set.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: test\n\"__both\" = \"Both\"\n\"__bothWin\" = \"Not this\"\n\"__onlyWin\" = \"unused\"\n\"__onlyWinWin\" = \"Windows text\"\n", false));
    struct Case { const char* label; const char* shown; };
    // A plain key wins over its "Win" variant, as "__both" shows. "__onlyWinWin" is found under
    // its own full name. A label without a translation, a bare "__" and text without the prefix
    // come back unchanged.
    const Case cases[] = {
        { "__both", "Both" }, { "__onlyWinWin", "Windows text" }, { "__none", "__none" }, { "__", "__" }, { "Plain", "Plain" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VTComboBoxV1::displayTextFor (c.label), c.shown) << c.label;

    // Here "__key" itself has no entry, so the text can only be found by adding "Win" to the key.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: test\n\"__keyWin\" = \"Via Win\"\n", false));
    EXPECT_EQ (VTComboBoxV1::displayTextFor ("__key"), "Via Win");
    // Clears the global mappings, so that tests run later don't see these translations.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (ComboBoxes, TwoFrameListsShowTheirFieldAndArrowAtRestUnlessBound)
{
    const auto strip = stripPng (20, 52, 2); // 4 x a 26-pixel box: the dark pages' arrow
    VTSimpleComboBox plain (nullptr, strip.first, strip.second, false);
    VTSimpleCustomComboBox custom (nullptr, strip.first, strip.second);
    FXComboBox bound (nullptr, strip.first, strip.second, &list, transpose);
    juce::Component page;
    page.setSize (300, 120);
    int y = 0;
    // The casts give the braced list a single element type. Since y grows before each use, the
    // boxes sit at 30, 60 and 90, and the last one ends at 116 inside the page's 120.
    for (juce::ComboBox* box : { (juce::ComboBox*) &plain, (juce::ComboBox*) &custom, (juce::ComboBox*) &bound })
    {
        fill (*box, 3);
        box->setSelectedId (1, juce::dontSendNotification);
        page.addAndMakeVisible (box);
        box->setBounds (50, y += 30, 120, 26);
    }
    vgk::test::ScopedDesktopWindow window (page);
    // A pointer left over a box would light it, so it is parked elsewhere before the resting state
    // is sampled.
    vgk::test::moveMouseAway (page);

    const juce::Colour field (VTSimpleComboBox::fieldColour);
    // At rest the arrow is blended over the field, so the expected colour is the frame's colour at
    // reduced opacity laid on the field colour.
    const auto restingArrow = frameColour (0).withMultipliedAlpha (VTSimpleComboBox::restingArrowOpacity);
    for (auto* box : { (VTSimpleComboBox*) &plain, (VTSimpleComboBox*) &custom })
    {
        auto image = vgk::test::snapshot (*box);
        EXPECT_TRUE (vgk::test::pixelNear (image, 5, 13, field, 2)) << "the field at rest";
        EXPECT_TRUE (vgk::test::pixelNear (image, 115, 13, field.overlaidWith (restingArrow), 6)) << "the arrow, dimmed";
        EXPECT_GT (vgk::test::countPixels (image, box->getLocalBounds(), [] (juce::Colour c) { return c.getBrightness() > 0.7f; }), 10)
            << "the text";

        // x = 30 is far from the arrow at the right edge, which shows that hovering anywhere on
        // the box lights both arrow and field.
        vgk::test::mouseMove (*box, { 30, 13 });
        image = vgk::test::snapshot (*box);
        EXPECT_EQ (frameAt (image, 115, 13), 0) << "under the pointer the arrow at full strength";
        EXPECT_FALSE (vgk::test::pixelNear (image, 5, 13, field, 2)) << "and the field lit";
        vgk::test::moveMouseAway (page);
    }

    custom.setEnabled (false);
    // Sampled at x = 115, where the arrow would be, so finding the field colour there shows the
    // arrow is missing.
    const auto disabled = vgk::test::snapshot (custom);
    EXPECT_TRUE (vgk::test::pixelNear (disabled, 115, 13, field, 2)) << "a disabled list keeps its field, without its arrow";

    auto image = vgk::test::snapshot (bound);
    EXPECT_EQ (frameAt (image, 115, 13), -1) << "a bound list shows no arrow at rest";
    EXPECT_EQ (image.getPixelAt (5, 13).getAlpha(), 0) << "nor a field: its page draws its cell";
    // Hovering brings the arrow to a bound list too. The strip is 20 wide and drawn at half size,
    // so the arrow covers x = 110 to 120: 115 hits it and 105 misses.
    vgk::test::mouseMove (bound, { 30, 13 });
    image = vgk::test::snapshot (bound);
    EXPECT_EQ (frameAt (image, 115, 13), 0);
    EXPECT_EQ (frameAt (image, 105, 13), -1) << "the arrow at the right edge, half the strip's width";
}

TEST_F (ComboBoxes, ThreeFrameStripsDrawOutlinedOrFilledBoxes)
{
    // With three frames instead of two, the box draws its own outline or fill, and the arrow is at
    // full strength without a hover.
    const auto strip = stripPng (20, 52, 3); // 6 x a 26-pixel box
    for (const bool filled : { false, true })
    {
        VTSimpleComboBox box (nullptr, strip.first, strip.second, filled);
        box.setSize (120, 26);
        const auto image = vgk::test::snapshot (box);
        EXPECT_EQ (frameAt (image, 115, 13), 0) << filled;
        // The fill is sampled in the middle of the box, the outline on row 0 where its top edge
        // runs.
        if (filled)
            EXPECT_TRUE (vgk::test::pixelNear (image, 40, 13, juce::Colour (0xfff6f6f6))) << "the light fill";
        else
            EXPECT_TRUE (vgk::test::pixelNear (image, 40, 0, juce::Colour (0xffacacac), 40)) << "the grey outline";
    }
}

TEST_F (ComboBoxes, CustomListShowsItsDisplayTextWhileDisabled)
{
    const auto strip = stripPng (20, 52, 3);
    VTSimpleCustomComboBox box (nullptr, strip.first, strip.second);
    fill (box, 2);
    box.setSize (120, 26);
    box.setDisplayText ("-- Chord --");

    box.setSelectedId (1, juce::dontSendNotification);
    box.setEnabled (false);
    // With the skin gone, the pixels with an alpha above 100 can only come from the text, so
    // counting them shows that some text is drawn.
    auto image = vgk::test::snapshot (box);
    EXPECT_EQ (frameAt (image, 115, 13), -1) << "no skin while disabled";
    EXPECT_GT (vgk::test::countPixels (image, box.getLocalBounds(), [] (juce::Colour c) { return c.getAlpha() > 100; }), 10);

    // The display text depends on a selection: with id 0 the disabled box stays blank although the
    // text is still set.
    box.setSelectedId (0, juce::dontSendNotification);
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (box))) << "nothing selected: nothing shown";
}

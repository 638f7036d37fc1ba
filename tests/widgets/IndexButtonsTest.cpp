// Buttons that stand for one of several values: cycling index buttons, the pop-up index
// button, the picture button with its menu and the filter-type palette.

#include "widgets/VTImageIndexButton.h"
#include "widgets/VTIndexButton.h"
#include "widgets/VTPopupImageIndexButton.h"
#include "widgets/VTSimpleStateButton.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
using IndexButtons = WidgetTest;

// Checks controls that hold an index: a click steps it, a menu or palette choice sets it, and the
// picture follows. Bound buttons are tied to a parameter of the fixture's list, so
// changeFromElsewhere moves them as well; unbound ones get a null list and -1. Pop-up menus are
// caught by a MenuCapture made before the first click and answered by item ID, where 0 means
// dismissed and an entry's ID is its index plus one. Owners are recorders that count the clicks or
// change messages they receive.
constexpr int autoLegato = 212;  // integer 0..2, default 1
constexpr int timeSignature = 32; // integer 0..5
} // namespace

TEST_F (IndexButtons, BoundButtonCyclesThroughItsRangeAndResetsOnTheRelease)
{
    // The parameter's default is 1, so starting from 0 makes the later reset visible.
    changeFromElsewhere (autoLegato, 0.0f);
    ButtonRecorder owner;
    const auto png = stripPng (40, 40, 3);
    VTIndexButton button (&owner, png.first, png.second, &list, autoLegato, { "Off", "HP", "LS" });
    button.setSize (20, 20);
    vgk::test::ScopedDesktopWindow window (button);

    std::vector<int> seen;
    for (int i = 0; i < 3; ++i)
    {
        vgk::test::click (button);
        seen.push_back (button.getIndex());
    }
    // From 0 in a range of 0 to 2, the third click wraps back to 0.
    EXPECT_EQ (seen, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (owner.clicks, 3);
    // The frame is read at rest, with the pointer off the button.
    vgk::test::moveMouseAway (button);
    EXPECT_EQ (frameAt (vgk::test::snapshot (button), 2, 2), 0);

    // Ctrl acts on the release: the default index and one call to the listener, no click.
    juce::Component& target = button;
    // The handlers are called through juce::Component, because juce::Button makes them protected.
    // The press alone must leave the index at 0; the release then brings the default, 1, and
    // raises the owner's count from 3 to 4.
    target.mouseDown (eventAt (button, { 10, 10 }, ctrlClick()));
    EXPECT_EQ (button.getIndex(), 0);
    target.mouseUp (eventAt (button, { 10, 10 }, ctrlClick()));
    EXPECT_EQ (button.getIndex(), 1);
    EXPECT_EQ (owner.clicks, 4);
    EXPECT_NE (button.getState(), juce::Button::buttonDown);

    // A change made outside the button must reach both its index and its picture.
    changeFromElsewhere (autoLegato, 2.0f);
    EXPECT_EQ (button.getIndex(), 2);
    EXPECT_EQ (frameAt (vgk::test::snapshot (button), 2, 2), 2);
}

TEST_F (IndexButtons, UnboundButtonCountsTheFramesOfItsStrip)
{
    struct Case { int stripRatio; int values; };
    // The value count is the strip's height divided by twice the button's height, rounded down:
    // 160 / 40 is 4, 40 / 40 is 1 and 20 / 40 is 0.
    const Case cases[] = { { 8, 4 }, { 2, 1 }, { 1, 0 } };
    for (const auto& c : cases)
    {
        // Both uses of jmax keep at least one frame in the strip; for ratio 1 the halved number is
        // 0 and would otherwise divide by zero.
        const auto png = stripPng (40, 20 * c.stripRatio / juce::jmax (1, c.stripRatio / 2), juce::jmax (1, c.stripRatio / 2));
        VTIndexButton button (nullptr, png.first, png.second, nullptr, -1, {});
        button.setSize (20, 20);
        EXPECT_EQ (button.getValueCount(), c.values) << c.stripRatio;
        std::vector<int> seen;
        for (int i = 0; i < 5; ++i)
        {
            // Calling clicked directly steps the index without a window or mouse events.
            button.clicked();
            seen.push_back (button.getIndex());
        }
        if (c.values == 4)
        {
            // Five clicks on four values pass the wrap and show that counting goes on from 0.
            EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 0, 1 }));
        }
        else if (c.values == 0)
        {
            EXPECT_EQ (seen, (std::vector<int> (5, 0))) << "no frames: a click changes nothing";
        }
    }

    // An index without a frame draws nothing (and no label).
    const auto png = stripPng (40, 40, 2);
    VTIndexButton button (nullptr, png.first, png.second, nullptr, -1, {});
    button.setSize (20, 20);
    // The strip has frames 0 and 1 only, so 5 has no picture to show.
    button.setIndex (5);
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (button)));
}

TEST_F (IndexButtons, PopUpIndexButtonChoosesFromItsEnabledItems)
{
    MenuCapture menus;
    changeFromElsewhere (timeSignature, 2.0f);
    VTPopUpIndexButton button (nullptr, 0, 0, &list, timeSignature, { "2/4", "3/4", "4/4", "6/8", "4/4Tri", "3/4Tri" }, "Sig ");
    button.setItemEnabled (3, false);
    button.setItemEnabled (50, false); // past the flags: ignored
    button.setItemEnabled (-1, false);
    // An index outside the item flags reads as enabled, and the attempts above to disable 50 and
    // -1 leave it so.
    EXPECT_TRUE (button.isItemEnabled (50));
    int selections = 0;
    button.onSelection = [&] (VTIndexButton* b) { ++selections; EXPECT_EQ (b, &button); };

    button.clicked();
    // The toggle state is on while the menu is open and goes off once it is answered.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.isMenuOpen());
    const auto items = menus.items();
    ASSERT_EQ (items.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        // IDs start at 1, since a menu result of 0 is kept for a dismissal.
        EXPECT_EQ (items[(size_t) i].id, i + 1);
        EXPECT_EQ (items[(size_t) i].enabled, i != 3);
        EXPECT_EQ (items[(size_t) i].ticked, i == 2) << "the current value, 2 (4/4)";
    }

    menus.answer (0); // dismissed
    EXPECT_FALSE (button.isMenuOpen());
    EXPECT_EQ (button.getIndex(), 2);
    EXPECT_EQ (selections, 0);

    button.clicked();
    // ID 3 is index 2, the value already set. Choosing it again still counts as a selection,
    // unlike the dismissal before it.
    menus.answer (3);
    EXPECT_EQ (button.getIndex(), 2);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (selections, 1);
    button.clicked();
    menus.answer (5);
    EXPECT_EQ (button.getIndex(), 4);
    EXPECT_EQ (selections, 2);

    // Unbound: no menu.
    VTPopUpIndexButton unbound (nullptr, 0, 0, nullptr, -1, {}, {});
    // Compared with the count so far, since the menus opened above were counted too.
    const int shown = menus.shown;
    unbound.clicked();
    EXPECT_EQ (menus.shown, shown);
}

TEST_F (IndexButtons, PictureButtonOffersItsEntriesAndTellsItsOwner)
{
    MenuCapture menus;
    ButtonRecorder owner;
    // Two frames of 40 x 40, twice the button's size. All three entries share this picture, so the
    // test tells them apart by index and menu text.
    juce::Image picture (juce::Image::ARGB, 40, 80, true);
    picture.clear ({ 0, 0, 40, 40 }, frameColour (0));
    picture.clear ({ 0, 40, 40, 40 }, frameColour (1));
    VTPopupImageIndexButton button (&owner, { { "Fingers", picture }, { "Pick", picture }, { "Strum", picture } });
    button.setSize (20, 20);
    EXPECT_EQ (button.getName(), "PopupImageIndexButton");
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (button))) << "no entry chosen";

    juce::Component& target = button;
    // The menu opens on the press, without waiting for a release.
    target.mouseDown (eventAt (button, { 5, 5 }));
    EXPECT_GE (menus.options.getMinimumWidth(), 130);
    EXPECT_EQ (menus.options.getTargetComponent(), &button);
    ASSERT_EQ (menus.items().size(), 3u);
    EXPECT_EQ (menus.items()[1].text, "Pick");
    menus.answer (2);
    EXPECT_EQ (button.getIndex(), 1);
    EXPECT_EQ (owner.clicks, 1);
    // The index chooses an entry's picture, not a frame within it: entry 1 still shows frame 0 of
    // its own strip.
    EXPECT_EQ (frameAt (vgk::test::snapshot (button), 10, 10), 0);

    // The chosen entry is ticked the next time; a dismissal changes nothing.
    target.mouseDown (eventAt (button, { 5, 5 }));
    int ticked = -1;
    // The tick is held by each item's custom component, so it is read there. ID 2 stands for index
    // 1.
    for (juce::PopupMenu::MenuItemIterator it (menus.menu); it.next();)
        if (auto* item = dynamic_cast<VTPopupImageIndexButton::CustomTextComponent*> (it.getItem().customComponent.get()))
            if (item->isTicked())
                ticked = it.getItem().itemID;
    EXPECT_EQ (ticked, 2);
    menus.answer (0);
    EXPECT_EQ (button.getIndex(), 1);
    EXPECT_EQ (owner.clicks, 1);
}

TEST_F (IndexButtons, PaletteLaysOutItsEntriesAndHidesAfterAPick)
{
    std::vector<VTImageIndexButton::Entry> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back (stripPng (60, 40, 2));
    ChangeRecorder owner;
    VTImageIndexButton palette (entries, nullptr, -1, &owner);

    // Art 60 wide is shown at 30, with 1 unit between entries: 4 x 30 + 3 is 123. The height is
    // half of one 40-pixel frame.
    EXPECT_EQ (palette.getWidth(), 123);
    EXPECT_EQ (palette.getHeight(), 20);
    palette.resized();
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i)
        xs.push_back (palette.getEntryButton (i)->getX());
    EXPECT_EQ (xs, (std::vector<int> { 0, 31, 62, 93 }));
    EXPECT_EQ (palette.getEntryButton (1)->getWidth(), 30);
    EXPECT_EQ (palette.getFrameImage (0).getHeight(), 40);
    // Index 4 is one past the last entry and gives a null image; a tooltip for index 9 is dropped
    // in the same way.
    EXPECT_TRUE (palette.getFrameImage (4).isNull());
    palette.setItemTooltip (9, "ignored");
    palette.setItemTooltip (1, "Peak");
    EXPECT_EQ (palette.getEntryButton (1)->getTooltip(), "Peak");

    palette.showWithIndex (2);
    EXPECT_TRUE (palette.isVisible());
    EXPECT_TRUE (palette.getEntryButton (2)->getToggleState());
    palette.buttonClicked (palette.getEntryButton (2));
    EXPECT_FALSE (palette.isVisible());
    // Change messages arrive asynchronously, so the queue is run first; without that, a count of 0
    // would prove nothing.
    vgk::test::pumpMessages();
    EXPECT_EQ (owner.messages, 0) << "the current entry only hides the palette";

    // The earlier pick hid the palette, so it is shown again before the next one.
    palette.showWithIndex (2);
    palette.buttonClicked (palette.getEntryButton (0));
    EXPECT_FALSE (palette.isVisible());
    EXPECT_EQ (palette.getIndex(), 0);
    // Waits for delivery, as the message is not sent inside buttonClicked.
    EXPECT_TRUE (vgk::test::pumpUntil ([&] { return owner.messages == 1; }));

    // Without entries there is no first picture to measure, and the palette has to end up with no
    // size.
    VTImageIndexButton empty ({}, nullptr, -1, nullptr);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int>());
}

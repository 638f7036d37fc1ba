// Snapshot subjects of the widgets that change values: every button, the lists (combo boxes,
// index and pop-up buttons, a table of a thousand rows) and the value controls (knobs,
// faders, wheels, pegs, text sliders, threshold handles), each in the states it draws.

#include "WidgetGalleryKit.h"

#include "resources/VGKResources.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXComboBox.h"
#include "widgets/FXImageButton.h"
#include "widgets/FXRadioButton.h"
#include "widgets/FXSlider.h"
#include "widgets/ImageLoading.h"
#include "widgets/VTDStateButton.h"
#include "widgets/VTExportClickButton.h"
#include "widgets/VTImageIndexButton.h"
#include "widgets/VTIndexButton.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTMIDIClickButton.h"
#include "widgets/VTMultipleSlidersV1.h"
#include "widgets/VTPopUpClickButton.h"
#include "widgets/VTPopupImageIndexButton.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTStarsV4.h"
#include "widgets/VTStateButton.h"
#include "widgets/VTTableListBoxV1.h"
#include "widgets/VTTextSlider.h"
#include "vocabulary/VocabularyTables.h"

namespace vgk::snapshot::widgets
{
namespace
{

using namespace vgk::res;

// Sets a button's toggle and its mouse state without telling listeners, then returns it under its
// own type so that calls can be chained. The state indexes a table, and the callers use 0 for
// normal, 1 for hover and 2 for pressed; nothing checks the range.
template <typename B>
B& inState (B& button, int state, bool toggled = false)
{
    button.setToggleState (toggled, juce::dontSendNotification);
    button.setState (buttonStates[state]);
    return button;
}

// The position in this table is the filter index used by the picture list, the picture button and
// the palette: index 2 is the peak filter in all three. The name list in the lists gallery runs
// parallel to it, so entries have to be added or moved in both.
const std::vector<std::pair<const void*, int>> filterArt {
    { FXFilterLocut_png, FXFilterLocut_pngSize }, { FXFilterLoshelf_png, FXFilterLoshelf_pngSize },
    { FXFilterPeak_png, FXFilterPeak_pngSize }, { FXFilterHishelf_png, FXFilterHishelf_pngSize },
    { FXFilterHicut_png, FXFilterHicut_pngSize }, { FXFilterBandpass_png, FXFilterBandpass_pngSize },
};

//==============================================================================
std::unique_ptr<juce::Component> buttonsGallery (SnapshotContext& context)
{
    // The list and the forwarder are reached through the page, and the widgets below keep pointers
    // to them. Returning the page moves the unique_ptr and not the page, so those pointers stay
    // good.
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::light, context);
    page->setSize (1000, 700);
    auto& list = page->list;
    auto* owner = &page->forwarder;

    // Editor switches: bound toggles, a radio group, image tabs.
    auto& editor = page->card ({ 20, 30, 470, 300 }, true, "Editor switches (parameter-bound) and tabs");
    const char* toggleStates[] = { "off", "off, hover", "on", "on, hover" };
    for (int i = 0; i < 4; ++i)
    {
        // A null list with index -1 leaves the button without a parameter, so the state shown is
        // the one set here.
        auto& b = editor.add (std::make_unique<VTStateButton> (owner, FXSwitch01_png, FXSwitch01_pngSize, nullptr, -1, 0, juce::String()),
                              { 24 + i * 60, 24, 26, 26 }, toggleStates[i]);
        // The loop index encodes two flags: odd means hover and 2 or more means on, so i = 3 gives
        // "on, hover". The caption array has to keep that order.
        inState (b, i % 2, i >= 2);
    }
    editor.heading ({ 280, 30 }, "VTStateButton");
    for (int i = 0; i < 4; ++i)
    {
        // The fourth button swaps its caption for "disabled": it is toggled on, in the normal
        // mouse state and then disabled. Hover is shown on the second one alone.
        auto& b = editor.add (std::make_unique<FXStateButton> (owner, FXSwitch01_png, FXSwitch01_pngSize, nullptr, -1),
                              { 24 + i * 60, 84, 26, 26 }, i == 3 ? "disabled" : toggleStates[i]);
        inState (b, i == 1 ? 1 : 0, i >= 2);
        b.setEnabled (i != 3);
    }
    editor.heading ({ 280, 90 }, "FXStateButton");

    // The group record belongs to the card, as a page's belongs to the page.
    struct GroupHolder : juce::Component
    {
        VTRadioGroup group;
    };
    // The holder has empty bounds and draws nothing; it is there to give the group a lifetime. It
    // is added before the radio buttons because they take the group's address, which stays fixed
    // since the holder lives on the heap.
    auto& group = editor.add (std::make_unique<GroupHolder>(), {}).group;
    for (int value = 1; value <= 4; ++value)
    {
        // Group values start at 1, while the horizontal offset uses value - 1, so button 1 sits at
        // x = 24 and button 4 at x = 132.
        auto& b = editor.add (std::make_unique<VTRadioButton> (owner, &group, value, FXSwitch01_png, FXSwitch01_pngSize, nullptr, -1, juce::String (value)),
                              { 24 + (value - 1) * 36, 148, 26, 26 });
        b.setTextColour (juce::Colour (0xffdcdcdc));
        b.setFont (SharedFonts::dinRegular16().createFont().withHeight (12.0f));
        b.setTextOffset (0, -4);
    }
    // Selecting through the group comes after the loop, when the four buttons exist, so the second
    // one is the one shown on.
    group.setValue (2);
    editor.label ({ 24, 180, 140, 14 }, "radio group, 2 on");

    const char* tabNames[] = { "Compressor", "EQ", "Echo", "Reverb" };
    for (int i = 0; i < 4; ++i)
    {
        auto& tab = editor.add (std::make_unique<FXRadioButton> (owner, FXSwitch01_png, FXSwitch01_pngSize), { 200 + i * 64, 148, 26, 26 }, tabNames[i]);
        // These tabs are given no group object, so the current one, EQ, is picked by setting the
        // toggle on each tab separately.
        tab.setToggleState (i == 1, juce::dontSendNotification);
    }

    auto& image = editor.add (std::make_unique<FXImageButton> (owner), { 24, 226, 50, 26 }, "FXImageButton");
    // The clip is 100 by 52 pixels, twice the button's 50 by 26 in both directions, so the
    // proportions are kept.
    image.setImage (loadEmbeddedImage (FXFilterPeak_png, FXFilterPeak_pngSize).getClippedImage ({ 0, 0, 100, 52 }));
    for (int i = 0; i < 2; ++i)
    {
        auto& d = editor.add (std::make_unique<VTDStateButton> (owner, MenuMain_png, MenuMain_pngSize), { 120 + i * 50, 226, 27, 27 },
                              i == 0 ? "momentary" : "held");
        // The held state comes from a made-up press passed straight to the button. No release
        // follows, so it is still down when the picture is taken. The last two arguments stand for
        // one click and no drag.
        if (i == 1)
            d.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &d, &d,
                                           juce::Time(), {}, juce::Time(), 1, false));
    }
    // Index 0 is the normal state and is captioned with the kind of button; the other two take the
    // name of their state.
    for (int i = 0; i < 3; ++i)
        inState (editor.add (std::make_unique<VTPopUpClickButtonV1> (owner, MenuMain_png, MenuMain_pngSize, nullptr, 8),
                             { 250 + i * 50, 226, 27, 27 }, i == 0 ? "menu button" : buttonStateNames[i]), i);

    // Note pads and the drag-out button.
    auto& pads = page->card ({ 510, 30, 470, 130 }, true, "Note buttons (play while held) and the drag-out export button");
    auto* controller = &page->processor.getController();
    // Names and note numbers are parallel arrays, with 60 as C4: 83 is B5 and 78 is F#5. The third
    // pad is drawn pressed, so its caption gives that state and not G5.
    const char* noteNames[] = { "B5", "A5", "G5", "F#5", "F5", "E5" };
    const int notes[] = { 83, 81, 79, 78, 77, 76 };
    for (int i = 0; i < 6; ++i)
    {
        auto& pad = pads.add (std::make_unique<VTMIDIClickButton> (controller, notes[i], FXSwitch01_png, FXSwitch01_pngSize),
                              { 24 + i * 46, 26, 30, 30 }, i == 2 ? "pressed" : noteNames[i]);
        pad.setState (i == 2 ? juce::Button::buttonDown : juce::Button::buttonNormal);
    }
    for (int i = 0; i < 2; ++i)
    {
        auto& exportButton = pads.add (std::make_unique<VTExportClickButton> (nullptr, FXSwitch01_png, FXSwitch01_pngSize, "MIDI"),
                                       { 340 + i * 56, 26, 30, 30 }, i == 0 ? "drag out" : "hover");
        exportButton.setTextColour (juce::Colour (0xffdcdcdc));
        exportButton.setFont (SharedFonts::dinRegular16().createFont().withHeight (10.0f));
        exportButton.setTextOffset (0, -4);
        // The two buttons use indices 0 and 1 of the state table, normal and hover, matching their
        // captions.
        exportButton.setState (buttonStates[i]);
    }

    // Dialog buttons: three-frame captioned toggles, check boxes, bound check boxes.
    auto& dialog = page->card ({ 20, 380, 960, 290 }, false, "Dialog buttons (white look): captioned toggles, check boxes, bound switches");
    auto& white = VTLookAndFeelWhite::getInstance();
    const juce::String captions[] = { juce::translate ("OK"), juce::translate ("Cancel"), juce::translate ("Replace"), juce::translate ("Merge") };
    const char* pillStates[] = { "normal", "hover", "pressed", "disabled" };
    for (int i = 0; i < 4; ++i)
    {
        auto& pill = dialog.add (std::make_unique<VTSimpleStateButton> (owner, WhiteControlButton01_png, WhiteControlButton01_pngSize, 1),
                                 { 24 + i * 110, 30, 90, 20 }, pillStates[i], &white);
        pill.setButtonText (captions[i]);
        pill.setColour (juce::ToggleButton::textColourId, juce::Colour (0xff3c3c3c));
        // The minimum keeps the index within the three mouse states: the fourth pill would
        // otherwise ask for state 3.
        inState (pill, juce::jmin (i, 2));
        // Disabling comes last, because JUCE works out a button's mouse state afresh when its
        // enablement changes. The fourth pill, just set to pressed, thus falls back to normal and
        // is drawn as disabled.
        pill.setEnabled (i != 3);
    }
    dialog.heading ({ 500, 34 }, "VTSimpleStateButton, three frames, captioned");

    const char* boxStates[] = { "off", "on", "off, hover", "disabled" };
    for (int i = 0; i < 4; ++i)
    {
        auto& box = dialog.add (std::make_unique<VTSimpleStateButton> (owner, WhiteControlCheckbox_png, WhiteControlCheckbox_pngSize, 1),
                                { 60 + i * 110, 104, 15, 15 }, boxStates[i], &white);
        // The second box is toggled on and the third is hovered, which leaves the disabled fourth
        // box off.
        inState (box, i == 2 ? 1 : 0, i == 1);
        box.setEnabled (i != 3);
    }
    dialog.heading ({ 500, 104 }, "VTSimpleStateButton, two frames");

    // Parameter numbers and captions are parallel arrays; a switch added to one needs its caption
    // at the same place in the other.
    const int boundSwitches[] = { 215, 219, 221 };
    const char* switchNames[] = { "Poly bend", "Auto modulation", "Cycle plus" };
    for (int i = 0; i < 3; ++i)
    {
        auto& box = dialog.add (std::make_unique<FXStateButton> (owner, WhiteControlCheckbox_png, WhiteControlCheckbox_pngSize, &list, boundSwitches[i]),
                                { 60 + i * 150, 170, 15, 15 }, {}, &white);
        // Set after the box has been bound in its constructor, so the picture shows on, off, on
        // whatever values the list holds. The owner is not notified.
        box.setToggleState (i != 1, juce::dontSendNotification);
        dialog.heading ({ 82 + i * 150, 170 }, switchNames[i]);
    }
    dialog.heading ({ 500, 170 }, "FXStateButton, bound to the settings switches");

    const void* cpcArt[] = { CPCAssign_png, CPCLearn_png, CPCClear_png };
    const int cpcSizes[] = { CPCAssign_pngSize, CPCLearn_pngSize, CPCClear_pngSize };
    // The outer loop picks the icon and the inner one its mouse state, so the last icon pressed
    // lies at x = 60 + 300 + 72 = 432. Just the middle icon carries state names, which serve for
    // the icons beside it as well.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            inState (dialog.add (std::make_unique<FXClickButton> (owner, cpcArt[k], cpcSizes[k]), { 60 + k * 150 + i * 36, 224, 26, 26 },
                                 k == 1 ? buttonStateNames[i] : juce::String(), &white), i);
    dialog.heading ({ 500, 230 }, "FXClickButton: the MIDI-learn window's icons");
    return page;
}

//==============================================================================
/** A table model of a thousand presets with a rating column of stars. */
class PresetRows : public juce::Component,
                   public VTTableListBoxModel
{
public:
    // The table receives this object as its model while the object is still being constructed. The
    // base classes are complete by then, and the answers are worked out from row and column
    // instead of from fields, so no half-built state can be read.
    PresetRows() : table ("presets", this)
    {
        auto& header = table.getHeader();
        // The numbers 1 to 4 are the column ids by which the cell methods below tell the columns
        // apart; after them come the width and the minimum width. An id changed here has to change
        // there too.
        header.addColumn ("Name", 1, 200, 40);
        header.addColumn ("Author", 2, 140, 40);
        header.addColumn ("Category", 3, 120, 40);
        header.addColumn ("Rating", 4, 90, 40);
        addAndMakeVisible (table);
        // Rows count from zero, so the fourth row is selected.
        table.selectRow (3);
    }

    int getNumRows() override { return 1000; }
    // The model paints no background of its own, so the stripes and the selection colour have to
    // come from the table.
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}

    // Builds the text from the row number alone, so a row looks the same however often it is
    // painted or scrolled. Row 25 becomes "Drop D Nylon 26": word 25 % 10 = 5, word (25 / 10) % 10
    // = 2, then the row counted from 1.
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        // The two remainders by 10 above the name depend on there being exactly ten words.
        static const char* words[] = { "Open", "Campfire", "Nylon", "Ballad", "Bright", "Drop D", "Fingerstyle", "Strum", "Slide", "Warm" };
        juce::String text;
        if (column == 1)
            text = juce::String (words[row % 10]) + " " + words[(row / 10) % 10] + " " + juce::String (row + 1);
        else if (column == 2)
            text = row % 3 == 0 ? "Factory" : "User";
        else
            text = vocabText (musicStyleNames, row % 13);
        g.setFont (getTextFont());
        g.setColour (juce::Colour (0xff3c3c3c));
        // Starting at 10 with a width of width - 14, the text ends 4 pixels before the right edge
        // of the cell; longer text is cut with an ellipsis.
        g.drawText (text, 10, 0, width - 14, height, juce::Justification::centredLeft, true);
    }

    // Supplies the component for a cell under JUCE's ownership rule: the component passed in is
    // either returned for reuse or deleted here, and a returned one belongs to the table.
    // Returning null leaves the cell to be painted as text.
    juce::Component* refreshComponentForCell (int row, int column, bool, juce::Component* existing) override
    {
        if (column != 4)
        {
            // Deleting null is harmless, so a cell that had no component needs no test.
            delete existing;
            return nullptr;
        }
        // The cast gives null both for a missing component and for one of another type; the branch
        // below covers the two cases alike.
        auto* stars = dynamic_cast<VTStarsV4*> (existing);
        if (stars == nullptr)
        {
            delete existing;
            stars = new VTStarsV4 (nullptr);
        }
        // Set on reuse as well, since the component may have served another row before. The result
        // stays within 0 to 5: row 3 gives 21 % 6 = 3 stars.
        stars->setRating ((row * 7) % 6);
        return stars;
    }

    void resized() override { table.setBounds (getLocalBounds()); }

    // As a member it is destroyed before the model base class, so its pointer to the model stays
    // valid throughout its life.
    VTTableListBoxV1 table;
};

// Builds the page of lists in three parts: a dark card, a white card and a table set directly on
// the page. Selections are made without notification, so filling in one widget does not report a
// change to the owner.
std::unique_ptr<juce::Component> listsGallery (SnapshotContext& context)
{
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::light, context);
    page->setSize (1000, 760);
    auto& list = page->list;
    auto* owner = &page->forwarder;
    auto& v1 = VTLookAndFeelV1::getInstance();
    auto& white = VTLookAndFeelWhite::getInstance();

    // Lists of the dark pages.
    auto& dark = page->card ({ 20, 30, 470, 370 }, true, "Lists of the editor pages");
    auto& transpose = dark.add (std::make_unique<FXComboBox> (owner, IconSelection_png, IconSelection_pngSize, &list, 28),
                                { 24, 26, 64, 26 }, "FXComboBox");
    // Item ids are the index plus 1, because JUCE reserves id 0 for "nothing selected". Selecting
    // id 4 below therefore shows the name at index 3.
    for (int i = 0; i < 12; ++i)
        transpose.addItem (vocabText (semitoneOffsetNames, i), i + 1);
    transpose.setSelectedId (4, juce::dontSendNotification);

    auto& pictures = dark.add (std::make_unique<VTComboBoxV1> (owner, nullptr, -1, &list, 202), { 130, 26, 50, 26 }, "picture items");
    for (int i = 0; i < 4; ++i)
    {
        // The item comes before its picture, as the picture call names no item. The first four
        // entries of the filter art are used, and the selected id 3 is index 2, the peak.
        pictures.addItem (juce::String (i), i + 1);
        pictures.addItemImage (filterArt[(size_t) i].first, filterArt[(size_t) i].second);
    }
    pictures.setSelectedId (3, juce::dontSendNotification);

    auto& texts = dark.add (std::make_unique<VTComboBoxV1> (owner, nullptr, -1, &list, 202), { 220, 26, 110, 26 }, "text items");
    texts.addItem (juce::translate ("Replace"), 1);
    texts.setSelectedId (1, juce::dontSendNotification);

    auto& custom = dark.add (std::make_unique<VTSimpleCustomComboBox> (owner, IconSelection_png, IconSelection_pngSize), { 350, 26, 96, 26 },
                             "disabled");
    custom.addItem ("1/16", 1);
    custom.setSelectedId (1, juce::dontSendNotification);
    // The item "1/16" stays selected while the box is told to display "--", so the picture shows a
    // disabled list that does not give its value away.
    custom.setDisplayText ("--");
    custom.setEnabled (false);

    dark.heading ({ 24, 78 }, "Index buttons: stepping, pop-up, picture with menu");
    const juce::StringArray legato { "HP", "LS" };
    for (int i = 0; i < 2; ++i)
    {
        auto& index = dark.add (std::make_unique<VTIndexButton> (owner, FXSwitch01_png, FXSwitch01_pngSize, nullptr, -1, legato),
                                { 24 + i * 50, 100, 26, 26 }, legato[i]);
        // Indices count from zero, unlike the combo box ids, so each button shows the text that is
        // also its caption: HP, then LS.
        index.setIndex (i);
        index.setTextColour (juce::Colour (0xffdcdcdc));
        index.setFont (SharedFonts::dinRegular16().createFont().withHeight (11.0f));
    }
    auto& popUp = dark.add (std::make_unique<VTPopUpIndexButton> (owner, 0, 0, &list, 32,
                                                                  juce::StringArray { "2/4", "3/4", "4/4", "6/8", "4/4Tri", "3/4Tri" }, "Sig "),
                            { 150, 100, 90, 26 }, "pop-up index");
    popUp.setTextColour (juce::Colour (0xffdcdcdc));
    popUp.setFont (getTextFont());
    // Index 2 of the six entries is "4/4"; "Sig " is handed over separately from the entries.
    popUp.setIndex (2);

    std::vector<VTPopupImageIndexButton::Entry> entries;
    const char* filterNames[] = { "Low cut", "Low shelf", "Peak", "High shelf", "High cut", "Band pass" };
    // The loop runs over the art and reads the name at the same index, so the name array needs at
    // least as many entries as the art table.
    for (size_t i = 0; i < filterArt.size(); ++i)
        entries.push_back ({ filterNames[i], loadEmbeddedImage (filterArt[i].first, filterArt[i].second) });
    dark.add (std::make_unique<VTPopupImageIndexButton> (owner, entries), { 280, 100, 50, 26 }, "picture + menu").setIndex (2);

    dark.heading ({ 24, 160 }, "VTImageIndexButton: the filter-type palette, peak current");
    auto& palette = dark.add (std::make_unique<VTImageIndexButton> (filterArt, nullptr, -1, nullptr), { 24, 182, 305, 26 });
    palette.showWithIndex (2);

    dark.heading ({ 24, 232 }, "The pop-up index button's menu (editor look)");
    // The menu is placed on the card as a component like the others, so it is in the picture
    // without a pop-up having to be open.
    auto menu = std::make_unique<MenuPicture> (v1, std::vector<MenuPicture::Item> {
        { "3/4" }, { "4/4", true, true }, { "6/8", false, false, false }, { "4/4Tri" } });
    // The bounds are read before the menu is moved into the card, as the local pointer is null
    // afterwards.
    const auto menuBounds = menu->getIdealBounds();
    dark.add (std::move (menu), menuBounds.withPosition (24, 254));

    // Lists of the dialogs.
    auto& dialog = page->card ({ 510, 30, 470, 370 }, false, "Lists of the dialogs (white look)");
    const char* styles[] = { "outline", "filled" };
    for (int i = 0; i < 2; ++i)
    {
        auto& box = dialog.add (std::make_unique<VTSimpleComboBox> (owner, WhiteIconSelection_png, WhiteIconSelection_pngSize, i == 1),
                                { 24 + i * 220, 26, 200, 26 }, styles[i], &white);
        box.addItem ("All", 1);
        // Id 1 is taken by "All", so the thirteen styles get ids 2 to 14. Selecting id 4 in the
        // filled box shows the style at index 2.
        for (int s = 0; s < 13; ++s)
            box.addItem (vocabText (musicStyleNames, s), s + 2);
        box.setSelectedId (i == 0 ? 1 : 4, juce::dontSendNotification);
    }
    auto open = std::make_unique<MenuPicture> (white, std::vector<MenuPicture::Item> {
        { "All" }, { "Rock", true }, { "Pop", false, true }, { "Metal" }, { "Jazz" }, { "Blues" } });
    const auto openBounds = open->getIdealBounds();
    dialog.add (std::move (open), openBounds.withPosition (24, 90));
    // The heading starts 16 pixels to the right of the open list, whatever width the list asks
    // for.
    dialog.heading ({ 24 + openBounds.getWidth() + 16, 96 }, "the open list");

    // A thousand rows.
    page->addCaption ({ 22, 422, 600, 16 }, "Table: a thousand rows, striped, one selected, cell components (stars)");
    // Placed on the page itself; the table fills the component through resized().
    page->place (std::make_unique<PresetRows>(), { 20, 440, 960, 300 });
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> valuesGallery (SnapshotContext& context)
{
    // Several controls on this page share one parameter number but show different values. Values
    // are therefore set without notification, after the control has been bound.
    auto page = std::make_unique<BoundPage> (GalleryPage::Ground::dark, context);
    page->setSize (1000, 740);
    auto& list = page->list;
    auto* owner = &page->forwarder;

    auto& knobs = page->card ({ 20, 30, 600, 170 }, true, "Knobs (bound): minimum, a third, maximum, disabled; the centred knob");
    const double fractions[] = { 0.0, 0.33, 1.0, 0.6 };
    const char* knobStates[] = { "minimum", "a third", "maximum", "disabled" };
    for (int i = 0; i < 4; ++i)
    {
        auto& knob = knobs.add (std::make_unique<VTKnob> (owner, 0.01, Knob01_png, Knob01_pngSize, &list, 7, "Release", "REL"),
                                { 24 + i * 80, 24, 54, 58 }, knobStates[i]);
        // The fraction is scaled to the range the bound knob reports, so the picture survives a
        // change of range: with 0 to 100, the second knob would stand at 33. The fourth knob shows
        // 0.6 of the range, disabled.
        knob.setValue (knob.getMinimum() + fractions[i] * (knob.getMaximum() - knob.getMinimum()), juce::dontSendNotification);
        knob.setEnabled (i != 3);
    }
    for (int i = 0; i < 3; ++i)
    {
        auto& pan = knobs.add (std::make_unique<VTKnob> (owner, 1.0, Knob02_png, Knob02_pngSize, &list, 3, "Pan", "PAN"),
                               { 360 + i * 80, 24, 54, 58 }, i == 0 ? "left" : i == 1 ? "centre" : "right");
        // The three passes give -100 + 30 = -70, then 0, then 100 - 25 = 75, so left and right
        // stop short of the ends and are not mirror images.
        pan.setValue (-100.0 + 100.0 * i - (i == 0 ? -30.0 : i == 2 ? 25.0 : 0.0), juce::dontSendNotification);
    }
    knobs.heading ({ 24, 134 }, "VTSliderH (bound): a quarter, full");
    for (int i = 0; i < 2; ++i)
        knobs.add (std::make_unique<VTSliderH> (owner, 0.01, &list, 4), { 250 + i * 170, 134, 150, 15 })
            .setValue (i == 0 ? 32.5 : 100.0, juce::dontSendNotification);

    auto& faders = page->card ({ 640, 30, 340, 170 }, true, "Faders and wheels");
    for (int i = 0; i < 3; ++i)
        faders.add (std::make_unique<VTKnob> (owner, 0.01, Slider02_png, Slider02_pngSize, &list, 0, juce::String(), juce::String()), { 24 + i * 36, 24, 13, 74 },
                    i == 0 ? "0" : i == 1 ? "1" : "2")
            .setValue ((double) i, juce::dontSendNotification);
    auto& bend = faders.add (std::make_unique<VTBender> (owner, 0.01, Wheel01_png, Wheel01_pngSize, &list, 15, juce::String(), juce::String()),
                             { 160, 24, 11, 66 }, "bend 0");
    // No value is set here, so this wheel shows the position it was built with; the second bender
    // is moved to 0.8 for comparison.
    bend.setTooltip (juce::translate ("PitchBend"));
    faders.add (std::make_unique<VTBender> (owner, 0.01, Wheel01_png, Wheel01_pngSize, &list, 15, juce::String(), juce::String()),
                { 210, 24, 11, 66 }, "bend up")
        .setValue (0.8, juce::dontSendNotification);
    faders.add (std::make_unique<VTKnob> (owner, 0.01, Wheel01_png, Wheel01_pngSize, &list, 16, juce::String(), juce::String()),
                { 260, 24, 11, 66 }, "vibrato")
        .setValue (0.35, juce::dontSendNotification);

    auto& pegs = page->card ({ 20, 240, 470, 130 }, true, "Tuning pegs: the three turns of each");
    const std::pair<const void*, int> pegArt[] = { { VGKTuner1_png, VGKTuner1_pngSize }, { VGKTuner2_png, VGKTuner2_pngSize },
                                                   { VGKTuner3_png, VGKTuner3_pngSize }, { VGKTuner4_png, VGKTuner4_pngSize } };
    for (int p = 0; p < 4; ++p)
        for (int turn = 0; turn < 3; ++turn)
        {
            // The groups of three start 112 pixels apart and the turns 34, so 36-pixel pegs
            // overlap their neighbour by 2 pixels. The last peg starts at 20 + 336 + 68 = 424 and
            // ends at 460, inside the 470-pixel card. The middle turn alone carries the art's
            // name.
            auto& peg = pegs.add (std::make_unique<VTTuner> (owner, 0.01, pegArt[p].first, pegArt[p].second, &list, 0),
                                  { 20 + p * 112 + turn * 34, 30, 36, 33 }, turn == 1 ? juce::String ("VGKTuner") + juce::String (p + 1) : juce::String());
            peg.setValue ((double) turn, juce::dontSendNotification);
        }

    auto& effect = page->card ({ 510, 240, 470, 130 }, true, "Effect faders on their track: low, high");
    for (int i = 0; i < 2; ++i)
    {
        struct Track : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.setColour (juce::Colour (0xff141517));
                // The groove is 4 pixels wide, centred and as tall as the component; a corner
                // radius of 2, half that width, makes its ends round.
                g.fillRoundedRectangle (getLocalBounds().toFloat().withSizeKeepingCentre (4.0f, (float) getHeight()), 2.0f);
            }
        };
        // The track gets the same bounds as the fader and is added first, because JUCE draws later
        // children on top and the thumb has to lie over the groove.
        effect.add (std::make_unique<Track>(), { 34 + i * 60, 16, 14, 100 });
        auto& fader = effect.add (std::make_unique<FXSlider> (owner, 0.01, FXSlider01_png, FXSlider01_pngSize, &list, 60), { 34 + i * 60, 16, 14, 100 });
        fader.setValue (i == 0 ? -12.0 : 12.0, juce::dontSendNotification);
    }
    effect.heading ({ 160, 40 }, "FXSlider: one thumb image travelling its track;");
    effect.heading ({ 160, 58 }, "a press must land on the thumb to grab it");

    // Numbers: text sliders in the dark and in the white style, thresholds.
    auto& numbers = page->card ({ 20, 410, 470, 300 }, true, "Text sliders (drag, wheel or type)");
    // One line of the table below: step, value, suffix and caption. The step goes both to the
    // constructor and to the range, so the two cannot drift apart.
    struct Row { double interval; double value; const char* suffix; const char* state; };
    const Row rows[] = { { 1.0, 29.0, "ms", "ms, integer" }, { 0.1, 0.4, "s", "one decimal" }, { 0.01, 1.25, "", "two decimals" },
                         { 1.0, 64.0, "", "disabled" }, { 1.0, 64.0, "%", "disabled, value kept" } };
    for (int i = 0; i < 5; ++i)
    {
        // Three sliders fit in a row: i = 4 lands in column 1 of the second row, at x = 164 and y
        // = 100. The third place of that row, x = 304, is left for the slider in typing mode.
        auto& slider = numbers.add (std::make_unique<VTTextSlider> (owner, rows[i].interval, nullptr, -1, nullptr, -1, "", false),
                                    { 24 + (i % 3) * 140, 30 + (i / 3) * 70, 80, 20 }, rows[i].state);
        // These sliders have no parameter to give them a range, so it is set here, ahead of the
        // value: a slider holds its value to the range in force at that moment.
        slider.setRange (0.0, 100.0, rows[i].interval);
        slider.setValue (rows[i].value, juce::dontSendNotification);
        slider.setSuffix (rows[i].suffix);
        // The last two sliders are both disabled at 64 and differ in this flag, so the picture
        // sets a hidden value beside a kept one.
        slider.setShowValueWhenDisabled (i == 4);
        slider.setEnabled (i < 3);
    }
    auto& editing = numbers.add (std::make_unique<VTTextSlider> (owner, 1.0, nullptr, -1, &list, 19, "", false), { 304, 100, 80, 20 }, "typing");
    editing.setSuffix ("ms");
    // A release without a preceding drag counts as a click and puts the slider into text entry.
    // The event goes directly to the component, so the real mouse is not involved.
    editing.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &editing, &editing,
                                       juce::Time(), {}, juce::Time(), 1, false));
    // The final constructor argument is true here and false for the other text sliders on the
    // page; the caption names the scale it selects.
    auto& logarithmic = numbers.add (std::make_unique<VTTextSlider> (owner, 0.01, nullptr, -1, &list, 13, "", true), { 24, 170, 80, 20 },
                                     "logarithmic");
    logarithmic.setSuffix ("s");
    logarithmic.setValue (2.5, juce::dontSendNotification);

    auto& thresholds = page->card ({ 510, 410, 470, 300 }, false, "Velocity-layer thresholds (MIDI page): drag, Ctrl-click resets");
    // The threshold widgets keep pointers to these vectors and live on after this function
    // returns, so the vectors are static. A page built later in the same run works on the same two
    // vectors.
    static std::vector<int> layers { 95, 63, 47, 31 };
    static std::vector<int> three { 90, 60, 20 };
    auto& four = thresholds.add (std::make_unique<VTMultipleSlidersV1> (&layers), { 24, 40, 420, 30 }, "four layers");
    // Points 7 pixels right of and below the corner of handle 1, the second one, so it is drawn as
    // hovered. The handle's position depends on the width, so the widget needs its bounds first.
    four.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) four.handleX (1) + 7.0f, 7.0f }, {}, 0, 0, 0, 0, 0,
                                      &four, &four, juce::Time(), {}, juce::Time(), 1, false));
    thresholds.add (std::make_unique<VTMultipleSlidersV1> (&three), { 24, 120, 420, 30 }, "three layers");
    auto& whiteNumbers = thresholds.add (std::make_unique<VTTextSlider> (owner, 1.0, nullptr, -1, &list, 322, "", false), { 24, 200, 80, 20 },
                                         "white style", &VTLookAndFeelWhite::getInstance());
    juce::ignoreUnused (whiteNumbers);
    return page;
}

// The size repeats the one the builder gives its page, here 1000 by 700, and the same holds for
// the two subjects below; change both places together.
const SubjectRegistration buttons ("gallery/buttons", 1000, 700, buttonsGallery,
                                   "every button in every state it draws: switches, radio groups, tabs, pads, dialog toggles");
const SubjectRegistration lists ("gallery/lists", 1000, 760, listsGallery,
                                 "combo boxes, index and pop-up buttons, the filter palette and a 1,000-row table");
const SubjectRegistration values ("gallery/values", 1000, 740, valuesGallery,
                                  "knobs, faders, wheels, tuning pegs, effect faders, text sliders and thresholds");

} // namespace
} // namespace vgk::snapshot::widgets

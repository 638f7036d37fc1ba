// Snapshot subjects of the GUI foundation: the look-and-feels, the white and dark styles,
// the dialog frames, the fonts, every image of the resource table and the OpenGL base.

#include "resources/VGKResources.h"
#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "widgets/EmbeddedTypefaces.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAlertWindow.h"
#include "widgets/VTClickButton.h"
#include "widgets/VTDualStateButton.h"
#include "widgets/VTLookAndFeel.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTWindowWhite.h"
#include "widgets/WhiteComponent.h"

namespace vgk::snapshot
{
namespace
{

using Page = GalleryPage;

/** A scroll bar as a look-and-feel draws it, hovered or not (a real bar shows hover only
    under the mouse). */
class ScrollbarPicture : public juce::Component
{
public:
    // The bar is a hidden child that does not paint itself; paint() hands it to the look as the
    // object to draw. The name is set because a look can read it to choose a variant.
    ScrollbarPicture (juce::LookAndFeel& look, const juce::String& name, bool vertical, bool hovered)
        : bar (vertical), lf (look), isHovered (hovered)
    {
        bar.setName (name);
        bar.setLookAndFeel (&lf);
        addChildComponent (bar);
    }

    // The look is held by reference and not owned, so the bar lets go of it before it is
    // destroyed.
    ~ScrollbarPicture() override { bar.setLookAndFeel (nullptr); }

    // Though hidden, the bar gets the picture's size, so a look that asks the bar for its bounds
    // sees the same size as the one passed to drawScrollbar().
    void resized() override { bar.setBounds (getLocalBounds()); }

    void paint (juce::Graphics& g) override
    {
        const bool vertical = bar.isVertical();
        const int length = vertical ? getHeight() : getWidth();
        // The thumb starts a quarter of the way along and is a third of the length: a 200 px bar
        // gets its thumb at 50, 66 px long. The last argument, mouse down, stays false.
        lf.drawScrollbar (g, bar, 0, 0, getWidth(), getHeight(), vertical, length / 4, length / 3, isHovered, false);
    }

private:
    juce::ScrollBar bar;
    juce::LookAndFeel& lf;
    bool isHovered;
};

/** A white dialog body with its title over the band, as the preset dialogs lay it out. */
class SampleDialogBody : public WhiteComponent
{
public:
    // The window may be null, as in the footer panel of the dialogs page, where the body stands
    // directly on the page.
    SampleDialogBody (juce::Component* window, bool footer, juce::String titleText)
        : WhiteComponent (window, footer), title (std::move (titleText))
    {
    }

    void paint (juce::Graphics& g) override
    {
        WhiteComponent::paint (g);
        // The artwork holds twice the on-screen pixels, hence the half scale. The title below
        // starts at x 58 to leave room for this icon.
        drawImageAtHalfScale (g, 21, 21, loadEmbeddedImage (vgk::res::WhiteTitleInfor_png, vgk::res::WhiteTitleInfor_pngSize));
        g.setColour (juce::Colour (0xff3c3c3c));
        g.setFont (getTitleFont());
        g.drawText (title, 58, 21, getWidth() - 120, 27, juce::Justification::centredLeft, true);
        g.setFont (getTextFont());
        g.setColour (juce::Colour (0xff3c3c3c));
        // The text stops above the footer band when there is one. A 300 px high body with a footer
        // gives a bottom of 240 and a text box 154 px high; without a footer it would be 288 and
        // 202.
        const auto bodyBottom = hasFooter ? getHeight() - 60 : getHeight() - 12;
        g.drawFittedText (juce::translate ("FileAlreadyExisted"), 30, 76, getWidth() - 60, bodyBottom - 86,
                          juce::Justification::topLeft, 3);
    }

private:
    juce::String title;
};

// Puts a button into a hover or pressed look without a mouse and returns the same button. Call it
// on a button that is already on its page: JUCE works the state out again from the mouse when a
// button's visibility or enablement changes, which would undo it. The toggle is set without a
// notification, so no click handler runs.
template <typename ButtonType>
ButtonType& withState (ButtonType& b, juce::Button::ButtonState state, bool toggled = false)
{
    b.setToggleState (toggled, juce::dontSendNotification);
    b.setState (state);
    return b;
}

// The galleries index this with their loop counter, so the order has to match the captions:
// normal, hover, pressed.
const juce::Button::ButtonState buttonStates[] = { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown };

//==============================================================================
std::unique_ptr<juce::Component> lookAndFeelGallery (SnapshotContext&)
{
    auto page = std::make_unique<Page> (Page::Ground::dark);
    auto& lf = VTLookAndFeelV1::getInstance();
    page->setSize (1000, 620);

    page->addCaption ({ 30, 20, 300, 20 }, "Pop-up menu");
    // The items are filled by position, so the flags depend on the order of the fields in
    // MenuPicture::Item; flags left out at the end take their defaults.
    auto menu = std::make_unique<MenuPicture> (lf, std::vector<MenuPicture::Item> {
        { "Presets", false, false, true, false, true },
        { "Load preset..." },
        { juce::translate ("Replace"), true },
        { "Snap to grid", false, true },
        { juce::translate ("Merge"), false, true, false },
        { {}, false, false, true, true },
        { juce::translate ("Cancel"), false, false, false } });
    // The bounds are read before the move below, because the pointer is null once the page has
    // taken the menu.
    const auto menuBounds = menu->getIdealBounds();
    page->place (std::move (menu), menuBounds.withPosition (30, 44));

    page->addCaption ({ 300, 20, 400, 20 }, "Tooltips (the tail points at the pointer)");
    const char* tips[] = { "Attack: how fast the compressor responds", "Release time of the echo taps",
                           "Pick position along the string", "Level of the reverb send" };
    // Paired by index with the texts above. The points lie near the four corners of a 330 x 140
    // tile, so the tail is tried in different directions.
    const juce::Point<int> pointers[] = { { 30, 20 }, { 300, 20 }, { 30, 120 }, { 300, 120 } };
    // Two columns, two rows: tip 3 has column 1 and row 1, which puts it at x 640, y 194.
    for (int i = 0; i < 4; ++i)
        page->place (std::make_unique<TooltipPicture> (lf, tips[i], pointers[i]),
                     { 300 + (i % 2) * 340, 44 + (i / 2) * 150, 330, 140 });

    page->addCaption ({ 30, 360, 300, 20 }, "Scroll bars: plain, hovered, tab view");
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, false), { 30, 384, 15, 200 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, true), { 60, 384, 15, 200 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "h", false, false), { 100, 384, 220, 15 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "h", false, true), { 100, 414, 220, 15 });
    // Apart from one pixel of height, this differs from the plain horizontal bar just by its name,
    // so the spelling matters to a look that tests for it.
    page->place (std::make_unique<ScrollbarPicture> (lf, "TabHScrollBar", false, false), { 100, 444, 220, 16 });

    page->addCaption ({ 360, 360, 300, 20 }, "Labels: enabled, disabled, outlined");
    const char* labels[] = { "Capo", "Pick position", "Vibrato depth" };
    for (int i = 0; i < 3; ++i)
    {
        auto& label = page->place (std::make_unique<juce::Label> (juce::String(), labels[i]), { 360, 384 + i * 34, 200, 26 }, &lf);
        // The label takes the font the look returns for it, so the two agree whichever of them the
        // drawing code reads. Label 1 is then disabled and label 2 outlined, in the order of the
        // caption.
        label.setFont (lf.getLabelFont (label));
        label.setEnabled (i != 1);
        if (i == 2)
            label.setColour (juce::Label::outlineColourId, juce::Colour (0xff00b0ec));
    }

    page->addCaption ({ 620, 360, 340, 20 }, "Combo texts: 50 and 80 px wide boxes");
    for (int i = 0; i < 2; ++i)
    {
        auto& box = page->place (std::make_unique<juce::ComboBox>(), { 620, 384 + i * 40, i == 0 ? 50 : 80, 26 }, &lf);
        box.addItem ("1/16", 1);
        box.addItem ("Triplet", 2);
        // Item ids start at 1 because JUCE keeps 0 for "nothing selected". The 50 px box thus
        // shows "1/16" and the 80 px box the longer "Triplet".
        box.setSelectedId (i + 1, juce::dontSendNotification);
    }
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> whiteGallery (SnapshotContext&)
{
    auto page = std::make_unique<Page> (Page::Ground::light);
    auto& lf = VTLookAndFeelWhite::getInstance();
    page->setSize (1000, 620);

    // The panel goes in first, so the components placed after it lie in front of it.
    auto& panel = page->place (std::make_unique<WhiteComponent> (nullptr, true), { 10, 10, 980, 600 });
    juce::ignoreUnused (panel);

    page->addCaption ({ 40, 76, 300, 20 }, "Table header (sorted, left-aligned)");
    auto& header = page->place (std::make_unique<juce::TableHeaderComponent>(), { 40, 100, 560, 26 }, &lf);
    // Nothing else set on this header concerns the left alignment the caption mentions, so keep
    // the name as it is.
    header.setName ("CenterLeft");
    int id = 1;
    // Column ids count up from 1, since JUCE does not accept 0 as a column id. One column of 200
    // px and four of 90 px add up to 560, the exact width of the header.
    for (const auto* column : { "Name", "Author", "Cat", "Type", "Lib" })
        header.addColumn (column, id++, juce::String (column) == "Name" ? 200 : 90);
    // Column 1 is "Name", sorted forwards, which makes the look draw its sort mark. No rows are
    // attached, so nothing is really sorted.
    header.setSortColumnId (1, true);

    page->addCaption ({ 640, 76, 300, 20 }, "Pop-up menu");
    auto menu = std::make_unique<MenuPicture> (lf, std::vector<MenuPicture::Item> {
        { "Default", false, true }, { "Clean strum", true }, { juce::translate ("Replace") }, { "Locked", false, false, false } });
    const auto menuBounds = menu->getIdealBounds();
    page->place (std::move (menu), menuBounds.withPosition (640, 100));

    page->addCaption ({ 40, 150, 400, 20 }, "Dialog buttons: normal, hover, pressed (skin and drawn)");
    for (int i = 0; i < 3; ++i)
    {
        // With image data the button wears a skin; the second button in this loop gets a null
        // image of size 0 and shows the drawn style instead. Both rows use the same states, so
        // they can be compared column by column.
        auto& skinned = page->place (std::make_unique<FXClickTextButton> (nullptr, vgk::res::WhiteControlButton01_png,
                                                                           vgk::res::WhiteControlButton01_pngSize),
                                     { 40 + i * 110, 176, 90, 20 });
        skinned.setButtonText (juce::translate (i == 2 ? "Cancel" : "OK"));
        skinned.setTextColour (juce::Colour (0xff3c3c3c));
        withState (skinned, buttonStates[i]);

        auto& drawn = page->place (std::make_unique<FXClickTextButton> (nullptr, nullptr, 0), { 40 + i * 110, 210, 90, 24 });
        drawn.setButtonText (juce::translate ("Replace"));
        drawn.setTextColour (juce::Colour (0xff3c3c3c));
        withState (drawn, buttonStates[i]);
    }
    auto& starred = page->place (std::make_unique<FXClickTextButton> (nullptr, vgk::res::WhiteControlButton01_png,
                                                                       vgk::res::WhiteControlButton01_pngSize),
                                 { 370, 176, 90, 20 });
    starred.setButtonText ("Fingerstyle Ballad*");
    starred.setTextColour (juce::Colours::black);
    starred.enableStarSuffix();

    page->addCaption ({ 40, 254, 400, 20 }, "Title buttons: close and maximise (off, on), normal and hover");
    for (int i = 0; i < 3; ++i)
    {
        auto& close = page->place (std::make_unique<FXClickButton> (nullptr, vgk::res::WhiteIconClose_png,
                                                                     vgk::res::WhiteIconClose_pngSize),
                                   { 40 + i * 40, 280, 26, 26 }, &lf);
        withState (close, buttonStates[i]);
    }
    for (int i = 0; i < 4; ++i)
    {
        auto& maximise = page->place (std::make_unique<VTDualStateButton> (
                                          nullptr, loadEmbeddedImage (vgk::res::WhiteIconMax1_png, vgk::res::WhiteIconMax1_pngSize),
                                          loadEmbeddedImage (vgk::res::WhiteIconMax2_png, vgk::res::WhiteIconMax2_pngSize)),
                                      { 170 + i * 40, 280, 26, 26 }, &lf);
        // The four buttons run off, off hovered, on, on hovered: i % 2 picks the hover and i >= 2
        // the toggle. For i = 3 that is hovered and on.
        withState (maximise, i % 2 == 0 ? juce::Button::buttonNormal : juce::Button::buttonOver, i >= 2);
    }

    page->addCaption ({ 40, 330, 300, 20 }, "Labels and text");
    const char* labels[] = { "Preset name", "Author", "Rating" };
    for (int i = 0; i < 3; ++i)
    {
        // juce::translate() returns the key itself when the language has no entry for it, so the
        // label still shows a text.
        auto& label = page->place (std::make_unique<juce::Label> (juce::String(), juce::translate (labels[i])),
                                   { 40, 356 + i * 30, 200, 24 }, &lf);
        label.setFont (lf.getLabelFont (label));
    }
    auto& editor = page->place (std::make_unique<juce::TextEditor>(), { 250, 356, 220, 24 }, &lf);
    editor.setText ("Warm nylon, close mic");
    editor.setFont (getTextFont());

    page->addCaption ({ 640, 330, 300, 20 }, "Scroll bars and a splitter");
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, false), { 640, 356, 15, 180 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, true), { 670, 356, 15, 180 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "h", false, false), { 700, 356, 240, 15 });
    // The bar has no layout to resize, as it is placed here for its drawing alone and is not
    // dragged.
    auto& splitter = page->place (std::make_unique<juce::StretchableLayoutResizerBar> (nullptr, 0, true), { 700, 390, 8, 146 }, &lf);
    juce::ignoreUnused (splitter);
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> dialogsGallery (SnapshotContext&)
{
    auto page = std::make_unique<Page> (Page::Ground::light);
    page->setSize (1000, 700);

    page->addCaption ({ 20, 10, 460, 20 }, "Dialog window (title buttons from the white look)");
    // The window is placed before its content is made, because the body needs the window's
    // address.
    auto& window = page->place (std::make_unique<VTWindowWhite> ("presetWindow"), { 20, 34, 480, 300 });
    // The window takes ownership of the body and deletes it. The false keeps the window at its 480
    // x 300 instead of resizing it to fit the content.
    window.setContentOwned (new SampleDialogBody (&window, false, juce::translate ("PresetSave")), false);

    page->addCaption ({ 520, 10, 460, 20 }, "Panel with a footer band");
    page->place (std::make_unique<SampleDialogBody> (nullptr, true, juce::translate ("Info")), { 520, 34, 460, 300 });

    page->addCaption ({ 20, 350, 460, 20 }, "Message box, two buttons");
    // The button count has to go with the texts: two here, while the box beside it passes 1 and an
    // empty second text.
    auto& twoButtons = page->place (std::make_unique<VTAlertWindow> (juce::translate ("Warning"), juce::translate ("FileAlreadyExisted"),
                                                                      juce::translate ("Replace"), juce::translate ("Cancel"),
                                                                      juce::MessageBoxIconType::WarningIcon, 2, nullptr),
                                    { 20, 374, 460, 180 });
    // JUCE components without a look of their own take their parent's, so setting it on the box
    // reaches its children too.
    twoButtons.setLookAndFeel (&VTLookAndFeelWhite::getInstance());

    page->addCaption ({ 520, 350, 460, 20 }, "Message box, one button");
    auto& oneButton = page->place (std::make_unique<VTAlertWindow> (juce::translate ("Info"), juce::translate ("DirAlreadyExisted"),
                                                                     juce::translate ("OK"), juce::String(),
                                                                     juce::MessageBoxIconType::InfoIcon, 1, nullptr),
                                   { 520, 374, 460, 180 });
    oneButton.setLookAndFeel (&VTLookAndFeelWhite::getInstance());

    page->addCaption ({ 20, 570, 300, 20 }, "Settings panel");
    auto& settings = page->place (std::make_unique<WhiteComponent> (nullptr, false), { 20, 594, 300, 100 });
    // The name is set after construction, so it can take effect just in code that reads it later,
    // such as painting. Besides its size, it is what sets this panel apart from another one
    // without a footer.
    settings.setName ("settings");
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> darkGallery (SnapshotContext&)
{
    auto page = std::make_unique<Page> (Page::Ground::dark);
    // This is a different look from the one on the first dark page, which uses VTLookAndFeelV1.
    auto& lf = VTLookAndFeel::getInstance();
    page->setSize (1000, 560);

    page->addCaption ({ 30, 20, 400, 20 }, "Menu button: normal, hover, pressed");
    for (int i = 0; i < 3; ++i)
    {
        auto& menu = page->place (std::make_unique<VTClickButton> (nullptr, vgk::res::MenuMain_png, vgk::res::MenuMain_pngSize,
                                                                    juce::String()),
                                  { 30 + i * 50, 46, 27, 27 });
        withState (menu, buttonStates[i]);
    }

    page->addCaption ({ 260, 20, 400, 20 }, "Effects label look: buttons 16 and 24 px high");
    for (int i = 0; i < 3; ++i)
    {
        // Both heights go through the same look in the same three states, so any difference in
        // style between the rows comes from the height.
        auto& small = page->place (std::make_unique<juce::TextButton> ("Reset"), { 260 + i * 90, 46, 80, 16 }, &lf);
        withState (small, buttonStates[i]);
        auto& large = page->place (std::make_unique<juce::TextButton> ("Load IR"), { 260 + i * 90, 70, 80, 24 }, &lf);
        withState (large, buttonStates[i]);
    }

    page->addCaption ({ 560, 20, 400, 20 }, "Combo boxes: enabled and disabled");
    for (int i = 0; i < 2; ++i)
    {
        auto& box = page->place (std::make_unique<juce::ComboBox>(), { 560 + i * 180, 46, 160, 24 }, &lf);
        box.addItem ("Large hall", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setEnabled (i == 0);
    }

    page->addCaption ({ 30, 120, 400, 20 }, "Scroll bars: 12 and 16 px thick");
    // Again one look for two thicknesses, 12 and 16 px. The picture's thumb depends on the length
    // alone, so the bars of a pair have equal thumbs: 50 to 116 of 200, or 60 to 140 of 240.
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, false), { 30, 146, 12, 200 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "v", true, false), { 56, 146, 16, 200 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "h", false, false), { 90, 146, 240, 12 });
    page->place (std::make_unique<ScrollbarPicture> (lf, "h", false, false), { 90, 172, 240, 16 });

    page->addCaption ({ 400, 120, 300, 20 }, "Value entry");
    auto& editor = page->place (std::make_unique<juce::TextEditor>(), { 400, 146, 120, 22 }, &lf);
    // The colour has to come before the text: a JUCE text editor gives text the colour in force
    // when it is inserted and does not recolour what is already there.
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setText ("-12.5 dB");
    auto& value = page->place (std::make_unique<juce::Label> (juce::String(), "250 ms"), { 540, 146, 120, 22 }, &lf);
    juce::ignoreUnused (value);

    page->addCaption ({ 400, 200, 300, 20 }, "Tooltip");
    page->place (std::make_unique<TooltipPicture> (lf, "Pre-delay of the reverb", juce::Point<int> { 20, 10 }),
                 { 400, 224, 280, 80 });

    page->addCaption ({ 30, 370, 400, 20 }, "Window title bar with its close button");
    // The final false keeps the window off the desktop, so that it can sit on the page as an
    // ordinary child and appear in the page's picture.
    auto& window = page->place (std::make_unique<juce::DocumentWindow> ("Impulse response", juce::Colour (0xff2a2b2f),
                                                                         juce::DocumentWindow::closeButton, false),
                                { 30, 396, 420, 140 }, &lf);
    window.setTitleBarHeight (26);
    return page;
}

//==============================================================================
std::unique_ptr<juce::Component> fontsGallery (SnapshotContext&)
{
    // This page draws its samples straight in paint() instead of placing components, so each line
    // can use a font of its own.
    struct FontsPage : public Page
    {
        FontsPage() : Page (Ground::light) { setSize (1000, 540); }

        void paint (juce::Graphics& g) override
        {
            Page::paint (g);
            // If the function returns by value, binding the result to a const reference keeps it
            // alive to the end of paint(), so the reference is valid either way.
            const auto& faces = createEmbeddedTypefaces();
            const juce::String latin ("Strum, pick, bend and slide - 0123456789");
            // The literal holds UTF-8 bytes. juce::String's plain constructor expects ASCII, so
            // the conversion has to be spelled out.
            const auto chinese = juce::String::fromUTF8 ("\xe5\x90\x89\xe4\xbb\x96\xe9\x9f\xb3\xe8\x89\xb2\xe4\xb8\x8e\xe6\x95\x88\xe6\x9e\x9c");
            int y = 24;
            // Each face takes a 40 px row. With nine faces the rows start at y 24 and end at 384,
            // and the last line of text below them ends at 494, inside the page's 540. Another
            // face would use up nearly all that is left.
            for (int i = 0; i < EmbeddedFace::count; ++i)
            {
                g.setColour (juce::Colour (0xff6b6e73));
                g.setFont (getTextFont().withHeight (12.0f));
                g.drawText (juce::String (i) + "  " + embeddedFaceFamily (i) + " " + embeddedFaceStyle (i), 30, y, 300, 20,
                            juce::Justification::centredLeft);
                g.setColour (juce::Colour (0xff1d1e21));
                // The index is shared by the font array, the family and style names and the
                // EmbeddedFace constants, so all of them have to keep the same order.
                g.setFont (faces[(size_t) i].withHeight (22.0f));
                const bool isChinese = i == EmbeddedFace::chineseText || i == EmbeddedFace::chineseTitle;
                // The sample depends on the face: the tab face gets digits and a colon, the two
                // Chinese faces get the Chinese sample followed by the Latin one, and the others
                // the Latin one alone.
                g.drawText (i == EmbeddedFace::tab ? juce::String ("0 1 2 3 4 5 6 7 8 9  12:") : isChinese ? chinese + "  " + latin : latin,
                            330, y - 4, 650, 30, juce::Justification::centredLeft);
                y += 40;
            }

            g.setColour (juce::Colour (0xff6b6e73));
            g.setFont (getTextFont().withHeight (12.0f));
            g.drawText ("The interface language's text and title fonts", 30, y + 6, 500, 20, juce::Justification::centredLeft);
            y += 32;
            g.setColour (juce::Colour (0xff1d1e21));
            g.setFont (getTitleFont());
            g.drawText (juce::translate ("Warning") + " - " + juce::translate ("Info"), 30, y, 450, 26, juce::Justification::centredLeft);
            g.setFont (getTextFont());
            g.drawText (juce::translate ("FileAlreadyExisted"), 30, y + 30, 900, 22, juce::Justification::centredLeft);
            g.setFont (getTableHeaderFont());
            g.drawText (juce::translate ("Cancel") + "  |  " + juce::translate ("Replace") + "  |  " + juce::translate ("Merge"),
                        30, y + 56, 900, 22, juce::Justification::centredLeft);
        }
    };
    return std::make_unique<FontsPage>();
}

//==============================================================================
/** Every image of the resource table at its on-screen size, frames side by side. */
class ArtworkPage : public Page
{
public:
    // Loads the images first and lays them out afterwards, because a tile's size depends on its
    // image and frame count. The page's height follows from the layout.
    ArtworkPage() : Page (Ground::light)
    {
        for (const auto* name : vgk::res::namedResourceList)
        {
            const juce::String n (name);
            // The table is filtered by the suffix of the resource name, so resources of other
            // kinds are passed over before any decoding.
            if (! n.endsWith ("_png"))
                continue;
            int size = 0;
            const auto* data = vgk::res::getNamedResource (name, size);
            Entry e { n, loadEmbeddedImage (data, size), frameCountOf (n) };
            // Data that does not decode to an image is left out, so layOut() and paint() can use
            // the image's size without checking it.
            if (e.image.isValid())
                entries.push_back (e);
        }
        layOut();
    }

    void paint (juce::Graphics& g) override
    {
        Page::paint (g);
        for (const auto& e : entries)
        {
            g.setColour (juce::Colour (0xff6b6e73));
            g.setFont (getTextFont().withHeight (12.0f));
            // The name gets at least 160 px even over a narrow image. This fits, as layOut() makes
            // a tile no narrower than 170.
            g.drawText (e.name + "  (" + juce::String (e.frames) + ")", e.area.getX(), e.area.getY(), juce::jmax (160, e.area.getWidth()), 16,
                        juce::Justification::centredLeft, true);
            // The frames are stacked vertically in the image. An image of 100 x 240 with 4 frames
            // has frames 60 px high; at half size they become cells of 50 x 30, drawn side by side
            // 56 px apart.
            const int frameHeight = e.image.getHeight() / e.frames;
            for (int f = 0; f < e.frames; ++f)
            {
                const juce::Rectangle<int> cell (e.area.getX() + f * (e.image.getWidth() / 2 + 6), e.area.getY() + 20,
                                                 e.image.getWidth() / 2, frameHeight / 2);
                // A light and a dark tile behind each frame, so light and dark art both show.
                g.setColour (juce::Colour (0xffffffff));
                g.fillRect (cell.withWidth (cell.getWidth() / 2));
                paintGraphite (g, cell.withTrimmedLeft (cell.getWidth() / 2));
                // JUCE draws images with the current opacity, so it is set back to full after the
                // tiles have been painted.
                g.setOpacity (1.0f);
                drawFrame (g, e.image, f, e.frames, cell);
            }
        }
    }

private:
    // One picture of the page. frames is a divisor in layOut() and paint(), so it must stay at 1
    // or more; area is empty until layOut() fills it.
    struct Entry
    {
        juce::String name;
        juce::Image image;
        int frames = 1;
        juce::Rectangle<int> area;
    };

    // Looks the resource up in the tab-separated art manifest and returns the fourth field of the
    // first matching line, so a line with the fields name, a, b, 4 gives 4. A missing file, an
    // unlisted name, a missing field or a value below 1 all give 1. The file is read again on each
    // call, which happens while the page is built and not while it paints.
    static int frameCountOf (const juce::String& resourceName)
    {
        juce::StringArray lines;
        juce::File (VGK_ART_MANIFEST).readLines (lines);
        // The tab after the name makes the match exact, so a name that merely begins with this one
        // is not taken for it.
        for (const auto& line : lines)
            if (line.startsWith (resourceName + "\t"))
                return juce::jmax (1, juce::StringArray::fromTokens (line, "\t", "")[3].getIntValue());
        return 1;
    }

    // Fills rows from left to right and starts a new row when a tile would pass the right margin.
    // Tiles of the minimum width of 170 start at 20, 214, 408, 602 and 796; a sixth would start at
    // 990 and wraps, which makes five to a row.
    void layOut()
    {
        const int pageWidth = 1000, gap = 24;
        int x = 20, y = 20, rowHeight = 0;
        for (auto& e : entries)
        {
            // The width repeats the step paint() uses, half the image's width plus 6 for each
            // frame, and the height adds its 20 px for the name. Change these together with
            // paint(), or tiles will overlap.
            const int w = juce::jmax (170, e.frames * (e.image.getWidth() / 2 + 6));
            const int h = 20 + e.image.getHeight() / e.frames / 2;
            // The second test keeps a tile that is wider than the page on the row it starts,
            // instead of leaving an empty row above it. Such a tile runs past the right edge.
            if (x + w > pageWidth - 20 && x > 20)
            {
                x = 20;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            e.area = { x, y, w, h };
            x += w + gap;
            // The tallest tile sets the height of the row, so the next row clears all of this one.
            rowHeight = juce::jmax (rowHeight, h);
        }
        // The last row has not been added to y by a wrap, so its height is counted here. With no
        // images at all the page is 40 px high.
        setSize (pageWidth, y + rowHeight + 20);
    }

    std::vector<Entry> entries;
};

//==============================================================================
const SubjectRegistration lookAndFeel ("gallery/lookandfeel", 1000, 620, lookAndFeelGallery,
                                       "the main look-and-feel: menus, tooltips, scroll bars, labels, combo texts");
// The size repeats the setSize() call in whiteGallery(), so change both together. Constructing the
// object registers the subject; the gallery is built when the function is called.
const SubjectRegistration white ("gallery/white", 1000, 620, whiteGallery,
                                 "the white dialog style: table header, menu, buttons, title buttons, text");
const SubjectRegistration dialogs ("gallery/dialogs", 1000, 700, dialogsGallery,
                                   "dialog window, panels with bands, message boxes");
const SubjectRegistration dark ("gallery/dark", 1000, 560, darkGallery,
                                "the dark look of the effects label and the dark page style");
const SubjectRegistration fonts ("gallery/fonts", 1000, 540, fontsGallery,
                                 "the nine embedded faces and the language fonts");
// The page is a class and not a builder function, so a lambda creates it. Its final height comes
// from layOut().
const SubjectRegistration artwork ("gallery/artwork", 1000, 400,
                                   [] (SnapshotContext&) { return std::make_unique<ArtworkPage>(); },
                                   "every image of the resource table, frames side by side");

} // namespace
} // namespace vgk::snapshot

/*
 * Gives JUCE's widgets a light palette and replaces a set of the look-and-feel callbacks that JUCE
 * makes while building and painting windows. The constructor fills the colour table; the widgets,
 * and drawPopupMenuBackground here, read it back by id. The table header and resizer bar painters
 * use colours written in their own bodies, so a palette change does not reach them. Title bar
 * buttons take two steps: createDocumentWindowButton makes them, and positionDocumentWindowButtons
 * later receives them as arguments and only places them.
 */
#include "widgets/VTLookAndFeelWhite.h"

#include "resources/VGKResources.h"
#include "widgets/FXClickButton.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAlertWindow.h"
#include "widgets/VTDualStateButton.h"

// Runs after the VTLookAndFeelV1 constructor, so an id set in both places ends up with the value
// given here. Values are 0xAARRGGBB with opacity first: 0xff is solid, 0xbf is 191 of 255 or about
// 75 percent, and 0x00 is fully transparent whatever the other digits say.
VTLookAndFeelWhite::VTLookAndFeelWhite()
{
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfff6f6f6));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffaae2f7));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffffee8a));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xbf000000));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xfffafafa));
    setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    // Covers only the text of a button whose toggle state is on; the text of one that is off has
    // its own id, which keeps the inherited value.
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xff000000));
    // Zero opacity leaves the editor without a fill of its own, so whatever its parent painted
    // shows behind the text. Both outline colours below are transparent too, so gaining focus
    // draws no border.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff00b0ec));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff00b0ec));
    // The selection highlight is the same blue as the normal text, so selected text needs a
    // different colour to stay readable.
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00ffffff));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffd2d2d2));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffffffff));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff0000ff));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ffffff));
    // The file chooser: a white panel, dialog text, the hover tint for the selected file.
    setColour (juce::FileChooserDialogBox::titleTextColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, juce::Colour (0xfff6f6f6));
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, juce::Colour (0xfff6f6f6));
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xffd0f0fa));
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colour (0xff000000));
}

// The instance is built on the first call and lives until static objects are destroyed, so callers
// get a reference they must not delete. Every caller shares its colour table: a setColour on it
// changes all components using this look.
VTLookAndFeelWhite& VTLookAndFeelWhite::getInstance()
{
    static VTLookAndFeelWhite instance;
    return instance;
}

juce::Font VTLookAndFeelWhite::getLabelEditorFont() { return SharedFonts::dinMedium16().createFont(); }
juce::Colour VTLookAndFeelWhite::getLabelEditorColour() { return juce::Colour (0xff006088); }

// A null result means no shadow at all. JUCE's TooltipWindow names itself "tooltip", which is how
// tooltips are singled out; other components get a black shadow at 0x66 opacity (40 percent),
// radius 10, moved 2 pixels down.
std::unique_ptr<juce::DropShadower> VTLookAndFeelWhite::createDropShadowerForComponent (juce::Component& component)
{
    if (component.getName() == "tooltip")
        return {};
    return std::make_unique<juce::DropShadower> (juce::DropShadow (juce::Colour (0x66000000), 10, { 0, 2 }));
}

// Deliberately empty, so tree items show no open or closed marker. Only the drawing is dropped;
// opening and closing items is handled by the tree view itself.
void VTLookAndFeelWhite::drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>&, juce::Colour, bool, bool) {}

juce::AlertWindow* VTLookAndFeelWhite::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String&, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    auto* window = new VTAlertWindow (title, message, button1, button2, iconType, numButtons, associatedComponent);
    // Set on the window itself so that it uses this theme even when the default look and feel is
    // another one.
    window->setLookAndFeel (this);
    // Passes the window its own current size, so only the position is chosen here and the size
    // must be settled by the time the constructor returns. With a null component JUCE centres
    // around the active top-level window, or on the screen if there is none.
    window->centreAroundComponent (associatedComponent, window->getWidth(), window->getHeight());
    // Ownership goes to the caller, as JUCE expects from this callback.
    return window;
}

// Zero requests none of the desktop window styles, such as a task bar entry or a native drop
// shadow.
int VTLookAndFeelWhite::getAlertBoxWindowFlags() { return 0; }

void VTLookAndFeelWhite::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colours::white);
    // The stroke is centred on the path, which runs along the window's edge. Of its 2 pixels one
    // falls outside and is clipped, leaving a white border 1 pixel wide inside the menu.
    g.strokePath (p, juce::PathStrokeType (2.0f));
}

juce::Font VTLookAndFeelWhite::getPopupMenuFont() { return SharedFonts::helveticaRegular14().createFont(); }
// A component marked opaque promises to fill every pixel. Clearing the flag makes JUCE treat the
// menu window as one that may leave pixels see-through.
void VTLookAndFeelWhite::preparePopupMenuWindow (juce::Component& window) { window.setOpaque (false); }

juce::Font VTLookAndFeelWhite::getComboBoxFont (juce::ComboBox&) { return SharedFonts::helveticaRegular14().createFont(); }
// Ignores the label passed in, so a font set on a single label has no effect where the font is
// asked for through this callback.
juce::Font VTLookAndFeelWhite::getLabelFont (juce::Label&) { return getTextFont(); }

void VTLookAndFeelWhite::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) {}

// The caller takes ownership of the returned button. Close and maximise get skinned buttons with a
// null listener, because the document window attaches its own handling afterwards.
juce::Button* VTLookAndFeelWhite::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        auto* close = new FXClickButton (nullptr, vgk::res::WhiteIconClose_png, vgk::res::WhiteIconClose_pngSize);
        // juce::translate returns its argument when no translation is loaded for it, so the key
        // itself would then become the button's text and tooltip.
        close->setButtonText (juce::translate ("__close"));
        close->setTooltip (close->getButtonText());
        return close;
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        auto* maximise = new VTDualStateButton (nullptr,
                                                loadEmbeddedImage (vgk::res::WhiteIconMax1_png, vgk::res::WhiteIconMax1_pngSize),
                                                loadEmbeddedImage (vgk::res::WhiteIconMax2_png, vgk::res::WhiteIconMax2_pngSize));
        maximise->setButtonText (juce::translate ("__maximize"));
        maximise->setTooltip (maximise->getButtonText());
        return maximise;
    }
    // Names LookAndFeel_V3 directly, so the minimise button takes JUCE's stock design and any
    // override in VTLookAndFeelV1 is bypassed.
    return juce::LookAndFeel_V3::createDocumentWindowButton (buttonType);
}

void VTLookAndFeelWhite::positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY,
                                                        int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                                        bool onLeft)
{
    const auto name = window.getName();
    // The comparison is exact, including letter case, so renaming one of these windows silently
    // moves its buttons to the title bar layout below.
    if (name == "Edit" || name == "presetWindow" || name == "CPC")
    {
        const int w = window.getWidth();
        // Offsets count from the window's right edge and ignore the title bar arguments and
        // onLeft. In a window 800 wide, close sits at x 758 and ends 16 pixels from the edge,
        // maximise at 722 and minimise at 685.
        if (closeButton != nullptr)    closeButton->setBounds (w - 42, 22, 26, 26);
        if (maximiseButton != nullptr) maximiseButton->setBounds (w - 78, 22, 26, 26);
        if (minimiseButton != nullptr) minimiseButton->setBounds (w - 115, 22, 26, 26);
        return;
    }

    // Keeps the buttons within the title bar when they start below its top: height 30 with
    // titleBarY 4 gives bh 26 and bw 31 (31.2 truncated). A negative titleBarY cannot make them
    // taller than the bar.
    const int bh = juce::jmin (titleBarH, titleBarH - titleBarY);
    const int bw = (int) (bh * 1.2);
    int x = onLeft ? titleBarX : titleBarX + titleBarW - bw;
    const int step = onLeft ? bw : -bw;

    // Placement starts at the outer edge with close and moves inwards. On the right this reads
    // minimise, maximise, close from left to right; on the left it reads close, minimise,
    // maximise. A null button takes no slot, so the rest close up.
    for (auto* b : { closeButton, onLeft ? minimiseButton : maximiseButton, onLeft ? maximiseButton : minimiseButton })
    {
        if (b != nullptr)
        {
            b->setBounds (x, titleBarY, bw, bh);
            x += step;
        }
    }
}

void VTLookAndFeelWhite::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (juce::Colour (0xffeeeeee));
    juce::ignoreUnused (header);
}

void VTLookAndFeelWhite::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                const juce::String& columnName, int, int width, int height, bool, bool,
                                                int columnFlags)
{
    g.setColour (juce::Colour (0xffd8d8d8));
    // Column coordinates start at the column's own left edge, so this is a separator on its last
    // pixel column. Its length is fixed at 23 and does not follow the header height.
    g.drawRect (width - 1, 1, 1, 23);

    // Leaves 4 pixels free on each side. The clamps keep the size from going negative in a very
    // narrow column: width 6 gives 0, not -2.
    auto textArea = juce::Rectangle<int> (4, 0, juce::jmax (0, width - 8), juce::jmax (0, height));
    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        // Reserves a strip at the right for the sort arrow. For width 100 and height 24 the text
        // area is 92 and s is 12; the arrow box starts at x 86 and is 8 wide, and the text is cut
        // to 80, ending at x 84, so the two never overlap.
        const int s = juce::jmin (textArea.getWidth(), height / 2);
        juce::Path arrow;
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        // Y grows downwards, so the tip at -0.8 points up for a forwards sort and the tip at 0.8
        // points down for a backwards one. The unit-sized triangle is scaled into its box with its
        // proportions kept.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (
                               juce::Rectangle<float> ((float) (textArea.getWidth() - s + 6), 2.0f,
                                                       (float) juce::jmax (0, s - 4), (float) juce::jmax (0, height - 4)),
                               true));
        textArea.setWidth (textArea.getWidth() - s);
    }

    g.setColour (juce::Colour (0xff000000));
    g.setFont (getTableHeaderFont());
    // The browsers name their headers "CenterLeft"; the name is matched without regard to case.
    const auto justification = header.getName().equalsIgnoreCase ("centerLeft") ? juce::Justification::centredLeft
                                                                                : juce::Justification::centred;
    g.drawText (juce::translate (columnName), 4, 0, textArea.getWidth(), textArea.getHeight(), justification, true);
}

void VTLookAndFeelWhite::drawStretchableLayoutResizerBar (juce::Graphics& g, int, int, bool, bool isMouseOver,
                                                          bool isMouseDragging)
{
    // Hovering or dragging lowers the opacity of the same grey to about 75 percent, so feedback
    // comes from what lies behind the bar showing through.
    g.fillAll (isMouseOver || isMouseDragging ? juce::Colour (0xbff6f6f6) : juce::Colour (0xfff6f6f6));
}

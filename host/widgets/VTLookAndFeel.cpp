/*
 * Supplies the colours, fonts and drawing that JUCE asks for when it lays out and paints the
 * host's menus, scroll bars, labels, text fields and tables. The constructor fills the colour
 * table, and the drawing methods read from it or use fixed greys of their own. Sizes and fonts
 * given to JUCE during layout must agree with what the matching draw method uses later. A few host
 * widgets are told apart by type or by name, so renaming or rebasing them changes how they are
 * drawn.
 */
#include "host/widgets/VTLookAndFeel.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/HostTextEditors.h"
#include "host/widgets/VTComboBox.h"

namespace tesselon
{

VTLookAndFeel::VTLookAndFeel()
{
    // These are defaults: a colour set on a component itself takes precedence wherever the lookup
    // goes through that component, as drawScrollbar and drawLabel do. The popup methods ask the
    // look-and-feel directly.
    const std::pair<int, juce::uint32> table[] = {
        { juce::PopupMenu::backgroundColourId, 0xffeeeeee },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffaae2f7 },
        { juce::PopupMenu::textColourId, 0xff000000 },
        { juce::TooltipWindow::backgroundColourId, 0xff006092 },
        { juce::TooltipWindow::outlineColourId, 0xff00b0ec },
        { juce::TooltipWindow::textColourId, 0xffe8e8e8 },
        { juce::ScrollBar::thumbColourId, 0xff4b4b4b },
        { juce::ScrollBar::trackColourId, 0xff1c1616 },
        { juce::ScrollBar::backgroundColourId, 0xff1e1e1e },
        { juce::Label::textColourId, 0xff787878 },
        { juce::TextButton::textColourOnId, 0xffe8e8e8 },
        { juce::TextButton::textColourOffId, 0xffe8e8e8 },
        { juce::TextButton::buttonColourId, 0xff3c3737 },
        { juce::TextButton::buttonOnColourId, 0xff3c3737 },
        { juce::TextEditor::backgroundColourId, 0x0cffffff },
        { juce::TextEditor::highlightColourId, 0xff316ac5 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::TextEditor::outlineColourId, 0xff00b0ec },
        { juce::CaretComponent::caretColourId, 0xff787878 },
        { juce::ComboBox::textColourId, 0xffd2d2d2 },
        { juce::ComboBox::outlineColourId, 0xffffffff },
        { juce::ComboBox::backgroundColourId, 0xffd2d2d2 },
    };
    for (const auto& [id, argb] : table)
        setColour (id, juce::Colour (argb));
}

VTLookAndFeel& VTLookAndFeel::getInstance()
{
    static VTLookAndFeel instance;
    return instance;
}

juce::Font VTLookAndFeel::getPopupMenuFont()
{
    return getHostFont (popupFontHeight);
}

void VTLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    idealHeight = 24;
    // The extra 44 must cover what drawPopupMenuItem takes from the width: at height 24, 2 for the
    // reduced edge, 27 for the icon column and 3 at the right, which leaves 12 spare. Measuring
    // with the drawing font keeps the two in step.
    idealWidth = isSeparator ? 150 : (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 44;
}

void VTLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0xffc8c8c8));
    g.drawRect (0, 0, width, height, 1);
}

void VTLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                       bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                       const juce::String&, const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
        return;

    const auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
    }

    // The item's text colour is the menu's, highlighted or not; inactive items at 30 %.
    const float opacity = isActive ? 1.0f : 0.3f;
    auto font = getPopupMenuFont();
    // Caps the font in low rows. A 24-high item allows 24 / 1.3 = 18.4, so the 16 font stays; an
    // 18-high one allows 13.8 and shrinks it.
    const float maxHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);

    // The column is reserved even without an icon or tick, so that the texts of all items line up.
    // A 24-high item leaves 22 after the reduction, and 22 * 5 / 4 gives 27.
    const int iconWidth = juce::jmin (r.getWidth(), r.getHeight() * 5 / 4);
    if (icon != nullptr)
    {
        float y = (float) r.getY() - 2.0f;
        // A ticked item moves its icon up by half the icon's height, which puts the lower half
        // where the upper half otherwise starts.
        if (isTicked)
            y -= icon->getHeight() * 0.5f;
        icon->draw (g, opacity, juce::AffineTransform::translation ((float) r.getX(), y));
    }
    else if (isTicked)
    {
        g.setColour (juce::Colour (0xff000000).withMultipliedAlpha (opacity));
        g.fillEllipse ((float) (r.getX() + iconWidth / 2), (float) (r.getHeight() / 2), 3.0f, 3.0f);
    }

    g.setColour (findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (opacity));
    g.setFont (font);
    auto textArea = r.withTrimmedLeft (iconWidth).withTrimmedRight (3);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);
}

void VTLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                   bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
    {
        // Moves each channel a fifth of the way to white under the mouse: 0x4b (75) becomes 255 -
        // 0.8 * 180 = 111. Alpha is kept.
        const auto lift = [] (juce::uint8 c) { return (juce::uint8) juce::roundToInt (255.0 - 0.8 * (255.0 - c)); };
        thumb = juce::Colour (lift (thumb.getRed()), lift (thumb.getGreen()), lift (thumb.getBlue()), thumb.getAlpha());
    }
    g.setColour (thumb);
    // The thumb's place across the bar is fixed for the 12-pixel default width: 3 to 8 in a
    // vertical bar, 5 to 10 in a horizontal one. Another bar width needs new numbers here.
    if (vertical)
        g.fillRoundedRectangle (3.0f, (float) thumbStart, 5.0f, (float) thumbSize, 4.0f);
    else
        g.fillRoundedRectangle ((float) thumbStart, 5.0f, (float) thumbSize, 5.0f, 4.0f);
}

void VTLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Other editors, the value fields' CenteredTextEditor among them, get no outline, and a
    // VTTextEditor can turn its own off through drawOutline.
    if (auto* hostEditor = dynamic_cast<VTTextEditor*> (&editor); hostEditor != nullptr && hostEditor->drawOutline)
    {
        g.setColour (juce::Colour (0xff3c3c3c));
        g.drawRect (0, 0, width, height, 1);
    }
}

juce::Font VTLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getHostFont (comboFontHeight);
}

void VTLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth();
    int labelWidth;
    // The host's box keeps more room at the right for the arrow in its skin. At width 200 the
    // label runs from 8 to 138, leaving 62; in a plain combo box it is 180 wide and runs to 188.
    if (dynamic_cast<VTComboBox*> (&box) != nullptr)
        labelWidth = w < 70 ? w : w - 70;
    else
        labelWidth = w < 60 ? w : w - 20;

    label.setBounds (8, 0, labelWidth, box.getHeight());
    label.setFont (getComboBoxFont (box));
    if (label.getJustificationType() != box.getJustificationType())
    {
        label.setJustificationType (box.getJustificationType());
        label.repaint();
    }
}

void VTLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // This is the name VLabel gives itself. VTRectSlider paints the value, so drawing the label
    // too would put the text there twice.
    if (label.getName() == "vlabel")
        return;

    // A label inside a combo box gets no frame, as it would cut through the box's skin.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr)
    {
        g.setColour (juce::Colour (0xff3c3c3c));
        g.drawRect (label.getLocalBounds(), 1);
    }

    // While editing, the child editor shows the text; drawing the label's text as well would show
    // through behind it.
    if (label.isBeingEdited())
        return;

    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = label.getFont();
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // Allows as many lines as fit: a 30-high text area with a 12-high font gives 2. A label lower
    // than its font still gets one line.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Font VTLookAndFeel::getLabelFont (juce::Label&)
{
    return getHostFont (labelFontHeight);
}

void VTLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setColour (juce::Colour (0xffdedede));
    g.setFont (getHostFont (12.0f));
    // Shows the header component's name as a title, since the column titles are not drawn. It
    // starts 3 pixels in and ends in an ellipsis when too long.
    g.drawText (header.getName(), juce::Rectangle<int> (3, 0, header.getWidth() - 3, header.getHeight()),
                juce::Justification::centredLeft, true);
}

void VTLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.fillAll (juce::Colour (0xff1e1e1e));
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (0, height - 1, width, 1);
}

juce::Font VTLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return getHostFont (14.0f);
}

void VTLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                                     bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& bar)
{
    if (isMenuOpen || isMouseOverItem)
    {
        g.setColour (juce::Colour (0xff3c3c3c));
        // Stops one pixel short of the bottom so that the line drawn by drawMenuBarBackground
        // stays visible under a highlighted item.
        g.fillRect (0, 0, width, height - 1);
    }
    g.setColour (juce::Colour (0xffd2d2d2));
    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

} // namespace tesselon

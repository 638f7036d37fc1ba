/*
 * Draws and measures the editor's menus, labels, scroll bars, tooltips and alert windows for JUCE,
 * which calls these overrides whenever a component needs painting or sizing. Several overrides are
 * empty on purpose, so that nothing from the JUCE base class shows under the widgets' own skins.
 * Measuring and painting work in pairs that must agree: menu rows share getPopupMenuItemFont, and
 * tooltips share layoutTooltipText. Placing a tooltip also stores the corner that the later paint
 * reads, so bounds have to be asked for before drawing. Menu fonts follow the UI language, which
 * is read afresh on every call.
 */
#include "widgets/VTLookAndFeelV1.h"

#include "parameters/LocalAppInfo.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/LookAndFeelHooks.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAlertWindow.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{

// In UTF-8 every byte of a character beyond ASCII is 128 or more, so one such byte settles it. The
// cast matters because plain char may be signed, and a byte such as 0xC3 would then compare as
// negative.
bool hasNonAsciiByte (const juce::String& text)
{
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        if ((unsigned char) *p >= 128)
            return true;
    return false;
}

// Only texts that start with two underscores are looked up; anything else is shown exactly as
// given, even if the translation table happens to contain it.
juce::String translatedIfKey (const juce::String& text)
{
    return text.startsWith ("__") ? juce::translate (text) : text;
}

} // namespace

VTLookAndFeelV1::VTLookAndFeelV1()
    : tickImage (loadEmbeddedImage (vgk::res::PresetSelect_png, vgk::res::PresetSelect_pngSize))
{
    // Colours are ARGB, so a leading 00 means fully transparent. These are defaults: a component
    // that sets the same colour id on itself wins wherever the drawing code asks the component, as
    // the scroll bar and label code do.
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffeeeeee));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffaae2f7));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffffee8a));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdcdcdc));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff006088));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00ffffff));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffd2d2d2));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffffffff));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
}

VTLookAndFeelV1& VTLookAndFeelV1::getInstance()
{
    // Built on the first call, so the embedded tick image isn't decoded until some component needs
    // this look.
    static VTLookAndFeelV1 instance;
    return instance;
}

juce::Font VTLookAndFeelV1::getLabelEditorFont() { return SharedFonts::dinRegular16().createFont(); }
juce::Colour VTLookAndFeelV1::getLabelEditorColour() { return juce::Colour (0xffdcdcdc); }

//==============================================================================
void VTLookAndFeelV1::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    const auto background = bar.findColour (juce::ScrollBar::backgroundColourId);
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (x, y, width, height);
    }

    // The thumb sits at a fixed offset of 5 across the bar, whatever x and y are; thumbStart
    // already gives its position along the bar. The extra pixel of thickness applies only to a
    // horizontal bar with this exact component name.
    const int thickness = bar.getName() == "TabHScrollBar" ? 6 : 5;
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (5, thumbStart, 5, thumbSize)
                                           : juce::Rectangle<int> (thumbStart, 5, thumbSize, thickness);
    auto colour = bar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
    {
        // Moves a channel a fifth of the way to white: 0x3c is 60, its distance to 255 is 195, 80%
        // of that is 156, and the result is 99. Alpha is passed through unchanged.
        const auto lift = [] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((255 - c) * 0.8)); };
        colour = juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
    }
    g.setColour (colour);
    g.fillRoundedRectangle (thumb.toFloat(), 4.0f);
}

// Leaves 5 pixels on either side of the 5-pixel thumb that drawScrollbar places at offset 5;
// change the two together.
int VTLookAndFeelV1::getDefaultScrollbarWidth() { return 15; }

void VTLookAndFeelV1::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}
juce::Font VTLookAndFeelV1::getTextButtonFont (juce::TextButton&, int) { return getTextFont(); }
void VTLookAndFeelV1::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}
void VTLookAndFeelV1::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::AlertWindow* VTLookAndFeelV1::createAlertWindow (const juce::String& title, const juce::String& message,
                                                       const juce::String& button1, const juce::String& button2,
                                                       const juce::String&, juce::MessageBoxIconType iconType,
                                                       int numButtons, juce::Component* associatedComponent)
{
    // The caller receives ownership of the window. The third button text is not passed on. The
    // look-and-feel is set before centring, so the size used below is the one the window has under
    // that look.
    auto* window = new VTAlertWindow (title, message, button1, button2, iconType, numButtons, associatedComponent);
    window->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    window->centreAroundComponent (associatedComponent, window->getWidth(), window->getHeight());
    return window;
}

//==============================================================================
void VTLookAndFeelV1::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font VTLookAndFeelV1::getPopupMenuItemFont (const juce::String& text)
{
    // Language 1 picks the font per text: a single non-ASCII byte switches the whole item to the
    // Chinese font, while pure ASCII keeps Helvetica. Pass the text as it will be shown, not its
    // key, or the wrong font may be chosen. Other languages go through the virtual
    // getPopupMenuFont, which a subclass can replace.
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0:  return SharedFonts::helveticaRegular14().createFont();
        case 1:  return hasNonAsciiByte (text) ? SharedFonts::chineseText14().createFont()
                                               : SharedFonts::helveticaRegular14().createFont();
        case 2:  return SharedFonts::frenchText15();
        default: return getPopupMenuFont();
    }
}

void VTLookAndFeelV1::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                         const juce::String&, const juce::Drawable* icon, const juce::Colour*)
{
    // A separator is just an empty row; its height still comes from getIdealPopupMenuItemSize.
    if (isSeparator)
        return;

    // The one-pixel inset keeps the highlight off the menu's border, and the clamps stop a tiny
    // row from giving a negative size.
    const juce::Rectangle<int> r (area.getX() + 1, area.getY() + 1,
                                  juce::jmax (0, area.getWidth() - 2), juce::jmax (0, area.getHeight() - 2));
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
    }

    const auto colour = findColour (juce::PopupMenu::textColourId);
    const auto label = translatedIfKey (text);
    auto font = getPopupMenuItemFont (label);
    // Shrinks the font to fit low rows: a row 13 high allows at most 10, one 24 high about 18.5.
    if (font.getHeight() > (float) area.getHeight() / 1.3f)
        font.setHeight ((float) area.getHeight() / 1.3f);

    // Reserved even when there is neither icon nor tick, so all item texts line up. A 24-high row
    // has an inner height of 22 and reserves 22 * 5 / 4 = 27 pixels.
    const int iconWidth = juce::jmin (r.getWidth(), r.getHeight() * 5 / 4);
    if (icon != nullptr)
    {
        // An icon takes precedence over the tick. It is drawn as a square with sides of half the
        // icon's height, centred vertically, so a non-square icon gets stretched.
        const float ih = icon->getHeight() * 0.5f;
        icon->drawWithin (g, { (float) r.getX(), r.getY() + (r.getHeight() - ih) * 0.5f, ih, ih },
                          juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    else if (isTicked && tickImage.isValid())
    {
        // The 44-pixel image is drawn at half size, and 11 is half of the resulting 22, which
        // centres it. The opacity lasts only until the setColour below.
        g.setOpacity (isActive ? 1.0f : 0.3f);
        g.drawImage (tickImage, r.getX() + 1, r.getY() + r.getHeight() / 2 - 11, 22, 22, 0, 0, 44, 44);
    }

    g.setColour (isActive ? colour : colour.withMultipliedAlpha (0.3f));
    g.setFont (font);
    g.drawFittedText (label, r.getX() + iconWidth, r.getY(), r.getWidth() - iconWidth, r.getHeight(),
                      juce::Justification::centredLeft, 1);
}

void VTLookAndFeelV1::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    // For any other language no font is set, so the heading uses whatever the graphics context
    // already holds.
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0:  g.setFont (SharedFonts::dinRegular16().createFont()); break;
        case 1:  g.setFont (SharedFonts::chineseText14().createFont()); break;
        case 2:  g.setFont (SharedFonts::frenchText15()); break;
        default: break;
    }
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text box covers the top 80% of the row and the text sits at its bottom, which leaves a
    // gap above the first item: 24 high gives 19.
    g.drawFittedText (translatedIfKey (sectionName), area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) (area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font VTLookAndFeelV1::getPopupMenuFont() { return SharedFonts::dinRegular16().createFont(); }

void VTLookAndFeelV1::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                 int& idealWidth, int& idealHeight)
{
    // The standard height offered by the caller is ignored, so each row is 24 high. A separator
    // returns with these defaults.
    idealHeight = 24;
    idealWidth = 150;
    if (isSeparator)
        return;

    // A text without a translation of its own may have one under its "Win" name (the menu
    // entries whose wording differs by platform); measure that one when it exists.
    auto label = juce::translate (text);
    // translate returns its argument when it finds no entry, so equality is the test for a missing
    // translation; the same test is applied to the "Win" key below.
    if (label == text)
    {
        const auto platformKey = text + "Win";
        const auto platformLabel = juce::translate (platformKey);
        if (platformLabel != platformKey)
            label = platformLabel;
    }
    // Rounded up so that a fraction of a pixel can't squeeze the text. Of the 44 extra pixels, a
    // 24-high row uses 2 for the inset and 27 for the icon column, leaving 15 spare.
    idealWidth = (int) std::ceil (getPopupMenuItemFont (label).getStringWidthFloat (label)) + 44;
}

//==============================================================================
void VTLookAndFeelV1::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font VTLookAndFeelV1::getComboBoxFont (juce::ComboBox&) { return SharedFonts::dinRegular16().createFont(); }

void VTLookAndFeelV1::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // A box of this type gets a label without area, so the label shows no text over the box.
    // Otherwise 20 pixels on the right stay free, except in narrow boxes: one 59 wide keeps all
    // 59, one 60 wide gives its label 40.
    if (dynamic_cast<PaintsOwnComboText*> (&box) != nullptr)
        label.setBounds (0, 0, 0, 0);
    else
        label.setBounds (0, 0, box.getWidth() < 60 ? box.getWidth() : box.getWidth() - 20, box.getHeight());

    auto font = getComboBoxFont (box);
    // The smaller font depends on the component names, so renaming either box silently brings back
    // the normal size.
    if (box.getName() == "seqQuantizeBox" || box.getName() == "seqTimeSignatureBox")
        font.setHeight (14.0f);
    label.setFont (font);
}

juce::PopupMenu::Options VTLookAndFeelV1::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The pop-up is at least as wide as the widest item needs.
    float widest = 0.0f;
    // The true argument makes the iterator descend into submenus, so a long entry there widens the
    // main pop-up as well.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        widest = juce::jmax (widest, getPopupMenuItemFont (it.getItem().text).getStringWidthFloat (it.getItem().text));

    // The width is the larger of the box and the widest text plus 50: a text of 100.3 in a
    // 120-wide box gives 101 + 50 = 151. Naming the selected item twice both scrolls it into view
    // and highlights it on opening.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight())
        .withMinimumWidth (juce::jmax (box.getWidth(), (int) std::ceil (widest) + 50));
}

//==============================================================================
juce::Font VTLookAndFeelV1::getLabelFont (juce::Label&) { return SharedFonts::dinRegular16().createFont(); }

void VTLookAndFeelV1::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // During editing the text is left to the in-place editor, and only the outline is drawn here.
    if (! label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        // The cast also yields null for a label without a parent, which then uses its own font.
        const auto font = dynamic_cast<UsesTextFontForLabel*> (label.getParentComponent()) != nullptr ? getTextFont()
                                                                                                       : label.getFont();
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // Allows as many lines as fit in full, but at least one: an area 40 high with a 16-high
        // font gives two.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        // Text and outline have separate colours, so this must come after the text; the drawRect
        // at the end uses the colour set last.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    g.drawRect (label.getLocalBounds());
}

void VTLookAndFeelV1::drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                                        juce::Slider::SliderStyle, juce::Slider&)
{
}

// Only the LinearVertical style gets an area; every other style keeps an empty one. The text box
// bounds stay empty for all styles.
juce::Slider::SliderLayout VTLookAndFeelV1::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    if (slider.getSliderStyle() == juce::Slider::LinearVertical)
        layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

//==============================================================================
void VTLookAndFeelV1::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                  const juce::Image*, bool)
{
}

juce::TextLayout VTLookAndFeelV1::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    // Used for both measuring and painting, so lines break at the same 400-pixel limit in each.
    // The colour has no effect on the size.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centredLeft);
    s.append (text, getTextFont(), colour);
    juce::TextLayout layout;
    layout.createLayout (s, 400.0f);
    return layout;
}

// The bubble opens away from the nearer parent edges. In a 1000 x 800 parent at the origin, a
// pointer at (900, 100) is right and upper, so the corner is 1. A 100 x 20 text gives a 134 x 52
// bubble at x = 900 - 134 - 12 = 754, y = 110. A pointer exactly on a centre line counts as left
// or upper.
juce::Rectangle<int> VTLookAndFeelV1::getTooltipBounds (const juce::String& tipText, juce::Point<int> m,
                                                        juce::Rectangle<int> parent)
{
    const bool right = m.x > parent.getX() + parent.getWidth() / 2;
    const bool lower = m.y > parent.getY() + parent.getHeight() / 2;
    tooltipCorner = right ? (lower ? 3 : 1) : (lower ? 2 : 0);

    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // drawTooltip takes 15 pixels off each side, so 34 and 32 leave the text a little slack, which
    // also absorbs the rounding down.
    const int w = (int) (layout.getWidth() + 34.0f), h = (int) (layout.getHeight() + 32.0f);
    const int x = right ? m.x - w - 12 : m.x + 4;
    const int y = lower ? m.y - h - 6 : m.y + 10;
    // Clamping can shift the bubble after the corner was chosen; the tail then keeps its corner
    // but no longer points exactly at the pointer.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parent);
}

// The body is inset 5 pixels from the component, with three corners rounded over 7 pixels. The
// fourth is drawn out to the component's own corner as the tail, joining the body 18 pixels along
// each side.
juce::Path VTLookAndFeelV1::createTooltipBubble (int corner, float w, float h)
{
    juce::Path p;
    switch (corner)
    {
        case 0:
            p.startNewSubPath (w - 5, 12);
            p.quadraticTo (w - 5, 5, w - 12, 5);
            p.lineTo (18, 5); p.lineTo (0, 0); p.lineTo (5, 18); p.lineTo (5, h - 12);
            p.quadraticTo (5, h - 5, 12, h - 5);
            p.lineTo (w - 12, h - 5);
            p.quadraticTo (w - 5, h - 5, w - 5, h - 12);
            break;
        case 1:
            p.startNewSubPath (w - 12, h - 5);
            p.quadraticTo (w - 5, h - 5, w - 5, h - 12);
            p.lineTo (w - 5, 18); p.lineTo (w, 0); p.lineTo (w - 18, 5); p.lineTo (12, 5);
            p.quadraticTo (5, 5, 5, 12);
            p.lineTo (5, h - 12);
            p.quadraticTo (5, h - 5, 12, h - 5);
            break;
        case 2:
            p.startNewSubPath (12, 5);
            p.quadraticTo (5, 5, 5, 12);
            p.lineTo (5, h - 18); p.lineTo (0, h); p.lineTo (18, h - 5); p.lineTo (w - 12, h - 5);
            p.quadraticTo (w - 5, h - 5, w - 5, h - 12);
            p.lineTo (w - 5, 12);
            p.quadraticTo (w - 5, 5, w - 12, 5);
            break;
        case 3:
            p.startNewSubPath (5, h - 12);
            p.quadraticTo (5, h - 5, 12, h - 5);
            p.lineTo (w - 18, h - 5); p.lineTo (w, h); p.lineTo (w - 5, h - 18); p.lineTo (w - 5, 12);
            p.quadraticTo (w - 5, 5, w - 12, 5);
            p.lineTo (12, 5);
            p.quadraticTo (5, 5, 5, 12);
            break;
        default:
            return p;
    }
    // Closing draws the one straight side each case leaves out, for example the right side for
    // corner 0 and the bottom for corner 1.
    p.closeSubPath();
    return p;
}

void VTLookAndFeelV1::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Relies on getTooltipBounds having run on this same instance for this tooltip; otherwise the
    // tail is drawn at the corner of an earlier one, or top-left at first.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillPath (createTooltipBubble (tooltipCorner, (float) width, (float) height));
    // The 15-pixel offset is the body's 5-pixel inset plus 10 of padding, and the clamps keep the
    // text area from going negative in a very small window.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 15.0f, 15.0f, (float) juce::jmax (0, width - 30), (float) juce::jmax (0, height - 30) });
}

/*
 * Gives the framework's stock widgets one dark, flat style with light pop-up menus. The
 * constructor loads a colour table, and the drawing methods look most of their colours up again by
 * id, so a change in the table reaches them without touching the drawing code. Some methods ask
 * the widget being drawn, which lets a single widget override a colour; others ask this object,
 * where only the table counts. Sizes and positions are worked out from the area the framework
 * passes in.
 */
#include "widgets/VTLookAndFeel.h"

#include "resources/VGKResources.h"
#include "widgets/UiFonts.h"
#include "widgets/VTClickButton.h"

VTLookAndFeel::VTLookAndFeel()
{
    // Colours are alpha, red, green, blue. A low first byte such as 0x0c lets what lies behind
    // shine through, and the list box background with 0x00 paints nothing.
    const std::pair<int, juce::uint32> colourTable[] = {
        { juce::PopupMenu::textColourId, 0xff000000 },
        { juce::PopupMenu::backgroundColourId, 0xffd2d2d2 },
        { juce::PopupMenu::highlightedTextColourId, 0xff000000 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffffffff },
        { juce::TooltipWindow::backgroundColourId, 0xff006092 },
        { juce::TooltipWindow::outlineColourId, 0xff00b0ec },
        { juce::TooltipWindow::textColourId, 0xffe8e8e8 },
        { juce::ScrollBar::thumbColourId, 0xff006092 },
        { juce::ScrollBar::trackColourId, 0xff1c1616 },
        { juce::ScrollBar::backgroundColourId, 0xff1c1616 },
        { juce::Label::textColourId, 0xffffffff },
        { juce::TextButton::textColourOffId, 0xffe8e8e8 },
        { juce::TextButton::textColourOnId, 0xffe8e8e8 },
        { juce::TextButton::buttonColourId, 0xff3c3737 },
        { juce::TextButton::buttonOnColourId, 0xff3c3737 },
        { juce::TextEditor::backgroundColourId, 0x0cffffff },
        { juce::TextEditor::highlightColourId, 0xff316ac5 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::TextEditor::outlineColourId, 0xff00b0ec },
        { juce::ComboBox::backgroundColourId, 0x0dffffff },
        { juce::ComboBox::textColourId, 0xffffffff },
        { juce::ComboBox::outlineColourId, 0x80d7aa5f },
        { juce::ComboBox::buttonColourId, 0x0dffffff },
        { juce::ComboBox::arrowColourId, 0x80d7aa5f },
        { juce::ListBox::backgroundColourId, 0x00000000 },
        { juce::ListBox::outlineColourId, 0xff494545 },
    };
    for (const auto& [id, argb] : colourTable)
        setColour (id, juce::Colour (argb));
}

VTLookAndFeel& VTLookAndFeel::getInstance()
{
    // Built on the first call and shared by all callers; it lives until static objects are
    // destroyed, so components using it should be gone by then.
    static VTLookAndFeel instance;
    return instance;
}

//==============================================================================
bool VTLookAndFeel::areScrollbarButtonsVisible() { return true; }
int VTLookAndFeel::getDefaultScrollbarWidth() { return 12; }

void VTLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                   bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    // At the default thickness of 12 the track fills the bar and the thumb sits 1 pixel inside it;
    // from 16 upwards the insets are 1 and 2.
    const int indent = juce::jmin (width, height) >= 16 ? 1 : 0;
    const int thumbIndent = indent + 1;
    const float thickness = (float) (vertical ? width : height);

    juce::Path track, thumb;
    const auto trackArea = juce::Rectangle<float> ((float) (x + indent), (float) (y + indent),
                                                   (float) (width - 2 * indent), (float) (height - 2 * indent));
    // A corner radius of half the thickness makes the ends of the track semicircles.
    track.addRoundedRectangle (trackArea, (vertical ? trackArea.getWidth() : trackArea.getHeight()) * 0.5f);

    // Without a thumb size the path stays empty, and the test at the end then skips drawing it.
    if (thumbSize > 0)
    {
        // The thumb is inset along the bar as well as across it: on a vertical bar 12 wide, start
        // 30 and size 40 give a shape 10 wide from 31 to 69, with a radius of 5.
        const auto thumbArea = vertical
            ? juce::Rectangle<float> ((float) (x + thumbIndent), (float) (thumbStart + thumbIndent),
                                      (float) (width - 2 * thumbIndent), (float) (thumbSize - 2 * thumbIndent))
            : juce::Rectangle<float> ((float) (thumbStart + thumbIndent), (float) (y + thumbIndent),
                                      (float) (thumbSize - 2 * thumbIndent), (float) (height - 2 * thumbIndent));
        thumb.addRoundedRectangle (thumbArea, (vertical ? thumbArea.getWidth() : thumbArea.getHeight()) * 0.5f);
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId, true);
    juce::Colour trackStart, trackEnd;
    // The constructor sets a track colour, so the first branch applies: both gradient ends are
    // equal and the track gets one flat colour.
    if (bar.isColourSpecified (juce::ScrollBar::trackColourId) || isColourSpecified (juce::ScrollBar::trackColourId))
    {
        trackStart = trackEnd = bar.findColour (juce::ScrollBar::trackColourId);
    }
    else
    {
        trackStart = thumbColour.overlaidWith (juce::Colour (0x44000000));
        trackEnd = thumbColour.overlaidWith (juce::Colour (0x19000000));
    }

    // The gradient runs across the bar, not along it, and the fractions are parts of its
    // thickness. With x = 0 and a thickness of 12, 0.6 to 1.0 covers 7.2 to 12.
    const auto across = [&] (juce::Colour a, float fa, juce::Colour b, float fb)
    {
        return vertical ? juce::ColourGradient (a, (float) x + thickness * fa, 0.0f, b, (float) x + thickness * fb, 0.0f, false)
                        : juce::ColourGradient (a, 0.0f, (float) y + thickness * fa, b, 0.0f, (float) y + thickness * fb, false);
    };
    g.setGradientFill (across (trackStart, 0.0f, trackEnd, 0.7f));
    g.fillPath (track);
    // A second pass over the same track darkens its far edge, from nothing at 60% of the thickness
    // to about 10% black at the rim.
    g.setGradientFill (across (juce::Colour (0x00000000), 0.6f, juce::Colour (0x19000000), 1.0f));
    g.fillPath (track);

    if (! thumb.isEmpty())
    {
        g.setColour (thumbColour);
        g.fillPath (thumb);
        g.setColour (juce::Colour (0x4c000000));
        g.strokePath (thumb, juce::PathStrokeType (0.4f));
    }
}

//==============================================================================
void VTLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                          bool highlighted, bool down)
{
    // Pressed takes precedence over hovered. A hovered button keeps its colour at alpha 0xbf,
    // about 75%, so the parent shows through a little.
    const auto colour = down ? background.contrasting (0.2f) : highlighted ? background.withAlpha ((juce::uint8) 0xbf) : background;
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 1.0f);
}

juce::Font VTLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A height of 16 still gets the 12 point size; 17 gets 15.
    return systemFont ("Verdana", buttonHeight <= 16 ? 12.0f : 15.0f);
}

void VTLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // Focus in a child component counts too, but a read-only editor keeps the plain outline even
    // when focused, as it takes no typing.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height);

    g.setOpacity (1.0f);
    auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
    if (focused)
        shadow = shadow.withMultipliedAlpha (0.75f);
    // The 2 extra pixels push most of the lower bevel outside the editor, so the shadow shows
    // mainly along the top and the sides.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
}

void VTLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // This fixed grey equals the table's menu background, so the border becomes visible only when
    // that entry is changed.
    g.setColour (juce::Colour (0xffd2d2d2));
    g.drawRect (0, 0, width, height);
}

void VTLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool, int, int&, int& idealHeight)
{
    // Only the height is written; the width keeps whatever value the caller put in.
    idealHeight = 15;
}

void VTLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int bx, int by, int bw, int bh,
                                  juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    auto arrow = box.findColour (juce::ComboBox::arrowColourId);
    // Dims relative to the colour's own alpha: the table's 0x80 (128) drops to about 38.
    if (! box.isEnabled())
        arrow = arrow.withMultipliedAlpha (0.3f);
    g.setColour (arrow);

    const float x = (float) bx, y = (float) by, w = (float) bw, h = (float) bh;
    juce::Path p;
    // Two small triangles, one pointing up and one down, scale with the button area. For 20 x 20
    // at the origin the upper has its tip at (10, 5) and its base at y = 9 from x = 6 to 14; the
    // lower mirrors it with its tip at y = 15 and its base at y = 11.
    p.addTriangle (x + w * 0.5f, y + h * 0.25f, x + w * 0.7f, y + h * 0.45f, x + w * 0.3f, y + h * 0.45f);
    p.addTriangle (x + w * 0.5f, y + h * 0.75f, x + w * 0.7f, y + h * 0.55f, x + w * 0.3f, y + h * 0.55f);
    g.fillPath (p);
}

juce::Label* VTLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    label->setFont (juce::Font (11.0f, juce::Font::plain));
    label->setTooltip (slider.getTooltip());
    // A label passes its text editor colours on to the editor it opens for typing, so these affect
    // the box while a value is being entered, not the label at rest. The entry is black on white
    // at about 81% opacity.
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xcfffffff));
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff316ac5));
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffeb9b0f));
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00b0ec));
    return label;
}

//==============================================================================
void VTLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool)
{
    const auto background = window.findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (background);
    juce::ignoreUnused (w);

    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), "Bold", (float) h * 0.65f);
    g.setFont (font);

    if (icon != nullptr && icon->isValid())
    {
        const int iconH = (int) font.getHeight();
        // Scales the width by the icon's proportions and adds 4 pixels of room: a bar 24 high
        // gives a font of 15.6, an icon height of 15 and, for a 32 x 32 icon, a width of 19. The
        // lower limit of 1 prevents a division by zero.
        const int iconW = icon->getWidth() * iconH / juce::jmax (1, icon->getHeight()) + 4;
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, titleSpaceX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        juce::ignoreUnused (titleSpaceW);
    }

    // A text colour set on the window wins; otherwise one is derived from the background, with
    // less contrast while the window is inactive.
    g.setColour (window.isColourSpecified (juce::DocumentWindow::textColourId)
                     ? window.findColour (juce::DocumentWindow::textColourId)
                     : background.contrasting (window.isActiveWindow() ? 0.7f : 0.4f));
    g.drawText (window.getName(), 0, 0, 300, h, juce::Justification::centredLeft, true);
}

juce::Button* VTLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The window takes ownership of the returned button and attaches its own listener, so none is
    // needed here.
    if (buttonType == juce::DocumentWindow::closeButton)
        return new VTClickButton (nullptr, vgk::res::WhiteIconClose_png, vgk::res::WhiteIconClose_pngSize, {});
    return juce::LookAndFeel_V3::createDocumentWindowButton (buttonType);
}

void VTLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                   int titleBarH, juce::Button* minimiseButton,
                                                   juce::Button* maximiseButton, juce::Button* closeButton, bool)
{
    // Places the buttons from the right edge inwards. A bar 200 wide and 24 high gives bw = 24 - 3
    // = 21, with close at 174, maximise at 148 and minimise at 127.
    const int bw = titleBarH - titleBarH / 8;
    int x = titleBarX + titleBarW - bw - bw / 4;
    if (closeButton != nullptr)
        closeButton->setBounds (x, titleBarY, bw, titleBarH);
    // The position moves on even when a button is null, so an absent one leaves its gap and the
    // others stay put.
    x -= bw + bw / 4;
    if (maximiseButton != nullptr)
        maximiseButton->setBounds (x, titleBarY, bw, titleBarH);
    x -= bw;
    if (minimiseButton != nullptr)
        minimiseButton->setBounds (x, titleBarY, bw, titleBarH);
}

void VTLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The colours come from this object, so one set on a single tooltip window has no effect here.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height);

    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (13.0f, juce::Font::plain), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    // Lines wrap at 400 pixels whatever the width of the box; drawing then centres the finished
    // block in the box.
    layout.createLayout (s, 400.0f);
    layout.draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

void VTLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent&)
{
    // Shares the scroll bar's background entry, so changing that colour repaints table headers as
    // well.
    g.fillAll (findColour (juce::ScrollBar::backgroundColourId));
}

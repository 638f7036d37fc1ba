/*
 * Paints a combo box in one of several styles, chosen at each paint from the skin's height against
 * the box's height. The art is drawn at half size, so a ratio of 6 means three arrow frames and 4
 * means two. The base class paints the field and the arrow. The custom subclass reuses that
 * painting while enabled, then draws the text itself on top.
 */
#include "widgets/VTSimpleComboBox.h"

#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTImageControl.h"
#include "widgets/VTLookAndFeelNoLabel.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"

VTSimpleComboBox::VTSimpleComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize, bool filled)
    : juce::ComboBox (juce::String()), skinImage (loadEmbeddedImage (imageData, imageSize)), filledStyle (filled)
{
    if (listener != nullptr)
        addListener (listener);
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setJustificationType (juce::Justification::centred);
}

// Finds the label by searching the children, as the combo box does not expose it. Fetch it afresh
// rather than keeping the pointer, because a change of look-and-feel makes the combo box build a
// new label. Null when there is none.
juce::Label* VTSimpleComboBox::getTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            return textLabel;
    return nullptr;
}

void VTSimpleComboBox::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    repaint();
    juce::ComboBox::mouseEnter (e);
}

void VTSimpleComboBox::mouseExit (const juce::MouseEvent& e)
{
    hover = false;
    repaint();
    juce::ComboBox::mouseExit (e);
}

void VTSimpleComboBox::drawArrow (juce::Graphics& g, int index, int frames)
{
    // A skin 40 pixels wide gives an arrow cell of 20, flush with the right edge.
    const int w = skinImage.getWidth() / 2;
    drawFrame (g, skinImage, index, frames, { getWidth() - w, 0, w, getHeight() });
}

void VTSimpleComboBox::paint (juce::Graphics& g)
{
    // Replaces whatever mouseEnter and mouseExit stored; those two mainly trigger the repaint.
    hover = getLocalBounds().contains (getMouseXYRelative());
    const bool open = isPopupActive();

    if (skinImage.isNull())
    {
        if (hover)
            drawHoverOverlay (g, *this);
        return;
    }

    const auto area = getLocalBounds().toFloat();
    // The integer division leaves some slack: for a box 20 high, strips of 120 to 139 rows give 6
    // and strips of 80 to 99 give 4. A box without height gives 0, which matches no style.
    const int ratio = getHeight() > 0 ? skinImage.getHeight() / getHeight() : 0;
    if (ratio == 6)
    {
        g.setOpacity (1.0f);
        int frame = 0;
        if (! filledStyle)
        {
            // Hover is tested before open, so a list whose menu is open while the pointer is
            // elsewhere shows the resting outline.
            if (! hover)
            {
                g.setColour (juce::Colour (0xffacacac));
                g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
            }
            else if (open)
            {
                g.setColour (juce::Colour (0xff00b0ec));
                g.drawRoundedRectangle (area.reduced (1.0f), 3.0f, 2.0f);
                frame = 2;
            }
            else
            {
                g.setColour (juce::Colours::white);
                g.fillRoundedRectangle (area, 3.0f);
                g.setColour (juce::Colour (0xff787878));
                g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
                frame = 1;
            }
        }
        else
        {
            // White marks a hovered, closed list; at rest and when open the fill is the light
            // grey.
            g.setColour (hover && ! open ? juce::Colours::white : juce::Colour (0xfff6f6f6));
            g.fillRoundedRectangle (area, 3.0f);
            if (hover && open)
            {
                g.setColour (juce::Colour (0xff00b0ec));
                g.drawRoundedRectangle (area.reduced (1.0f), 3.0f, 2.0f);
                frame = 2;
            }
            else if (hover)
            {
                frame = 1;
            }
        }
        drawArrow (g, frame, 3);
    }
    else if (ratio == 4 && showsRestingField())
    {
        paintField (g);
        if (hover)
        {
            // About 10 % white (0x1a of 255), blended over the field, so the field has to be
            // painted first.
            g.setColour (juce::Colour (0x1affffff));
            g.fillRoundedRectangle (area, 3.0f);
        }
        // Set after the fills, because setColour also replaces the opacity that images are drawn
        // with.
        g.setOpacity (hover || open ? 1.0f : restingArrowOpacity);
        drawArrow (g, open ? 1 : 0, 2);
    }
    else if (ratio == 4 && hover)
    {
        // Reached under the white look or when restingField is off. The white look gets an opaque
        // light fill, other looks the faint white veil.
        const bool whiteLook = dynamic_cast<VTLookAndFeelWhite*> (&getLookAndFeel()) != nullptr;
        g.setColour (whiteLook ? juce::Colour (0xfff6f6f6) : juce::Colour (0x1affffff));
        g.fillRoundedRectangle (area, 3.0f);
        g.setOpacity (1.0f);
        drawArrow (g, open ? 1 : 0, 2);
    }
}

bool VTSimpleComboBox::showsRestingField()
{
    // The height is tested before the division. The ratio must stay the same as the one paint uses
    // for its two-frame style.
    return restingField && skinImage.isValid() && getHeight() > 0 && skinImage.getHeight() / getHeight() == 4
           && dynamic_cast<VTLookAndFeelWhite*> (&getLookAndFeel()) == nullptr;
}

void VTSimpleComboBox::paintField (juce::Graphics& g)
{
    // Moved in by half a pixel so that the one-pixel outline falls on whole pixels.
    const auto field = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (fieldColour));
    g.fillRoundedRectangle (field, 3.0f);
    g.setColour (juce::Colour (fieldEdgeColour));
    g.drawRoundedRectangle (field, 3.0f, 1.0f);
}

//==============================================================================
VTSimpleCustomComboBox::VTSimpleCustomComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize)
    : VTSimpleComboBox (listener, imageData, imageSize, true)
{
    // Replaces the look-and-feel that the base constructor has just set.
    setLookAndFeel (&VTLookAndFeelNoLabel::getInstance());
    setJustificationType (juce::Justification::centred);
}

void VTSimpleCustomComboBox::setDisplayText (const juce::String& text)
{
    displayText = text;
    repaint();
}

void VTSimpleCustomComboBox::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    if (enabled)
        VTSimpleComboBox::paint (g);
    else if (showsRestingField())
        paintField (g);

    const auto text = getText();
    // This tests the selected item's text even while disabled, so displayText shows only when the
    // list has a text of its own.
    if (text.isEmpty())
        return;

    g.setColour (juce::Colour (0xffdcdcdc));
    g.setFont (getTextFont());
    g.drawText (enabled ? text : displayText, textIndent, 0, getTextRoom(), getHeight(), getJustificationType(), true);
}

int VTSimpleCustomComboBox::getTextRoom() const
{
    // A box 120 wide with an indent of 8 and a skin 40 wide leaves 120 - 8 - 20 = 92 pixels.
    return getWidth() - textIndent - skinImage.getWidth() / 2;
}

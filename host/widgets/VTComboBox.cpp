/*
 * Paints a combo box from one half of a two-frame skin, chosen by whether the popup is open, and
 * sets up a table list in matching colours. The box's paint replaces the look-and-feel's box
 * drawing, while the text stays in the framework's child label.
 */
#include "host/widgets/VTComboBox.h"

#include "host/widgets/VTImageControl.h"
#include "host/widgets/VTLookAndFeel.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace tesselon
{

VTComboBox::VTComboBox (juce::ComboBox::Listener* listener)
    : juce::ComboBox (juce::String()),
      skin (loadEmbeddedImage (vgk::res::HostComboSkin_png, vgk::res::HostComboSkin_pngSize))
{
    if (listener != nullptr)
        addListener (listener);
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&VTLookAndFeel::getInstance());
}

VTComboBox::~VTComboBox()
{
    // The look-and-feel is shared and outlives the box, so the box must let go of it before its
    // base classes are destroyed.
    setLookAndFeel (nullptr);
}

void VTComboBox::paint (juce::Graphics& g)
{
    if (isPopupActive())
    {
        g.setOpacity (1.0f);
        VTImageControl::drawHalf (g, skin, true, getLocalBounds());
        return;
    }
    // The hover state is not stored: paint asks for the mouse position, and mouseEnter and
    // mouseExit merely trigger the repaint that makes it look again.
    const bool mouseInside = getLocalBounds().contains (getMouseXYRelative());
    g.setOpacity (mouseInside ? 0.7f : 1.0f);
    VTImageControl::drawHalf (g, skin, false, getLocalBounds());
}

void VTComboBox::mouseEnter (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseEnter (e);
    repaint();
}

void VTComboBox::mouseExit (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseExit (e);
    repaint();
}

//==============================================================================
VTTableListBox::VTTableListBox (juce::TableListBoxModel* tableModel, const juce::String& name)
    : juce::TableListBox (juce::String(), tableModel)
{
    getHeader().setName (name);
    setMultipleSelectionEnabled (false);
    setOutlineThickness (1);
    getHeader().setPopupMenuActive (false);
    setRowHeight (140);
    // Height 0 hides the header. The name set above is what the host look-and-feel draws there if
    // an owner gives the header a height.
    setHeaderHeight (0);
    updateContent();
    setColour (juce::ListBox::textColourId, juce::Colour (0xff4b4b4b));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1e1e1e));
    getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff3c3c3c));
    getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff1e1e1e));
}

} // namespace tesselon

/*
 * These classes tie a combo box to an integer parameter. Values coming in pass through
 * parameterChanged, which selects an item silently. Choices and resets go out as combo
 * notifications, and the listener is what writes the parameter. VTComboBoxV1 adds its own painting
 * and a MIDI learn click on top of that, and goes past FXComboBox to VTSimpleComboBox for the
 * ordinary press.
 */
#include "widgets/FXComboBox.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTImageControl.h"

FXComboBox::FXComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize,
                        VTParameterList* parameterList, int index)
    : VTSimpleComboBox (listener, imageData, imageSize, true),
      VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (listener))
{
    // Its pages draw each bound list a cell of its own (the strummer's chord table, the tab
    // and effect pages' rows).
    restingField = false;
    // Help text exists only for a bound list. The text label gets it as well, because JUCE's
    // tooltip window asks the component directly under the pointer.
    if (getBoundParameter() != nullptr)
    {
        const auto help = vgk::widgets::boundHelpText (*this);
        setTooltip (help);
        if (auto* textLabel = getTextLabel())
            textLabel->setTooltip (help);
    }
}

void FXComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (vgk::widgets::isResetClick (*this, e.mods))
    {
        // A default of 3 selects item id 4. The notification is required here, as the listener is
        // what carries the choice to the parameter.
        setSelectedId ((int) vgk::widgets::boundDefault (*this) + 1, juce::sendNotification);
        return;
    }
    VTSimpleComboBox::mouseDown (e);
}

void FXComboBox::parameterChanged()
{
    const int value = (int) vgk::widgets::boundValue (*this);
    // Item id 0 means "nothing selected" in JUCE, so a value of -1 must not be turned into an id.
    // The selection is silent because the parameter already holds this value, and a notification
    // would make the listener write it back.
    if (value >= 0)
        setSelectedId (value + 1, juce::dontSendNotification);
    // Sent on every call, even when a negative value left the selection alone.
    sendChangeMessage();
}

//==============================================================================
VTComboBoxV1::VTComboBoxV1 (juce::ComboBox::Listener* listener, const void* imageData, int imageSize,
                            VTParameterList* parameterList, int index)
    : FXComboBox (listener, imageData, imageSize, parameterList, index)
{
    // Alpha 0 hides the text the combo box would show by itself, since paint() draws the name or
    // picture instead.
    setColour (juce::ComboBox::textColourId, juce::Colour (0x00000000));
}

void VTComboBoxV1::addItemImage (const void* imageData, int imageSize)
{
    // Pictures are matched to items by order alone, so add one for each item, in id order.
    itemImages.push_back (loadEmbeddedImage (imageData, imageSize));
}

void VTComboBoxV1::addItemImage (const juce::Image& image)
{
    itemImages.push_back (image);
}

juce::String VTComboBoxV1::displayTextFor (const juce::String& labelText)
{
    // A lone "__" is too short to be a key and is returned as it is.
    if (labelText.length() <= 2 || ! labelText.startsWith ("__"))
        return labelText;
    // juce::translate returns its argument when it has no entry, so an unchanged result means "not
    // found". "__Foo" is looked up first, then "__FooWin".
    const auto translated = juce::translate (labelText);
    if (translated != labelText)
        return translated;
    const auto windowsKey = labelText + "Win";
    const auto windowsText = juce::translate (windowsKey);
    return windowsText != windowsKey ? windowsText : labelText; // neither: the key itself
}

void VTComboBoxV1::mouseDown (const juce::MouseEvent& e)
{
    // Learn is tested first, so a click that would count as both only opens the learn window.
    if (vgk::widgets::isLearnClick (*this, e.mods))
        openAutomationWindow (*this);
    else if (vgk::widgets::isResetClick (*this, e.mods))
        setSelectedId ((int) vgk::widgets::boundDefault (*this) + 1, juce::sendNotification);
    // FXComboBox::mouseDown is skipped on purpose: it would test for the reset click again and
    // return before the menu opens.
    VTSimpleComboBox::mouseDown (e);
}

void VTComboBoxV1::paint (juce::Graphics& g)
{
    const bool over = isMouseOver();
    juce::Image picture = skinImage;
    if (! itemImages.empty())
    {
        // The clamp comes before the cast: with nothing selected, 0 - 1 would wrap to a huge
        // size_t. Id 3 takes picture 2, and no selection takes picture 0. An id beyond the
        // pictures yields a null image, which falls through to the text drawing below.
        const size_t index = (size_t) juce::jmax (getSelectedId() - 1, 0);
        picture = index < itemImages.size() ? itemImages[index] : juce::Image();
    }

    if (picture.isValid())
    {
        // A ratio of 4 means two frames stacked at double resolution: a 120 pixel picture on a 30
        // pixel list. Any other ratio is drawn whole and scaled to fit, with the overlay standing
        // in for a hover frame.
        const int ratio = getHeight() > 0 ? picture.getHeight() / getHeight() : 0;
        if (ratio == 4)
        {
            drawFrame (g, picture, over ? 1 : 0, 2, getLocalBounds());
        }
        else
        {
            g.drawImage (picture, getLocalBounds().toFloat());
            if (over)
                drawHoverOverlay (g, *this);
        }
        return;
    }

    const auto text = getText();
    if (text.length() > 2 && text.startsWith ("__"))
    {
        g.setColour (juce::Colour (0xffdcdcdc));
        g.setFont (SharedFonts::chineseText14().createFont());
        g.drawText (displayTextFor (text), getLocalBounds().toFloat(), juce::Justification::centred, true);
    }
    else
    {
        g.setColour (juce::Colours::white);
        // A name typed by the user may be Chinese in any interface language.
        g.setFont (fontForText (text, getLookAndFeel().getComboBoxFont (*this)));
        g.drawText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
    }
    if (over)
        drawHoverOverlay (g, *this);
}

/*
 * Shows the catalogue's texts for one product and a button leading to its web page. setProduct
 * copies the texts out of the record, then lays out and repaints; the button reads the stored link
 * only when clicked. The catalogue is held by reference and must outlive the panel.
 */
#include "host/PluginInfo.h"

#include "host/widgets/HostFonts.h"
#include "platform/WebLinkLauncher.h"
#include "resources/VGKResources.h"

#include <cmath>

namespace tesselon
{
PluginInfo::PluginInfo (const ProductCatalogue& catalogueToUse)
    : VTImageControl (vgk::res::PluginInfoIcon_png, vgk::res::PluginInfoIcon_pngSize),
      catalogue (catalogueToUse),
      productPageButton (nullptr, nullptr, 0, productPageText)
{
    productPageButton.font = getHostFont (16.0f);
    productPageButton.setJustification (juce::Justification::centred);
    productPageButton.textColour = juce::Colour (0xff787878);
    productPageButton.onClick = [this]
    {
        if (link.isNotEmpty() && openLink)
            openLink (link);
    };
    // Shown only while there is a page to open: a product without one (or a module the
    // catalogue does not know) has no dead link.
    addChildComponent (productPageButton);

    openLink = [] (const juce::String& address) { vgk::platform::openWebLink (address.toStdString()); };
}

void PluginInfo::setProduct (const juce::String& name)
{
    const auto& record = catalogue.find (name);
    title = record.displayName;
    description = record.description;
    link = record.webLink;
    productPageButton.setVisible (link.isNotEmpty());
    // The button's place depends on the description, and a new product does not change the panel's
    // size, so the layout is run by hand.
    resized();
    repaint();
}

void PluginInfo::resized()
{
    if (title.isEmpty())
        return;
    const auto textWidth = getHostFont (16.0f).getStringWidthFloat (description);
    // The description is drawn from x = 56 in this same font, so 64 leaves a gap of at least 8
    // pixels: a width of 300.2 puts the button at 365. Change both places together.
    productPageButton.setBounds ((int) std::ceil (textWidth) + 64, 48, 100, 16);
}

void PluginInfo::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff4b4b4b));
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);

    if (image.isValid())
        g.drawImage (image, juce::Rectangle<float> (20.0f, 35.0f, 16.0f, 16.0f));

    g.setColour (juce::Colour (0xff787878));
    g.setFont (getHostFont (18.0f));
    g.drawText (title, 56, 24, getWidth() - 56, 18, juce::Justification::centredLeft, true);
    g.setFont (getHostFont (16.0f));
    g.drawText (description, 56, 48, getWidth() - 56, 16, juce::Justification::centredLeft, true);
}
} // namespace tesselon

#pragma once

#include "host/ProductCatalogue.h"
#include "host/widgets/HostButtons.h"
#include "host/widgets/MouseTransparentComponent.h"
#include "host/widgets/VTImageControl.h"

#include <functional>

namespace tesselon
{
/** The product panel below the editor: the icon, the title and the one-sentence description
    of the product of the module last asked to load, and "Product Page>>", which opens the
    product's web page (https only, through the platform's web-link launcher; an empty or
    refused address does nothing). The button shows only while the product has a page.

    Message thread only.
*/
class PluginInfo : public MouseTransparentComponent,
                   public VTImageControl
{
public:
    explicit PluginInfo (const ProductCatalogue& catalogue = ProductCatalogue::builtIn());

    /** Shows the catalogue's product of that module name (a name the catalogue does not
        know empties the texts; the button stays where it was). */
    void setProduct (const juce::String& name);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getDescription() const noexcept { return description; }
    const juce::String& getLink() const noexcept { return link; }
    VTClickButton& getProductPageButton() noexcept { return productPageButton; }

    /** Opens a web address; the default is the platform's launcher. Not called for an
        empty address. */
    std::function<void (const juce::String&)> openLink;

    void resized() override;
    void paint (juce::Graphics&) override;

    static constexpr const char* productPageText = "Product Page>>";

private:
    const ProductCatalogue& catalogue;
    VTClickButton productPageButton;
    juce::String title, description, link;
};
} // namespace tesselon

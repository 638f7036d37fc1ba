#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/DraggableComponent.h"
#include "widgets/FXClickButton.h"

class VTPluginExtAPI;

/** The "About" page of the settings window: the version, the credits (translation keys, so
    the translation files hold the names) and six buttons that open the maker's web pages in
    the user's browser. The addresses are the product's fixed, compile-time checked table;
    nothing else can be opened from here. Message thread. */
class AboutPage : public DraggableComponent,
                  public juce::Button::Listener
{
public:
    static constexpr int numLinks = 6;
    static constexpr const char* versionText = "4.1.0";

    AboutPage (juce::Component* dragTarget, VTPluginExtAPI* processor);
    ~AboutPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    FXClickButton* getLinkButton (int i) const noexcept { return links.element (i); }

private:
    ComponentSlotArray<FXClickButton, numLinks> links;
};

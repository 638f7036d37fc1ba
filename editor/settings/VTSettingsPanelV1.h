#pragma once

#include "editor/settings/AboutPage.h"
#include "editor/settings/DisplayPage.h"
#include "editor/settings/MidiPage.h"
#include "editor/settings/SamplePage.h"
#include "editor/settings/SystemPage.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/VTStateButton.h"
#include "widgets/WhiteComponent.h"

class VQGParameterList;
class VTSamplerEngine;
class VGLocalPluginController;

/** The settings window: a white 620 x 605 panel on the desktop with five tabs (System, MIDI,
    Sample, Display, About), one page visible at a time, and a close button. Every opening
    builds a fresh panel on the System page, which reads its state from the parameter list
    and the settings. The close button and Escape hide it and broadcast a change, on which
    the editor destroys it. Its tooltips follow the tooltip setting (the editor switches
    them). Message thread. */
class VTSettingsPanelV1 : public WhiteComponent,
                          public juce::Button::Listener,
                          public juce::ChangeBroadcaster
{
public:
    enum Tab { systemTab, midiTab, sampleTab, displayTab, aboutTab, numTabs };

    VTSettingsPanelV1 (VTPluginExtAPI* processor, VQGParameterList* parameterList, VTSamplerEngine* engine,
                       VGLocalPluginController* controller, int stringCount);
    ~VTSettingsPanelV1() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void userTriedToCloseWindow() override { closeButtonPressed(); }

    /** The close operation: hides the panel and broadcasts the change (asynchronously). */
    void closeButtonPressed();

    RestingTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    juce::Component* getCurrentPage() const noexcept { return currentPage; }
    juce::Component* getPage (int tab) const noexcept;
    VTStateButton* getTabButton (int tab) const noexcept { return tabs.element (tab); }
    FXClickButton* getCloseButton() const noexcept { return closeButton.get(); }
    SystemPage* getSystemPage() const noexcept { return systemPage.get(); }
    MidiPage* getMidiPage() const noexcept { return midiPage.get(); }
    SamplePage* getSamplePage() const noexcept { return samplePage.get(); }
    DisplayPage* getDisplayPage() const noexcept { return displayPage.get(); }
    AboutPage* getAboutPage() const noexcept { return aboutPage.get(); }

private:
    juce::Image titleImage;
    juce::Component* currentPage = nullptr;
    ComponentSlot<SystemPage> systemPage;
    ComponentSlot<MidiPage> midiPage;
    ComponentSlot<SamplePage> samplePage;
    ComponentSlot<DisplayPage> displayPage;
    ComponentSlot<AboutPage> aboutPage;
    ComponentSlotArray<VTStateButton, numTabs> tabs;
    ComponentSlot<FXClickButton> closeButton;
    RestingTooltipWindow tooltipWindow { this, 1000 };
};

/*
 * Assembles the settings panel from five pages and their tab buttons, swaps the pages on tab
 * clicks and announces its closing. The pages are all built at the start and live as long as the
 * panel; switching only changes visibility, and currentPage remembers which one to hide. The Tab
 * values tie the tab table, the buttons and getPage together by index. The close button, Escape
 * and the window's own close request all end in closeButtonPressed, with Escape going through a
 * click on the button.
 */
#include "editor/settings/VTSettingsPanelV1.h"

#include "editor/settings/SettingsPageKit.h"
#include "instrument/VQGParameterList.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
struct TabEntry
{
    const char* image;
    const char* name;
    // Left edge in the panel. The tabs are 47 apart and 27 wide, which leaves gaps of 20.
    int x;
};

// The entries must stay in the order of the Tab enum, because a button's index here selects the
// page.
constexpr TabEntry tabButtons[VTSettingsPanelV1::numTabs] = {
    { "WhiteMenuSystem_png", "System", 129 },   { "WhiteMenuMIDI_png", "MIDI", 176 },
    { "WhiteMenuSample_png", "Sample", 223 },   { "WhiteMenuDisplay_png", "Display", 270 },
    { "WhiteMenuAbout_png", "About", 317 },
};
} // namespace

VTSettingsPanelV1::VTSettingsPanelV1 (VTPluginExtAPI* processor, VQGParameterList* list, VTSamplerEngine* engine,
                                      VGLocalPluginController* controller, int stringCount)
    : WhiteComponent (nullptr, false)
{
    tooltipWindow.setOpaque (false);
    setName ("settings");
    // Child components without a look of their own inherit this one.
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setOpaque (false);
    setWantsKeyboardFocus (true);

    const auto title = settingsui::art ("WhiteTitleSettings_png");
    titleImage = loadEmbeddedImage (title.data, title.size);

    // The pages are added hidden, so that only the one picked by a tab appears.
    addChildComponent (systemPage.emplace (this, processor, list, engine));
    addChildComponent (midiPage.emplace (this, processor, list, engine, stringCount, controller));
    addChildComponent (samplePage.emplace (this, processor, list, engine));
    addChildComponent (displayPage.emplace (this, processor, list, controller));
    addChildComponent (aboutPage.emplace (this, processor));
    currentPage = systemPage.get();

    for (const auto& entry : tabButtons)
    {
        const auto a = settingsui::art (entry.image);
        // The icon says it all: no caption (the tooltip and the title name it).
        auto* tab = tabs.emplaceBack (this, a.data, a.size, nullptr, -1, 0, juce::String());
        tab->setTooltip (juce::translate (entry.name));
        tab->setTitle (juce::translate (entry.name));
        // The shared group id makes JUCE switch the other tabs off when one goes on.
        tab->setRadioGroupId (10, juce::dontSendNotification);
        tab->setClickingTogglesState (true);
        addAndMakeVisible (tab);
    }
    const auto close = settingsui::art ("WhiteIconClose_png");
    auto* closer = closeButton.emplace (this, close.data, close.size);
    closer->setButtonText (juce::translate ("__close"));
    closer->setTooltip (closer->getButtonText());
    addAndMakeVisible (closer);

    // The synchronous notification runs buttonClicked before the constructor goes on, and that is
    // what makes the System page visible.
    tabs.element (systemTab)->setToggleState (true, juce::sendNotificationSync);
    // Without a parameter list the panel stays on top.
    setAlwaysOnTop (list == nullptr || list->dlgAlwaysOnTop);
    // Setting the size calls resized at once, which uses the pages, tabs and close button
    // untested, so this has to follow their creation.
    setSize (620, 605);
}

VTSettingsPanelV1::~VTSettingsPanelV1()
{
    // Listeners are dropped first, so none is notified while the parts are being taken down. The
    // buttons then go before the pages they control.
    removeAllChangeListeners();
    closeButton.reset();
    tabs.destroyAll();
    aboutPage.reset();
    displayPage.reset();
    samplePage.reset();
    midiPage.reset();
    systemPage.reset();
    setLookAndFeel (nullptr);
}

// Gives null for an index outside the five tabs, numTabs included.
juce::Component* VTSettingsPanelV1::getPage (int tab) const noexcept
{
    switch (tab)
    {
        case systemTab: return systemPage.get();
        case midiTab: return midiPage.get();
        case sampleTab: return samplePage.get();
        case displayTab: return displayPage.get();
        case aboutTab: return aboutPage.get();
        default: return nullptr;
    }
}

void VTSettingsPanelV1::closeButtonPressed()
{
    setVisible (false);
    // The change is delivered later, so a listener that destroys the panel does so after the click
    // that led here has returned.
    sendChangeMessage();
}

void VTSettingsPanelV1::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
    {
        closeButtonPressed();
        return;
    }
    for (int t = 0; t < numTabs; ++t)
    {
        // A tab that has just been switched off is passed over; only the one now on may choose the
        // page.
        if (button != tabs.element (t) || ! button->getToggleState())
            continue;
        if (currentPage != nullptr)
            currentPage->setVisible (false);
        currentPage = getPage (t);
        currentPage->setVisible (true);
        return;
    }
}

bool VTSettingsPanelV1::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so they can travel on to other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    // The click is posted rather than made inside the key handler. The panel may be gone by the
    // time it runs, hence the checked pointer.
    juce::Component::SafePointer<VTSettingsPanelV1> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr)
            if (auto* closer = self->closeButton.get())
                closer->triggerClick();
    });
    return true;
}

void VTSettingsPanelV1::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    // The image is invalid if it could not be loaded. Its 54 x 54 pixels are drawn into 27 x 27,
    // which keeps it sharp on a display scaled by two.
    if (titleImage.isValid())
        g.drawImage (titleImage, 22, 21, 27, 27, 0, 0, 54, 54);
    const auto text = juce::translate ("Settings");
    g.setColour (juce::Colour (0xff3c3c3c));
    g.setFont (fontForText (text, getTitleFont()));
    g.drawText (text, 59, 26, 200, 16, juce::Justification::centredLeft, true);
}

void VTSettingsPanelV1::resized()
{
    WhiteComponent::resized();
    for (int t = 0; t < numTabs; ++t)
        tabs.element (t)->setBounds (tabButtons[t].x, 21, 27, 27);
    closeButton->setBounds (578, 22, 26, 26);
    // The System page is 30 taller than the others, so it is placed on its own and the loop starts
    // at midiTab. The width leaves equal margins: 11 + 598 = 609, and 11 more make 620.
    systemPage->setBounds (11, 60, 598, 523);
    for (int t = midiTab; t < numTabs; ++t)
        getPage (t)->setBounds (11, 60, 598, 493);
}

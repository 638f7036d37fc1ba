/*
 * Lets the user change display options and applies each choice as it is made. The constructor
 * fills the controls from the parameter list and the stored settings without sending
 * notifications, so opening the page writes nothing back. After that, buttonClicked() and
 * comboBoxChanged() carry a change the other way: into the parameter list where the option lives
 * there, into the settings as text, and for some options on to the controller as an update
 * request. Without a parameter list the page still opens with default choices, and only OpenGL and
 * the language can then be changed.
 */
#include "editor/settings/DisplayPage.h"

#include "editor/settings/SettingsPageKit.h"
#include "engine/VGLocalPluginController.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
// The position is the skin number kept in the parameter list. The same text is the translation key
// for the list and the value written to the settings, so changing a name also changes what is
// stored.
constexpr const char* skinNames[3] = { "Control Keys", "Seaboard Keys", "Dark Keys" };
// The row number goes into the parameter list and the text into the settings, so the order matters
// as much as the wording: row 3 is "125".
constexpr const char* scaleTexts[7] = { "50", "75", "100", "125", "150", "175", "200" };
const char* trueOrFalse (bool on) { return on ? "true" : "false"; }
} // namespace

const char* DisplayPage::skinName (int index) noexcept
{
    return index >= 0 && index < 3 ? skinNames[index] : "";
}

DisplayPage::DisplayPage (juce::Component* dragTarget, VTPluginExtAPI* ext, VQGParameterList* list, VGLocalPluginController* pluginController)
    : DraggableComponent (dragTarget), processor (ext), parameterList (list), controller (pluginController)
{
    const auto box = settingsui::art ("WhiteControlCheckbox_png");
    // Creation order differs from the Switch enum (tooltips are added before OpenGL), so a
    // position in `switches` does not identify a switch. switchByIndex records each one under its
    // enum value, and the other methods look switches up there.
    auto addSwitch = [&] (int which, bool on, const char* tooltip)
    {
        auto* button = switches.emplaceBack (this, box.data, box.size, 0);
        button->setClickingTogglesState (true);
        button->setToggleState (on, juce::dontSendNotification);
        if (tooltip != nullptr)
            button->setTooltip (juce::translate (tooltip));
        addAndMakeVisible (button);
        switchByIndex[which] = button;
    };
    const bool hasList = parameterList != nullptr;
    addSwitch (onTopSwitch, hasList && parameterList->dlgAlwaysOnTop, "DlgOnTopC");
    addSwitch (animationSwitch, hasList && parameterList->animationDisabled, "DisableAniC");
    addSwitch (tooltipSwitch, hasList && parameterList->tooltipsDisabled, "DisableTtC");

    auto* skins = addBox (skinBox, "KBSkin");
    for (int i = 0; i < 3; ++i)
        skins->addItem (juce::translate (skinNames[i]), i + 1);
    // Item ids are the skin number plus one, because JUCE reserves id 0 for "nothing selected". A
    // stored skin 2 selects id 3, "Dark Keys"; an out-of-range number falls back to id 1, and a
    // missing list gives skin 1, "Seaboard Keys".
    const int skin = hasList ? parameterList->kbSkin : 1;
    skins->setSelectedId (skin >= 0 && skin < 3 ? skin + 1 : 1, juce::dontSendNotification);

    // A missing value (or a missing settings file) leaves OpenGL on.
    addSwitch (openGLSwitch, settingsui::readOption ("GLEnabled") == "false", "DisableGLC");

    auto* scales = addBox (scaleBox, "UIScalingOpt");
    for (int i = 0; i < 7; ++i)
        scales->addItem (scaleTexts[i], i + 1);
    // Without a parameter list row 2 is chosen, which is "100".
    scales->setSelectedItemIndex (hasList ? parameterList->scalingFactor : 2, juce::dontSendNotification);

    auto* languages = addBox (languageBox, "Lan");
    for (int i = 0; i < LocalAppInfo::numLanguages; ++i)
        if (const auto name = juce::translate (LocalAppInfo::getLanguageName (i)); name.isNotEmpty())
            languages->addItem (name, i + 1);
    languages->setSelectedItemIndex (juce::jmax (0, LocalAppInfo::getUiLanguage()), juce::dontSendNotification);
}

DisplayPage::~DisplayPage()
{
    // Each box lets go of the shared look-and-feel before it is destroyed. The boxes go in the
    // reverse of the order in which they were built, and an empty slot is passed over.
    for (auto* slot : { &languageBox, &scaleBox, &skinBox })
    {
        if (auto* b = slot->get())
            b->setLookAndFeel (nullptr);
        slot->reset();
    }
    switches.destroyAll();
}

VTSimpleComboBox* DisplayPage::addBox (ComponentSlot<VTSimpleComboBox>& slot, const char* title)
{
    const auto arrow = settingsui::art ("WhiteIconSelection_png");
    auto* box = slot.emplace (this, arrow.data, arrow.size, false);
    box->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    box->setJustificationType (juce::Justification::centredLeft);
    box->setTitle (juce::translate (title));
    addAndMakeVisible (box);
    return box;
}

void DisplayPage::requestUpdate (int flag)
{
    if (controller != nullptr)
        controller->requestUpdate (flag);
}

void DisplayPage::buttonClicked (juce::Button* button)
{
    // The switches toggle on click, and JUCE changes the state before it calls the listener, so
    // this is already the new state.
    const bool on = button->getToggleState();
    if (button == switchByIndex[openGLSwitch])
    {
        // The switch says "disable" while the setting says "enabled", hence the inversion:
        // switching it on stores "false". This is handled before the parameter list check because
        // the option lives in the settings alone.
        settingsui::storeOption ("GLEnabled", trueOrFalse (! on));
        return;
    }
    if (parameterList == nullptr)
        return;
    if (button == switchByIndex[animationSwitch])
    {
        parameterList->animationDisabled = on;
        settingsui::storeOption ("AnimationEnabled", trueOrFalse (! on));
    }
    else if (button == switchByIndex[onTopSwitch])
    {
        parameterList->dlgAlwaysOnTop = on;
        settingsui::storeOption ("DlgAlwaysOnTop", trueOrFalse (on));
        // The window containing this page changes at once; the update request below tells the
        // editor about the new choice.
        if (auto* panel = getParentComponent())
            panel->setAlwaysOnTop (on);
        requestUpdate (updates::dialogsOnTop);
    }
    else if (button == switchByIndex[tooltipSwitch])
    {
        parameterList->tooltipsDisabled = on;
        settingsui::storeOption ("TooltipEnabled", trueOrFalse (! on));
        requestUpdate (updates::tooltips);
    }
}

void DisplayPage::comboBoxChanged (juce::ComboBox* box)
{
    // A negative index means that no row is selected, so there is nothing to store.
    const int index = box->getSelectedItemIndex();
    if (index < 0)
        return;
    if (box == languageBox.get())
    {
        // The id is used rather than the row, because the constructor leaves out a language whose
        // translated name is empty and later rows then move up. Id 3 means language 2 wherever its
        // row is.
        LocalAppInfo::setUiLanguage (box->getSelectedId() - 1);
        return;
    }
    if (parameterList == nullptr)
        return;
    if (box == skinBox.get())
    {
        // The limit keeps the number a valid index for skinNames, which is read just below.
        const int skin = juce::jlimit (0, 2, box->getSelectedId() - 1);
        parameterList->kbSkin = skin;
        // The untranslated name: the next start compares the stored text with it.
        settingsui::storeOption ("KBSkin", skinNames[skin]);
        requestUpdate (updates::keyboardSkin);
    }
    else if (box == scaleBox.get())
    {
        // The two copies differ in form: choosing the fourth row puts 3 in the parameter list and
        // "125" in the settings.
        parameterList->scalingFactor = index;
        settingsui::storeOption ("ScalingFactor", box->getText());
    }
}

void DisplayPage::paint (juce::Graphics& g)
{
    const int left = juce::Justification::centredLeft;
    settingsui::paintPage (g, *this, { { 17.5f, 16.5f, 543.0f, 226.0f } },
                           { { "DlgOnTop", 57, 22, 300, 30, left },   { "DisableAni", 57, 52, 200, 30, left },
                             { "DisableGL", 57, 82, 200, 30, left },  { "DisableTt", 57, 112, 200, 30, left },
                             { "Language", 32, 142, 200, 30, left },  { "KBSkin", 32, 172, 200, 30, left },
                             { "UIScaling", 32, 202, 200, 30, left } });
}

void DisplayPage::resized()
{
    // Rows follow the Switch enum, 30 pixels apart, and must match the caption order in paint():
    // OpenGL is index 2 and lands at y = 89, beside the caption that starts at y = 82.
    for (int i = 0; i < numSwitches; ++i)
        switchByIndex[i]->setBounds (32, 29 + 30 * i, 15, 15);
    // The lists start after the longest translation of their captions.
    languageBox->setBounds (150, 144, 200, 26);
    skinBox->setBounds (150, 174, 200, 26);
    scaleBox->setBounds (150, 204, 200, 26);
}

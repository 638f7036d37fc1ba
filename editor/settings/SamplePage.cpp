/*
 * Builds the controls that choose how takes are cycled, and turns their clicks into parameter
 * changes or an engine reset. The constructor fills the slots once; the click handler then
 * recognises a control by comparing pointers with those slots. The three mode buttons share one
 * group value, and that value is what a click on one of them sends. The captions are not
 * components but are painted on the page, so their positions have to agree with the bounds set in
 * the layout.
 */
#include "editor/settings/SamplePage.h"

#include "editor/settings/SettingsPageKit.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace
{
struct CycleModeEntry
{
    // Left edge of the button in page coordinates. Its painted caption starts 21 further right: 56
    // gives 77, 156 gives 177, 256 gives 277.
    int x;
    const char* tooltip;
    const char* title;
};

// The position in this table is the index handed to the radio button, so reordering the entries
// changes which mode a tooltip and title describe.
constexpr CycleModeEntry cycleModeButtons[3] = {
    { 56, "SeparateCycleC", "SeparateCycle" }, { 156, "RoundRobinC", "RoundRobinCycle" }, { 256, "RandomC", "RandomCycle" }
};
} // namespace

SamplePage::SamplePage (juce::Component* dragTarget, VTPluginExtAPI* ext, VQGParameterList* list, VTSamplerEngine* samplerEngine)
    : DraggableComponent (dragTarget), processor (ext), parameterList (list), engine (samplerEngine)
{
    const auto box = settingsui::art ("WhiteControlCheckbox_png");
    auto* plus = cyclePlus.emplace (this, box.data, box.size, parameterList, params::cyclePlus);
    plus->setTooltip (juce::translate ("CycleX3C"));
    addAndMakeVisible (plus);

    const auto pill = settingsui::art ("WhiteControlButton01_png");
    auto* button = reset.emplace (this, pill.data, pill.size);
    settingsui::styleTextButton (*button, "CycleReset");
    addAndMakeVisible (button);

    const auto radio = settingsui::art ("WhiteControlRatio_png");
    for (int i = 0; i < 3; ++i)
    {
        auto* mode = cycleModes.emplaceBack (this, &cycleGroup, i, radio.data, radio.size, parameterList, params::cycleMode, juce::String());
        mode->setTooltip (juce::translate (cycleModeButtons[i].tooltip));
        mode->setTitle (juce::translate (cycleModeButtons[i].title));
        addAndMakeVisible (mode);
    }

    // The envelope takes the list by reference, so without a list its slot stays empty.
    if (parameterList != nullptr)
        addAndMakeVisible (envelope.emplace (processor, *parameterList, params::sampleStartTime, params::sampleReleaseTime));
}

SamplePage::~SamplePage()
{
    cycleModes.destroyAll();
    envelope.reset();
    // The look is a shared instance, so the button lets go of it before it is destroyed.
    if (auto* b = reset.get())
        b->setLookAndFeel (nullptr);
    reset.reset();
    cyclePlus.reset();
}

void SamplePage::buttonClicked (juce::Button* button)
{
    if (button == reset.get())
    {
        // The reset goes straight to the engine, and does nothing when there is no engine or it
        // has no voices object.
        if (engine != nullptr)
            if (auto* voices = engine->getVoices())
                voices->resetRoundRobin();
        return;
    }
    if (button == cyclePlus.get())
    {
        settingsui::sendParameter (processor, 221, settingsui::switchValue (button->getToggleState()), nullptr);
        return;
    }
    // The group's value is sent, not i, so the group must already hold the new choice when this
    // runs.
    for (int i = 0; i < 3; ++i)
        if (button == cycleModes.element (i))
            settingsui::sendParameter (processor, 220, (float) cycleGroup.currentValue, nullptr);
}

void SamplePage::paint (juce::Graphics& g)
{
    const int left = juce::Justification::centredLeft;
    settingsui::paintPage (g, *this, { { 17.5f, 16.5f, 543.0f, 101.0f }, { 17.5f, 136.5f, 543.0f, 199.0f } },
                           { { "SampleCycle", 33, 21, 100, 30, left },       { "SeparateCycle", 77, 52, 100, 30, left },
                             { "RoundRobinCycle", 177, 52, 100, 30, left }, { "RandomCycle", 277, 52, 100, 30, left },
                             { "CycleX3", 57, 82, 100, 30, left },           { "GlobalEnvelope", 33, 142, 200, 30, left } });
}

void SamplePage::resized()
{
    cyclePlus->setBounds (32, 89, 15, 15);
    reset->setBounds (356, 56, 90, 20);
    for (int i = 0; i < 3; ++i)
        cycleModes.element (i)->setBounds (cycleModeButtons[i].x, 59, 15, 15);
    // Empty when the page was built without a parameter list.
    if (auto* e = envelope.get())
        e->setBounds (27, 174, 515, 140);
}

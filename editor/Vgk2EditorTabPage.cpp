// The Tab page of the editor: building it, and what it asks of the editor when it converts
// the tab into a riff or a strum pattern.

#include "editor/Vgk2AudioProcessorEditor.h"

#include "presetui/PresetWindowSupport.h"
#include "parameters/ParameterIds.h"
#include "processor/Vgk2AudioProcessor.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

void Vgk2AudioProcessorEditor::showTabPage()
{
    if (tabPage.get() != nullptr)
        return;
    const auto ground = loadEmbeddedImage (vgk::res::TabBG01_png, vgk::res::TabBG01_pngSize);
    addChildComponent (tabPage.emplace (ground, processor->getTabPlayer(), processor, *parameterList,
                                        &processor->getController(), &processor->getSequencer(), this));
}

void Vgk2AudioProcessorEditor::switchToRiffPage()
{
    if (auto* button = menuButtons.element (rifferButton))
        button->setToggleState (true, juce::dontSendNotification);
    switchToPage (rifferButton);
}

void Vgk2AudioProcessorEditor::loadRiffWithUnsavedCheck (const juce::MidiFile& midiFile, const juce::String& name)
{
    // The box may answer after the page has converted again: the riff gets this file.
    auto file = std::make_shared<juce::MidiFile> (midiFile);
    auto* owner = processor;
    const bool ask = ! owner->getRiffer().getRiff().isClean();
    vgk::presetui::runAfterConfirmation (
        ask,
        vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, juce::translate ("Warning"),
                                            juce::translate ("RiffUnsavedWarning"), this),
        this,
        [owner, file, name]
        {
            auto& riffer = owner->getRiffer();
            if (riffer.isPlaying())
                return;
            riffer.importMidiFile (name, file.get());   // one undoable step of its own
        });
}

void Vgk2AudioProcessorEditor::refreshStrumPage()
{
    handleUpdateFlag (updates::patternInfo);
}

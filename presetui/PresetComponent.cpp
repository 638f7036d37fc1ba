/*
 * Turns clicks on the bar into preset steps or windows and keeps the wide button's caption equal
 * to the name of the manager's current record. No name is carried over from a window: a change
 * message from the save dialog or the browser only prompts a fresh read from the manager.
 */
#include "presetui/PresetComponent.h"

#include "presets/VTPresetManager.h"
#include "presetui/GlobalPresetSaveDialog.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"

PresetComponent::PresetComponent (VQGParameterList& list, int kind, VTSamplerEngine* engine, bool white)
    : PresetComponentBase (list, kind, engine, white)
{
    showCurrentName();
}

PresetComponent::~PresetComponent()
{
    saveDialog.reset();
    loadingWindow.reset();
}

void PresetComponent::showCurrentName()
{
    if (presetManager != nullptr)
        setLoadButtonText (presetManager->getCurrentRecord().name);
}

void PresetComponent::buttonClicked (juce::Button* button)
{
    if (presetManager == nullptr)
        return;

    if (button == nextButton.get() || button == prevButton.get())
    {
        const bool loaded = button == nextButton.get() ? presetManager->loadNextPreset() : presetManager->loadPreviousPreset();
        if (loaded)
            showCurrentName();
    }
    else if (button == saveButton.get())
    {
        // The assignment destroys the previous dialog, so a bar holds at most one save dialog,
        // with nothing left over from the last one.
        saveDialog = std::make_unique<FXPresetSaveDialog> (this, *parameterList, presetKind);
        vgk::presetui::showCentred (*saveDialog, *parameterList, true);
    }
    else if (button == loadButton.get())
    {
        if (loadingWindow.get() == nullptr)
            loadingWindow.emplace (this, *parameterList, presetKind);
        if (auto* content = loadingWindow->getContent())
            content->refreshPresetList (false);
        vgk::presetui::showCentred (*loadingWindow, *parameterList, false);
        // Loading drops a save dialog that is still open, while saving leaves the browser as it
        // is.
        saveDialog.reset();
    }
}

void PresetComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == loadingWindow.get() || source == saveDialog.get())
        showCurrentName();
}

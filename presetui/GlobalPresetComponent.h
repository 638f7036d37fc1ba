#pragma once

#include "presetui/GlobalPresetSaveDialog.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/PresetMenuButton.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/VTSimpleStateButton.h"

class VTPluginExtAPI;

/** The instrument-preset bar at the top of the editor: previous, the riff play toggle
    (parameter 316), the load button with the preset name and the riff progress, next and
    save. The name carries a trailing "*" while the instrument differs from its preset.
    Previous and next ask first when the instrument has unsaved changes
    ("PresetUnsavedWarning"); the browser asks before it loads. Ctrl+S of the editor saves
    over the current preset file (`savePreset`), Ctrl+Shift+S and the save button open the
    save dialog (`savePresetAs`).

    Message thread only. */
class GlobalPresetComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener
{
public:
    GlobalPresetComponent (VQGParameterList& parameterList, VTSamplerEngine* instrumentSource, VTPluginExtAPI* processor);
    ~GlobalPresetComponent() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Saves over the current preset file; without an existing file, opens the dialog. */
    void savePreset();
    /** Opens a fresh save dialog. */
    void savePresetAs();
    /** The load button shows the current preset's name, with "*" when modified. */
    void setModifiedMarker (bool modified);

    PresetMenuButton* getLoadButton() const noexcept { return loadButton.get(); }
    FXClickButton* getPrevButton() const noexcept { return prevButton.get(); }
    FXClickButton* getNextButton() const noexcept { return nextButton.get(); }
    FXClickButton* getSaveButton() const noexcept { return saveButton.get(); }
    FXStateButton* getRiffPlayButton() const noexcept { return riffPlayButton.get(); }
    GlobalPresetSaveDialog* getSaveDialog() const noexcept { return saveDialog.get(); }
    VTPresetLoadingWindow* getLoadingWindow() const noexcept { return loadingWindow.get(); }

private:
    void step (bool next);
    void openBrowser();
    void showCurrentName();

    std::unique_ptr<GlobalPresetSaveDialog> saveDialog;
    ComponentSlot<VTPresetLoadingWindow> loadingWindow;
    ComponentSlot<FXClickButton> prevButton;
    ComponentSlot<FXClickButton> nextButton;
    ComponentSlot<FXClickButton> saveButton;
    ComponentSlot<FXStateButton> riffPlayButton;
    std::unique_ptr<PresetMenuButton> loadButton;
    VQGParameterList* parameterList;
    VTPresetManager* presetManager;
    VTSamplerEngine* instrumentSource;
    VTPluginExtAPI* processor;
};

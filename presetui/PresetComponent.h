#pragma once

#include "presetui/PresetComponentBase.h"
#include "presetui/PresetLoadWindows.h"

class PresetSaveDialog;

/** The preset bar of the effect editors (kinds 1..4, dark look): previous and next load
    the neighbouring preset (wrapping round; the name changes only after a load), save
    opens a fresh save dialog, load opens the effect's browser (built once, refreshed from
    disk at every opening, kept hidden between uses). Message thread. */
class PresetComponent : public PresetComponentBase,
                        public juce::ChangeListener
{
public:
    PresetComponent (VQGParameterList& parameterList, int kind, VTSamplerEngine* sampleSource = nullptr,
                     bool whiteStyle = false);
    ~PresetComponent() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    PresetSaveDialog* getSaveDialog() const noexcept { return saveDialog.get(); }
    VTPresetLoadingWindow* getLoadingWindow() const noexcept { return loadingWindow.get(); }

private:
    void showCurrentName();

    std::unique_ptr<PresetSaveDialog> saveDialog;
    ComponentSlot<VTPresetLoadingWindow> loadingWindow;
};

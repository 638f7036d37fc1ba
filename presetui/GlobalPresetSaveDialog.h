#pragma once

#include "presetui/PresetSaveDialog.h"

class VTSamplerEngine;

/** Saves the instrument state as a preset (kind 0) with its type and the sample library
    of the loaded instrument; afterwards the instrument no longer counts as modified.
    Message thread. */
class GlobalPresetSaveDialog : public PresetSaveDialog
{
public:
    GlobalPresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& list, VTSamplerEngine* instrumentSource);
    ~GlobalPresetSaveDialog() override;

    bool saveToFile (const juce::String& fullPath) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    VTSimpleComboBox* getTypeBox() const noexcept { return typeBox.get(); }

    /** The library name of an instrument name ("VGKPk" -> "Pick"); empty for unknown keys. */
    static juce::String libraryNameOf (const juce::String& instrumentName);

private:
    VTSamplerEngine* instrumentSource;
    ComponentSlot<VTSimpleComboBox> typeBox;
};

/** Saves one effect's settings as a preset (kinds 1..4); a preset without a category is
    saved as "Rock". Message thread. */
class FXPresetSaveDialog : public PresetSaveDialog
{
public:
    FXPresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& list, int kind);

    bool saveToFile (const juce::String& fullPath) override;
    void paint (juce::Graphics&) override;
    void resized() override;
};

#pragma once

#include "presets/RiffPresetFace.h"
#include "presetui/PresetSaveDialog.h"

/** Saves the current riff (kind 9, always ".griff") with its riff type; proposes the riff's
    name without its "*" markers, its category and its type. Message thread. */
class VTRiffSaveWindowV1 : public PresetSaveDialog
{
public:
    VTRiffSaveWindowV1 (VQGParameterList& list, const RiffFileRecord& riff);
    ~VTRiffSaveWindowV1() override;

    bool saveToFile (const juce::String& fullPath) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    VTSimpleComboBox* getTypeBox() const noexcept { return typeBox.get(); }

private:
    ComponentSlot<VTSimpleComboBox> typeBox;
    RiffFileRecord riffRecord;
};

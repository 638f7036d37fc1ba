#pragma once

#include "presetui/PresetSaveDialog.h"

/** Saves the strummer's chord bank (kind 7) with its key; proposes the bank's name without
    its "*" markers, its category and its key. Message thread. */
class VTChordFileSaveWindowV1 : public PresetSaveDialog
{
public:
    explicit VTChordFileSaveWindowV1 (VQGParameterList& list);
    ~VTChordFileSaveWindowV1() override;

    bool saveToFile (const juce::String& fullPath) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    VTSimpleComboBox* getKeyBox() const noexcept { return keyBox.get(); }

private:
    ComponentSlot<VTSimpleComboBox> keyBox;
};

#pragma once

#include "presetui/PresetSaveDialog.h"

struct VTSEQPattern;

/** Saves the current strum-pattern slot (kind 8) with its time signature, quantize and
    tempo (the leading digits of the tempo field; none gives 0). Proposes the slot's name
    without its "*" markers and the values the strummer page shows. Message thread. */
class VTSEQPatternSaveWindowV1 : public PresetSaveDialog
{
public:
    /** The indexes are 0-based into the time signature and sync rate names. */
    VTSEQPatternSaveWindowV1 (VQGParameterList& list, const VTSEQPattern& pattern, int timeSignatureIndex,
                              int quantizeIndex, int bpm);
    ~VTSEQPatternSaveWindowV1() override;

    bool saveToFile (const juce::String& fullPath) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    VTSimpleComboBox* getQuantizeBox() const noexcept { return quantizeBox.get(); }
    VTSimpleComboBox* getTimeSignatureBox() const noexcept { return timeSignatureBox.get(); }
    FXLabelWhite* getBpmField() const noexcept { return bpmField.get(); }

private:
    ComponentSlot<VTSimpleComboBox> quantizeBox;
    ComponentSlot<VTSimpleComboBox> timeSignatureBox;
    ComponentSlot<FXLabelWhite> bpmField;
};

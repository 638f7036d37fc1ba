#pragma once

#include "presetui/PresetContent.h"

/** The strum-pattern browser (kind 8): name, last-modified time, author, rating, quantize,
    time signature, tempo and category, with a time-signature filter beside the category
    filter. Loading a row reads the pattern into the current pattern slot, selects it in the
    library and tells the load window. Message thread. */
class PatternPresetContent : public PresetContent
{
public:
    PatternPresetContent (juce::Component* window, VQGParameterList& context);
    ~PatternPresetContent() override;
    void loadPreset (const juce::String& path, std::function<void()> onLoaded) override;
    int getRatingColumnId() override { return 4; }
    juce::String getColumnName (int columnId) override;
    void setPresetList (const std::vector<PresetFileInfo>& records) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    VTSimpleComboBox* getTimeSignatureFilterBox() const noexcept { return timeSignatureFilterBox.get(); }

private:
    juce::StringArray columnNames { "Pattern Name", "Last Modified Time", "Author", "Rating", "Quantize",
                                    "Time Signature", "BPM", "Category" };
    ComponentSlot<VTSimpleComboBox> timeSignatureFilterBox;
};

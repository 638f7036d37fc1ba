#pragma once

#include "presetui/PresetContent.h"

/** Reads a riff file into the riff player (through the parameter list's riff face) and
    names the current riff after the file; onLoaded runs only after a successful load. A
    file that is not well-formed XML (or a list without a riff face) changes nothing.
    Message thread. */
void loadRiffPresetFile (VQGParameterList& context, const juce::String& path, std::function<void()> onLoaded);

/** The riff browser (kind 9): name, last-modified time, author, rating, key, time
    signature, tempo, type, category and instrument, with a riff-type filter beside the
    category filter. Loading a row asks first while the current riff has unsaved edits
    ("RiffUnsavedWarning"). Message thread. */
class RiffPresetContent : public PresetContent
{
public:
    RiffPresetContent (juce::Component* window, VQGParameterList& context);
    ~RiffPresetContent() override;
    void loadPreset (const juce::String& path, std::function<void()> onLoaded) override;
    int getRatingColumnId() override { return 4; }
    juce::String getColumnName (int columnId) override;
    void setPresetList (const std::vector<PresetFileInfo>& records) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    VTSimpleComboBox* getTypeBox() const noexcept { return typeBox.get(); }

private:
    juce::StringArray columnNames { "Riff Name", "Last Modified Time", "Author", "Rating", "Key",
                                    "Time Signature", "BPM", "Type", "Category", "Instrument" };
    ComponentSlot<VTSimpleComboBox> typeBox;
};

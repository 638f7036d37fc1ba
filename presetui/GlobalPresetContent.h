#pragma once

#include "presetui/PresetContent.h"

/** The browser of the instrument presets (kind 0): name, last-modified time, type, library,
    category, author and rating, filtered by category, preset type and sample library.
    Loading a row while the instrument has unsaved changes asks first
    ("PresetUnsavedWarning"); Cancel loads nothing. Message thread. */
class GlobalPresetContent : public PresetContent
{
public:
    GlobalPresetContent (juce::Component* window, VQGParameterList& context);
    ~GlobalPresetContent() override;
    void loadPreset (const juce::String& path, std::function<void()> onLoaded) override;
    int getRatingColumnId() override { return 7; }
    juce::String getColumnName (int columnId) override;
    void setPresetList (const std::vector<PresetFileInfo>& records) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    VTSimpleComboBox* getTypeBox() const noexcept { return typeBox.get(); }
    VTSimpleComboBox* getLibraryBox() const noexcept { return libraryBox.get(); }

private:
    juce::StringArray columnNames { "Preset Name", "Last Modified Time", "Type", "Library", "Category", "Author", "Rating" };
    ComponentSlot<VTSimpleComboBox> typeBox;
    ComponentSlot<VTSimpleComboBox> libraryBox;
};

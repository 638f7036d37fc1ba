#pragma once

#include "presetui/PresetContent.h"

/** The browser of one effect's presets (kinds 1..4: compressor, echo, equaliser, reverb):
    name, last-modified time, author, rating and category. Loading a row hands the file to
    the library, which reads it into the effect. The library of the kind must exist (the
    loading window asks `presetManagerForKind` first). Message thread. */
class FXPresetContent : public PresetContent
{
public:
    FXPresetContent (juce::Component* window, VQGParameterList& context, int kind);

    void loadPreset (const juce::String& path, std::function<void()> onLoaded) override;
    int getRatingColumnId() override { return 4; }
    juce::String getColumnName (int columnId) override;
    void setPresetList (const std::vector<PresetFileInfo>& records) override;

private:
    juce::StringArray columnNames { "", "Last Modified Time", "Author", "Rating", "Category" };
};

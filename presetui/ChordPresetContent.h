#pragma once

#include "presetui/PresetContent.h"

/** The chord-bank browser (kind 7): name, last-modified time, author, rating, key and
    category. Loading a row reads the bank into the strummer's chord slots, selects it in
    the library and tells the load window. Message thread. */
class ChordPresetContent : public PresetContent
{
public:
    ChordPresetContent (juce::Component* window, VQGParameterList& context);

    void loadPreset (const juce::String& path, std::function<void()> onLoaded) override;
    int getRatingColumnId() override { return 4; }
    juce::String getColumnName (int columnId) override;
    void setPresetList (const std::vector<PresetFileInfo>& records) override;

private:
    juce::StringArray columnNames { "Chord Map Name", "Last Modified Time", "Author", "Rating", "Key", "Category" };
};

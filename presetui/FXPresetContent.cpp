/*
 * Serves the four effect kinds with one browser class, the kind choosing both the preset manager
 * and the heading of the name column. The inherited `presets` is rebuilt from the given records on
 * each setPresetList call, and loadPreset passes a path straight to the manager. The manager of
 * the kind must exist before construction, because the constructor dereferences it.
 */
#include "presetui/FXPresetContent.h"

#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "resources/VGKResources.h"

FXPresetContent::FXPresetContent (juce::Component* window, VQGParameterList& list, int presetKind)
    : PresetContent (window, &list, presetKind, *vgk::presetui::presetManagerForKind (list, presetKind))
{
    buildTableAndTree (vgk::res::WhiteTitleFX_png, vgk::res::WhiteTitleFX_pngSize,
                       { { 1, "Name", 130, 130, 0.25f, Field::name },
                         { 2, "LMTime", 120, 120, 0.2f, Field::lastModified },
                         { 3, "Author", 120, 40, 0.18f, Field::author },
                         { 4, "Rat", 85, 85, 0.15f, Field::rating },
                         { 5, "Cat", 100, 40, 0.13f, Field::category } },
                       820, 420);
}

juce::String FXPresetContent::getColumnName (int columnId)
{
    if (columnId == 1)
    {
        static const char* const effects[] = { "Compressor", "Echo", "EQ", "Reverb" };
        // Kinds count from 1: kind 3 reads index 2 and yields "EQ preset name". A kind outside 1
        // to 4 would leave the effect part empty instead of reading past the array.
        const juce::String effect = kind >= 1 && kind <= 4 ? effects[kind - 1] : "";
        return effect + " preset name";
    }
    return columnNames[columnId - 1];
}

void FXPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        if (! passesBox (categoryBox.get(), r.category))
            continue;
        // The category has to equal the whole search text, ignoring case, so "ro" does not match
        // "Rock" through this comparison.
        if (text.isNotEmpty() && ! r.category.equalsIgnoreCase (text) && ! searchHits ({ &r.author, &r.name }, r, text))
            continue;
        presets.push_back (r);
    }
    finishListing (false);
}

void FXPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    if (manager->loadPresetFile (path) && onLoaded)
        onLoaded();
}

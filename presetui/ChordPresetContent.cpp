/*
 * Supplies the columns, the filter and the load action for the chord-bank rows of the shared
 * preset browser. Records come in through setPresetList, which copies the accepted ones to the
 * inherited `presets` and hands over to finishListing. A chosen path goes to loadPreset, which
 * describes the bank to the parameter list. The constructor dereferences the manager of kind 7, so
 * that manager must exist beforehand.
 */
#include "presetui/ChordPresetContent.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"

ChordPresetContent::ChordPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 7, *vgk::presetui::presetManagerForKind (list, 7))
{
    buildTableAndTree (vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize,
                       { { 1, "Name", 130, 130, 0.23f, Field::name },
                         { 2, "LMTime", 120, 120, 0.18f, Field::lastModified },
                         { 3, "Author", 100, 100, 0.18f, Field::author },
                         { 4, "Rat", 85, 85, 0.15f, Field::rating },
                         { 5, "Key", 20, 20, 0.06f, Field::keyAnyCase },
                         { 6, "Cat", 100, 100, 0.14f, Field::category } },
                       820, 420);
}

juce::String ChordPresetContent::getColumnName (int columnId)
{
    // Column ids start at 1 and the array at 0, so id 5 reads index 4, "Key". Reordering the table
    // means reordering `columnNames` too.
    return columnNames[columnId - 1];
}

void ChordPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        if (! passesBox (categoryBox.get(), r.category))
            continue;
        // With an empty search text the category box alone decides what is listed.
        if (text.isNotEmpty() && ! searchHits ({ &r.category, &r.author, &r.name, &r.key }, r, text))
            continue;
        presets.push_back (r);
    }
    finishListing (true);
}

void ChordPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    ChordBankInfo info;
    info.folder = vgk::presets::folderOfPath (path);
    info.name = vgk::presets::fileNameWithoutExtension (path);
    info.author = {};
    info.categoryIndex = 0;
    info.keyIndex = 0;
    // A bank that cannot be read leaves the chord slots as they were; the selection still
    // follows the load.
    context->loadChordBank (info);
    if (onLoaded)
        onLoaded();
}

/*
 * Lists chord banks in a table that can be filtered and sorted, and loads a bank from its path.
 * Records arrive through setPresetList, which keeps copies of those that pass both the category
 * box and the search text, and the cells are read from that filtered list. A row number is
 * therefore an index into the filtered list, not into the records handed in.
 */
#include "presets/ui/ChordPresetContent.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presets/ui/PresetWindowSupport.h"
#include "processor/VQGParameterList.h"
#include "resources/VGKResources.h"

ChordPresetContent::ChordPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 7, *vgk::presetui::presetManagerForKind (list, 7))
{
    // The ids given here must agree with the cases in getCellText and sortPresetList and with the
    // order of columnNames.
    buildTableAndTree (vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize,
                       { { 1, "Name", 130, 130, 0.23f },
                         { 2, "LMTime", 120, 120, 0.18f },
                         { 3, "Author", 100, 100, 0.18f },
                         { 4, "Rat", 85, 85, 0.15f },
                         { 5, "Key", 20, 20, 0.06f },
                         { 6, "Cat", 100, 100, 0.14f } },
                       820, 420);
}

juce::String ChordPresetContent::getCellText (int row, int columnId)
{
    if (! juce::isPositiveAndBelow (row, (int) presets.size()))
        return {};
    const auto& r = presets[(size_t) row];
    switch (columnId)
    {
        case 1: return r.name;
        case 2: return vgk::presetui::formatPresetTime (r.lastModified);
        case 3: return r.author;
        case 5: return r.key;
        case 6: return r.category;
        // Column 4 can be sorted by rating but has no cell text, so it ends here with an empty
        // string.
        default: return {};
    }
}

juce::String ChordPresetContent::getColumnName (int columnId)
{
    // Ids start at 1 and the names at 0, so id 6 reads element 5.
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
        if (text.isNotEmpty() && ! searchHits ({ &r.category, &r.author, &r.name, &r.key }, r, text))
            continue;
        presets.push_back (r);
    }
    finishListing (true);
}

void ChordPresetContent::sortPresetList()
{
    sortWith ([] (const PresetFileInfo& a, const PresetFileInfo& b, int column)
    {
        switch (column)
        {
            case 1: return a.name.compare (b.name);
            // Times are compared by value, not by the text shown in the cell, so the display
            // format has no effect on the order.
            case 2: return compareNumbers ((double) a.lastModified, (double) b.lastModified);
            case 3: return a.author.compare (b.author);
            case 4: return compareNumbers (a.rating, b.rating);
            // Keys are compared without regard to case, unlike name, author and category.
            case 5: return a.key.compareIgnoreCase (b.key);
            case 6: return a.category.compare (b.category);
            default: return 0;
        }
    });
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
    // The callback runs before this method returns; an empty one is allowed, and calling it
    // untested would throw.
    if (onLoaded)
        onLoaded();
}

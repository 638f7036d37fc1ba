/*
 * Lists riff files in a filterable table and loads the chosen one into the riff face. Records
 * arrive in setPresetList, which keeps those that pass both filter boxes and the search text;
 * changing either box requests the list again. loadPreset asks first if the current riff was
 * edited, then loadRiffPresetFile parses the file, passes it to the face and marks the riff as
 * unedited, which is the flag the next loadPreset checks.
 */
#include "presetui/RiffPresetContent.h"

#include "presets/PresetPaths.h"
#include "presets/PresetTables.h"
#include "presets/RiffPresetFace.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "platform/XmlContentFile.h"
#include "resources/VGKResources.h"

namespace
{
/** The largest riff file that is read (long riffs with dense controller lanes). */
constexpr juce::int64 maximumRiffFileBytes = 32 * 1024 * 1024;
} // namespace

void loadRiffPresetFile (VQGParameterList& context, const juce::String& path, std::function<void()> onLoaded)
{
    auto* face = context.riffPresetFace;
    if (face == nullptr)
        return;
    // Files above 32 MiB (33554432 bytes) are not read. Nothing has been changed up to here, so a
    // null document leaves the current riff as it was.
    auto document = vgk::xmlfile::read (juce::File (path), false, maximumRiffFileBytes);
    if (document == nullptr)
        return;

    const auto extension = vgk::presets::extensionOf (path);
    // The dot is added only to a real extension: "abc" becomes ".abc", while an empty one stays
    // empty instead of becoming a lone dot.
    const auto dotted = extension.isEmpty() ? juce::String() : "." + extension;
    face->loadRiffXml (*document, dotted);

    // Fetched after loadRiffXml so that the file's folder, name and extension are written over
    // whatever the load left in the riff.
    auto& riff = face->currentRiff();
    riff.folder = vgk::presets::folderOfPath (path);
    riff.name = vgk::presets::fileNameWithoutExtension (path);
    riff.extension = dotted;
    // Making both counters equal and setting unedited records the riff as matching its file. The
    // face is reset only once these fields are complete.
    riff.savedCounter = riff.editCounter;
    riff.unedited = true;
    face->resetAfterLoad();
    if (onLoaded)
        onLoaded();
}

RiffPresetContent::RiffPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 9, *vgk::presetui::presetManagerForKind (list, 9))
{
    auto* box = typeBox.emplace (this, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillFilterBox (*box, riffTypeNames(), "PLTypeBox");
    addAndMakeVisible (box);

    // The ids 1 to 10 tie the table to other code: getColumnName looks up id - 1 in columnNames,
    // and getRatingColumnId returns 4 for "Rat". Moving a column means changing all three.
    buildTableAndTree (vgk::res::WhiteTitleRiffer_png, vgk::res::WhiteTitleRiffer_pngSize,
                       { { 1, "Name", 130, 130, 0.2f, Field::name },
                         { 2, "LMTime", 120, 120, 0.17f, Field::lastModified },
                         { 3, "Author", 120, 120, 0.12f, Field::author },
                         { 4, "Rat", 85, 85, 0.1f, Field::rating },
                         { 5, "__Key", 50, 50, 0.05f, Field::key },
                         { 6, "RiffTS", 60, 60, 0.05f, Field::timeSignature },
                         { 7, "RiffBpm", 50, 50, 0.08f, Field::tempo },
                         { 8, "Type", 50, 50, 0.05f, Field::type },
                         { 9, "Cat", 80, 80, 0.09f, Field::category },
                         { 10, "Inst", 80, 80, 0.09f, Field::instrumentCode } },
                       1220, 420);
}

RiffPresetContent::~RiffPresetContent()
{
    typeBox.reset();
}

juce::String RiffPresetContent::getColumnName (int columnId)
{
    // Ids start at 1 and the array at 0, so id 4 gives entry 3, "Rating". JUCE returns an empty
    // string for an index out of range.
    return columnNames[columnId - 1];
}

void RiffPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    // The list is rebuilt from the full records each time, so loosening a filter brings rows back.
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        if (! passesBox (categoryBox.get(), r.category) || ! passesBox (typeBox.get(), r.type))
            continue;
        if (text.isNotEmpty())
        {
            // searchHits takes pointers to strings, so the tempo needs a text that lives until the
            // call has returned.
            const juce::String tempo (r.tempo);
            if (! searchHits ({ &r.author, &r.name, &r.quantize, &r.category, &r.timeSignature, &tempo, &r.key,
                                &r.type, &r.instrumentCode }, r, text))
                continue;
        }
        presets.push_back (r);
    }
    finishListing (false);
}

void RiffPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    auto* list = context;
    // Without a riff face there is nothing to lose, so no question is asked and the loader returns
    // at once.
    const bool edited = list->riffPresetFace != nullptr && ! list->riffPresetFace->currentRiff().unedited;
    vgk::presetui::runAfterConfirmation (edited,
                                         vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                                             TRANS ("Warning"), TRANS ("RiffUnsavedWarning"), this),
                                         this,
                                         [list, path, onLoaded] { loadRiffPresetFile (*list, path, onLoaded); });
}

void RiffPresetContent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == categoryBox.get() || box == typeBox.get())
        updatePresetList();
}

void RiffPresetContent::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitle (g, 58);
    paintCaption (g, "Cat", *categoryBox);
    paintCaption (g, "Type", *typeBox);
}

void RiffPresetContent::resized()
{
    WhiteComponent::resized();
    layoutTreeAndTable();
    const int w = getWidth(), h = getHeight();
    const int c = captionWidth ("Cat"), t = captionWidth ("Type");
    // Centres the filter row. With width 1220, c = 30 and t = 40, x is 30 + 634 / 2 + 20 = 367;
    // the category box spans 367 to 467, the type box 537 to 637, the search button starts at 657
    // and the field at 693. The 70 pixels between the boxes are t + 30, which leaves room for the
    // "Type" caption.
    const int x = c + (w - c - t - 516) / 2 + 20;
    categoryBox->setBounds (x, h - 48, 100, 26);
    typeBox->setBounds (x + t + 130, h - 48, 100, 26);
    searchButton->setBounds (x + t + 250, h - 48, 26, 26);
    searchField->setBounds (x + t + 286, h - 48, 200, 26);
    layoutTitleRow (21, 660);
}

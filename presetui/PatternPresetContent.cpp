/*
 * Browses strum patterns, adding a time-signature filter to the shared category box and search
 * field. setPresetList rebuilds the inherited `presets` from the records that pass both boxes and
 * the text, and a change in either box starts that path again through updatePresetList. loadPreset
 * aims the chosen file at the pattern slot that is current at that moment. The manager of kind 8
 * must exist before construction.
 */
#include "presetui/PatternPresetContent.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"

PatternPresetContent::PatternPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 8, *vgk::presetui::presetManagerForKind (list, 8))
{
    // Created ahead of the table because resized() uses this box without a null test, so it has to
    // exist by the first layout.
    auto* box = timeSignatureFilterBox.emplace (this, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillFilterBox (*box, toStringArray (timeSignatureNames), "PresetSigBox");
    addAndMakeVisible (box);

    buildTableAndTree (vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize,
                       { { 1, "Name", 130, 130, 0.18f, Field::name },
                         { 2, "LMTime", 120, 120, 0.15f, Field::lastModified },
                         { 3, "Author", 100, 100, 0.1f, Field::author },
                         { 4, "Rat", 85, 85, 0.1f, Field::rating },
                         { 5, "Quantize", 60, 60, 0.1f, Field::quantize },
                         { 6, "Signature", 80, 80, 0.1f, Field::timeSignature },
                         { 7, "BPM", 40, 40, 0.1f, Field::tempo },
                         { 8, "Cat", 100, 100, 0.17f, Field::category } },
                       1220, 420);
}

PatternPresetContent::~PatternPresetContent()
{
    timeSignatureFilterBox.reset();
}

juce::String PatternPresetContent::getColumnName (int columnId)
{
    // Ids count from 1, so id 7 reads index 6, "BPM"; the array must keep the order of the table
    // above.
    return columnNames[columnId - 1];
}

void PatternPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        if (! passesBox (categoryBox.get(), r.category) || ! passesBox (timeSignatureFilterBox.get(), r.timeSignature))
            continue;
        if (text.isNotEmpty())
        {
            // searchHits takes pointers to strings, so the tempo is converted to text first. The
            // local has to outlive the call, which is why it is a named variable.
            const juce::String tempo (r.tempo);
            if (! searchHits ({ &r.author, &r.name, &r.quantize, &r.timeSignature, &r.category, &tempo }, r, text))
                continue;
        }
        presets.push_back (r);
    }
    finishListing (true);
}

void PatternPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    // Works on a copy of the current slot: name and folder are replaced and its other members go
    // along unchanged. The list's own slot is not written here; that is left to loadStrumPattern.
    auto slot = context->strumPatternSlots[(size_t) context->currentPatternSlot()];
    slot.name = vgk::presets::fileNameWithoutExtension (path);
    slot.folder = vgk::presets::folderOfPath (path);
    // A pattern that cannot be read leaves the slot as the list keeps it; the selection
    // still follows the load.
    context->loadStrumPattern (slot);
    if (onLoaded)
        onLoaded();
}

void PatternPresetContent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == categoryBox.get() || box == timeSignatureFilterBox.get())
        updatePresetList();
}

void PatternPresetContent::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitle (g, 65);
    paintCaption (g, "Cat", *categoryBox);
    paintCaption (g, "Signature", *timeSignatureFilterBox);
}

void PatternPresetContent::resized()
{
    WhiteComponent::resized();
    layoutTreeAndTable();
    const int w = getWidth(), h = getHeight();
    const int c = captionWidth ("Cat"), s = captionWidth ("Signature");
    // Centres the row, with 516 standing for its fixed widths and gaps. With w = 1220 and captions
    // 30 and 54 wide, the free half is (1220 - 84 - 516) / 2 = 310 and x0 is 360. The signature
    // box then starts at 544, the search button at 664 and the field at 700, ending at 900. The
    // offsets below and 516 have to be changed together, or the row drifts off centre.
    const int x0 = c + (w - c - s - 516) / 2 + 20;
    categoryBox->setBounds (x0, h - 47, 100, 26);
    timeSignatureFilterBox->setBounds (x0 + s + 130, h - 47, 100, 26);
    searchButton->setBounds (x0 + s + 250, h - 47, 26, 26);
    searchField->setBounds (x0 + s + 286, h - 47, 200, 26);
    layoutTitleRow (21, 660);
}

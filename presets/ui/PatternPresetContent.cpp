/*
 * Lists strum patterns in a table with two filters, category and time signature, beside the text
 * search, and loads a pattern into the current pattern slot. A change in either box asks for the
 * list again, and setPresetList then keeps only records that pass both boxes and the search. The
 * cells read that filtered list by row, and the filter controls sit in a row along the bottom edge
 * that resized works out from the caption widths.
 */
#include "presets/ui/PatternPresetContent.h"

#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presets/ui/PresetWindowSupport.h"
#include "processor/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"

PatternPresetContent::PatternPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 8, *vgk::presetui::presetManagerForKind (list, 8))
{
    // paint and resized use this box without a null test, so it has to exist before the page is
    // first laid out or drawn.
    auto* box = timeSignatureFilterBox.emplace (this, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillFilterBox (*box, toStringArray (timeSignatureNames), "PresetSigBox");
    addAndMakeVisible (box);

    buildTableAndTree (vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize,
                       { { 1, "Name", 130, 130, 0.18f },
                         { 2, "LMTime", 120, 120, 0.15f },
                         { 3, "Author", 100, 100, 0.1f },
                         { 4, "Rat", 85, 85, 0.1f },
                         { 5, "Quantize", 60, 60, 0.1f },
                         { 6, "Signature", 80, 80, 0.1f },
                         { 7, "BPM", 40, 40, 0.1f },
                         { 8, "Cat", 100, 100, 0.17f } },
                       1220, 420);
}

PatternPresetContent::~PatternPresetContent()
{
    // The box was built with this page as an argument, so it goes while the page and its base
    // class are still intact.
    timeSignatureFilterBox.reset();
}

juce::String PatternPresetContent::getCellText (int row, int columnId)
{
    if (! juce::isPositiveAndBelow (row, (int) presets.size()))
        return {};
    const auto& r = presets[(size_t) row];
    switch (columnId)
    {
        case 1: return r.name;
        case 2: return vgk::presetui::formatPresetTime (r.lastModified);
        case 3: return r.author;
        case 5: return r.quantize;
        case 6: return r.timeSignature;
        case 7: return juce::String (r.tempo);
        case 8: return r.category;
        default: return {};
    }
}

juce::String PatternPresetContent::getColumnName (int columnId)
{
    return columnNames[columnId - 1];
}

void PatternPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        // Both boxes must let the record through; failing one is enough to drop it.
        if (! passesBox (categoryBox.get(), r.category) || ! passesBox (timeSignatureFilterBox.get(), r.timeSignature))
            continue;
        if (text.isNotEmpty())
        {
            // The record holds the tempo as a number, so its text is made here for the search. It
            // needs a named variable because searchHits receives its address, and it is made only
            // when there is something to search for.
            const juce::String tempo (r.tempo);
            if (! searchHits ({ &r.author, &r.name, &r.quantize, &r.timeSignature, &r.category, &tempo }, r, text))
                continue;
        }
        presets.push_back (r);
    }
    finishListing (true);
}

void PatternPresetContent::sortPresetList()
{
    sortWith ([] (const PresetFileInfo& a, const PresetFileInfo& b, int column)
    {
        switch (column)
        {
            case 1: return a.name.compare (b.name);
            case 2: return compareNumbers ((double) a.lastModified, (double) b.lastModified);
            case 3: return a.author.compare (b.author);
            case 4: return compareNumbers (a.rating, b.rating);
            case 5: return a.quantize.compare (b.quantize);
            case 6: return a.timeSignature.compare (b.timeSignature);
            // Signatures sort as text, so "12/8" comes before "3/4". The tempo below is compared
            // as a number, which puts 90 before 120 where text order would reverse them.
            case 7: return compareNumbers (a.tempo, b.tempo);
            case 8: return a.category.compare (b.category);
            default: return 0;
        }
    });
}

void PatternPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    // This is a copy of the current slot: the new name and folder are set on the copy, the other
    // fields keep the slot's present values, and the stored slot is not altered by these
    // assignments.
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
    // Changes from other combo boxes are ignored, since only these two take part in the filtering.
    if (box == categoryBox.get() || box == timeSignatureFilterBox.get())
        updatePresetList();
}

void PatternPresetContent::paint (juce::Graphics& g)
{
    // The base class paints first, because whatever is drawn later lies on top.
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
    // Centres the row, whose width is both captions plus 516. With w = 1220, c = 40 and s = 80 the
    // spare width is 584, half of it is 292, and x0 is 40 + 292 + 20 = 352. The boxes then start
    // at 352 and 562, the button at 682 and the field at 718, ending at 918. A wider signature
    // caption moves the last three along, so the gap between the boxes stays s + 30.
    const int x0 = c + (w - c - s - 516) / 2 + 20;
    categoryBox->setBounds (x0, h - 47, 100, 26);
    timeSignatureFilterBox->setBounds (x0 + s + 130, h - 47, 100, 26);
    searchButton->setBounds (x0 + s + 250, h - 47, 26, 26);
    searchField->setBounds (x0 + s + 286, h - 47, 200, 26);
    layoutTitleRow (21, 660);
}

/*
 * Extends the shared preset browser with a type box and a library box for the instrument presets.
 * A change in a filter box leads to updatePresetList, and setPresetList keeps the records that
 * pass all three boxes and the search text. Loading goes through a confirmation step, so the file
 * may be read only after loadPreset has returned. The constructor needs the manager of kind 0 and
 * creates the extra boxes before it builds the table and fills the list.
 */
#include "presetui/GlobalPresetContent.h"

#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
/** "All", then the library names of the instrument's parts ("Finger", "Strum", "Pick"),
    each with id = part index + 2. */
juce::StringArray libraryFilterNames()
{
    auto& info = LocalAppInfo::getInstance();
    juce::StringArray names;
    for (int i = 0; i < info.getPartCount(); ++i)
        names.add (libraryNameOfPart (juce::String (info.getPartId (i)), info.getProductCode()));
    return names;
}
} // namespace

GlobalPresetContent::GlobalPresetContent (juce::Component* window, VQGParameterList& list)
    : PresetContent (window, &list, 0, *vgk::presetui::presetManagerForKind (list, 0))
{
    // Drawn as the category box beside them and every list of the other browsers: outlined.
    for (auto* slot : { &typeBox, &libraryBox })
    {
        auto* box = slot->emplace (this, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
        addAndMakeVisible (box);
    }
    fillFilterBox (*typeBox, presetStyleNames(), "PLTypeBox");
    fillFilterBox (*libraryBox, libraryFilterNames(), "PLLibBox");

    // No title image is passed here, because the icon is cut from the menu art below.
    buildTableAndTree (nullptr, 0,
                       { { 1, "Name", 130, 130, 0.18f, Field::name },
                         { 2, "LMTime", 120, 120, 0.15f, Field::lastModified },
                         { 3, "Type", 80, 80, 0.15f, Field::type },
                         { 4, "Lib", 80, 80, 0.11f, Field::library },
                         { 5, "Cat", 100, 40, 0.1f, Field::category },
                         { 6, "Author", 120, 40, 0.1f, Field::author },
                         { 7, "Rat", 85, 85, 0.1f, Field::rating } },
                       1320, 420);
    // The icon is the lower frame of the editor's main-menu art.
    titleIcon->setImage (getFrame (loadEmbeddedImage (vgk::res::MenuMain_png, vgk::res::MenuMain_pngSize), 1, 2));
    // Fills the table for the folder the tree shows at the start. This has to come last: it needs
    // the tree from buildTableAndTree and the filled type and library boxes.
    setPresetList (manager->getFolderPresets (tree.getCurrentFolder()));
}

GlobalPresetContent::~GlobalPresetContent()
{
    libraryBox.reset();
    typeBox.reset();
}

juce::String GlobalPresetContent::getColumnName (int columnId)
{
    return columnNames[columnId - 1];
}

void GlobalPresetContent::setPresetList (const std::vector<PresetFileInfo>& records)
{
    presets.clear();
    const auto text = activeSearchText();
    for (const auto& r : records)
    {
        if (! passesBox (categoryBox.get(), r.category) || ! passesBox (typeBox.get(), r.type)
            || ! passesBox (libraryBox.get(), r.library))
            continue;
        // Type and library are searched along with author and name, while the category counts only
        // when it equals the whole text, ignoring case.
        if (text.isNotEmpty() && ! r.category.equalsIgnoreCase (text)
            && ! searchHits ({ &r.author, &r.name, &r.type, &r.library }, r, text))
            continue;
        presets.push_back (r);
    }
    finishListing (false);
}

void GlobalPresetContent::loadPreset (const juce::String& path, std::function<void()> onLoaded)
{
    // Copied to a local so that the callback captures the manager and not this content, which may
    // be gone by the time the question is answered.
    auto* library = manager;
    vgk::presetui::runAfterConfirmation (context != nullptr && context->isModified(),
                                         vgk::presetui::makePresetUnsavedWarning (this), this,
                                         [library, path, onLoaded]
                                         {
                                             // The caller hears of the load only on success. After
                                             // a failed read `onLoaded` is not called, so whatever
                                             // it does must not be needed for cleaning up.
                                             if (library->loadPresetFile (path) && onLoaded)
                                                 onLoaded();
                                         });
}

void GlobalPresetContent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == categoryBox.get() || box == typeBox.get() || box == libraryBox.get())
        updatePresetList();
}

void GlobalPresetContent::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitle (g, 58);
    paintCaption (g, "Cat", *categoryBox);
    paintCaption (g, "Type", *typeBox);
    paintCaption (g, "Lib", *libraryBox);
}

void GlobalPresetContent::resized()
{
    WhiteComponent::resized();
    layoutTreeAndTable();
    // The bottom row is computed from all three boxes, so without the two extra ones the layout
    // ends after the tree and table.
    if (typeBox.get() == nullptr || libraryBox.get() == nullptr)
        return;

    const int w = getWidth(), h = getHeight();
    const int c = captionWidth ("Cat"), t = captionWidth ("Type"), l = captionWidth ("Lib");
    // Centres the filter row, whose fixed parts and gaps are counted as 646. With w = 1320 and
    // captions 30, 24 and 20 wide, the free half is (1320 - 74 - 646) / 2 = 300 and x0 is 350. The
    // type box then starts at 504, the library box at 654, the search button at 774 and the field
    // at 810, ending at 1010. A changed width or gap has to be changed in 646 as well.
    const int x0 = (w - t - l - c - 646) / 2 + c + 20;
    categoryBox->setBounds (x0, h - 48, 100, 26);
    const int x1 = x0 + t + 130;
    typeBox->setBounds (x1, h - 48, 100, 26);
    libraryBox->setBounds (x1 + l + 130, h - 48, 100, 26);
    const int x2 = x1 + l + 250;
    searchButton->setBounds (x2, h - 48, 26, 26);
    searchField->setBounds (x2 + 36, h - 48, 200, 26);
    layoutTitleRow (21, 660);
}

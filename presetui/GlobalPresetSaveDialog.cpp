/*
 * Completes the shared save dialog for instrument presets and for effect presets. Each class adds
 * its icon, sets its size and implements saveToFile, which gathers the field contents and returns
 * the manager's result. The instrument dialog adds a type box, derives the library from the loaded
 * instrument and clears the modified marks after a successful save. The effect dialog needs no
 * such state and passes its category as an index.
 */
#include "presetui/GlobalPresetSaveDialog.h"

#include "engine/VTSamplerEngine.h"
#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/VTLookAndFeelWhite.h"

juce::String GlobalPresetSaveDialog::libraryNameOf (const juce::String& instrumentName)
{
    return libraryNameOfPart (instrumentName, LocalAppInfo::getInstance().getProductCode());
}

GlobalPresetSaveDialog::GlobalPresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& list,
                                                VTSamplerEngine* engine)
    : PresetSaveDialog (listener, list, 0),
      instrumentSource (engine)
{
    // The icon is the lower frame of the editor's main-menu art.
    auto* icon = iconButton.emplace (nullptr);
    icon->setImage (getFrame (loadEmbeddedImage (vgk::res::MenuMain_png, vgk::res::MenuMain_pngSize), 1, 2));
    icon->setInterceptsMouseClicks (false, false); // a picture, no control: a press drags the dialog
    addAndMakeVisible (icon);

    auto* box = typeBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    const auto type = presetManager->getCurrentRecord().type;
    // Preselects the type of the current preset. A type that is not among the style names makes
    // indexOf return -1, so no list position is passed on.
    fillBox (*box, presetStyleNames(), presetStyleNames().indexOf (type), "PSTypeBox");
    addAndMakeVisible (box);

    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    // Sizing comes after the children are created, because setSize calls resized(), which
    // positions them.
    setSize (520, 342);
}

GlobalPresetSaveDialog::~GlobalPresetSaveDialog()
{
    typeBox.reset();
}

bool GlobalPresetSaveDialog::saveToFile (const juce::String& path)
{
    const auto library = libraryNameOf (instrumentSource != nullptr ? instrumentSource->getName() : juce::String ("unnamed"));
    const bool saved = presetManager->saveInstrumentPreset (path, authorLabel->getText(), library,
                                                           typeBox->getText(), categoryBox->getText());
    // The marks are cleared only once the file is written; after a failure the instrument still
    // counts as modified.
    if (saved)
        parameterList->markAllUnmodified();
    return saved;
}

void GlobalPresetSaveDialog::resized()
{
    WhiteComponent::resized();
    // Must run before the type box is placed, since that box takes its height on the page from the
    // category box: 36 pixels lower, a 26-pixel row plus a gap of 10.
    layoutCommonRows (38, 42);
    if (typeBox.get() != nullptr)
        typeBox->setBounds (382, categoryBox->getY() + 36, 100, 26);
}

void GlobalPresetSaveDialog::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitleAndCaptions (g);
    // The 14-pixel caption is centred on the 26-pixel box: 6 above, 14 for the text, 6 below.
    paintCaption (g, "Type", { categoryBox->getX() + 176, typeBox->getY() + 6, 54, 14 });
}

//==============================================================================
FXPresetSaveDialog::FXPresetSaveDialog (juce::ChangeListener* listener, VQGParameterList& list, int kind)
    : PresetSaveDialog (listener, list, kind)
{
    addAndMakeVisible (iconButton.emplace (nullptr, vgk::res::WhiteTitleFX_png, vgk::res::WhiteTitleFX_pngSize));
    iconButton->setInterceptsMouseClicks (false, false); // a picture, no control: a press drags the dialog
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setSize (520, 316);
}

bool FXPresetSaveDialog::saveToFile (const juce::String& path)
{
    // Nothing chosen: the first music style ("Rock").
    const int category = juce::jmax (0, categoryBox->getSelectedItemIndex());
    // A combo box reports index -1 when no item is selected or its text matches no item, and jmax
    // turns that into 0. The instrument dialog passes the category's text instead, so the order of
    // the items matters only here.
    return presetManager->saveEffectPreset (path, authorLabel->getText(), category);
}

void FXPresetSaveDialog::resized()
{
    WhiteComponent::resized();
    layoutCommonRows (38, 42);
}

void FXPresetSaveDialog::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitleAndCaptions (g);
}

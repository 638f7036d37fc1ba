/*
 * Dialog that saves the current chord bank with a name, author, category and key. It opens with
 * the bank's own values, and saveToFile hands the final choices to the preset manager as
 * zero-based indexes.
 */
#include "presetui/VTChordFileSaveWindowV1.h"

#include "presets/VTPresetManager.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/VTLookAndFeelWhite.h"

VTChordFileSaveWindowV1::VTChordFileSaveWindowV1 (VQGParameterList& list)
    : PresetSaveDialog (nullptr, list, 7)
{
    const auto& bank = list.chordBank;
    proposeName (bank.name);
    nameLabel->setTooltip (TRANS ("PresetNameLbl"));
    addAndMakeVisible (iconButton.emplace (nullptr, vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize));
    // Item ids start at 1 because JUCE reserves 0 for no selection, so category index 3 selects id
    // 4.
    categoryBox->setSelectedId (bank.categoryIndex + 1, juce::dontSendNotification);

    auto* box = keyBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillBox (*box, toStringArray (noteNames), bank.keyIndex, "PSKeyBox");
    addAndMakeVisible (box);

    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    // Comes last because setting the size triggers resized, which places the boxes created above.
    setSize (520, 306);
}

VTChordFileSaveWindowV1::~VTChordFileSaveWindowV1()
{
    keyBox.reset();
}

bool VTChordFileSaveWindowV1::saveToFile (const juce::String& path)
{
    // JUCE reports an index of -1 for a box with nothing selected.
    return presetManager->saveChordBank (path, authorLabel->getText(), categoryBox->getSelectedItemIndex(),
                                         keyBox->getSelectedItemIndex());
}

void VTChordFileSaveWindowV1::resized()
{
    WhiteComponent::resized();
    layoutCommonRows (36, 41);
    // Guards against a layout that runs before the key box has been created.
    if (keyBox.get() != nullptr)
        keyBox->setBounds (382, categoryBox->getY(), 100, 26);
}

void VTChordFileSaveWindowV1::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitleAndCaptions (g);
    // Right-aligned up to its list, so a long word grows to the left.
    paintCaption (g, "Key", { 230, keyBox->getY() + 6, 148, 14 }, juce::Justification::centredRight);
}

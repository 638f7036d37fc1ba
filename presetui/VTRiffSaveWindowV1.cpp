/*
 * Extends the shared save dialog with a combo box for the riff type. The constructor fills the
 * controls from its own copy of the riff record, and saveToFile reads the choices back and hands
 * them with the path to the preset manager, whose result it returns.
 */
#include "presetui/VTRiffSaveWindowV1.h"

#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "resources/VGKResources.h"
#include "widgets/VTLookAndFeelWhite.h"

VTRiffSaveWindowV1::VTRiffSaveWindowV1 (VQGParameterList& list, const RiffFileRecord& riff)
    : PresetSaveDialog (nullptr, list, 9),
      riffRecord (riff)
{
    proposeName (riffRecord.name);
    addAndMakeVisible (iconButton.emplace (nullptr, vgk::res::WhiteTitleRiffer_png, vgk::res::WhiteTitleRiffer_pngSize));
    // JUCE combo box ids start at 1, as 0 means no selection, so category index 0 selects id 1.
    categoryBox->setSelectedId (riffRecord.categoryIndex + 1, juce::dontSendNotification);

    auto* box = typeBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillBox (*box, riffTypeNames(), riffRecord.typeIndex, "PSTypeBox");
    addAndMakeVisible (box);

    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    // Sizing comes last because it triggers resized, which places the type box only once it
    // exists.
    setSize (520, 300);
}

VTRiffSaveWindowV1::~VTRiffSaveWindowV1()
{
    typeBox.reset();
}

bool VTRiffSaveWindowV1::saveToFile (const juce::String& path)
{
    return presetManager->saveRiff (path, authorLabel->getText(), categoryBox->getSelectedItemIndex(),
                                    typeBox->getSelectedItemIndex());
}

void VTRiffSaveWindowV1::resized()
{
    WhiteComponent::resized();
    layoutCommonRows (38, 42);
    if (typeBox.get() == nullptr)
        return;
    // The 60 pixels between the two boxes hold the "Type" caption that paint draws.
    typeBox->setBounds (categoryBox->getRight() + 60, categoryBox->getY(), 100, 26);
    saveButton->setBounds (392, typeBox->getBottom() + 9, 90, 20);
}

void VTRiffSaveWindowV1::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitleAndCaptions (g);
    paintCaption (g, "Type", { categoryBox->getRight(), typeBox->getY() + 6, 60, 14 }, juce::Justification::centred);
}

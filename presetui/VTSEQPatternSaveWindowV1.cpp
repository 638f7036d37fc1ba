/*
 * Extends the shared save dialog with a time signature box, a quantize box and an editable tempo
 * field. The constructor seeds them from its arguments, and from then on the controls alone hold
 * the values. saveToFile reads them back as 0-based indexes and a number and passes them to the
 * preset manager. resized places the controls, and paint derives the heights of its captions from
 * those positions.
 */
#include "presetui/VTSEQPatternSaveWindowV1.h"

#include "control/VTSEQPattern.h"
#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/VTLookAndFeelWhite.h"

VTSEQPatternSaveWindowV1::VTSEQPatternSaveWindowV1 (VQGParameterList& list, const VTSEQPattern& pattern,
                                                    int timeSignatureIndex, int quantizeIndex, int bpm)
    : PresetSaveDialog (nullptr, list, 8)
{
    // The name comes from the parameter list's current slot, while the category below comes from
    // the pattern passed in.
    proposeName (list.strumPatternSlots[(size_t) list.currentPatternSlot()].name);
    nameLabel->setTooltip (TRANS ("PresetNameLbl"));
    addAndMakeVisible (iconButton.emplace (nullptr, vgk::res::WhiteTitleStrummer_png, vgk::res::WhiteTitleStrummer_pngSize));
    categoryBox->setSelectedId (pattern.category + 1, juce::dontSendNotification);

    auto* signature = timeSignatureBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillBox (*signature, toStringArray (timeSignatureNames), timeSignatureIndex, "PSSigBox");
    auto* quantize = quantizeBox.emplace (nullptr, vgk::res::WhiteIconSelection_png, vgk::res::WhiteIconSelection_pngSize, false);
    fillBox (*quantize, toStringArray (syncRateNames), quantizeIndex, "PSQuanBox");

    auto* tempo = bpmField.emplace (nullptr, nullptr, 0, false);
    // One click opens the editor, a double click is not needed, and losing the focus keeps the
    // typed text.
    tempo->setEditable (true, false, false);
    tempo->setJustificationType (juce::Justification::centredLeft);
    tempo->setText (juce::String (bpm), juce::dontSendNotification);
    tempo->setTooltip (TRANS ("PSBPMLbl"));

    // The casts give the three different pointer types one common type, which the braced list
    // needs.
    for (juce::Component* c : { (juce::Component*) signature, (juce::Component*) quantize, (juce::Component*) tempo })
        addAndMakeVisible (c);
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setSize (520, 336);
}

VTSEQPatternSaveWindowV1::~VTSEQPatternSaveWindowV1()
{
    bpmField.reset();
    timeSignatureBox.reset();
    quantizeBox.reset();
}

bool VTSEQPatternSaveWindowV1::saveToFile (const juce::String& path)
{
    // The field accepts free text, so "120 bpm" is saved as 120.
    const int bpm = vgk::presets::leadingInteger (bpmField->getText(), 0);
    return presetManager->saveStrumPattern (path, authorLabel->getText(), categoryBox->getSelectedItemIndex(),
                                            timeSignatureBox->getSelectedItemIndex(), quantizeBox->getSelectedItemIndex(), bpm);
}

void VTSEQPatternSaveWindowV1::resized()
{
    WhiteComponent::resized();
    layoutCommonRows (36, 41);
    if (bpmField.get() == nullptr)
        return;
    // The right edge is 422 + 60 = 482, the same as that of the quantize box (382 + 100).
    bpmField->setBounds (422, categoryBox->getY(), 60, 26);
    timeSignatureBox->setBounds (122, categoryBox->getY() + 36, 100, 26);
    quantizeBox->setBounds (382, timeSignatureBox->getY(), 100, 26);
}

void VTSEQPatternSaveWindowV1::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);
    paintTitleAndCaptions (g);
    // The caption ends at 262 + 152 = 414, 8 pixels before the tempo field. The offset of 6
    // centres the 14-pixel text on the 26-pixel field.
    paintCaption (g, "BPM", { 262, bpmField->getY() + 6, 152, 14 }, juce::Justification::centredRight);
    paintCaption (g, "Signature", { 41, timeSignatureBox->getY() + 6, 80, 14 });
    // Right-aligned up to their fields, so a long word grows to the left.
    paintCaption (g, "Quantize", { 226, quantizeBox->getY() + 6, 148, 14 }, juce::Justification::centredRight);
}

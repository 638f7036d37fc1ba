#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VQGParameterList;
class VTPresetManager;
class VTSamplerEngine;

/** The strip with which a page steps through, opens and saves the presets of one kind:
    previous, a wide load button showing the current preset's name, next, save. Two looks:
    white (the sample editor's bar) and dark (the effect editors' bars). The derived bars
    decide what the buttons do.

    A bar whose kind has no library (a sample tuning while no instrument is loaded) has
    null for its manager: its buttons then do nothing.

    Message thread only. */
class PresetComponentBase : public juce::Component,
                            public juce::Button::Listener
{
public:
    /** sampleSource: the sampler engine, needed only for kind 6 (its instrument name picks
        the tuning library). */
    PresetComponentBase (VQGParameterList& parameterList, int kind, VTSamplerEngine* sampleSource, bool whiteStyle);
    ~PresetComponentBase() override;

    void resized() override;

    void setLoadButtonText (const juce::String& text);
    /** The load button's tooltip becomes the translation of key. */
    void setLoadTooltip (const juce::String& key);

    FXClickButton* getPrevButton() const noexcept { return prevButton.get(); }
    FXClickButton* getNextButton() const noexcept { return nextButton.get(); }
    FXClickButton* getSaveButton() const noexcept { return saveButton.get(); }
    juce::TextButton* getLoadButton() const noexcept { return loadButton.get(); }
    VTPresetManager* getManager() const noexcept { return presetManager; }

protected:
    ComponentSlot<FXClickButton> prevButton;
    ComponentSlot<FXClickButton> nextButton;
    std::unique_ptr<juce::TextButton> loadButton;
    ComponentSlot<FXClickButton> saveButton;
    bool whiteStyle;
    int presetKind;
    VQGParameterList* parameterList;
    VTPresetManager* presetManager;
    VTSamplerEngine* sampleSource;
};

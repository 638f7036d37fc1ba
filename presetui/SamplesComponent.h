#pragma once

#include "presetui/PresetComponentBase.h"

#include <vector>

class Sample;

/** The sample-tune bar of the sample editor (kind 6, white look): the per-sample gain and
    tune values of the loaded instrument are loaded from and saved to tuning files through
    the sample pool. It shows the tuning file's name, or "Default", with a leading "*" while
    the sample editor holds unsaved edits (the parameter list's tuning-saved flag); stepping
    and loading ask first then ("EditUnsavedWarning"). The flag and the stored tuning path
    change only after a load or save succeeded. Without a tuning library (no instrument
    loaded) the bar shows "Default" and its buttons do nothing.

    It sends a change message after every successful load or step; its listener refreshes
    its sample table. Message thread only. */
class SamplesComponent : public PresetComponentBase,
                         public juce::ChangeBroadcaster
{
public:
    SamplesComponent (VQGParameterList& parameterList, VTSamplerEngine* instrumentSource, juce::ChangeListener* listener);
    ~SamplesComponent() override;

    void buttonClicked (juce::Button*) override;

    /** Applies a tuning file to the instrument's sample groups; false when the path names
        no file or no group of the instrument was found. */
    bool loadTuningFile (const juce::String& path);
    void updateFileNameButton();
    /** Loads the previous or next tuning of the library (wrapping round). */
    void stepTuning (bool previous);

    const std::vector<Sample*>& getSampleGroups() const noexcept { return sampleGroups; }

private:
    std::vector<std::string> groupNames() const;
    void saveTuning();
    void chooseTuning();

    VTSamplerEngine* instrumentSource;
    std::vector<Sample*> sampleGroups;
    std::unique_ptr<juce::FileChooser> loadChooser, saveChooser;
};

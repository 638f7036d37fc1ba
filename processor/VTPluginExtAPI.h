#pragma once

#include "engine/VTInstrumentAPI.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The audio processor as the GUI sees it: the framework's processor plus the instrument's
    operations (VTInstrumentAPI), through which the editor, the widgets and the windows act on
    the instrument without knowing the concrete processor class. The models and players hold
    only the VTInstrumentAPI half, so they build without the GUI framework.

    Only the operations are declared there; the product's processor implements them. The two
    queries below answer from the framework's processor.

    Threads: as VTInstrumentAPI says.
*/
class VTPluginExtAPI : public juce::AudioProcessor,
                       public VTInstrumentAPI
{
public:
    using juce::AudioProcessor::AudioProcessor;
    ~VTPluginExtAPI() override = default;

    double getRenderSampleRate() const noexcept override
    {
        const double rate = getSampleRate();
        return rate > 0.0 ? rate : hostSampleRate;
    }

    bool hasActiveEditor() const noexcept override { return getActiveEditor() != nullptr; }
};

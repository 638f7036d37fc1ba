#pragma once

#include "fx/VTFxModuleV1.h"
#include "processor/VGKSubsystemLinks.h"
#include "fx/VTFxParameterBinding.h"

class VTParameterList;
class VTSamplerEngine;

/** The instrument's effects module behind the processor's effects face: builds the
    parameter binding over the parameter list, then the module with it, and registers the
    module with the engine.

    The parameter list's dispatch hands the module every effects parameter as it changes;
    the state document brackets a restore with the module's begin and end of a restore.

    Threads: as VTFxModuleV1 (audio thread for the processing calls and setDelayTempo,
    message thread for prepare and applyAllParameters).
*/
class VGKFxModuleLink final : public VGKEffectsModule
{
public:
    VGKFxModuleLink (VTParameterList& parameters, VTSamplerEngine& engine);
    ~VGKFxModuleLink() override;

    void highPass (float* samples, int numSamples) noexcept override { module.highPass (samples, numSamples); }
    void firstBiquad (float* samples, int numSamples) noexcept override { module.firstBiquad (samples, numSamples); }
    CircularBufferMono& sideDelay() noexcept override { return module.sideDelay(); }
    CircularBufferMono& doublingDelay() noexcept override { return module.doublingDelay(); }
    bool isActive() const noexcept override { return module.isActive(); }
    int getBlockSize() const noexcept override { return module.getBlockSize(); }
    void processBlock (float* const* channels, int numFrames) noexcept override { module.processBlock (channels, 2, numFrames); }
    int tailFrames() noexcept override { return module.getTailFrames(); }

    void prepare (bool useDefaultRate) override;
    void setExpectedBlockSize (int frames) override { module.setExpectedBlockSize (frames); }
    void setDelayTempo (double bpm, int denominator) noexcept override { module.setHostTempo (bpm, denominator); }

    VTFxModuleV1& getModule() noexcept { return module; }

private:
    VTFxParameterBinding binding;
    VTFxModuleV1 module;
    VTSamplerEngine& engine;
};

#pragma once

#include "processor/VTPluginExtAPI.h"
#include "tests/engine/FakeInstrument.h"

namespace vgk::test
{

/** A stand-in processor behind the extension interface, for what needs the framework's
    processor (the windows and the plug-in side): records what the engine side asks of it and
    renders nothing. The models' and players' tests use FakeInstrument. */
class FakeExtProcessor : public RecordingInstrument<VTPluginExtAPI>
{
public:
    const juce::String getName() const override { return "fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

} // namespace vgk::test

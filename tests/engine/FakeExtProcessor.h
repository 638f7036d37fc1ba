#pragma once

#include "processor/VTPluginExtAPI.h"

#include <vector>

namespace vgk::test
{

/** A stand-in processor behind the extension interface: records what the engine side asks
    of it and renders nothing. */
class FakeExtProcessor : public VTPluginExtAPI
{
public:
    struct ParameterCall { int index; float value; bool notify; };

    std::vector<ParameterCall> parameterCalls;
    int renderBusyCalls = 0;
    int suspensions = 0;        // suspensions count: every true needs its false
    bool renderBusy = false;    // suspensions > 0

    void setParameterFromSource (int index, float value, VTAutomationControl*) override { parameterCalls.push_back ({ index, value, false }); }
    void setParameterNotifying (int index, float value, bool notify) override { parameterCalls.push_back ({ index, value, notify }); }
    bool setInstrumentDirectory (const juce::String&) override { return false; }
    void saveStateToFile (const juce::String&) override {}
    bool loadStateFromFile (const juce::String&) override { return false; }
    void setRenderBusy (bool busy) override
    {
        ++renderBusyCalls;
        suspensions += busy ? 1 : -1;
        renderBusy = suspensions > 0;
    }
    bool getSecondaryFlag() override { return false; }
    void renderMidiBuffer (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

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

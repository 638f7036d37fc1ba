#pragma once

#include "engine/VTInstrumentAPI.h"

#include <vector>

namespace vgk::test
{

/** The instrument operations of a stand-in processor: records what the engine side asks of it
    and renders nothing. `Base` is the interface it stands behind (VTInstrumentAPI for the
    models and players, the framework-facing VTPluginExtAPI in FakeExtProcessor.h). */
template <typename Base>
class RecordingInstrument : public Base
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
};

/** The stand-in instrument as the models and players see it, with no framework processor:
    it renders at the host's rate and never has an editor open. */
class FakeInstrument : public RecordingInstrument<VTInstrumentAPI>
{
public:
    double getRenderSampleRate() const noexcept override { return hostSampleRate; }
    bool hasActiveEditor() const noexcept override { return false; }
};

} // namespace vgk::test

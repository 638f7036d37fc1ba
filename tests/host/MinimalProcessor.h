/*
 * Answers the framework's queries with fixed, neutral values and keeps no data of its own, so a
 * derived class overrides just the calls its test depends on.
 */
#pragma once

// A stereo-output processor with nothing but the framework's required overrides, for the
// host's tests and benchmarks to derive their stand-in modules from.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vgk::test
{
class MinimalProcessor : public juce::AudioProcessor
{
public:
    // Declares an output bus and no input bus.
    MinimalProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())) {}

    const juce::String getName() const override { return "Minimal"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer as it came, so a derived class that should be silent must clear it.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    // Goes with createEditor returning null; override both together.
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Writes nothing, so settings survive a save and reload only if both state methods are
    // overridden.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace vgk::test

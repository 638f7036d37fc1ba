#pragma once

#include "fx/CircularBuffer.h"
#include "processor/VGKSubsystemLinks.h"

#include <functional>
#include <vector>

/** Effects that pass audio through unchanged: no effect is switched on, the microphone
    filters leave the signal alone and the two short delay lines of the output stage exist
    with their default length. Audio thread as VGKEffectsModule says; allocates nothing. */
class VGKPassThroughEffects final : public VGKEffectsModule
{
public:
    VGKPassThroughEffects();

    void highPass (float*, int) noexcept override {}
    void firstBiquad (float*, int) noexcept override {}
    CircularBufferMono& sideDelay() noexcept override { return side; }
    CircularBufferMono& doublingDelay() noexcept override { return doubling; }
    bool isActive() const noexcept override { return false; }
    void processBlock (float* const*, int) noexcept override {}
    void prepare (bool useDefaultRate) override;
    void setDelayTempo (double bpm, int denominator) noexcept override;

    double getDelayTempo() const noexcept { return delayTempo; }
    int getDelayDenominator() const noexcept { return delayDenominator; }

private:
    CircularBufferMono side, doubling;
    double delayTempo = 120.0;
    int delayDenominator = 4;
};

/** A preset library that knows one file at a time: loading reads the file as XML (at most
    maximumPresetBytes) and hands the document to the restore function; selecting remembers
    the path and its file name as the current preset. Message thread. */
class VGKFilePresetLibrary final : public VGKPresetLibrary
{
public:
    static constexpr juce::int64 maximumPresetBytes = 16 * 1024 * 1024;

    using RestoreFunction = std::function<bool (const juce::XmlElement&)>;

    VGKFilePresetLibrary (juce::String extension, RestoreFunction restore = {});

    bool loadPresetFile (const juce::String& path) override;
    void selectPresetByName (const juce::String& path, bool notify) override;
    juce::String getFileExtension() const override { return extension; }
    juce::String getCurrentPresetName() const override { return currentName; }
    void setCurrentPresetName (const juce::String& name) override { currentName = name; }

    juce::String getCurrentPresetPath() const { return currentPath; }

private:
    juce::String extension;
    RestoreFunction restore;
    juce::String currentName { "Preset" };
    juce::String currentPath;
};

/** Chord banks and strum patterns before the strummer's file formats exist: nothing loads,
    and the sequencer's commit is counted (tests read it). Message thread. */
class VGKEmptyStrummerContent final : public VGKStrummerContent
{
public:
    bool loadChordBank (const juce::String&) override { return false; }
    bool loadPatternSlot (int slot, const juce::String&) override;
    void commitPattern() override { ++commits; }

    int commits = 0;
    std::vector<int> slotsAsked;
};

#pragma once

#include "fx/CircularBuffer.h"
#include "processor/VGKSubsystemLinks.h"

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

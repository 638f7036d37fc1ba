#pragma once

#include "fx/CircularBuffer.h"
#include "processor/VGKSubsystemLinks.h"

/** A test's effects module that passes audio through unchanged and records the tempo it is
    given: no effect is switched on, the microphone filters leave the signal alone and the
    two short delay lines of the output stage exist with their default length. Audio thread
    as VGKEffectsModule says; allocates nothing. */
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

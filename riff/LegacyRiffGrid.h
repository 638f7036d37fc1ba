#pragma once

#include <juce_core/juce_core.h>

#include <utility>

/** The step grid of version 1 riff files (and of strum patterns): positions counted in steps
    of the file's quantize value, converted to ticks at 480 per quarter note.

    A quantize text whose denominator is not a positive number ("1/0", "1/") counts as "1/16",
    so every step has a length and nothing divides by zero.
    Threads: a plain value; any thread. */
class LegacyRiffGrid
{
public:
    LegacyRiffGrid (const juce::String& timeSignatureText, const juce::String& quantizeText, int measures);

    int stepsToTicks (int steps) const noexcept;
    /** (begin', max(begin', end')). */
    std::pair<int, int> stepsToTickRange (int beginStep, int endStep) const noexcept;

    /** Steps per measure of a time-signature name (8 for an unknown one). */
    static int stepsPerMeasure (const juce::String& timeSignatureText) noexcept;

    int denominator = 4, numerator = 4;
    int quantizeIndex = 4;
    int stepTicks = 120;
    int totalSteps = 0;
    float measureScale = 1.0f;
    juce::String timeSignatureText, quantizeText;

private:
    int quantizeDenominator = 16;
    bool triplet = false;
};

#pragma once

#include "engine/SRC.h"

#include <cstdint>
#include <vector>

/** Converts between any two rates with a Kaiser-windowed sinc kernel: the converter for host
    rates that no fixed chain covers (for example 22050, 37800, 50000 or 384000 Hz).

    Output frame j lies at input time j x inputRate / outputRate, computed exactly in integers
    so the ratio never drifts. The kernel is stretched by the ratio when the rate goes down,
    so the cutoff follows the lower Nyquist frequency and nothing folds back. The converter
    looks ahead by half the kernel length (its latency, in input frames).

    Threads: built off the audio thread; processed on the audio thread. Processing
    allocates nothing as long as each call asks for at most maxOutputPerCall frames.
*/
class SincResampler final : public SRC
{
public:
    SincResampler (int inputRate, int outputRate, int maxOutputPerCall);

    void processStereo (const float* const* input, int inCount, float* const* output, int outCount) override;
    void processMono (const float* input, int inCount, float* output, int outCount) override;
    int requiredInput (int outCount) const override;
    int maxRequiredInput (int outCount) const override;
    void reset() override;

    /** Input frames of look-ahead (latency). */
    int getLatencyInputFrames() const noexcept { return halfWidth; }

private:
    void append (int channel, const float* input, int inCount);
    void renderChannel (int channel, float* output, int outCount, std::int64_t firstOutput) const;
    void discardConsumedHistory();
    float kernel (double x) const noexcept;
    static float dot (const float* x, const float* w, int n) noexcept;
    static float dotLerp (const float* x, const float* w0, const float* w1, float f, int n) noexcept;
    std::int64_t inputTimeFloor (std::int64_t outputIndex) const noexcept;

    std::int64_t p = 1, q = 1;       // input frames per q output frames
    double stretch = 1.0;
    int halfWidth = 0;               // taps each side, in input frames
    static constexpr int baseHalfWidth = 32;
    static constexpr int tableResolution = 256;
    static constexpr double cutoff = 0.86;
    std::vector<float> table;        // prototype kernel on [0, baseHalfWidth]

    // Every output phase's taps are computed once (weights already divided by the stretch),
    // so each output is one dot product. A ratio with at most maxExactPhases phases gets one
    // table per phase; any other ratio interpolates between interpolatedPhases tables.
    static constexpr std::int64_t maxExactPhases = 1024;
    static constexpr int interpolatedPhases = 1024;
    std::vector<float> phaseTaps;    // [phase][tap], 2 x halfWidth taps per phase
    int tapsPerPhase = 0;
    bool exactPhases = true;

    std::vector<float> history[2];
    int historyCount = 0;
    std::int64_t historyStart = 0;   // absolute input index of history[.][0]
    std::int64_t consumed = 0;       // input frames received
    std::int64_t produced = 0;       // output frames made
    int maxOutput = 0;
};

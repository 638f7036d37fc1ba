#pragma once

#include "platform/ButterworthLowPass.h"

#include <memory>
#include <vector>

/** One stage of a sample-rate converter: turns inCount input frames into exactly outCount
    output frames, where inCount is what requiredInput (outCount) answered just before.

    Threads: built off the audio thread (prepare); processed on the audio thread only.
    Processing allocates nothing and takes no lock. State persists from call to call, so
    consecutive blocks join seamlessly.
*/
class SRC
{
public:
    virtual ~SRC() = default;

    virtual void processStereo (const float* const* input, int inCount, float* const* output, int outCount) = 0;
    virtual void processMono (const float* input, int inCount, float* output, int outCount) = 0;

    /** Input frames needed for the next outCount output frames (depends on the state). */
    virtual int requiredInput (int outCount) const = 0;

    /** The most input frames requiredInput can ask for outCount outputs, whatever the state
        (used to size buffers). */
    virtual int maxRequiredInput (int outCount) const = 0;

    virtual void reset() = 0;
};

/** First-order all-pass section: y = (x - y1) a + x1. Audio thread; no allocation. */
struct AllpassSection
{
    float y1 = 0.0f;
    float x1 = 0.0f;
    float a = 0.0f;

    float process (float x) noexcept
    {
        const float y = (x - y1) * a + x1;
        x1 = x;
        y1 = y;
        return y;
    }

    void reset() noexcept { y1 = 0.0f; x1 = 0.0f; }
};

/** Doubles the rate with the two-path half-band all-pass pair: each input frame gives the
    output pair (A(x), B(x)). An odd output count holds the last B(x) back and emits it first
    in the next call. */
class TwoXInterpolator final : public SRC
{
public:
    TwoXInterpolator();

    void processStereo (const float* const* input, int inCount, float* const* output, int outCount) override;
    void processMono (const float* input, int inCount, float* output, int outCount) override;
    int requiredInput (int outCount) const override;
    int maxRequiredInput (int outCount) const override;
    void reset() override;

    int getPending() const noexcept { return pending; }

private:
    void processChannel (int channel, const float* input, int inCount, float* output, int outCount, int pendingAtStart);

    static constexpr int sectionsPerPath = 2;
    AllpassSection pathA[2][sectionsPerPath];
    AllpassSection pathB[2][sectionsPerPath];
    float heldBack[2] = { 0.0f, 0.0f };
    int pending = 0;
};

/** A stage of the polyphase decimator's phase filters. */
class DirectFormBase
{
public:
    virtual ~DirectFormBase() = default;
    virtual float process (float x) noexcept = 0;
    virtual float lastOutput() const noexcept = 0;
    virtual void reset() noexcept = 0;
};

/** Two-tap FIR: y = b0 x + b1 x1. */
class DirectFormO1 final : public DirectFormBase
{
public:
    DirectFormO1 (float first, float second) : b0 (first), b1 (second) {}

    float process (float x) noexcept override
    {
        y = b0 * x + b1 * x1;
        x1 = x;
        return y;
    }

    float lastOutput() const noexcept override { return y; }
    void reset() noexcept override { x1 = 0.0f; y = 0.0f; }

private:
    float b0, b1, x1 = 0.0f, y = 0.0f;
};

/** FIR of any length: y = b0 x + sum of b(k) times the k-th most recent earlier input. */
class DirectForm final : public DirectFormBase
{
public:
    explicit DirectForm (std::vector<float> coefficients);

    float process (float x) noexcept override;
    float lastOutput() const noexcept override { return y; }
    void reset() noexcept override;

private:
    std::vector<float> b;       // b0 .. bn
    std::vector<float> delay;   // n earlier inputs, circular
    std::vector<float> products;
    int writeIndex = 0;
    float y = 0.0f;
};

/** The Butterworth low-pass the polyphase decimator runs at its raised rate. */
class SRCFilter
{
public:
    SRCFilter (double sampleRate, double cutoffHz, int order);
    virtual ~SRCFilter() = default;

    virtual void processMulti (int numSamples, float* const* channels, int numChannels) noexcept;
    virtual void processSingle (int numSamples, float* samples) noexcept;

    /** One sample of one channel (the decimator feeds its raised frames one at a time). */
    float processSample (int channel, float x) noexcept { return design.processSample (channel, x); }

    void reset() noexcept { design.reset(); }
    const vgk::platform::ButterworthLowPass& getDesign() const noexcept { return design; }

private:
    vgk::platform::ButterworthLowPass design;
};

/** Converts by L/M: each input frame is raised to L frames through the polyphase FIR built
    from the interleaved half-band table, the raised frames pass the Butterworth filter, and
    every M-th raised frame is kept. */
class PolyphaseDecimator final : public SRC
{
public:
    PolyphaseDecimator (int upFactor, int downFactor, std::shared_ptr<SRCFilter> filter);

    void processStereo (const float* const* input, int inCount, float* const* output, int outCount) override;
    void processMono (const float* input, int inCount, float* output, int outCount) override;
    int requiredInput (int outCount) const override;
    int maxRequiredInput (int outCount) const override;
    void reset() override;

    const std::vector<int>& getPhaseStart() const noexcept { return phaseStart; }
    const std::vector<int>& getInputsPerOutput() const noexcept { return inputsPerOutput; }

private:
    int requiredInputAt (int outCount, int phase) const;

    int L, M;
    std::vector<std::vector<std::unique_ptr<DirectFormBase>>> stages; // [channel][phase]
    std::vector<float> phaseOutputs[2];                                // [channel][phase]
    int k = 0;
    std::vector<int> phaseStart;
    std::vector<int> inputsPerOutput;
    std::shared_ptr<SRCFilter> filter;
};

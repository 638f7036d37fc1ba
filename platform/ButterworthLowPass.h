#pragma once

#include <array>

namespace vgk::platform
{

/** Butterworth low-pass of order 1 to 6 for up to two channels: the stand-in for the
    filter-design kit the Windows build used.

    The design is the bilinear transform (pre-warped at the cutoff) of the analogue
    Butterworth prototype, realised as a cascade of second-order sections (plus one
    first-order section for odd orders) in direct form II with double-precision state.
    The magnitude response is |H(f)|^2 = 1 / (1 + (tan(pi f/fs) / tan(pi fc/fs))^(2N)).

    Threads: setup on any thread while nothing processes; process on the audio thread.
    No allocation after construction, no lock.
*/
class ButterworthLowPass
{
public:
    static constexpr int maxOrder = 6;
    static constexpr int maxChannels = 2;

    ButterworthLowPass() = default;

    /** Designs the filter; returns false (and keeps the previous design) for a sample rate
        that is not positive, a cutoff outside (0, fs/2) or an order outside 1..6.
        A never-designed filter passes its input unchanged. The state is kept. */
    bool setup (double sampleRate, double cutoffHz, int order);

    /** Filters numChannels (at most 2) buffers in place, each channel through its own state. */
    void process (int numSamples, float* const* channels, int numChannels) noexcept;

    /** Filters one channel's buffer in place through that channel's state. */
    void processChannel (int channel, float* samples, int numSamples) noexcept;

    /** Filters one sample of one channel. */
    float processSample (int channel, float x) noexcept;

    /** Clears the state, keeps the design. */
    void reset() noexcept;

    /** Magnitude (linear) of the current design at a frequency, for checks and drawing. */
    double magnitudeAt (double frequencyHz) const noexcept;

    int getOrder() const noexcept { return order; }

private:
    struct Section
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };

    struct State
    {
        double w1 = 0, w2 = 0;
    };

    static constexpr int maxSections = (maxOrder + 1) / 2;

    std::array<Section, maxSections> sections {};
    std::array<std::array<State, maxSections>, maxChannels> state {};
    int numSections = 0;
    int order = 0;
    double designRate = 0.0;
};

} // namespace vgk::platform

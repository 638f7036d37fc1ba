#pragma once

#include "fx/BandFilterDesign.h"

#include <array>
#include <complex>

namespace vgk
{

/** A two-channel Butterworth-family filter (low-pass, high-pass or band-pass, order 1..6)
    in direct form II sections, whose parameter changes glide over a fixed 2048 samples.

    Parameters are addressed by id, as the equaliser does:
      0 sample rate (44100), 7 order (2), 1 cutoff or centre frequency in Hz (2000), and
      2 resonance Q (1) for the low-pass and high-pass, or 4 bandwidth in Hz (1720) for the
      band-pass. Values in brackets are the defaults a parameter set starts from.

    The first applied set takes effect at once. Every later one becomes the target of a
    2048-sample transition (not scaled with the rate): during process and processMono every
    parameter moves linearly from the values in force to the target and the filter is
    designed anew for every sample; a new set during a transition restarts it from the values
    reached. processChannel always runs the target design and does not advance the glide.
    Before the first applied set the filter passes audio unchanged.

    Threads: the owner serialises retuning against processing (the equaliser's lock, or
    the audio thread itself). Nothing here allocates, locks or does I/O; a decaying tail
    is flushed to zero before it reaches denormal numbers.
*/
class SmoothedBandFilter
{
public:
    static constexpr int numChannels = 2;
    static constexpr int transitionSamples = 2048;

    static constexpr int idSampleRate = 0;
    static constexpr int idFrequency = 1;
    static constexpr int idQ = 2;
    static constexpr int idBandwidthHz = 4;
    static constexpr int idOrder = 7;

    static constexpr int numParameters = 4;

    /** The values of a parameter set, in the design's own slot order (see slotOf). */
    using ParameterSet = std::array<double, numParameters>;

    explicit SmoothedBandFilter (BandFilterShape shape) noexcept;

    BandFilterShape getShape() const noexcept { return shape; }

    /** The slot of a parameter id in a ParameterSet, or -1 when the design has no such id. */
    int slotOf (int parameterId) const noexcept;

    ParameterSet getDefaultParameters() const noexcept;

    /** The target values (the defaults before the first set is applied). */
    const ParameterSet& getParameters() const noexcept { return target; }

    /** A target value by id; 0 when the design has no such id. */
    double getParameter (int parameterId) const noexcept;

    /** Applies a set as described above. A set the design cannot use (a non-finite value, a
        sample rate not above 0) is ignored as a whole. */
    void applyParameters (const ParameterSet& values) noexcept;

    /** Sets one parameter of the target set and applies it; does nothing for an id the
        design lacks. */
    void setParameter (int parameterId, double value) noexcept;

    /** Smoothed processing of both channels in place. */
    void process (int numSamples, float* const* channels) noexcept;

    /** Smoothed processing of one buffer in place with the first channel's state. */
    void processMono (int numSamples, float* samples) noexcept;

    /** One channel (0 or 1) from input to output with the target design, no glide. */
    void processChannel (int channel, const float* input, float* output, int numSamples) noexcept;

    /** The complex response of the target design at a normalised frequency (cycles per
        sample); the identity before the first applied set. */
    std::complex<double> response (double normalisedFrequency) const noexcept;

    /** Clears both channels' states; the design and any running transition stay. */
    void reset() noexcept;

    /** Back to the state of a new filter: no parameters applied (so the next set takes
        effect at once, without a glide), defaults as targets, states cleared. Lets an owner
        reuse a pooled filter as if it had just been created, without allocating. */
    void restart() noexcept;

    bool hasParameters() const noexcept { return applied; }
    int getRemainingTransitionSamples() const noexcept { return remaining; }
    const BandFilterCascade& getTargetDesign() const noexcept { return targetDesign; }

private:
    struct SectionState
    {
        double w1 = 0.0, w2 = 0.0;
    };

    using ChannelState = std::array<SectionState, BandFilterCascade::maxSections>;

    BandFilterSettings toSettings (const ParameterSet& values) const noexcept;
    void useSections (int count) noexcept;
    void glideOneStep() noexcept;
    int processTransition (int numSamples, float* const* channels, int numChannelsToRun) noexcept;

    static float runCascade (const BandFilterCascade& design, ChannelState& state, float x) noexcept;

    const BandFilterShape shape;
    std::array<int, numParameters> ids {};

    ParameterSet target {}, current {};
    BandFilterCascade targetDesign, transitionDesign;
    std::array<ChannelState, numChannels> states {};
    int liveSections = 0;
    int remaining = 0;
    bool applied = false;
};

} // namespace vgk

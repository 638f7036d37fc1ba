#pragma once

#include <array>
#include <complex>

namespace vgk
{

/** The three smoothly retunable Butterworth-family responses of the effects chain. */
enum class BandFilterShape
{
    LowPass,
    HighPass,
    BandPass
};

/** One direct-form second-order section, coefficients divided by a0. A first-order
    section has b2 = a2 = 0. */
struct BandFilterSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** A designed filter: a cascade of at most six second-order sections (an order-6
    band-pass needs six). */
struct BandFilterCascade
{
    static constexpr int maxSections = 6;

    std::array<BandFilterSection, maxSections> sections {};
    int numSections = 0;

    /** The complex response at a normalised frequency (cycles per sample). An empty
        cascade is the identity. */
    std::complex<double> response (double normalisedFrequency) const noexcept;
};

/** What a design needs. The order is truncated and limited to 1..6. */
struct BandFilterSettings
{
    double sampleRate = 44100.0;
    double order = 2.0;
    double frequencyHz = 2000.0;   ///< cutoff, or the band-pass centre
    double q = 1.0;                ///< resonance of the low-pass and high-pass
    double bandwidthHz = 1720.0;   ///< band-pass width between its edges
};

/** The Q the band-pass design always uses. */
constexpr double bandPassPrototypeQ = 0.7071;

/** Designs a filter of the given shape into out, without allocating.

    The analog prototype of order N with resonance Q:
      - N = 1: one real pole at -1;
      - N >= 2: the first conjugate pair at (-1/tan t, +-1) with t = pi - (3pi/4 - 0.225pi (Q-1)/39)
        for Q >= 1, and at (-1, +-tan t) with t = pi - (3pi/4 + 0.225pi (1/Q-1)/49) for Q < 1;
        so Q 1 gives (-1, +-1) and larger Q moves the pair toward the imaginary axis;
      - the further pairs k = 1 .. N/2-1 at radius sqrt 2 and angle pi/2 + (2k+1) pi/(2N);
      - for odd N one more real pole at -1; all zeros at infinity.
    The low-pass and high-pass map it to the cutoff pre-warped with tan (pi f/fs), the
    band-pass to the pre-warped band edges (centre -+ half the bandwidth); the bilinear
    transform then gives sections normalised to unity gain at DC (low-pass), Nyquist
    (high-pass) or the band centre (band-pass, each section on its own).

    Outside input is made safe here rather than trusted: Q is limited to 0.02..40, where the
    first pair stays a damped pair in the left half-plane (above about 44 it would cross into
    the right half-plane and the filter would blow up); frequencies and band edges are kept
    inside 1e-6 fs .. 0.4999 fs; a band narrower than a millionth of its lower edge is widened
    to that. Returns false and leaves out untouched when a setting is not finite or the
    sample rate is not above zero.
*/
bool designBandFilter (BandFilterShape shape, const BandFilterSettings& settings, BandFilterCascade& out) noexcept;

} // namespace vgk

#pragma once

/** The cookbook design a RBJBiquad can take; the numbers are kept from the design kit
    (kinds 2 to 5 are not used by this product). */
enum class RBJDesignKind : int
{
    LowPass   = 0,
    HighPass  = 1,
    Peaking   = 6,
    LowShelf  = 7,
    HighShelf = 8
};

/** One second-order section in double precision, direct form I, with the cookbook
    designs (low-pass, high-pass, peak, low shelf, high shelf).

    Threads: none of its own; the owner designs and processes it on one thread at a time.
    processSample and reset never allocate. A section that was never designed outputs
    silence (all coefficients are zero).
*/
class RBJBiquad
{
public:
    RBJBiquad() = default;
    virtual ~RBJBiquad() = default;

    /** Clears the last two inputs and outputs; the coefficients stay. */
    virtual void reset() noexcept;

    /** y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, then shifts the state. An output too small
        to matter (below 1e-30) is stored and returned as zero, so that a decaying tail never
        turns into denormal numbers that stall the audio thread. */
    virtual double processSample (double x) noexcept
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;

        if (y < 1.0e-30 && y > -1.0e-30)
            y = 0.0;

        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Computes the five coefficients (divided by a0) of the given kind and stores the
        sample rate; the state is not touched, so a running section retunes without a reset.
        A kind number outside the five designs nothing. */
    void design (RBJDesignKind kind, double frequencyHz, double sampleRate, double Q, double gainDb) noexcept;

    /** 20 log10 |H(e^jw)| at w radians per sample, in single precision (it only feeds
        drawing), floored at -100; -100 when the magnitude is zero or undefined. */
    float getMagnitudeDb (float w) const noexcept;

    /** Copies the coefficients and the design rate of another section (not its state). */
    void copyCoefficientsFrom (const RBJBiquad& other) noexcept;

    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    float sampleRate = 44100.0f;
};

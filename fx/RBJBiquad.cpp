/*
 * Turns a filter kind, frequency, Q and gain into the five coefficients that the recursion in
 * processSample runs on, and evaluates the resulting response for drawing. design and
 * copyCoefficientsFrom write only coefficients and the rate, while reset writes only the sample
 * history, so either half can change without disturbing the other. Design maths is in double
 * precision, the response in single.
 */
#include "fx/RBJBiquad.h"

#include <cmath>
#include <limits>

void RBJBiquad::reset() noexcept
{
    y1 = y2 = x1 = x2 = 0.0;
}

void RBJBiquad::design (RBJDesignKind kind, double frequencyHz, double rate, double Q, double gainDb) noexcept
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // Radians per sample: 1000 Hz at 48000 gives about 0.131. Frequencies strictly between 0 and
    // half the rate keep sn above zero, which the peaking case divides by.
    const double w0 = twoPi * frequencyHz / rate;
    const double sn = std::sin (w0);
    const double cs = std::cos (w0);

    // Worked out in locals first, so an unknown kind returns with the previous design intact.
    double nb0, nb1, nb2, na0, na1, na2;

    switch (kind)
    {
        case RBJDesignKind::LowPass:
        {
            const double alpha = sn / (2.0 * Q);
            nb0 = (1.0 - cs) * 0.5;
            // The numerator sums to 2(1 - cs), as does the denominator, so the gain at 0 Hz is
            // exactly 1.
            nb1 = 1.0 - cs;
            nb2 = (1.0 - cs) * 0.5;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cs;
            na2 = 1.0 - alpha;
            break;
        }

        case RBJDesignKind::HighPass:
        {
            const double alpha = sn / (2.0 * Q);
            nb0 = (1.0 + cs) * 0.5;
            nb1 = -(1.0 + cs);
            nb2 = (1.0 + cs) * 0.5;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cs;
            na2 = 1.0 - alpha;
            break;
        }

        case RBJDesignKind::Peaking:
        {
            // Bandwidth form: 1/Q octaves between the half-gain points.
            const double A = std::pow (10.0, gainDb / 40.0);
            const double alpha = sn * std::sinh (std::log (2.0) / (2.0 * Q) * w0 / sn);
            // At w0 the gain is (alpha * A) / (alpha / A) = A * A, hence the 40 in A: +12 dB gives
            // A = 1.995 and a gain of 3.98. At 0 dB both polynomials match and the signal passes
            // unchanged.
            nb0 = 1.0 + alpha * A;
            nb1 = -2.0 * cs;
            nb2 = 1.0 - alpha * A;
            na0 = 1.0 + alpha / A;
            na1 = -2.0 * cs;
            na2 = 1.0 - alpha / A;
            break;
        }

        case RBJDesignKind::LowShelf:
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            const double beta = std::sqrt (A) / Q * sn;
            // Gain is A * A at 0 Hz and 1 at half the rate.
            nb0 = A * ((A + 1.0) - (A - 1.0) * cs + beta);
            nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
            nb2 = A * ((A + 1.0) - (A - 1.0) * cs - beta);
            na0 = (A + 1.0) + (A - 1.0) * cs + beta;
            na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
            na2 = (A + 1.0) + (A - 1.0) * cs - beta;
            break;
        }

        case RBJDesignKind::HighShelf:
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            const double beta = std::sqrt (A) / Q * sn;
            // The low shelf mirrored: cs and the middle terms change sign, which swaps the two
            // ends of the spectrum.
            nb0 = A * ((A + 1.0) + (A - 1.0) * cs + beta);
            nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
            nb2 = A * ((A + 1.0) + (A - 1.0) * cs - beta);
            na0 = (A + 1.0) - (A - 1.0) * cs + beta;
            na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
            na2 = (A + 1.0) - (A - 1.0) * cs - beta;
            break;
        }

        default:
            return;
    }

    sampleRate = (float) rate;
    // processSample and getMagnitudeDb both take a0 as 1, so everything is divided by it here.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

float RBJBiquad::getMagnitudeDb (float w) const noexcept
{
    const float cw = std::cos (w), sw = std::sin (w);
    const float c2 = std::cos (2.0f * w), s2 = std::sin (2.0f * w);

    const float fb0 = (float) b0, fb1 = (float) b1, fb2 = (float) b2;
    const float fa1 = (float) a1, fa2 = (float) a2;

    // e^{-jw} = cos w - j sin w
    const float nRe = fb0 + fb1 * cw + fb2 * c2;
    const float nIm = -(fb1 * sw + fb2 * s2);
    const float dRe = 1.0f + fa1 * cw + fa2 * c2;
    const float dIm = -(fa1 * sw + fa2 * s2);

    const float denominator = dRe * dRe + dIm * dIm;
    float m = std::numeric_limits<float>::quiet_NaN();

    if (denominator != 0.0f && std::isfinite (denominator))
    {
        // Complex division N / D, done by multiplying with the conjugate of D.
        const float hRe = (nRe * dRe + nIm * dIm) / denominator;
        const float hIm = (nIm * dRe - nRe * dIm) / denominator;
        m = std::hypot (hRe, hIm);
    }

    // Written as a negation so that NaN, which fails every comparison, also lands on the floor.
    if (! (m > 0.0f))
        return -100.0f;

    const float db = 20.0f * std::log10 (m);
    return db < -100.0f ? -100.0f : db;
}

void RBJBiquad::copyCoefficientsFrom (const RBJBiquad& other) noexcept
{
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
    sampleRate = other.sampleRate;
}

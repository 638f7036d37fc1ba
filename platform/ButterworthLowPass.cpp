/*
 * Turns an order and a cutoff into a chain of second-order sections and runs samples through it.
 * setup() fills the coefficients, processSample() feeds each section's output to the next with a
 * state per channel and section, and magnitudeAt() evaluates the same coefficients without
 * touching that state. Every section has a gain of 1 at 0 Hz, so the chain needs no overall gain.
 */
#include "platform/ButterworthLowPass.h"

#include <cmath>
#include <complex>

namespace vgk::platform
{

bool ButterworthLowPass::setup (double sampleRate, double cutoffHz, int newOrder)
{
    // Written as negated comparisons so that a NaN is refused too. Nothing has been stored yet, so
    // the previous design stays whole.
    if (! (sampleRate > 0.0) || ! (cutoffHz > 0.0) || ! (cutoffHz < 0.5 * sampleRate)
        || newOrder < 1 || newOrder > maxOrder)
        return false;

    const double pi = 3.14159265358979323846;
    const double w0 = 2.0 * pi * cutoffHz / sampleRate;
    const double cs = std::cos (w0);
    const double sn = std::sin (w0);

    int s = 0;

    // Conjugate pole pairs: each is a second-order low-pass with the pair's Q, bilinear
    // transformed with pre-warping at the cutoff.
    for (int k = 0; k < newOrder / 2; ++k)
    {
        // The angle sets the pair's Q. Order 2 gives pi/4 and Q 0.707; order 4 gives pi/8 and 3
        // pi/8, so Q 1.307 and 0.541.
        const double theta = pi * (2.0 * k + 1.0) / (2.0 * newOrder);
        const double q = 1.0 / (2.0 * std::sin (theta));
        const double alpha = sn / (2.0 * q);
        const double a0 = 1.0 + alpha;

        Section& sec = sections[(size_t) s++];
        sec.b0 = (1.0 - cs) * 0.5 / a0;
        sec.b1 = (1.0 - cs) / a0;
        sec.b2 = sec.b0;
        sec.a1 = -2.0 * cs / a0;
        sec.a2 = (1.0 - alpha) / a0;
    }

    // The real pole of an odd order: first-order section.
    if (newOrder % 2 == 1)
    {
        // At a cutoff of a quarter of the sample rate k is 1, giving b0 = b1 = 0.5 and a1 = 0. The
        // zero b2 and a2 let processSample() treat this section like the others.
        const double k = std::tan (0.5 * w0);
        Section& sec = sections[(size_t) s++];
        sec.b0 = k / (1.0 + k);
        sec.b1 = sec.b0;
        sec.b2 = 0.0;
        sec.a1 = (k - 1.0) / (k + 1.0);
        sec.a2 = 0.0;
    }

    numSections = s;
    order = newOrder;
    designRate = sampleRate;
    return true;
}

float ButterworthLowPass::processSample (int channel, float xIn) noexcept
{
    // The channel is not checked here: it must be 0 or 1. processChannel() checks it for whole
    // buffers.
    auto& st = state[(size_t) channel];
    double x = xIn;

    for (int i = 0; i < numSections; ++i)
    {
        const Section& sec = sections[(size_t) i];
        State& z = st[(size_t) i];
        double w = x - sec.a1 * z.w1 - sec.a2 * z.w2;

        // A decaying tail is cut far below audibility, before it turns denormal and slows
        // the thread down (the caller may not have set flush-to-zero).
        if (std::abs (w) < 1.0e-30)
            w = 0.0;

        x = sec.b0 * w + sec.b1 * z.w1 + sec.b2 * z.w2;
        // w2 must take the old w1 before w1 is overwritten.
        z.w2 = z.w1;
        z.w1 = w;
    }

    // Values this small are zeroed before the conversion, since a double that is still normal can
    // become a denormal float.
    return std::abs (x) < 1.0e-30 ? 0.0f : static_cast<float> (x);
}

void ButterworthLowPass::processChannel (int channel, float* samples, int numSamples) noexcept
{
    if (channel < 0 || channel >= maxChannels || samples == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (channel, samples[i]);
}

void ButterworthLowPass::process (int numSamples, float* const* channels, int numChannels) noexcept
{
    for (int c = 0; c < numChannels && c < maxChannels; ++c)
        processChannel (c, channels[c], numSamples);
}

void ButterworthLowPass::reset() noexcept
{
    for (auto& ch : state)
        for (auto& z : ch)
            z = {};
}

double ButterworthLowPass::magnitudeAt (double frequencyHz) const noexcept
{
    // Matches processSample(), which passes its input through while there are no sections.
    if (numSections == 0 || designRate <= 0.0)
        return 1.0;

    const double w = 2.0 * 3.14159265358979323846 * frequencyHz / designRate;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h (1.0, 0.0);

    for (int i = 0; i < numSections; ++i)
    {
        const Section& sec = sections[(size_t) i];
        h *= (sec.b0 + sec.b1 * z1 + sec.b2 * z2) / (1.0 + sec.a1 * z1 + sec.a2 * z2);
    }

    return std::abs (h);
}

} // namespace vgk::platform

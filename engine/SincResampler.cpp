/*
 * Converts audio from one sample rate to another with a windowed-sinc filter. The constructor
 * reduces the rates to a ratio p/q and tabulates the filter taps for each fractional position. The
 * caller asks requiredInput how many frames the next block needs, then passes them to a process
 * call, which appends them to the history, renders and drops frames no later output reads.
 * Positions are absolute frame indices, so blocks join without a seam, and historyStart +
 * historyCount equals consumed between calls.
 */
#include "engine/SincResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace
{
// Sums the power series of the modified Bessel function I0, each term made from the last by y /
// k². It stops once a term no longer changes a double; for x = 2, y is 1 and the sum runs 1 + 1 +
// 0.25 + 0.0278...
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double y = x * x * 0.25;
    for (int k = 1; k < 64; ++k)
    {
        term *= y / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}
} // namespace

SincResampler::SincResampler (int inputRate, int outputRate, int maxOutputPerCall)
{
    inputRate = std::max (1, inputRate);
    outputRate = std::max (1, outputRate);
    // 44100 to 48000 has gcd 300, giving p = 147 and q = 160: output k lies at input time k * 147
    // / 160.
    const auto g = std::gcd ((std::int64_t) inputRate, (std::int64_t) outputRate);
    p = inputRate / g;
    q = outputRate / g;

    // When downsampling, the kernel widens by p/q, which lowers its cutoff to suit the output's
    // Nyquist; upsampling keeps 1.
    stretch = std::max (1.0, (double) p / (double) q);
    halfWidth = (int) std::ceil (baseHalfWidth * stretch);
    maxOutput = std::max (1, maxOutputPerCall);

    // Prototype: sinc at the cutoff (relative to the lower Nyquist), Kaiser window (beta 9).
    const double pi = 3.14159265358979323846;
    const double beta = 9.0;
    const double i0Beta = besselI0 (beta);
    const int n = baseHalfWidth * tableResolution;
    table.resize ((size_t) n + 2);
    for (int i = 0; i <= n; ++i)
    {
        const double u = (double) i / tableResolution;
        const double r = u / baseHalfWidth;
        const double w = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / i0Beta;
        const double s = u == 0.0 ? 1.0 : std::sin (pi * cutoff * u) / (pi * cutoff * u);
        table[(size_t) i] = (float) (cutoff * s * w);
    }
    table[(size_t) n + 1] = 0.0f;

    tapsPerPhase = 2 * halfWidth;
    exactPhases = q <= maxExactPhases;
    // Interpolation reads row i0 and the one after it, so the table needs one extra row, for a
    // fraction of exactly 1.
    const std::int64_t tables = exactPhases ? q : (std::int64_t) interpolatedPhases + 1;
    phaseTaps.resize ((size_t) (tables * tapsPerPhase));
    for (std::int64_t ph = 0; ph < tables; ++ph)
    {
        const double frac = exactPhases ? (double) ph / (double) q : (double) ph / interpolatedPhases;
        // Tap halfWidth - 1 falls on the input frame at or just before the output time. Dividing
        // by stretch keeps the gain at one for the widened kernel.
        for (int t = 0; t < tapsPerPhase; ++t)
            phaseTaps[(size_t) (ph * tapsPerPhase + t)] = (float) (kernel ((double) (t - halfWidth + 1) - frac) / stretch);
    }

    // Holds the frames kept between calls plus the most input a block of maxOutput frames can ask
    // for.
    const int capacity = 2 * halfWidth + 2 + maxRequiredInput (maxOutput);
    history[0].assign ((size_t) capacity, 0.0f);
    history[1].assign ((size_t) capacity, 0.0f);
    reset();
}

void SincResampler::reset()
{
    std::fill (history[0].begin(), history[0].end(), 0.0f);
    std::fill (history[1].begin(), history[1].end(), 0.0f);
    // The frames before the first input count as silence.
    historyStart = -halfWidth;
    historyCount = halfWidth;
    consumed = 0;
    produced = 0;
}

// Integer arithmetic keeps long streams free of drift: with 147/160, output 100 gives 14700 / 160
// = 91, remainder 140.
std::int64_t SincResampler::inputTimeFloor (std::int64_t outputIndex) const noexcept
{
    return (outputIndex * p) / q;
}

int SincResampler::requiredInput (int outCount) const
{
    if (outCount <= 0)
        return 0;

    // The last output of the block reads halfWidth frames past its own floor position; frames
    // already consumed are subtracted.
    const std::int64_t lastNeeded = inputTimeFloor (produced + outCount - 1) + halfWidth;
    return (int) std::max<std::int64_t> (0, lastNeeded + 1 - consumed);
}

int SincResampler::maxRequiredInput (int outCount) const
{
    if (outCount <= 0)
        return 0;

    return (int) (((std::int64_t) outCount * p + q - 1) / q) + 2 * halfWidth + 2;
}

// Interpolates linearly in the one-sided prototype table; x is in input frames, and beyond the
// table's reach the result is zero.
float SincResampler::kernel (double x) const noexcept
{
    const double u = std::abs (x) / stretch * tableResolution;
    const int i = (int) u;
    if (i >= baseHalfWidth * tableResolution)
        return 0.0f;
    const float f = (float) (u - i);
    return table[(size_t) i] + f * (table[(size_t) i + 1] - table[(size_t) i]);
}

float SincResampler::dot (const float* x, const float* w, int n) noexcept
{
    // Eight partial sums, so the compiler can keep them in vector registers.
    float acc[8] = {};
    int t = 0;
    for (; t + 8 <= n; t += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += x[t + k] * w[t + k];

    float sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    for (; t < n; ++t)
        sum += x[t] * w[t];
    return sum;
}

// Blends the weights of two neighbouring phase rows inside the loop, so the history is walked only
// once.
float SincResampler::dotLerp (const float* x, const float* w0, const float* w1, float f, int n) noexcept
{
    float acc[8] = {};
    int t = 0;
    for (; t + 8 <= n; t += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += x[t + k] * (w0[t + k] + f * (w1[t + k] - w0[t + k]));

    float sum = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
    for (; t < n; ++t)
        sum += x[t] * (w0[t] + f * (w1[t] - w0[t]));
    return sum;
}

// Writes at historyCount without advancing it, so the caller can fill both channels at the same
// offset first.
void SincResampler::append (int ch, const float* input, int inCount)
{
    auto& h = history[ch];
    const int room = (int) h.size() - historyCount;
    const int n = std::min (inCount, room);   // never past the buffer
    if (n > 0)
        std::memcpy (h.data() + historyCount, input, sizeof (float) * (size_t) n);
}

void SincResampler::renderChannel (int ch, float* output, int outCount, std::int64_t firstOutput) const
{
    const float* h = history[ch].data();
    const std::int64_t available = historyStart + historyCount; // one past the last input index
    const double invStretch = 1.0 / stretch;

    const std::int64_t num0 = firstOutput * p;
    std::int64_t fl = num0 / q;
    std::int64_t phase = num0 % q;
    const std::int64_t stepWhole = p / q;
    const std::int64_t stepPart = p % q;

    for (int o = 0; o < outCount; ++o)
    {
        if (o > 0)
        {
            // Steps position without a division per output: at 147/160 the phases run 0, 147, then
            // 294 - 160 = 134 with fl raised to 1.
            fl += stepWhole;
            phase += stepPart;
            if (phase >= q)
            {
                phase -= q;
                ++fl;
            }
        }

        const std::int64_t base = fl - halfWidth + 1;

        // The fast path needs all 2 * halfWidth taps, from base to fl + halfWidth, inside the
        // history.
        if (base >= historyStart && fl + halfWidth < available)
        {
            const float* x = h + (base - historyStart);

            if (exactPhases)
            {
                output[o] = dot (x, phaseTaps.data() + phase * tapsPerPhase, tapsPerPhase);
            }
            else
            {
                const double pos = (double) phase / (double) q * interpolatedPhases;
                // The clamp keeps row i0 + 1 within the table should rounding bring pos up to
                // interpolatedPhases.
                const int i0 = std::min ((int) pos, interpolatedPhases - 1);
                const float* w0 = phaseTaps.data() + (std::int64_t) i0 * tapsPerPhase;
                output[o] = dotLerp (x, w0, w0 + tapsPerPhase, (float) (pos - i0), tapsPerPhase);
            }
            continue;
        }

        // Near the edges of the history (never in steady operation): taps one by one.
        const double frac = (double) phase / (double) q;
        double sum = 0.0;
        // Taps outside the history are skipped and so count as silence, which is what too little
        // input produces.
        const std::int64_t first = std::max (fl - halfWidth + 1, historyStart);
        const std::int64_t last = std::min (fl + halfWidth, available - 1);

        for (std::int64_t i = first; i <= last; ++i)
            sum += (double) h[i - historyStart] * kernel ((double) (i - fl) - frac);

        output[o] = (float) (sum * invStretch);
    }
}

void SincResampler::discardConsumedHistory()
{
    // The next output reads nothing older than this frame. Moving start and count by the same
    // amount leaves the end of the history unchanged.
    const std::int64_t keepFrom = std::max (historyStart, inputTimeFloor (produced) - halfWidth + 1);
    const int drop = (int) std::min<std::int64_t> (keepFrom - historyStart, historyCount);
    if (drop <= 0)
        return;

    const int remain = historyCount - drop;
    for (auto& h : history)
        std::memmove (h.data(), h.data() + drop, sizeof (float) * (size_t) remain);

    historyCount = remain;
    historyStart += drop;
}

void SincResampler::processStereo (const float* const* input, int inCount, float* const* output, int outCount)
{
    const int room = (int) history[0].size() - historyCount;
    // Input beyond the free room is not stored, and consumed counts only what was.
    const int n = std::max (0, std::min (inCount, room));
    append (0, input[0], n);
    append (1, input[1], n);
    historyCount += n;
    consumed += n;

    renderChannel (0, output[0], outCount, produced);
    renderChannel (1, output[1], outCount, produced);
    produced += outCount;
    discardConsumedHistory();
}

// Only channel 0 receives input while the shared counters advance, so call reset() before
// switching to processStereo.
void SincResampler::processMono (const float* input, int inCount, float* output, int outCount)
{
    const int room = (int) history[0].size() - historyCount;
    const int n = std::max (0, std::min (inCount, room));
    append (0, input, n);
    historyCount += n;
    consumed += n;

    renderChannel (0, output, outCount, produced);
    produced += outCount;
    discardConsumedHistory();
}

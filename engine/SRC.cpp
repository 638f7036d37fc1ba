/*
 * Changes the sample rate of mono or stereo audio in blocks, by a factor of two upwards or by the
 * ratio L / M. TwoXInterpolator sends each input through two filter chains and takes one output
 * from each. PolyphaseDecimator feeds each input to L FIR branches, runs their outputs through an
 * SRCFilter as one faster stream and picks samples from it. Both carry state between blocks
 * (pending and heldBack, or the phase k), so requiredInput must be asked just before the process
 * call it is meant for.
 */
#include "engine/SRC.h"

#include "engine/SRCCoefficients.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
TwoXInterpolator::TwoXInterpolator()
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int s = 0; s < sectionsPerPath; ++s)
        {
            pathA[ch][s].a = halfBandAllpassPaths[0][(size_t) s];
            pathB[ch][s].a = halfBandAllpassPaths[1][(size_t) s];
        }
    }
}

int TwoXInterpolator::requiredInput (int outCount) const
{
    // A held-back sample serves the first output, and each input gives two more. Five outputs need
    // 3 inputs with nothing pending, but only 2 with one pending.
    const int n = outCount - pending;
    return n <= 0 ? 0 : (n + 1) / 2;
}

int TwoXInterpolator::maxRequiredInput (int outCount) const
{
    return outCount <= 0 ? 0 : (outCount + 1) / 2;
}

void TwoXInterpolator::processChannel (int ch, const float* input, int inCount, float* output,
                                       int outCount, int pendingAtStart)
{
    int o = 0;
    int n = outCount;

    // The held sample is the second half of an earlier call's final pair, so it must come out
    // first.
    if (pendingAtStart != 0 && n > 0)
    {
        output[o++] = heldBack[ch];
        --n;
    }

    auto& a = pathA[ch];
    auto& b = pathB[ch];

    int i = 0;
    for (; i < inCount && n >= 2; ++i)
    {
        const float x = input[i];
        output[o++] = a[1].process (a[0].process (x));
        output[o++] = b[1].process (b[0].process (x));
        n -= 2;
    }

    // One output is left, but both chains must take the input to keep their states in step. The
    // second result waits in heldBack for the next call.
    if (i < inCount && n == 1)
    {
        const float x = input[i];
        output[o++] = a[1].process (a[0].process (x));
        heldBack[ch] = b[1].process (b[0].process (x));
        --n;
    }

    // Fewer inputs than asked for: the rest is silence rather than stale memory.
    for (; n > 0; --n)
        output[o++] = 0.0f;
}

// Repeats the counting of processChannel without the audio, so the two must change together.
// Example with one pending, 2 inputs and 4 outputs: the held sample leaves 3, one pair leaves 1,
// and the second input fills it, so a sample is held back again.
static int pendingAfter (int pendingAtStart, int inCount, int outCount)
{
    int n = outCount;
    if (pendingAtStart != 0 && n > 0)
        --n;

    if (n <= 0)
        return (pendingAtStart != 0 && outCount == 0) ? 1 : 0;

    // Every full pair consumes one input; an odd remainder with an input left holds one back.
    const int pairs = std::min (inCount, n / 2);
    return (n - 2 * pairs == 1 && pairs < inCount) ? 1 : 0;
}

void TwoXInterpolator::processStereo (const float* const* input, int inCount, float* const* output, int outCount)
{
    const int p = pending;
    processChannel (0, input[0], inCount, output[0], outCount, p);
    processChannel (1, input[1], inCount, output[1], outCount, p);
    pending = pendingAfter (p, inCount, outCount);
}

void TwoXInterpolator::processMono (const float* input, int inCount, float* output, int outCount)
{
    const int p = pending;
    // Only channel 0 moves on, though pending counts for both, so heldBack[1] keeps its value from
    // before.
    processChannel (0, input, inCount, output, outCount, p);
    pending = pendingAfter (p, inCount, outCount);
}

void TwoXInterpolator::reset()
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& s : pathA[ch]) s.reset();
        for (auto& s : pathB[ch]) s.reset();
        heldBack[ch] = 0.0f;
    }
    pending = 0;
}

// ---------------------------------------------------------------------------------------------
DirectForm::DirectForm (std::vector<float> coefficients)
    : b (std::move (coefficients))
{
    // Guarantees b[0], and keeps size() - 1 below from wrapping round.
    if (b.empty())
        b.push_back (0.0f);

    const size_t n = b.size() - 1;
    delay.assign (n, 0.0f);
    products.assign (n, 0.0f);
    writeIndex = (int) n / 2;
}

float DirectForm::process (float x) noexcept
{
    const int n = (int) delay.size();
    float sum = b[0] * x;

    for (int k = 1; k <= n; ++k)
    {
        // writeIndex marks the newest past sample and older ones follow it round the ring, so this
        // reads the input from k calls ago. With n = 0 the loop does not run, and the modulo never
        // divides by zero.
        const float p = b[(size_t) k] * delay[(size_t) ((writeIndex + k - 1) % n)];
        products[(size_t) k - 1] = p;
        sum += p;
    }

    if (n > 0)
    {
        writeIndex = writeIndex == 0 ? n - 1 : writeIndex - 1;
        delay[(size_t) writeIndex] = x;
    }

    y = sum;
    return y;
}

void DirectForm::reset() noexcept
{
    std::fill (delay.begin(), delay.end(), 0.0f);
    std::fill (products.begin(), products.end(), 0.0f);
    writeIndex = (int) delay.size() / 2;
    y = 0.0f;
}

// ---------------------------------------------------------------------------------------------
SRCFilter::SRCFilter (double sampleRate, double cutoffHz, int order)
{
    design.setup (sampleRate, cutoffHz, order);
}

void SRCFilter::processMulti (int numSamples, float* const* channels, int numChannels) noexcept
{
    design.process (numSamples, channels, numChannels);
}

void SRCFilter::processSingle (int numSamples, float* samples) noexcept
{
    design.processChannel (0, samples, numSamples);
}

// ---------------------------------------------------------------------------------------------
PolyphaseDecimator::PolyphaseDecimator (int upFactor, int downFactor, std::shared_ptr<SRCFilter> f)
    : L (std::max (1, upFactor)), M (std::max (1, downFactor)), filter (std::move (f))
{
    const auto& table = halfBandAllpassCoefficients;

    stages.resize (2);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int p = 0; p < L; ++p)
        {
            std::vector<float> coeffs;
            // Branch p takes every L-th coefficient from p on; for L = 2, branch 0 gets entries 0,
            // 2, 4 and so on. A branch that starts beyond the table's end stays empty, and
            // DirectForm makes it silent.
            for (size_t i = (size_t) p; i < table.size(); i += (size_t) L)
                coeffs.push_back (table[i]);

            if (coeffs.size() == 2)
                stages[(size_t) ch].push_back (std::make_unique<DirectFormO1> (coeffs.front(), coeffs.back()));
            else
                stages[(size_t) ch].push_back (std::make_unique<DirectForm> (std::move (coeffs)));
        }

        phaseOutputs[ch].assign ((size_t) L, 0.0f);
    }

    // Phase tables from a running sum: where each output phase starts within the raised
    // stream, and how many input frames each output consumes.
    std::vector<int> counts;
    int s = 0;
    // For L = 2 and M = 3, phaseStart becomes 0, 1 and counts becomes 1, 2.
    for (int p = 0; p < L; ++p)
    {
        phaseStart.push_back (s);
        s += M;
        int c = 0;
        while (s >= L)
        {
            s -= L;
            ++c;
        }
        counts.push_back (c);
    }

    // counts[p] is what follows output p, so the list is turned by one place to give what each
    // output needs before it: 1, 2 becomes 2, 1.
    inputsPerOutput.push_back (counts.back());
    for (int p = 0; p + 1 < L; ++p)
        inputsPerOutput.push_back (counts[(size_t) p]);
}

int PolyphaseDecimator::requiredInputAt (int outCount, int phase) const
{
    if (outCount <= 0)
        return 0;

    // For L = 2 and M = 3, two outputs from phase 0 give (3 + 2 + 0) / 2 + 1 = 3, matching the 2
    // and 1 inputs the process loops take.
    return ((outCount - 1) * M + L * (inputsPerOutput[(size_t) phase] - 1) + phaseStart[(size_t) phase]) / L + 1;
}

int PolyphaseDecimator::requiredInput (int outCount) const
{
    return requiredInputAt (outCount, k);
}

int PolyphaseDecimator::maxRequiredInput (int outCount) const
{
    // The largest need over the phases, so it holds whatever k is at the time.
    int m = 0;
    for (int p = 0; p < L; ++p)
        m = std::max (m, requiredInputAt (outCount, p));
    return m;
}

void PolyphaseDecimator::processStereo (const float* const* input, int inCount, float* const* output, int outCount)
{
    int pos = 0;
    auto& st0 = stages[0];
    auto& st1 = stages[1];
    float* ph0 = phaseOutputs[0].data();
    float* ph1 = phaseOutputs[1].data();

    for (int o = 0; o < outCount; ++o)
    {
        const int need = inputsPerOutput[(size_t) k];

        for (int j = 0; j < need; ++j)
        {
            // Defensive: a short input reads silence, never past the buffer.
            const float x0 = pos < inCount ? input[0][pos] : 0.0f;
            const float x1 = pos < inCount ? input[1][pos] : 0.0f;
            ++pos;

            for (int p = 0; p < L; ++p)
            {
                ph0[p] = st0[(size_t) p]->process (x0);
                ph1[p] = st1[(size_t) p]->process (x1);
            }

            // The filter keeps state per channel, so it must see all L values in order for each
            // input, even those that are not put out.
            for (int p = 0; p < L; ++p)
            {
                ph0[p] = filter->processSample (0, ph0[p]);
                ph1[p] = filter->processSample (1, ph1[p]);
            }
        }

        output[0][o] = ph0[k];
        output[1][o] = ph1[k];
        k = (k + 1) % L;
    }
}

void PolyphaseDecimator::processMono (const float* input, int inCount, float* output, int outCount)
{
    int pos = 0;
    auto& st0 = stages[0];
    float* ph0 = phaseOutputs[0].data();

    for (int o = 0; o < outCount; ++o)
    {
        const int need = inputsPerOutput[(size_t) k];

        for (int j = 0; j < need; ++j)
        {
            const float x0 = pos < inCount ? input[pos] : 0.0f;
            ++pos;

            for (int p = 0; p < L; ++p)
                ph0[p] = st0[(size_t) p]->process (x0);

            for (int p = 0; p < L; ++p)
                ph0[p] = filter->processSample (0, ph0[p]);
        }

        output[o] = ph0[k];
        k = (k + 1) % L;
    }
}

void PolyphaseDecimator::reset()
{
    // The filter is held by shared_ptr, so any other holder of it sees its state cleared too.
    filter->reset();
    for (auto& ch : stages)
        for (auto& s : ch)
            s->reset();
    for (auto& ph : phaseOutputs)
        std::fill (ph.begin(), ph.end(), 0.0f);
    k = 0;
}

/*
 * Chooses the engine rate for a host rate, builds the converter stages that lead from one to the
 * other, and runs audio through them. Frame counts are worked out backwards, from the host frames
 * wanted to the engine frames needed, while the audio itself goes forwards through the
 * intermediate buffers. requiredInput leaves each stage's output count behind for processStereo
 * and processMono, so it has to run with the same outCount before each of those calls.
 */
#include "engine/SRCChain.h"

#include "engine/SincResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
std::shared_ptr<SRCFilter> decimatorFilter (double raisedRate)
{
    return std::make_shared<SRCFilter> (raisedRate, 18000.0, 6);
}
} // namespace

int SRCChain::engineRateFor (int hostRate)
{
    switch (hostRate)
    {
        case 32000: case 48000: case 64000: case 96000: case 192000: return 48000;
        case 44100: case 88200: case 176400: return 44100;
        default: break;
    }

    // Any other rate: the engine rate it relates to by a whole factor if there is one,
    // else the nearer one on a logarithmic scale of whole-factor multiples.
    if (hostRate > 0)
    {
        if (hostRate % 44100 == 0 || 44100 % hostRate == 0) return 44100;
        if (hostRate % 48000 == 0 || 48000 % hostRate == 0) return 48000;
        // Catches rates such as 33075 (3 x 11025), which neither divide nor are divided by 44100;
        // likewise 40000 (5 x 8000) goes to 48000 below.
        if (hostRate % 11025 == 0) return 44100;
        if (hostRate % 8000 == 0) return 48000;
    }

    const double r = std::max (1, hostRate);
    const auto distance = [r] (double e)
    {
        // Only the distance to the nearest power-of-two multiple counts. For 50000 Hz, log2 gives
        // about 0.18 against 44100 and 0.06 against 48000, so 48000 is chosen; a tie goes to
        // 44100.
        const double octaves = std::log2 (r / e);
        return std::abs (octaves - std::round (octaves));
    };
    return distance (44100.0) <= distance (48000.0) ? 44100 : 48000;
}

SRCChain::SRCChain (int rate, int maxOutputPerCall)
    : hostRate (std::max (1, rate)), maxOutput (std::max (1, maxOutputPerCall))
{
    engineRate = engineRateFor (hostRate);

    switch (hostRate)
    {
        case 44100:
        case 48000:
            kind = Kind::none;
            break;
        case 32000:
            kind = Kind::fixedChain;
            // Raising 48000 by 2 gives 96000, and keeping every third frame gives 32000. The
            // filter works on the raised frames, so it is designed for 96000, not for the host
            // rate.
            stages.push_back (std::make_unique<PolyphaseDecimator> (2, 3, decimatorFilter (96000.0)));
            break;
        case 64000:
            kind = Kind::fixedChain;
            stages.push_back (std::make_unique<TwoXInterpolator>());
            stages.push_back (std::make_unique<PolyphaseDecimator> (2, 3, decimatorFilter (192000.0)));
            break;
        case 88200:
        case 96000:
            kind = Kind::fixedChain;
            stages.push_back (std::make_unique<TwoXInterpolator>());
            break;
        case 176400:
        case 192000:
            kind = Kind::fixedChain;
            stages.push_back (std::make_unique<TwoXInterpolator>());
            stages.push_back (std::make_unique<TwoXInterpolator>());
            break;
        default:
            kind = Kind::general;
            stages.push_back (std::make_unique<SincResampler> (engineRate, hostRate, maxOutput));
            break;
    }

    // Buffer sizes from the worst case of every stage, last to first, so every stage's
    // output fits whatever state the stages are in.
    int need = maxOutput;
    for (int i = (int) stages.size() - 1; i >= 0; --i)
    {
        // Here need is the most that stage i + 1 can ask for, which is what stage i must deliver.
        // The last stage has no buffer, as it writes straight to the caller's output.
        if (i < (int) stages.size() - 1)
            for (auto& ch : buffers)
                ch[(size_t) i].assign ((size_t) need, 0.0f);

        need = stages[(size_t) i]->maxRequiredInput (need);
    }
    maxInput = need;
}

int SRCChain::requiredInput (int outCount)
{
    int need = outCount;
    for (int i = (int) stages.size() - 1; i >= 0; --i)
    {
        // For 192000 Hz, 512 frames and nothing held back: counts[1] = 512, counts[0] = 256, and
        // 128 is returned.
        counts[(size_t) i] = need;
        need = stages[(size_t) i]->requiredInput (need);
    }
    return need;
}

int SRCChain::peekRequiredInput (int outCount) const
{
    // Walks the same way as requiredInput; the stages' answers depend only on their state.
    int need = outCount;
    for (int i = (int) stages.size() - 1; i >= 0; --i)
        need = stages[(size_t) i]->requiredInput (need);
    return need;
}

void SRCChain::processStereo (const float* const* input, int inCount, float* const* output, int outCount)
{
    const int last = (int) stages.size() - 1;
    // Without stages the output is left unwritten; nothing is copied across.
    if (last < 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const float* in[2] = { input[0], input[1] };
    int inN = inCount;

    for (int i = 0; i <= last; ++i)
    {
        if (i == last)
        {
            stages[(size_t) i]->processStereo (in, inN, output, outCount);
        }
        else
        {
            // The count comes from the last requiredInput; the bound keeps the write inside the
            // buffer if more was asked for than maxOutput allowed for.
            const int n = std::min (counts[(size_t) i], (int) buffers[0][(size_t) i].size());
            float* out[2] = { buffers[0][(size_t) i].data(), buffers[1][(size_t) i].data() };
            stages[(size_t) i]->processStereo (in, inN, out, n);
            in[0] = out[0];
            in[1] = out[1];
            inN = n;
        }
    }
}

void SRCChain::processMono (const float* input, int inCount, float* output, int outCount)
{
    const int last = (int) stages.size() - 1;
    if (last < 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const float* in = input;
    int inN = inCount;

    for (int i = 0; i <= last; ++i)
    {
        if (i == last)
        {
            stages[(size_t) i]->processMono (in, inN, output, outCount);
        }
        else
        {
            // Mono borrows the first channel's buffers and uses the same counts as stereo.
            const int n = std::min (counts[(size_t) i], (int) buffers[0][(size_t) i].size());
            float* out = buffers[0][(size_t) i].data();
            stages[(size_t) i]->processMono (in, inN, out, n);
            in = out;
            inN = n;
        }
    }
}

void SRCChain::reset()
{
    for (auto& s : stages)
        s->reset();
}

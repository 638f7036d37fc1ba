#include "fx/VTFade.h"

#include "fx/Denormals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// Longest fade table: 10 minutes at 192 kHz. Anything longer is a bad time or rate.
constexpr double maxFadeSamples = 192000.0 * 600.0;

/** Where step i of a curve whose last step is `last` lies: 0 at the start, 1 at the end (0
    for a curve of one step). */
float curvePosition (int i, int last) noexcept
{
    return last > 0 ? (float) i / (float) last : 0.0f;
}
}

VTFade::VTFade (float s)
    : seconds (s)
{
    computeLength();
}

void VTFade::computeLength()
{
    const double n = (double) seconds * (double) sampleRate;

    if (! (n >= 2.0) || n > maxFadeSamples)
        throw std::range_error ("crossFade, the time is too small!");

    length = (int) (seconds * sampleRate);

    if (length < 2)
        throw std::range_error ("crossFade, the time is too small!");
}

void VTFade::setSampleRate (float fs)
{
    if (fs == sampleRate)
        return;

    const float previousRate = sampleRate;
    const int previousLength = length;
    sampleRate = fs;

    try
    {
        computeLength();
    }
    catch (...)
    {
        // A rejected rate leaves the fade as it was.
        sampleRate = previousRate;
        length = previousLength;
        throw;
    }
}

void VTFade::setCurveType (CurveType type)
{
    curveType = type;
    rebuildTables();
}

void VTFade::fillFadeOut (std::vector<float>& gains) const
{
    gains.resize ((size_t) length);
    const int last = length - 1;

    if (curveType == decibelCurve)
    {
        // Each step's level from its index: summed steps drift, and the ends must be exact.
        for (int i = 0; i < length; ++i)
            gains[(size_t) i] = std::pow (10.0f, -decibelRange * curvePosition (i, last) / 20.0f);
    }
    else
    {
        for (int i = 0; i < length; ++i)
            gains[(size_t) i] = (float) (last - i) / (float) last;
    }
}

void VTFade::fillFadeIn (std::vector<float>& gains) const
{
    gains.resize ((size_t) length);
    const int last = length - 1;

    if (curveType == decibelCurve)
    {
        // From its index, as the fade-out: summed steps ended above 0 dB, so a crossfade's
        // last samples came out louder than the signal faded to.
        for (int i = 0; i < length; ++i)
            gains[(size_t) i] = std::pow (10.0f, -decibelRange * (1.0f - curvePosition (i, last)) / 20.0f);
    }
    else
    {
        for (int i = 0; i < length; ++i)
            gains[(size_t) i] = (float) i / (float) last;
    }
}

//==============================================================================
VTFadeOut::VTFadeOut (float s)
    : VTFade (s)
{
    rebuildTables();
}

void VTFadeOut::rebuildTables()
{
    fillFadeOut (gains);
}

void VTFadeOut::setSampleRate (float fs)
{
    VTFade::setSampleRate (fs);
    rebuildTables();
}

void VTFadeOut::apply (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (position < 0 || numSamples <= 0)
        return;

    // A rate change may have shortened the fade below its position: it then ends here.
    const int k = std::clamp (length - position, 0, numSamples);
    const float* g = gains.data() + position;

    for (int c = 0; c < numChannels; ++c)
    {
        float* x = channels[c];

        for (int i = 0; i < k; ++i)
            x[i] = vgk::flushDenormal (x[i] * g[i]);

        std::fill (x + k, x + numSamples, 0.0f);
    }

    position += k;

    if (position >= length)
        position = -1;
}

void VTFadeOut::apply (float* mono, int numSamples) noexcept
{
    float* channels[] = { mono };
    apply (channels, 1, numSamples);
}

void VTFadeOut::apply (float* left, float* right, int numSamples) noexcept
{
    float* channels[] = { left, right };
    apply (channels, 2, numSamples);
}

//==============================================================================
VTCrossFade::VTCrossFade (float s)
    : VTFade (s)
{
    rebuildTables();
}

void VTCrossFade::rebuildTables()
{
    fillFadeIn (fadeIn);
    fillFadeOut (fadeOut);
}

void VTCrossFade::setSampleRate (float fs)
{
    VTFade::setSampleRate (fs);
    rebuildTables();
}

void VTCrossFade::apply (const float* const* incoming, float* const* outgoing,
                         int numChannels, int numSamples, int offset) noexcept
{
    if (position < 0 || numSamples <= 0)
        return;

    offset = std::clamp (offset, 0, numSamples);
    const int k = std::clamp (length - position, 0, numSamples - offset);
    const float* in = fadeIn.data() + position;
    const float* out = fadeOut.data() + position;

    for (int c = 0; c < numChannels; ++c)
    {
        const float* src = incoming[c] + offset;
        float* dst = outgoing[c] + offset;

        for (int i = 0; i < k; ++i)
            dst[i] = vgk::flushDenormal (out[i] * dst[i] + in[i] * src[i]);

        for (int i = k; i < numSamples - offset; ++i)
            dst[i] = vgk::flushDenormal (src[i]);
    }

    position += k;

    if (position >= length)
        position = -1;
}

void VTCrossFade::apply (const float* incoming, float* outgoing, int numSamples, int offset) noexcept
{
    const float* in[] = { incoming };
    float* out[] = { outgoing };
    apply (in, out, 1, numSamples, offset);
}

void VTCrossFade::apply (const float* incomingLeft, const float* incomingRight,
                         float* outgoingLeft, float* outgoingRight, int numSamples, int offset) noexcept
{
    const float* in[] = { incomingLeft, incomingRight };
    float* out[] = { outgoingLeft, outgoingRight };
    apply (in, out, 2, numSamples, offset);
}

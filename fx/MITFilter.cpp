/*
 * Adapts one smoothed band filter, held as kitFilter, to the RBJFilter interface, so the audio,
 * reset and magnitude calls all end in that object. The setup methods translate cutoffs or band
 * edges into a complete parameter set and hand it over in one applyParameters call. Setup begins
 * from the design's defaults, whereas moving a band begins from the current parameters. The
 * band-pass also remembers its edges, because the design itself is given only a centre and a
 * width.
 */
#include "fx/MITFilter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using vgk::SmoothedBandFilter;

MITFilter::MITFilter (vgk::BandFilterShape shape)
    : kitFilter (shape)
{
    numChannels = 2;
}

void MITFilter::process (int numSamples, float* const* channels)
{
    kitFilter.process (numSamples, channels);
}

void MITFilter::processChannel (int channel, const float* input, float* output, int numSamples)
{
    kitFilter.processChannel (channel, input, output, numSamples);
}

void MITFilter::processMono (int numSamples, float* samples)
{
    kitFilter.processMono (numSamples, samples);
}

void MITFilter::getMagnitudeResponse (const std::vector<float>& angularFrequencies, std::vector<float>& magnitudesDb)
{
    magnitudesDb.resize (angularFrequencies.size());

    for (size_t i = 0; i < angularFrequencies.size(); ++i)
    {
        // The factor is 1 / (2 pi), turning radians per sample into the cycles per sample that
        // response takes: pi becomes 0.5, half the sample rate.
        const double m = std::abs (kitFilter.response ((double) (angularFrequencies[i] * 0.15915494f)));
        // Testing m first keeps zero and NaN out of the logarithm; both give -100. A magnitude of
        // 0.001 gives -60 dB, and 1e-6 would give -120 but is held at -100.
        magnitudesDb[i] = m > 0.0 ? (float) std::max (-100.0, 20.0 * std::log10 (m)) : -100.0f;
    }
}

float MITFilter::getMagnitude (float x)
{
    return (float) std::abs (kitFilter.response ((double) x));
}

void MITFilter::reset()
{
    kitFilter.reset();
}

void MITFilter::setParameter (int parameterId, double value)
{
    kitFilter.setParameter (parameterId, value);
}

//==============================================================================
void LHPassFilter::setupWithCutoff (float sampleRate, float cutoffHz, int order, float q)
{
    auto values = kitFilter.getDefaultParameters();
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idSampleRate)] = sampleRate;
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idFrequency)] = cutoffHz;
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idQ)] = convertQ (q);
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idOrder)] = order;
    kitFilter.applyParameters (values);
}

LowPassFilter::LowPassFilter()
    : LHPassFilter (vgk::BandFilterShape::LowPass)
{
}

void LowPassFilter::setup (float sampleRate, float frequencyHz, int order, float q)
{
    setupWithCutoff (sampleRate, std::max (frequencyHz, 50.0f), order, q);
}

HighPassFilter::HighPassFilter()
    : LHPassFilter (vgk::BandFilterShape::HighPass)
{
}

void HighPassFilter::setup (float sampleRate, float frequencyHz, int order, float q)
{
    // At 48000 Hz the highest cutoff is 23900 Hz.
    setupWithCutoff (sampleRate, std::min (frequencyHz, sampleRate * 0.5f - 100.0f), order, q);
}

//==============================================================================
BandPassFilter::BandPassFilter()
    : MITFilter (vgk::BandFilterShape::BandPass)
{
}

void BandPassFilter::setup (float sampleRate, int order, float low, float high)
{
    lowHz = low;
    highHz = high;

    auto values = kitFilter.getDefaultParameters();
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idOrder)] = order;
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idSampleRate)] = sampleRate;
    // Edges of 300 and 3000 Hz give a centre of 1650 Hz, the arithmetic mean, and a width of 2700
    // Hz.
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idFrequency)] = (low + high) * 0.5f;
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idBandwidthHz)] = high - low;
    kitFilter.applyParameters (values);
}

void BandPassFilter::setBand (float low, float high)
{
    lowHz = low;
    highHz = high;

    auto values = kitFilter.getParameters();
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idFrequency)] = (low + high) * 0.5f;
    values[(size_t) kitFilter.slotOf (SmoothedBandFilter::idBandwidthHz)] = high - low;
    kitFilter.applyParameters (values);
}

void BandPassFilter::setLowFrequency (float x)
{
    // A negligible move returns here, so it does not apply the parameters again.
    if (std::fabs (x - lowHz) > 0.001f)
        setBand (x, highHz);
}

void BandPassFilter::setHighFrequency (float x)
{
    // Requiring x above lowHz keeps the bandwidth positive; a NaN fails the test too and leaves
    // the band unchanged.
    if (std::fabs (highHz - x) > FLT_EPSILON && x > lowHz)
        setBand (lowHz, x);
}

/*
 * Turns an impulse response into a waterfall of spectrum curves: slices starting ever later in the
 * impulse become decibel spectra, each drawn as one line of a stacked picture. setImpulse runs the
 * analyser over the slices and shifts them to a common level, refresh turns the stored spectra
 * into paths, and paint only strokes those paths. setImpulse leaves the paths alone, so refresh
 * has to follow it before a new impulse shows.
 */
#include "fxui/ImpulseWaterfallUI.h"

#include <algorithm>
#include <cmath>

//==============================================================================
IRSpectrumAnalyser::IRSpectrumAnalyser (float rate)
{
    setSampleRate (rate);
    // The real-only transform works in place and needs twice its length: samples go in,
    // interleaved real and imaginary parts come out.
    work.assign ((size_t) fftSize * 2, 0.0f);

    // Four-term Blackman-Harris, in single precision, scaled so that the window sums to the
    // FFT length: a full-scale sine on a bin then reads exactly half (-6.02 dB).
    window.resize ((size_t) fftSize);
    constexpr float pi = 3.1415927f;
    constexpr float last = (float) (fftSize - 1);
    float sum = 0.0f;
    for (int n = 0; n < fftSize; ++n)
    {
        const float x = (float) n;
        const float w = 0.35875f - 0.48829f * std::cos (2.0f * pi * x / last) + 0.14128f * std::cos (4.0f * pi * x / last)
                        - 0.01168f * std::cos (6.0f * pi * x / last);
        window[(size_t) n] = w;
        sum += w;
    }
    const float scale = (float) fftSize / sum;
    for (auto& w : window)
        w *= scale;
}

// A zero, negative or non-finite rate leaves the previous one in force. The rate sets only the bin
// spacing of the tables, not the transform.
void IRSpectrumAnalyser::setSampleRate (float rate) noexcept
{
    if (rate > 0.0f && std::isfinite (rate))
        sampleRate = rate;
}

// Samples beyond fftSize are ignored. Null or empty input still yields a full table, with every
// bin at floorDb.
std::unique_ptr<CurveLookupTable> IRSpectrumAnalyser::analyse (const float* samples, int count)
{
    count = samples != nullptr ? juce::jlimit (0, fftSize, count) : 0;
    // Wipes the previous call's spectrum and zero-pads a slice shorter than the transform.
    std::fill (work.begin(), work.end(), 0.0f);
    if (count > 0)
        juce::FloatVectorOperations::multiply (work.data(), samples, window.data(), count);

    fft.performRealOnlyForwardTransform (work.data(), true);

    auto table = std::make_unique<CurveLookupTable> (0.0, (double) sampleRate / (double) fftSize);
    table->values.resize ((size_t) numBins);
    for (int k = 0; k < numBins; ++k)
    {
        const float re = work[(size_t) (2 * k)], im = work[(size_t) (2 * k + 1)];
        const double m = std::sqrt ((double) re * re + (double) im * im) / (double) fftSize;
        table->values[(size_t) k] = m > 0.0 && std::isfinite (m) ? juce::jmax (floorDb, 20.0 * std::log10 (m)) : floorDb;
    }
    return table;
}

//==============================================================================
IRSpectrumUI::IRSpectrumUI()
{
    setSize (viewWidth, viewHeight);
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    for (int i = 0; i < numCurves; ++i)
    {
        leftEnds[(size_t) i] = originX - i;
        starts[(size_t) i] = originX + stepX * i;
        // The i terms cancel against those in `starts`, so every curve spans the same width and
        // shares one frequency scale.
        rightEnds[(size_t) i] = rightEnd - (originX - i) * stepX;
        baselines[(size_t) i] = baseline + stepY * i - 1;
    }
}

void IRSpectrumUI::setImpulse (const juce::AudioBuffer<float>& impulse, double sampleRate)
{
    if (sampleRate > 0.0 && std::isfinite (sampleRate))
        impulseRate = sampleRate;
    analyser.setSampleRate ((float) impulseRate);
    minima.fill (0.0f);
    spectra.clear();

    const int length = impulse.getNumChannels() > 0 ? impulse.getNumSamples() : 0;
    const float* samples = length > 0 ? impulse.getReadPointer (0) : nullptr;
    // Slices start at 5% steps, from 5% on: 48000 samples give a step of 2400 and starts at 2400,
    // 4800 and so on. Below 20 samples the step is 0 and all slices start at the first sample.
    const int step = (int) ((double) length * 0.05);
    for (int j = 1; j <= numSpectra; ++j)
    {
        // A slice running past the end of a short impulse is zero-padded.
        const int start = j * step;
        const int available = juce::jlimit (0, IRSpectrumAnalyser::fftSize, length - start);
        spectra.push_back (analyser.analyse (available > 0 ? samples + start : nullptr, available));
    }

    // One peak is shared by all slices, which keeps their level differences and so the decay
    // visible. Starting from normaliseFloorDb limits how far a very quiet impulse is raised.
    double peak = normaliseFloorDb;
    for (const auto& s : spectra)
        for (double v : s->values)
            peak = juce::jmax (peak, v);

    for (size_t j = 0; j < spectra.size(); ++j)
    {
        double minimum = 0.0;
        bool first = true;
        for (double& v : spectra[j]->values)
        {
            v = v - peak + targetPeakDb;
            minimum = first ? v : juce::jmin (minimum, v);
            first = false;
        }
        minima[j] = (float) minimum;
    }
}

// Spaces the points evenly in log frequency, one per 2 px, from 50 Hz (10^1.699) at k = 0 to half
// the sample rate at k = span / 2.
double IRSpectrumUI::gridFrequency (int i, int k) const
{
    const int span = rightEnds[(size_t) i] - starts[(size_t) i];
    const double logLow = 1.699;
    const double step = 2.0 / (double) span * (std::log10 (impulseRate * 0.5) - logLow);
    return std::pow (10.0, logLow + (double) k * step);
}

void IRSpectrumUI::flatLine (int i)
{
    const auto y = (float) baselines[(size_t) i];
    curves[(size_t) i].startNewSubPath ((float) leftEnds[(size_t) i], y);
    curves[(size_t) i].lineTo ((float) rightEnds[(size_t) i], y);
}

void IRSpectrumUI::spectrumCurve (int i, int j)
{
    auto& path = curves[(size_t) i];
    const int s = starts[(size_t) i], y0 = baselines[(size_t) i];
    // Each later slice gets 15% less height: 1, 0.85, 0.7225 of fullHeight.
    const int height = (int) (std::pow (0.85, (double) (i - preDelayZone)) * (double) fullHeight);
    const double minimum = minima[(size_t) j];
    const double range = std::abs (minimum);
    const auto& spectrum = *spectra[(size_t) j];

    path.startNewSubPath ((float) leftEnds[(size_t) i], (float) y0);
    path.lineTo ((float) s, (float) y0);

    // The lowest 35 px (below about 60 Hz) are bridged by one quadratic segment from the
    // start of the spectrum to the first point drawn.
    bool first = true;
    const int n = gridPoints (i);
    for (int k = 0; k < n; ++k)
    {
        const int x = s + 2 * (k + 1);
        // Offsets are even, so the first point drawn is k = 17, at 36 px.
        if (x - s < 35)
            continue;
        const double v = spectrum.lookup (gridFrequency (i, k));
        int y = y0;
        // With a minimum of -80 dB, a value of -20 rises 60/80 of the height. A silent slice stays
        // on its baseline.
        if (v > minimum && range > 0.0)
            y = y0 - (int) ((v - minimum) / range * (double) height);
        if (first)
            path.quadraticTo ((float) (s + 17), (float) y, (float) x, (float) y);
        else
            path.lineTo ((float) x, (float) y);
        first = false;
    }
    path.lineTo ((float) rightEnds[(size_t) i], (float) y0);
}

void IRSpectrumUI::refresh()
{
    for (auto& c : curves)
        c.clear();

    // Until setImpulse has run, the paths stay empty and paint draws nothing.
    if ((int) spectra.size() == numSpectra)
    {
        for (int i = 0; i < numCurves; ++i)
        {
            const int j = i - preDelayZone;
            if (j >= 0 && j < numSpectra)
                spectrumCurve (i, j);
            else
                flatLine (i);
        }
    }
    repaint();
}

// An empty path does not count as flat, but a silent slice's curve does.
bool IRSpectrumUI::isFlatCurve (int i) const
{
    const auto& c = curves[(size_t) i];
    if (c.isEmpty())
        return false;
    const auto bounds = c.getBounds();
    return bounds.getHeight() == 0.0f;
}

int IRSpectrumUI::getCurveAlpha (int i) const
{
    // Opacity climbs by 0.1 per curve before the first spectrum, which is fully opaque, then
    // fades: five curves later it is 0.59, or 151.
    const double alpha = i < preDelayZone ? (double) (i + 1) * 0.1 : 1.0 - 0.9 / 11.0 * (double) (i - preDelayZone);
    return juce::roundToInt (juce::jlimit (0.0, 1.0, alpha) * 255.0);
}

void IRSpectrumUI::paint (juce::Graphics& g)
{
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    for (int i = 0; i < numCurves; ++i)
    {
        // A curve that draws nothing ends the painting: the ones after it are empty too.
        if (curves[(size_t) i].isEmpty())
            return;
        g.setColour (juce::Colour ((juce::uint8) ((curveColour >> 16) & 0xff), (juce::uint8) ((curveColour >> 8) & 0xff),
                                   (juce::uint8) (curveColour & 0xff), (juce::uint8) getCurveAlpha (i)));
        g.strokePath (curves[(size_t) i], stroke);
    }
}

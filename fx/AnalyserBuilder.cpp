/*
 * Collects audio samples into overlapping or spaced frames and turns each frame into magnitudes at
 * log-spaced frequencies. The collector fills a ring and signals when a hop is complete; the
 * builder then copies the ring in time order, windows it, transforms it and reads the bins. The
 * low display points come from a spline through the bins and the rest from peaks over bin ranges.
 * Rate changes rebuild the transform before the grid, because the grid needs its bins per hertz.
 */
#include "fx/AnalyserBuilder.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

AnalyserCollector::AnalyserCollector (int n, int h)
    : buffer ((size_t) std::max (n, 1), 0.0f), hop (std::max (h, 1)), fftSize (std::max (n, 1))
{
}

// Stops at the hop boundary, so the caller must loop over the rest. With hop 512, position 500 and
// n = 64 it takes 12 samples, reports a frame and leaves 52 for the next call.
int AnalyserCollector::collect (const float* x, int n, bool& frameReady) noexcept
{
    const int take = std::min (n, hop - position);

    for (int i = 0; i < take; ++i)
    {
        const float v = x[i];
        buffer[(size_t) writePosition] = std::isfinite (v) ? v : 0.0f;

        if (++writePosition == fftSize)
            writePosition = 0;
    }

    position += take;
    frameReady = position >= hop;

    if (frameReady)
        position = 0;

    return take;
}

// The write index points at the oldest sample, so the ring is copied in two pieces. With size 8
// and index 3, slots 3..7 go to dest 0..4 and slots 0..2 to dest 5..7.
void AnalyserCollector::copyFrame (float* dest) const noexcept
{
    const auto* ring = buffer.data();
    const int tail = fftSize - writePosition;
    std::copy (ring + writePosition, ring + fftSize, dest);
    std::copy (ring, ring + writePosition, dest + tail);
}

//==============================================================================
AnalyserBuilder::AnalyserBuilder()
{
    prepareTransform();
    prepareGrid();
}

AnalyserBuilder::~AnalyserBuilder() = default;

int AnalyserBuilder::fftSizeForRate (double fs) noexcept
{
    auto near = [fs] (double rate) { return std::abs (fs - rate) <= 0.1; };

    if (near (44100.0) || near (48000.0))
        return 2048;

    if (fs < 44100.0)
        return 1024;

    if (near (88200.0) || near (96000.0))
        return 4096;

    return 8192;
}

void AnalyserBuilder::setSampleRate (float fs)
{
    // The negated comparison also rejects NaN, which fails every ordered comparison.
    if (! (fs > 0.0f) || ! std::isfinite (fs) || fs == sampleRate)
        return;

    sampleRate = fs;
    prepareTransform();
    prepareGrid();
}

void AnalyserBuilder::setPoints (int n)
{
    n = std::max (n, 0);

    if (n == points)
        return;

    points = n;
    prepareGrid();
}

void AnalyserBuilder::prepareTransform()
{
    fftSize = fftSizeForRate (sampleRate);
    int order = 0;

    while ((1 << order) < fftSize)
        ++order;

    fft = std::make_unique<juce::dsp::FFT> (order);

    window.resize ((size_t) fftSize);
    const double pi = juce::MathConstants<double>::pi;
    const double denominator = (double) (fftSize - 1);
    double sum = 0.0;

    for (int i = 0; i < fftSize; ++i)
    {
        const double w = 0.35875 - 0.48829 * std::cos (2.0 * pi * i / denominator)
                                 + 0.14128 * std::cos (4.0 * pi * i / denominator)
                                 - 0.01168 * std::cos (6.0 * pi * i / denominator);
        window[(size_t) i] = (float) w;
        sum += w;
    }

    // Brings the window's mean to 1, so windowing does not lower a steady level.
    const double scale = fftSize / sum;

    for (auto& w : window)
        w = (float) (w * scale);

    // The in-place real transform needs room for twice the frame length.
    transform.assign ((size_t) fftSize * 2, 0.0f);
    binWidth = sampleRate / (double) fftSize;
    binsPerHz = fftSize / (double) sampleRate;
    // At 44.1 kHz, 5000 x 2048 / 44100 = 232.2 gives 232 bins; low rates are capped at the Nyquist
    // bin.
    splineBins = std::min ((int) (splineLimitHz * binsPerHz), fftSize / 2);
    magnitudes.assign ((size_t) splineBins + 1, 0.0f);
    spline.prepare (splineBins + 1);
}

void AnalyserBuilder::prepareGrid()
{
    displayFrequencies.resize ((size_t) points);
    displayBins.resize ((size_t) points);

    const double lo = std::log10 (lowestDisplayHz), hi = std::log10 (highestDisplayHz);

    for (int k = 0; k < points; ++k)
    {
        // A single point would divide by zero, so it takes the lowest frequency.
        const double f = points > 1 ? std::pow (10.0, lo + k * (hi - lo) / (points - 1)) : lowestDisplayHz;
        displayFrequencies[(size_t) k] = f;
        displayBins[(size_t) k] = (int) std::floor (f * binsPerHz);
    }
}

void AnalyserBuilder::build (const AnalyserCollector& collector, std::vector<double>& out) noexcept
{
    out.resize ((size_t) points);

    float* data = transform.data();
    std::fill (transform.begin(), transform.end(), 0.0f);

    // A collector made for another transform size contributes what fits.
    if (collector.fftSize == fftSize)
        collector.copyFrame (data);
    else
        std::copy_n (collector.buffer.data(), std::min (collector.fftSize, fftSize), data);

    juce::FloatVectorOperations::multiply (data, window.data(), fftSize);
    // With true, only bins 0 to N / 2 are needed, stored as real and imaginary pairs; nothing
    // below reads past them.
    fft->performRealOnlyForwardTransform (data, true);

    // No true zero at DC, so a display in decibels always has a finite value there.
    data[0] = 1.0e-14f;

    auto magnitudeOfBin = [data] (int k) { return std::hypot (data[2 * k], data[2 * k + 1]); };

    for (int k = 0; k <= splineBins; ++k)
        magnitudes[(size_t) k] = magnitudeOfBin (k);

    const bool haveSpline = spline.build (magnitudes.data(), splineBins + 1, 0.0, binWidth);
    const int nyquistBin = fftSize / 2;
    // Shared by both loops: the second continues where the spline stopped, or covers all points if
    // the spline could not be built.
    int k = 0;

    if (haveSpline)
        for (; k < points && displayFrequencies[(size_t) k] <= splineLimitHz; ++k)
            out[(size_t) k] = std::max (0.0, spline (displayFrequencies[(size_t) k])); // no overshoot below 0

    // Above the spline a display point stands for every bin from its own up to the next
    // point's and shows their largest magnitude: the points are sparser than the bins up
    // there, and reading one bin per point would let a pure tone fall between two points.
    for (; k < points; ++k)
    {
        const int first = displayBins[(size_t) k];
        int end = k + 1 < points ? displayBins[(size_t) k + 1] : first + 1;
        // Points sharing a bin still read that one bin. Bins 400 and 403 for neighbouring points
        // give 400..402. Beyond Nyquist the range is empty and the peak stays 0.
        end = std::min (std::max (end, first + 1), nyquistBin + 1);
        float peak = 0.0f;

        for (int bin = first; bin < end; ++bin)
            peak = std::max (peak, magnitudeOfBin (bin));

        out[(size_t) k] = (double) peak;
    }
}

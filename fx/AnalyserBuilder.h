#pragma once

#include "fx/CardinalCubicBSpline.h"

#include <memory>
#include <vector>

namespace juce::dsp { class FFT; }

/** The sample history of one analysed stream (channel 0 of the block before or after the
    equaliser) and its frame clock.

    It keeps the last `fftSize` samples in a ring, so a frame is always the N samples that
    end at a hop boundary, whether the hop is longer or shorter than the frame. Non-finite
    samples are stored as 0 so one bad sample cannot poison the smoothed spectra.

    Threads: the audio thread only; construction (allocation) off it.
*/
struct AnalyserCollector
{
    AnalyserCollector (int fftSize, int hop);

    /** Takes up to the next hop boundary from x[0..n); returns how many samples it took.
        `frameReady` is then true when the boundary was reached. */
    int collect (const float* x, int n, bool& frameReady) noexcept;

    /** Copies the frame (oldest sample first) into dest[0..fftSize). */
    void copyFrame (float* dest) const noexcept;

    std::vector<float> buffer;   // ring of the last fftSize samples
    int writePosition = 0;       // ring index of the oldest sample
    int hop = 1;                 // samples between frames
    int position = 0;            // samples since the last frame
    int fftSize = 0;
};

/** Turns a frame of samples into a spectrum on a log-frequency display grid.

    Each frame is windowed (4-term Blackman-Harris, scaled to unit mean), transformed, and
    its bin magnitudes are read at the display frequencies: below 5 kHz through a cubic
    B-spline over the bins (the bins are coarse there compared with the log grid), above it
    as the largest magnitude of the bins from the point's own bin (the nearest lower one)
    up to the next point's, so that no tone falls between two display points. The spline's overshoot below zero is cut at 0 (a magnitude
    is never negative, and the editor takes its logarithm). Display frequencies above the Nyquist frequency get 0. The
    values are linear magnitudes of the windowed transform.

    Threads: `build` on the audio thread, without allocation; `setSampleRate` and
    `setPoints` rebuild the transform, window, grid and working storage (allocation) and
    belong to preparation, while `build` is not running.
*/
class AnalyserBuilder
{
public:
    static constexpr double splineLimitHz = 5000.0;
    static constexpr double lowestDisplayHz = 20.0;
    static constexpr double highestDisplayHz = 20000.0;

    AnalyserBuilder();
    ~AnalyserBuilder();

    /** Recomputes everything for a new rate; non-positive or non-finite rates are ignored. */
    void setSampleRate (float sampleRate);
    /** Recomputes the display grid for n points. */
    void setPoints (int n);

    /** The spectrum of the collector's current frame into out (resized to the number of
        points, which does not allocate once out has had that size). */
    void build (const AnalyserCollector& collector, std::vector<double>& out) noexcept;

    /** 1024 below 44.1 kHz, 2048 at 44.1 and 48 kHz, 4096 at 88.2 and 96 kHz, 8192 else. */
    static int fftSizeForRate (double sampleRate) noexcept;

    float getSampleRate() const noexcept                        { return sampleRate; }
    int getPoints() const noexcept                              { return points; }
    int getFftSize() const noexcept                             { return fftSize; }
    int getSplineBins() const noexcept                          { return splineBins; }
    double getBinWidth() const noexcept                         { return binWidth; }
    const std::vector<float>& getWindow() const noexcept        { return window; }
    const std::vector<double>& getDisplayFrequencies() const noexcept { return displayFrequencies; }
    const std::vector<int>& getDisplayBins() const noexcept     { return displayBins; }

private:
    void prepareTransform();
    void prepareGrid();

    float sampleRate = 44100.0f;
    int points = 0;
    int fftSize = 2048;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<double> displayFrequencies;
    std::vector<int> displayBins;
    int splineBins = 0;
    double binWidth = 0.0, binsPerHz = 0.0;

    std::vector<float> transform;     // 2·N: the frame, then the transform in place
    std::vector<float> magnitudes;    // bins 0..splineBins
    vgk::CardinalCubicBSpline spline;
};

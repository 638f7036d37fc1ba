#pragma once

#include "vocabulary/CurveLookupTable.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** Magnitude spectrum of one 2048-sample slice: a four-term Blackman-Harris window scaled to
    sum to 2048, a real FFT, and per bin 20 log10(|X| / 2048), floored at -130 dB (a silent or
    non-finite bin reads -130). The result is a table of 1025 values from 0 Hz in steps of
    the sample rate / 2048, read back by linear interpolation.

    Threads: whoever owns it (the spectrum view: the message thread); not shared. */
class IRSpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr double floorDb = -130.0;

    explicit IRSpectrumAnalyser (float sampleRate);

    /** The rate the bin width is taken from (a non-positive one is ignored). */
    void setSampleRate (float rate) noexcept;
    float getSampleRate() const noexcept { return sampleRate; }

    /** Analyses `count` samples (at most fftSize; the rest of the slice is zeros) and returns
        the spectrum, which the caller takes over. */
    std::unique_ptr<CurveLookupTable> analyse (const float* samples, int count);

    const std::vector<float>& getWindow() const noexcept { return window; }

private:
    juce::dsp::FFT fft { fftOrder };
    std::vector<float> work;
    std::vector<float> window;
    float sampleRate = 44100.0f;
};

/** The waterfall of an impulse response in the reverb editor: nine magnitude spectra of
    successive 2048-sample slices (at 5 %, 10 % .. 45 % of the impulse) stacked from back to
    front, each 10 px further right and 5 px lower, 15 % lower and more opaque towards the
    front, with as many flat lines ahead of them as the pre-delay zone (0..3) says.

    479 x 180 px, transparent (the editor's art shows through), no mouse handling. The view
    analyses a copy of the impulse that it is handed and keeps nothing of it; slices that run
    past the end of a short impulse are zero-padded, and an empty impulse gives flat lines.
    The bin width comes from the impulse's own rate. Nothing is computed while painting.

    Message thread only.
*/
class IRSpectrumUI : public juce::Component
{
public:
    static constexpr int numCurves = 12;
    static constexpr int numSpectra = 9;
    static constexpr int viewWidth = 479, viewHeight = 180;
    static constexpr int originX = 11, stepX = 10, stepY = 5;
    static constexpr int baseline = 125, rightEnd = 478, fullHeight = 125;
    static constexpr double normaliseFloorDb = -80.0, targetPeakDb = -25.0;
    static constexpr juce::uint32 curveColour = 0x00b0ee;

    IRSpectrumUI();

    /** Computes the nine spectra of channel 0 of `impulse` at `sampleRate`; the curves follow
        at the next `refresh`. */
    void setImpulse (const juce::AudioBuffer<float>& impulse, double sampleRate);

    /** Rebuilds the twelve curves (empty while fewer than nine spectra exist) and repaints. */
    void refresh();

    /** The pre-delay zone (clamped to 0..3); the caller refreshes. */
    void setPreDelayZone (int zone) noexcept { preDelayZone = juce::jlimit (0, 3, zone); }
    int getPreDelayZone() const noexcept { return preDelayZone; }

    void paint (juce::Graphics&) override;

    //==============================================================================
    // Read-outs for tests and tools.
    int getNumSpectra() const noexcept { return (int) spectra.size(); }
    const CurveLookupTable& getSpectrum (int j) const { return *spectra[(size_t) j]; }
    float getSpectrumMinimum (int j) const { return minima[(size_t) j]; }
    double getImpulseRate() const noexcept { return impulseRate; }
    const juce::Path& getCurve (int i) const { return curves[(size_t) i]; }
    /** Whether curve i is a flat line (the pre-delay lines, those past the spectra). */
    bool isFlatCurve (int i) const;
    /** The alpha curve i is painted with (0..255). */
    int getCurveAlpha (int i) const;
    int getCurveBaseline (int i) const noexcept { return baselines[(size_t) i]; }
    /** The frequency of grid point k of curve i. */
    double gridFrequency (int i, int k) const;
    /** Points on each spectrum curve's grid. */
    int gridPoints (int i) const noexcept { return (rightEnds[(size_t) i] - starts[(size_t) i]) / 2; }

private:
    void flatLine (int i);
    void spectrumCurve (int i, int j);

    IRSpectrumAnalyser analyser { 44100.0f };
    std::array<juce::Path, numCurves> curves;
    std::vector<std::unique_ptr<CurveLookupTable>> spectra;
    std::array<float, numSpectra> minima {};
    double impulseRate = 44100.0;
    int preDelayZone = 0;
    std::array<int, numCurves> leftEnds {}, starts {}, rightEnds {}, baselines {};
};

#pragma once

#include "fx/AnalyserBuilder.h"
#include "fx/AnalyserFifo.h"
#include "fx/VTWaveSimple.h"

#include <atomic>
#include <memory>
#include <vector>

/** The audio side of the equaliser's analysis display: the spectra of the signal entering
    and leaving the equaliser, and the two output level meters.

    The equaliser feeds it on the audio thread with `push`, the block before the equaliser
    as input and the block after it as output. Every hop (1/15 s) each stream's latest
    frame becomes a 501-point spectrum on a log-frequency grid from 20 Hz to 20 kHz, which
    is smoothed (fast attack, slower release) and written to that stream's 32-slot FIFO.
    The output levels go to two level histories, 50 points per second at 44.1 kHz with a
    floor of −70 dB, as the peak magnitude of each channel.

    Threads: `push` on the audio thread, never allocating or locking; `readSpectra` and
    the level histories' `readNext` on the editor's timer; `setSampleRate` and `reset` while
    the audio thread is not pushing (`setSampleRate` allocates).
*/
class VTEQHistory
{
public:
    static constexpr float levelRate = 50.0f;
    static constexpr float levelFloorDb = -70.0f;
    static constexpr float framesPerSecond = 15.0f;
    static constexpr int displayPoints = 501;
    static constexpr double attackTimeMs = 0.01;
    static constexpr double releaseTimeMs = 0.2;

    VTEQHistory();

    /** Sizes the spectra, the builder's grid and new FIFOs for 501 points (allocates). */
    void setPoints();

    /** New transform, window and grid for the rate; both collectors restart (a frame in
        progress is lost); the smoothing coefficients follow the rate. FIFOs and smoothed
        spectra keep their contents. */
    void setSampleRate (double sampleRate);

    /** Feeds one block of one or two channels; isInput selects the stream. Levels are taken
        from output blocks only. */
    void push (const float* const* channels, int numChannels, int numSamples, bool isInput) noexcept;

    /** The oldest waiting spectrum of each stream into the y members of the two arrays of
        numPoints points (see `AnalyserFifo::readBlock`); true when either delivered one. */
    template <typename PointType>
    bool readSpectra (PointType* input, PointType* output, int numPoints) noexcept
    {
        const bool gotInput = inputFifo->readBlock (input, numPoints);
        const bool gotOutput = outputFifo->readBlock (output, numPoints);
        return gotInput || gotOutput;
    }

    /** Empties both level histories and clears the newest unsmoothed spectrum. Only while
        the audio thread is not pushing (preparation, tests). */
    void reset() noexcept;

    /** The editor's reset while the audio thread may be pushing (reader side, one reader
        thread): empties the level histories and the spectrum FIFOs by reading them out, and
        asks the audio side to zero its analysis buffers before it pushes again. */
    void clearFromReader() noexcept;

    /** True while a clear asked for by `clearFromReader` has not reached the audio side. */
    bool isClearPending() const noexcept { return clearRequested.load (std::memory_order_acquire); }

    VTWaveHistory& getLeftLevel() noexcept    { return leftLevel; }
    VTWaveHistory& getRightLevel() noexcept   { return rightLevel; }
    AnalyserFifo& getInputFifo() noexcept     { return *inputFifo; }
    AnalyserFifo& getOutputFifo() noexcept    { return *outputFifo; }
    const AnalyserBuilder& getBuilder() const noexcept { return builder; }
    const AnalyserCollector& getCollector (bool isInput) const noexcept { return isInput ? inputCollector : outputCollector; }
    const std::vector<double>& getSmoothedSpectrum (bool isInput) const noexcept { return isInput ? inputSpectrum : outputSpectrum; }
    double getAttackCoefficient() const noexcept  { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    int getPoints() const noexcept { return points; }

    /** Whether `push` feeds the level histories and the spectra (the effects rack sets the
        spectrum feed); read by the audio thread. */
    std::atomic<bool> levelsEnabled { true };
    std::atomic<bool> spectrumEnabled { true };

    /** An envelope detector's one-pole coefficient for a 10–90 % time in milliseconds. */
    static double detectorCoefficient (double timeMs, double sampleRate) noexcept;

private:
    void frameComplete (bool isInput) noexcept;
    void clearAnalysis() noexcept;

    int points = 0;
    AnalyserBuilder builder;
    AnalyserCollector inputCollector, outputCollector;
    std::vector<double> inputSpectrum, outputSpectrum, frameSpectrum;
    std::unique_ptr<AnalyserFifo> inputFifo, outputFifo;
    VTWaveHistory leftLevel, rightLevel;
    double attackCoefficient = 0.0, releaseCoefficient = 0.0;
    std::atomic<bool> clearRequested { false };
};

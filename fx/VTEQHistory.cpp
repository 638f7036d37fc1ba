/*
 * Feeds the equaliser's display from the audio thread. `push` sends output blocks sample by sample
 * to the two level meters, and either stream's first channel to that stream's collector. Each
 * completed frame goes through `frameComplete`, which builds a spectrum, smooths it against the
 * stream's previous one and writes the result to the stream's FIFO. The reader empties the queues
 * itself, but it only raises a flag for the analysis buffers, which the next `push` zeroes, so
 * each side changes only what it owns.
 */
#include "fx/VTEQHistory.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double analysisStartRate = 44100.0;

// Samples between two frames of a stream: 44100 / 15 = 2940. The lower limit of 1 keeps a very low
// rate from giving a hop of zero.
int hopForRate (double fs) noexcept
{
    return std::max (1, (int) (fs / (double) VTEQHistory::framesPerSecond));
}
} // namespace

double VTEQHistory::detectorCoefficient (double timeMs, double fs) noexcept
{
    // 2200 is about ln 9 (the 10–90 % span of an exponential) times 1000 for milliseconds. At 44.1
    // kHz, 0.01 ms gives 1 − exp(−4.99) = 0.993 and 0.2 ms gives 1 − exp(−0.249) = 0.221.
    return 1.0 - std::exp (-2200.0 / (timeMs * fs));
}

VTEQHistory::VTEQHistory()
    : inputCollector (AnalyserBuilder::fftSizeForRate (analysisStartRate), hopForRate (analysisStartRate)),
      outputCollector (AnalyserBuilder::fftSizeForRate (analysisStartRate), hopForRate (analysisStartRate)),
      leftLevel (levelRate, levelFloorDb, analysisStartRate),
      rightLevel (levelRate, levelFloorDb, analysisStartRate),
      attackCoefficient (detectorCoefficient (attackTimeMs, analysisStartRate)),
      releaseCoefficient (detectorCoefficient (releaseTimeMs, analysisStartRate))
{
    setPoints();
}

void VTEQHistory::setPoints()
{
    if (points != displayPoints)
        points = displayPoints;

    builder.setPoints (points);
    frameSpectrum.assign ((size_t) points, 0.0);
    inputSpectrum.assign ((size_t) points, 0.0);
    outputSpectrum.assign ((size_t) points, 0.0);
    // The old FIFOs are destroyed here, so neither thread may be using them, and references from
    // `getInputFifo` or `getOutputFifo` end with them.
    inputFifo = std::make_unique<AnalyserFifo> (points);
    outputFifo = std::make_unique<AnalyserFifo> (points);
}

void VTEQHistory::setSampleRate (double fs)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // rates.
    if (! (fs > 0.0) || ! std::isfinite (fs))
        return;

    builder.setSampleRate ((float) fs);
    const int n = builder.getFftSize();
    const int hop = hopForRate (builder.getSampleRate());
    inputCollector = AnalyserCollector (n, hop);
    outputCollector = AnalyserCollector (n, hop);
    attackCoefficient = detectorCoefficient (attackTimeMs, fs);
    releaseCoefficient = detectorCoefficient (releaseTimeMs, fs);
}

void VTEQHistory::push (const float* const* channels, int numChannels, int numSamples, bool isInput) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // The plain load keeps the usual block free of a read-modify-write; the exchange then makes
    // sure one request is served once, by whichever stream pushes first.
    if (clearRequested.load (std::memory_order_acquire) && clearRequested.exchange (false, std::memory_order_acq_rel))
        clearAnalysis();

    if (levelsEnabled && ! isInput)
    {
        const float* left = channels[0];
        const float* right = numChannels > 1 ? channels[1] : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            // A peak meter: negative peaks count as much as positive ones.
            leftLevel.update (std::abs (left[i]));

            if (right != nullptr)
                rightLevel.update (std::abs (right[i]));

            // The left meter's tick times both, so the two histories advance together; for mono
            // the right one still gets a point, without updates.
            if (leftLevel.tick())
            {
                leftLevel.push();
                rightLevel.push();
            }
        }
    }

    if (spectrumEnabled)
    {
        auto& collector = isInput ? inputCollector : outputCollector;
        const float* x = channels[0];
        int done = 0;

        // `collect` may take fewer samples than offered, so one long block can complete several
        // frames.
        while (done < numSamples)
        {
            bool frameReady = false;
            done += collector.collect (x + done, numSamples - done, frameReady);

            if (frameReady)
                frameComplete (isInput);
        }
    }
}

void VTEQHistory::frameComplete (bool isInput) noexcept
{
    auto& collector = isInput ? inputCollector : outputCollector;
    auto& smoothed = isInput ? inputSpectrum : outputSpectrum;

    builder.build (collector, frameSpectrum);

    for (size_t k = 0; k < smoothed.size(); ++k)
    {
        const double v = frameSpectrum[k];
        // Chosen per point and applied once per frame. At 44.1 kHz a point rising from 0 to 1
        // reaches 0.993 in one frame; falling from 1 to silence it goes 0.779, 0.607 and so on.
        const double c = v > smoothed[k] ? attackCoefficient : releaseCoefficient;
        double s = (1.0 - c) * smoothed[k] + c * v;

        // The release decays geometrically in silence: end it before it turns denormal.
        if (s < 1.0e-30)
            s = 0.0;

        smoothed[k] = s;
    }

    (isInput ? inputFifo : outputFifo)->write (smoothed.data());
}

void VTEQHistory::reset() noexcept
{
    // The smoothed spectra are left alone, so the next frame still decays from the old values,
    // unlike after `clearAnalysis`.
    leftLevel.resetIndices();
    rightLevel.resetIndices();
    std::fill (frameSpectrum.begin(), frameSpectrum.end(), 0.0);
}

void VTEQHistory::clearFromReader() noexcept
{
    // Each queue is emptied from its reader's end, so the writer's index is never touched
    // while the audio thread may be moving it.
    for (VTWaveSimple* level : { &leftLevel, &rightLevel })
        for (int i = 0; i < VTWaveSimple::capacity && level->numReady() > 0; ++i)
            level->readNext();

    struct Discard { float y = 0.0f; };
    Discard sink[1];
    for (AnalyserFifo* fifo : { inputFifo.get(), outputFifo.get() })
        if (fifo != nullptr)
            for (int i = 0; i < AnalyserFifo::capacity && fifo->readBlock (sink, 1); ++i) {}

    // Raised after the draining; a `push` already past its check can still add a frame built on
    // the old spectra.
    clearRequested.store (true, std::memory_order_release);
}

void VTEQHistory::clearAnalysis() noexcept
{
    // Filling keeps the vectors' sizes, so nothing is allocated on the audio thread.
    std::fill (frameSpectrum.begin(), frameSpectrum.end(), 0.0);
    std::fill (inputSpectrum.begin(), inputSpectrum.end(), 0.0);
    std::fill (outputSpectrum.begin(), outputSpectrum.end(), 0.0);
}

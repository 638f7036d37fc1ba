#include "fx/PartitionedConvolution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

//==============================================================================
/** One channel of one part of the response, in uniform partitions of B frames convolved by
    overlap-save with 2B-point transforms and a frequency-domain delay line.

    Immediate: every call transforms the window as far as it is filled and emits the frames
    just given (the older partitions' sum is formed once per partition, when it starts).
    Delayed: a partition is convolved when it is complete and emitted during the next one,
    B frames late; it adds to the output instead of replacing it. */
class PartitionedConvolution::Stage
{
public:
    Stage (const float* response, int length, int partition, bool delayedOutput)
        : B (partition),
          bins (partition + 1),
          order (juce::roundToInt (std::log2 (2 * partition))),
          numPartitions (std::max (1, (length + partition - 1) / partition)),
          delayed (delayedOutput),
          fft (order),
          responseSpectra ((size_t) (numPartitions * 2 * bins), 0.0f),
          inputSpectra ((size_t) (numPartitions * 2 * bins), 0.0f),
          older ((size_t) (2 * bins), 0.0f),
          sum ((size_t) (2 * bins), 0.0f),
          window ((size_t) (2 * B), 0.0f),
          work ((size_t) (4 * B), 0.0f),
          pending ((size_t) B, 0.0f)
    {
        for (int k = 0; k < numPartitions; ++k)
        {
            std::fill (work.begin(), work.end(), 0.0f);
            const int start = k * B;
            const int count = std::max (0, std::min (B, length - start));
            std::copy (response + start, response + start + count, work.begin());
            fft.performRealOnlyForwardTransform (work.data(), true);
            split (work.data(), responseSpectra.data() + (size_t) (k * 2 * bins));
        }
    }

    void reset() noexcept
    {
        std::fill (inputSpectra.begin(), inputSpectra.end(), 0.0f);
        std::fill (older.begin(), older.end(), 0.0f);
        std::fill (window.begin(), window.end(), 0.0f);
        std::fill (pending.begin(), pending.end(), 0.0f);
        newest = 0;
        position = 0;
    }

    void process (const float* input, float* output, int numFrames) noexcept
    {
        while (numFrames > 0)
        {
            const int length = std::min (numFrames, B - position);
            std::copy (input, input + length, window.data() + B + position);

            if (delayed)
            {
                for (int i = 0; i < length; ++i)
                    output[i] += pending[(size_t) (position + i)];
                position += length;
                if (position == B)
                    convolveDelayed();
            }
            else
            {
                convolveImmediate (output, length);
                position += length;
                if (position == B)
                    endPartition();
            }

            input += length;
            output += length;
            numFrames -= length;
        }
    }

private:
    float* spectrum (std::vector<float>& spectra, int k) noexcept { return spectra.data() + (size_t) (k * 2 * bins); }

    /** The transform's interleaved non-negative bins to separate real and imaginary rows. */
    void split (const float* interleaved, float* out) const noexcept
    {
        float* re = out;
        float* im = out + bins;
        for (int i = 0; i < bins; ++i)
        {
            re[i] = interleaved[2 * i];
            im[i] = interleaved[2 * i + 1];
        }
    }

    void merge (const float* in, float* interleaved) const noexcept
    {
        const float* re = in;
        const float* im = in + bins;
        for (int i = 0; i < bins; ++i)
        {
            interleaved[2 * i] = re[i];
            interleaved[2 * i + 1] = im[i];
        }
        interleaved[1] = 0.0f;              // the first and last bins of a real signal are real
        interleaved[2 * (bins - 1) + 1] = 0.0f;
    }

    /** out += x × h over the bins (complex, separate rows). */
    void multiplyAdd (const float* x, const float* h, float* out) const noexcept
    {
        const float* __restrict xr = x;
        const float* __restrict xi = x + bins;
        const float* __restrict hr = h;
        const float* __restrict hi = h + bins;
        float* __restrict orr = out;
        float* __restrict oi = out + bins;
        for (int i = 0; i < bins; ++i)
        {
            orr[i] += xr[i] * hr[i] - xi[i] * hi[i];
            oi[i] += xr[i] * hi[i] + xi[i] * hr[i];
        }
    }

    /** Into `sum`: partitions `from` .. end of the response against the inputs that many
        partitions older than the one in slot `newest`. */
    void accumulate (int from, std::vector<float>& destination) noexcept
    {
        std::fill (destination.begin(), destination.end(), 0.0f);
        for (int k = from; k < numPartitions; ++k)
        {
            const int slot = (newest - k + numPartitions) % numPartitions;
            multiplyAdd (spectrum (inputSpectra, slot), spectrum (responseSpectra, k), destination.data());
        }
    }

    /** Transforms the window into the newest input slot. */
    void transformWindow() noexcept
    {
        std::copy (window.begin(), window.end(), work.begin());
        std::fill (work.begin() + 2 * B, work.end(), 0.0f);
        fft.performRealOnlyForwardTransform (work.data(), true);
        split (work.data(), spectrum (inputSpectra, newest));
    }

    void inverse (const std::vector<float>& spectrumToInvert) noexcept
    {
        merge (spectrumToInvert.data(), work.data());
        fft.performRealOnlyInverseTransform (work.data());
    }

    void convolveImmediate (float* output, int length) noexcept
    {
        if (position == 0)
            accumulate (1, older);   // the older inputs' part of this whole partition

        transformWindow();
        sum = older;
        multiplyAdd (spectrum (inputSpectra, newest), spectrum (responseSpectra, 0), sum.data());
        inverse (sum);
        std::copy (work.data() + B + position, work.data() + B + position + length, output);
    }

    void convolveDelayed() noexcept
    {
        transformWindow();
        accumulate (0, sum);
        inverse (sum);
        std::copy (work.data() + B, work.data() + 2 * B, pending.begin());
        endPartition();
    }

    void endPartition() noexcept
    {
        std::copy (window.begin() + B, window.end(), window.begin());
        std::fill (window.begin() + B, window.end(), 0.0f);
        newest = (newest + 1) % numPartitions;
        position = 0;
    }

    const int B, bins, order, numPartitions;
    const bool delayed;
    juce::dsp::FFT fft;
    std::vector<float> responseSpectra, inputSpectra, older, sum, window, work, pending;
    int newest = 0, position = 0;
};

//==============================================================================
juce::AudioBuffer<float> PartitionedConvolution::prepareImpulse (const juce::AudioBuffer<float>& impulse,
                                                                 double impulseRate, double rate)
{
    const int channels = juce::jlimit (1, 2, impulse.getNumChannels());
    juce::AudioBuffer<float> result;
    if (impulse.getNumSamples() == 0 || impulse.getNumChannels() == 0)
    {
        result.setSize (1, 1);
        result.setSample (0, 0, 1.0f);
    }
    else if (impulseRate == rate || ! (impulseRate > 0.0) || ! (rate > 0.0))
    {
        result.makeCopyOf (impulse);
        result.setSize (channels, impulse.getNumSamples(), true);
    }
    else
    {
        // The framework's own resampler reading the whole response, as the reverb's responses
        // have always been brought to the processing rate.
        juce::AudioBuffer<float> source (channels, impulse.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
            source.copyFrom (ch, 0, impulse, ch, 0, impulse.getNumSamples());
        const double factor = impulseRate / rate;
        juce::MemoryAudioSource memory (source, false);
        juce::ResamplingAudioSource resampler (&memory, false, channels);
        const int length = juce::roundToInt (std::max (1.0, impulse.getNumSamples() / factor));
        resampler.setResamplingRatio (factor);
        resampler.prepareToPlay (length, impulseRate);
        result.setSize (channels, length);
        resampler.getNextAudioBlock ({ &result, 0, length });
    }

    // Normalised on the louder channel's energy.
    float loudest = 0.0f;
    for (int ch = 0; ch < result.getNumChannels(); ++ch)
    {
        const float* x = result.getReadPointer (ch);
        loudest = std::max (loudest, std::accumulate (x, x + result.getNumSamples(), 0.0f,
                                                      [] (float s, float v) { return s + v * v; }));
    }
    const float factor = loudest < 1e-8f ? 1.0f : 0.125f / std::sqrt (loudest);
    result.applyGain (factor);
    return result;
}

PartitionedConvolution::PartitionedConvolution (const juce::AudioBuffer<float>& impulse, double impulseRate,
                                                double rate, int maxCall, int headSize)
    : processRate (rate), maxCallFrames (std::max (1, maxCall))
{
    const auto prepared = prepareImpulse (impulse, impulseRate, rate);
    impulseLength = prepared.getNumSamples();

    const int partition = juce::nextPowerOfTwo (maxCallFrames);
    const int head = std::max (partition, juce::nextPowerOfTwo (std::max (64, headSize)));
    const int headLength = std::min (impulseLength, head);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* response = prepared.getReadPointer (std::min (ch, prepared.getNumChannels() - 1));
        heads.push_back (std::make_unique<Stage> (response, headLength, partition, false));
        if (impulseLength > head)
            tails.push_back (std::make_unique<Stage> (response + head, impulseLength - head, head, true));
    }
}

PartitionedConvolution::~PartitionedConvolution() = default;

void PartitionedConvolution::process (const float* const* input, float* const* output, int numChannels, int numFrames) noexcept
{
    numFrames = std::min (numFrames, maxCallFrames);
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
    {
        heads[(size_t) ch]->process (input[ch], output[ch], numFrames);
        if (! tails.empty())
            tails[(size_t) ch]->process (input[ch], output[ch], numFrames);
    }
}

void PartitionedConvolution::reset() noexcept
{
    for (auto& stage : heads)
        stage->reset();
    for (auto& stage : tails)
        stage->reset();
}

//==============================================================================
CrossfadingConvolution::CrossfadingConvolution() = default;

CrossfadingConvolution::~CrossfadingConvolution()
{
    delete waitingForRack;
    while (takeRetired() != nullptr) {}
}

void CrossfadingConvolution::prepare (double rate, int maxCallFrames)
{
    fadeLength = std::max (1, (int) std::floor (0.05 * rate));
    fadeRemaining = 0;
    previousOutput.setSize (2, std::max (1, maxCallFrames));
    retirePrevious();
}

void CrossfadingConvolution::installNow (std::unique_ptr<Engine> engine)
{
    fadeRemaining = 0;
    retirePrevious();
    current = std::move (engine);
    if (current != nullptr)
        current->reset();
}

bool CrossfadingConvolution::offer (std::unique_ptr<Engine>& engine) noexcept
{
    if (engine == nullptr || fadeRemaining > 0 || previous != nullptr || waitingForRack != nullptr)
        return false;

    previous = std::move (current);
    current = std::move (engine);
    fadeRemaining = fadeLength;
    return true;
}

void CrossfadingConvolution::process (const float* const* input, float* const* output, int numChannels, int numFrames) noexcept
{
    numChannels = std::min (numChannels, 2);
    if (current == nullptr)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (output[ch], numFrames);
    }
    else
    {
        current->process (input, output, numChannels, numFrames);
    }

    if (fadeRemaining <= 0)
    {
        if (waitingForRack != nullptr || previous != nullptr)
            retirePrevious();   // the rack was full last time: try again
        return;
    }

    // The fade from the previous engine (silence when there was none) to the current one.
    const int frames = std::min (numFrames, previousOutput.getNumSamples());
    float* previousOut[2] = { previousOutput.getWritePointer (0), previousOutput.getWritePointer (1) };
    if (previous != nullptr)
        previous->process (input, previousOut, numChannels, frames);
    else
        previousOutput.clear();

    int remaining = fadeRemaining;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        remaining = fadeRemaining;
        float* out = output[ch];
        const float* old = previousOut[ch];
        for (int i = 0; i < frames; ++i)
        {
            const float oldGain = remaining > 0 ? (float) (remaining - 1) / (float) fadeLength : 0.0f;
            out[i] = old[i] * oldGain + out[i] * (1.0f - oldGain);
            if (remaining > 0)
                --remaining;
        }
    }
    fadeRemaining = remaining;
    if (fadeRemaining <= 0)
        retirePrevious();
}

void CrossfadingConvolution::reset() noexcept
{
    fadeRemaining = 0;
    if (current != nullptr)
        current->reset();
    retirePrevious();
}

void CrossfadingConvolution::retirePrevious() noexcept
{
    for (;;)
    {
        if (waitingForRack == nullptr)
            waitingForRack = previous.release();
        if (waitingForRack == nullptr)
            return;

        bool placed = false;
        for (auto& slot : rack)
        {
            Engine* expected = nullptr;
            if (slot.compare_exchange_strong (expected, waitingForRack))
            {
                placed = true;
                break;
            }
        }
        if (! placed)
            return;   // full: kept until the worker has emptied a place
        waitingForRack = nullptr;
    }
}

std::unique_ptr<CrossfadingConvolution::Engine> CrossfadingConvolution::takeRetired() noexcept
{
    for (auto& slot : rack)
        if (auto* engine = slot.exchange (nullptr))
            return std::unique_ptr<Engine> (engine);
    return nullptr;
}

bool CrossfadingConvolution::hasRetired() const noexcept
{
    for (const auto& slot : rack)
        if (slot.load() != nullptr)
            return true;
    return false;
}

#include "fx/PartitionedConvolution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

//==============================================================================
/** A real FFT of N = 2M points (M a power of two, at least 4) through a complex FFT of M
    points on the even and odd samples, in separate real and imaginary rows of M + 1 bins.
    The bins stay in the complex transform's bit-reversed order (the convolution only
    multiplies them bin by bin), which spares the reordering pass both ways.

    The framework's portable transform is a scalar complex transform of all N points with a
    scratch copy, several times the work of this one; the convolution spends much of its time
    in transforms. Radix-2 stages over separate real and imaginary rows, which the compiler
    vectorises. `forward` is exact; `inverse` returns N times the signal (the engine folds
    1/N into the response). Neither allocates. Immutable once built: both channels share one. */
class PartitionedConvolution::Fft
{
public:
    explicit Fft (int size)
        : N (size), M (size / 2)
    {
        jassert (juce::isPowerOfTwo (size) && size >= 8);
        // Per butterfly span 2h, the h twiddles e^(-2πij/2h), stored from index h - 1.
        twiddleRe.resize ((size_t) M);
        twiddleIm.resize ((size_t) M);
        for (int h = 1; h < M; h *= 2)
            for (int j = 0; j < h; ++j)
            {
                const double angle = -juce::MathConstants<double>::pi * j / h;
                twiddleRe[(size_t) (h - 1 + j)] = (float) std::cos (angle);
                twiddleIm[(size_t) (h - 1 + j)] = (float) std::sin (angle);
            }

        // e^(-2πik/N) for the even/odd split, in the slot where bin k lies (bit-reversed).
        int bits = 0;
        while ((1 << bits) < M)
            ++bits;
        splitRe.resize ((size_t) M);
        splitIm.resize ((size_t) M);
        for (int slot = 0; slot < M; ++slot)
        {
            int k = 0;
            for (int b = 0; b < bits; ++b)
                k |= ((slot >> b) & 1) << (bits - 1 - b);
            const double angle = -2.0 * juce::MathConstants<double>::pi * k / N;
            splitRe[(size_t) slot] = (float) std::cos (angle);
            splitIm[(size_t) slot] = (float) std::sin (angle);
        }
    }

    int size() const noexcept { return N; }

    /** N real samples to the M + 1 bins of their spectrum (`re`, `im` hold M + 1 each), in the
        transform's bit-reversed order with the last bin, M, at the end. */
    void forward (const float* x, float* re, float* im) const noexcept
    {
        deinterleave (x, re, im, M);
        decimateInFrequency (re, im);

        // Separate the even samples' spectrum E and the odd ones' O: X[k] = E + w^k O and
        // X[M - k] = conj (E - w^k O). In bit-reversed order, slot 0 holds bin 0, slot 1 bin
        // M/2 (its own partner), and the slots of every octave 2^j .. 2^(j+1) - 1 hold pairs
        // k, M - k mirrored about the octave's middle.
        const float re0 = re[0], im0 = im[0];
        re[0] = re0 + im0;
        im[0] = 0.0f;
        re[M] = re0 - im0;
        im[M] = 0.0f;
        im[1] = -im[1];   // X = conj Z at M/2
        for (int octave = 2; octave < M; octave *= 2)
            splitBins (re + octave, im + octave, re + 2 * octave - 1, im + 2 * octave - 1,
                       splitRe.data() + octave, splitIm.data() + octave, octave / 2);
    }

    /** The M + 1 bins as `forward` leaves them (overwritten) to N times the signal in `x`. */
    void inverse (float* re, float* im, float* x) const noexcept
    {
        // Back to Z = E + i O with E = X[k] + conj X[M - k], w^k O = X[k] - conj X[M - k].
        const float r0 = re[0], rM = re[M];
        re[0] = r0 + rM;
        im[0] = r0 - rM;
        re[1] *= 2.0f;    // Z = 2 conj X at M/2
        im[1] *= -2.0f;
        for (int octave = 2; octave < M; octave *= 2)
            joinBins (re + octave, im + octave, re + 2 * octave - 1, im + 2 * octave - 1,
                      splitRe.data() + octave, splitIm.data() + octave, octave / 2);

        // The inverse transform is the forward one with real and imaginary parts swapped.
        decimateInTime (im, re);
        interleave (re, im, x, M);
    }

private:
    static void deinterleave (const float* __restrict x, float* __restrict re, float* __restrict im, int count) noexcept
    {
        for (int n = 0; n < count; ++n)
        {
            re[n] = x[2 * n];
            im[n] = x[2 * n + 1];
        }
    }

    static void interleave (const float* __restrict re, const float* __restrict im, float* __restrict x, int count) noexcept
    {
        for (int n = 0; n < count; ++n)
        {
            x[2 * n] = re[n];
            x[2 * n + 1] = im[n];
        }
    }

    // The pairs k and M - k for k = 1 .. count, `high` indexed downwards (the compiler
    // vectorises these loops; the two halves never overlap).
    static void splitBins (float* __restrict lowRe, float* __restrict lowIm, float* __restrict highRe,
                           float* __restrict highIm, const float* __restrict wRe, const float* __restrict wIm,
                           int count) noexcept
    {
        for (int j = 0; j < count; ++j)
        {
            const float ar = lowRe[j], ai = lowIm[j], br = highRe[-j], bi = highIm[-j];
            const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
            const float or_ = 0.5f * (ai + bi), oi = -0.5f * (ar - br);
            const float tr = wRe[j] * or_ - wIm[j] * oi, ti = wRe[j] * oi + wIm[j] * or_;
            lowRe[j] = er + tr;
            lowIm[j] = ei + ti;
            highRe[-j] = er - tr;
            highIm[-j] = ti - ei;
        }
    }

    static void joinBins (float* __restrict lowRe, float* __restrict lowIm, float* __restrict highRe,
                          float* __restrict highIm, const float* __restrict wRe, const float* __restrict wIm,
                          int count) noexcept
    {
        for (int j = 0; j < count; ++j)
        {
            const float ar = lowRe[j], ai = lowIm[j], br = highRe[-j], bi = highIm[-j];
            const float er = ar + br, ei = ai - bi;
            const float dr = ar - br, di = ai + bi;                      // w^k O
            const float or_ = wRe[j] * dr + wIm[j] * di, oi = wRe[j] * di - wIm[j] * dr;
            lowRe[j] = er - oi;                                            // E + i O
            lowIm[j] = ei + or_;
            highRe[-j] = er + oi;                                          // conj E + i conj O
            highIm[-j] = or_ - ei;
        }
    }

    /** Bit-reversed input to natural-order output, in place. */
    void decimateInTime (float* re, float* im) const noexcept
    {
        for (int g = 0; g < M; g += 4)   // spans 2 and 4: twiddles 1 and -i
        {
            const float a0r = re[g] + re[g + 1], a0i = im[g] + im[g + 1];
            const float a1r = re[g] - re[g + 1], a1i = im[g] - im[g + 1];
            const float a2r = re[g + 2] + re[g + 3], a2i = im[g + 2] + im[g + 3];
            const float a3r = re[g + 2] - re[g + 3], a3i = im[g + 2] - im[g + 3];
            re[g] = a0r + a2r;      im[g] = a0i + a2i;
            re[g + 2] = a0r - a2r;  im[g + 2] = a0i - a2i;
            re[g + 1] = a1r + a3i;  im[g + 1] = a1i - a3r;     // a1 + (-i) a3
            re[g + 3] = a1r - a3i;  im[g + 3] = a1i + a3r;
        }
        for (int h = 4; h < M; h *= 2)
            for (int g = 0; g < M; g += 2 * h)
                butterfliesInTime (re + g, im + g, re + g + h, im + g + h,
                                   twiddleRe.data() + h - 1, twiddleIm.data() + h - 1, h);
    }

    /** Natural-order input to bit-reversed output, in place. */
    void decimateInFrequency (float* re, float* im) const noexcept
    {
        for (int h = M / 2; h >= 4; h /= 2)
            for (int g = 0; g < M; g += 2 * h)
                butterfliesInFrequency (re + g, im + g, re + g + h, im + g + h,
                                        twiddleRe.data() + h - 1, twiddleIm.data() + h - 1, h);
        for (int g = 0; g < M; g += 4)   // spans 4 and 2
        {
            const float a0r = re[g] + re[g + 2], a0i = im[g] + im[g + 2];
            const float a2r = re[g] - re[g + 2], a2i = im[g] - im[g + 2];
            const float a1r = re[g + 1] + re[g + 3], a1i = im[g + 1] + im[g + 3];
            const float a3r = im[g + 1] - im[g + 3], a3i = re[g + 3] - re[g + 1];   // (x1 - x3) (-i)
            re[g] = a0r + a1r;      im[g] = a0i + a1i;
            re[g + 1] = a0r - a1r;  im[g + 1] = a0i - a1i;
            re[g + 2] = a2r + a3r;  im[g + 2] = a2i + a3i;
            re[g + 3] = a2r - a3r;  im[g + 3] = a2i - a3i;
        }
    }

    // Separate, unaliased halves (the compiler vectorises these loops).
    static void butterfliesInTime (float* __restrict aRe, float* __restrict aIm, float* __restrict bRe,
                                   float* __restrict bIm, const float* __restrict wr,
                                   const float* __restrict wi, int h) noexcept
    {
        for (int j = 0; j < h; ++j)
        {
            const float tr = bRe[j] * wr[j] - bIm[j] * wi[j];
            const float ti = bRe[j] * wi[j] + bIm[j] * wr[j];
            bRe[j] = aRe[j] - tr;
            bIm[j] = aIm[j] - ti;
            aRe[j] += tr;
            aIm[j] += ti;
        }
    }

    static void butterfliesInFrequency (float* __restrict aRe, float* __restrict aIm, float* __restrict bRe,
                                        float* __restrict bIm, const float* __restrict wr,
                                        const float* __restrict wi, int h) noexcept
    {
        for (int j = 0; j < h; ++j)
        {
            const float dr = aRe[j] - bRe[j], di = aIm[j] - bIm[j];
            aRe[j] += bRe[j];
            aIm[j] += bIm[j];
            bRe[j] = dr * wr[j] - di * wi[j];
            bIm[j] = dr * wi[j] + di * wr[j];
        }
    }

    const int N, M;
    std::vector<float> twiddleRe, twiddleIm, splitRe, splitIm;
};

//==============================================================================
/** One channel of one stretch of the response, in uniform partitions of B frames convolved by
    overlap-save with 2B-point transforms and a frequency-domain delay line.

    Immediate (the stretch that begins at frame 0, B the call size): every call transforms the
    window as far as it is filled and emits the frames just given.
    Delayed (a stretch that begins B frames into the response): a partition is convolved when
    it is complete and emitted during the next one, B frames late, which is where its stretch
    of the response begins; it adds to the output instead of replacing it.

    The older partitions' share of a result is summed ahead, a part in every call in proportion
    to its frames, so that completing a partition costs two transforms and one product, not
    the whole delay line: the work per call follows the frames it carries. */
class PartitionedConvolution::Stage
{
public:
    Stage (const Fft& transform, const float* response, int length, int partition, bool delayedOutput)
        : fft (transform),
          B (partition),
          bins ((partition + 4) & ~3),
          numPartitions (std::max (1, (length + partition - 1) / partition)),
          delayed (delayedOutput),
          ahead (std::max (0, numPartitions - (delayedOutput ? 1 : 2))),
          responseSpectra ((size_t) (numPartitions * 2 * bins), 0.0f),
          inputSpectra ((size_t) (numPartitions * 2 * bins), 0.0f),
          older ((size_t) (2 * bins), 0.0f),
          next ((size_t) (2 * bins), 0.0f),
          sum ((size_t) (2 * bins), 0.0f),
          window ((size_t) (2 * B), 0.0f),
          work ((size_t) (2 * B), 0.0f),
          pending ((size_t) B, 0.0f)
    {
        jassert (fft.size() == 2 * B);
        const float scale = 1.0f / (float) (2 * B);   // the inverse transform's gain
        for (int k = 0; k < numPartitions; ++k)
        {
            std::fill (work.begin(), work.end(), 0.0f);
            const int start = k * B;
            const int count = std::max (0, std::min (B, length - start));
            for (int i = 0; i < count; ++i)
                work[(size_t) i] = response[start + i] * scale;
            float* h = spectrum (responseSpectra, k);
            fft.forward (work.data(), h, h + bins);
        }
    }

    void reset() noexcept
    {
        std::fill (inputSpectra.begin(), inputSpectra.end(), 0.0f);
        std::fill (older.begin(), older.end(), 0.0f);
        std::fill (next.begin(), next.end(), 0.0f);
        std::fill (window.begin(), window.end(), 0.0f);
        std::fill (pending.begin(), pending.end(), 0.0f);
        newest = 0;
        position = 0;
        summed = 0;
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
                sumAhead();
                if (position == B)
                    convolveDelayed();
            }
            else
            {
                convolveImmediate (output, length);
                position += length;
                sumAhead();
                if (position == B)
                    endImmediatePartition();
            }

            input += length;
            output += length;
            numFrames -= length;
        }
    }

private:
    float* spectrum (std::vector<float>& spectra, int k) noexcept { return spectra.data() + (size_t) (k * 2 * bins); }
    int slot (int age) const noexcept { return (newest - age + numPartitions) % numPartitions; }

    /** out += x × h over the bins (complex, separate rows). */
    void multiplyAdd (const float* x, const float* h, float* out) const noexcept
    {
        multiplyAdd (x, x + bins, h, h + bins, out, out + bins, bins);
    }

    static void multiplyAdd (const float* __restrict xr, const float* __restrict xi, const float* __restrict hr,
                             const float* __restrict hi, float* __restrict orr, float* __restrict oi, int count) noexcept
    {
        for (int i = 0; i < count; i += 4)   // whole vectors: the rows are padded
            for (int v = i; v < i + 4; ++v)
            {
                orr[v] += xr[v] * hr[v] - xi[v] * hi[v];
                oi[v] += xr[v] * hi[v] + xi[v] * hr[v];
            }
    }

    /** out += x × h + y × g over the bins. */
    void multiplyAddTwo (const float* x, const float* h, const float* y, const float* g, float* out) const noexcept
    {
        multiplyAddTwo (x, x + bins, h, h + bins, y, y + bins, g, g + bins, out, out + bins, bins);
    }

    static void multiplyAddTwo (const float* __restrict xr, const float* __restrict xi, const float* __restrict hr,
                                const float* __restrict hi, const float* __restrict yr, const float* __restrict yi,
                                const float* __restrict gr, const float* __restrict gi, float* __restrict orr,
                                float* __restrict oi, int count) noexcept
    {
        for (int i = 0; i < count; i += 4)
            for (int v = i; v < i + 4; ++v)
            {
                orr[v] += (xr[v] * hr[v] - xi[v] * hi[v]) + (yr[v] * gr[v] - yi[v] * gi[v]);
                oi[v] += (xr[v] * hi[v] + xi[v] * hr[v]) + (yr[v] * gi[v] + yi[v] * gr[v]);
            }
    }

    /** Adds the older partitions' products that are due by now, in proportion to the
        position in the partition (all of them once it is complete).
        Delayed: into `older`, the products of response partitions 1.. with the inputs that
        many partitions before the one being filled, for this partition's result.
        Immediate: into `next`, the products of partitions 2.. for the following partition
        (partition 1 meets the one being filled when it is complete). */
    void sumAhead() noexcept
    {
        const int due = (int) ((long long) ahead * position / B);
        // Products k of response partition k with the input k partitions older than the
        // partition being filled (delayed), or than the next one (immediate).
        const int first = delayed ? 1 : 2, age = delayed ? 0 : 1;
        float* destination = delayed ? older.data() : next.data();
        while (summed < due)
        {
            const int k = first + summed;
            if (summed + 1 < due)   // two at once: the sum is read and written once
            {
                multiplyAddTwo (spectrum (inputSpectra, slot (k - age)), spectrum (responseSpectra, k),
                                spectrum (inputSpectra, slot (k + 1 - age)), spectrum (responseSpectra, k + 1),
                                destination);
                summed += 2;
            }
            else
            {
                multiplyAdd (spectrum (inputSpectra, slot (k - age)), spectrum (responseSpectra, k), destination);
                ++summed;
            }
        }
    }

    /** Transforms the window into the newest input slot. */
    void transformWindow() noexcept
    {
        float* x = spectrum (inputSpectra, newest);
        fft.forward (window.data(), x, x + bins);
    }

    void convolveImmediate (float* output, int length) noexcept
    {
        transformWindow();
        std::copy (older.begin(), older.end(), sum.begin());
        multiplyAdd (spectrum (inputSpectra, newest), spectrum (responseSpectra, 0), sum.data());
        fft.inverse (sum.data(), sum.data() + bins, work.data());
        std::copy (work.data() + B + position, work.data() + B + position + length, output);
    }

    void endImmediatePartition() noexcept
    {
        // The window was transformed complete by the last call: it meets partition 1 now.
        if (numPartitions > 1)
            multiplyAdd (spectrum (inputSpectra, newest), spectrum (responseSpectra, 1), next.data());
        std::swap (older, next);
        std::fill (next.begin(), next.end(), 0.0f);
        endPartition();
    }

    void convolveDelayed() noexcept
    {
        transformWindow();
        multiplyAdd (spectrum (inputSpectra, newest), spectrum (responseSpectra, 0), older.data());
        fft.inverse (older.data(), older.data() + bins, work.data());
        std::copy (work.data() + B, work.data() + 2 * B, pending.begin());
        std::fill (older.begin(), older.end(), 0.0f);
        endPartition();
    }

    void endPartition() noexcept
    {
        std::copy (window.begin() + B, window.end(), window.begin());
        std::fill (window.begin() + B, window.end(), 0.0f);
        newest = (newest + 1) % numPartitions;
        position = 0;
        summed = 0;
    }

    const Fft& fft;
    const int B;
    const int bins;   // per row: the M + 1 bins, rounded up to whole vectors (the rest stays 0)
    const int numPartitions;
    const bool delayed;
    const int ahead;   // older products summed ahead per partition
    std::vector<float> responseSpectra, inputSpectra, older, next, sum, window, work, pending;
    int newest = 0, position = 0, summed = 0;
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

    // Partition sizes, smallest first: the call size (at least 16 frames), then sizes growing
    // by `growth` down from the head size, so that each delayed stretch begins where the
    // stretches before it have covered its own partition's delay.
    const int call = std::max (16, juce::nextPowerOfTwo (maxCallFrames));
    const int top = std::max (call, juce::nextPowerOfTwo (std::max (64, headSize)));
    std::vector<int> sizes;
    for (int size = top; size > call; size /= growth)
        sizes.insert (sizes.begin(), size);
    sizes.insert (sizes.begin(), call);
    if (sizes.size() == 1)
        sizes.push_back (call);   // a head of one partition, then the rest in the same size

    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const int partition = sizes[i];
        const int begin = i == 0 ? 0 : partition;
        const int end = i + 1 < sizes.size() ? sizes[i + 1] : impulseLength;
        if (begin >= std::min (end, impulseLength))
            break;
        const Fft* transform = nullptr;
        for (auto& f : ffts)
            if (f->size() == 2 * partition)
                transform = f.get();
        if (transform == nullptr)
        {
            ffts.push_back (std::make_unique<Fft> (2 * partition));
            transform = ffts.back().get();
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* response = prepared.getReadPointer (std::min (ch, prepared.getNumChannels() - 1));
            stages[(size_t) ch].push_back (std::make_unique<Stage> (*transform, response + begin,
                                                                    std::min (end, impulseLength) - begin,
                                                                    partition, i > 0));
        }
    }
}

PartitionedConvolution::~PartitionedConvolution() = default;

void PartitionedConvolution::process (const float* const* input, float* const* output, int numChannels, int numFrames) noexcept
{
    numFrames = std::min (numFrames, maxCallFrames);
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
        for (auto& stage : stages[(size_t) ch])   // the first writes, the delayed ones add
            stage->process (input[ch], output[ch], numFrames);
}

void PartitionedConvolution::reset() noexcept
{
    for (auto& channel : stages)
        for (auto& stage : channel)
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

// The built-in impulse responses: format, size, and that they behave like real spaces.

#include "resources/ReverbImpulseData.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// The byte count covers the whole WAV file, not just its samples: Room01F_wav has 41895 frames of
// 2 channels at 3 bytes, 251370 bytes, within a file of 256500. Frames divided by 44100 give the
// seconds, here 0.95.
struct Expected
{
    const char* name;
    int bytes;
    int frames;
    double seconds; // the length the space is named for
};

const Expected table[] = {
    { "Room01F_wav", 256500, 41895, 0.95 },
    { "SmallHall01SMS_wav", 428490, 70560, 1.6 },
    { "Hall01VTS_wav", 529282, 88201, 2.0 },
    { "LargeHall01L_wav", 1117342, 185220, 4.2 },
};

// Returns an empty buffer, with sampleRate and bits left as they were, if the resource is unknown
// or cannot be parsed. Callers check the sample count before they measure anything.
juce::AudioBuffer<float> readResource (const char* name, double& sampleRate, int& bits)
{
    int size = 0;
    const void* data = vgk::getReverbImpulseResource (name, size);
    juce::AudioBuffer<float> out;
    if (data == nullptr)
        return out;

    juce::WavAudioFormat wav;
    // The stream reads the embedded bytes in place without copying them. The format takes
    // ownership of the stream and deletes it if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
    if (reader == nullptr)
        return out;

    sampleRate = reader->sampleRate;
    bits = (int) reader->bitsPerSample;
    out.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

/** Reverberation time from the Schroeder integral of the energy, fitted between -5 and
    -25 dB and extrapolated to 60 dB. */
double reverberationTime (const std::vector<float>& energy, double sampleRate)
{
    // tail[i] is the energy from sample i to the end, summed backwards from an extra zero entry.
    // As energies are never negative it cannot rise with i, so each level is crossed once.
    std::vector<double> tail (energy.size() + 1, 0.0);
    for (size_t i = energy.size(); i-- > 0;)
        tail[i] = tail[i + 1] + energy[i];

    const auto timeAt = [&] (double db)
    {
        // These are energies, so the decibels are divided by 10, not 20: -5 dB is about 0.316 of
        // the total and -25 dB about 0.00316.
        const double level = tail[0] * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < energy.size(); ++i)
            if (tail[i] <= level)
                return (double) i / sampleRate;
        return (double) energy.size() / sampleRate;
    };
    // The two points lie 20 dB apart, so three times their distance gives 60 dB. Crossings at 0.1
    // s and 0.5 s would give 1.2 s.
    return 3.0 * (timeAt (-25.0) - timeAt (-5.0));
}

// Sums the squared samples of the channels after filtering each twice with the same coefficients,
// which doubles the slope in decibels and keeps the other band from leaking into the decay. The
// work is done on a copy, so the response stays unchanged.
std::vector<float> filteredEnergy (const juce::AudioBuffer<float>& ir, const juce::IIRCoefficients& c, double sampleRate)
{
    std::vector<float> energy ((size_t) ir.getNumSamples(), 0.0f);
    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
    {
        // New filters for each channel start from a cleared state, so nothing carries over from
        // the channel before.
        juce::IIRFilter a, b;
        a.setCoefficients (c);
        b.setCoefficients (c);
        std::vector<float> x (ir.getReadPointer (ch), ir.getReadPointer (ch) + ir.getNumSamples());
        a.processSamples (x.data(), (int) x.size());
        b.processSamples (x.data(), (int) x.size());
        for (size_t i = 0; i < x.size(); ++i)
            energy[i] += x[i] * x[i];
    }
    juce::ignoreUnused (sampleRate);
    return energy;
}

} // namespace

TEST (ReverbImpulseData, ResourcesHaveTheTableFormatAndSize)
{
    ASSERT_EQ (vgk::getNumReverbImpulseResources(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (table[i].name);
        EXPECT_STREQ (vgk::getReverbImpulseResourceName (i), table[i].name);

        int size = 0;
        ASSERT_NE (vgk::getReverbImpulseResource (table[i].name, size), nullptr);
        EXPECT_EQ (size, table[i].bytes);

        double rate = 0;
        int bits = 0;
        const auto ir = readResource (table[i].name, rate, bits);
        EXPECT_EQ (rate, 44100.0);
        EXPECT_EQ (bits, 24);
        EXPECT_EQ (ir.getNumChannels(), 2);
        EXPECT_EQ (ir.getNumSamples(), table[i].frames);
    }

    // An unknown name sets the size to 0 here, so the 7 must not survive.
    int size = 7;
    EXPECT_EQ (vgk::getReverbImpulseResource ("Nothing_wav", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (vgk::getReverbImpulseResource (nullptr, size), nullptr);
    EXPECT_EQ (vgk::getReverbImpulseResourceName (4), nullptr);
}

TEST (ReverbImpulseData, DecayLikeTheSpacesTheyAreNamedFor)
{
    for (const auto& e : table)
    {
        SCOPED_TRACE (e.name);
        double rate = 0;
        int bits = 0;
        const auto ir = readResource (e.name, rate, bits);
        ASSERT_GT (ir.getNumSamples(), 0);

        std::vector<float> energy ((size_t) ir.getNumSamples(), 0.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < ir.getNumSamples(); ++i)
                energy[(size_t) i] += ir.getSample (ch, i) * ir.getSample (ch, i);

        const double rt = reverberationTime (energy, rate);
        // The bounds are fractions of the nominal length: for 1.6 s the measured time must lie
        // between 1.12 s and 1.84 s.
        EXPECT_GT (rt, 0.7 * e.seconds);
        EXPECT_LT (rt, 1.15 * e.seconds);

        // Lows ring longer than highs, as in any real hall.
        const double low = reverberationTime (filteredEnergy (ir, juce::IIRCoefficients::makeLowPass (rate, 400.0), rate), rate);
        const double high = reverberationTime (filteredEnergy (ir, juce::IIRCoefficients::makeHighPass (rate, 5000.0), rate), rate);
        EXPECT_GT (low, 1.3 * high) << "low " << low << " s, high " << high << " s";

        // The file ends in silence (no truncation click).
        const int last = ir.getNumSamples() - 1;
        // A limit of 0.0001 is 80 dB below full scale.
        EXPECT_LT (std::abs (ir.getSample (0, last)), 1.0e-4f);
        EXPECT_LT (std::abs (ir.getSample (1, last)), 1.0e-4f);

        // Peak just below full scale: the 24 bits are used.
        EXPECT_NEAR (ir.getMagnitude (0, ir.getNumSamples()), 0.891f, 0.01f);
    }
}

TEST (ReverbImpulseData, TailIsDecorrelatedStereoWithoutRinging)
{
    for (const auto& e : table)
    {
        SCOPED_TRACE (e.name);
        double rate = 0;
        int bits = 0;
        const auto ir = readResource (e.name, rate, bits);
        ASSERT_GT (ir.getNumSamples(), 0);

        // Late part, from 80 ms to half the length.
        const int from = (int) (0.08 * rate), to = ir.getNumSamples() / 2;
        double lr = 0, ll = 0, rr = 0;
        for (int i = from; i < to; ++i)
        {
            const double l = ir.getSample (0, i), r = ir.getSample (1, i);
            lr += l * r;
            ll += l * l;
            rr += r * r;
        }
        // This is the correlation of the two channels at zero lag, scaled by their energies: 1 for
        // identical channels, near 0 for unrelated ones. The absolute value also catches a channel
        // that is the other one inverted.
        EXPECT_LT (std::abs (lr) / std::sqrt (ll * rr), 0.2);

        // Welch spectrum of the late part, every segment scaled to unit energy so the decay
        // does not weight it: a mode that rings stands far above its neighbourhood.
        constexpr int order = 12, n = 1 << order;
        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, false);
        std::vector<double> psd (n / 2, 0.0);
        int segments = 0;
        // Segments of 4096 frames overlap by half. In the shortest response, at 44100 Hz, the late
        // part runs from frame 3528 to 20947 and fits seven starts, which over two channels makes
        // 14 segments.
        for (int start = from; start + n <= to; start += n / 2)
            for (int ch = 0; ch < 2; ++ch)
            {
                // The transform works in place and needs twice the FFT size, though just the first
                // n values are input.
                std::vector<float> frame (2 * n, 0.0f);
                std::copy (ir.getReadPointer (ch, start), ir.getReadPointer (ch, start) + n, frame.begin());
                window.multiplyWithWindowingTable (frame.data(), (size_t) n);
                fft.performFrequencyOnlyForwardTransform (frame.data());
                double total = 0;
                // Bin 0 is left out of both loops, so a constant offset does not affect the
                // scaling.
                for (int k = 1; k < n / 2; ++k)
                    total += (double) frame[(size_t) k] * frame[(size_t) k];
                for (int k = 1; k < n / 2; ++k)
                    psd[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k] / total;
                ++segments;
            }
        ASSERT_GE (segments, 8);

        double worstDb = -100;
        // At 44100 Hz a bin is about 10.8 Hz wide, so the search runs from bin 13 up to but not
        // including bin 1300.
        for (int k = (int) (150.0 * n / rate); k < (int) (14000.0 * n / rate); ++k)
        {
            // Median of a sixth of an octave around the bin.
            const int half = std::max (3, (int) (k * 0.06));
            // Near the bottom the minimum of 3 applies: bin 13 is compared with bins 10 to 16. Bin
            // 1000 takes 60 on either side. The values are copied because finding the median
            // reorders them, and psd must keep its bin order.
            std::vector<double> around (psd.begin() + (k - half), psd.begin() + std::min (n / 2, k + half + 1));
            std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
            const double median = around[around.size() / 2];
            worstDb = std::max (worstDb, 10.0 * std::log10 (psd[(size_t) k] / median));
        }
        // 8 dB is about 6.3 times the power of the local median, so ordinary scatter between bins
        // passes and a strong single mode does not.
        EXPECT_LT (worstDb, 8.0);
    }
}

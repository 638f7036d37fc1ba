/*
 * A tempo-synced feedback echo for one or two channels: the settings become a delay length in
 * samples, and each audio block passes through a circular buffer, then the filters, and is added
 * to the caller's mix. Tempo, grid, multiplier and rate changes all end in updateLength, which
 * restarts the line only when the length really differs. Storage is sized from the rate alone, so
 * a new length just moves the wrap point inside it. A cut-off setter only hands back a design,
 * which the caller must install before the filter changes; a rate change designs and installs by
 * itself.
 */
#include "fx/DelayTap.h"

#include "fx/Denormals.h"
#include "fx/EchoGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// At this Q a second-order section has its flattest pass band and is about 3 dB down at the
// cut-off.
constexpr float butterworthQ = 0.7071f;

// Both sets start as second-order pass-throughs; their storage then holds every later
// design, so copying a design in never allocates.
DelayTap::Coefficients::Ptr makePassThroughSet()
{
    // The order is b0, b1, b2, a0, a1, a2: with b0 and a0 at 1 and the rest at 0, output equals
    // input.
    return new DelayTap::Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

// Keeps a design below half the rate. At 44100 Hz the limit is 19845 Hz, so a 30000 Hz setting is
// designed at 19845 there, but at its full value at 96000 Hz, where the limit is 43200.
float limitCutoff (double fs, float hz) noexcept
{
    return std::min (hz, (float) (0.45 * fs));
}
} // namespace

DelayTap::DelayTap()
    : lowCutSet (makePassThroughSet()),
      highCutSet (makePassThroughSet())
{
    // The rate member starts at 0, so this call passes the equal-rate test and builds the storage,
    // both designs and the first length. The coefficient sets must exist by then, as the designs
    // are copied into them.
    setSampleRate (44100.0);
}

//==============================================================================================
int DelayTap::storageSamplesFor (double fs) noexcept
{
    // The negated test also catches NaN, which ends here with one sample.
    if (! (fs > 0.0))
        return 1;

    // At 44100 Hz this is 352800 samples per channel; at 384000 Hz the cap of 1536000 leaves 4 s.
    const double samples = std::ceil ((double) maxDelaySeconds * fs);
    return (int) std::clamp (samples, 1.0, (double) maxStorageSamples);
}

DelayTap::Storage DelayTap::makeStorage (double fs)
{
    const auto n = (size_t) storageSamplesFor (fs);
    return { vgk::platform::ZeroedPages (n), vgk::platform::ZeroedPages (n) };
}

void DelayTap::setSampleRate (double fs)
{
    // The stored rate is a float, so fs is narrowed before comparing; an unchanged rate keeps the
    // running echoes.
    if (! (fs > 0.0) || (float) fs == getSampleRate())
        return;

    // After the swap this local holds the previous buffers, which are freed on return.
    Storage storage = makeStorage (fs);
    adoptSampleRate (fs, storage);
}

void DelayTap::adoptSampleRate (double fs, Storage& storage) noexcept
{
    // The rate goes in first because updateLength reads it back.
    sampleRate.store ((float) fs, std::memory_order_relaxed);
    std::swap (bufferLeft, storage.left);
    std::swap (bufferRight, storage.right);

    // Designs are renewed even while a filter is switched off, so that turning it on later finds
    // one for the current rate. A cut-off of 0 or below leaves the installed set as it is.
    if (const float f = getLowCutFrequency(); f > 0.0f)
        installLowCut (designLowCut (fs, f));
    if (const float f = getHighCutFrequency(); f > 0.0f)
        installHighCut (designHighCut (fs, f));

    lowCutLeft.reset();
    lowCutRight.reset();
    highCutLeft.reset();
    highCutRight.reset();

    // No computed length is below 1, so 0 makes updateLength see a change and call resizeBuffers,
    // which also takes the position back to 0.
    length = 0;     // the storage changed: always start from cleared buffers
    written = 0;    // fresh storage reads as zeros throughout
    updateLength();
}

//==============================================================================================
void DelayTap::setTempo (double newBpm, int newBeatUnit) noexcept
{
    bpm = (double) vgk::clampEchoTempo (newBpm);
    beatUnit = std::clamp (newBeatUnit, 1, 64);
    updateLength();
}

void DelayTap::setGrid (int index) noexcept
{
    gridIndex = vgk::clampEchoGridIndex (index);
    updateLength();
}

void DelayTap::setMultiplier (int newMultiplier) noexcept
{
    multiplier = std::clamp (newMultiplier, 1, 8);
    updateLength();
}

void DelayTap::updateLength() noexcept
{
    // delaySeconds keeps the grid's value; the limits below apply to the sample count only. With
    // 0.5 s at 44100 Hz the length is 22050, and a fraction of a sample is cut off.
    delaySeconds = vgk::echoDelaySeconds (beatUnit, gridIndex, multiplier, (int) bpm);

    // The delay is at least one sample and never longer than the storage.
    const double samples = (double) (std::min (delaySeconds, maxDelaySeconds) * getSampleRate());
    // At least 1 even with no storage, since clamp needs an upper bound that is not below the
    // lower one.
    const double storage = (double) std::max ((int) bufferLeft.size(), 1);
    const int newLength = (int) std::clamp (samples, 1.0, storage);

    if (newLength != length)
    {
        length = newLength;
        resizeBuffers();
    }
}

void DelayTap::resizeBuffers() noexcept
{
    // Only what the delay line has written needs clearing: the rest still reads as the zeros
    // the storage came with, and stays out of resident memory until an echo runs there.
    const auto n = (size_t) std::min (length, (int) bufferLeft.size());
    // Say written is 22050 and the length drops to 11025: the first 11025 samples are cleared, and
    // written stays at 22050 because old audio remains past the new end. Growing to 30000 later
    // clears all 22050, and only then does written return to 0.
    const auto clear = std::min (n, written);
    std::fill_n (bufferLeft.data(), clear, 0.0f);
    std::fill_n (bufferRight.data(), std::min (clear, bufferRight.size()), 0.0f);
    if (written <= n)
        written = 0;
    position = 0;
}

//==============================================================================================
DelayTap::CoefficientValues DelayTap::designLowCut (double fs, float hz) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (fs, limitCutoff (fs, hz), butterworthQ);
}

DelayTap::CoefficientValues DelayTap::designHighCut (double fs, float hz) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (fs, limitCutoff (fs, hz), butterworthQ);
}

bool DelayTap::setLowCutFrequency (float hz, CoefficientValues& values) noexcept
{
    if (std::isnan (hz))
        return false;

    // Stored as given, not limited, so a later rate change can design from the full value. Zero or
    // a negative value is stored too, but leaves values untouched.
    lowCutFrequency.store (hz, std::memory_order_relaxed);
    if (! (hz > 0.0f))
        return false;

    values = designLowCut (getSampleRate(), hz);
    return true;
}

bool DelayTap::setHighCutFrequency (float hz, CoefficientValues& values) noexcept
{
    if (std::isnan (hz))
        return false;

    highCutFrequency.store (hz, std::memory_order_relaxed);
    if (! (hz > 0.0f))
        return false;

    values = designHighCut (getSampleRate(), hz);
    return true;
}

void DelayTap::setPan (float p) noexcept
{
    // Tested first because clamp would pass NaN through.
    if (std::isnan (p))
        return;

    p = std::clamp (p, -100.0f, 100.0f);
    pan.store (p, std::memory_order_relaxed);

    // The side panned towards stays at full level and the other is turned down: -50 gives left 1
    // and right 0.5, 30 gives left 0.7 and right 1.
    if (p <= 0.0f)
    {
        panLeft.store (1.0f, std::memory_order_relaxed);
        panRight.store (std::abs (1.0f + 0.01f * p), std::memory_order_relaxed);
    }
    else
    {
        panLeft.store (std::abs (1.0f - 0.01f * p), std::memory_order_relaxed);
        panRight.store (1.0f, std::memory_order_relaxed);
    }
}

float DelayTap::setVolumeDb (float db) noexcept
{
    if (! std::isnan (db))
    {
        db = std::min (db, 6.0f);
        volumeDb.store (db, std::memory_order_relaxed);
        // 0 dB gives 1, -20 dB gives 0.1 and the +6 dB limit about 1.995.
        volume.store (db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f, std::memory_order_relaxed);
    }

    return getVolume();
}

void DelayTap::setFeedbackPercent (float percent) noexcept
{
    if (std::isnan (percent))
        return;

    // The ceiling below 100 % makes each repeat quieter than the one before, so echoes die away.
    percent = std::clamp (percent, 0.0f, 95.0f);
    feedbackPercent.store (percent, std::memory_order_relaxed);
    feedback.store (percent * 0.01f, std::memory_order_relaxed);
}

//==============================================================================================
void DelayTap::process (const float* inLeft, const float* inRight, int n,
                        float* sumLeft, float* sumRight, float* scratchLeft, float* scratchRight) noexcept
{
    // The scratch areas hold maxChunk samples, so a longer request is cut to that.
    n = std::min (n, maxChunk);
    if (n <= 0 || length <= 0 || bufferLeft.size() == 0)
        return;

    const bool stereo = inRight != nullptr && sumRight != nullptr;
    const float fb = getFeedback();
    // The whole length is marked at once, even if this block reaches only part of it;
    // resizeBuffers relies on written never being too small.
    written = std::max (written, (size_t) length);
    float* const bl = bufferLeft.data();
    float* const br = bufferRight.data();

    // The delay line: read the oldest sample, write it back with the feedback plus the
    // input, in runs that end where the position wraps.
    int pos = position;
    for (int j = 0; j < n;)
    {
        // With length 1000, position 900 and 512 samples, the runs are 100 and 412, and the
        // position ends at 412.
        const int run = std::min (n - j, length - pos);

        for (int k = 0; k < run; ++k)
        {
            // The output is the stored sample before feedback scales it, so at feedback 0.5 a
            // single 1 comes back as 1, 0.5, 0.25.
            const float d = bl[pos + k];
            bl[pos + k] = vgk::flushDenormal (d * fb + inLeft[j + k]);
            scratchLeft[j + k] = d;
        }

        if (stereo)
        {
            for (int k = 0; k < run; ++k)
            {
                const float d = br[pos + k];
                br[pos + k] = vgk::flushDenormal (d * fb + inRight[j + k]);
                scratchRight[j + k] = d;
            }
        }

        pos += run;
        j += run;
        if (pos >= length)
            pos = 0;
    }
    position = pos;

    // The tap's output passes its filters once.
    float* const right = stereo ? scratchRight : nullptr;
    const bool low = isLowCutOn(), high = isHighCutOn();

    // Choosing the variant here keeps the switch tests out of the sample loop. With both off no
    // filter runs and the states stay as they were.
    if (low && high)    filterBlock<true, true> (scratchLeft, right, n);
    else if (low)       filterBlock<true, false> (scratchLeft, right, n);
    else if (high)      filterBlock<false, true> (scratchLeft, right, n);

    const float vol = getVolume();
    // Adds rather than overwrites, so several taps can share one sum.
    juce::FloatVectorOperations::addWithMultiply (sumLeft, scratchLeft, getPanLeft() * vol, n);
    if (stereo)
        juce::FloatVectorOperations::addWithMultiply (sumRight, scratchRight, getPanRight() * vol, n);
}

template <bool lowCut, bool highCut>
void DelayTap::filterBlock (float* left, float* right, int n) noexcept
{
    const float* lc = lowCutSet->getRawCoefficients();
    const float* hc = highCutSet->getRawCoefficients();
    const float lb0 = lc[0], lb1 = lc[1], lb2 = lc[2], la1 = lc[3], la2 = lc[4];
    const float hb0 = hc[0], hb1 = hc[1], hb2 = hc[2], ha1 = hc[3], ha2 = hc[4];

    // s1 must be updated before s2, because it takes the s2 of the previous sample.
    auto section = [] (float x, float& s1, float& s2, float b0, float b1, float b2, float a1, float a2)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    };

    // Left and right run in one loop: two independent recursions keep the pipeline busy.
    SectionState* states[] = { &lowCutLeft, &highCutLeft, &lowCutRight, &highCutRight };
    float l1 = lowCutLeft.s1, l2 = lowCutLeft.s2, h1 = highCutLeft.s1, h2 = highCutLeft.s2;
    float r1 = lowCutRight.s1, r2 = lowCutRight.s2, q1 = highCutRight.s1, q2 = highCutRight.s2;

    if (right != nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            float v = left[i], w = right[i];
            if constexpr (lowCut)
            {
                v = section (v, l1, l2, lb0, lb1, lb2, la1, la2);
                w = section (w, r1, r2, lb0, lb1, lb2, la1, la2);
            }
            if constexpr (highCut)
            {
                v = section (v, h1, h2, hb0, hb1, hb2, ha1, ha2);
                w = section (w, q1, q2, hb0, hb1, hb2, ha1, ha2);
            }
            left[i] = v;
            right[i] = w;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            float v = left[i];
            if constexpr (lowCut)
                v = section (v, l1, l2, lb0, lb1, lb2, la1, la2);
            if constexpr (highCut)
                v = section (v, h1, h2, hb0, hb1, hb2, ha1, ha2);
            left[i] = v;
        }
    }

    // A decaying state is dropped before it turns denormal.
    const float values[][2] = { { l1, l2 }, { h1, h2 }, { r1, r2 }, { q1, q2 } };
    // states and values must list the sections in the same order. A section that did not run gets
    // its own state back.
    for (int k = 0; k < 4; ++k)
    {
        states[k]->s1 = vgk::flushDenormal (values[k][0]);
        states[k]->s2 = vgk::flushDenormal (values[k][1]);
    }
}

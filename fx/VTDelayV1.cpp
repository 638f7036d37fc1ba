/*
 * Feeds one input block to the delay taps that are running and writes their sum twice, once as
 * echo and once as reverb send, each with its own gain. Setters change the taps and the counts
 * derived from them mostly under `tapLock`; the block functions hold the same lock while they list
 * the running taps and render, so those changes land between blocks. Send levels travel as atomics
 * and are read once per block. In stereo, the right input runs through a short extra delay when
 * two or more taps run. Meters are fed last, from the finished buffers, with the gain that block
 * used.
 */
#include "fx/VTDelayV1.h"

#include "fx/Denormals.h"

#include <algorithm>
#include <cmath>

namespace
{
// The six histories are built with this spacing and the fixed `meterRate`, and `setSampleRate`
// does not touch them: 44100 / 50 is 882 samples per point.
constexpr float meterPointsPerSecond = 50.0f;
constexpr float meterEmptyValue = -200.0f;
constexpr double meterRate = 44100.0;

// 7 ms is 1344 samples at 192 kHz and about 309 at 44.1 kHz.
constexpr float rightDelaySeconds = 0.007f;
// The right-input delay is built long enough for this rate, so a rate change up to it
// never grows the line.
constexpr float rightDelayLongestRate = 192000.0f;

using ScopedTapLock = juce::SpinLock::ScopedLockType;

void scaleFlushed (float* out, const float* in, float gain, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = vgk::flushDenormal (in[i] * gain);
}
} // namespace

VTDelayV1::VTDelayV1()
    : inputLeftHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      inputRightHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      echoLeftHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      echoRightHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      sendLeftHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      sendRightHistory (meterPointsPerSecond, meterEmptyValue, meterRate),
      rightDelay (rightDelaySeconds, rightDelayLongestRate)
{
    // The line is constructed for the longest rate first and only then set to the starting rate,
    // so the large storage already exists when a higher rate arrives.
    rightDelay.setSampleRate (44100.0f);
    rightDelay.applyPendingLength();

    for (auto& tap : taps)
        tap = std::make_unique<DelayTap>();

    sampleRate.store (44100.0);
    // The linear levels are derived from the initial dB values here, so both forms agree before
    // any setter has run.
    sendLevel.store (levelForDb (sendDb.load()));
    reverbSendLevel.store (levelForDb (reverbSendDb.load()));
}

//==============================================================================================
float VTDelayV1::levelForDb (float db) noexcept
{
    // Caps at +6 dB, a factor of about 2, and treats -100 dB and below as silence: 0 dB gives 1,
    // -20 dB gives 0.1, -100 dB gives exactly 0.
    db = std::min (db, 6.0f);
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

float VTDelayV1::getSendGain() const noexcept
{
    // The level is divided among the running taps: at 0 dB with four running, each tap's echo is
    // scaled by 0.25.
    return sendLevel.load (std::memory_order_relaxed) * getTapNormaliser();
}

float VTDelayV1::getReverbSendGain() const noexcept
{
    return reverbSendLevel.load (std::memory_order_relaxed) * getTapNormaliser();
}

const DelayTap& VTDelayV1::getTap (int tap) const noexcept
{
    // An index out of range yields the nearest tap, so -1 returns tap 0.
    return *taps[(size_t) std::clamp (tap, 0, numTaps - 1)];
}

//==============================================================================================
void VTDelayV1::setGrid (int gridIndex)
{
    // One lock around the whole loop, so no block is rendered with some taps on the old grid and
    // others on the new one.
    const ScopedTapLock lock (tapLock);
    for (auto& tap : taps)
        tap->setGrid (gridIndex);
}

void VTDelayV1::setTempo (double bpm, int beatUnit)
{
    const ScopedTapLock lock (tapLock);
    for (auto& tap : taps)
        tap->setTempo (bpm, beatUnit);
}

void VTDelayV1::setSendLevel (float db)
{
    // A NaN or a locked send leaves both the dB value and the linear level as they were.
    if (std::isnan (db) || isSendLocked())
        return;

    // The dB value is kept as given while the level is capped: 10 dB is stored as 10 but sounds
    // like 6. Rendering reads only the linear level.
    sendDb.store (db, std::memory_order_relaxed);
    sendLevel.store (levelForDb (db), std::memory_order_relaxed);
}

void VTDelayV1::setReverbSendLevel (float db)
{
    if (std::isnan (db) || isSendLocked())
        return;

    reverbSendDb.store (db, std::memory_order_relaxed);
    reverbSendLevel.store (levelForDb (db), std::memory_order_relaxed);
}

void VTDelayV1::setTapParameter (int tap, int kind, float value)
{
    // `tapLock` is not taken around the whole switch: `juce::SpinLock` is not re-entrant, and the
    // multiplier, activated and enabled cases call setters that take it themselves.
    withTap (tap, [&] (DelayTap& t)
    {
        DelayTap::CoefficientValues design {};

        switch (kind)
        {
            // The shared coefficient set is replaced under the tap lock, so the audio thread
            // never filters with a half-written set; designing is a few operations and
            // allocates nothing, and doing it under the lock keeps it in step with a
            // sample-rate change made from another thread.
            case lowCutFrequencyKind:
            {
                const ScopedTapLock lock (tapLock);
                // The new coefficients are installed only when the tap reports that it filled
                // `design`.
                if (t.setLowCutFrequency (value, design))
                    t.installLowCut (design);
                break;
            }

            case highCutFrequencyKind:
            {
                const ScopedTapLock lock (tapLock);
                if (t.setHighCutFrequency (value, design))
                    t.installHighCut (design);
                break;
            }

            case panKind:           t.setPan (value); break;
            case volumeKind:        t.setVolumeDb (value); break;
            case multiplierKind:
                // NaN is rejected first because converting it to int is undefined. Clamping
                // precedes the cast, which truncates: 3.7 becomes 3 and 12 becomes 8.
                if (! std::isnan (value))
                    setTapMultiplier (tap, (int) std::clamp (value, 1.0f, 8.0f));
                break;

            // Switches arrive as floats: above 0.5 is on, while 0.5 itself and NaN are off.
            case lowCutOnKind:      t.setLowCutOn (value > 0.5f); break;
            case highCutOnKind:     t.setHighCutOn (value > 0.5f); break;
            case feedbackKind:      t.setFeedbackPercent (value); break;
            case activatedKind:     setTapActivated (tap, value > 0.5f); break;
            case enabledKind:       setTapEnabled (tap, value > 0.5f); break;
            default:                break;
        }
    });
}

void VTDelayV1::setTapActivated (int tap, bool on)
{
    withTap (tap, [&] (DelayTap& t)
    {
        // The flag and the mix change under one lock, so a block never combines the new set of
        // taps with the old normaliser.
        const ScopedTapLock lock (tapLock);
        t.setActivated (on);
        updateTapMix();
    });
}

void VTDelayV1::setTapEnabled (int tap, bool on)
{
    withTap (tap, [&] (DelayTap& t)
    {
        const ScopedTapLock lock (tapLock);
        t.setEnabled (on);
        updateTapMix();
    });
}

void VTDelayV1::setTapMultiplier (int tap, int multiplier)
{
    withTap (tap, [&] (DelayTap& t)
    {
        const ScopedTapLock lock (tapLock);
        t.setMultiplier (multiplier);
    });
}

int VTDelayV1::activateFirstFreeTap()
{
    // Search and activation share one lock, so two callers cannot claim the same tap. The flag is
    // set directly because `setTapActivated` would try to take the lock again. Returns the tap's
    // index, or -1 when all are activated.
    const ScopedTapLock lock (tapLock);

    for (int i = 0; i < numTaps; ++i)
    {
        if (! taps[(size_t) i]->isActivated())
        {
            taps[(size_t) i]->setActivated (true);
            updateTapMix();
            return i;
        }
    }

    return -1;
}

void VTDelayV1::updateTapMix() noexcept
{
    // Call with `tapLock` held, after every change to a tap's activated or enabled state.
    // Activated and running taps are counted separately; the gains and the right delay depend on
    // the running count.
    int activated = 0, running = 0;
    for (auto& tap : taps)
    {
        activated += tap->isActivated() ? 1 : 0;
        running += tap->isRunning() ? 1 : 0;
    }

    activatedCount.store (activated, std::memory_order_relaxed);

    // With no tap running the last normaliser stays, which avoids dividing by zero.
    if (running > 0)
        tapNormaliser.store (1.0f / (float) running, std::memory_order_relaxed);

    // The right delay is bypassed below two running taps, so its contents are old by the time it
    // is needed again. It is cleared only on that crossing (1 to 2, not 2 to 3), and before the
    // new count is stored, since the test needs the previous one.
    if (enabledCount.load (std::memory_order_relaxed) < 2 && running >= 2)
        rightDelay.clear();

    enabledCount.store (running, std::memory_order_relaxed);
}

void VTDelayV1::setSampleRate (double fs)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    // An unchanged rate returns before anything is allocated or cleared.
    if (! (fs > 0.0) || fs == getSampleRate())
        return;

    // The storage is built before the lock and the old one freed after it, so the audio
    // thread waits only for the swap.
    std::array<DelayTap::Storage, numTaps> storage;
    for (auto& s : storage)
        s = DelayTap::makeStorage (fs);

    {
        const ScopedTapLock lock (tapLock);
        sampleRate.store (fs);

        for (size_t i = 0; i < taps.size(); ++i)
            taps[i]->adoptSampleRate (fs, storage[i]);

        rightDelay.setSampleRate ((float) fs);
        rightDelay.applyPendingLength();   // grows only above rightDelayLongestRate
        // Samples stored at the old rate would play back at the wrong speed, so they are dropped.
        rightDelay.clear();
    }
}

//==============================================================================================
void VTDelayV1::render (const float* inLeft, const float* inRight, float* echoLeft, float* echoRight,
                        float* sendLeft, float* sendRight, int n) noexcept
{
    // The caller must hold `tapLock` and have filled `activeTaps`. A null `inRight` selects mono,
    // in which case the right outputs are not touched and may be null too.
    const juce::ScopedNoDenormals noDenormals;
    const bool stereo = inRight != nullptr;
    const bool delayRight = stereo && enabledCount.load (std::memory_order_relaxed) > 1;
    const float mainGain = getSendGain();
    const float reverbGain = getReverbSendGain();
    // Kept for `updateMeters`, which runs after the lock is released, when a setter may already
    // have changed the send level.
    blockSendGain = mainGain;

    // The work buffers hold one chunk, so longer blocks are split; the last chunk may be shorter.
    for (int start = 0; start < n; start += DelayTap::maxChunk)
    {
        const int count = std::min (n - start, DelayTap::maxChunk);
        const float* right = nullptr;

        if (stereo)
        {
            // The input is read-only and `swapSample` works in place, hence the copy.
            std::copy_n (inRight + start, count, delayedRight.data());

            if (delayRight)
                for (int i = 0; i < count; ++i)
                    rightDelay.swapSample (delayedRight[(size_t) i]);

            right = delayedRight.data();
        }

        // The taps accumulate into these sums, so they start each chunk at zero; with no tap
        // running, the outputs are written as silence.
        std::fill_n (sumLeft.data(), count, 0.0f);
        if (stereo)
            std::fill_n (sumRight.data(), count, 0.0f);

        for (int t = 0; t < numActiveTaps; ++t)
            activeTaps[(size_t) t]->process (inLeft + start, right, count,
                                             sumLeft.data(), stereo ? sumRight.data() : nullptr,
                                             scratchLeft.data(), scratchRight.data());

        scaleFlushed (echoLeft + start, sumLeft.data(), mainGain, count);
        scaleFlushed (sendLeft + start, sumLeft.data(), reverbGain, count);

        if (stereo)
        {
            scaleFlushed (echoRight + start, sumRight.data(), mainGain, count);
            scaleFlushed (sendRight + start, sumRight.data(), reverbGain, count);
        }
    }
}

void VTDelayV1::processStereo (const juce::dsp::AudioBlock<const float>& input,
                               const juce::dsp::AudioBlock<float>& echoOut,
                               const juce::dsp::AudioBlock<float>& send)
{
    // The fallback must come before the lock, because `processMono` takes it itself.
    if (input.getNumChannels() < 2 || echoOut.getNumChannels() < 2 || send.getNumChannels() < 2)
    {
        processMono (input, echoOut, send);
        return;
    }

    // The shortest of the three blocks sets the length; samples beyond it in a longer output are
    // left as they were.
    const int n = (int) std::min ({ input.getNumSamples(), echoOut.getNumSamples(), send.getNumSamples() });

    const ScopedTapLock lock (tapLock);

    // Rebuilt every block and left in place afterwards, where `getTailSamples` reads it.
    numActiveTaps = 0;
    for (auto& tap : taps)
        if (tap->isRunning())
            activeTaps[(size_t) numActiveTaps++] = tap.get();

    rightDelay.beginBlock();

    render (input.getChannelPointer (0), input.getChannelPointer (1),
            echoOut.getChannelPointer (0), echoOut.getChannelPointer (1),
            send.getChannelPointer (0), send.getChannelPointer (1), n);
}

void VTDelayV1::processMono (const juce::dsp::AudioBlock<const float>& input,
                             const juce::dsp::AudioBlock<float>& echoOut,
                             const juce::dsp::AudioBlock<float>& send)
{
    if (input.getNumChannels() < 1 || echoOut.getNumChannels() < 1 || send.getNumChannels() < 1)
        return;

    const int n = (int) std::min ({ input.getNumSamples(), echoOut.getNumSamples(), send.getNumSamples() });

    const ScopedTapLock lock (tapLock);

    numActiveTaps = 0;
    for (auto& tap : taps)
        if (tap->isRunning())
            activeTaps[(size_t) numActiveTaps++] = tap.get();

    // Null right pointers make `render` take its mono path; a second output channel, if present,
    // is not written.
    render (input.getChannelPointer (0), nullptr, echoOut.getChannelPointer (0), nullptr,
            send.getChannelPointer (0), nullptr, n);
}

void VTDelayV1::process (const juce::dsp::AudioBlock<const float>& input,
                         const juce::dsp::AudioBlock<float>& echoOut,
                         const juce::dsp::AudioBlock<float>& send)
{
    // Stereo needs two channels in all three blocks; one mono block among them makes the whole
    // call mono.
    const bool stereo = input.getNumChannels() >= 2 && echoOut.getNumChannels() >= 2 && send.getNumChannels() >= 2;

    if (stereo)
        processStereo (input, echoOut, send);
    else
        processMono (input, echoOut, send);

    if (areMetersEnabled())
        updateMeters (input, echoOut, send);
}

//==============================================================================================
void VTDelayV1::updateMeters (const juce::dsp::AudioBlock<const float>& input,
                              const juce::dsp::AudioBlock<const float>& echoOut,
                              const juce::dsp::AudioBlock<const float>& send)
{
    if (input.getNumChannels() < 1 || echoOut.getNumChannels() < 1 || send.getNumChannels() < 1)
        return;

    const bool stereo = input.getNumChannels() >= 2 && echoOut.getNumChannels() >= 2 && send.getNumChannels() >= 2;
    const size_t n = std::min ({ input.getNumSamples(), echoOut.getNumSamples(), send.getNumSamples() });
    // The gain `render` used for this block, not the current setting.
    const float gain = blockSendGain;

    // Levels are peak magnitudes: a meter that took signed maxima would miss negative peaks.
    for (size_t i = 0; i < n; ++i)
    {
        inputLeftHistory.update (std::abs (input.getSample (0, (int) i)));
        echoLeftHistory.update (std::abs (echoOut.getSample (0, (int) i)), gain);
        sendLeftHistory.update (std::abs (send.getSample (0, (int) i)));

        if (stereo)
        {
            inputRightHistory.update (std::abs (input.getSample (1, (int) i)));
            echoRightHistory.update (std::abs (echoOut.getSample (1, (int) i)), gain);
            sendRightHistory.update (std::abs (send.getSample (1, (int) i)));
        }

        // Only the left input's history is ticked. It clocks all the others, so points pushed
        // together describe the same stretch of samples.
        if (inputLeftHistory.tick())
        {
            inputLeftHistory.push();
            echoLeftHistory.push();
            sendLeftHistory.push();

            if (stereo)
            {
                inputRightHistory.push();
                echoRightHistory.push();
                sendRightHistory.push();
            }
        }
    }
}

void VTDelayV1::resetMeters() noexcept
{
    // Moving the write index from here would race with a push in flight; reading the
    // waiting points off touches only the reader's index.
    for (VTWaveSimple* h : std::initializer_list<VTWaveSimple*> { &inputLeftHistory, &inputRightHistory,
                                                                  &echoLeftHistory, &echoRightHistory,
                                                                  &sendLeftHistory, &sendRightHistory })
        h->drainWaiting();
}

int VTDelayV1::getTailSamples() noexcept
{
    // The list is the one the last processed block left, so a tap started since then counts from
    // the next block on. The right delay is added even when it is bypassed, as in mono, which
    // makes the result an upper estimate there.
    const juce::SpinLock::ScopedLockType lock (tapLock);
    int longest = 0;
    for (int i = 0; i < numActiveTaps; ++i)
        longest = std::max (longest, activeTaps[(size_t) i]->getLength());
    return longest + rightDelay.getLength();
}

#include "fx/VTCompV1.h"

#include "fx/Denormals.h"
#include "platform/EventCounter.h"
#include "platform/ThreadRole.h"

#include <algorithm>
#include <cmath>

namespace
{
// The meters count their points at this rate whatever the engine rate.
constexpr double meterRate = 44100.0;
constexpr float meterEmptyDb = -70.0f;

// Detector state below this is flushed to 0, so that long silence leaves no denormal
// doubles in the recursions (far below the -60 dB floor of the curve).
constexpr double tinyLevel = 1.0e-15;
// Crest estimator floor: keeps peak / mean defined (no 0 / 0) after long silence.
constexpr double crestFloor = 1.0e-12;
// Magnitudes above this (and infinities) are limited; a NaN sample counts as silence, so
// that one bad sample cannot poison the detector state for good.
constexpr double maxMagnitude = 1.0e15;

/** Limits v to [lo, hi]; false for NaN, where the caller keeps its setting. */
bool clampSetting (float v, float lo, float hi, float& out) noexcept
{
    if (std::isnan (v))
        return false;
    out = juce::jlimit (lo, hi, v);
    return true;
}

// 20 log10 v and 10^(d / 20) through base 2, whose library routines are the fast ones.
constexpr double dbPerOctave = 6.0205999132796239;      // 20 log10 2
constexpr double octavesPerDb = 0.16609640474436813;    // 1 / (20 log10 2)

double linearToDb (double v) noexcept   { return dbPerOctave * std::log2 (v); }
double dbToLinear (double d) noexcept   { return std::exp2 (d * octavesPerDb); }

double toDb (double v) noexcept
{
    return v > 0.0 ? std::max (linearToDb (v), -100.0) : -100.0;
}

std::vector<CurvePoint> curvePoints (float threshold, float ratio)
{
    return { { VTCompV1::curveMinDb, VTCompV1::curveMinDb },
             { threshold, threshold },
             { VTCompV1::curveMaxDb, threshold - threshold / ratio } };
}

double autoGainOffsetFor (float threshold, float ratio) noexcept
{
    return (1.0 - 1.0 / (double) ratio) * (double) threshold * 0.5;
}
} // namespace

//==============================================================================
/** The one thread of the process that builds compressor tables. It sleeps until a setter
    marks a curve stale and rings it, then rebuilds every stale compressor's table, so that
    the setters never allocate or lock on the thread that calls them and an idle process
    never wakes it. */
class VTCompV1::BuilderThread : public juce::Thread
{
public:
    BuilderThread() : juce::Thread ("Gain tables") { startThread (juce::Thread::Priority::low); }

    // A pass is a few bounded table builds: wait for it rather than kill the thread.
    ~BuilderThread() override
    {
        signalThreadShouldExit();
        ring();
        stopThread (-1);
    }

    /** Any thread, the audio thread included: no lock, no allocation. */
    void ring() noexcept { doorbell.advance(); }

    void add (VTCompV1& comp)
    {
        const juce::ScopedLock sl (clientLock);
        clients.push_back (&comp);
    }

    /** Returns once no pass touches the compressor any more. */
    void remove (VTCompV1& comp)
    {
        const juce::ScopedLock sl (clientLock);
        clients.erase (std::remove (clients.begin(), clients.end(), &comp), clients.end());
    }

private:
    void run() override
    {
        vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
        while (! threadShouldExit())
        {
            // Read before the pass: a ring during the pass is not slept through.
            const auto seen = doorbell.current();
            {
                const juce::ScopedLock sl (clientLock);
                for (auto* comp : clients)
                    comp->updateGainTable();
            }
            doorbell.waitForChange (seen, std::chrono::microseconds (-1));
        }
    }

    vgk::platform::EventCounter doorbell;
    juce::CriticalSection clientLock;
    std::vector<VTCompV1*> clients;   // guarded by clientLock
};

void VTCompV1::markCurveStale() noexcept
{
    curveStale.store (true, std::memory_order_release);
    if (builder != nullptr)
        (*builder)->ring();
}

//==============================================================================
VTCompV1::VTCompV1()
    : gainReductionHistory (meterPointsPerSecond, 1.0f, meterRate),
      inputLeftHistory (meterPointsPerSecond, meterEmptyDb, meterRate),
      inputRightHistory (meterPointsPerSecond, meterEmptyDb, meterRate),
      outputLeftHistory (meterPointsPerSecond, meterEmptyDb, meterRate),
      outputRightHistory (meterPointsPerSecond, meterEmptyDb, meterRate)
{
    // At most one due point per started 588 samples of a chunk, plus slack.
    pointPositions.reserve ((size_t) (maxChunk / gainReductionHistory.getSamplesPerPoint() + 4));

    autoGainEnvelope.setTimeMs (10000.0);
    crestAverager.setTimeMs (50.0);
    autoReleaseEnvelope.setReleaseMs (crestReleaseScale);
    appliedSettings = settingsVersion.load();
    applySettings();

    appliedThreshold = thresholdDb.load();
    appliedRatio = ratio.load();
    appliedKnee = softKnee.load();
    autoGainOffsetDb.store (autoGainOffsetFor (appliedThreshold, appliedRatio));
    curve = std::make_unique<ResponseCurve> (curveMinDb, curveMinDb, curveMaxDb, curveMaxDb,
                                             getKneeFactor(), tableStepDb);
    curve->setPoints (curvePoints (appliedThreshold, appliedRatio));
    rebuildGainTable();
    takePendingTable();

    builder = std::make_unique<juce::SharedResourcePointer<BuilderThread>>();
    (*builder)->add (*this);
}

VTCompV1::~VTCompV1()
{
    // Waits for a build in progress on the builder thread to finish.
    (*builder)->remove (*this);
    builder.reset();

    delete gainTable;
    delete pendingGainTable;
    delete retiredGainTable;
}

//==============================================================================
VTCompV1::DetectorPath VTCompV1::getDetectorPath() const noexcept
{
    const bool rms = rmsDetection.load (std::memory_order_relaxed);

    if (autoRelease.load (std::memory_order_relaxed))
        return rms ? DetectorPath::rmsAdaptive : DetectorPath::peakAdaptive;

    return rms ? DetectorPath::rmsFixed : DetectorPath::peakFixed;
}

void VTCompV1::setAttackTime (float ms)
{
    float v;
    if (clampSetting (ms, minAttackMs, maxAttackMs, v))
    {
        attackMs.store (v);
        bumpSettings();
    }
}

void VTCompV1::setReleaseTime (float ms)
{
    float v;
    if (clampSetting (ms, minReleaseMs, maxReleaseMs, v))
    {
        releaseMs.store (v);
        bumpSettings();
    }
}

void VTCompV1::setLevelAttackTime (float ms) noexcept
{
    float v;
    if (clampSetting (ms, minLevelAttackMs, maxLevelAttackMs, v))
    {
        levelAttackMs.store (v);
        bumpSettings();
    }
}

void VTCompV1::setLevelReleaseTime (float ms) noexcept
{
    float v;
    if (clampSetting (ms, minLevelReleaseMs, maxLevelReleaseMs, v))
    {
        levelReleaseMs.store (v);
        bumpSettings();
    }
}

void VTCompV1::setSampleRate (double fs) noexcept
{
    if (! std::isfinite (fs) || ! (fs > 0.0))
        return;

    sampleRate.store (juce::jlimit (8000.0, 768000.0, fs));
    bumpSettings();
}

void VTCompV1::setMakeupGain (float dB) noexcept
{
    float v;
    if (! clampSetting (dB, minMakeupDb, maxMakeupDb, v))
        return;

    makeupDb.store (v);
    makeupGain.store (v <= -100.0f ? 0.0 : std::pow (10.0, (double) v / 20.0));
}

void VTCompV1::setRmsDetection (bool on) noexcept  { rmsDetection.store (on); }
void VTCompV1::setAutoGain (bool on) noexcept      { autoGain.store (on); }
void VTCompV1::setAutoRelease (bool on) noexcept   { autoRelease.store (on); }

void VTCompV1::setThreshold (float dB)
{
    float t;
    if (! clampSetting (dB, minThresholdDb, maxThresholdDb, t))
        return;

    if (! (std::abs (t - thresholdDb.load()) > 0.01f))
        return;

    thresholdDb.store (t);
    autoGainOffsetDb.store (autoGainOffsetFor (t, ratio.load()));
    markCurveStale();
}

void VTCompV1::setRatio (float newRatio)
{
    float r;
    if (! clampSetting (newRatio, minRatio, maxRatio, r))
        return;

    if (! (std::abs (r - ratio.load()) > 0.01f))
        return;

    ratio.store (r);
    autoGainOffsetDb.store (autoGainOffsetFor (thresholdDb.load(), r));
    markCurveStale();
}

void VTCompV1::setSoftKnee (bool on)
{
    if (softKnee.exchange (on) != on)
        markCurveStale();
}

void VTCompV1::updateGainTable()
{
    // Under the lock first: when the builder thread is building, this waits for its table
    // to be published, so that on return the current settings' table is pending or active.
    const juce::ScopedLock sl (curveLock);

    if (! curveStale.exchange (false, std::memory_order_acq_rel))
        return;

    const float t = thresholdDb.load(), r = ratio.load();
    const bool knee = softKnee.load();

    if (knee != appliedKnee)
    {
        // Width (max - min) x factor, the corner at the threshold reshaped with half of it
        // on each side and kept inside the curve's range; the drawn path is rebuilt with it.
        appliedKnee = knee;
        curve->setKnee (knee ? 0.5f : 0.0f);
    }

    if (t != appliedThreshold || r != appliedRatio)
    {
        appliedThreshold = t;
        appliedRatio = r;
        curve->setPoints (curvePoints (t, r));
    }

    // Setters that raced with this build get their offset made consistent here too.
    autoGainOffsetDb.store (autoGainOffsetFor (t, r));
    rebuildGainTable();
}

//==============================================================================
void VTCompV1::rebuildGainTable()
{
    std::unique_ptr<CurveLookupTable> fresh;
    {
        const juce::ScopedLock sl (curveLock);
        fresh = buildCurveLookupTable (*curve);
    }

    std::unique_ptr<CurveLookupTable> stalePending, staleRetired;
    {
        const juce::SpinLock::ScopedLockType sl (tableLock);
        stalePending.reset (pendingGainTable);
        staleRetired.reset (retiredGainTable);
        retiredGainTable = nullptr;
        pendingGainTable = fresh.release();
        tablePending.store (true, std::memory_order_release);
    }

    tableBuilds.fetch_add (1);
    // The two stale tables are freed here, outside the lock and off the audio thread.
}

void VTCompV1::freeRetiredTable()
{
    std::unique_ptr<CurveLookupTable> stale;
    const juce::SpinLock::ScopedLockType sl (tableLock);
    stale.reset (retiredGainTable);
    retiredGainTable = nullptr;
}

void VTCompV1::takePendingTable() noexcept
{
    if (! tablePending.load (std::memory_order_acquire))
        return;

    // Never wait on the audio thread: when a setter holds the lock, try again next block.
    const juce::SpinLock::ScopedTryLockType sl (tableLock);

    // The retired slot is always empty here (each rebuild empties it before it publishes a
    // table); should it not be, the swap waits rather than free anything on this thread.
    if (! sl.isLocked() || pendingGainTable == nullptr || retiredGainTable != nullptr)
        return;

    retiredGainTable = gainTable;
    gainTable = pendingGainTable;
    pendingGainTable = nullptr;
    tablePending.store (false, std::memory_order_relaxed);

    floorDb = gainTable->getX0();
    floorLevel = std::pow (10.0, floorDb / 20.0);
}

void VTCompV1::applySettings() noexcept
{
    const double fs = sampleRate.load();

    if (fs != appliedSampleRate)
    {
        appliedSampleRate = fs;
        envelope.setSampleRate (fs);
        peakEnvelope.setSampleRate (fs);
        rmsEnvelope.setSampleRate (fs);
        crestAverager.setSampleRate (fs);
        autoReleaseEnvelope.setSampleRate (fs);
        autoGainEnvelope.setSampleRate (fs);
    }

    appliedAttackMs = attackMs.load();
    envelope.setAttackMs (appliedAttackMs);
    envelope.setReleaseMs (releaseMs.load());
    autoReleaseEnvelope.setAttackMs (appliedAttackMs);

    const double levelAttack = levelAttackMs.load(), levelRelease = levelReleaseMs.load();
    peakEnvelope.setAttackMs (levelAttack);
    peakEnvelope.setReleaseMs (levelRelease);
    rmsEnvelope.setAttackMs (levelAttack);
    rmsEnvelope.setReleaseMs (levelRelease);
}

//==============================================================================
double VTCompV1::computeGain (double detectorLevel) const noexcept
{
    // At or below the floor (-60 dB) the gain is exactly 1, without a logarithm.
    if (! (detectorLevel > floorLevel))
        return 1.0;

    double db = linearToDb (detectorLevel);

    if (db <= floorDb)
        return 1.0;

    // Above 0 dB the gain stays that of 0 dB.
    if (db > 0.0)
        db = -0.001;

    return gainTable->lookup (db);
}

double VTCompV1::automaticMakeup (double magnitude, double gain) noexcept
{
    const double inputDb = toDb (magnitude);
    const double current = toDb (gain) - autoGainEnvelope.offsetDb;
    double& average = autoGainEnvelope.averageDb;

    average += autoGainEnvelope.getGain() * (current - average);

    // Keep the estimate of the output level (input + applied gain) at or below 0 dB.
    if (current - average + inputDb > 0.0)
        average = current + inputDb;

    const double gainDb = current - average;
    return gainDb <= -100.0 ? 0.0 : (double) (float) dbToLinear (gainDb);
}

template <VTCompV1::DetectorPath path, bool stereo>
void VTCompV1::processChunk (float* left, float* right, int n, bool useAutoGain, double makeup) noexcept
{
    constexpr bool rms = path == DetectorPath::rmsFixed || path == DetectorPath::rmsAdaptive;
    constexpr bool adaptive = path == DetectorPath::peakAdaptive || path == DetectorPath::rmsAdaptive;

    CfAttRelEnvelope& smoother = adaptive ? autoReleaseEnvelope : envelope;
    const AttRelEnvelopeV1& levelEnvelope = rms ? static_cast<const AttRelEnvelopeV1&> (rmsEnvelope)
                                                : static_cast<const AttRelEnvelopeV1&> (peakEnvelope);
    const double gainAttack = smoother.getAttack().getGain();
    const double fixedGainRelease = smoother.getRelease().getGain();
    const double levelAttack = levelEnvelope.getAttack().getGain();
    const double levelRelease = levelEnvelope.getRelease().getGain();
    const double crestCoefficient = crestAverager.getGain();

    // The recursions run on local copies, written back after the chunk.
    double lev = level, ms = meanSquare, peak = crestPeak, mean = crestMean, s = smoothedGain;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = stereo ? right[i] : inL;
        const float aL = std::abs (inL), aR = std::abs (inR);

        // Both channel counts and all four paths see the same magnitude: the larger of the
        // two channels (or the one channel). The RMS paths average its square.
        double magnitude = (double) std::max (aL, aR);
        if (! (magnitude <= maxMagnitude))
            magnitude = std::isnan (magnitude) ? 0.0 : maxMagnitude;

        const double x = rms ? magnitude * magnitude : magnitude;

        if (adaptive)
        {
            peak = std::max (peak + crestCoefficient * (x - peak), x);
            mean += crestCoefficient * (x - mean);
            peak = std::max (peak, crestFloor);
            mean = std::max (mean, crestFloor);
        }

        if (rms)
        {
            ms += (x > ms ? levelAttack : levelRelease) * (x - ms);
            if (ms < tinyLevel * tinyLevel)
                ms = 0.0;
            lev = std::sqrt (ms);
        }
        else if (x > lev)
        {
            lev += levelAttack * (x - lev);
        }
        else
        {
            lev -= levelRelease * lev;
            if (lev < tinyLevel)
                lev = 0.0;
        }

        const double target = computeGain (lev);
        double coefficient;

        if (target < s)
        {
            coefficient = gainAttack;
        }
        else if (adaptive)
        {
            // The release follows the crest factor: spiky material releases faster.
            double release = (double) crestReleaseScale / (peak / mean) - (double) appliedAttackMs;
            if (! (release > 0.0))
                release = 1.0e-6;
            smoother.setReleaseMs (release);
            coefficient = smoother.getRelease().getGain();
        }
        else
        {
            coefficient = fixedGainRelease;
        }

        s += coefficient * (target - s);

        const double applied = useAutoGain ? automaticMakeup (magnitude, s)
                                           : (double) (float) (s * makeup);

        const float outL = vgk::flushDenormal ((float) ((double) inL * applied));
        left[i] = outL;
        float outR = outL;

        if (stereo)
        {
            outR = vgk::flushDenormal ((float) ((double) inR * applied));
            right[i] = outR;
        }

        gains[(size_t) i] = (float) s;
        inputLevels[(size_t) i] = { aL, aR };
        outputSamples[(size_t) i] = { outL, outR };
    }

    level = lev;
    meanSquare = ms;
    crestPeak = peak;
    crestMean = mean;
    smoothedGain = s;
}

void VTCompV1::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (context.isBypassed)
        return;

    auto& block = context.getOutputBlock();
    const int numChannels = (int) std::min<size_t> (block.getNumChannels(), 2);

    if (numChannels < 1)
        return;

    float* channels[2] = { block.getChannelPointer (0),
                           numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    process (channels, numChannels, (int) block.getNumSamples());
}

void VTCompV1::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || channels[0] == nullptr || numChannels < 1 || numSamples < 1)
        return;

    takePendingTable();

    const auto version = settingsVersion.load (std::memory_order_acquire);
    if (version != appliedSettings)
    {
        appliedSettings = version;
        applySettings();
    }

    if (gainTable == nullptr)
        return;

    const bool stereo = numChannels > 1 && channels[1] != nullptr;
    const bool useAutoGain = autoGain.load (std::memory_order_relaxed);
    const double makeup = makeupGain.load (std::memory_order_relaxed);
    const bool meters = metersEnabled.load (std::memory_order_relaxed);
    const auto path = getDetectorPath();
    autoGainEnvelope.offsetDb = autoGainOffsetDb.load (std::memory_order_relaxed);

    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        const int n = std::min (maxChunk, numSamples - offset);
        float* left = channels[0] + offset;
        float* right = stereo ? channels[1] + offset : nullptr;

#define VGK_COMP_CHUNK(p) \
        stereo ? processChunk<p, true> (left, right, n, useAutoGain, makeup) \
               : processChunk<p, false> (left, right, n, useAutoGain, makeup)

        switch (path)
        {
            case DetectorPath::peakFixed:    VGK_COMP_CHUNK (DetectorPath::peakFixed); break;
            case DetectorPath::rmsFixed:     VGK_COMP_CHUNK (DetectorPath::rmsFixed); break;
            case DetectorPath::peakAdaptive: VGK_COMP_CHUNK (DetectorPath::peakAdaptive); break;
            case DetectorPath::rmsAdaptive:  VGK_COMP_CHUNK (DetectorPath::rmsAdaptive); break;
        }

#undef VGK_COMP_CHUNK

        if (meters)
            collectMeters (n, stereo);
    }
}

//==============================================================================
void VTCompV1::collectMeters (int n, bool stereo) noexcept
{
    gainReductionHistory.advance (n, pointPositions);

    // Levels are folded as magnitudes on both channel counts, so that a meter reads a
    // negative-going signal as loud as a positive one.
    const auto fold = [this, stereo] (int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            const auto k = (size_t) i;
            inputLeftHistory.update (inputLevels[k].first);
            outputLeftHistory.update (std::abs (outputSamples[k].first));
            gainReductionHistory.update (gains[k]);

            if (stereo)
            {
                inputRightHistory.update (inputLevels[k].second);
                outputRightHistory.update (std::abs (outputSamples[k].second));
            }
        }
    };

    int from = 0;

    for (const int due : pointPositions)
    {
        fold (from, due + 1);
        inputLeftHistory.push();
        outputLeftHistory.push();

        if (stereo)
        {
            inputRightHistory.push();
            outputRightHistory.push();
        }

        gainReductionHistory.push();
        from = due + 1;
    }

    fold (from, n);
    channelCount.store (stereo ? 2 : 1, std::memory_order_relaxed);
}

bool VTCompV1::readMeters (float input[2], float output[2], float& gainReduction) noexcept
{
    if (gainReductionHistory.numReady() < 1)
        return false;

    // Level points are published before the gain-reduction point of the same instant, so
    // they are ready whenever it is.
    gainReduction = gainReductionHistory.readNext();
    input[0] = inputLeftHistory.readNext();
    output[0] = outputLeftHistory.readNext();

    if (channelCount.load (std::memory_order_relaxed) == 2)
    {
        input[1] = inputRightHistory.readNext();
        output[1] = outputRightHistory.readNext();
    }

    return true;
}

void VTCompV1::resetMeters() noexcept
{
    for (VTWaveSimple* history : std::initializer_list<VTWaveSimple*> { &gainReductionHistory,
                                                                         &inputLeftHistory, &inputRightHistory,
                                                                         &outputLeftHistory, &outputRightHistory })
        history->drainWaiting();
}

#pragma once

#include "fx/CompressorEnvelopes.h"
#include "vocabulary/CurveLookupTable.h"
#include "fx/VTWaveSimple.h"
#include "vocabulary/ResponseCurve.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/** The stereo-linked compressor at the head of the effects chain.

    The static curve (input dB to output dB: identity below the threshold, slope 1/ratio
    above it, optionally a 30 dB soft knee) is a `ResponseCurve` sampled into a table of
    linear gains, 1201 entries from -60 to 0 dB. The level detector is one of four paths:
    peak or RMS, each with a fixed release or a release that follows the crest factor of
    the signal. Attack and release act on the computed gain. An optional automatic make-up
    follows the long-term (10 s) average gain reduction.

    Threads:
    - `process` runs on the audio thread: no allocation, no I/O, no blocking lock. It only
      tries the table lock, and only when a new table waits; a table it replaces is not
      freed there but kept for the next rebuild (or `freeRetiredTable`) to free.
    - The setters run on the thread that changes parameters: the message thread, or for host
      automation the host's thread, often its audio thread. So every setter only stores
      atomics: no allocation, no lock. Flags, times and make-up take effect at the next
      block. Threshold, ratio and knee mark the curve stale and ring a process-wide builder
      thread (an atomic add, and a kernel wake-up only when it sleeps), which reshapes the
      curve and builds the new table; it sleeps while nothing changes.
      `updateGainTable` does it at once for a caller off the audio thread.
    - `setMetersEnabled`, `readMeters` and `resetMeters` are for the editor's timer (one
      reader thread); each meter FIFO has the audio thread as its only writer.
    - `setSampleRate` is for prepare time; it too takes effect at the next block.

    Every value a setter receives may come from a preset file or host automation outside
    its declared range: it is clamped to that range, and a NaN leaves the setting as it
    was.
*/
class VTCompV1
{
public:
    /** The four level-detector paths. */
    enum class DetectorPath { peakFixed, rmsFixed, peakAdaptive, rmsAdaptive };

    /** Declared parameter ranges (values are clamped to them where they are used). */
    static constexpr float minAttackMs = 0.1f, maxAttackMs = 100.0f;
    static constexpr float minReleaseMs = 10.0f, maxReleaseMs = 1000.0f;
    static constexpr float minThresholdDb = -59.9f, maxThresholdDb = 0.0f;
    static constexpr float minRatio = 1.0f, maxRatio = 8.0f;
    static constexpr float minMakeupDb = 0.0f, maxMakeupDb = 24.0f;
    static constexpr float minLevelAttackMs = 0.01f, maxLevelAttackMs = 10.0f;
    static constexpr float minLevelReleaseMs = 0.1f, maxLevelReleaseMs = 500.0f;

    /** The curve's range and table grid; the detector floor is the table's first x. */
    static constexpr float curveMinDb = -60.0f, curveMaxDb = 0.0f, tableStepDb = 0.05f;

    /** Meter points per second, counted at 44100 Hz whatever the rate (588 samples each). */
    static constexpr float meterPointsPerSecond = 75.0f;
    static constexpr int maxChunk = 512;

    VTCompV1();
    ~VTCompV1();

    VTCompV1 (const VTCompV1&) = delete;
    VTCompV1& operator= (const VTCompV1&) = delete;

    //==============================================================================
    /** Compresses one block in place (audio thread). One or two channels are processed
        (with more, channels past the second are left as they are); any block length. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The same on raw channel pointers (audio thread). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    // Parameter setters, called by the parameter dispatch with the parameter's real value.

    /** "FX-Comp-AttackTime", ms: the gain's attack on both smoothing envelopes. */
    void setAttackTime (float ms);
    /** "FX-Comp-ReleaseTime", ms: the gain's release on the fixed-release paths. */
    void setReleaseTime (float ms);
    /** "FX-Comp-SoftKnee": a 30 dB knee centred on the threshold, or a hard knee. Rebuilds. */
    void setSoftKnee (bool on);
    /** "FX-Comp-Thres", dB: ignored within 0.01 dB of the current threshold. Rebuilds. */
    void setThreshold (float dB);
    /** "FX-Comp-Ratio": ignored within 0.01 of the current ratio. Rebuilds. */
    void setRatio (float ratio);
    /** "FX-Comp-RMSDetection". */
    void setRmsDetection (bool on) noexcept;
    /** "FX-Comp-AutoGain": the automatic make-up replaces the manual one while on. */
    void setAutoGain (bool on) noexcept;
    /** "FX-Comp-AutoRelease": the release follows the crest factor of the signal. */
    void setAutoRelease (bool on) noexcept;
    /** "FX-Comp-MakeupGain", dB. */
    void setMakeupGain (float dB) noexcept;
    /** "FX-Comp-CFAttackTime", ms: attack of the peak and mean-square level detectors. */
    void setLevelAttackTime (float ms) noexcept;
    /** "FX-Comp-CFReleaseTime", ms: release of the peak and mean-square level detectors. */
    void setLevelReleaseTime (float ms) noexcept;

    /** The engine rate; the meters keep their 44100 Hz point spacing. */
    void setSampleRate (double fs) noexcept;

    /** When threshold, ratio or knee changed since the last build: reshapes the curve with
        the current values and calls `rebuildGainTable`. The builder thread calls it when a
        setter rings it; a caller off the audio thread may call it to apply a change at
        once (then the next block uses it). Not on the audio thread. */
    void updateGainTable();

    /** Builds a table from the curve (outside the table lock) and makes it the pending one;
        frees any table still pending and the one the audio thread last replaced. Not on the
        audio thread. */
    void rebuildGainTable();

    /** Frees the table the audio thread last replaced, if any (not on the audio thread). */
    void freeRetiredTable();

    //==============================================================================
    // Meters (editor timer thread).

    void setMetersEnabled (bool on) noexcept  { metersEnabled.store (on, std::memory_order_relaxed); }
    bool areMetersEnabled() const noexcept    { return metersEnabled.load (std::memory_order_relaxed); }

    /** When a gain-reduction point is waiting: gainReduction, input[0] and output[0] (and
        input[1], output[1] when the last metered block had two channels) receive the next
        points, in dB, and the result is true. Otherwise nothing is written. */
    bool readMeters (float input[2], float output[2], float& gainReduction) noexcept;

    /** Empties the five meter histories by reading them out (reader side only). */
    void resetMeters() noexcept;

    //==============================================================================
    // Read-out.

    float getThreshold() const noexcept       { return thresholdDb.load(); }
    float getRatio() const noexcept           { return ratio.load(); }
    bool isSoftKnee() const noexcept          { return softKnee.load(); }
    float getKneeFactor() const noexcept      { return isSoftKnee() ? 0.5f : 0.0f; }
    float getAttackTime() const noexcept      { return attackMs.load(); }
    float getReleaseTime() const noexcept     { return releaseMs.load(); }
    float getLevelAttackTime() const noexcept { return levelAttackMs.load(); }
    float getLevelReleaseTime() const noexcept{ return levelReleaseMs.load(); }
    float getMakeupDb() const noexcept        { return makeupDb.load(); }
    bool isRmsDetection() const noexcept      { return rmsDetection.load(); }
    bool isAutoGain() const noexcept          { return autoGain.load(); }
    bool isAutoRelease() const noexcept       { return autoRelease.load(); }
    double getSampleRate() const noexcept     { return sampleRate.load(); }
    DetectorPath getDetectorPath() const noexcept;

    /** The gain curve, for drawing (read its path through `BezierCurve::getPath`, which
        locks). Only `updateGainTable` changes it, under the compressor's curve lock. */
    const ResponseCurve& getCurve() const noexcept { return *curve; }

    /** How many tables `rebuildGainTable` has built (any thread). */
    int getTableBuildCount() const noexcept   { return tableBuilds.load(); }

    /** Audio-thread state, for tests and diagnostics on the audio thread. */
    double getSmoothedGain() const noexcept   { return smoothedGain; }
    double getDetectorLevel() const noexcept  { return level; }
    const CurveLookupTable* getActiveTable() const noexcept { return gainTable; }

private:
    class BuilderThread;

    template <DetectorPath path, bool stereo>
    void processChunk (float* left, float* right, int n, bool useAutoGain, double makeup) noexcept;

    void takePendingTable() noexcept;
    void applySettings() noexcept;
    void collectMeters (int n, bool stereo) noexcept;
    double computeGain (double detectorLevel) const noexcept;
    double automaticMakeup (double magnitude, double gain) noexcept;
    /** Marks the curve stale and rings the builder thread (any thread; no lock). */
    void markCurveStale() noexcept;
    void bumpSettings() noexcept { settingsVersion.fetch_add (1, std::memory_order_release); }

    // Meters ---------------------------------------------------------------------
    std::atomic<bool> metersEnabled { false };
    VTGRHistory gainReductionHistory;
    VTWaveHistory inputLeftHistory, inputRightHistory, outputLeftHistory, outputRightHistory;
    std::array<std::pair<float, float>, maxChunk> inputLevels {};
    std::array<std::pair<float, float>, maxChunk> outputSamples {};
    std::array<float, maxChunk> gains {};
    std::vector<int> pointPositions;
    std::atomic<int> channelCount { 2 };

    // Audio-thread state -----------------------------------------------------------
    CurveLookupTable* gainTable = nullptr;   // owned; read by the audio thread only
    double floorDb = curveMinDb;
    double floorLevel = 0.001;               // 10^(floorDb / 20)
    double smoothedGain = 1.0;
    double level = 0.0;
    double meanSquare = 0.0;
    double crestPeak = 1.0e-6, crestMean = 1.0e-6;
    double makeupGainApplied = 1.0;
    CfAttRelEnvelope envelope { 44100.0 };
    PeakAttRelEnvelope peakEnvelope { 44100.0 };
    AttRelEnvelopeV1 rmsEnvelope { 44100.0 };
    EnvelopeDetectorV1 crestAverager { 44100.0 };
    CfAttRelEnvelope autoReleaseEnvelope { 44100.0 };
    AutoGainEnvelope autoGainEnvelope { 44100.0 };
    std::uint32_t appliedSettings = 0;
    double appliedSampleRate = 44100.0;
    float appliedAttackMs = 1.0f;
    static constexpr float crestReleaseScale = 2000.0f;

    // Published settings (setter threads write, the audio thread reads per block) -------
    std::atomic<float> ratio { 4.0f };
    std::atomic<float> thresholdDb { -18.0f };
    std::atomic<bool> softKnee { false };
    std::atomic<float> attackMs { 1.0f }, releaseMs { 10.0f };
    std::atomic<float> levelAttackMs { 0.1f }, levelReleaseMs { 1.0f };
    std::atomic<float> makeupDb { 0.0f };
    std::atomic<double> makeupGain { 1.0 };
    std::atomic<double> autoGainOffsetDb { 1.0 };
    std::atomic<bool> rmsDetection { false }, autoGain { false }, autoRelease { false };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<std::uint32_t> settingsVersion { 1 };

    // Curve and table hand-over -----------------------------------------------------------
    juce::CriticalSection curveLock;         // guards the curve and the applied values (never the audio thread)
    std::unique_ptr<ResponseCurve> curve;
    std::atomic<bool> curveStale { false };
    float appliedThreshold = 0.0f, appliedRatio = 1.0f;
    bool appliedKnee = false;
    juce::SpinLock tableLock;
    CurveLookupTable* pendingGainTable = nullptr;   // owned; guarded by tableLock
    CurveLookupTable* retiredGainTable = nullptr;   // owned; guarded by tableLock
    std::atomic<bool> tablePending { false };
    std::atomic<int> tableBuilds { 0 };

    std::unique_ptr<juce::SharedResourcePointer<BuilderThread>> builder; // last: started last, stopped first
};

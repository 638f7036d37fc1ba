#pragma once

#include "platform/ZeroedPages.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

/** One tap of the echo: a stereo feedback delay line whose length is a number of tempo-grid
    steps, with its own feedback, pan, level, and a low-cut and a high-cut filter on its
    output (each repeat passes the filters once on its way out; the feedback path is dry).

    Threads. The tap has two kinds of settings:
    - Structure (length: tempo, grid, multiplier, sample rate; buffers; flags; the filter
      coefficient values): changed only while the owner holds its tap lock, or before the
      tap is shared. `process` runs under the same lock.
    - Plain values (feedback, pan, level, filter switches, cut-off frequencies as settings):
      atomics that any thread may set at any time; `process` reads them once per call.
    Nothing here allocates except `makeStorage` and `setSampleRate`, which build the delay
    storage for a sample rate: call them off the audio thread. A length change (tempo,
    grid, multiplier) only moves the end of the delay inside that storage, so a host tempo
    change on the audio thread allocates nothing.

    Safety. Settings may come from preset files or automation outside their ranges: each is
    limited where it is used (grid 0..17, multiplier 1..8, tempo 1..300, denominator 1..64,
    feedback 0..95 %, pan -100..100, level at most +6 dB, cut-offs below 0.45 × the rate);
    NaN settings are ignored. The delay is limited to `maxDelaySeconds` (and the storage to
    `maxStorageSamples`), and it is never shorter than one sample.
*/
class DelayTap
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using CoefficientValues = std::array<float, 6>;

    /** The longest echo of one tap. */
    static constexpr float maxDelaySeconds = 8.0f;
    /** The storage never grows past this (8 s at 192 kHz); above 192 kHz the longest
        echo is shorter than `maxDelaySeconds`. */
    static constexpr int maxStorageSamples = 8 * 192000;
    /** The most samples `process` takes in one call. */
    static constexpr int maxChunk = 512;

    /** Left and right delay storage for one sample rate, zeros until written: only the
        part an echo's length reaches ever takes memory. A length change clears the part it
        reaches on the thread that makes it, so pages are committed there (a setter, or the
        audio thread for host automation and tempo), once per page for the instance's life. */
    struct Storage
    {
        vgk::platform::ZeroedPages left, right;
    };

    /** A tap with the construction values, ready at 44100 Hz. */
    DelayTap();

    DelayTap (const DelayTap&) = delete;
    DelayTap& operator= (const DelayTap&) = delete;

    //==========================================================================================
    // Sample rate (allocates: off the audio thread)

    /** Storage samples for a rate: maxDelaySeconds × fs, at most maxStorageSamples. */
    static int storageSamplesFor (double fs) noexcept;

    /** Zeroed storage for a rate; allocates, touches no tap. */
    static Storage makeStorage (double fs);

    /** Nothing when fs equals the rate or is not a positive number; otherwise new storage,
        both filter designs, the length, and cleared buffers. Allocates; no lock taken. */
    void setSampleRate (double fs);

    /** The allocation-free half of a rate change, for the owner to run under its lock:
        swaps `storage` in (the old storage comes back in it, to be freed off the lock),
        redesigns both filters, recomputes the length and clears the buffers. */
    void adoptSampleRate (double fs, Storage& storage) noexcept;

    //==========================================================================================
    // Structure (owner holds the tap lock; none of these allocates)

    /** bpm := its whole-number part limited to 1..300; beatUnit := the time-signature
        denominator limited to 1..64; then the length. */
    void setTempo (double bpm, int beatUnit) noexcept;
    void setGrid (int gridIndex) noexcept;
    void setMultiplier (int multiplier) noexcept;

    /** Clears the buffers over the current length and restarts at position 0. */
    void resizeBuffers() noexcept;

    // The two flags are written under the owner's tap lock; the editor reads them without it
    // (whether a tap's point is shown), so they are atomics.
    void setActivated (bool on) noexcept        { activated.store (on, std::memory_order_relaxed); }
    void setEnabled (bool on) noexcept          { enabled.store (on, std::memory_order_relaxed); }
    bool isActivated() const noexcept           { return activated.load (std::memory_order_relaxed); }
    bool isEnabled() const noexcept             { return enabled.load (std::memory_order_relaxed); }
    bool isRunning() const noexcept             { return isActivated() && isEnabled(); }

    /** Copies a design into the shared coefficient set of the filter pair. */
    void installLowCut (const CoefficientValues& values) noexcept    { *lowCutSet = values; }
    void installHighCut (const CoefficientValues& values) noexcept   { *highCutSet = values; }

    //==========================================================================================
    // Plain values (any thread)

    /** Stores the setting; returns false when there is nothing to design (frequency 0,
        negative or NaN), else fills `values` with the design at the tap's rate (no
        allocation). The owner calls it and `installLowCut` / `installHighCut` under its
        tap lock. */
    bool setLowCutFrequency (float hz, CoefficientValues& values) noexcept;
    bool setHighCutFrequency (float hz, CoefficientValues& values) noexcept;

    /** A second-order high-pass (low-cut) or low-pass (high-cut) design at Q 0.7071, the
        frequency limited to 0.45 × fs. */
    static CoefficientValues designLowCut (double fs, float hz) noexcept;
    static CoefficientValues designHighCut (double fs, float hz) noexcept;

    /** Pan -100 (left) .. 100 (right): p ≤ 0 gives (1, 1 + 0.01 p), p > 0 gives (1 − 0.01 p, 1). */
    void setPan (float pan) noexcept;
    /** Level in dB, at most +6; −100 or below is silence. Returns the linear level. */
    float setVolumeDb (float db) noexcept;
    /** Feedback in percent, 0..95. */
    void setFeedbackPercent (float percent) noexcept;
    void setLowCutOn (bool on) noexcept         { lowCutOn.store (on, std::memory_order_relaxed); }
    void setHighCutOn (bool on) noexcept        { highCutOn.store (on, std::memory_order_relaxed); }

    //==========================================================================================
    // Audio (under the tap lock)

    /** Runs n ≤ maxChunk samples through the tap and adds its panned, scaled output to
        sumLeft (and sumRight). inRight null means one channel: only the left buffer,
        filters and pan gain are used. `scratch` holds two maxChunk-sample work areas. */
    void process (const float* inLeft, const float* inRight, int n,
                  float* sumLeft, float* sumRight, float* scratchLeft, float* scratchRight) noexcept;

    //==========================================================================================
    // Reading (for the owner, the editor and tests)

    int getLength() const noexcept              { return length; }
    int getPosition() const noexcept            { return position; }
    int getStorageSamples() const noexcept      { return (int) bufferLeft.size(); }
    float getDelaySeconds() const noexcept      { return delaySeconds; }
    double getBpm() const noexcept              { return bpm; }
    int getBeatUnit() const noexcept            { return beatUnit; }
    int getGridIndex() const noexcept           { return gridIndex; }
    int getMultiplier() const noexcept          { return multiplier; }
    float getSampleRate() const noexcept        { return sampleRate.load (std::memory_order_relaxed); }
    float getFeedback() const noexcept          { return feedback.load (std::memory_order_relaxed); }
    float getVolume() const noexcept            { return volume.load (std::memory_order_relaxed); }
    float getPanLeft() const noexcept           { return panLeft.load (std::memory_order_relaxed); }
    float getPanRight() const noexcept          { return panRight.load (std::memory_order_relaxed); }
    float getLowCutFrequency() const noexcept   { return lowCutFrequency.load (std::memory_order_relaxed); }
    float getHighCutFrequency() const noexcept  { return highCutFrequency.load (std::memory_order_relaxed); }
    bool isLowCutOn() const noexcept            { return lowCutOn.load (std::memory_order_relaxed); }
    bool isHighCutOn() const noexcept           { return highCutOn.load (std::memory_order_relaxed); }

private:
    /** delaySeconds and length from tempo, grid, multiplier and rate; buffers cleared when
        the length changed (a call that leaves the length alone keeps the running echoes). */
    void updateLength() noexcept;

    int position = 0;
    int length = 0;
    std::size_t written = 0;   // floats from the start of each buffer that the line may have written
    double bpm = 60.0;
    int beatUnit = 1;
    float delaySeconds = 0.0f;
    vgk::platform::ZeroedPages bufferLeft, bufferRight;
    std::atomic<float> sampleRate { 0.0f };

    std::atomic<float> feedback { 0.5f }, volume { 1.0f };
    std::atomic<float> panLeft { 1.0f }, panRight { 1.0f }, pan { 0.0f };
    std::atomic<float> highCutFrequency { 3000.0f }, lowCutFrequency { 150.0f };
    std::atomic<float> feedbackPercent { 50.0f }, volumeDb { 0.0f };
    std::atomic<bool> lowCutOn { false }, highCutOn { false };

    /** The state of one second-order section (transposed direct form II). */
    struct SectionState
    {
        float s1 = 0.0f, s2 = 0.0f;
        void reset() noexcept { s1 = s2 = 0.0f; }
    };

    /** Filters one channel, or both at once (their states run side by side), through the
        low-cut and/or high-cut sections selected at compile time. */
    template <bool lowCut, bool highCut>
    void filterBlock (float* left, float* right, int n) noexcept;

    // Each pair of sections shares one coefficient set (b0, b1, b2, a1, a2 after
    // normalisation), written only under the owner's tap lock.
    Coefficients::Ptr lowCutSet, highCutSet;
    SectionState lowCutLeft, lowCutRight, highCutLeft, highCutRight;

    int multiplier = 2;
    int gridIndex = 1;
    std::atomic<bool> enabled { false }, activated { false };
};

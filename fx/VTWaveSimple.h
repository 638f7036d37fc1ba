#pragma once

#include <atomic>
#include <utility>
#include <vector>

namespace vgk
{
/** Decibel value of a linear level for the meters: 20·log10 v with a floor of −100 dB;
    zero, negative and NaN levels give the floor. Single precision, no allocation. */
float levelToDb (float v) noexcept;

/** The linear amplitude of a meter's floor: 10^(dB/20), or 0 when dB is −100 or lower. */
float floorAmplitudeForDb (float db) noexcept;
} // namespace vgk

/** A tiny single-writer, single-reader FIFO of decimated meter points.

    The audio thread (the writer) folds samples into a running value and pushes one point
    every `getSamplesPerPoint()` samples; an editor timer (the reader) polls `numReady` and
    `readNext`. Each side changes only its own index and publishes it with a release store;
    a point is stored before the write index moves past it. No lock, no allocation after
    construction, at most three points held.

    Threads: writer side (`advance`, `tick` and the derived classes' `update`/`push`) on the
    audio thread only; reader side (`numReady`, `readNext`) on one reader thread only.
    `resetIndices` touches both sides: call it only while no reader is active.
*/
class VTWaveSimple
{
public:
    static constexpr int capacity = 4;

    VTWaveSimple (float pointsPerSecond, float emptyValue, double sampleRate);
    virtual ~VTWaveSimple() = default;

    VTWaveSimple (const VTWaveSimple&) = delete;
    VTWaveSimple& operator= (const VTWaveSimple&) = delete;

    /** Points waiting to be read (reader side; also safe to call from the writer). */
    virtual int numReady() const noexcept;

    /** The oldest waiting point, or the empty value when none is waiting (reader side). */
    float readNext() noexcept;

    /** Reads off every waiting point (reader side): empties the FIFO while the writer may go
        on pushing, which `resetIndices` may not. */
    void drainWaiting() noexcept
    {
        while (numReady() > 0)
            readNext();
    }

    /** Lists the indices inside the next n samples at which a point falls due, and moves
        the decimation counter past them (writer side). The owner pushes one point at each
        listed index. `due` is cleared first; reserve a few entries in it beforehand so that
        appending never allocates on the audio thread. */
    void advance (int n, std::vector<int>& due);

    /** Counts one sample; true when a point is due (writer side). */
    bool tick() noexcept;

    /** Empties the FIFO (write index first, then read index); the decimation counter stays. */
    void resetIndices() noexcept;

    int getSamplesPerPoint() const noexcept      { return samplesPerPoint; }
    float getEmptyValue() const noexcept         { return emptyValue; }
    float getPointsPerSecond() const noexcept    { return pointsPerSecond; }
    float getSampleRate() const noexcept         { return sampleRate; }

protected:
    /** Writer side: the slot to fill, or −1 when the FIFO is full. */
    int freeSlot() const noexcept;
    /** Writer side: publishes the slot just filled. */
    void publish (int slot) noexcept;
    /** Reader side: the slot to read, or −1 when nothing is waiting. */
    int readySlot() const noexcept;
    /** Reader side: releases the slot just read. */
    void release (int slot) noexcept;

    int samplesSinceLastPoint = 0;
    int samplesPerPoint = 1;
    float sampleRate = 44100.0f;
    float emptyValue = 0.0f;
    float pointsPerSecond = 1.0f;
    std::atomic<int> readIndex { 0 }, writeIndex { 0 };
    std::vector<float> points;
};

/** Level history: the running value is the maximum of the levels given to `update`.
    Threads and limits as `VTWaveSimple`. */
class VTWaveHistory : public VTWaveSimple
{
public:
    VTWaveHistory (float pointsPerSecond, float emptyValue, double sampleRate);

    /** Folds one level into the running maximum (writer side). NaN is ignored. */
    void update (float x) noexcept   { if (x > runningMax) runningMax = x; }

    /** Stores the running maximum in dB and restarts it; when the FIFO is full nothing
        happens and the maximum keeps accumulating into the next point (writer side). */
    void push() noexcept;

    float getRunningMax() const noexcept { return runningMax; }

private:
    float resetLevel = 0.0f;
    float runningMax = 0.0f;
};

/** Gain-reduction history: the running value is the minimum of the gains given to
    `update`, reset to 1 (0 dB). Threads and limits as `VTWaveSimple`. */
class VTGRHistory : public VTWaveSimple
{
public:
    VTGRHistory (float pointsPerSecond, float emptyValue, double sampleRate);

    /** Folds one gain into the running minimum (writer side). NaN is ignored. */
    void update (float gain) noexcept   { if (gain < runningMin) runningMin = gain; }

    /** As `VTWaveHistory::push`, with the running minimum, reset to 1. */
    void push() noexcept;

    float getRunningMin() const noexcept { return runningMin; }

private:
    float runningMin = 1.0f;
};

/** History of (level, companion value) pairs: the companion is the value that came with
    the largest level since the last point. Threads and limits as `VTWaveSimple`;
    read it with `readNextPair`, not `readNext`. */
class VTWaveSend : public VTWaveSimple
{
public:
    VTWaveSend (float pointsPerSecond, float emptyValue, double sampleRate);

    /** Keeps the pair when the level is the largest since the last point (writer side). */
    void update (float level, float value) noexcept
    {
        if (level > runningMax)
        {
            runningMax = level;
            companion = value;
        }
    }

    /** Stores (dB of the level, dB of the companion) and restarts both; nothing when the
        FIFO is full (writer side). */
    void push() noexcept;

    /** The oldest waiting pair, or (empty dB, empty dB) when none is waiting (reader side). */
    void readNextPair (float out[2]) noexcept;

private:
    float emptyDb = 0.0f;
    float resetLevel = 0.0f;
    float runningMax = 0.0f;
    float companion = 1.0f;
    std::vector<std::pair<float, float>> pairs;
};

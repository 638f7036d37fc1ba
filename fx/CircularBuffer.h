#pragma once

#include "fx/Denormals.h"

#include <atomic>
#include <cstddef>
#include <vector>

/** The interface of the effects' delay lines: a delay set in seconds or samples at a
    sample rate, cleared and resized by its owner. */
class CircularBuffer
{
public:
    virtual ~CircularBuffer() = default;

    virtual void setDelaySeconds (float seconds) = 0;
    virtual void setDelaySamples (int samples) = 0;
    virtual void setSampleRate (float sampleRate) = 0;
    virtual void clear() = 0;
    virtual int size() const = 0;
    virtual void applyPendingLength() = 0;
};

/** A one-channel delay line: `swapSample` exchanges the incoming sample with the one that
    went in `length` samples earlier.

    Threads: `setDelaySeconds`, `setDelaySamples` and `setSampleRate` may come from the
    thread that changes parameters; they only record the new length and raise flags. The
    owner's processing thread calls `beginBlock` at the start of each block, which applies
    a pending length, and then `swapSample` per sample. After a delay change the samples of
    the rest of the current block pass through unchanged, and the new length takes effect at
    the next `beginBlock`.

    Allocation: the storage is sized at construction and only grows, in `beginBlock`, when
    a delay longer than any before is asked for; construct it with the longest delay the
    owner will use so that the audio thread never allocates. The delay is limited to
    `maxLength` samples. `swapSample` never reads outside the storage, even when a length
    change from another thread arrives in the middle of a block.
*/
class CircularBufferMono : public CircularBuffer
{
public:
    /** The longest delay in samples (about 6 minutes at 44.1 kHz, 64 MB). */
    static constexpr int maxLength = 1 << 24;

    CircularBufferMono (float seconds, float sampleRate);

    void setDelaySeconds (float seconds) override;
    void setDelaySamples (int samples) override;
    void setSampleRate (float sampleRate) override;
    void clear() override;
    int size() const override;
    void applyPendingLength() override;

    /** Applies a pending length, then lets samples through the delay again. */
    void beginBlock();

    /** x comes back delayed by the delay length (a denormal comes back as 0); unchanged
        while a delay change waits for the next block. */
    void swapSample (float& x) noexcept
    {
        if (skipNextBlock.load (std::memory_order_relaxed) || activeLength <= 0)
            return;

        float& slot = data[(size_t) position];
        const float delayed = slot;
        slot = vgk::flushDenormal (x);
        x = delayed;

        if (++position >= activeLength)
            position = 0;
    }

    int getLength() const noexcept          { return length.load (std::memory_order_relaxed); }
    float getSeconds() const noexcept       { return seconds.load (std::memory_order_relaxed); }
    float getSampleRate() const noexcept    { return sampleRate.load (std::memory_order_relaxed); }
    bool isLengthPending() const noexcept   { return lengthPending.load(); }
    bool isSkippingBlock() const noexcept   { return skipNextBlock.load(); }

private:
    /** int(s × fs) limited to 0..maxLength (NaN and negative give 0). */
    static int samplesFor (float s, float fs) noexcept;

    int position = 0;
    std::atomic<float> sampleRate, seconds;
    std::atomic<int> length { 0 };
    std::atomic<bool> lengthPending { false }, skipNextBlock { false };

    // The length `swapSample` wraps at: changed only by the processing thread, never more
    // than the storage holds.
    int activeLength = 0;
    std::vector<float> data;
};

/** The two-channel delay line: two one-channel lines that always share their length, so a
    stereo signal is delayed as one. Same threads and allocation rules as the mono line. */
class CircularBufferStereo : public CircularBuffer
{
public:
    CircularBufferStereo (float seconds, float sampleRate) : left (seconds, sampleRate), right (seconds, sampleRate) {}

    void setDelaySeconds (float s) override   { left.setDelaySeconds (s); right.setDelaySeconds (s); }
    void setDelaySamples (int n) override     { left.setDelaySamples (n); right.setDelaySamples (n); }
    void setSampleRate (float fs) override    { left.setSampleRate (fs); right.setSampleRate (fs); }
    void clear() override                     { left.clear(); right.clear(); }
    int size() const override                 { return left.size(); }
    void applyPendingLength() override        { left.applyPendingLength(); right.applyPendingLength(); }
    void beginBlock()                         { left.beginBlock(); right.beginBlock(); }

    void swapSamples (float& l, float& r) noexcept
    {
        left.swapSample (l);
        right.swapSample (r);
    }

    int getLength() const noexcept { return left.getLength(); }

private:
    CircularBufferMono left, right;
};

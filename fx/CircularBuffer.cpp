/*
 * Keeps a delay line's requested length apart from the length in use. The setters record a request
 * in atomics and raise flags; the processing thread picks it up at the start of a block, growing
 * the storage if needed. Clearing touches the samples and position without synchronisation, so it
 * must not overlap processing.
 */
#include "fx/CircularBuffer.h"

#include <algorithm>
#include <cmath>

int CircularBufferMono::samplesFor (float s, float fs) noexcept
{
    // The product in single precision, as the delay was set: 0.005 s at 1 kHz is 5 samples.
    const double n = (double) (s * fs);

    if (! (n > 0.0))
        return 0;

    // Compared before the cast, because converting an out-of-range double to int is undefined.
    return n >= (double) maxLength ? maxLength : (int) n;
}

CircularBufferMono::CircularBufferMono (float s, float fs)
    : sampleRate (fs), seconds (s)
{
    const int n = samplesFor (s, fs);
    length.store (n);
    activeLength = n;

    if (n > 0)
        data.assign ((size_t) n, 0.0f);
}

void CircularBufferMono::setDelaySeconds (float s)
{
    seconds.store (s);
    length.store (std::max (1, samplesFor (s, sampleRate.load())));
    skipNextBlock.store (true);
    lengthPending.store (true);
}

void CircularBufferMono::setDelaySamples (int n)
{
    const int clamped = std::clamp (n, 1, maxLength);
    length.store (clamped);
    // Kept in step so that a later rate change preserves the time: 500 samples at 1 kHz become
    // 1000 at 2 kHz.
    seconds.store ((float) clamped / sampleRate.load());
    skipNextBlock.store (true);
    lengthPending.store (true);
}

void CircularBufferMono::setSampleRate (float fs)
{
    sampleRate.store (fs);
    length.store (std::max (1, samplesFor (seconds.load(), fs)));
    lengthPending.store (true);
}

void CircularBufferMono::clear()
{
    std::fill (data.begin(), data.end(), 0.0f);
    position = 0;
}

// This is the storage size, which stays the same when the delay is shortened.
int CircularBufferMono::size() const
{
    return (int) data.size();
}

void CircularBufferMono::applyPendingLength()
{
    // Cleared before the length is read, so that a change arriving meanwhile stays pending.
    lengthPending.store (false);
    const int n = length.load();
    position = 0;

    if ((size_t) n > data.size())
        data.resize ((size_t) n, 0.0f);

    activeLength = n;
}

void CircularBufferMono::beginBlock()
{
    if (lengthPending.load())
        applyPendingLength();

    skipNextBlock.store (false);
}

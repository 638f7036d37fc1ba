/*
 * Carries decimated meter points from the audio thread to a reader through a small ring of slots.
 * The writer learns from advance or tick when a point is due, then push turns the running value
 * into dB, fills the slot from freeSlot and publishes it; the reader takes readySlot, copies and
 * releases. VTWaveSend keeps its values in its own pairs array but shares the two indices.
 */
#include "fx/VTWaveSimple.h"

#include <climits>
#include <cmath>

namespace vgk
{
float levelToDb (float v) noexcept
{
    // The negated test also catches NaN, for which every comparison is false.
    if (! (v > 0.0f))
        return -100.0f;

    const float db = 20.0f * std::log10 (v);
    // A level of 0.001 gives -60 dB; 0.000001 would give -120 and is held at -100.
    return db > -100.0f ? db : -100.0f;
}

float floorAmplitudeForDb (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace vgk

using vgk::levelToDb;
using vgk::floorAmplitudeForDb;

//==============================================================================
VTWaveSimple::VTWaveSimple (float pps, float empty, double fs)
    : sampleRate ((float) fs), emptyValue (empty), pointsPerSecond (pps),
      points ((size_t) capacity, empty)
{
    // At least one sample per point: a rate of zero, a point rate above the sample rate or
    // a non-finite ratio would otherwise make `advance` loop for ever.
    const double ratio = (double) sampleRate / (double) pointsPerSecond;

    // 44100 Hz at 100 points per second gives 441. Fractions are dropped, and the INT_MAX limit
    // avoids converting a double that an int cannot hold.
    if (std::isfinite (ratio) && ratio >= 1.0)
        samplesPerPoint = ratio < (double) INT_MAX ? (int) ratio : INT_MAX;
    else
        samplesPerPoint = 1;
}

int VTWaveSimple::numReady() const noexcept
{
    // The indices wrap, so write 1 with read 3 gives -2, and adding 4 yields the 2 waiting points.
    const int n = writeIndex.load (std::memory_order_acquire) - readIndex.load (std::memory_order_acquire);
    return n < 0 ? n + capacity : n;
}

int VTWaveSimple::freeSlot() const noexcept
{
    const int w = writeIndex.load (std::memory_order_relaxed);
    // One slot stays unused, so that equal indices can only mean empty.
    const int next = (w + 1) % capacity;
    return next == readIndex.load (std::memory_order_acquire) ? -1 : w;
}

void VTWaveSimple::publish (int slot) noexcept
{
    writeIndex.store ((slot + 1) % capacity, std::memory_order_release);
}

int VTWaveSimple::readySlot() const noexcept
{
    const int r = readIndex.load (std::memory_order_relaxed);
    return r == writeIndex.load (std::memory_order_acquire) ? -1 : r;
}

void VTWaveSimple::release (int slot) noexcept
{
    readIndex.store ((slot + 1) % capacity, std::memory_order_release);
}

float VTWaveSimple::readNext() noexcept
{
    const int slot = readySlot();

    if (slot < 0)
        return emptyValue;

    const float v = points[(size_t) slot];
    // Release only after copying: from here on the writer may overwrite the slot.
    release (slot);
    return v;
}

void VTWaveSimple::advance (int n, std::vector<int>& due)
{
    due.clear();

    if (n <= 0)
        return;

    // With 4 samples per point, 1 already counted and n = 10, points fall at 2 and 6, and the
    // counter ends at 3, so the next block's index 0 is due.
    int next = samplesPerPoint - samplesSinceLastPoint - 1;
    int last = -1;

    while (next < n)
    {
        due.push_back (next);
        last = next;

        // Stops before the addition could overflow a signed int.
        if (next > INT_MAX - samplesPerPoint)
            break;

        next += samplesPerPoint;
    }

    if (last >= 0)
        samplesSinceLastPoint = n - 1 - last;
    else
        samplesSinceLastPoint += n;
}

bool VTWaveSimple::tick() noexcept
{
    // Shares its counter with advance, so a sample must be counted through one of them, not both.
    if (++samplesSinceLastPoint >= samplesPerPoint)
    {
        samplesSinceLastPoint = 0;
        return true;
    }

    return false;
}

void VTWaveSimple::resetIndices() noexcept
{
    writeIndex.store (0, std::memory_order_release);
    readIndex.store (0, std::memory_order_release);
}

//==============================================================================
VTWaveHistory::VTWaveHistory (float pps, float empty, double fs)
    : VTWaveSimple (pps, empty, fs),
      resetLevel (floorAmplitudeForDb (empty)),
      runningMax (resetLevel)
{
}

void VTWaveHistory::push() noexcept
{
    const int slot = freeSlot();

    if (slot < 0)
        return;

    points[(size_t) slot] = levelToDb (runningMax);
    // Restarting at the empty level's amplitude makes a silent interval read as about the empty dB
    // value.
    runningMax = resetLevel;
    publish (slot);
}

//==============================================================================
VTGRHistory::VTGRHistory (float pps, float empty, double fs)
    : VTWaveSimple (pps, empty, fs)
{
}

void VTGRHistory::push() noexcept
{
    const int slot = freeSlot();

    if (slot < 0)
        return;

    points[(size_t) slot] = levelToDb (runningMin);
    runningMin = 1.0f;
    publish (slot);
}

//==============================================================================
VTWaveSend::VTWaveSend (float pps, float empty, double fs)
    : VTWaveSimple (pps, empty, fs),
      emptyDb (empty),
      resetLevel (floorAmplitudeForDb (empty)),
      runningMax (resetLevel),
      pairs ((size_t) capacity, std::make_pair (empty, empty))
{
}

void VTWaveSend::push() noexcept
{
    const int slot = freeSlot();

    if (slot < 0)
        return;

    // If no level beat the reset level, the companion is still 1 and stores 0 dB.
    pairs[(size_t) slot] = { levelToDb (runningMax), levelToDb (companion) };
    runningMax = resetLevel;
    companion = 1.0f;
    publish (slot);
}

void VTWaveSend::readNextPair (float out[2]) noexcept
{
    const int slot = readySlot();

    if (slot < 0)
    {
        out[0] = out[1] = emptyDb;
        return;
    }

    out[0] = pairs[(size_t) slot].first;
    out[1] = pairs[(size_t) slot].second;
    release (slot);
}

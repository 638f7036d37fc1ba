#pragma once

#include "engine/CubicInterpolator.h"
#include "engine/VTVoice.h"

#include <cmath>
#include <cstdint>

/** A voice that plays a sample held whole in memory, with 4-point cubic interpolation
    (the optimal 2x polynomial interpolator in its z-form).

    Reads never leave the sample data: the last two frames are interpolated linearly and
    extrapolated, and nothing past the last frame is read. A looping sample holds its loop
    folded into the data (the frames after the loop end repeat the sound from the loop
    start, crossfaded), so the voice follows the loop by moving its position back by one
    loop length once it is safely past the loop end, before the data runs out.

    Threads: audio thread only; no allocation.
*/
class VTMemoryVoice final : public VTVoice
{
public:
    using VTVoice::VTVoice;

    bool start (const SampleSlot& slot, const NoteSettings& note, const EnvelopeSettings& envelope,
                int companion, int layer) override;

    bool renderSample (float& left, float& right) noexcept override
    {
        return renderSampleWith (*this, left, right);
    }

    /** Runs of frames through the voices' shared block path; both paths compute the same
        values in the same order. */
    void renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept override;

    // ---- frame source of the per-sample and block paths ----------------------------------

    void advance() noexcept
    {
        position += increment;
        afterStep();
    }

    /** What follows a step: the move back by one loop once past the wrap position. */
    void afterStep() noexcept
    {
        if (position >= wrapPosition)
            wrapBack();
    }

    /** The whole data is one span; a run leaves it only at the loop's wrap position. */
    bool spanAt (VoiceSpan& span) const noexcept
    {
        if (data == nullptr)
            return false;

        span.base = data;
        span.shift = 0;
        span.innerFrames = frames >= 4 ? (std::uint64_t) (frames - 3) : 0;
        span.limit = wrapPosition;
        span.channels = channels;
        return true;
    }

    void readAt (float& left, float& right) const noexcept
    {
        const auto i = (std::int64_t) position;
        const double f = position - (double) i;

        if (f == 0.0 || std::abs (f) < 2.220446e-16)
            readFrame (i, left, right);
        else
            interpolateFrame (i, (float) f, left, right);
    }

    /** Frame i (silence outside the data). */
    void readFrame (std::int64_t i, float& left, float& right) const noexcept
    {
        if (i < 0 || i >= frames)
        {
            left = right = 0.0f;
            return;
        }

        if (channels == 1)
            left = right = data[i];
        else
        {
            left = data[2 * i];
            right = data[2 * i + 1];
        }
    }

    /** Frame i + f by the 4-point cubic; the edges of the data as described above. */
    void interpolateFrame (std::int64_t i, float f, float& left, float& right) const noexcept
    {
        if ((std::uint64_t) (i - 1) < (std::uint64_t) (frames - 3) && frames >= 4 && channels == 2)
        {
            CubicInterpolator::stereoFrame (data + 2 * (i - 1), f - 0.5f, left, right);
            return;
        }

        interpolateEdges (i, f, left, right);
    }

private:
    void wrapBack() noexcept;
    void interpolateEdges (std::int64_t i, float f, float& left, float& right) const noexcept;

    const float* data = nullptr;        // frame 0 = the note's startFrame
    std::int64_t frames = 0;
    int channels = 1;
    double wrapPosition = HUGE_VAL;     // where the position moves back by one loop
    double loopLength = 0.0;
    double loopStartPosition = 0.0;
};

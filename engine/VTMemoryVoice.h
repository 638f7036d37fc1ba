#pragma once

#include "engine/VTVoice.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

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

    /** Runs of frames in a steady state (exponential envelope stage, no vibrato, no
        per-sample articulation gain) take a fast loop that keeps the voice's state in
        registers; everything else goes one frame at a time through the general path. Both
        compute the same values in the same order. */
    void renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept override;

    // ---- frame source of the per-sample path ---------------------------------------------

    void advance() noexcept
    {
        position += increment;

        if (position >= wrapPosition)
            wrapBack();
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
        if ((std::uint64_t) (i - 1) < (std::uint64_t) (frames - 3) && frames >= 4)
        {
           #if defined(__SSE2__)
            if (channels == 2)
            {
                cubicStereo (data + 2 * (i - 1), f - 0.5f, left, right);
                return;
            }
           #endif
        }

        interpolateEdges (i, f, left, right);
    }

    /** The 4-point cubic over y(-1), y(0), y(1), y(2) at z = fraction - 0.5. */
    static float cubic (float ym1, float y0, float y1, float y2, float z) noexcept
    {
        const float even1 = y1 + y0, odd1 = y1 - y0;
        const float even2 = y2 + ym1, odd2 = y2 - ym1;
        const float c0 = even1 * 0.45868972f + even2 * 0.04131402f;
        const float c1 = odd1 * 0.48068026f + odd2 * 0.17577925f;
        const float c2 = even1 * -0.246185f + even2 * 0.24614027f;
        const float c3 = odd1 * -0.36030924f + odd2 * 0.10174986f;
        return ((c3 * z + c2) * z + c1) * z + c0;
    }

private:
    /** Frames rendered by the fast loop from frame k (0 when it does not apply). */
    int renderRun (float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept;

    template <int stage, int numChannels, bool bothSides>
    int runStage (float* outLeft, float* outRight, int k, int n) noexcept;

    void wrapBack() noexcept;
    void interpolateEdges (std::int64_t i, float f, float& left, float& right) const noexcept;

   #if defined(__SSE2__)
    /** The interpolator's eight coefficients, each in all four lanes. Defined in a file of
        their own, so that the pair loop reads them as memory operands instead of building
        them again in registers every frame. */
    alignas (16) static const float pairCoefficients[8][4];

    /** Both channels at once from 8 consecutive floats (frames i-1 .. i+2, interleaved):
        left in lane 0, right in lane 1. */
    static __m128 cubicStereoVector (const float* p, __m128 zz) noexcept
    {
        const __m128 v0 = _mm_loadu_ps (p);       // L-1 R-1 L0 R0
        const __m128 v1 = _mm_loadu_ps (p + 4);   // L1  R1  L2 R2
        const __m128 swapped = _mm_shuffle_ps (v0, v0, _MM_SHUFFLE (1, 0, 3, 2));
        const __m128 even = _mm_add_ps (v1, swapped);   // even1 L R, even2 L R
        const __m128 odd = _mm_sub_ps (v1, swapped);    // odd1 L R, odd2 L R

        const __m128 p0 = _mm_mul_ps (even, _mm_setr_ps (0.45868972f, 0.45868972f, 0.04131402f, 0.04131402f));
        const __m128 p2 = _mm_mul_ps (even, _mm_setr_ps (-0.246185f, -0.246185f, 0.24614027f, 0.24614027f));
        const __m128 p1 = _mm_mul_ps (odd, _mm_setr_ps (0.48068026f, 0.48068026f, 0.17577925f, 0.17577925f));
        const __m128 p3 = _mm_mul_ps (odd, _mm_setr_ps (-0.36030924f, -0.36030924f, 0.10174986f, 0.10174986f));

        const __m128 c02 = _mm_add_ps (_mm_movelh_ps (p0, p2), _mm_movehl_ps (p2, p0));   // c0 L R, c2 L R
        const __m128 c13 = _mm_add_ps (_mm_movelh_ps (p1, p3), _mm_movehl_ps (p3, p1));   // c1 L R, c3 L R

        __m128 r = _mm_add_ps (_mm_mul_ps (_mm_movehl_ps (c13, c13), zz), _mm_movehl_ps (c02, c02));
        r = _mm_add_ps (_mm_mul_ps (r, zz), c13);
        return _mm_add_ps (_mm_mul_ps (r, zz), c02);
    }

    /** Two output frames at once (frames ia-1 .. ia+2 and ib-1 .. ib+2, each interleaved
        stereo): lanes left a, right a, left b, right b. Every lane computes exactly what the
        scalar z-form computes. */
    static __m128 cubicStereoPair (const float* pa, const float* pb, __m128 zz) noexcept
    {
        const __m128 a0 = _mm_loadu_ps (pa), a1 = _mm_loadu_ps (pa + 4);
        const __m128 b0 = _mm_loadu_ps (pb), b1 = _mm_loadu_ps (pb + 4);
        const __m128 ym1 = _mm_movelh_ps (a0, b0);
        const __m128 y0 = _mm_movehl_ps (b0, a0);
        const __m128 y1 = _mm_movelh_ps (a1, b1);
        const __m128 y2 = _mm_movehl_ps (b1, a1);

        const __m128 even1 = _mm_add_ps (y1, y0), odd1 = _mm_sub_ps (y1, y0);
        const __m128 even2 = _mm_add_ps (y2, ym1), odd2 = _mm_sub_ps (y2, ym1);

        const __m128 c0 = _mm_add_ps (_mm_mul_ps (even1, _mm_load_ps (pairCoefficients[0])), _mm_mul_ps (even2, _mm_load_ps (pairCoefficients[1])));
        const __m128 c1 = _mm_add_ps (_mm_mul_ps (odd1, _mm_load_ps (pairCoefficients[2])), _mm_mul_ps (odd2, _mm_load_ps (pairCoefficients[3])));
        const __m128 c2 = _mm_add_ps (_mm_mul_ps (even1, _mm_load_ps (pairCoefficients[4])), _mm_mul_ps (even2, _mm_load_ps (pairCoefficients[5])));
        const __m128 c3 = _mm_add_ps (_mm_mul_ps (odd1, _mm_load_ps (pairCoefficients[6])), _mm_mul_ps (odd2, _mm_load_ps (pairCoefficients[7])));

        __m128 r = _mm_add_ps (_mm_mul_ps (c3, zz), c2);
        r = _mm_add_ps (_mm_mul_ps (r, zz), c1);
        return _mm_add_ps (_mm_mul_ps (r, zz), c0);
    }

    static void cubicStereo (const float* p, float z, float& left, float& right) noexcept
    {
        const __m128 r = cubicStereoVector (p, _mm_set1_ps (z));
        left = _mm_cvtss_f32 (r);
        right = _mm_cvtss_f32 (_mm_shuffle_ps (r, r, _MM_SHUFFLE (1, 1, 1, 1)));
    }
   #endif

    const float* data = nullptr;        // frame 0 = the note's startFrame
    std::int64_t frames = 0;
    int channels = 1;
    double wrapPosition = HUGE_VAL;     // where the position moves back by one loop
    double loopLength = 0.0;
    double loopStartPosition = 0.0;
};

#pragma once

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// What the voices' block path calls for every run or every few frames: inlined there, however
// large the function around it has grown (a call would cost more than the work, and the
// compiler's own limits on inlining count the whole function).
#if defined(__GNUC__)
 #define VGK_BLOCK_PATH_INLINE inline __attribute__ ((always_inline))
#else
 #define VGK_BLOCK_PATH_INLINE inline
#endif

/** The voices' 4-point cubic: the optimal 2x polynomial interpolator in its z-form, over
    y(-1), y(0), y(1), y(2) at z = fraction - 0.5, in single precision.

    The vector forms compute, lane by lane, exactly what the scalar form computes (the same
    products and sums in the same order), so a voice may use either for any frame and still
    give the same output. Any thread; no state, no allocation.
*/
namespace CubicInterpolator
{
    inline float cubic (float ym1, float y0, float y1, float y2, float z) noexcept
    {
        const float even1 = y1 + y0, odd1 = y1 - y0;
        const float even2 = y2 + ym1, odd2 = y2 - ym1;
        const float c0 = even1 * 0.45868972f + even2 * 0.04131402f;
        const float c1 = odd1 * 0.48068026f + odd2 * 0.17577925f;
        const float c2 = even1 * -0.246185f + even2 * 0.24614027f;
        const float c3 = odd1 * -0.36030924f + odd2 * 0.10174986f;
        return ((c3 * z + c2) * z + c1) * z + c0;
    }

   #if defined(__SSE2__)
    /** The eight coefficients, each in all four lanes. Kept in memory (defined in a source
        file of their own), so that the pair loop reads them as memory operands instead of
        building them again in registers every frame. */
    alignas (16) extern const float pairCoefficients[8][4];

    /** Both channels at once from 8 consecutive floats (frames i-1 .. i+2, interleaved):
        left in lane 0, right in lane 1. */
    inline __m128 stereo (const float* p, __m128 zz) noexcept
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

    /** Four cubics at once, lane by lane: the four neighbours y(-1) .. y(2) of each lane in
        ym1 .. y2, and z (fraction - 0.5) per lane in zz. `k` is pairCoefficients (a caller's
        loop may pass it through a pointer the compiler cannot follow, so that it reads the
        coefficients from memory inside the loop rather than copying them to the stack on
        every entry). */
    VGK_BLOCK_PATH_INLINE __m128 lanes (__m128 ym1, __m128 y0, __m128 y1, __m128 y2, __m128 zz,
                                        const float (*k)[4] = pairCoefficients) noexcept
    {
        const __m128 even1 = _mm_add_ps (y1, y0), odd1 = _mm_sub_ps (y1, y0);
        const __m128 even2 = _mm_add_ps (y2, ym1), odd2 = _mm_sub_ps (y2, ym1);

        const __m128 c0 = _mm_add_ps (_mm_mul_ps (even1, _mm_load_ps (k[0])), _mm_mul_ps (even2, _mm_load_ps (k[1])));
        const __m128 c1 = _mm_add_ps (_mm_mul_ps (odd1, _mm_load_ps (k[2])), _mm_mul_ps (odd2, _mm_load_ps (k[3])));
        const __m128 c2 = _mm_add_ps (_mm_mul_ps (even1, _mm_load_ps (k[4])), _mm_mul_ps (even2, _mm_load_ps (k[5])));
        const __m128 c3 = _mm_add_ps (_mm_mul_ps (odd1, _mm_load_ps (k[6])), _mm_mul_ps (odd2, _mm_load_ps (k[7])));

        __m128 r = _mm_add_ps (_mm_mul_ps (c3, zz), c2);
        r = _mm_add_ps (_mm_mul_ps (r, zz), c1);
        return _mm_add_ps (_mm_mul_ps (r, zz), c0);
    }

    /** Two output frames at once (frames ia-1 .. ia+2 and ib-1 .. ib+2, each interleaved
        stereo): lanes left a, right a, left b, right b. */
    VGK_BLOCK_PATH_INLINE __m128 stereoPair (const float* pa, const float* pb, __m128 zz,
                                             const float (*k)[4] = pairCoefficients) noexcept
    {
        const __m128 a0 = _mm_loadu_ps (pa), a1 = _mm_loadu_ps (pa + 4);
        const __m128 b0 = _mm_loadu_ps (pb), b1 = _mm_loadu_ps (pb + 4);
        return lanes (_mm_movelh_ps (a0, b0), _mm_movehl_ps (b0, a0), _mm_movelh_ps (a1, b1), _mm_movehl_ps (b1, a1), zz, k);
    }

    /** Four output frames of mono data at once, each from its own four neighbours (pa points
        at frame ia-1, and so on): lane k is frame k. */
    VGK_BLOCK_PATH_INLINE __m128 monoQuad (const float* pa, const float* pb, const float* pc, const float* pd, __m128 zz,
                                           const float (*k)[4] = pairCoefficients) noexcept
    {
        // Rows a .. d become columns: y(-1) of every frame, y(0) of every frame, ...
        __m128 rows0 = _mm_loadu_ps (pa), rows1 = _mm_loadu_ps (pb), rows2 = _mm_loadu_ps (pc), rows3 = _mm_loadu_ps (pd);
        _MM_TRANSPOSE4_PS (rows0, rows1, rows2, rows3);
        return lanes (rows0, rows1, rows2, rows3, zz, k);
    }
   #endif

    /** Both channels of an interleaved stereo frame i + fraction (p points at frame i - 1). */
    inline void stereoFrame (const float* p, float z, float& left, float& right) noexcept
    {
       #if defined(__SSE2__)
        const __m128 r = stereo (p, _mm_set1_ps (z));
        left = _mm_cvtss_f32 (r);
        right = _mm_cvtss_f32 (_mm_shuffle_ps (r, r, _MM_SHUFFLE (1, 1, 1, 1)));
       #else
        left = cubic (p[0], p[2], p[4], p[6], z);
        right = cubic (p[1], p[3], p[5], p[7], z);
       #endif
    }
}

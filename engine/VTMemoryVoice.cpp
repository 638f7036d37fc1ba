#include "engine/VTMemoryVoice.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
namespace
{
    // Two adjacent floats of a bus (any alignment) in the low lanes, and back.
    inline __m128 loadPair (const float* p) noexcept
    {
        std::int64_t bits;
        std::memcpy (&bits, p, sizeof (bits));
        return _mm_castsi128_ps (_mm_cvtsi64_si128 (bits));
    }

    inline void storePair (float* p, __m128 v) noexcept
    {
        const std::int64_t bits = _mm_cvtsi128_si64 (_mm_castps_si128 (v));
        std::memcpy (p, &bits, sizeof (bits));
    }
}
#endif

bool VTMemoryVoice::start (const SampleSlot& slot, const NoteSettings& newNote, const EnvelopeSettings& newEnvelope,
                           int newCompanion, int newLayer)
{
    if (! VTVoice::start (slot, newNote, newEnvelope, newCompanion, newLayer))
        return false;

    const Sample& sample = *sampleSlot.sample;
    const auto offset = std::clamp<std::int64_t> (note.startFrame, 0, sample.getDataFrames());
    channels = sample.getChannels() == 1 ? 1 : 2;
    data = sample.getData() != nullptr ? sample.getData() + offset * channels : nullptr;
    frames = data != nullptr ? sample.getDataFrames() - offset : 0;

    const auto loop = FoldedLoop::forRecord (sample.getRecord(), offset, frames);
    wrapPosition = loop.wrapPosition;
    loopLength = loop.loopLength;
    loopStartPosition = loop.loopStartPosition;
    stopsAtEnd = ! loop.loops;

    return true;
}

void VTMemoryVoice::wrapBack() noexcept
{
    position -= loopLength;

    // A step longer than the loop: fold what is left into the loop.
    if (position >= wrapPosition)
        position = loopStartPosition + std::fmod (position - loopStartPosition, loopLength);
}

void VTMemoryVoice::interpolateEdges (std::int64_t i, float f, float& left, float& right) const noexcept
{
    if (i < 0 || i >= frames)
    {
        left = right = 0.0f;
        return;
    }

    float l0, r0, l1, r1;
    readFrame (i, l0, r0);

    if (i + 1 == frames)
    {
        float lm, rm;
        readFrame (i - 1, lm, rm);   // silence before frame 0
        left = l0 + (l0 - lm) * f;
        right = r0 + (r0 - rm) * f;
        return;
    }

    readFrame (i + 1, l1, r1);

    if (i + 2 == frames)
    {
        left = l0 + (l1 - l0) * f;
        right = r0 + (r1 - r0) * f;
        return;
    }

    float lm, rm, l2, r2;
    readFrame (i - 1, lm, rm);   // silence before frame 0
    readFrame (i + 2, l2, r2);

    const float z = f - 0.5f;
    left = cubic (lm, l0, l1, l2, z);
    right = channels == 1 ? left : cubic (rm, r0, r1, r2, z);
}

//==============================================================================
void VTMemoryVoice::renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept
{
    int k = 0;

    while (k < n && playing)
    {
        const int done = renderRun (dry, send, k, n, companionMode);
        if (done > 0)
        {
            k += done;
            continue;
        }

        float left, right;
        if (renderSampleWith (*this, left, right))
        {
            float* const* bus = note.sendFlag ? send : dry;
            if (! companionMode)
            {
                bus[0][k] += left;
                bus[1][k] += right;
            }
            else
                bus[companion == 0 ? 0 : 1][k] += left;
        }

        ++k;
    }
}

int VTMemoryVoice::renderRun (float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept
{
    if (position < 0.0 || perSampleArticulationGain || isVibratoActive() || data == nullptr)
        return 0;

    const auto& s = envelope.settings;
    const bool exponentialAttack = s.curveType != 1 && s.curveType != 3 && s.curveType != 4;
    const bool exponentialRelease = s.curveType < 1 || s.curveType > 5 || s.curveType == 4;
    const double delay = s.delaySamples;

    int stage;
    if (envelope.releasing)
        stage = exponentialRelease && envelope.stagePosition > delay ? 2 : -1;
    else if (envelope.attacking)
        stage = exponentialAttack && envelope.stagePosition > delay ? 0 : -1;
    else
        stage = s.holdCounter >= (std::uint32_t) s.holdSamples ? 1 : -1;

    if (stage < 0)
        return 0;

    // The pitch factors of the engine do not change between two events.
    updateIncrement();

    float* const* bus = note.sendFlag ? send : dry;
    float* left = companionMode ? bus[companion == 0 ? 0 : 1] : bus[0];
    float* right = bus[1];

    #define VGK_RUN(st, ch) \
        return companionMode ? runStage<st, ch, false> (left, right, k, n) : runStage<st, ch, true> (left, right, k, n)

    if (channels == 2)
    {
        if (stage == 0) VGK_RUN (0, 2);
        if (stage == 1) VGK_RUN (1, 2);
        VGK_RUN (2, 2);
    }

    if (stage == 0) VGK_RUN (0, 1);
    if (stage == 1) VGK_RUN (1, 1);
    VGK_RUN (2, 1);
    #undef VGK_RUN
}

template <int stage, int numChannels, bool bothSides>
int VTMemoryVoice::runStage (float* outLeft, float* outRight, int k, int n) noexcept
{
    const auto& s = envelope.settings;
    const float target = stage == 0 ? VoiceEnvelope::attackTarget : (stage == 1 ? s.sustainGain : VoiceEnvelope::releaseTarget);
    const float coefficient = stage == 0 ? s.attackCoefficient : (stage == 1 ? s.decayCoefficient : s.releaseCoefficient);
    const float sampleGain = sampleSlot.sample->getEffectiveGain();
    const float gainLeft = noteGainLeft * sampleGain, gainRight = noteGainRight * sampleGain;
    const double step = increment;
    const double end = stopsAtEnd ? (double) note.endPosition : HUGE_VAL;
    const double wrapAt = wrapPosition;
    const std::uint64_t innerFrames = frames >= 4 ? (std::uint64_t) (frames - 3) : 0;

   #if defined(__SSE2__)
    const __m128 gains = _mm_setr_ps (gainLeft, gainRight, 0.0f, 0.0f);
    const __m128 gainPair = _mm_setr_ps (gainLeft, gainRight, gainLeft, gainRight);
   #endif

    double pos = position;
    float level = envelope.level;
    const int first = k;
    const float* const base = data;
    const double limit = std::min (end, wrapAt);

    for (; k < n; ++k)
    {
       #if defined(__SSE2__)
        if constexpr (numChannels == 2 && bothSides)
        {
            // Two frames at once while nothing happens at either: no stage change, no
            // loop wrap, no end, both inside the data and between frames.
            if (k + 1 < n)
            {
                const double posB = pos + step;
                const auto ia = (std::int64_t) pos, ib = (std::int64_t) posB;
                const double fa = pos - (double) ia, fb = posB - (double) ib;
                const float la = level + (target - level) * coefficient;
                const float lb = la + (target - la) * coefficient;

                const bool steady = stage == 0 ? lb <= 1.0f : lb > 0.0f;

                if (steady && posB + step < limit && (std::uint64_t) (ia - 1) < innerFrames
                    && (std::uint64_t) (ib - 1) < innerFrames && fa >= 2.220446e-16 && fb >= 2.220446e-16)
                {
                    const __m128 zz = _mm_setr_ps ((float) fa - 0.5f, (float) fa - 0.5f, (float) fb - 0.5f, (float) fb - 0.5f);
                    const __m128 frames2 = cubicStereoPair (base + 2 * (ia - 1), base + 2 * (ib - 1), zz);
                    const __m128 levels = _mm_setr_ps (la, la, lb, lb);
                    const __m128 out = _mm_mul_ps (frames2, _mm_mul_ps (levels, gainPair));   // La Ra Lb Rb
                    const __m128 sides = _mm_shuffle_ps (out, out, _MM_SHUFFLE (3, 1, 2, 0));  // La Lb Ra Rb

                    const __m128 l = _mm_add_ps (loadPair (outLeft + k), sides);
                    const __m128 r = _mm_add_ps (loadPair (outRight + k), _mm_movehl_ps (sides, sides));
                    storePair (outLeft + k, l);
                    storePair (outRight + k, r);

                    level = lb;
                    pos = posB + step;
                    ++k;
                    continue;
                }
            }
        }
       #endif

        const auto i = (std::int64_t) pos;
        const double f = pos - (double) i;

        // The envelope step does not depend on the frame: take it first.
        level += (target - level) * coefficient;

        if constexpr (stage != 0)
        {
            if (level <= 0.0f)
            {
                // The frame at which the envelope ends stays silent (a stolen voice starts
                // its next note on the frame after it).
                envelope.level = level;
                position = pos;
                stop();
                return k + 1 - first;
            }
        }

        bool attackDone = false;
        if constexpr (stage == 0)
        {
            if (level > 1.0f)
            {
                level = 1.0f;
                attackDone = true;
            }
        }

        if ((std::uint64_t) (i - 1) < innerFrames && f >= 2.220446e-16)
        {
           #if defined(__SSE2__)
            if constexpr (numChannels == 2)
            {
                const __m128 frame = cubicStereoVector (base + 2 * (i - 1), _mm_set1_ps ((float) f - 0.5f));
                const __m128 out = _mm_mul_ps (frame, _mm_mul_ps (_mm_set1_ps (level), gains));
                outLeft[k] += _mm_cvtss_f32 (out);
                if constexpr (bothSides)
                    outRight[k] += _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
            }
            else
           #endif
            {
                float a, b;
                if constexpr (numChannels == 2)
                {
                    const float* p = data + 2 * (i - 1);
                    a = cubic (p[0], p[2], p[4], p[6], (float) f - 0.5f);
                    b = cubic (p[1], p[3], p[5], p[7], (float) f - 0.5f);
                }
                else
                {
                    const float* p = data + (i - 1);
                    a = b = cubic (p[0], p[1], p[2], p[3], (float) f - 0.5f);
                }
                outLeft[k] += a * (level * gainLeft);
                if constexpr (bothSides)
                    outRight[k] += b * (level * gainRight);
            }
        }
        else
        {
            float a, b;
            position = pos;
            readAt (a, b);
            outLeft[k] += a * (level * gainLeft);
            if constexpr (bothSides)
                outRight[k] += b * (level * gainRight);
        }

        pos += step;

        if (pos >= wrapAt)
        {
            position = pos;
            wrapBack();
            pos = position;
        }

        if (pos >= end)
        {
            envelope.level = level;
            position = pos;
            stop();
            return k + 1 - first;
        }

        if constexpr (stage == 0)
        {
            if (attackDone)
            {
                envelope.level = level;
                envelope.stagePosition = 1.0;
                envelope.attacking = false;
                position = pos;
                return k + 1 - first;
            }
        }
    }

    envelope.level = level;
    position = pos;
    return k - first;
}

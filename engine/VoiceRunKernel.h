#pragma once

// The block path shared by every kind of voice: runs of frames read straight from a stretch
// of sample data that lies contiguous in memory, with the envelope stepped in registers and
// two frames interpolated at once. Include it only in the source file of a voice class that
// instantiates renderBlockWith (the templates are large and meant to be compiled once per
// voice kind).

#include "engine/CubicInterpolator.h"
#include "engine/VTVoice.h"

#include <algorithm>
#include <cstring>

// The choice of a steady block's stage goes into the voice's renderBlock, and a run's setup
// into the loop that takes other blocks run by run (a call less for every run, which is
// every block of every voice at small host blocks); the stage loops stay functions of their
// own, so that the setups stay small.
//
// The stage loops are built twice, for the baseline and for processors with AVX2, and the
// loader picks one: the same SSE operations in their three-operand encoding need none of the
// register copies of the two-operand one (a dense render takes about 18 % fewer instructions).
// AVX2 brings no fused multiply-add, so the loops still round exactly as the frame path,
// built for the baseline, does.
//
// The run-by-run loop is a function of its own, so that a steady block's path keeps the few
// registers it needs and saves no others.
//
// Sanitizer builds take the baseline loops alone: the loader runs a clone's resolver while it
// relocates the executable, before the sanitizer's runtime is there to receive the calls the
// instrumented resolver makes.
#if defined(__GNUC__)
 #define VGK_RUN_SETUP inline __attribute__ ((always_inline))
 #define VGK_RUNS __attribute__ ((noinline))
 #if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
  #define VGK_RUN_STAGE_LOOP __attribute__ ((noinline, target_clones ("avx2", "default")))
 #else
  #define VGK_RUN_STAGE_LOOP __attribute__ ((noinline))
 #endif
#else
 #define VGK_RUN_SETUP inline
 #define VGK_RUNS
 #define VGK_RUN_STAGE_LOOP
#endif

namespace VoiceRunDetail
{
   #if defined(__SSE2__)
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
   #endif

    constexpr double fractionEpsilon = 2.220446e-16;

    /** A level that stays for a counted number of frames: none, the delay before an attack
        or a release, the hold. */
    enum class Steady { none, waiting, holding };

    /** The stage the envelope is in, as a run steps it: 0 (exponential attack), 1 (decay, or
        with `steady` a level that stays for `frames`), 2 (exponential release), 3 (curved
        attack) or 4 (curved release). */
    struct StageChoice
    {
        int stage;
        Steady steady;
        double frames;
    };

    inline StageChoice stageOf (const VoiceEnvelope& envelope) noexcept
    {
        const auto& s = envelope.settings;
        const double delay = s.delaySamples;
        if (envelope.stagePosition <= delay && (envelope.releasing || envelope.attacking))
            return { 1, Steady::waiting, std::floor (delay - envelope.stagePosition) + 1.0 };
        if (envelope.releasing)
            return { VoiceEnvelope::exponentialRelease (s.curveType) ? 2 : 4, Steady::none, 0.0 };
        if (envelope.attacking)
            return { VoiceEnvelope::exponentialAttack (s.curveType) ? 0 : 3, Steady::none, 0.0 };
        if (s.holdCounter < (std::uint32_t) s.holdSamples)
            return { 1, Steady::holding, (double) ((std::uint32_t) s.holdSamples - s.holdCounter) };
        return { 1, Steady::none, 0.0 };
    }

    /** What an exponential stage approaches, and its coefficient (a curved release: none). */
    inline void approachOf (int stage, const EnvelopeSettings& s, float& target, float& coefficient) noexcept
    {
        target = coefficient = 0.0f;
        if (stage == 0 || stage == 3)
            target = VoiceEnvelope::attackTarget, coefficient = s.attackCoefficient;
        else if (stage == 1)
            target = s.sustainGain, coefficient = s.decayCoefficient;
        else if (stage == 2)
            target = VoiceEnvelope::releaseTarget, coefficient = s.releaseCoefficient;
    }

   #if defined(__SSE2__)
    /** The interpolator's coefficient table through a pointer the compiler cannot follow:
        the two- and four-frame loops then read the coefficients from memory as they go,
        instead of copying all eight vectors to the stack each time a run enters them (they
        do not fit the registers beside the loop's own state). Costs no instruction. */
    inline const float (*coefficientTable() noexcept)[4]
    {
        const float (*k)[4] = CubicInterpolator::pairCoefficients;
       #if defined(__GNUC__)
        asm ("" : "+r" (k));
       #endif
        return k;
    }

    /** What the two- and four-frame loops step: the position, the envelope's distance to
        its target and the level it gives, and the frame. */
    struct RunCursor
    {
        double pos, distance;
        float level;
        int k;
    };

    /** What those loops read and never change. `frames` points at the frame before the
        span's first (shift - 1 frames on, in the span's data); both sides' gains include the
        sample's and the note's. */
    struct RunLoop
    {
        double step, ratio, targetValue;
        double low, limit;   // the positions between which several frames at once may be read
        const float* frames;
        float gainLeft, gainRight;
        float* outLeft;
        float* outRight;
    };

    /** The loops' inputs over `span` (data of `channels` channels) up to `limit`. Several
        frames at once may be read from the first position whose left neighbour lies in the
        span, while the step after them stays below both the span's last inner frame and the
        limit (so all of them lie inside). */
    inline RunLoop loopOver (const VoiceSpan& span, int channels, double limit, double step, double ratio, double targetValue,
                             float gainLeft, float gainRight, float* outLeft, float* outRight) noexcept
    {
        return { step, ratio, targetValue, (double) (1 - span.shift),
                 std::min (limit, (double) ((std::int64_t) span.innerFrames + 1 - span.shift)),
                 span.base + channels * (span.shift - 1), gainLeft, gainRight, outLeft, outRight };
    }

    /** Mono: four frames at once while nothing happens at any of them (no stage change, no
        boundary, all inside the span and between frames). The positions and levels follow
        one another exactly as the frame-by-frame steps make them, and the four cubics are the
        scalar cubic lane by lane. With a step above 0 the position only grows, so once it
        lies past the span's first frame it stays there. Stops at the first four frames that
        need the frame path, or with fewer than four left before n. */
    template <int stage, bool bothSides>
    VGK_RUN_SETUP void monoQuads (RunCursor& c, int n, const RunLoop& run) noexcept
    {
        const int quadEnd = n - 3;
        if (! (c.k < quadEnd && c.pos >= run.low && run.step > 0.0))
            return;

        const __m128d epsilon = _mm_set1_pd (fractionEpsilon);
        const __m128d targets = _mm_set1_pd (run.targetValue);
        const __m128 bounds = _mm_set1_ps (stage == 0 ? 1.0f : 0.0f);
        const __m128 gainsLeft = _mm_set1_ps (run.gainLeft), gainsRight = _mm_set1_ps (run.gainRight);
        const double step = run.step, ratio = run.ratio, limit = run.limit;
        const float* const frames = run.frames;
        double pos = c.pos, distance = c.distance;
        int k = c.k;
        const int quadStart = k;

        do
        {
            const auto table = coefficientTable();
            const double p1 = pos + step, p2 = p1 + step, p3 = p2 + step, p4 = p3 + step;
            if (! (p4 < limit))
                break;

            const auto i0 = (std::int64_t) pos, i1 = (std::int64_t) p1, i2 = (std::int64_t) p2, i3 = (std::int64_t) p3;
            const __m128d f01 = _mm_sub_pd (_mm_setr_pd (pos, p1), _mm_setr_pd ((double) i0, (double) i1));
            const __m128d f23 = _mm_sub_pd (_mm_setr_pd (p2, p3), _mm_setr_pd ((double) i2, (double) i3));
            if (_mm_movemask_pd (_mm_and_pd (_mm_cmpge_pd (f01, epsilon), _mm_cmpge_pd (f23, epsilon))) != 3)
                break;

            // The four steps of the distance one after another (the envelope's own steps),
            // the levels from them side by side; none of the four may end the stage (an
            // attack past 1, a level down to 0).
            const double da = distance * ratio, db = da * ratio, dc = db * ratio, dd = dc * ratio;
            const __m128 levels = _mm_movelh_ps (_mm_cvtpd_ps (_mm_add_pd (_mm_setr_pd (da, db), targets)),
                                                 _mm_cvtpd_ps (_mm_add_pd (_mm_setr_pd (dc, dd), targets)));
            if (_mm_movemask_ps (stage == 0 ? _mm_cmple_ps (levels, bounds) : _mm_cmpgt_ps (levels, bounds)) != 15)
                break;

            const __m128 zz = _mm_sub_ps (_mm_movelh_ps (_mm_cvtpd_ps (f01), _mm_cvtpd_ps (f23)), _mm_set1_ps (0.5f));
            const __m128 frames4 = CubicInterpolator::monoQuad (frames + i0, frames + i1, frames + i2, frames + i3, zz, table);

            float* const left = run.outLeft + k;
            _mm_storeu_ps (left, _mm_add_ps (_mm_loadu_ps (left), _mm_mul_ps (frames4, _mm_mul_ps (levels, gainsLeft))));
            if constexpr (bothSides)
            {
                float* const right = run.outRight + k;
                _mm_storeu_ps (right, _mm_add_ps (_mm_loadu_ps (right), _mm_mul_ps (frames4, _mm_mul_ps (levels, gainsRight))));
            }

            distance = dd;
            pos = p4;
            k += 4;
        }
        while (k < quadEnd);

        // The level the last step left, as that step rounded it.
        if (k != quadStart)
        {
            c.level = (float) (run.targetValue + distance);
            c.pos = pos, c.distance = distance, c.k = k;
        }
    }

    /** Stereo, both sides: two frames at once while nothing happens at either (no stage
        change, no boundary, both inside the span and between frames). Stops at the first
        pair that needs the frame path, or with one frame left before n. */
    template <int stage>
    VGK_RUN_SETUP void stereoPairs (RunCursor& c, int n, const RunLoop& run) noexcept
    {
        const __m128d targets = _mm_set1_pd (run.targetValue);
        const __m128 bounds = _mm_set1_ps (stage == 0 ? 1.0f : 0.0f);
        const __m128 gainPair = _mm_setr_ps (run.gainLeft, run.gainRight, run.gainLeft, run.gainRight);
        const double step = run.step, ratio = run.ratio, limit = run.limit, low = run.low;
        const float* const frames = run.frames;
        double pos = c.pos, distance = c.distance;
        int k = c.k;
        const int pairStart = k;

        while (k + 1 < n && pos >= low && step > 0.0)
        {
            const auto table = coefficientTable();
            const double posB = pos + step, posC = posB + step;
            if (! (posC < limit))
                break;

            const auto ia = (std::int64_t) pos, ib = (std::int64_t) posB;
            const double fa = pos - (double) ia, fb = posB - (double) ib;
            if (! (fa >= fractionEpsilon && fb >= fractionEpsilon))
                break;

            const double da = distance * ratio, db = da * ratio;
            const __m128 pair = _mm_cvtpd_ps (_mm_add_pd (_mm_setr_pd (da, db), targets));   // la lb
            if ((_mm_movemask_ps (stage == 0 ? _mm_cmple_ps (pair, bounds) : _mm_cmpgt_ps (pair, bounds)) & 3) != 3)
                break;

            const __m128 zz = _mm_setr_ps ((float) fa - 0.5f, (float) fa - 0.5f, (float) fb - 0.5f, (float) fb - 0.5f);
            const __m128 frames2 = CubicInterpolator::stereoPair (frames + 2 * ia, frames + 2 * ib, zz, table);
            const __m128 levels = _mm_unpacklo_ps (pair, pair);
            const __m128 out = _mm_mul_ps (frames2, _mm_mul_ps (levels, gainPair));   // La Ra Lb Rb
            const __m128 sides = _mm_shuffle_ps (out, out, _MM_SHUFFLE (3, 1, 2, 0));  // La Lb Ra Rb

            const __m128 l = _mm_add_ps (loadPair (run.outLeft + k), sides);
            const __m128 r = _mm_add_ps (loadPair (run.outRight + k), _mm_movehl_ps (sides, sides));
            storePair (run.outLeft + k, l);
            storePair (run.outRight + k, r);

            distance = db;
            pos = posC;
            k += 2;
        }

        if (k != pairStart)
        {
            c.level = (float) (run.targetValue + distance);
            c.pos = pos, c.distance = distance, c.k = k;
        }
    }
   #endif
}

template <class Self>
VGK_RUN_SETUP void VTVoice::renderBlockWith (Self& self, float* const* dry, float* const* send, int n, bool companionMode) noexcept
{
    const int k = renderSteadyBlockWith (self, dry, send, n, companionMode);
    if (k < n && playing)
        renderRunsWith (self, dry, send, k, n, companionMode);
}

template <class Self>
VGK_RUNS void VTVoice::renderRunsWith (Self& self, float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept
{
    while (k < n && playing)
    {
        const int done = renderRunWith (self, dry, send, k, n, companionMode);
        if (done > 0)
        {
            k += done;
            continue;
        }

        float left, right;
        if (renderSampleWith (self, left, right))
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

// A voice in an attack, a decay or a release, with nothing else going on, renders its block
// in one run: at small host blocks that is nearly every block of every voice, so the run's
// setup is made here for the stage in hand, without the choices a run in general makes
// (every one of which each voice would pay for at every block), and the run loop reads the
// voice's fields directly.
template <class Self>
VGK_RUN_SETUP int VTVoice::renderSteadyBlockWith (Self&, float* const* dry, float* const* send, int n, bool companionMode) noexcept
{
    if (! playing || position < 0.0 || vibrato.active)
        return 0;

    // The delay before an attack or a release, a hold, a curved stage: a run of their own.
    const auto choice = VoiceRunDetail::stageOf (envelope);
    if (choice.steady != VoiceRunDetail::Steady::none || choice.stage > 2)
        return 0;

    float* const* bus = note.sendFlag ? send : dry;
    float* const left = companionMode ? bus[companion == 0 ? 0 : 1] : bus[0];
    float* const right = bus[1];

    #define VGK_STEADY_BLOCK(st) (companionMode ? runSteadyBlock<Self, st, false> (left, right, n) \
                                                : runSteadyBlock<Self, st, true> (left, right, n))
    return choice.stage == 2 ? VGK_STEADY_BLOCK (2) : (choice.stage == 1 ? VGK_STEADY_BLOCK (1) : VGK_STEADY_BLOCK (0));
    #undef VGK_STEADY_BLOCK
}

template <class Self, int stage, bool bothSides>
VGK_RUN_STAGE_LOOP int VTVoice::runSteadyBlock (float* outLeft, float* outRight, int n) noexcept
{
    using namespace VoiceRunDetail;

    auto& self = static_cast<Self&> (*this);

    // As for any run: when the pitch factors changed just before the block, the frame path
    // steps its first frame with the increment it had.
    const double previousIncrement = increment;
    updateIncrement();
    if (increment != previousIncrement)
    {
        increment = previousIncrement;
        return 0;
    }

    VoiceSpan span;
    if (! self.spanAt (span))
        return 0;

    // While the articulation gains glide, the runs step them frame by frame.
    float articulationLeft = 1.0f, articulationRight = 1.0f;
    if (perSampleArticulationGain)
    {
        float g, h;
        if (! configurator->steadyArticulationGain (sampleSlot.sample, g, h))
            return 0;
        articulationLeft = g;
        articulationRight = h * g;
    }

    float target, coefficient;
    VoiceRunDetail::approachOf (stage, envelope.settings, target, coefficient);
    int k = 0;

   #if defined(__SSE2__)
    // The loops of several frames at once, as far as they go; the run's loop takes over
    // where they stop (a boundary, a stage's end, the block's last frames).
    {
        const float sampleGain = sampleSlot.sample->getEffectiveGain();
        const double end = stopsAtEnd ? (double) note.endPosition : HUGE_VAL;
        const RunLoop loop = loopOver (span, span.channels, std::min (end, span.limit), increment, VoiceEnvelope::stepRatio (coefficient),
                                       target, noteGainLeft * sampleGain * articulationLeft, noteGainRight * sampleGain * articulationRight,
                                       outLeft, outRight);
        RunCursor c { position, envelope.distanceTo (target), envelope.level, 0 };
        if (span.channels == 1)
            monoQuads<stage, bothSides> (c, n, loop);
        else if constexpr (bothSides)
            stereoPairs<stage> (c, n, loop);

        if (c.k > 0)
        {
            envelope.level = c.level;
            envelope.keepDistance (target, c.distance);
            position = c.pos;
            k = c.k;
        }
    }
   #endif

    if (k < n)
    {
        const RunPlan plan { target, coefficient, articulationLeft, articulationRight, nullptr, false, outLeft, outRight };
        k += span.channels == 1 ? runStage<Self, stage, 1, bothSides, false> (span, plan, k, n)
                                : runStage<Self, stage, 2, bothSides, false> (span, plan, k, n);
    }

    blockPathFrames += (std::uint64_t) k;
    return k;
}

template <class Self>
VGK_RUN_SETUP int VTVoice::renderRunWith (Self& self, float* const* dry, float* const* send, int k, int n, bool companionMode) noexcept
{
    if (position < 0.0 || vibrato.active)
        return 0;

    VoiceSpan span;
    if (! self.spanAt (span))
        return 0;

    // The stage the envelope is in, and how the kernel steps it: an exponential approach to
    // a target, or (the delay before an attack or a release, the hold) a level that stays
    // for a counted number of frames, or (a curved attack or release) a level worked out
    // from the stage position frame by frame.
    using VoiceRunDetail::Steady;
    const auto choice = VoiceRunDetail::stageOf (envelope);
    const int stage = choice.stage;
    const Steady steady = choice.steady;
    const int end = steady != Steady::none ? (int) std::min ((double) (n - k), choice.frames) + k : n;
    float target, coefficient;
    VoiceRunDetail::approachOf (stage, envelope.settings, target, coefficient);

    // Articulation gains that follow a smoothed parameter are read once for the run, while
    // that parameter rests (each frame would read the same value); while it glides, the run
    // steps its smoother frame by frame as the frame path's reads would.
    float articulationLeft = 1.0f, articulationRight = 1.0f;
    ArticulationGlide glide;
    bool gliding = false;
    if (perSampleArticulationGain)
    {
        float g, h;
        if (configurator->steadyArticulationGain (sampleSlot.sample, g, h))
        {
            articulationLeft = g;
            articulationRight = h * g;
        }
        else if (configurator->glidingArticulationGain (sampleSlot.sample, glide) && glide.value != nullptr)
            gliding = true;
        else
            return 0;
    }

    // The pitch factors of the engine do not change inside a run. When they changed just
    // before it (an event between two runs), the frame path still steps this one frame with
    // the increment it had: leave that frame to it.
    const double previousIncrement = increment;
    updateIncrement();
    if (increment != previousIncrement)
    {
        increment = previousIncrement;
        return 0;
    }

    if (steady != Steady::none)
    {
        // A level that stays: the approach to itself with a coefficient of 0 keeps it exactly.
        // The delay before an attack holds the level its first frame sets.
        if (envelope.attacking && steady == Steady::waiting)
            envelope.level = 0.0001f;
        target = envelope.level;
        coefficient = 0.0f;
    }

    float* const* bus = note.sendFlag ? send : dry;
    float* left = companionMode ? bus[companion == 0 ? 0 : 1] : bus[0];
    float* right = bus[1];
    const RunPlan plan { target, coefficient, articulationLeft, articulationRight, gliding ? &glide : nullptr, steady != Steady::none, left, right };
    const std::uint32_t note0 = notesStarted;

    #define VGK_RUN_SIDES(st, ch, gl) \
        (companionMode ? runStage<Self, st, ch, false, gl> (span, plan, k, end) \
                       : runStage<Self, st, ch, true, gl> (span, plan, k, end))
    #define VGK_RUN(st, ch) (gliding ? VGK_RUN_SIDES (st, ch, true) : VGK_RUN_SIDES (st, ch, false))

    int done;
    #define VGK_RUN_STAGE(ch) \
        (stage == 0 ? VGK_RUN (0, ch) : (stage == 1 ? VGK_RUN (1, ch) : (stage == 2 ? VGK_RUN (2, ch) \
                                                                                    : (stage == 3 ? VGK_RUN (3, ch) : VGK_RUN (4, ch)))))
    if (span.channels == 2)
        done = VGK_RUN_STAGE (2);
    else
        done = VGK_RUN_STAGE (1);
    #undef VGK_RUN_STAGE
    #undef VGK_RUN
    #undef VGK_RUN_SIDES

    // The frames counted off the delay or the hold, unless the run ended the note (a stolen
    // voice may have started its next one).
    if (playing && notesStarted == note0)
    {
        if (steady == Steady::waiting)
            envelope.stagePosition += (double) done;
        else if (steady == Steady::holding)
            envelope.settings.holdCounter += (std::uint32_t) done;
    }

    blockPathFrames += (std::uint64_t) done;
    return done;
}

template <class Self, int stage, int numChannels, bool bothSides, bool gliding>
VGK_RUN_STAGE_LOOP int VTVoice::runStage (const VoiceSpan& span, const RunPlan& run, int k, int n) noexcept
{
    using namespace VoiceRunDetail;

    auto& self = static_cast<Self&> (*this);
    float* const outLeft = run.outLeft;
    float* const outRight = run.outRight;

    const float target = run.target;
    const float coefficient = run.coefficient;
    const float sampleGain = sampleSlot.sample->getEffectiveGain();
    const float gainLeft = noteGainLeft * sampleGain * run.articulationLeft;
    const float gainRight = noteGainRight * sampleGain * run.articulationRight;
    const double step = increment;
    const double end = stopsAtEnd ? (double) note.endPosition : HUGE_VAL;
    const double limit = std::min (end, span.limit);
    const float* const base = span.base;
    const std::int64_t shift = span.shift;
    const std::uint64_t innerFrames = span.innerFrames;

   #if defined(__SSE2__)
    const __m128 gains = _mm_setr_ps (gainLeft, gainRight, 0.0f, 0.0f);
   #endif

    double pos = position;
    float level = envelope.level;
    const int first = k;

    // A curved attack (stage 3) or release (stage 4) computes each level from the stage
    // position, as the envelope does frame by frame.
    constexpr bool curved = stage == 3 || stage == 4;
    auto& s = envelope.settings;
    double stagePos = envelope.stagePosition;
    float progress = envelope.curveProgress;
    const int curve = s.curveType;
    const float shape = s.curveShape;
    const double delay = s.delaySamples;
    const double attackLength = (double) s.attackLength;
    const double attackEnd = attackLength + delay;
    const double releaseLength = (double) s.releaseLength;
    const float releaseStart = envelope.releaseStartLevel;
    // A gliding articulation gain: its smoother's step, taken at every frame before the
    // envelope's, as the frame path reads it.
    float glideValue = 0.0f, glideTarget = 0.0f, glideSmoothing = 0.0f, glideFeedback = 0.0f;
    float glideScale = 1.0f, glideRight = 1.0f;
    if constexpr (gliding)
    {
        glideValue = *run.glide->value;
        glideTarget = run.glide->target;
        glideSmoothing = run.glide->smoothing;
        glideFeedback = run.glide->feedback;
        glideScale = run.glide->scale;
        glideRight = run.glide->right;
    }

    // An exponential stage steps the level's distance to the target (the envelope's own
    // step): taken over from the envelope, unless the target or the level changed since.
    [[maybe_unused]] const double ratio = VoiceEnvelope::stepRatio (coefficient);
    [[maybe_unused]] const double targetValue = target;
    [[maybe_unused]] double distance = 0.0;
    if constexpr (! curved)
        distance = envelope.distanceTo (target);

    const auto keepEnvelope = [&]
    {
        if constexpr (gliding)
            *run.glide->value = glideValue;
        envelope.level = level;
        if constexpr (! curved)
        {
            // A level that stays takes no step, as the envelope's delay and hold take none.
            if (! run.steady)
                envelope.keepDistance (target, distance);
        }
        if constexpr (curved)
        {
            envelope.stagePosition = stagePos;
            envelope.curveProgress = progress;
        }
    };

   #if defined(__SSE2__)
    const RunLoop loop = loopOver (span, numChannels, limit, step, ratio, targetValue, gainLeft, gainRight, outLeft, outRight);
   #endif

    for (; k < n; ++k)
    {
       #if defined(__SSE2__)
        if constexpr (numChannels == 1 && ! curved && ! gliding)
        {
            RunCursor c { pos, distance, level, k };
            monoQuads<stage, bothSides> (c, n, loop);
            pos = c.pos, distance = c.distance, level = c.level, k = c.k;
            if (k >= n)
                break;
        }

        if constexpr (numChannels == 2 && bothSides && ! curved && ! gliding)
        {
            RunCursor c { pos, distance, level, k };
            stereoPairs<stage> (c, n, loop);
            pos = c.pos, distance = c.distance, level = c.level, k = c.k;
            if (k >= n)
                break;
        }
       #endif

        const auto i = (std::int64_t) pos;
        const double f = pos - (double) i;
        const std::int64_t j = i + shift;

        float frameLeft = 1.0f, frameRight = 1.0f;
        if constexpr (gliding)
        {
            glideValue = glideTarget * glideSmoothing - glideFeedback * glideValue;
            frameLeft = glideValue * glideScale;
            frameRight = glideRight * frameLeft;
        }

        // The envelope step does not depend on the frame: take it first.
        bool attackDone = false;
        if constexpr (stage == 3)
        {
            const double at = stagePos;
            const float t = (float) ((stagePos - delay) / attackLength);
            if (curve == 1)
                level = t * t;
            else if (curve == 3)
                level = t;
            else
            {
                progress = t;
                level = (shape + 1.0f) * t / (shape * t + 1.0f);
            }
            stagePos += 1.0;

            if (level > 1.0f || level == 1.0f || at >= attackEnd)
            {
                level = 1.0f;
                attackDone = true;
            }
        }
        else if constexpr (stage == 4)
        {
            const float t = (float) ((stagePos - delay) / releaseLength);
            if (curve == 1 || curve == 2)
                level = (1.0f - t * t) * releaseStart;
            else if (curve == 3)
                level = (1.0f - t) * releaseStart;
            else
            {
                progress = t;
                level = (1.0f - (shape + 1.0f) * t / (shape * t + 1.0f)) * releaseStart;
                if (level < 0.0f || t > 1.0f)
                    level = 0.0f;
            }
            stagePos += 1.0;
        }
        else
        {
            distance *= ratio;
            level = (float) (targetValue + distance);
        }

        if constexpr (stage != 0)
        {
            if (level <= 0.0f)
            {
                // The frame at which the envelope ends stays silent (a stolen voice starts
                // its next note on the frame after it).
                keepEnvelope();
                position = pos;
                stop();
                return k + 1 - first;
            }
        }

        if constexpr (stage == 0)
        {
            if (level > 1.0f)
            {
                level = 1.0f;
                attackDone = true;
            }
        }

        if ((std::uint64_t) (j - 1) < innerFrames && f >= fractionEpsilon)
        {
           #if defined(__SSE2__)
            if constexpr (numChannels == 2)
            {
                __m128 frame = CubicInterpolator::stereo (base + 2 * (j - 1), _mm_set1_ps ((float) f - 0.5f));
                if constexpr (gliding)
                    frame = _mm_mul_ps (frame, _mm_setr_ps (frameLeft, frameRight, 0.0f, 0.0f));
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
                    const float* p = base + 2 * (j - 1);
                    a = CubicInterpolator::cubic (p[0], p[2], p[4], p[6], (float) f - 0.5f);
                    b = CubicInterpolator::cubic (p[1], p[3], p[5], p[7], (float) f - 0.5f);
                }
                else
                {
                    const float* p = base + (j - 1);
                    a = b = CubicInterpolator::cubic (p[0], p[1], p[2], p[3], (float) f - 0.5f);
                }
                if constexpr (gliding)
                {
                    a *= frameLeft;
                    b *= frameRight;
                }
                outLeft[k] += a * (level * gainLeft);
                if constexpr (bothSides)
                    outRight[k] += b * (level * gainRight);
            }
        }
        else
        {
            // A whole frame, or one whose neighbours lie outside the span: the voice's own read.
            float a, b;
            position = pos;
            self.readAt (a, b);
            if constexpr (gliding)
            {
                a *= frameLeft;
                b *= frameRight;
            }
            outLeft[k] += a * (level * gainLeft);
            if constexpr (bothSides)
                outRight[k] += b * (level * gainRight);
        }

        pos += step;

        if (pos >= limit)
        {
            // Out of the span: the voice moves on (loop, next block) as its frame path
            // would, and the next run starts from there.
            keepEnvelope();
            position = pos;
            self.afterStep();

            if (stopsAtEnd && position >= (double) note.endPosition)
            {
                stop();
                return k + 1 - first;
            }

            if constexpr (stage == 0 || stage == 3)
            {
                if (attackDone)
                {
                    envelope.stagePosition = 1.0;
                    envelope.attacking = false;
                }
            }

            return k + 1 - first;
        }

        if constexpr (stage == 0 || stage == 3)
        {
            if (attackDone)
            {
                keepEnvelope();
                envelope.stagePosition = 1.0;
                envelope.attacking = false;
                position = pos;
                return k + 1 - first;
            }
        }
    }

    keepEnvelope();
    position = pos;
    return k - first;
}

#undef VGK_RUN_SETUP
#undef VGK_RUNS
#undef VGK_RUN_STAGE_LOOP

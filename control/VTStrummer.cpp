/*
 * Prepares a strum in one call and plays it over several clock firings. startStrum copies the
 * chord, lists its sounding strings in playing order, narrows that list to the range firstIndex to
 * endIndex (exclusive) and works out the gaps between its strings. onTick then sends one string
 * per firing and moves fireOffset on by the matching gap. Since both share the prepared arrays and
 * indices, a new startStrum discards whatever was left of the last strum.
 */
#include "control/VTStrummer.h"

#include "control/VTGeneratorOutput.h"
#include "vocabulary/SharedRandom.h"

#include <algorithm>

namespace
{
/** (draw mod (2 range + 1)) - range: a whole number in -range..range. */
int drawSpread (int range) noexcept
{
    // The range must not be negative, or the span would wrap to a huge unsigned value; callers
    // clamp it first. With range 3 the span is 7, so a draw of 12 gives 5 - 3 = 2.
    const auto span = static_cast<std::uint32_t> (2 * range + 1);
    return static_cast<int> (nextRandom() % span) - range;
}
} // namespace

VTStrummer::VTStrummer (VTSamplerEngine* e) : engine (e) {}

int VTStrummer::drawStrumTime (int strumTime, int humanise, bool eachIntervalMode) noexcept
{
    const int h = std::max (0, humanise);
    int t = strumTime + drawSpread (h);
    // Scaling after the draw widens the spread as well: 20 +- 5 becomes 100 +- 25, in steps of 5.
    if (eachIntervalMode)
        t *= 5;
    return t;
}

void VTStrummer::startStrum (int direction, bool isMuted, int strumVelocity, bool sendStrokeNoise,
                             bool applyVelocityRule, bool useOwnChord)
{
    preparedCount = 0;
    gapCount = 0;
    muted = isMuted;
    velocity = strumVelocity;

    const GuitarChord* source = useOwnChord ? &ownChord : currentChord;
    // The page and the dispatch rewrite the selected chord on other threads: strum a copy.
    GuitarChord copy;
    if (source != nullptr)
        copy = useOwnChord ? ownChord : copyChord (*source, chordLock);
    const GuitarChord* chord = source != nullptr ? &copy : nullptr;

    if (chord != nullptr)
    {
        const bool upward = direction == up;
        for (int k = 0; k < 6; ++k)
        {
            const int s = upward ? 5 - k : k;
            const int fret = chord->frets[(size_t) s];
            if (fret == -1)
                continue;

            GuitarEvent note;
            note.string = s;
            note.fret = fret;
            // Skipped strings leave no hole, so the indices below count sounding strings in
            // playing order, not string numbers.
            prepared[(size_t) preparedCount++] = note;
        }
    }

    firstIndex = 0;
    endIndex = preparedCount;

    if (applyVelocityRule)
    {
        const int v = strumVelocity;
        // Keeps the strings struck first: three below 64, four below 96, otherwise all. A full
        // upward strum at velocity 40 plays strings 5, 4 and 3.
        if (direction == downBass || (direction == up && v >= 32))
        {
            if (v < 64)
                endIndex = std::min (endIndex, 3);
            else if (v < 96)
                endIndex = std::min (endIndex, 4);
        }
        else if (direction == downTreble)
        {
            // Here the strings struck last are kept. With six sounding, 96 and up plays strings 2
            // to 5, and 64 to 95 plays strings 1 to 4.
            if (v >= 96)
            {
                if (endIndex > 4)
                    firstIndex = endIndex - 4;
            }
            else if (v >= 64)
            {
                if (endIndex == 6)
                    firstIndex = 1;
                if (endIndex > 2)
                    --endIndex;
            }
            else
            {
                // firstIndex is taken from the full count, before endIndex shrinks: six strings
                // give first 2, end 5, so strings 2, 3 and 4 play.
                if (endIndex > 4)
                    firstIndex = endIndex - 4;
                if (endIndex > 2)
                    --endIndex;
            }
        }
        else if (direction == up) // v < 32
        {
            // Six strings leave indices 1 to 3, which are strings 4, 3 and 2 on the way up. One or
            // two strings stay as they are.
            if (endIndex > 2)
                firstIndex = 1;
            if (endIndex > 4)
                endIndex = 4;
        }
    }

    // The stroke noise: the counters advance on every strum, sent or not.
    int noiseArticulation;
    if (direction == up)
    {
        // Four strums use one articulation and the next four the other. Both down directions share
        // a single counter.
        noiseArticulation = upNoiseCounter < 4 ? 96 : 97;
        upNoiseCounter = (upNoiseCounter + 1) % 8;
    }
    else
    {
        noiseArticulation = downNoiseCounter < 4 ? 93 : 94;
        downNoiseCounter = (downNoiseCounter + 1) % 8;
    }

    nextIndex = firstIndex;

    if (preparedCount == 0 || muted)
        vgk::emitChokeAll (engine);

    if (sendStrokeNoise)
    {
        GuitarEvent noise;
        noise.type = GuitarEvent::noteStart;
        noise.articulation = noiseArticulation;
        noise.key = 0;
        noise.velocity = strumVelocity;
        noise.preassigned = true;
        vgk::emitGuitarEvent (engine, noise);
    }

    // Gaps: fractions of the strum time between successive strings. They always add up to
    // (n - 1) / n, so the last string sounds at that fraction; humanising moves the inner ones.
    const int n = endIndex - firstIndex;
    const int k = n - 1;
    if (k > 0)
    {
        const double f = 1.0 / (double) n;
        // g is the share of the strum time still to be given out. Four strings start with 0.75; if
        // the first gap is humanised to 0.3, 0.45 remains for the other two.
        double g = (double) k * f;
        for (int i = 1; i <= k; ++i)
        {
            double gap;
            if (i == k)
            {
                gap = g;
            }
            else
            {
                const double o = f * (1.0 + (double) drawSpread (gapHumanise) / 100.0);
                if (g > o)
                {
                    gap = o;
                    g -= o;
                }
                else
                {
                    // The remainder is used up, so the strings after this gap follow with gaps of
                    // 0 and sound together.
                    gap = g;
                    g = 0.0;
                }
            }
            gaps[(size_t) gapCount++] = gap;
        }
    }
}

bool VTStrummer::onTick()
{
    if (preparedCount == 0 || nextIndex < firstIndex || nextIndex >= endIndex)
        return true;

    // Works on a copy, leaving the prepared note as startStrum built it.
    GuitarEvent note = prepared[(size_t) nextIndex];
    note.type = GuitarEvent::noteStart;
    note.preassigned = false;
    note.strummed = true;
    note.strumOpen = true;
    if (muted)
        note.articulation = 86 - note.string;

    note.velocity = std::clamp (velocity + drawSpread (velocityHumanise), 1, 127);

    vgk::emitGuitarEvent (engine, note);

    ++nextIndex;
    if (nextIndex >= endIndex)
        return true;

    // nextIndex has already moved on, so after the first string this is 0, the gap leading to the
    // second.
    const int gapIndex = nextIndex - firstIndex - 1;
    if (gapIndex >= 0 && gapIndex < gapCount)
        fireOffset += gaps[(size_t) gapIndex];

    return false;
}

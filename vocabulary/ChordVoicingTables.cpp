#include "vocabulary/ChordVoicingTables.h"

#include "vocabulary/ChordTables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int x = mutedFret;

/** Shapes every guitarist expects to see for these chords; they take precedence over the search. */
struct FixedVoicing
{
    int type, root, variant;
    FretShape frets;
};

constexpr FixedVoicing fixedVoicings[] {
    { 0, 0, 0, { x, 3, 2, 0, 1, 0 } },      { 0, 0, 1, { x, 3, 5, 5, 5, 3 } },     { 0, 0, 2, { 8, 10, 10, 9, 8, 8 } },
    { 0, 7, 0, { 3, 2, 0, 0, 0, 3 } },      { 0, 7, 1, { 3, 2, 0, 0, 3, 3 } },     { 0, 7, 2, { 3, 5, 5, 4, 3, 3 } },
    { 0, 2, 0, { x, x, 0, 2, 3, 2 } },      { 0, 9, 0, { x, 0, 2, 2, 2, 0 } },     { 0, 4, 0, { 0, 2, 2, 1, 0, 0 } },
    { 1, 4, 0, { 0, 2, 2, 0, 0, 0 } },      { 1, 4, 1, { x, x, 2, 4, 5, 3 } },     { 1, 4, 2, { x, 7, 9, 9, 8, 7 } },
    { 1, 2, 0, { x, x, 0, 2, 3, 1 } },      { 1, 2, 1, { x, 5, 7, 7, 6, 5 } },     { 1, 9, 0, { x, 0, 2, 2, 1, 0 } },
    { 2, 9, 0, { x, 0, 2, 0, 2, 0 } },      { 2, 9, 1, { x, 0, 2, 2, 2, 3 } },     { 2, 9, 2, { 5, 7, 5, 6, 5, 5 } },
    { 2, 0, 0, { x, 3, 2, 3, 1, 0 } },
    { 8, 2, 0, { x, x, 0, 2, 3, x } },      { 8, 2, 1, { x, 5, 7, 7, x, x } },     { 8, 2, 2, { 10, 12, 12, x, x, x } },
    { 9, 9, 0, { x, 0, x, 2, x, x } },      { 9, 9, 1, { 5, x, 7, x, x, x } },     { 9, 9, 2, { x, x, 7, x, 10, x } },
};

struct Candidate
{
    FretShape frets;
    int score = 0;
    int position = 0;
};

/** What the score of a chord type depends on besides the shape, worked out once per search
    instead of at every shape it scores. */
struct ChordRules
{
    ChordRules (int type, int rootToUse)
        : root (rootToUse),
          toneMask (chordTypePitchClassMask (type)),
          octave (std::strcmp (chordTypeNames[static_cast<std::size_t> (type)], "oct") == 0),
          power (std::strcmp (chordTypeNames[static_cast<std::size_t> (type)], "5") == 0),
          fifthOptional (__builtin_popcount (toneMask) >= 4)
    {
        for (int s = 0; s < numGuitarStrings; ++s)
            for (int f = 0; f <= maxFret; ++f)
                intervalBit[static_cast<std::size_t> (s)][static_cast<std::size_t> (f)] = static_cast<std::uint16_t> (
                    1u << pitchClassOf (standardTuning[static_cast<std::size_t> (s)] + f - root));
    }

    /** The bit of the interval above the root that string s sounds at fret f (f >= 0). */
    unsigned bitAt (int s, int f) const noexcept
    {
        return intervalBit[static_cast<std::size_t> (s)][static_cast<std::size_t> (f)];
    }

    static constexpr int maxFret = 24;
    int root;
    std::uint16_t toneMask;
    bool octave, power;
    bool fifthOptional;   // a missing fifth costs less in chords of four tones or more
    std::array<std::array<std::uint16_t, maxFret + 1>, numGuitarStrings> intervalBit {};
};

/** What a shape sounds, summed string by string as the search builds it. */
struct ShapeSums
{
    unsigned present = 0;   // intervals above the root that sound
    int played = 0, fretted = 0, lastPlayed = 0;
    int minFretted = 99, maxFretted = -1;

    /** These sums with string s at fret f (f >= 0). */
    ShapeSums with (const ChordRules& rules, int s, int f) const noexcept
    {
        ShapeSums next = *this;
        ++next.played;
        next.lastPlayed = s;
        next.present |= rules.bitAt (s, f);
        if (f > 0)
        {
            ++next.fretted;
            next.minFretted = std::min (next.minFretted, f);
            next.maxFretted = std::max (next.maxFretted, f);
        }
        return next;
    }
};

/** Lower is better; a negative result rejects the shape. The search scores every shape it
    reaches, so what it summed on its way comes in with the shape. */
int scoreShape (const FretShape& frets, int rootString, const ChordRules& rules, const ShapeSums& sums)
{
    if (sums.played < 2)
        return -1;

    // Fingers: a barre covers every string at the lowest fret with one finger.
    if (sums.fretted > 0)
    {
        const int atMin = static_cast<int> (std::count (frets.begin(), frets.end(), sums.minFretted));
        if (sums.fretted - atMin + 1 > 4)
            return -1;
    }

    int innerMuted = 0;
    for (int s = rootString + 1; s < sums.lastPlayed; ++s)
        if (frets[static_cast<std::size_t> (s)] < 0)
            ++innerMuted;

    int score = 0;

    if (rules.octave)
    {
        if (sums.played != 2)
            return -1;
    }
    else if (rules.power)
    {
        if (sums.played > 3 || innerMuted > 0)
            return -1;
        score += (3 - sums.played) * 10;
    }
    else
    {
        score += innerMuted * 25;
        score += (numGuitarStrings - sums.played) * 4;
        score += (numGuitarStrings - 1 - sums.lastPlayed) * 3;
    }

    // Each chord tone the shape does not sound.
    const unsigned missing = rules.toneMask & ~sums.present & 0xfffu;
    score += __builtin_popcount (missing) * 40;
    if (rules.fifthOptional && ((missing >> 7) & 1u) != 0)
        score -= 40 - 12;

    if (sums.fretted > 0)
        score += (sums.maxFretted - sums.minFretted) * 3;

    score += rootString * 2;
    return score;
}

/** Every shape with its root on `rootString` at `rootFret` and its other strings within a
    four-fret hand position around it; keeps the best-scoring one. */
bool bestShapeFor (const ChordRules& rules, int rootString, int rootFret, Candidate& best)
{
    const auto toneMask = rules.toneMask;
    const int root = rules.root;
    const bool opensAllowed = rootFret <= 3;
    const int low = std::max (1, rootFret - 3);
    const int high = std::min (18, rootFret + 3);

    bool found = false;
    FretShape frets;
    frets.fill (mutedFret);
    frets[static_cast<std::size_t> (rootString)] = rootFret;

    // Options per string above the root string: muted, open, or a chord tone in the window.
    std::array<std::vector<int>, numGuitarStrings> options;
    for (int s = rootString + 1; s < numGuitarStrings; ++s)
    {
        auto& list = options[static_cast<std::size_t> (s)];
        list.push_back (mutedFret);
        const int open = standardTuning[static_cast<std::size_t> (s)];
        if (opensAllowed && ((toneMask >> pitchClassOf (open - root)) & 1u))
            list.push_back (0);
        for (int f = low; f <= high; ++f)
            if ((toneMask >> pitchClassOf (open + f - root)) & 1u)
                list.push_back (f);
    }

    auto recurse = [&] (auto& self, int s, const ShapeSums& sums) -> void
    {
        if (s == numGuitarStrings)
        {
            const int score = scoreShape (frets, rootString, rules, sums);
            if (score >= 0 && (! found || score < best.score))
            {
                found = true;
                best.frets = frets;
                best.score = score;
            }
            return;
        }

        for (int f : options[static_cast<std::size_t> (s)])
        {
            if (f < 0)
            {
                frets[static_cast<std::size_t> (s)] = f;
                self (self, s + 1, sums);
                continue;
            }

            const auto next = sums.with (rules, s, f);
            if (next.fretted > 0 && next.maxFretted - next.minFretted > 3)
                continue;
            frets[static_cast<std::size_t> (s)] = f;
            self (self, s + 1, next);
        }
        frets[static_cast<std::size_t> (s)] = mutedFret;
    };

    recurse (recurse, rootString + 1, ShapeSums {}.with (rules, rootString, rootFret));

    if (found)
    {
        int lowest = 99;
        for (int f : best.frets)
            if (f >= 0)
                lowest = std::min (lowest, f);
        best.position = rootFret <= 3 && lowest == 0 ? 0 : rootFret;
    }
    return found;
}

void fillChord (ChordVoicingRows& table, int type, int root)
{
    const ChordRules rules (type, root);

    std::vector<Candidate> candidates;
    for (int s = 0; s < 3; ++s)
        for (int f = 0; f <= 15; ++f)
            if (pitchClassOf (standardTuning[static_cast<std::size_t> (s)] + f) == root)
            {
                Candidate c;
                if (bestShapeFor (rules, s, f, c))
                    candidates.push_back (c);
            }

    std::array<bool, 3> fixedSlot {};
    for (const auto& fixed : fixedVoicings)
        if (fixed.type == type && fixed.root == root)
        {
            table[static_cast<std::size_t> (chordVoicingRow (type, root, fixed.variant))] = fixed.frets;
            fixedSlot[static_cast<std::size_t> (fixed.variant)] = true;
            candidates.erase (std::remove_if (candidates.begin(), candidates.end(),
                                              [&] (const Candidate& c) { return c.frets == fixed.frets; }),
                              candidates.end());
        }

    const auto freeSlots = static_cast<std::size_t> (std::count (fixedSlot.begin(), fixedSlot.end(), false));

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const Candidate& a, const Candidate& b) { return a.score < b.score; });
    candidates.resize (std::min (candidates.size(), freeSlots));
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const Candidate& a, const Candidate& b) { return a.position < b.position; });

    std::size_t next = 0;
    for (int variant = 0; variant < 3 && next < candidates.size(); ++variant)
        if (! fixedSlot[static_cast<std::size_t> (variant)])
            table[static_cast<std::size_t> (chordVoicingRow (type, root, variant))] = candidates[next++].frets;
}

/** Gives every muted string of a voicing a fret: a chord tone inside the shape's position
    first, then an open chord tone, then the chord tone nearest to the position. */
FretShape fullShapeFor (const FretShape& voicing, std::uint16_t toneMask, int root)
{
    int lo = 99, hi = -1;
    for (int f : voicing)
        if (f > 0)
        {
            lo = std::min (lo, f);
            hi = std::max (hi, f);
        }
    if (hi < 0)
    {
        lo = 1;
        hi = 3;
    }

    auto isTone = [&] (int s, int f) {
        return ((toneMask >> pitchClassOf (standardTuning[static_cast<std::size_t> (s)] + f - root)) & 1u) != 0;
    };

    FretShape full = voicing;
    for (int s = 0; s < numGuitarStrings; ++s)
    {
        auto& fret = full[static_cast<std::size_t> (s)];
        if (fret >= 0)
            continue;

        for (int f = lo; f <= hi && fret < 0; ++f)
            if (isTone (s, f))
                fret = f;

        if (fret < 0 && isTone (s, 0))
            fret = 0;

        for (int distance = 1; fret < 0 && distance <= 12; ++distance)
        {
            if (lo - distance >= 1 && isTone (s, lo - distance))
                fret = lo - distance;
            else if (hi + distance <= 20 && isTone (s, hi + distance))
                fret = hi + distance;
        }
    }
    return full;
}

struct Tables
{
    ChordVoicingRows voicing {};
    ChordVoicingRows full {};

    Tables()
    {
        for (int type = 0; type < userChordType; ++type)
            for (int root = 0; root < 12; ++root)
                fillChord (voicing, type, root);

        for (int type = 0; type < userChordType; ++type)
        {
            const auto toneMask = chordTypePitchClassMask (type);
            for (int root = 0; root < 12; ++root)
                for (int variant = 0; variant < 3; ++variant)
                {
                    const auto row = static_cast<std::size_t> (chordVoicingRow (type, root, variant));
                    full[row] = fullShapeFor (voicing[row], toneMask, root);
                }
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}
} // namespace

const ChordVoicingRows& chordVoicingTable()
{
    return tables().voicing;
}

const ChordVoicingRows& chordFullVoicingTable()
{
    return tables().full;
}

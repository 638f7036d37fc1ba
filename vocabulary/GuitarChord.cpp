/*
 * Keeps a chord's name (root, type, bass) and its fingering in step, in both directions. From name
 * to frets, the setters store root, bass and mode, pass the type through `storeType`, let
 * `applyVoicing` copy a table row and move the bass, and end with `finishChange`. That order
 * matters: `applyVoicing` reads those fields, and `finishChange` reads the type and, for type 41,
 * the frets. From frets to name, `collectShapeNotes` turns the shape into notes, `detectFromNotes`
 * matches them against the chord formulas, and `identifyFromFrets` combines the two.
 */
#include "vocabulary/GuitarChord.h"

#include "vocabulary/ChordVoicingTables.h"

namespace
{
// Frets 0 to 20 span 21 semitones, so every pitch class occurs at least once on each string within
// the search range.
constexpr int maxSearchFret = 20;

int normalisedPitchClass (int value) noexcept
{
    return pitchClassOf (value);
}

int normalisedVoicingMode (int mode) noexcept
{
    return (mode >= 0 && mode <= 3) ? mode : 0;
}

int soundingPitchClass (int string, int fret) noexcept
{
    return pitchClassOf (standardTuning[static_cast<std::size_t> (string)] + fret);
}
} // namespace

GuitarChord::GuitarChord() noexcept
{
    // The member initialisers already describe the chord; this call finds its `voicingIndex`, and
    // `finishChange` fills `pitchClasses`, which starts out all zero.
    applyVoicing();
    finishChange();
}

GuitarChord::GuitarChord (int newRoot, int newType) noexcept
{
    // The arguments swap places: the constructor takes root first, `set` takes type first. Both
    // are ints, so the compiler would not notice a mix-up.
    set (newType, newRoot);
}

void GuitarChord::storeType (int newType) noexcept
{
    // The unsigned comparison catches both ends at once: -1 becomes a huge unsigned value and is
    // stored as 41, just as 42 is.
    type = (static_cast<unsigned> (newType) > static_cast<unsigned> (userChordType)) ? userChordType : newType;
}

void GuitarChord::finishChange() noexcept
{
    updateNotes();
    refreshSelectorIndices();
}

void GuitarChord::setType (int newType) noexcept
{
    // Reset before `applyVoicing`, which would otherwise re-voice the new chord for the bass of
    // the previous one.
    bass = root;
    storeType (newType);
    if (type != userChordType && voicingMode != 3)
        applyVoicing();
    finishChange();
}

void GuitarChord::setRoot (int newRoot) noexcept
{
    root = normalisedPitchClass (newRoot);
    bass = root;
    // `type` is a public field that may have been written directly, so it goes through the range
    // check again before it selects a table row.
    storeType (type);
    if (type != userChordType && voicingMode != 3)
        applyVoicing();
    finishChange();
}

void GuitarChord::set (int newType, int newRoot) noexcept
{
    root = normalisedPitchClass (newRoot);
    bass = root;
    // Leaving mode 3 here is what lets `applyVoicing` load table frets even if the chord had kept
    // its own fingering before.
    voicingMode = 0;
    storeType (newType);
    if (type != userChordType)
        applyVoicing();
    finishChange();
}

void GuitarChord::setAll (int newRoot, int newType, int newVoicingMode, int newBass) noexcept
{
    root = normalisedPitchClass (newRoot);
    voicingMode = normalisedVoicingMode (newVoicingMode);
    // The sign has to be tested before normalising, because `pitchClassOf (-1)` is 11, a valid
    // bass.
    bass = newBass < 0 ? root : normalisedPitchClass (newBass);
    storeType (newType);
    if (type != userChordType && voicingMode != 3)
        applyVoicing();
    finishChange();
}

void GuitarChord::copyFrom (const GuitarChord& other) noexcept
{
    root = other.root;
    type = other.type;
    triadIndex = other.triadIndex;
    extensionIndex = other.extensionIndex;
    alterationIndex = other.alterationIndex;
    voicingMode = other.voicingMode;
    bass = other.bass;
    frets = other.frets;
}

//==============================================================================
int GuitarChord::lowestSoundingPitchClass() const noexcept
{
    // Goes by string order, not by pitch: with string 0 at fret 12 (note 52) and string 1 open
    // (note 45) the answer is 4, from string 0.
    for (int s = 0; s < numGuitarStrings; ++s)
        if (frets[static_cast<std::size_t> (s)] >= 0)
            return soundingPitchClass (s, frets[static_cast<std::size_t> (s)]);
    return -1;
}

void GuitarChord::applyVoicing() noexcept
{
    // Mode 3 has no row of its own; the remainder maps it to variant 0, so `voicingIndex` is still
    // updated while the test below leaves the frets alone.
    voicingIndex = chordVoicingRow (type, root, voicingMode % 3);

    if (voicingMode < 3 && voicingIndex >= 0 && voicingIndex < chordVoicingRowCount)
        frets = chordVoicingTable()[static_cast<std::size_t> (voicingIndex)];

    // A shape with no played string reports -1, which differs from any wanted bass, so it is
    // re-voiced as well.
    if (bass >= 0 && bass != lowestSoundingPitchClass())
        revoiceForBass();
}

void GuitarChord::revoiceForBass() noexcept
{
    // These start values form an empty range (21 to -1). If every string is muted, only an open
    // string can pass the first search, and the second one measures its distance from fret -1.
    int lo = maxSearchFret + 1;
    int hi = -1;

    for (int s = 0; s < numGuitarStrings; ++s)
    {
        const int f = frets[static_cast<std::size_t> (s)];
        if (f >= 0 && (s != 0 || f <= maxSearchFret))
            lo = std::min (lo, f);
        hi = std::max (hi, f);
    }

    int foundString = -1, foundFret = -1;

    // First choice: an open string or a fret inside the span the hand already covers, trying the
    // lowest string first. For x 3 2 0 1 0 and bass 7 the span is 0 to 3, and string 0 at fret 3
    // (note 43) fits, giving 3 3 2 0 1 0.
    for (int s = 0; s < 3 && foundString < 0; ++s)
        for (int f = 0; f <= maxSearchFret; ++f)
            if (soundingPitchClass (s, f) == bass && (f == 0 || (lo <= f && f <= hi)))
            {
                foundString = s;
                foundFret = f;
                break;
            }

    if (foundString < 0)
    {
        int bestDistance = maxSearchFret;

        for (int s = 0; s < 3; ++s)
            for (int f = 0; f <= maxSearchFret; ++f)
            {
                if (soundingPitchClass (s, f) != bass)
                    continue;

                // Nothing fitted the span, so the fret nearest to it wins. With a span of 5 to 7
                // and bass 0, string 0 at fret 8 is 1 away, string 1 at fret 3 is 2 away and
                // string 2 at fret 10 is 3 away, so string 0 is taken. On a tie the later string
                // or higher fret replaces the earlier one.
                const int distance = f > hi ? f - hi : std::abs (lo - f);
                if (distance <= bestDistance)
                {
                    bestDistance = distance;
                    foundString = s;
                    foundFret = f;
                }
            }
    }

    // A `bass` of -1 matches no pitch class; the frets then stay as they are.
    if (foundString < 0)
        return;

    for (int s = 0; s < foundString; ++s)
        frets[static_cast<std::size_t> (s)] = mutedFret;
    frets[static_cast<std::size_t> (foundString)] = foundFret;
}

void GuitarChord::voiceForBassNote (int note) noexcept
{
    applyVoicing();

    // Open strings count as fret 0 here, so a shape containing one is searched over frets 0 to 4.
    // With no played string the search starts at fret 20.
    int b = maxSearchFret;
    for (int f : frets)
        if (f != mutedFret)
            b = std::min (b, f);

    const int c = pitchClassOf (note);

    auto fretOnString = [&] (int s) {
        for (int f = b; f <= b + 4; ++f)
            if (soundingPitchClass (s, f) == c)
                return f;
        return -1;
    };

    if (note < 48)
    {
        // Five frets on strings 0, 1 and 2 cover 15 consecutive semitones, so the pitch class is
        // found by string 2 at the latest and no more than two strings are muted.
        for (int s = 0; s < numGuitarStrings; ++s)
        {
            const int f = fretOnString (s);
            if (f >= 0)
            {
                frets[static_cast<std::size_t> (s)] = f;
                return;
            }
            frets[static_cast<std::size_t> (s)] = mutedFret;
        }
    }
    else
    {
        for (int s = numGuitarStrings - 1; s >= 0; --s)
        {
            const int f = fretOnString (s);
            if (f >= 0)
            {
                frets[static_cast<std::size_t> (s)] = f;
                return;
            }
        }
    }
}

//==============================================================================
void GuitarChord::updateNotes() noexcept
{
    pitchClasses.fill (0);

    // Type 41 has no formula to derive notes from, so the fingering itself supplies them; the
    // frets must be final before this runs.
    if (type == userChordType)
    {
        for (int s = 0; s < numGuitarStrings; ++s)
            if (frets[static_cast<std::size_t> (s)] >= 0)
                pitchClasses[static_cast<std::size_t> (soundingPitchClass (s, frets[static_cast<std::size_t> (s)]))] = 1;
        return;
    }

    const auto mask = chordTypePitchClassMask (type);
    for (int i = 0; i < 12; ++i)
        if ((mask >> i) & 1u)
            pitchClasses[static_cast<std::size_t> ((root + i) % 12)] = 1;
}

void GuitarChord::getChordNotes (std::vector<int>& notes) const
{
    notes.clear();
    notes.push_back (root + 36);

    // The loop starts at 1 because the root is already in the list. Root 0 with interval bits 4
    // and 7 gives 36, 40, 43; a type without a formula leaves the root alone.
    if (const auto* formula = formulaForChordType (type))
        for (int i = 1; i <= 11; ++i)
            if ((formula->intervalMask >> i) & 1u)
                notes.push_back (root + 36 + i);
}

std::vector<int> GuitarChord::chordNotes() const
{
    std::vector<int> notes;
    getChordNotes (notes);
    return notes;
}

juce::String GuitarChord::getName() const
{
    auto name = vocabText (noteNames, root) + vocabText (chordDisplayNames, type);

    if (bass >= 0 && bass != root)
        name << "/" << vocabText (noteNames, bass);

    return name;
}

//==============================================================================
ChordDetection GuitarChord::detectFromNotes (int candidateCount, const ChordNoteList& notes, bool identifyOnly) noexcept
{
    const int count = notes.size();
    const int candidates = juce::jlimit (0, count, candidateCount);

    if (count >= 2)
    {
        // The formula group is the outer loop, so a match in an earlier group on a later candidate
        // root beats a match in a later group on the first candidate.
        for (int group = 0; group < numChordFormulaGroups; ++group)
        {
            for (int i = 0; i < candidates; ++i)
            {
                // Bit n means that some note lies n semitones above the candidate, octaves
                // ignored. Notes 40, 43, 48 seen from 48 give differences -8, -5 and 0, which set
                // bits 4, 7 and 0.
                std::uint32_t mask = 0;
                for (int k = 0; k < count; ++k)
                    mask |= 1u << pitchClassOf (notes[k] - notes[i]);

                const std::uint32_t wanted = mask & ~1u;

                for (int e = chordFormulaGroupStart[static_cast<std::size_t> (group)];
                     e < chordFormulaGroupStart[static_cast<std::size_t> (group + 1)]; ++e)
                {
                    const auto& formula = chordFormulas[static_cast<std::size_t> (e)];
                    // Each sounding interval must belong to the formula, but the formula may hold
                    // more: a chord with a missing fifth is still recognised, one with a foreign
                    // note is not.
                    if ((wanted & formula.intervalMask) != wanted)
                        continue;

                    const int t = chordTypeIndex (formula.name);
                    if (t < 0)
                        continue;

                    const int r = pitchClassOf (notes[i]);
                    int variant = 3;

                    // This path leaves the chord unmodified. It compares the chord's own `frets`,
                    // not the passed notes, with the three table variants; variant 3 remains if
                    // none is identical.
                    if (identifyOnly)
                    {
                        for (int k = 0; k < 3; ++k)
                            if (chordVoicingTable()[static_cast<std::size_t> (chordVoicingRow (t, r, k))] == frets)
                            {
                                variant = k;
                                break;
                            }
                    }
                    else
                    {
                        int lowest = notes[0];
                        for (int k = 1; k < count; ++k)
                            lowest = std::min (lowest, notes[k]);

                        // The variant follows the lowest note's height above the root by counting
                        // the formula intervals up to it. With only bits 4 and 7 set, a lowest
                        // note 4 above gives 1 and 7 above gives 2; the cap keeps richer chords
                        // within the table variants.
                        const int span = pitchClassOf (lowest - r);
                        variant = 0;
                        for (int bit = 0; bit <= span; ++bit)
                            if ((formula.intervalMask >> bit) & 1u)
                                ++variant;
                        variant = std::min (variant, 2);

                        root = r;
                        bass = r;
                        voicingMode = variant;
                        storeType (t);
                        if (type != userChordType)
                            applyVoicing();
                        finishChange();
                    }

                    return { r, t, variant, r };
                }
            }
        }
    }

    // Without a match the first note stands in as root, or 0 when the list is empty.
    const int c = count > 0 ? pitchClassOf (notes[0]) : 0;

    if (! identifyOnly)
    {
        root = c;
        bass = c;
        type = userChordType;
        voicingMode = 3;
        finishChange();
    }

    return { c, userChordType, 3, c };
}

int GuitarChord::collectShapeNotes (ChordNoteList& queue, const FretShape& shapeFrets,
                                    const std::array<int, numGuitarStrings>& tuning) noexcept
{
    int first = -1;

    for (int s = 0; s < numGuitarStrings; ++s)
    {
        const int f = shapeFrets[static_cast<std::size_t> (s)];
        if (f < 0)
            continue;

        const int note = f + tuning[static_cast<std::size_t> (s)];
        // Recorded before the duplicate check, so the result is the first played string even if
        // `queue` already holds that pitch class.
        if (first < 0)
            first = pitchClassOf (note);

        bool present = false;
        for (int k = 0; k < queue.size() && ! present; ++k)
            present = pitchClassOf (queue[k]) == pitchClassOf (note);

        if (! present)
            queue.push_back (note);
    }

    return first;
}

void GuitarChord::identifyFromFrets() noexcept
{
    ChordNoteList queue;
    const int lowest = collectShapeNotes (queue, frets, standardTuning);

    if (queue.empty())
        return;

    // The queue starts with the lowest played string, so one candidate means that only this note
    // is tried as root.
    auto result = detectFromNotes (1, queue, true);

    if (result.type == userChordType)
    {
        // Second attempt, for slash chords: the lowest string is set aside as a pure bass note and
        // every remaining note may be the root.
        auto withoutLowest = frets;
        for (auto& f : withoutLowest)
            if (f >= 0)
            {
                f = mutedFret;
                break;
            }

        ChordNoteList upper;
        collectShapeNotes (upper, withoutLowest, standardTuning);
        const auto second = detectFromNotes (upper.size(), upper, true);

        if (second.type < userChordType)
            result = second;
        else
            result = { lowest, userChordType, 3, lowest };
    }

    root = result.root;
    storeType (result.type);
    bass = lowest;
    voicingMode = result.voicingMode;
    // An exact table match is loaded again to set `voicingIndex`. The frets do not change, because
    // the row equals them and `bass` is already their lowest note.
    if (type != userChordType && voicingMode != 3)
        applyVoicing();
    finishChange();
}

//==============================================================================
int GuitarChord::fullFret (int string) const noexcept
{
    // Uses the row `applyVoicing` last chose; setters that skip it, for type 41 or mode 3, leave
    // that row in place.
    return fullVoicingFret (voicingIndex, string);
}

int GuitarChord::fullVoicingFret (int index, int string) noexcept
{
    if (index < 0 || index >= chordVoicingRowCount || string < 0 || string >= numGuitarStrings)
        return mutedFret;
    return chordFullVoicingTable()[static_cast<std::size_t> (index)][static_cast<std::size_t> (string)];
}

std::vector<int> GuitarChord::playedStrings() const
{
    std::vector<int> strings;
    for (int s = 0; s < numGuitarStrings; ++s)
        if (frets[static_cast<std::size_t> (s)] >= 0)
            strings.push_back (s);
    return strings;
}

int GuitarChord::countPlayedStrings() const noexcept
{
    int n = 0;
    for (int f : frets)
        if (f >= 0)
            ++n;
    return n;
}

bool GuitarChord::fretsWithinLimit() const noexcept
{
    for (int f : frets)
        if (f > maxSearchFret)
            return false;
    return true;
}

bool GuitarChord::sameFrets (const GuitarChord& other) const noexcept
{
    return frets == other.frets;
}

bool GuitarChord::sameChord (const GuitarChord& other) const noexcept
{
    return root == other.root && bass == other.bass && type == other.type;
}

bool GuitarChord::sameVoicing (const GuitarChord& other) const noexcept
{
    return root == other.root && bass == other.bass && voicingMode == other.voicingMode && frets == other.frets;
}

void GuitarChord::refreshSelectorIndices() noexcept
{
    // The three indices depend on the type alone, so code that writes `type` directly has to call
    // this or `finishChange` afterwards.
    const auto indices = selectorIndicesForType (type);
    triadIndex = indices.triad;
    extensionIndex = indices.extension;
    alterationIndex = indices.alteration;
}

#include "riff/VTRiffer.h"

#include "riff/RiffEditModel.h"
#include "riff/edits/VTUndoableAction.h"
#include "vocabulary/VocabularyTables.h"

#include <algorithm>
#include <array>
#include <map>

// Moving a riff to another key on a guitar: every note has a string and a fret, so a shift in
// semitones also has to find strings that can play the new pitches, and chord shapes have to
// be re-fingered. Every change is an edit-model action of the caller's transaction, so the
// whole transposition undoes as one step.

namespace
{
constexpr std::array<std::array<int, 7>, 2> modeScales { { { 0, 2, 4, 5, 7, 9, 11 }, { 0, 2, 3, 5, 7, 8, 10 } } };

/** The two diatonic chord types of each scale degree, for major (0) and minor (1) keys. */
constexpr std::array<std::array<std::array<int, 2>, 7>, 2> diatonicTypes { {
    { { { 0, 3 }, { 1, 4 }, { 1, 4 }, { 0, 3 }, { 0, 2 }, { 1, 4 }, { 11, 34 } } },
    { { { 1, 4 }, { 11, 34 }, { 0, 3 }, { 1, 4 }, { 1, 4 }, { 0, 3 }, { 0, 2 } } },
} };

int mod12 (int v) noexcept { return ((v % 12) + 12) % 12; }

/** One octave closer to no shift at all. */
int octaveTowardsZero (int s) noexcept { return s < 1 ? s + 12 : s - 12; }

/** A shift brought into -6..6 by one octave. */
int intoHalfOctave (int s) noexcept { return s > 6 ? s - 12 : (s < -6 ? s + 12 : s); }

bool isNaturalHarmonicNote (const VTRiffNote& n) noexcept
{
    return n.isToneNote() && static_cast<const VTRiffToneNote&> (n).articulation == riffLanes::naturalHarmonic;
}

/** The four ways of moving tone notes by semitones; each move is one group pitch action
    performed through the edit model (range reported, clean rule applied). */
class NoteMover
{
public:
    explicit NoteMover (VTRiffer& r) : riffer (r), model (r.getEditModel()) {}

    /** One action per note; a note whose harmonic position does not take the new pitch turns
        the shift one octave towards zero, for it and the notes after it. */
    void individually (const std::vector<RiffNotePtr>& notes, int s)
    {
        for (const auto& n : notes)
        {
            if (! harmonicPlayable (*n, s))
                s = octaveTowardsZero (s);
            if (harmonicPlayable (*n, s))
                move ({ n }, { -1 }, s);
        }
    }

    /** Strings chosen for the shift; notes without one are chosen again an octave closer,
        and left where they are when even that finds none. */
    void withStringChoice (const std::vector<RiffNotePtr>& notes, int s)
    {
        std::vector<RiffNotePtr> unplaced;
        moveWithChosenStrings (notes, s, unplaced);
        std::vector<RiffNotePtr> ignored;
        moveWithChosenStrings (unplaced, octaveTowardsZero (s), ignored);
    }

    /** Every note moves by the same number of strings, found for the first note; the whole
        block is tried again an octave closer when a note cannot be played. */
    bool asBlock (const std::vector<RiffNotePtr>& notes, int s)
    {
        for (const int shift : { s, octaveTowardsZero (s) })
        {
            const int d = stringOffsetFor (*notes.front(), shift);
            if (d == noOffset)
                continue;
            std::vector<int> strings;
            for (const auto& n : notes)
            {
                const int t = n->getString() + d;
                if (! canPlay (t, n->getMidiNote() + shift))
                    break;
                strings.push_back (t);
            }
            if (strings.size() == notes.size())
            {
                move (notes, std::move (strings), shift);
                return true;
            }
        }
        return false;
    }

    /** Notes keep their strings where those can play the new pitch. Without `keepFlag` one
        note that cannot keep its string fails the move (nothing changes); with it, such
        notes get strings chosen as in withStringChoice. */
    bool keepingStrings (const std::vector<RiffNotePtr>& notes, int s, bool keepFlag)
    {
        std::vector<RiffNotePtr> kept, others;
        std::vector<int> keptStrings;
        for (const auto& n : notes)
        {
            if (canPlay (n->getString(), n->getMidiNote() + s))
            {
                kept.push_back (n);
                keptStrings.push_back (n->getString());
            }
            else if (! keepFlag)
                return false;
            else
                others.push_back (n);
        }
        move (kept, std::move (keptStrings), s);
        withStringChoice (others, s);
        return true;
    }

    bool canPlay (int string, int midi) const
    {
        return string >= 0 && string <= 5 && riffer.isPlayablePosition (string, midi - riffEdit::openPitch (riffer, string), false);
    }

private:
    static constexpr int noOffset = 99;

    void move (const std::vector<RiffNotePtr>& notes, std::vector<int> strings, int s)
    {
        if (! notes.empty() && s != 0)
            model.setNotePitches (notes, strings, s, 0);
    }

    bool harmonicPlayable (const VTRiffNote& n, int s) const
    {
        return riffer.isPlayablePosition (n.getString(), n.getPitchIndex() + s, true);
    }

    void moveWithChosenStrings (const std::vector<RiffNotePtr>& notes, int s, std::vector<RiffNotePtr>& unplaced)
    {
        if (notes.empty() || s == 0)
            return;
        const auto strings = riffer.chooseStringsForTransposition (notes, s);
        std::vector<RiffNotePtr> placed;
        std::vector<int> placedStrings;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (strings[i] >= 0)
            {
                placed.push_back (notes[i]);
                placedStrings.push_back (strings[i]);
            }
            else
                unplaced.push_back (notes[i]);
        }
        move (placed, std::move (placedStrings), s);
    }

    /** The strings the first note of a block must move by so that it can play its new pitch,
        searching from its own string down (s < 1) or up to the edge. */
    int stringOffsetFor (const VTRiffNote& n, int s) const
    {
        const int from = n.getString();
        if (from < 0 || from > 5)
            return noOffset;
        const int step = s < 1 ? -1 : 1;
        for (int t = from; t >= 0 && t <= 5; t += step)
            if (canPlay (t, n.getMidiNote() + s))
                return t - from;
        return noOffset;
    }

    VTRiffer& riffer;
    RiffEditModel& model;
};

/** The chord type a diatonic chord of `type` on `root` takes when the key changes mode. */
int typeInNewMode (int root, int type, int oldKeyRoot, bool oldMinor, bool newMinor)
{
    const auto& scale = modeScales[oldMinor ? 1 : 0];
    const auto* degree = std::find (scale.begin(), scale.end(), mod12 (root - oldKeyRoot));
    if (degree == scale.end())
        return type;
    const auto d = (size_t) (degree - scale.begin());
    const auto& candidates = diatonicTypes[oldMinor ? 1 : 0][d];
    for (size_t k = 0; k < 2; ++k)
        if (candidates[k] == type)
            return diatonicTypes[newMinor ? 1 : 0][d][k];
    return type;
}

/** The root a chord root takes when the key changes mode: the major key's third, sixth and
    seventh degrees fall a semitone into the minor key, and the minor key's rise. */
int rootInNewMode (int newRoot, int oldRoot, int oldKeyRoot, bool oldMinor, bool newMinor)
{
    if (oldMinor == newMinor)
        return newRoot;
    const int interval = mod12 (oldRoot - oldKeyRoot);
    if (! oldMinor && (interval == 4 || interval == 9 || interval == 11))
        return mod12 (newRoot - 1);
    if (oldMinor && (interval == 3 || interval == 8 || interval == 10))
        return mod12 (newRoot + 1);
    return newRoot;
}

/** The chord a chord block takes: the old fingering moved along the neck when the type stays
    and every fret stays on the board, else a table voicing. */
GuitarChord movedChord (const GuitarChord& old, int newRoot, int newType, int newBass)
{
    GuitarChord chord;
    chord.copyFrom (old);
    if (newType == old.type)
    {
        int j = mod12 (newRoot - old.root);
        if (j < 7)
            j += 12;
        j -= 12;
        // An open string cannot move below the nut: such a shape is voiced afresh too.
        const bool staysOnNeck = std::none_of (old.frets.begin(), old.frets.end(), [j] (int f) { return f >= 0 && f + j < 0; });
        if (staysOnNeck && VTRiffer::shiftChordShape (chord, j))
        {
            chord.identifyFromFrets();
            return chord;
        }
        chord.copyFrom (old);
    }
    chord.setAll (newRoot, newType, old.voicingMode < 3 ? old.voicingMode : 0, newBass);
    return chord;
}
} // namespace

//==============================================================================
int VTRiffer::getNaturalHarmonicPitch (int string, int harmonicFret) const noexcept
{
    const int open = string >= 0 && string <= 5 ? getOpenStringPitch (string) : 40;
    switch (harmonicFret)
    {
        case 3:  return open + 19;
        case 5:  return open + 12;
        case 7:  return open + 7;
        case 9:  return open + 16;
        case 12: return open;
        default: return open - 12;
    }
}

int VTRiffer::findStringFrom (bool upwards, int startString, int pitch) const
{
    const int direction = upwards ? 1 : -1;
    for (int s = juce::jlimit (0, 5, startString); s >= 0 && s <= 5; s += direction)
        if (isPlayablePosition (s, pitch - getOpenStringPitch (s), false))
            return s;
    return -1;
}

std::vector<int> VTRiffer::chooseStringsForTransposition (const std::vector<RiffNotePtr>& notes, int shift,
                                                          const std::vector<int>& originStrings,
                                                          const std::vector<int>& targetPitches) const
{
    const bool up = shift > 0;
    const int steps = std::abs (shift) / 5;
    std::vector<int> result;
    result.reserve (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = *notes[i];
        if (! n.isToneNote() || isNaturalHarmonicNote (n))
        {
            result.push_back (-1);
            continue;
        }
        const int current = i < originStrings.size() ? originStrings[i] : n.getString();
        const int pitch = i < targetPitches.size() ? targetPitches[i] : n.getMidiNote() + shift;
        const int found = findStringFrom (up, current, pitch);
        if (steps == 0 || found < 0 || std::abs (found - current) >= steps)
        {
            result.push_back (found);
            continue;
        }
        // A large shift is better played further across the neck: start that many strings
        // away and walk back towards the note's own string.
        const int far = juce::jlimit (0, 5, current + (up ? steps : -steps));
        const int back = findStringFrom (! up, far, pitch);
        result.push_back (back >= 0 ? back : found);
    }
    return result;
}

//==============================================================================
std::vector<RiffNotePtr> VTRiffer::collectChordBlockNotes (const ChordBlock& block)
{
    std::vector<RiffNotePtr> notes;
    const auto range = block.getRange();
    for (int s = 0; s < 6; ++s)
    {
        auto& lane = riff.getLane (riffLanes::firstStringLane + s);
        const juce::ScopedWriteLock sl (lane.getLock());
        for (const auto& n : lane.getNotes())
        {
            if (n->startTick >= range.first && n->startTick < range.second)
            {
                n->chordMark = true;
                notes.push_back (n);
            }
        }
    }
    return notes;
}

void VTRiffer::clearChordMarks()
{
    for (int s = 0; s < 6; ++s)
    {
        auto& lane = riff.getLane (riffLanes::firstStringLane + s);
        const juce::ScopedWriteLock sl (lane.getLock());
        for (const auto& n : lane.getNotes())
            n->chordMark = false;
    }
}

void VTRiffer::transposeChordNotes (const std::vector<RiffNotePtr>& notes, int oldRoot, int newRoot,
                                    int oldType, int newType, int oldBass, int newBass)
{
    if (notes.empty())
        return;
    NoteMover mover (*this);

    auto moveSplit = [&mover] (const std::vector<RiffNotePtr>& group, int s)
    {
        std::vector<RiffNotePtr> harmonics, others;
        for (const auto& n : group)
            (isNaturalHarmonicNote (*n) ? harmonics : others).push_back (n);
        mover.individually (harmonics, s);
        mover.withStringChoice (others, s);
    };

    // Chord tones the two types spell differently (a third, a seventh, ...) move by the difference.
    if (oldType != newType && oldType >= 0 && oldType < numChordTypes && newType >= 0 && newType < numChordTypes)
    {
        const auto& from = chordToneTable[(size_t) oldType];
        const auto& to = chordToneTable[(size_t) newType];
        std::map<int, std::vector<RiffNotePtr>> byShift;
        for (const auto& n : notes)
        {
            const int g = mod12 (n->getMidiNote() - oldRoot);
            for (size_t slot = 0; slot < 7; ++slot)
            {
                if (from[slot] != to[slot] && g == mod12 (majorScaleSteps[slot] + from[slot]))
                {
                    byShift[to[slot] - from[slot]].push_back (n);
                    break;
                }
            }
        }
        for (const auto& [shift, group] : byShift)
            moveSplit (group, shift);
    }

    if (oldRoot != newRoot)
    {
        const int s = intoHalfOctave (newRoot - oldRoot);
        std::vector<RiffNotePtr> harmonics, stringless, others;
        for (const auto& n : notes)
        {
            if (isNaturalHarmonicNote (*n))
                harmonics.push_back (n);
            else if (n->getString() < 0 || n->getString() > 5)
                stringless.push_back (n);
            else
                others.push_back (n);
        }
        mover.individually (harmonics, s);
        mover.withStringChoice (stringless, s);
        if (! others.empty()
            && ! (std::abs (s) <= 4 && mover.keepingStrings (others, s, false))
            && ! mover.asBlock (others, s))
            mover.keepingStrings (others, s, true);
    }

    if (newBass >= 0 && (oldRoot != oldBass || newRoot != newBass))
    {
        int lowest = notes.front()->getMidiNote();
        for (const auto& n : notes)
            lowest = std::min (lowest, n->getMidiNote());
        std::vector<RiffNotePtr> bassNotes;
        for (const auto& n : notes)
            if (n->getMidiNote() == lowest)
                bassNotes.push_back (n);
        const int u = intoHalfOctave (newBass - mod12 (lowest));
        if (u != 0)
            moveSplit (bassNotes, u);
    }
}

void VTRiffer::transposeKey (int oldKey, int newKey)
{
    if (oldKey < 0)
        oldKey = riff.getKey();
    if (newKey < 0)
        newKey = riff.getKey();
    const bool oldMinor = oldKey / 12 != 0;
    const bool newMinor = newKey / 12 != 0;
    const int shift = newKey - oldKey;
    const int oldKeyRoot = mod12 (oldKey), newKeyRoot = mod12 (newKey);
    auto& model = getEditModel();

    clearChordMarks();
    const auto chordBlocks = riff.getChordBlocks();
    for (const auto& block : chordBlocks)
    {
        const GuitarChord old = block->chord;
        const auto notes = collectChordBlockNotes (*block);
        const int a = mod12 (old.root);
        int c = mod12 (a + shift);
        int type = old.type;
        if (oldMinor != newMinor)
        {
            type = typeInNewMode (a, old.type, oldKeyRoot, oldMinor, newMinor);
            c = rootInNewMode (c, a, oldKeyRoot, oldMinor, newMinor);
        }
        const int newBass = old.bass < 0 ? -1 : mod12 (old.bass + c - a);
        transposeChordNotes (notes, a, c, old.type, type, old.bass, newBass);

        if (c != a || type != old.type || newBass != old.bass)
            model.updateChordBlockChord (block, movedChord (old, c, type, newBass));

        const auto range = block->getRange();
        model.setStrumBlocksChord (riff.getStrumBlocksInRange (range.first, range.second), block->chord);
    }

    // Notes under no chord block follow the key chord, measure by measure.
    const int perMeasure = getTicksPerMeasure();
    if (riff.getNumMeasures() > 0 && perMeasure > 0)
    {
        std::vector<std::vector<RiffNotePtr>> measures ((size_t) riff.getNumMeasures());
        for (int s = 0; s < 6; ++s)
            for (const auto& n : riff.getLane (riffLanes::firstStringLane + s).getNotes())
                if (! n->chordMark && n->startTick >= 0 && n->startTick / perMeasure < (int) measures.size())
                    measures[(size_t) (n->startTick / perMeasure)].push_back (n);
        for (const auto& notes : measures)
            transposeChordNotes (notes, oldKeyRoot, newKeyRoot, oldMinor ? 1 : 0, newMinor ? 1 : 0, -1, -1);
    }

    StrumBlockList uncovered;
    for (const auto& b : riff.getStrumBlocks())
        if (riff.findChordBlockAt (b->startTick) == nullptr)
            uncovered.push_back (b);
    model.setStrumBlocksChord (uncovered, riff.getKeyChord());

    clearChordMarks();
    if (getLengthTicks() > 0)
        riff.linkAllStringNotes (0, getLengthTicks());
}

//==============================================================================
void VTRiffer::clearMeasure (int measure)
{
    const int perMeasure = getTicksPerMeasure();
    if (measure < 0 || measure >= riff.getNumMeasures() || perMeasure <= 0)
        return;
    const int from = measure * perMeasure, to = from + perMeasure;
    auto& model = getEditModel();

    std::vector<RiffNotePtr> notes;
    for (const auto& n : riff.collectNotes (true, false, { riffLanes::legatoLane, riffLanes::fxLane }))
        if (n->startTick >= from && n->startTick < to)
            notes.push_back (n);
    model.deleteNotes (notes);

    for (const int lane : { 0, 2, 65, 11 })
        model.deleteControlPointsInRange (lane, TickRange { from, to - 1 });

    model.deleteStrumBlocks (riff.getStrumBlocksInRange (from, to));
}

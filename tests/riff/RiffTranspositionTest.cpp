/*
 * Checks how the riff player moves notes, chord blocks and strum blocks when the key changes, then
 * how it clears a measure and how the edit model gives a strum its own chord. The fixture puts
 * elements straight into the riff, so setup leaves nothing to undo, and the edits under test
 * gather in a transaction opened beforehand. Keys 0 to 11 are major and 12 to 23 minor, with the
 * root as the remainder by 12. Pitches are MIDI numbers, with the open strings 0 to 5 at 40, 45,
 * 50, 55, 59 and 64.
 */
#include "RiffTestRiffer.h"

#include <map>

namespace
{
struct Transpose : RiffTestRiffer
{
    std::vector<std::pair<int, int>> reportedRanges;

    // Opened before the test body, so that the edits of a transposition fall into one undo step,
    // which the undo tests count on.
    Transpose() { model.beginNewTransaction ("Transpose Key", true); }

    ChordBlockPtr addChord (int begin, int end, int root, int type)
    {
        auto block = riffer.createChordBlock (0, root, { begin, end });
        block->chord.setAll (root, type, 0, -1);
        riff.addChordBlock (block);
        return block;
    }

    ChordBlockPtr addShape (int begin, int end, int root, int type, FretShape frets)
    {
        // The frets are written after addChord, because setAll fills them from the chord table and
        // would overwrite a shape set earlier.
        auto block = addChord (begin, end, root, type);
        block->chord.frets = frets;
        block->chord.voicingMode = 3;
        return block;
    }

    /** The setter of the key control sets the key first, then the notes follow. */
    void changeKey (int from, int to)
    {
        // A strum outside every chord block takes the riff's key chord, which must already be that
        // of the new key when transposeKey runs.
        riff.setKey (to);
        riffer.transposeKey (from, to);
    }

    // Pitch alone would not show a change of string: 55 is the open G string as well as fret 5 on
    // the D string, so all three values are compared.
    struct Place
    {
        int midi, string, fret;
        bool operator== (const Place& o) const { return midi == o.midi && string == o.string && fret == o.fret; }
    };
    static Place placeOf (const VTRiffToneNote& n) { return { n.getMidiNote(), n.getString(), n.fret }; }
};

TEST_F (Transpose, NaturalHarmonicPitchesByFret)
{
    // The expected pitches are offsets from the open string: on string 0 (40), fret 12 adds 0,
    // fret 7 adds 7, fret 5 adds 12 and fret 4 takes 12 away. String 6 lies past the last string
    // and gives the same 40 as string 0.
    const std::array<std::array<int, 3>, 8> cases { { { 0, 5, 52 }, { 0, 4, 28 }, { 0, 12, 40 }, { 0, 3, 59 },
                                                     { 0, 7, 47 }, { 0, 9, 56 }, { 5, 12, 64 }, { 6, 12, 40 } } };
    for (const auto& [string, fret, pitch] : cases)
        EXPECT_EQ (riffer.getNaturalHarmonicPitch (string, fret), pitch) << string << " " << fret;
}

TEST_F (Transpose, FindsTheFirstStringThatPlaysAPitch)
{
    struct Case { bool up; int start, pitch, string; };
    // A string plays a pitch if its fret is neither below the nut nor past the neck. Going up from
    // string 4, pitch 84 would need fret 25 there but fret 20 on string 5. Going down from string
    // 3, pitch 45 lies below the open strings 3 and 2 and is met by open string 1. With no match
    // the result is -1.
    const Case cases[] = { { true, 0, 45, 0 }, { true, 3, 45, -1 }, { false, 3, 45, 3 - 2 }, { false, 5, 40, 0 },
                           { true, 0, 90, -1 }, { true, 4, 84, 5 }, { false, 0, 37, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (riffer.findStringFrom (c.up, c.start, c.pitch), c.string) << c.start << " " << c.pitch;
}

TEST_F (Transpose, StringChoiceGrowsWithTheShift)
{
    auto g = addTone (0, 480, 0, 3);     // G 43
    auto d = addTone (0, 480, 2, 0);     // D 50
    auto e = addTone (0, 480, 0, 0);     // E 40
    auto fx = addFx (0, 480, 1);
    struct Case { RiffNotePtr note; int shift, string; };
    const Case cases[] = {
        { g, 2, 0 },     // small shifts stay on the string
        { g, 7, 1 },     // one string over for every five semitones
        { d, -2, 1 },    // downwards walks down
        { e, 12, 2 },    // an octave starts two strings over
        { fx, 3, -1 },
    };
    // The choice walks on from its starting string if the pitch does not fit: D 50 lowered by 2 is
    // 48, below open string 2, so string 1 takes it at fret 3. An FX note has no string and gives
    // -1.
    for (const auto& c : cases)
        EXPECT_EQ (riffer.chooseStringsForTransposition ({ c.note }, c.shift).front(), c.string) << c.shift;
}

TEST_F (Transpose, MajorToRelativeMinorRenamesDiatonicChords)
{
    auto onD = addChord (0, 1920, 2, 1);       // D minor
    auto onE = addChord (1920, 3840, 4, 1);    // E minor
    auto onG = addChord (3840, 5760, 7, 0);    // G major
    // Key 21 is A minor, so roots move by 9 modulo 12: D (2) becomes 11 and G (7) becomes 4. E (4)
    // would become 1, but it is the third of the old key, which is a semitone lower in minor, so
    // it lands on 0 and turns major.
    changeKey (0, 21);
    EXPECT_EQ (onD->chord.root, 11);
    EXPECT_EQ (onD->chord.type, 11);
    EXPECT_EQ (onE->chord.root, 0);            // the major third falls a semitone
    EXPECT_EQ (onE->chord.type, 0);
    EXPECT_EQ (onG->chord.root, 4);
    EXPECT_EQ (onG->chord.type, 1);            // the fifth degree of a minor key is minor
    for (const auto& b : { onD, onE, onG })
        EXPECT_TRUE (b->chord.fretsWithinLimit());
}

TEST_F (Transpose, KeyNotesMoveAtMostAHalfOctave)
{
    auto c = addTone (0, 480, 3, 5);           // C 60 on the G string
    auto e = addTone (1920, 2400, 4, 5);       // E 64 on the B string
    changeKey (0, 7);                          // +7 is played as -5
    // Both notes stay on their strings, where five semitones down from fret 5 is exactly the open
    // string.
    EXPECT_EQ (placeOf (*std::static_pointer_cast<VTRiffToneNote> (c)), (Place { 55, 3, 0 }));
    EXPECT_EQ (placeOf (*std::static_pointer_cast<VTRiffToneNote> (e)), (Place { 59, 4, 0 }));
}

TEST_F (Transpose, MajorToMinorLowersTheThirdOfTheKeyChord)
{
    auto third = std::static_pointer_cast<VTRiffToneNote> (addTone (0, 480, 4, 5));   // E 64
    auto fifth = std::static_pointer_cast<VTRiffToneNote> (addTone (0, 480, 3, 0));   // G 55
    // Key 12 is C minor, so the root does not move and only the mode changes: E 64 drops to 63,
    // one fret lower on its string, while G 55 is in both keys and stays.
    changeKey (0, 12);
    EXPECT_EQ (placeOf (*third), (Place { 63, 4, 4 }));
    EXPECT_EQ (placeOf (*fifth), (Place { 55, 3, 0 }));
}

TEST_F (Transpose, ChordShapesMoveAlongTheNeckOrAreVoicedAfresh)
{
    struct Case { FretShape frets; int newKey; FretShape expected; bool revoiced; };
    const Case cases[] = {
        { { 3, 5, 5, 4, 3, 3 }, 2, { 5, 7, 7, 6, 5, 5 }, false },       // G barre to A barre
        { { 15, 17, 17, 16, 15, 15 }, 6, {}, true },                    // would need fret 21
        { { 3, 2, 0, 0, 0, 3 }, 11, {}, true },                         // open strings cannot go below the nut
    };
    for (const auto& c : cases)
    {
        // The cases share one riff, so the block of the previous case and its key have to go
        // before the next shape is placed.
        riff.clear();
        riff.setKey (0);
        auto block = addShape (0, 1920, 7, 0, c.frets);
        changeKey (0, c.newKey);
        // The root wraps around the octave, as in (7 + 11) % 12 = 6, while the shape itself takes
        // the short way, one fret down instead of eleven up.
        const int root = (7 + c.newKey) % 12;
        EXPECT_EQ (block->chord.root, root);
        EXPECT_EQ (block->chord.type, 0);
        if (c.revoiced)
        {
            GuitarChord table;
            // A shape that cannot slide is expected to equal the chord table's own voicing with
            // the root in the bass, not a shifted copy of the old frets.
            table.setAll (root, 0, 0, root);
            EXPECT_EQ (block->chord.frets, table.frets) << c.newKey;
        }
        else
            EXPECT_EQ (block->chord.frets, c.expected);
    }
}

TEST_F (Transpose, NotesUnderAChordFollowItAndStrumsTakeTheirChords)
{
    auto block = addChord (0, 1920, 0, 0);                                  // C major
    auto root = std::static_pointer_cast<VTRiffToneNote> (addTone (0, 480, 1, 3));    // C 48
    auto outside = std::static_pointer_cast<VTRiffToneNote> (addTone (1920, 2400, 2, 2));  // E 52
    auto under = addStrum (480, 960);
    auto free = addStrum (2400, 2880);
    changeKey (0, 2);
    EXPECT_EQ (block->chord.root, 2);
    EXPECT_EQ (root->getMidiNote(), 50);
    EXPECT_EQ (outside->getMidiNote(), 54);
    // The strum at 480 lies under the block and takes its new chord. The one at 2400 has no block
    // above it and falls back to the key chord.
    EXPECT_TRUE (under->getChord().sameFrets (block->chord));
    EXPECT_TRUE (free->getChord().sameFrets (riff.getKeyChord()));
    // The mark must not stay set on a note once the transposition is done.
    EXPECT_FALSE (root->chordMark);
}

TEST_F (Transpose, OneUndoRestoresNotesChordsAndStrums)
{
    auto block = addChord (0, 1920, 9, 1);
    std::vector<std::shared_ptr<VTRiffToneNote>> notes;
    for (int s = 0; s < 6; ++s)
        notes.push_back (std::static_pointer_cast<VTRiffToneNote> (addTone (240 * s, 240 * s + 480, s, s + 1)));
    // This note starts after the block's end at 1920, so the undo is checked for a note that
    // follows the key as well as for notes under a chord.
    notes.push_back (std::static_pointer_cast<VTRiffToneNote> (addTone (2000, 2400, 0, 7)));
    auto strum = addStrum (100, 900);
    std::vector<Place> before;
    for (const auto& n : notes)
        before.push_back (placeOf (*n));
    const auto chordBefore = block->chord;
    const auto strumBefore = strum->getChord();

    // The key itself is not set here, so the undo below has to reverse just what transposeKey
    // recorded.
    riffer.transposeKey (0, 17);
    EXPECT_FALSE (block->chord.sameVoicing (chordBefore));
    ASSERT_TRUE (model.undo());
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ (placeOf (*notes[i]), before[i]) << i;
    EXPECT_TRUE (block->chord.sameVoicing (chordBefore));
    EXPECT_TRUE (strum->getChord().sameFrets (strumBefore));
    // Nothing may be left after a single undo, which shows that notes, chord and strum shared one
    // transaction.
    EXPECT_FALSE (model.canUndo());
}

//==============================================================================
TEST_F (Transpose, ClearMeasureDeletesWhatStartsInItAndUndoes)
{
    // Measure 1 covers the ticks from 1920 up to but not including 3840. What counts is where an
    // element starts: kept0 sounds into the measure but starts at 1910 and stays, and kept2 starts
    // at 3840 and stays too.
    const int m = 1920;
    auto kept0 = addTone (m - 10, m + 100, 0, 3);          // starts before the measure
    auto gone = addTone (m, m + 480, 2, 2);
    auto goneFx = addFx (m + 960, m + 1200, 2);
    auto goneLegato = addLegato (m + 100, m + 300);
    auto kept2 = addTone (2 * m, 2 * m + 480, 1, 1);
    auto strumIn = addStrum (m + 480, m + 960);
    auto strumOut = addStrum (2 * m, 2 * m + 480);
    std::map<int, std::vector<ControlPointPtr>> points;
    // The four points sit on both sides of each boundary. In a cleared lane, those at 1920 and
    // 3839 go and those at 1919 and 3840 stay. Lane 3 is the counterexample that clearing leaves
    // alone.
    for (int lane : { 0, 2, 65, 11, 3 })
        points[lane] = { addPoint (lane, m - 1, 10.0f), addPoint (lane, m, 20.0f), addPoint (lane, 2 * m - 1, 30.0f),
                         addPoint (lane, 2 * m, 40.0f) };

    riffer.clearMeasure (1);
    auto lanePoints = [this] (int lane) { return riff.getControllerLane (lane)->getPoints().size(); };
    for (int lane : { 0, 2, 65, 11 })
        EXPECT_EQ (lanePoints (lane), 2u) << lane;
    EXPECT_EQ (lanePoints (3), 4u);
    const auto left = riff.collectNotes (true, true, { riffLanes::legatoLane, riffLanes::fxLane });
    EXPECT_EQ (left, (std::vector<RiffNotePtr> { kept0, kept2 }));
    EXPECT_EQ (riff.getStrumBlocks(), (StrumBlockList { strumOut }));

    // Undoes until nothing is left, so the test does not depend on how many steps the clearing
    // took.
    while (model.undo()) {}
    EXPECT_EQ (riff.collectNotes (true, false, { riffLanes::legatoLane, riffLanes::fxLane }).size(), 5u);
    EXPECT_EQ (riff.getStrumBlocks().size(), 2u);
    for (int lane : { 0, 2, 65, 11 })
        EXPECT_EQ (lanePoints (lane), 4u) << lane;

    // Measure numbers below zero or equal to the measure count lie outside the riff and must not
    // record an edit.
    riffer.clearMeasure (-1);
    riffer.clearMeasure (riff.getNumMeasures());
    EXPECT_FALSE (model.canUndo());
}

TEST_F (Transpose, StrumChordWithVoicingIsOneStep)
{
    auto strum = addStrum (480, 960);
    const auto before = strum->getChord();
    GuitarChord g (7, 0);
    reportedRanges.clear();
    // Set after the strum was added, so that the list holds just the reports of the edit below.
    // One entry shows that chord and voicing are reported together.
    model.setRangeCallback ([this] (int b, int e) { reportedRanges.emplace_back (b, e); });
    const auto range = model.setStrumBlockChordWithVoicing (strum, g, 11, 0);
    EXPECT_EQ (range.begin, 480);
    EXPECT_EQ (range.end, 960);
    EXPECT_EQ (reportedRanges, (std::vector<std::pair<int, int>> { { 480, 960 } }));
    EXPECT_EQ (strum->getChord().root, 7);
    EXPECT_EQ (strum->getChord().bass, 11);
    GuitarChord table;
    // The last argument is the bass, so this is G major over B, the voicing the edit must have
    // picked.
    table.setAll (7, 0, 0, 11);
    EXPECT_EQ (strum->getChord().frets, table.frets);
    ASSERT_TRUE (model.undo());
    EXPECT_TRUE (strum->getChord().sameVoicing (before));
}
} // namespace

#pragma once

#include "vocabulary/GuitarChord.h"
#include "vocabulary/VocabularyTables.h"

#include <array>
#include <functional>

class VTRiffer;

/** The dice of the riff editor's MIDI tools: one press fills the measure under the edit
    cursor with a random pattern and replaces what that measure held. Styles "Arp1" and
    "Arp2" play the chord shape as single tone notes (an arpeggio), "Strum1" and "Strum2"
    strike it as strum blocks. Fixed weight tables per style and metre shape the rhythm;
    the note count, a velocity variation and the chord shape come from the MIDI tools' boxes.

    Everything is built outside the riff first; then one forced undo transaction named
    "Dice Generation" clears the measure and adds the result, so one undo brings the measure
    back.

    Threads: message thread only (a button click). It edits the riff through the riffer's edit
    model, which takes the riff's locks; it draws from the process-wide random generator. No
    GUI code: the page that owns the boxes reads them and calls in here.
*/

//==============================================================================
// What the boxes offer

/** "__RiffNoteNumber": ids 1..16 ask for that many elements per 16 slots, id 17 ("Random")
    draws the count from `diceCountWeights`. */
inline constexpr VocabTable<17> diceNoteCountNames { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                                     "13", "14", "15", "16", "Random" };
inline constexpr int diceRandomCountId = 17;

/** "__RiffStyle": 0 and 1 arpeggios of tone notes, 2 and 3 strum patterns. */
inline constexpr VocabTable<4> diceStyleNames { "Arp1", "Arp2", "Strum1", "Strum2" };

/** "__RiffVelVar": the spread (+-) of the velocities around the riffer's default velocity. */
inline constexpr VocabTable<11> diceVelocityVariationNames { "0", "5", "10", "15", "20", "25", "30", "35",
                                                             "40", "45", "50" };

/** Weights of the counts 1..16 under "Random" (6 is the most likely). */
inline constexpr std::array<int, 16> diceCountWeights { 1, 1, 4, 4, 16, 64, 32, 16, 8, 8, 4, 4, 2, 2, 1, 1 };

/** Weights of the table voicing variants 0, 1, 2 when the chord is re-voiced at random. */
inline constexpr std::array<int, 3> diceVoicingWeights { 60, 20, 20 };

/** Rhythm weights 0..100 per style (0..3), metre row (the index into `timeSignatureNames`)
    and slot (0..31). Slot 0 weighs 0 (the first element always sits on the downbeat) and so
    does every slot at or beyond the row's slot count. */
extern const int diceRhythmWeights[4][11][32];

/** Slots of a row's measure: "2/4" 8, "3/4" 12, "4/4" 16, "6/8" 24, "4/4Tri" 12, "3/4Tri" 9,
    "5/4" 20, "6/4" 24, "7/4" 28, "8/4" 32, "8/4Tri" 24; 0 for a row outside 0..10. The
    "6/8" rows weigh only slots 0..11 (tone notes land on doubled positions). */
int diceRowSlotCount (int row) noexcept;

/** The metre row of a riff: by numerator, with the triplet grid choosing "3/4Tri",
    "4/4Tri" and "8/4Tri", denominator 8 choosing "6/8" over "6/4"; any other numerator
    uses "4/4". */
int diceTimeSignatureRow (int numerator, int denominator, bool tripletGrid) noexcept;

/** The element count of a press: id 17 draws it from `diceCountWeights` (one draw of the
    shared generator); ids 1..16 give id elements per 16 slots of a measure of `slots`
    slots (truncated); never fewer than 1. */
int diceElementCount (int noteCountId, int slots);

//==============================================================================
// One press

/** What one press reads: the three boxes the riffer keeps, the chord and the cursor. */
struct DiceRequest
{
    int noteCountId = 8;              ///< selected id of "__RiffNoteNumber" (0 = none: one element)
    int styleIndex = 0;               ///< selected index of "__RiffStyle"
    int velocityVariationIndex = 4;   ///< selected index of "__RiffVelVar" (-1 = none: no variation)
    /** The dice chord, or a copy of the chord of the chord block under the cursor. */
    GuitarChord chord;
    /** True while the boxes follow a chord block: its shape is used unchanged. Otherwise the
        chord is re-voiced at random (variant 0, 1 or 2 at 60/20/20) for this press only. */
    bool followsChordBlock = false;
    int cursorTick = 0;               ///< the edit cursor; the dice fills its measure
};

/** What a press did (for the caller and for tests). */
struct DiceOutcome
{
    bool applied = false;             ///< false: nothing changed and no transaction began
    int measure = -1;
    int toneNotes = 0;                ///< tone notes added (arpeggio styles)
    int strumBlocks = 0;              ///< strum blocks added (strum styles)
    bool neighbourFallback = false;   ///< the arpeggio needed more than 100 tries
};

/** One press of the dice on the riffer's riff. Nothing happens (no transaction, `applied`
    false) when the cursor lies outside the riff, when an arpeggio style meets a chord that
    plays no string, or for a style outside 0..3. Otherwise the measure is cleared and
    refilled in one forced "Dice Generation" transaction, a full rebuild of the playback
    sequence is asked for, and `onDiceApplied` (when set) is called last.

    Limits: the weight tables cover 32 slots, so a longer measure (numerator above 8 on a
    sixteenth grid, above 10 on a triplet grid) draws its slots from the first 32 while its
    notes still ring to the real measure end. "6/8" on a triplet grid has 18 slots: tone
    notes whose doubled start reaches the measure end are left out. Strum blocks end where the
    next one begins and never reach into the next measure. */
DiceOutcome generateDiceMeasure (VTRiffer& riffer, const DiceRequest& request,
                                 const std::function<void()>& onDiceApplied = {});

// String, fret and articulation assignment: where a note lies on the neck, which sample
// family plays it, how a detuned string or a repeated note changes the sample, and how the
// legato modes turn a new note into a slide or a hammer-on.

#include "engine/GuitarArticulations.h"
#include "control/VQGLocalCtrlModule.h"

#include "engine/VTSamplerEngine.h"
#include "parameters/VTParameterList.h"
#include "parameters/ParameterIds.h"
#include "vocabulary/MusicHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Host notes under natural harmonics: for the note j (40..72) relative to the untuned
// string, the string, the harmonic fret and a semitone shift where no exact harmonic exists.
struct HarmonicCell { int string, fret, shift; };

// Indexed by j - 40, so j = 47 reads entry 7, { 0, 7, 0 }: string 0, harmonic at fret 7, no shift.
// An entry with a shift borrows a neighbouring harmonic, and playHarmonicHostNote resamples it by
// that many semitones.
constexpr HarmonicCell hostHarmonicMap[33] = {
    { 0, 12, 0 }, { 0, 12, 1 }, { 0, 12, 2 }, { 1, 12, -2 }, { 1, 12, -1 }, { 1, 12, 0 },
    { 0, 7, -1 }, { 0, 7, 0 }, { 0, 7, 1 }, { 2, 12, -1 }, { 2, 12, 0 }, { 2, 12, 1 },
    { 1, 7, 0 }, { 1, 7, 1 }, { 3, 12, -1 }, { 3, 12, 0 }, { 0, 9, 0 },
    { 2, 7, 0 }, { 2, 7, 1 }, { 4, 12, 0 }, { 4, 12, 1 }, { 1, 9, 0 }, { 3, 7, 0 },
    { 3, 7, 1 }, { 5, 12, 0 }, { 5, 12, 1 }, { 4, 7, 0 }, { 3, 5, 0 }, { 3, 5, 1 },
    { 2, 3, 0 }, { 2, 3, 1 }, { 5, 7, 0 }, { 5, 7, 1 }
};

// Generator harmonics: for the played string (index 0 = sixth) and the positions 3, 5, 7,
// 9, 12 above the capo, the string and position whose harmonic has the same pitch
// (-1: none). String numbers here are indices, 0 = sixth string.
constexpr int harmonicPositions[5] = { 3, 5, 7, 9, 12 };
// Rows are the played string, columns follow harmonicPositions. String 0 at position 5 is column 1
// and gives string 1, whose position in the table below is 7.
constexpr int mappedString[6][5] = {
    { 4, 1, 0, 0, 0 }, { 5, 2, 1, 1, 1 }, { 2, 3, 2, 4, 2 },
    { 3, 3, 3, 5, 3 }, { -1, 5, 4, 4, 4 }, { -1, 5, 5, -1, 5 }
};
// Keep the -1 entries in the same cells as in mappedString: playGeneratorHarmonic tests only that
// table before it reads both.
constexpr int mappedPosition[6][5] = {
    { 12, 7, 7, 9, 12 }, { 12, 7, 7, 9, 12 }, { 3, 7, 7, 7, 12 },
    { 3, 5, 7, 7, 12 }, { -1, 7, 7, 9, 12 }, { -1, 5, 7, -1, 12 }
};

bool inRange (int v, int lo, int hi) noexcept { return v >= lo && v <= hi; }

// Chooses the counter row for applyCyclePlus. Each range is six codes wide, one per string, and
// the string has its own index there, so a family covers all six. Codes outside the listed ranges
// share row 0.
int cycleFamily (int a) noexcept
{
    if (inRange (a, 81, 86)) return 1;
    if (inRange (a, 27, 32)) return 2;
    if (inRange (a, 87, 92)) return 3;
    if (inRange (a, 15, 20)) return 4;
    if (inRange (a, 21, 26)) return 5;
    if (inRange (a, 67, 72)) return 6;
    if (inRange (a, 48, 53)) return 7;
    if (inRange (a, 54, 59)) return 8;
    return 0;
}
} // namespace

// =============================================================================================
// Host notes
// =============================================================================================

void VQGLocalCtrlModule::hostNoteOn (const ControlMessage& message, GuitarEvent& event)
{
    const int n = message.data1;
    const int v = message.data2;

    // A MIDI guitar sends each string on its own channel: the string is forced first.
    if (midiGuitarMode())
        for (int i = 0; i < 6; ++i)
            if (channelOfString (i) == message.channel)
            {
                // 31 + i is the key that handleMidiMessage reads as string i, and velocity 80 is
                // above its limit of 64, the half that also turns followPosition on.
                handleNoteOnAsMessage (31 + i, 80);
                break;
            }

    // From here on k is the pitch with the capo added, while n stays the key that was pressed. The
    // placing methods compare k with open strings and position limits.
    const int k = n + paramInt (params::capo);
    event.key = k;
    event.velocity = v;

    // Harmonics go first because they have their own range check. In the other modes a note more
    // than 20 frets above string 5 falls through, and the event keeps the type it came with.
    if (playModeCode == naturalHarmonics)
        playHarmonicHostNote (k, event);
    else if (k <= openStringNotes[5] + 20)
    {
        if (playModeCode == legatoSlide || playModeCode == hammerOn)
            playLegatoShape (k, v, event);
        else
            placeHostNote (k, event);
    }

    requestUpdate (updates::soundingStrings);
}

// Looks the harmonic up twice. The first pass ignores tuning, to learn which string the note would
// lie on; the second corrects the pitch by that string's tuning and reads the cell that is played.
void VQGLocalCtrlModule::playHarmonicHostNote (int k, GuitarEvent& event)
{
    const int capo = paramInt (params::capo);
    const int b = tuner (0) + capo;

    if (k < b + 40 || k > b + 72 || k > 84)
        return;

    // The clamp keeps the first lookup inside the 33 entries. With tuner (0) = -2 and no capo, k =
    // 38 passes the check above, j0 becomes 40 and s0 is 0; then j = 38 + 2 = 40, again entry 0.
    const int j0 = std::clamp (k - capo, 40, 72);
    const int s0 = hostHarmonicMap[j0 - 40].string;
    const int j = k - tuner (s0) - capo;

    // A detuned string can push the note past either end of the map: nothing sounds then.
    if (j < 40 || j > 72)
        return;

    const auto& cell = hostHarmonicMap[j - 40];
    event.type = GuitarEvent::noteStart;
    event.string = event.shownString = cell.string;
    event.fret = cell.fret;
    event.shownFret = cell.fret + capo;
    // Key plus transpose must stay equal to k. With no tuning or capo, k = 41 reads { 0, 12, 1 },
    // so transpose is 1 and key is 40, the harmonic that exists.
    event.transpose = tuner (cell.string) + capo + cell.shift;
    event.key = k - event.transpose;
    // Shown only when the harmonic is exact and the tuning correction has not moved it to another
    // string than the first lookup gave.
    event.shown = cell.shift == 0 && cell.string == s0;
    event.midiOnly = true;
    chooseArticulation (event);
    playHarmonic (event);
}

// Finds string and fret in three steps: a forced string, an open string of exactly this pitch,
// then the highest string that reaches the note from the hand position. The type becomes noteStart
// only when playOnString accepts the note; playLegatoShape relies on that to tell whether it was
// placed.
void VQGLocalCtrlModule::placeHostNote (int k, GuitarEvent& event)
{
    // Taken before any setCapo below, so it holds the position from before this note.
    lastAppliedCapo = effectiveCapo;
    const int capo = paramInt (params::capo);

    if (forcedString >= 0)
    {
        const int i = forcedString;
        const int open = openStringNotes[(size_t) i];

        // A note below the capo or above fret 20 on the forced string is dropped rather than moved
        // to another string, and the forcing is used up all the same.
        if (k < open + capo || k > open + 20)
        {
            forceString (-1);
            return;
        }

        event.string = i;
        event.fret = k - open;

        // The hand moves just far enough to reach the fret. With effectiveCapo 3 and
        // positionHighFret 7, fret 9 moves the capo to 5, or to 6 on string 3, which gets one fret
        // more.
        if (followPosition)
        {
            if (event.fret < effectiveCapo)
                setCapo (event.fret);
            else if (event.fret >= positionHighFret)
                setCapo (effectiveCapo + event.fret - positionHighFret + (i == 3 ? 1 : 0));
        }

        chooseArticulation (event);
        if (playOnString (event))
        {
            event.type = GuitarEvent::noteStart;
            stringStacks[(size_t) event.string].push_back (event);
        }
        // Forcing a string lasts for one note, whether or not playOnString accepted it.
        forceString (-1);
        return;
    }

    int string = -1;

    // Needs the exact pitch of the string at the capo, and each string has its own switch. A hit
    // skips the position search, so the hand stays where it is.
    if (paramOn (params::openStringFirst))
        for (int i = 0; i < 6 && string < 0; ++i)
            if (openStringNotes[(size_t) i] + capo == k && paramOn (params::openString6 + i))
            {
                string = i;
                event.fret = capo;
            }

    if (string < 0)
    {
        // Shifts the position by the distance the note lies outside it: with positionLowNote 45
        // and effectiveCapo 5, k = 43 moves the capo to 3. This must precede the search, which
        // reads effectiveCapo.
        if (k < positionLowNote)
            setCapo (effectiveCapo + k - positionLowNote);
        else if (k > positionHighNote)
            setCapo (effectiveCapo + k - positionHighNote);

        // With capoLogic at 0 the upper strings need more room above the capo, so a lower string
        // takes the note. At effectiveCapo 5, string 5 accepts it from fret 10 and string 3 from
        // fret 7; with capoLogic on, both accept it from fret 5.
        static constexpr int lowestFretOffset[6] = { 0, 0, 2, 2, 5, 5 };
        const bool logic = paramInt (params::capoLogic) != 0;

        // Runs from string 5 down, so the first hit is the highest string that can take the note,
        // which gives the lowest fret.
        for (int i = 5; i >= 0; --i)
        {
            const int lowest = effectiveCapo + (logic ? 0 : lowestFretOffset[i]);
            if (k >= openStringNotes[(size_t) i] + lowest)
            {
                string = i;
                event.fret = k - openStringNotes[(size_t) i];
                break;
            }
        }
    }

    // No string fits, or the note lies beyond fret 20. The type is left alone, so the note does
    // not count as placed.
    if (string < 0 || event.fret > 20)
    {
        event.fret = -1;
        return;
    }

    event.string = string;
    chooseArticulation (event);

    if (playOnString (event))
    {
        event.type = GuitarEvent::noteStart;
        if (engine != nullptr)
            engine->resetSampleCounter();
        stringStacks[(size_t) string].push_back (event);
    }
}

// The first notes are placed normally and collected in slideShape; a later note moves that shape,
// or the one note on a forced string, by the distance to the new pitch. Moved notes go out through
// sendDirect or a smoother, because event can carry only one note.
void VQGLocalCtrlModule::playLegatoShape (int k, int v, GuitarEvent& event)
{
    const int capo = paramInt (params::capo);
    bool joins = false;
    int shapeIndexOnString = -1;

    if (forcedString >= 0)
    {
        const int fs = forcedString;
        const int open = openStringNotes[(size_t) fs];
        if (open + capo <= k && k <= open + 20)
        {
            event.string = event.shownString = fs;
            event.fret = event.shownFret = k - open;
            // A forced string that the shape does not use yet adds its note to the shape instead
            // of moving it. If the string is in use, the index found here selects the note to
            // move.
            shapeIndexOnString = slideShape.findFirst ([fs] (const GuitarNote& q) { return q.shownString == fs; });
            joins = shapeIndexOnString < 0 && ! slideShape.empty();
        }
    }

    if (shapeReset || joins)
    {
        event.requestedNote = event.key;
        placeHostNote (k, event);

        const bool placed = event.type == GuitarEvent::noteStart;
        // In legatoSlide a note at the capo fret sounds but stays out of the shape, since an open
        // string cannot slide.
        if (placed && ! (playModeCode == legatoSlide && event.fret <= capo))
        {
            const bool toggleRunning = engine != nullptr && engine->isGeneratorRunning (&stateToggle);
            // The clock starts with the first collected note only. Notes that arrive while it
            // runs, or that join an existing shape, do not restart the 45 ms.
            if (! toggleRunning && ! joins)
                startMillisecondClock (stateToggle, 45.0, false);

            // The range grows only when the list took the note, so the limits describe notes that
            // are really in the shape.
            if (slideShape.push_back (event))
                widenShapeRange (event);
        }

        forceString (-1);
        return;
    }

    // Nothing has been collected to move, so the note is played like an ordinary one and does not
    // start a shape.
    if (slideShape.empty())
    {
        placeHostNote (k, event);
        forceString (-1);
        return;
    }

    // How far the shape (or the one shape note on a forced string) moves.
    int e = 0;
    bool wholeShape = false;
    int onlyIndex = -1;

    if (shapeIndexOnString >= 0)
    {
        const auto& q = slideShape[shapeIndexOnString];
        // Key plus transpose is the pitch that sounds; key alone may be the key of a resampled
        // neighbour.
        e = k - (q.key + q.transpose);
        onlyIndex = shapeIndexOnString;
    }
    else if (k > shapeHighNote)
    {
        // The nearest edge of the shape lands on the new note. With a top note of 64 at fret 8, k
        // = 67 gives e = 3 and a top fret of 11. If the outermost fret would leave 0 to 20, the
        // whole shape stays put.
        e = k - shapeHighNote;
        wholeShape = shapeHighFret + e <= 20;
    }
    else if (k < shapeLowNote)
    {
        e = k - shapeLowNote;
        wholeShape = shapeLowFret + e >= 0;
    }

    if (wholeShape)
    {
        shapeLowNote += e;
        shapeHighNote += e;
        shapeLowFret += e;
        shapeHighFret += e;
    }

    // A note inside the shape's range with no forced string leaves both conditions unmet: count is
    // 0 and nothing moves or sounds.
    const int count = wholeShape ? slideShape.size() : (onlyIndex >= 0 ? 1 : 0);

    for (int m = 0; m < count; ++m)
    {
        const int qi = wholeShape ? m : onlyIndex;
        // A copy, because slideShape[qi] is overwritten below while the old fret and velocity are
        // still needed.
        const GuitarNote q = slideShape[qi];
        const int s = q.shownString;
        const int newFret = q.shownFret + e;

        if (s < 0 || s > 5 || newFret < 0 || newFret > 20)
            continue;

        GuitarNote moved;
        moved.type = GuitarEvent::noteStart;
        moved.key = q.key + q.transpose + e;
        moved.requestedNote = k;
        moved.velocity = v;
        moved.string = moved.shownString = s;
        moved.fret = moved.shownFret = newFret;

        // Hammer-ons of any distance, slides of up to two frets and slides with velocity 126 or
        // 127 play as one sample.
        if (playModeCode == hammerOn || std::abs (e) <= 2 || v > 125)
        {
            // Returns -1 when the fret has not changed, for instance when a forced string repeats
            // its note; the note then gets the articulation of an ordinary stroke.
            moved.articulation = legatoArticulation (playModeCode, s, q.shownFret, newFret);
            if (moved.articulation < 0)
                chooseArticulation (moved);
            moved.preassigned = true;

            if (playOnString (moved))
            {
                slideShape[qi] = moved;
                if (engine != nullptr)
                    engine->resetSampleCounter();
                stringStacks[(size_t) s].push_back (moved);
                sendDirect (moved);

                // Only the first shape note moves the hand. Otherwise a chord of three notes
                // sliding by 2 would shift the capo by 6.
                if (followPosition && qi == 0 && ! slideShape[0].strummed)
                {
                    if (playModeCode == hammerOn)
                        followHand (newFret);
                    else
                        setCapo (effectiveCapo + e);
                }
            }
        }
        else
        {
            // A longer legato slide is played fret by fret by the string's smoother.
            startSlide (s, q.shownFret, newFret, q.velocity, v, k);
            // The shape takes the target fret at once, while the smoother is still on its way, so
            // the next note measures its distance from the end of this slide.
            moved.articulation = newFret > q.shownFret ? 72 - s : 53 - s;
            slideShape[qi] = moved;
            stringStacks[(size_t) s].push_back (moved);
        }

        // The limits were not shifted when a single note moved, so they are widened to take in its
        // new place.
        if (onlyIndex >= 0)
            widenShapeRange (slideShape[qi]);
    }

    forceString (-1);
}

// Hands the frets between start and target to the string's own smoother, so strings slide
// independently. Callers use it for distances above two frets; equal frets would be treated as a
// downward slide.
void VQGLocalCtrlModule::startSlide (int string, int fromShownFret, int toShownFret, int velocity, int stepVelocity, int requested)
{
    const int capo = paramInt (params::capo);
    // The starting fret already sounds, so the slide begins one fret on: from 5 to 9 the first
    // step is 6, from 9 to 5 it is 8.
    const int first = fromShownFret + (toShownFret > fromShownFret ? 1 : -1);

    auto& smoother = slideSmoothers[(size_t) string];
    // The smoother counts frets from the capo. It is set up before its clock starts, so that the
    // first tick has a range to work on.
    smoother.setUp (first - capo, toShownFret - capo, velocity, string, requested, stepVelocity);
    startMillisecondClock (smoother, VTSlideSmoother::period, true);
}

// =============================================================================================
// Generator notes
// =============================================================================================

void VQGLocalCtrlModule::playGeneratorHarmonic (GuitarEvent& event)
{
    const int capo = paramInt (params::capo);
    const int s = event.string;
    const int position = event.fret - capo;

    // p is the column in both tables and stays -1 for a fret without a harmonic. The test of
    // allowed must come first below, or -1 would be used as an index.
    int p = -1;
    for (int i = 0; i < 5; ++i)
        if (harmonicPositions[i] == position)
            p = i;

    // Which strings each position allows: 3 the three lowest, 5 all but the first, 7 and 12
    // all, 9 the four lowest.
    const bool allowed = p >= 0
                         && ((position == 3 && s <= 2) || (position == 5 && s <= 4) || position == 7
                             || (position == 9 && s <= 3) || position == 12);
    if (! allowed || mappedString[s][p] < 0)
    {
        event.type = GuitarEvent::none;
        return;
    }

    // The played place is saved for display before string and fret are replaced. With capo 2,
    // string 0 at fret 7 is position 5: it is shown there but sounds from string 1, position 7.
    event.shownString = s;
    event.shownFret = event.fret;
    event.string = mappedString[s][p];
    event.fret = mappedPosition[s][p];
    // Uses the tuning of the played string s, not of the mapped one, because the result must have
    // the pitch of the string the player touched.
    event.transpose = tuner (s) + capo;
    event.key = harmonicNoteForFret (event.string, event.fret);
    event.shown = true;
    chooseArticulation (event);
    playHarmonic (event);
}

void VQGLocalCtrlModule::playGeneratorOrdinary (GuitarEvent& event)
{
    if (event.fret < 0 || event.fret > 20)
    {
        event.type = GuitarEvent::none;
        return;
    }

    // A strummed chord leaves the hand where it is; single notes may move it.
    if (! event.strummed)
        followHand (event.fret);

    event.key = openStringNotes[(size_t) event.string] + event.fret;
    chooseArticulation (event);

    if (inRange (event.articulation, 81, 86) && event.strummed)
    {
        // A muted strum silences whatever rings with another articulation.
        for (int i = 0; i < soundingNotes.size();)
        {
            if (soundingNotes[i].articulation != event.articulation)
            {
                stopNote (soundingNotes[i], GuitarEvent::choke, soundingNotes[i].velocity, true);
                // The next note moves into slot i, so the index advances only when nothing was
                // erased.
                soundingNotes.erase (i);
            }
            else
                ++i;
        }
    }

    // A refused note is cleared to none, while an accepted one keeps the type its caller gave it.
    if (! playOnString (event))
        event.type = GuitarEvent::none;
}

void VQGLocalCtrlModule::playGeneratorLegato (GuitarEvent& event)
{
    if (event.fret < 0 || event.fret > 20)
    {
        event.type = GuitarEvent::none;
        return;
    }

    const int s = event.string;
    // Searches by the shown string, since a note may sound from another string than the one it is
    // shown on.
    const int idx = soundingNotes.findFirst ([s] (const GuitarNote& q) { return q.shownString == s; });
    if (idx < 0)
    {
        playGeneratorOrdinary (event);
        return;
    }

    const GuitarNote q = soundingNotes[idx];

    // The same fret again is a new stroke, not a slide, and takes the ordinary articulation.
    if (event.fret == q.shownFret)
    {
        chooseArticulation (event);
    }
    else if (playModeCode == legatoSlide && ! (engine != nullptr && engine->isGeneratorRunning (&slideSmoothers[(size_t) s]))
             && std::abs (event.fret - q.shownFret) > 2)
    {
        // The smoother plays the steps, so the event itself must not sound as well. While a slide
        // already runs on this string, the branch below plays the new note as one legato sample,
        // whatever the distance.
        startSlide (s, q.shownFret, event.fret, q.velocity, event.velocity, -1);
        event.type = GuitarEvent::none;
        return;
    }
    else
    {
        event.shownString = s;
        event.shownFret = event.fret;
        event.articulation = legatoArticulation (playModeCode, s, q.shownFret, event.fret);
        if (event.articulation < 0)
            chooseArticulation (event);

        if (followPosition && ! q.strummed)
        {
            if (playModeCode == hammerOn)
                followHand (event.fret);
            else
                setCapo (effectiveCapo + event.fret - q.shownFret);
        }
    }

    event.key = openStringNotes[(size_t) s] + event.fret;
    if (! playOnString (event))
        event.type = GuitarEvent::none;
}

// =============================================================================================
// Articulation
// =============================================================================================

int VQGLocalCtrlModule::articulationForCode (int code, int s, int f, int v) const
{
    // Codes run downwards from string 0: sustain is 103 on string 0 and 98 on string 5. Both slide
    // modes fall back to sustain below fret 2. The legato codes give -1, so chooseArticulation
    // swaps them for returnModeCode first.
    switch (code)
    {
        case sustain:            return 103 - s;
        case naturalHarmonics:   return 80 - s;
        case palmMute:           return 86 - s;
        case sustainAndPalmMute: return v > velocitySplit() ? 103 - s : 86 - s;
        case slideIn:            return f >= 2 ? 92 - s : 103 - s;
        case slideGuitar:        return f >= 2 ? 59 - s : 103 - s;
        default:                 return -1;
    }
}

// h is the fret left and l the fret reached. On string 2 a slide from 5 to 7 gives 70 and from 7
// to 5 gives 51; a slide from or to the open string becomes sustain. The result -1 tells the
// caller to choose an ordinary articulation.
int VQGLocalCtrlModule::legatoArticulation (int code, int s, int h, int l) noexcept
{
    if (l == h)
        return -1;

    const bool up = l > h;
    if (code == legatoSlide)
    {
        if (up)
            return (l < 2 || h < 1) ? 103 - s : 72 - s;
        return l < 1 ? 103 - s : 53 - s;
    }
    if (code == hammerOn)
        return up ? 20 - s : 26 - s;
    return -1;
}

// Fills in an articulation only while it is still -1, so a code chosen earlier survives. The bend
// and modulation flags are worked out afterwards, for preset codes too, when the note is strummed
// or asks for it.
void VQGLocalCtrlModule::chooseArticulation (GuitarNote& note) const
{
    if (note.articulation == -1 && note.string >= 0 && note.string <= 5)
    {
        int code = playModeCode;
        if (code == legatoSlide || code == hammerOn)
            code = returnModeCode;

        note.articulation = articulationForCode (code, note.string, note.fret, note.velocity);

        if (strumState != 0)
        {
            note.strummed = true;
            note.strumVoice = true;
            note.strumOpen = strumState == 1;
        }

        // Full velocity swaps a sustain code for 27 to 32: on string 0, 103 becomes 32. Velocity
        // 126 still plays the normal sustain.
        if (inRange (note.articulation, 98, 103) && note.velocity == 127)
            note.articulation = 32 - note.string;
    }

    if (note.strummed || note.refreshFlags)
    {
        const bool regular = isRegularArticulation (note.articulation);
        note.followsBend = regular;
        note.followsModulation = regular;
    }
}

// Moves the position only when the fret lies outside it. With effectiveCapo 4 and positionHighFret
// 7, fret 9 gives capo 6 and fret 2 gives capo 2; frets 4 to 7 change nothing.
void VQGLocalCtrlModule::followHand (int fret)
{
    if (fret > positionHighFret)
        setCapo (fret + effectiveCapo - positionHighFret);
    else if (fret < effectiveCapo)
        setCapo (fret);
}

// Finds a sample for a string tuned down while keeping the pitch, key plus transpose. Higher frets
// use the sample from a lower fret, low frets resample their own. Strings at or above normal
// tuning only get their shown place.
void VQGLocalCtrlModule::applyDetune (GuitarNote& note) const
{
    note.shownString = note.string;
    note.shownFret = note.fret;

    const int t = tuner (note.string);
    if (t >= 0)
        return;

    const int a = note.articulation;
    const int m = (inRange (a, 15, 20) || inRange (a, 48, 53)) ? 3
                  : ((inRange (a, 54, 59) || inRange (a, 67, 72) || inRange (a, 87, 92)) ? 4 : 2);

    // Too low to move down the neck. With t = -2, fret 1 and key 39, transpose becomes -2 and key
    // 41, which still sounds as 39.
    if (note.fret < m)
    {
        note.transpose = t;
        note.key -= t;
        return;
    }

    // With t = -2, fret 7 plays the sample of fret 5. At fret m itself only one fret is available,
    // so the other semitone is resampled: fret 2 with key 40 becomes fret 1, key 41, transpose -1.
    if (note.fret > m)
        note.fret += t;
    else if (t == -2)
    {
        note.transpose = -1;
        note.fret -= 1;
    }
    else
        note.fret -= 1;

    note.key -= note.transpose;
}

// Varies repeated notes by borrowing the sample of a neighbouring fret and resampling it back, so
// key plus transpose stays the same. Open strings are left out. The shown fret is not touched.
void VQGLocalCtrlModule::applyCyclePlus (GuitarNote& note)
{
    const int f = note.fret;
    if (f <= 0 || f > 20 || note.string < 0 || note.string > 5)
        return;

    const int a = note.articulation;
    const int family = cycleFamily (a);
    // The lowest and highest fret at which the family is borrowed in both directions lie strictly
    // between lo and hi; at the edges only one neighbour is used.
    const int lo = (inRange (a, 54, 59) || inRange (a, 67, 72) || inRange (a, 87, 92)) ? 2 : 1;
    const int hi = (inRange (a, 21, 26) || inRange (a, 48, 53)) ? 19 : 20;
    const int alternatives = (lo < f && f < hi) ? 3 : 2;

    // Counted by the fret as it arrived, not the borrowed one, so each place on the neck keeps its
    // own cycle.
    int& c = cycleCounters[family][note.string][f];

    if (c > 0)
    {
        // Fret 7 of a sustain plays the samples of frets 7, 6, 8 and then 7 again. Fret 20
        // alternates between 20 and 19, fret 1 between 1 and 2.
        if (f >= hi || (c == 1 && alternatives == 3))
        {
            note.key -= 1;
            note.transpose += 1;
            note.fret -= 1;
        }
        else if (f <= lo || (c == 2 && alternatives == 3))
        {
            note.key += 1;
            note.transpose -= 1;
            note.fret += 1;
        }
    }

    c = (c + 1) % alternatives;
}


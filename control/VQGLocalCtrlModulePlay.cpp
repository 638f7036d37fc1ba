// Playing and stopping string notes: what happens on the guitar once a note has its string,
// fret and articulation, and how a released key finds its note again.

#include "engine/GuitarArticulations.h"
#include "control/VQGLocalCtrlModule.h"

#include "engine/VTSamplerEngine.h"
#include "parameters/VTParameterList.h"
#include "parameters/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
bool inRange (int v, int lo, int hi) noexcept { return v >= lo && v <= hi; }

// Articulation codes come in runs of six, one code per string, built as a top value minus the
// string: 20 - s gives 15 to 20 for strings 5 down to 0. The range 15 to 26 therefore holds two
// runs, 20 - s and 26 - s.
bool isLegato (int a) noexcept { return inRange (a, 15, 26) || inRange (a, 48, 53) || inRange (a, 67, 72); }
bool isHammerOrPull (int a) noexcept { return inRange (a, 15, 26); }
bool hasFretSound (int a) noexcept { return inRange (a, 98, 103) || inRange (a, 27, 32); }

bool takesResonance (int a) noexcept
{
    return inRange (a, 15, 32) || inRange (a, 48, 53) || inRange (a, 67, 72) || inRange (a, 87, 92) || inRange (a, 98, 103);
}

bool makesStrokeNoise (int a) noexcept
{
    return inRange (a, 27, 32) || inRange (a, 81, 86) || inRange (a, 87, 92) || inRange (a, 98, 103);
}

// Notes in these ranges start no release noise when their string falls silent;
// updateStacksOnNoteOff and generatorStop both ask.
bool quietOnRelease (int a) noexcept
{
    return inRange (a, 54, 59) || inRange (a, 61, 66) || inRange (a, 81, 86);
}

/** The fret-sound copy of a note: articulation 5 - s at the note's fret, at most 17 (the
    key lowered by the excess). */
GuitarEvent fretSoundOf (const GuitarEvent& note)
{
    // The type and velocity are copied too, so stopNote can pass an already typed stop event and
    // get the matching stop for the fret sound. A note at fret 20 with key 64 becomes fret 17 with
    // key 61.
    GuitarEvent fs = note;
    fs.articulation = 5 - note.string;
    if (fs.fret > 17)
    {
        fs.key -= fs.fret - 17;
        fs.fret = 17;
    }
    fs.shown = false;
    fs.midiOnly = false;
    fs.hasCompanion = false;
    fs.preassigned = true;
    return fs;
}

// The resonance that sounds beside a note, in the run 40 to 45. Key and type come from the source
// event, so the same function builds both the start and the later stop.
GuitarEvent companionOf (const GuitarEvent& note)
{
    GuitarEvent c = note;
    c.articulation = 45 - note.string;
    c.shown = false;
    c.midiOnly = false;
    c.hasCompanion = false;
    c.preassigned = true;
    return c;
}
} // namespace

// =============================================================================================
// Playing
// =============================================================================================

bool VQGLocalCtrlModule::playOnString (GuitarNote& note)
{
    const int capo = paramInt (params::capo);
    const int playMode = paramInt (params::playMode);
    const bool holdPedal = paramOn (params::holdPedal);
    const bool strumMode = isStrumMode();
    auto* voices = engine != nullptr ? engine->getVoices() : nullptr;

    // 1. Bend and vibrato. Unless poly bending is on, one fretted note at a time bends.
    const bool regular = isRegularArticulation (note.articulation);
    note.followsBend = regular;
    note.followsModulation = regular;

    if (! paramOn (params::polyBender))
    {
        // A note at or below the capo fret is an open string, which has no finger to bend it.
        if (note.fret <= capo)
            note.followsBend = false;
        else
        {
            const bool benderAtRest = std::abs (getParam (params::pitchBend)) <= 0.01f;
            for (auto& p : soundingNotes)
            {
                if (! p.followsBend)
                    continue;

                // The lower string number wins, and only while the bender rests, so a bend in
                // progress is not handed over. With string 2 following, a new note on string 1
                // takes over, while one on string 4 stays unbent.
                if (benderAtRest && note.followsBend && p.string >= note.string)
                {
                    if (voices != nullptr)
                    {
                        // The resonance has its own voice under articulation 45 - string and must
                        // let go of the bender as well, or it would drift away from its note.
                        voices->stopFollowingBend (p.key, p.articulation);
                        voices->stopFollowingBend (p.key, 45 - p.string);
                    }
                    p.followsBend = false;
                }
                else
                {
                    note.followsBend = false;
                }
            }
        }
    }

    // 2. A new note ends the repeat.
    releaseRepeatNotes();
    repeatNotes.clear();

    // 3. Detuned strings.
    applyDetune (note);

    // 4. The last stopped note rings under the pedal: choke it again on its string.
    const int previousStoppedKey = lastStoppedNote.key;
    // The type doubles as a flag: stopNote sets it to noteStart, so none means nothing has been
    // stopped yet. The key is saved beforehand because step 8 overwrites lastStoppedNote and step
    // 10 still needs the earlier value. In play mode 2 the string does not matter.
    if (lastStoppedNote.type != GuitarEvent::none && lastStoppedNote.string >= 0
        && ((lastStoppedNote.shownString == note.shownString && ! strumMode && holdPedal && playMode == 0) || playMode == 2))
    {
        GuitarEvent again = lastStoppedNote;
        again.type = GuitarEvent::choke;
        again.preassigned = true;
        sendDirect (again);
    }

    // 5. Under the pedal or in a strum, the string's other notes stop.
    if ((holdPedal || note.strumVoice) && voices != nullptr)
        voices->chokeStringVoices (note.string, note.key);

    // 6. Cycle Plus.
    if (paramOn (params::cyclePlus))
        applyCyclePlus (note);

    // 7. Pending release noises on this string stop.
    if (note.shownString >= 0 && note.shownString <= 5)
        removeClock (stringDelays[(size_t) note.shownString]);
    // One slot serves all strings, so this fret release noise is cancelled whichever string the
    // new note uses.
    removeClock (sharedDelay);

    // 8. The note already on the string stops, or becomes a legato.
    int stoppedKey = -1;
    // Play mode 1 leaves earlier notes on the string sounding.
    if (playMode != 1)
    {
        // Play mode 2 ends the oldest sounding note whatever its string; the other modes look only
        // at the new note's string.
        const int idx = playMode == 2 ? (soundingNotes.empty() ? -1 : 0)
                                      : soundingNotes.findFirst ([&note] (const GuitarNote& q) { return q.shownString == note.shownString; });
        if (idx >= 0)
        {
            // Copied because the entry is erased below while the old note's key is still needed.
            const GuitarNote old = soundingNotes[idx];
            const int autoLegato = paramInt (params::autoLegato);
            const int s = note.string;

            if (old.shownFret != note.shownFret && ! note.strummed && (playMode == 0 || playMode == 3 || playMode == 4)
                && autoLegato != 0 && playModeCode != slideGuitar && ! isLegato (note.articulation))
            {
                const bool up = old.shownFret < note.shownFret;
                if (autoLegato == 2)
                {
                    // A slide needs a finger on the string throughout, so the lower of the two
                    // frets must be above 0. From fret 0 up to 5 the articulation stays as it was.
                    if ((up && old.shownFret > 0) || (! up && note.shownFret > 0))
                    {
                        note.articulation = up ? 72 - s : 53 - s;
                        note.velocity = old.velocity;
                        // The hand position moves by the distance of the slide: at position 5,
                        // going from fret 5 to fret 7 gives 7.
                        setCapo (lastAppliedCapo + note.fret - old.shownFret);
                    }
                }
                else
                {
                    note.articulation = up ? 20 - s : 26 - s;
                }

                // The note returns to the fret it is shown at, folding the transposition into the
                // key: key 62 with transpose 2 becomes key 64 with transpose 0. Detuning is
                // applied again because it was worked out for the former key. This also happens
                // when the slide above was refused.
                note.fret = note.shownFret;
                note.key += note.transpose;
                note.transpose = 0;
                applyDetune (note);
            }

            // Tested after the articulation may have been changed above, so an automatic legato
            // also chokes the old note instead of letting it ring off.
            const int type = (holdPedal || old.strummed || isLegato (note.articulation) || strumMode)
                                 ? GuitarEvent::choke : GuitarEvent::release;

            if (isHammerOrPull (note.articulation))
            {
                note.attackTime = 10.0f;
                if (engine != nullptr)
                    engine->forEachActiveVoice (1, 25.0f, old.key, 6, -1.0f);
            }

            // No fret sound is passed on here. The stopped key is kept so that step 10 can tell a
            // repeated key from a finger landing on a new fret.
            stopNote (old, type, old.velocity, false);
            stoppedKey = old.key;
            soundingNotes.erase (idx);
        }
    }

    // 9. String resonance, while voices are left.
    const int activeVoices = voices != nullptr ? voices->getActiveVoiceCount() : 0;
    // Two voices must be free, one for the resonance and one for the note itself. With a limit of
    // 64, the resonance starts at 62 active voices but not at 63.
    if (takesResonance (note.articulation) && activeVoices < paramInt (params::maxVoices) - 1)
    {
        GuitarEvent c = companionOf (note);
        c.type = GuitarEvent::noteStart;
        sendDirect (c);
        // stopNote stops the resonance only when this flag is set, so it has to be in place before
        // the note enters the list.
        note.hasCompanion = true;
    }

    // 10. Fret sound (the finger landing on the fret), not for a repeated key.
    if (hasFretSound (note.articulation) && note.fret > 0 && ! note.strummed && paramOn (params::fretSound)
        && note.key != previousStoppedKey && note.key != stoppedKey)
    {
        GuitarEvent fs = fretSoundOf (note);
        fs.type = GuitarEvent::noteStart;
        sendDirect (fs);
    }

    // 11. The note sounds.
    note.shown = true;
    // The bend flags, articulation and companion flag are final by now. Later stops and bend
    // searches read them from the list entry, so changes made after this point would be missed.
    // Unlike the resonance and the fret sound, the note is not sent in this method.
    lastPlayedNote = note;
    appendSounding (note);
    lightCell (note);

    // 12. Two notes struck together by hand get one stroke noise.
    if (playModeCode != legatoSlide && playModeCode != hammerOn && ! strumMode && playMode != 1
        && soundingNotes.size() == 2 && msSinceLastNoteStart() < 9.0 && makesStrokeNoise (note.articulation)
        && paramOn (params::strokeNoise))
    {
        // The size of 2 counts the note just added. The key cycles through 93, 94, 95 and 96, then
        // starts again at 93.
        const int key = 93 + strokeNoiseCount;
        strokeNoiseCount = (strokeNoiseCount + 1) % 4;
        handleNoteOnAsMessage (key, note.velocity);
    }

    return true;
}

// New entries go to the back, so index 0 is the oldest. It is stopped before it is erased because
// stopNote reads the entry itself.
void VQGLocalCtrlModule::appendSounding (const GuitarNote& note)
{
    // A full list gives up its oldest note audibly rather than forgetting it.
    if (soundingNotes.full())
    {
        stopNote (soundingNotes[0], GuitarEvent::release, soundingNotes[0].velocity, true);
        soundingNotes.erase (0);
    }
    soundingNotes.push_back (note);
}

// Harmonics live in their own list, apart from soundingNotes, and do not end a fretted note on the
// same string. Without poly bending a harmonic never takes the bender from a sounding note; it
// simply goes without.
void VQGLocalCtrlModule::playHarmonic (GuitarNote& note)
{
    const int capo = paramInt (params::capo);
    const bool regular = isRegularArticulation (note.articulation);
    note.followsBend = regular;
    note.followsModulation = regular;

    if (! paramOn (params::polyBender))
    {
        if (note.fret <= capo)
            note.followsBend = false;
        else
            for (const auto& p : soundingNotes)
                if (p.followsBend)
                    note.followsBend = false;
    }

    releaseRepeatNotes();
    repeatNotes.clear();

    // Only the same string, fret and transposition count as a repeat, so different harmonics on
    // one string can ring together.
    const int idx = harmonicNotes.findFirst ([&note] (const GuitarNote& h)
    {
        return h.shownString == note.shownString && h.shownFret == note.shownFret && h.transpose == note.transpose;
    });
    if (idx >= 0)
    {
        stopNote (harmonicNotes[idx], GuitarEvent::choke, harmonicNotes[idx].velocity, false);
        harmonicNotes.erase (idx);
    }

    if (harmonicNotes.full())
    {
        stopNote (harmonicNotes[0], GuitarEvent::release, harmonicNotes[0].velocity, false);
        harmonicNotes.erase (0);
    }

    lastPlayedNote = note;
    harmonicNotes.push_back (note);
    lightCell (note);
}

// =============================================================================================
// Stopping
// =============================================================================================

int VQGLocalCtrlModule::releaseVelocityFor (const GuitarNote& note, int noteOffVelocity) const noexcept
{
    if (paramOn (params::autoOffVelocity))
        return note.velocity;
    // A release is never louder than its note: a note played at 60 and released at 90 gives 60,
    // released at 20 gives 20.
    return std::min (noteOffVelocity, note.velocity);
}

// Sends the stop and remembers the note but leaves the lists alone; callers erase the entry
// themselves. That lets stopEverything walk a list while stopping its notes.
void VQGLocalCtrlModule::stopNote (const GuitarNote& note, int type, int velocity, bool withFretSound)
{
    GuitarEvent e = note;
    e.type = type;
    e.velocity = velocity;
    e.preassigned = true;

    // Kept for the next playOnString, which may choke this note again under the pedal and skips
    // the fret sound for a repeated key.
    lastStoppedNote = note;
    lastStoppedNote.type = GuitarEvent::noteStart; // marks it as a real note
    unlightCell (note);
    sendDirect (e);

    // Built from the stop event rather than the note, so the resonance gets the same type and
    // velocity.
    if (note.hasCompanion)
        sendDirect (companionOf (e));

    if (withFretSound && hasFretSound (note.articulation) && note.fret > 0 && ! note.strummed && paramOn (params::fretSound))
        sendDirect (fretSoundOf (e));
}

// The lists are cleared only after both loops have read them. The string stacks are emptied
// without a sound of their own, so no release noises start from here.
void VQGLocalCtrlModule::stopEverything (bool choke)
{
    const int type = choke ? GuitarEvent::choke : GuitarEvent::release;

    for (const auto& note : soundingNotes)
        stopNote (note, type, note.velocity, true);
    for (const auto& note : harmonicNotes)
        stopNote (note, type, note.velocity, false);

    soundingNotes.clear();
    harmonicNotes.clear();
    for (auto& stack : stringStacks)
        stack.clear();
    unlightAllCells();
    slideShape.clear();
    resetSlideShapeRange();
    returnMode();
}

// Schedules the string's own noise, articulation 34 to 39, 10 ms ahead. Each string has one slot,
// which playOnString clears when a new note arrives, so a quick repeat makes no noise in between.
void VQGLocalCtrlModule::startReleaseNoise (const GuitarNote& note, int velocity)
{
    const int s = note.string;
    if (s < 0 || s > 5)
        return;

    auto& delay = stringDelays[(size_t) s];
    delay.event = note;
    delay.event.type = GuitarEvent::noteStart;
    delay.event.articulation = 39 - s;
    delay.event.velocity = velocity;
    delay.event.shown = false;
    delay.event.midiOnly = false;
    delay.event.hasCompanion = false;
    delay.event.preassigned = true;
    startMillisecondClock (delay, 10.0, false);
}

// The noise of the hand leaving the neck, articulation 6 to 11, comes 50 ms later and so follows
// the 10 ms string noise. The key and transposition are zeroed because it has no pitch.
void VQGLocalCtrlModule::startFretReleaseNoise (const GuitarNote& note, int velocity)
{
    const int s = note.string;
    if (s < 0 || s > 5)
        return;

    sharedDelay.event = note;
    sharedDelay.event.type = GuitarEvent::noteStart;
    sharedDelay.event.articulation = 11 - s;
    sharedDelay.event.key = 0;
    sharedDelay.event.transpose = 0;
    sharedDelay.event.velocity = velocity;
    sharedDelay.event.shown = false;
    sharedDelay.event.midiOnly = false;
    sharedDelay.event.hasCompanion = false;
    sharedDelay.event.preassigned = true;
    startMillisecondClock (sharedDelay, 50.0, false);
}

// Handles a released key in a fixed order: harmonic, running slides, sounding notes, string
// stacks, slide shape. A harmonic ends the search, so the later steps are then skipped. The capo
// is added first because the stored pitches include it: key 60 with capo 2 looks for 62.
void VQGLocalCtrlModule::hostNoteOff (int n, int r, int channel)
{
    const int target = n + paramInt (params::capo);

    // 1. A harmonic.
    const int h = harmonicNotes.findFirst ([target] (const GuitarNote& q) { return q.soundingNote() == target; });
    if (h >= 0)
    {
        const GuitarNote note = harmonicNotes[h];
        stopNote (note, GuitarEvent::release, releaseVelocityFor (note, r), false);
        harmonicNotes.erase (h);
        requestUpdate (updates::soundingStrings);
        return;
    }

    // A slide still running towards this key ends with it: the key is up, nothing may keep
    // sounding new frets.
    for (auto& smoother : slideSmoothers)
        if (smoother.requestedNote == target && engine != nullptr && engine->isGeneratorRunning (&smoother))
        {
            // Fret -1 means no target, which generatorStop can never match since it asks for frets
            // from 0 up.
            smoother.targetFret = -1;
            removeClock (smoother);
        }

    // 2. The sounding notes of this key.
    const bool guitarMode = midiGuitarMode();
    // The index advances only past notes that stay, because an erase moves the next note into the
    // same place.
    for (int i = 0; i < soundingNotes.size();)
    {
        const GuitarNote note = soundingNotes[i];
        // In guitar mode each string has its own channel, so the same pitch on two strings is told
        // apart by channel. A note whose pitch differs from its key is still found by the
        // requested note.
        const bool byPitch = note.soundingNote() == target && (! guitarMode || channelOfString (note.shownString) == channel);

        if (! byPitch && note.requestedNote != target)
        {
            ++i;
            continue;
        }

        const bool slideOut = inRange (note.articulation, 61, 66);
        // Must be read before the erase below, while this note is still counted.
        const bool onlyNote = soundingNotes.size() == 1;
        const int rv = releaseVelocityFor (note, r);
        stopNote (note, GuitarEvent::release, rv, true);
        soundingNotes.erase (i);

        if (slideOut && onlyNote)
        {
            // The hand leaving the string after a slide-out: a fret release noise, not a note
            // (no MIDI: it has no pitch of its own).
            GuitarEvent e = note;
            e.type = GuitarEvent::noteStart;
            e.articulation = 11 - note.string;
            e.key = 0;
            e.transpose = 0;
            e.velocity = rv;
            e.shown = false;
            e.midiOnly = false;
            e.hasCompanion = false;
            e.preassigned = true;
            sendDirect (e);
        }
    }

    // 3. String stacks.
    updateStacksOnNoteOff (target, r);

    // 4. The slide shape forgets the note.
    bool shapeChanged = false;
    // Runs after the stacks because a return to an earlier note may have put that note into the
    // shape in place of the released one.
    for (int i = 0; i < slideShape.size();)
    {
        if (slideShape[i].requestedNote == target)
        {
            slideShape.erase (i);
            shapeChanged = true;
        }
        else
            ++i;
    }
    if (shapeChanged && ! slideShape.empty())
        recomputeShapeRange();

    requestUpdate (updates::soundingStrings);
}

// Each match falls into one of three cases: a note below the top is dropped, a last or non-legato
// top is taken off with its noises, and a legato top gives way to the note beneath. The sounding
// entry was already stopped by hostNoteOff.
void VQGLocalCtrlModule::updateStacksOnNoteOff (int target, int r)
{
    // The noises follow the note's release velocity (its own velocity under Auto Off
    // Velocity), so a keyboard's velocity-0 note-off still lets the string ring off audibly.
    const bool holdPedal = paramOn (params::holdPedal);
    const bool legatoCode = playModeCode == legatoSlide || playModeCode == hammerOn;
    bool released = false;
    GuitarNote lastReleased;
    int lastReleasedVelocity = 0;

    for (int s = 0; s < 6; ++s)
    {
        auto& stack = stringStacks[(size_t) s];

        for (int i = 0; i < stack.size();)
        {
            const GuitarNote top = stack[i];
            if (top.soundingNote() != target && top.requestedNote != target)
            {
                ++i;
                continue;
            }

            if (i < stack.size() - 1)
            {
                stack.erase (i); // below the top: dropped silently
                continue;
            }

            if (stack.size() == 1 || shapeReset || ! legatoCode)
            {
                lastReleased = top;
                lastReleasedVelocity = releaseVelocityFor (top, r);
                released = true;
                stack.erase (i);

                // The noise needs an empty string, no pedal, a release velocity of at least 1 and
                // a fretted note. An open string has no finger to lift.
                if (stack.empty() && ! (holdPedal || lastReleasedVelocity < 1 || top.shownFret < 1 || top.strumOpen || quietOnRelease (top.articulation)))
                    startReleaseNoise (top, lastReleasedVelocity);
                continue;
            }

            // Legato: the earlier note on this string sounds again, pulled off or slid back.
            stopNote (top, GuitarEvent::choke, top.velocity, false);

            // The move back reverses the legato that brought the top note: a slide up
            // returns as a slide down, a hammer-on as a pull-off, and the other way round.
            GuitarNote below = stack[i - 1];
            // On string 2 a hammered top note has articulation 18, inside 15 to 20, so the lower
            // note returns with 26 - 2 = 24. A top note outside the legato ranges leaves the lower
            // note's articulation as it was.
            const int a = top.articulation;
            const int bs = below.string;
            if (inRange (a, 67, 72))
                below.articulation = 53 - bs;
            else if (inRange (a, 48, 53))
                below.articulation = 72 - bs;
            else if (inRange (a, 15, 20))
                below.articulation = 26 - bs;
            else if (inRange (a, 21, 26))
                below.articulation = 20 - bs;
            below.velocity = top.velocity;
            // No resonance is started for the returning note, so a later stop must not look for
            // one.
            below.hasCompanion = false;
            below.type = GuitarEvent::noteStart;
            below.preassigned = true;
            below.shown = true;

            if (followPosition && ! top.strummed)
            {
                if (playModeCode == hammerOn)
                {
                    // Hammering moves the hand only when the fret lies outside its reach. With the
                    // position at 5 and the high fret at 8, fret 10 gives 10 + 5 - 8 = 7 and fret
                    // 3 gives 3. Sliding always shifts by the distance between the two notes.
                    if (below.shownFret > positionHighFret)
                        setCapo (below.shownFret + effectiveCapo - positionHighFret);
                    else if (below.shownFret < effectiveCapo)
                        setCapo (below.shownFret);
                }
                else
                    setCapo (effectiveCapo + below.shownFret - top.shownFret);
            }

            lastPlayedNote = below;
            const int onString = slideShape.findFirst ([bs] (const GuitarNote& q) { return q.shownString == bs; });
            if (onString >= 0)
                slideShape[onString] = below;
            else
                slideShape.push_back (below);

            // The top note's sounding entry (if a generator kept one) gives way to the note below.
            const int sounding = soundingNotes.findFirst ([&top] (const GuitarNote& q)
            {
                return q.shownString == top.shownString && q.shownFret == top.shownFret;
            });
            // Erased before the lower note is added, which frees a place and keeps a full list
            // from giving up its oldest note.
            if (sounding >= 0)
                soundingNotes.erase (sounding);

            appendSounding (below);
            lightCell (below);
            sendDirect (below);

            // Written back so that the next return on this string reverses the new articulation.
            stack[i - 1] = below;
            stack.erase (i);
        }
    }

    const bool allEmpty = std::all_of (stringStacks.begin(), stringStacks.end(), [] (const auto& st) { return st.empty(); });
    if (! allEmpty)
        return;

    returnMode();

    // The released flag guards against a key-up that matched nothing while the stacks were already
    // empty. This noise comes once, when the whole hand is off, not once per string.
    if (released && ! holdPedal && paramOn (params::fretSound) && lastReleasedVelocity > 0 && ! lastReleased.strummed
        && ! inRange (lastReleased.articulation, 54, 59))
        startFretReleaseNoise (lastReleased, lastReleasedVelocity);
}

// Stops one note named by string and capo-relative fret. It leaves the string stacks alone and
// judges by soundingNotes whether the hand has left the strings.
void VQGLocalCtrlModule::generatorStop (GuitarEvent& event)
{
    const int s = event.string;
    if (s < 0 || s > 5)
        return;

    int f = event.fret;

    // A slide still heading for this fret ends where it has got to.
    auto& smoother = slideSmoothers[(size_t) s];
    if (f >= 0 && smoother.targetFret == f)
    {
        smoother.targetFret = -1;
        // The current fret is one step ahead of the fret that sounds: sliding up with the current
        // fret at 6, the note to stop is at 5.
        f = smoother.upward ? smoother.currentFret - 1 : smoother.currentFret + 1;
        removeClock (smoother);
    }

    // Shown fret numbers include the capo, while event frets count from it.
    const int absolute = f + paramInt (params::capo);
    const int type = event.type == GuitarEvent::choke ? GuitarEvent::choke : GuitarEvent::release;

    const int h = harmonicNotes.findFirst ([s, absolute] (const GuitarNote& q) { return q.shownString == s && q.shownFret == absolute; });
    if (h >= 0)
    {
        const GuitarNote note = harmonicNotes[h];
        // A negative event velocity stands for the note's own.
        stopNote (note, type, releaseVelocityFor (note, event.velocity >= 0 ? event.velocity : note.velocity), false);
        harmonicNotes.erase (h);
        return;
    }

    const int idx = soundingNotes.findFirst ([s, absolute] (const GuitarNote& q) { return q.shownString == s && q.shownFret == absolute; });
    if (idx < 0)
        return;

    const GuitarNote note = soundingNotes[idx];
    const int rv = releaseVelocityFor (note, event.velocity >= 0 ? event.velocity : note.velocity);
    stopNote (note, type, rv, true);
    soundingNotes.erase (idx);

    const bool noneLeft = soundingNotes.empty();
    if (noneLeft)
        returnMode();

    // Strummed notes end without noises, but the play mode has already been reset if this was the
    // last one.
    if (note.strummed)
        return;

    const bool holdPedal = paramOn (params::holdPedal);
    if (! (holdPedal || rv < 1 || note.shownFret < 1 || note.strumOpen || quietOnRelease (note.articulation)))
        startReleaseNoise (note, rv);

    if (noneLeft && ! holdPedal && paramOn (params::fretSound) && rv > 0 && ! inRange (note.articulation, 54, 59))
        startFretReleaseNoise (note, rv);
}

// Slide-in is never returned to: it falls back to sustain, both as the current mode and as the
// remembered one. While shapeReset is set outside strum mode, the legato modes stay as they are.
void VQGLocalCtrlModule::returnMode()
{
    if ((playModeCode == legatoSlide || playModeCode == hammerOn) && (! shapeReset || isStrumMode()))
        setPlayModeCode (returnModeCode == slideIn ? sustain : returnModeCode);
    else if (playModeCode == slideIn)
        setPlayModeCode (sustain);
}

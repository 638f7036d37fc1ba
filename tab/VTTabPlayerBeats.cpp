// What one tab event plays: key switches, strums, notes, note modules and note-offs of one
// beat of the played track (voice 0 only). Audio thread, with the install lock held.

#include "tab/VTTabPlayer.h"

#include "control/VTGeneratorOutput.h"
#include "control/VTStrummer.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"
#include "parameters/ParameterIds.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"
#include "vocabulary/ChordTables.h"

namespace
{
    constexpr int pitchBendParam = params::pitchBend;
    constexpr int vibratoParam = params::vibratoWheel;
    constexpr int strumToggleParam = params::strumToggle;
    constexpr int strumTimeParam = params::strumTime;
    constexpr int strumTimeProportionParam = params::tabStrumTimeProportion;
    constexpr int strumTimeFixedParam = params::tabFixedByStrum;
    constexpr int bendRangeParam = params::bendRange;
    constexpr int detectedChordTypeParam = params::detectedChordType;

    bool hasStroke (const TabBeat* b) noexcept { return b != nullptr && b->effects.strokeDirection != 0; }

    const std::vector<TabNote>& notesOf (const TabBeat& b) noexcept { return b.voices[0].notes; }

    /** The slide fraction of a beat: where in the beat a slide out or an upper slide note
        starts. */
    double slideFraction (const TabBeat& b) noexcept
    {
        // The three branches meet without a jump: 960 ticks give 0.5, 1440 give 0.5 - 480 / 960 *
        // 0.25 = 0.375, and 1920 or more give 0.25. Longer beats thus start their slide later in
        // time but relatively earlier in the beat.
        const int t = b.getTicks();
        if (t <= 960)
            return 0.5;
        if (t < 1920)
            return 0.5 - (t - 960) / 960.0 * 0.25;
        return 0.25;
    }

    // With `liveOnly` false, a dead note on the same string and fret counts as a match too.
    bool beatHasNoteOn (const TabBeat& b, int string, int fret, bool liveOnly) noexcept
    {
        for (const auto& n : notesOf (b))
            if (n.string == string && n.fret == fret && (! liveOnly || ! n.effects.dead))
                return true;
        return false;
    }
}

// Looks ahead in written order from measureIndex and beatIndex, so repeats are not followed. It
// reaches one measure ahead at most: an empty next measure gives null, as does the end of the
// track.
const TabBeat* VTTabPlayer::findNextBeat() const noexcept
{
    if (track == nullptr || measureIndex < 0 || measureIndex >= (int) track->measures.size())
        return nullptr;

    const auto& beats = track->measures[(size_t) measureIndex].beats;
    if (beatIndex + 1 < (int) beats.size())
        return &beats[(size_t) beatIndex + 1];

    if (measureIndex + 1 < (int) track->measures.size())
    {
        const auto& next = track->measures[(size_t) measureIndex + 1].beats;
        return next.empty() ? nullptr : &next.front();
    }
    return nullptr;
}

// `b` must be the beat at the current place, because the successor is found from the indices and
// not from `b`. One tied beat is added at most: a quarter tied to an eighth gives 1.0 + 0.5 = 1.5,
// and a further tied beat is not counted.
double VTTabPlayer::beatLengthWithTiedNext (const TabBeat& b) const noexcept
{
    double length = getTabBeatDuration (b);
    if (const auto* next = findNextBeat(); next != nullptr && next->hasTiedNote)
        length += getTabBeatDuration (*next);
    return length;
}

// Each list is emptied even when tie starts are spared, so a spared note keeps sounding but is no
// longer tracked here as let-ring.
void VTTabPlayer::stopLetRingNotes (bool keepTieStarts)
{
    for (auto& list : letRingNotes)
    {
        for (int k = 0; k < list.count; ++k)
            if (! keepTieStarts || ! list.notes[(size_t) k]->isTieStart)
                stopTabNote (*list.notes[(size_t) k]);
        list.clear();
    }
}

//==============================================================================
void VTTabPlayer::playBeat()
{
    // `beat` must be set by the caller; `lastBeat` may be null and is tested wherever it is used.
    const TabBeat& b = *beat;
    const bool stroke = hasStroke (&b);

    // Let-ring ends at the measure change, tie starts included.
    if (measureIndex != lastMeasureIndex)
        stopLetRingNotes (false);

    // A tied beat continues the previous sound, so resetting bend and vibrato here would cut a
    // curve that runs across the tie. 0.5 is the middle of the bend parameter's range.
    if (! b.hasTiedNote && ! restartPending)
    {
        setParameterNormalised (pitchBendParam, 0.5f);
        setParameter (vibratoParam, 0.0f);
        // The tied case is needed because a tied beat skips this block: after stroke, tied beat,
        // plain beat, the toggle is still on and the plain beat has to clear it through
        // `hasTiedNote`.
        if ((hasStroke (lastBeat) || (lastBeat != nullptr && lastBeat->hasTiedNote)) && ! stroke)
            setParameter (strumToggleParam, 0.0f);
    }

    if (! b.hasNotesInVoiceZero())
    {
        if (b.hasTiedNote || restartPending)
            return;

        if (hasStroke (lastBeat) && ! stroke)
            sendKey (0x90, 92, 30);

        // After a rest the next note must not be taken for a hammer or slide target. slideType can
        // stay, since it is not read while `slide` is false.
        for (auto& state : stringState)
            state.hammer = state.slide = false;
        stopLetRingNotes (true);
        return;
    }

    for (const auto& note : notesOf (b))
    {
        if (note.effects.dead || note.string < 1 || note.string > 6)
            continue;

        // Tab strings count from 1 at the highest, while the arrays start with the lowest: string
        // 6 maps to index 0 and string 1 to index 5.
        const int s = 6 - note.string;
        auto& ring = letRingNotes[(size_t) s];
        const auto& last = stringState[(size_t) s];
        // A new note on a ringing string chokes the old one before it starts itself. After a
        // hammer or slide, or for a tied note, the ring goes on and the list may grow; entry 0
        // stays the oldest note, and its fret is the one choked.
        if (ring.count > 0 && ! last.hammer && ! last.slide && ! note.tie)
        {
            auto choke = makeNoteEvent (GuitarEvent::choke, note.string, getCapo() + ring.notes[0]->fret, -1);
            sendEvent (choke);
            ring.clear();
        }
        if (note.effects.letRing)
            ring.add (&note);
    }

    // The key switches have to reach the engine before the notes they apply to.
    playBeatEvents (b);

    if (stroke)
        playStrum (b);
    else
        playPlainNotes (b);

    // Stored only after the notes have been played, because decideNoteStart needs the state left
    // by the earlier note. A string without a note in this beat keeps its state until its next
    // note or a rest.
    for (const auto& note : notesOf (b))
    {
        if (note.string < 1 || note.string > 6)
            continue;
        auto& state = stringState[(size_t) (6 - note.string)];
        state.hammer = note.effects.hammer;
        state.slide = note.effects.slide;
        state.slideType = note.effects.slideType;
    }
}

void VTTabPlayer::playBeatEvents (const TabBeat& b)
{
    // A tied beat sends no key switches, so the note still held is not disturbed. Otherwise key 24
    // goes first and the keys for the beat's effects follow it.
    if (! b.hasTiedNote)
    {
        vgk::pressKey (links.engine, 24, 80);
        if (b.hasSlide && b.slideType == 4)
        {
            vgk::emitReleaseAll (links.engine);
            sendKey (0x90, 27, 80);
        }
        if (b.hasHarmonic)
            sendKey (0x90, 25, 80);
        if (b.hasPalmMute)
            vgk::pressKey (links.engine, 26, 80);
    }

    // The interval is one 1200th of the length including a tied successor, so the curve stretches
    // over both beats: 1.5 quarter notes give 0.00125.
    const double bendInterval = beatLengthWithTiedNext (b) / 1200.0;

    if (b.effects.tremoloBar.present)
    {
        // The bar module carries only a pointer to the curve inside the song, with no string or
        // fret of its own.
        TabModuleNote bar;
        bar.bendPoints = &b.effects.tremoloBar.points;
        addBendModule (bar, bendInterval);
    }

    if (b.effects.vibrato)
        setParameter (vibratoParam, 1.0f);

    // Delay from the beat's start in quarter notes. A plain quarter gives 1.0 * 0.5 = 0.5 and a
    // plain half 2.0 * 0.25 = 0.5.
    const double u = getTabBeatDuration (b) * slideFraction (b);

    if (b.hasSlide && b.slideType == 2)
    {
        TabModuleNote slideOut;
        slideOut.slideType = 2;
        addNoteModule (slideOut, true, u);
    }

    const int capo = getCapo();
    for (const auto& note : notesOf (b))
    {
        const auto& e = note.effects;
        if (e.bend.present)
            addBendModule (TabModuleNote::of (note), bendInterval);
        if (e.vibrato)
            setParameter (vibratoParam, 1.0f);
        // Adds a short upper note near the slide. Without a capo, fret 5 leads to fret 9, and fret
        // 17 is limited to 20. For a plain quarter, where u is 0.5, it starts at 0.6 and is
        // stopped at 0.7.
        if (e.slide && e.slideType == 3 && note.fret > 0 && note.fret + capo < 20)
        {
            TabModuleNote upper;
            upper.string = note.string;
            upper.velocity = note.velocity;
            upper.fret = (20 - capo - note.fret < 4) ? 20 : note.fret + 4;
            upper.slideType = 3;
            addNoteModule (upper, true, u + 0.1);
            addNoteModule (upper, false, u + 0.2);
        }
    }
}

void VTTabPlayer::playStrum (const TabBeat& b)
{
    const auto& notes = notesOf (b);

    // Chokes the previous chord only if a string used in both beats changes its fret. One let-ring
    // note in the previous beat is enough to suppress the choke for all strings.
    if (! restartPending && lastBeat != nullptr && (lastBeat->hasTiedNote || hasStroke (lastBeat)))
    {
        bool moved = false, ringing = false;
        for (const auto& p : notesOf (*lastBeat))
        {
            ringing = ringing || p.effects.letRing;
            for (const auto& n : notes)
                moved = moved || (n.string == p.string && n.fret != p.fret);
        }
        if (moved && ! ringing)
            vgk::emitChokeAll (links.engine);
    }

    // Stays on until playBeat meets a later untied beat without a stroke.
    setParameter (strumToggleParam, 1.0f);

    // The strummer plays the shape on the bare neck, so the capo goes into every fret, as
    // it does for single notes.
    const int capo = getCapo();
    FretShape frets;
    frets.fill (mutedFret);
    int velocitySum = 0;
    for (const auto& n : notes)
    {
        // Dead and tied notes leave their string muted in the shape, yet their velocity still
        // enters the average below.
        if (! n.effects.dead && ! n.tie && n.string >= 1 && n.string <= 6)
            frets[(size_t) (6 - n.string)] = n.fret + capo;
        velocitySum += humaniseVelocity (n.velocity);
    }
    const int velocity = notes.empty() ? 0 : velocitySum / (int) notes.size();

    if (links.strummer != nullptr)
    {
        GuitarChord chord;
        chord.set (userChordType, 0);
        chord.frets = frets;
        links.strummer->getOwnChord() = chord;
    }
    setParameter (detectedChordTypeParam, (float) userChordType);

    if (getParameterValue (strumTimeFixedParam) < 0.5f)
    {
        // A stroke value of 0 or less counts as 64, a tempo of 0 or less as 120: both divide.
        const int strokeValue = b.effects.strokeValue > 0 ? b.effects.strokeValue : 64;
        const double tempo = links.parameters != nullptr && links.parameters->hostTempo > 0.0 ? links.parameters->hostTempo : 120.0;
        // The stroke's note value is turned into seconds and scaled by a percentage: value 16 at
        // tempo 120 is 0.25 / 2 = 0.125, and 50 percent makes it 0.0625. The result is used as a
        // normalised position, hence the limit to 0..1. Value 64 bypasses the tempo.
        const double u = strokeValue == 64 ? 0.012
                                           : 4.0 / strokeValue / (tempo / 60.0) * getParameterValue (strumTimeProportionParam) / 100.0;
        setParameterNormalised (strumTimeParam, (float) juce::jlimit (0.0, 1.0, u));
    }

    bool anyString = false;
    for (const int f : frets)
        anyString = anyString || f != mutedFret;

    // With nothing but dead or tied notes there is no shape to strum, so a single key stands in
    // and neither the strummer nor the controller is told.
    if (! anyString)
    {
        sendKey (0x90, 77, velocity);
        return;
    }

    const bool down = b.effects.strokeDirection == 2;
    // Read back after the assignment above, so that a time derived from the stroke is already in
    // effect.
    const float strumTime = getParameterValue (strumTimeParam);
    if (links.strummer != nullptr)
    {
        // The strum is set up before the engine receives the generator that will run it.
        links.strummer->startStrum (down ? VTStrummer::downBass : VTStrummer::up, false,
                                    b.effects.popping ? 127 : velocity, strumTime < 300.0f, false, true);
        if (links.engine != nullptr)
        {
            const double* hostStep = moduleStep();
            // The fallback matches tempo 120: two beats per second are 0.002 per millisecond. The
            // interval passed below is at least 1.0, so a strum time of 0 cannot give a zero
            // interval.
            const double perMs = links.parameters != nullptr ? links.parameters->beatsPerMillisecond : 0.002;
            links.engine->addGenerator (links.strummer, std::max (1.0, (double) strumTime), perMs, hostStep,
                                        clockStart(), true, false);
        }
    }
    if (links.controller != nullptr)
        links.controller->requestUpdate (down ? updates::strokeDown : updates::strokeUp);
}

void VTTabPlayer::playPlainNotes (const TabBeat& b)
{
    const auto& notes = notesOf (b);

    if (b.hasDeadNote)
    {
        const int v = humaniseVelocity (b.deadNoteVelocity);
        // One key serves the whole beat, however many dead notes it has. Successive beats rotate
        // through 93 to 96: beat index 5 gives 94.
        int key = 93 + beatIndex % 4;
        if (b.effects.slapping)
        {
            static constexpr int slapKeys[] = { 102, 101, 103, 89, 92, 90 };
            // Counted from the track's lowest string, using the first note only: on six strings,
            // string 6 gives index 0 and key 102, string 1 gives index 5 and key 90. An index
            // outside the table falls back to 102.
            const int k = track != nullptr && ! notes.empty() ? (int) track->strings.size() - notes.front().string : -1;
            key = (k >= 0 && k < 6) ? slapKeys[k] : 102;
        }
        else if (b.hasGhostNote)
        {
            key = 91;
        }
        sendKey (0x90, key, v);
    }

    // Tied notes are already sounding and are not struck again. decideNoteStart also sends events
    // and adds modules, so it must run exactly once per note.
    for (const auto& note : notes)
        if (! note.tie && decideNoteStart (note, b))
            startTabNote (note, b);
}

// Returns true when the caller should start the note now, and false when a module has been asked
// to start it later. Slide type 6 stands for no slide.
bool VTTabPlayer::decideNoteStart (const TabNote& note, const TabBeat& b)
{
    const auto& e = note.effects;
    const int slideType = e.slide ? e.slideType : 6;
    const int capo = getCapo();

    if (slideType != 2 && slideType != 3)
    {
        if (e.hasTrill && ! e.hasHarmonic)
        {
            // An exhausted pool drops the ornament but not the note. The module is given `beat` as
            // its owner, which scheduleNoteOffs compares to find modules of earlier beats.
            if (auto* m = trillPool.take())
            {
                m->upperNow = false;
                m->upward = note.fret < e.trillFret;
                m->begin (*this, TabModuleNote::of (note), beat, e.trillPeriod.getTicks() / 960.0, moduleStep(), clockStart());
                appendModule (m);
            }
        }
        if (e.hasTremoloPicking)
        {
            if (auto* m = tremoloPool.take())
            {
                m->begin (*this, TabModuleNote::of (note), beat, e.tremoloPickingDuration.getTicks() / 960.0, moduleStep(), clockStart());
                appendModule (m);
            }
        }
        // Stops the note 0.0625 quarter notes after the beat, ahead of its regular note-off.
        if (e.staccato)
            addNoteModule (TabModuleNote::of (note), false, 0.0625);
    }

    if (note.string >= 1 && note.string <= 6)
    {
        const auto& last = stringState[(size_t) (6 - note.string)];
        // Sent ahead of the note start it prepares; a hammer takes precedence over a legato slide.
        if (last.hammer)
            sendKey (0x90, 29, note.velocity);
        else if (last.isLegatoSlide())
            sendKey (0x90, 28, note.velocity);
    }

    // Approaches the note from above: fret 5 with capo 2 starts at 11, and fret 15 with capo 2 at
    // 20, both counted on the bare neck. The written note follows 0.1 quarter notes later, and a
    // grace note is then skipped.
    if (slideType == 5 && note.fret > 0 && note.fret + capo < 20)
    {
        const int from = (20 - note.fret - capo < 4) ? 20 : note.fret + capo + 4;
        auto start = makeNoteEvent (GuitarEvent::noteStart, note.string, from, humaniseVelocity (note.velocity));
        sendEvent (start);
        addNoteModule (TabModuleNote::of (note), true, 0.1);
        return false;
    }

    if (e.grace.present)
    {
        const int v = humaniseVelocity (e.grace.velocity);
        if (e.grace.dead)
        {
            sendKey (0x90, 93, v);
        }
        else
        {
            auto grace = makeNoteEvent (GuitarEvent::noteStart, note.string, capo + e.grace.fret, v);
            sendEvent (grace);
        }
        // The main note waits for the grace note: duration 2 delays it by 0.125 quarter notes, 3
        // by 0.25, and other values by 0.0625.
        const double delay = e.grace.duration == 2 ? 0.125 : (e.grace.duration == 3 ? 0.25 : 0.0625);
        addNoteModule (TabModuleNote::of (note), true, delay);
        return false;
    }

    juce::ignoreUnused (b);
    return true;
}

//==============================================================================
void VTTabPlayer::scheduleNoteOffs()
{
    // Both beats are needed: the notes of `lastBeat` are ended unless `beat` carries them on.
    if (lastBeat == nullptr || beat == nullptr)
        return;

    const TabBeat& current = *beat;
    const bool currentStroke = hasStroke (&current);
    const int capo = getCapo();

    for (const auto& p : notesOf (*lastBeat))
    {
        if (! p.isTieStart)
        {
            for (int i = 0; i < moduleCount;)
            {
                auto* m = modules[(size_t) i];
                // Modules of the current beat are spared. Older ones end if they sit on the ended
                // note's string, and those with vibrato or a bend end whatever their string, since
                // these move parameters shared by the whole instrument.
                const bool ends = m->beat != beat
                               && (m->note.string == p.string || m->note.vibrato || m->note.hasBend());
                if (! ends)
                {
                    ++i;
                    continue;
                }

                // The trill's upper fret is not a written note of the last beat, so the release at
                // the end of the loop would miss it. It is left alone if the current beat has a
                // note there.
                if (m->kind == VTTabModule::Kind::trill && static_cast<VTTabTrillModule*> (m)->upperNow
                    && ! beatHasNoteOn (current, m->note.string, m->note.trillFret, false))
                {
                    auto off = makeNoteEvent (GuitarEvent::release, m->note.string, capo + m->note.trillFret, -1);
                    sendEvent (off);
                }
                // `i` is not advanced, because another module may now occupy this slot.
                removeModuleAt (i);
            }
        }

        bool keeps = false;
        // A note repeated on the same string and fret gets no note-off, unless the new one is dead
        // or has another harmonic fret. A strummed beat carries nothing over.
        if (! currentStroke)
            for (const auto& n : notesOf (current))
                keeps = keeps || (n.string == p.string && n.fret == p.fret
                                  && n.effects.harmonicFret == p.effects.harmonicFret && ! n.effects.dead);
        if (keeps)
            continue;

        if (p.isTieStart || p.effects.dead || p.string < 1 || p.string > 6)
            continue;

        // A ringing note is left to stopLetRingNotes or to the choke in playBeat.
        const auto& ring = letRingNotes[(size_t) (6 - p.string)];
        if (ring.count > 0 && ring.notes[0]->fret == p.fret)
            continue;

        stopTabNote (p);
    }
}

/*
 * Plays one track of a tab song as a clock. tick() runs the pending modules, then calls onTick()
 * when the next beat is due; that plays the beat, deals with the previous beat's note-offs and
 * lets advance() move the cursor. The cursor therefore stands one beat ahead of the last* fields,
 * and restartPending tells which of the two is the current place. installLock guards the song and
 * everything that points into it: the clock and transport calls only try it, while installing,
 * reloading and choosing a track wait for it. Functions ending in Locked expect it to be held.
 */
#include "tab/VTTabPlayer.h"

#include "control/VTGeneratorOutput.h"
#include "control/VTStrummer.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"
#include "engine/VTInstrumentAPI.h"
#include "parameters/ParameterIds.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"
#include "engine/VTInstrumentAPI.h"
#include "vocabulary/GuitarStrings.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/SharedRandom.h"

#include <cmath>

namespace
{
    constexpr int pitchBendParam = params::pitchBend;
    constexpr int vibratoParam = params::vibratoWheel;
    constexpr int strumToggleParam = params::strumToggle;
    constexpr int chordModeParam = params::chordMode;
    constexpr int syncParam = params::tabSync;
    constexpr int loopParam = params::tabLoop;
    constexpr int velocityProportionParam = params::tabVelocityProportion;
    constexpr int velocityHumaniseParam = params::tabVelocityHumanise;
    constexpr int swingParam = params::tabSwing;
    constexpr int playModeParam = params::playMode;
    constexpr int autoLegatoParam = params::autoLegato;
    constexpr int bendRangeParam = params::bendRange;
    constexpr int sequencerPlayParam = params::sequencerPlay;
    constexpr int tabPlayParam = params::tabPlay;
    constexpr int trackParam = params::tabTrack;

    /** The tuner parameter of tab string n (1 = highest, 6 = the first tuner row). */
    int tunerParam (int tabString) noexcept { return params::stringTuner6 + 6 - tabString; }

    // Going through uint32 keeps a negative beat from spilling its sign bits into the measure
    // half: (-1, -1) packs to all ones and (2, 5) to 0x0000000200000005.
    std::int64_t packPlace (int measure, int beat) noexcept
    {
        return (std::int64_t) ((std::uint64_t) (std::uint32_t) measure << 32 | (std::uint32_t) beat);
    }

    /** An offset in [-range, +range] from the next shared draw (range below 0 counts as 0). */
    int drawOffset (int range) noexcept
    {
        // Range 3 takes the draw modulo 7, giving 0 to 6, and subtracts 3. Range 0 gives 0 but
        // still uses up one draw.
        const auto r = nextRandom();
        const auto t = (std::uint32_t) std::max (range, 0);
        return (int) (r % (2u * t + 1u)) - (int) t;
    }
}

//==============================================================================
VTTabPlayer::VTTabPlayer (TabPlayerLinks l) : links (l)
{
}

VTTabPlayer::~VTTabPlayer()
{
    // The engine holds no pointer to the player any more (its owner removed every generator);
    // the modules and lists point into the song, which goes last.
    clearModules();
}

//==============================================================================
// Parameters and the send paths

float VTTabPlayer::getParameterValue (int index) const
{
    return links.parameters != nullptr ? links.parameters->getParameterValue (index) : 0.0f;
}

void VTTabPlayer::setParameter (int index, float value)
{
    if (links.processor != nullptr)
        links.processor->setParameterNotifying (index, value, true);
    else if (links.parameters != nullptr)
        links.parameters->setParameterNotifying (index, value, true, false);
}

void VTTabPlayer::setParameterNormalised (int index, float normalised)
{
    if (links.parameters == nullptr)
        return;
    if (auto* p = links.parameters->getParameter (index))
        setParameter (index, p->normalisedToValue (normalised));
}

int VTTabPlayer::getCapo() const noexcept
{
    return track != nullptr ? track->capo : 0;
}

// Tab strings count from the highest and event strings from the lowest, so tab string 1 becomes 5
// and 6 becomes 0. Callers add the capo to the fret themselves.
GuitarEvent VTTabPlayer::makeNoteEvent (int type, int tabString, int fret, int velocity) noexcept
{
    GuitarEvent e;
    e.type = type;
    e.articulation = -1;
    e.string = 6 - tabString;
    e.fret = fret;
    e.velocity = velocity;
    e.startOffset = 0.0f;
    return e;
}

void VTTabPlayer::sendEvent (GuitarEvent& event)
{
    vgk::emitGuitarEvent (links.engine, event);
}

void VTTabPlayer::sendKey (int status, int note, int velocity)
{
    vgk::sendGeneratorNote (links.engine, (std::uint8_t) status, note, velocity);
}

// At 50 percent a velocity of 101 is cut to 50, and a humanise range of 5 spreads that over 45 to
// 55. The lower clamp of 1 matters because MIDI reads a note-on with velocity 0 as a note-off.
int VTTabPlayer::humaniseVelocity (int velocity)
{
    int c = (int) (getParameterValue (velocityProportionParam) / 100.0f * (float) velocity);
    c += drawOffset ((int) getParameterValue (velocityHumaniseParam));
    return juce::jlimit (1, 127, c);
}

//==============================================================================
// Notes

namespace
{
    /** How a harmonic note sounds: through the keys (sendHarmonicNote), as an event, or not at
        all (a natural harmonic at a fret without one). */
    enum class HarmonicPath { none, event, key };

    // Depends only on the note and the capo, so startTabNote() and stopTabNote() reach the same
    // answer for the same note. A natural harmonic under a capo goes to the keys whatever its
    // fret; without a capo, fret 4 gives none.
    HarmonicPath harmonicPath (const TabNote& note, int capo) noexcept
    {
        const auto& e = note.effects;
        if (! e.hasHarmonic)
            return HarmonicPath::event;
        if (e.harmonicType != 0 || capo != 0)
            return HarmonicPath::key;
        const int f = note.fret;
        return (f == 3 || f == 5 || f == 7 || f == 9 || f == 12) ? HarmonicPath::event : HarmonicPath::none;
    }
}

void VTTabPlayer::startTabNote (const TabNote& note, const TabBeat& onBeat, int velocity)
{
    const int capo = getCapo();
    if (note.fret < 0 || note.fret + capo > 20 || note.effects.dead)
        return;

    const auto& n = note.effects;
    const auto& b = onBeat.effects;
    auto e = makeNoteEvent (GuitarEvent::noteStart, note.string, note.fret + capo,
                            humaniseVelocity (velocity >= 0 ? velocity : note.velocity));
    e.startOffset = b.fadeIn ? 2.0f : 0.0f;
    if (b.tremoloBar.present || n.bend.present)
        e.followsBend = true;
    if (n.vibrato)
        e.followsModulation = true;
    // Tapping is tested later and replaces this articulation: on string 3 popping gives 29, but
    // both together on a fretted note give 17.
    if (b.popping)
        e.articulation = note.string + 26;
    if (onBeat.hasPalmMute)
        e.velocity /= 2;
    if (b.tapping && note.fret > 0)
        e.articulation = note.string + 14;
    // An accent overrides both the humanised velocity and the palm-mute halving, so it has to come
    // after them.
    if (n.accent || n.heavyAccent)
        e.velocity = 126;

    switch (harmonicPath (note, capo))
    {
        // The key path works from the note itself, so the event built above, with its velocity and
        // articulation changes, is not used.
        case HarmonicPath::key:   sendHarmonicNote (note, true); return;
        case HarmonicPath::none:  return;
        case HarmonicPath::event: break;
    }

    sendEvent (e);
}

void VTTabPlayer::stopTabNote (const TabNote& note)
{
    // The path that started the note: a harmonic played through the keys is released through
    // the keys, one played as an event by an event, and one that never sounded not at all.
    switch (harmonicPath (note, getCapo()))
    {
        case HarmonicPath::key:
            sendHarmonicNote (note, false);
            return;
        case HarmonicPath::none:
            return;
        case HarmonicPath::event:
            break;
    }

    auto e = makeNoteEvent (GuitarEvent::release, note.string, getCapo() + note.fret, -1);
    sendEvent (e);
}

// Works out the key number afresh for press and release, from the tuner setting, the engine's
// extra string shift, the capo and the harmonic's own note. These must still be what they were at
// the press for the release to reach the same key.
void VTTabPlayer::sendHarmonicNote (const TabNote& note, bool on)
{
    const auto& e = note.effects;
    const int f = e.harmonicType != 0 ? e.harmonicFret : note.fret;
    // A key names its pitch, so it carries what the string is tuned beyond its tuner too.
    const int s = 6 - note.string;
    const int rest = links.engine != nullptr && s >= 0 && s < 6 ? links.engine->stringShifts[(size_t) s] : 0;
    const int value = (int) getParameterValue (tunerParam (note.string)) + rest + getCapo()
                    + harmonicNoteForFret (s, f);
    sendKey (on ? 0x90 : 0x80, value, note.velocity & 0xFF);
}

//==============================================================================
// The clock

const double* VTTabPlayer::moduleStep() const noexcept
{
    return links.parameters != nullptr ? &links.parameters->beatsPerSample : &fallbackStep;
}

double VTTabPlayer::clockStart() const noexcept
{
    return links.parameters != nullptr ? links.parameters->clockStartPosition : 0.0;
}

void VTTabPlayer::requestRetime (double newInterval) noexcept
{
    // The interval is stored before the flag, so a tick that sees the flag also sees this interval
    // or a newer one. Of two requests between ticks the later wins.
    retimeInterval.store (newInterval);
    retimePending.store (true);
}

bool VTTabPlayer::tick()
{
    // Only tries the lock: while a song is being installed the call returns at once, and neither
    // the position nor the modules move on.
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    if (! lock.isLocked())
        return false;

    if (retimePending.exchange (false))
    {
        // Starts the timing over: with position at 0 and the offset at 1, the next beat falls one
        // new interval from now (times the scale), give or take the swing in count.
        interval = retimeInterval.load();
        startPosition = 0.0;
        position = 0.0;
        fireOffset = 1.0;
    }

    // Modules go first, so one created by a beat in onTick() gets its first tick on the next call.
    // They run even when the player itself is held.
    tickModules();

    if (! active || holdPlayback.load())
        return false;

    position += *step;
    // Due times are counted from the start: with interval 1, scale 1, start 0 and count 0, an
    // offset of 2.5 fires once position reaches 2.5. Overshoot at one beat therefore does not add
    // to the next.
    if (position >= (count + fireOffset) * interval * scale + startPosition)
        return onTick();
    return false;
}

void VTTabPlayer::tickModules()
{
    for (int i = 0; i < moduleCount;)
    {
        auto* m = modules[(size_t) i];
        const bool finished = m->tick();
        // Removal moves the later modules down one place, so i stays put to reach the one that
        // slid in.
        if (finished || ! m->isActive())
            removeModuleAt (i);
        else
            ++i;
    }
}

void VTTabPlayer::start (double newInterval, double newScale, const double* newStep, double newStartPosition,
                         bool fireAtStart, bool newDeleteWhenDone)
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    if (lock.isLocked())
    {
        startLocked (newInterval, newScale, newStep, newStartPosition, fireAtStart, newDeleteWhenDone);
        return;
    }

    // A song is being installed this instant: run as a clock that plays nothing until the
    // engine stops it (the install switched playback off).
    VTClock::start (newInterval, newScale, newStep, newStartPosition, fireAtStart, newDeleteWhenDone);
    holdPlayback.store (true);
    playing.store (true);
}

void VTTabPlayer::startLocked (double newInterval, double newScale, const double* newStep, double newStartPosition,
                               bool fireAtStart, bool newDeleteWhenDone)
{
    if (active)
        return;

    // Read before the setting is forced to 0 below; stopLocked() writes it back.
    savedAutoLegato = (int) getParameterValue (autoLegatoParam);
    VTClock::start (newInterval, newScale, newStep, newStartPosition, fireAtStart, newDeleteWhenDone);
    count = 0.0;
    holdPlayback.store (false);
    // The start's interval already follows "T-Sync Toggle": a change made while stopped must
    // not re-time the clock again at its first tick (that would delay the first beat).
    retimePending.store (false);

    // After a stop in mid-song the cursor already stands on the next beat, so it goes back to the
    // last one played and that beat sounds again. If a restart is pending, a jump, a track choice
    // or an install has set the place, and it is kept.
    if (! restartPending && lastBeat != nullptr)
    {
        measureIndex = lastMeasureIndex;
        beatIndex = lastBeatIndex;
        beat = lastBeat;
    }
    // Marks the coming beat as the first of a run: onTick() then skips the end-of-song test and
    // the note-offs for a previous beat.
    restartPending = true;

    setParameter (playModeParam, 0.0f);
    setParameter (autoLegatoParam, 0.0f);
    if (links.parameters != nullptr)
        if (auto* p = links.parameters->getParameter (bendRangeParam))
            setParameter (bendRangeParam, p->maxValue);
    setParameter (chordModeParam, 1.0f);

    retuneToTrack();
    playing.store (true);
    publishPlace();
}

void VTTabPlayer::retuneToTrack()
{
    if (track == nullptr)
        return;

    // The low seed lets a real offset replace it, while lo starts at 0 and can only go down. If no
    // string is numbered 1 to 6, the shift below comes out as 0.
    int hi = -100, lo = 0;
    for (const auto& s : track->strings)
    {
        if (s.number < 1 || s.number > 6)
            continue;
        const int h = s.tuning - standardTuning[(size_t) (6 - s.number)];
        hi = std::max (hi, h);
        lo = std::min (lo, h);
    }

    // The tuners lower a string by up to two semitones. A tuning outside that reach (a
    // string lowered further, or one raised) moves the whole guitar by the highest string's
    // offset, and the tuners set the strings relative to it; the engine sounds every note
    // that much away. A string still further down than its tuner goes (strings spread wider
    // apart than the tuners reach, as in open C) takes its tuner's lowest setting, and the
    // engine sounds its notes the rest of the way down; so every string sounds as written,
    // and the tuners, which play the string retuned, do all they can.
    const int shift = (lo < -2 || hi > 0) ? hi : 0;
    std::array<int, 6> rest {};
    for (const auto& s : track->strings)
    {
        if (s.number < 1 || s.number > 6)
            continue;
        // Open C has string 6 at -4 and string 2 at +1, so hi is 1, lo is -4 and shift is 1.
        // String 6 then gets d = -5: the tuner takes -2 and rest keeps -3, and 1 - 2 - 3 gives -4
        // again.
        const int d = s.tuning - standardTuning[(size_t) (6 - s.number)] - shift;
        const int tuned = juce::jlimit (-2, 0, d);
        rest[(size_t) (6 - s.number)] = d - tuned;
        const auto* p = links.parameters != nullptr ? links.parameters->getParameter (tunerParam (s.number)) : nullptr;
        // The parameter's maximum stands for no retuning, so a tuned value of -2 sets it two below
        // that.
        setParameter (tunerParam (s.number), (float) tuned + (p != nullptr ? p->maxValue : 0.0f));
    }
    if (links.engine != nullptr)
    {
        links.engine->soundingShift = shift;
        links.engine->stringShifts = rest;
    }
}

void VTTabPlayer::resetSoundingShifts() noexcept
{
    if (links.engine != nullptr)
    {
        links.engine->soundingShift = 0;
        links.engine->stringShifts = {};
    }
}

void VTTabPlayer::stop()
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    if (lock.isLocked())
    {
        stopLocked();
        return;
    }

    // The install holds the song: stop without reading it. The choke-all of a full stop is
    // still sent, so nothing keeps sounding.
    if (! active)
        return;
    vgk::emitChokeAll (links.engine);
    resetSoundingShifts();
    VTClock::stop();
    holdPlayback.store (false);
    playing.store (false);
}

// Silences playback and resets parameters, but leaves the cursor and restartPending alone so that
// a later start can resume from the last beat played.
void VTTabPlayer::stopLocked()
{
    if (! active)
        return;

    // A pending restart means that no beat has been played from the current place yet, so there is
    // none to end.
    if (! restartPending)
        scheduleNoteOffs();

    if (links.engine != nullptr && links.strummer != nullptr && links.engine->isGeneratorRunning (links.strummer))
        links.engine->removeGenerator (links.strummer);

    vgk::emitChokeAll (links.engine);
    resetSoundingShifts();
    clearModules();
    vgk::pressKey (links.engine, 24, 80);

    setParameterNormalised (bendRangeParam, 0.1f);
    setParameterNormalised (pitchBendParam, 0.5f);
    setParameter (vibratoParam, 0.0f);
    setParameter (autoLegatoParam, (float) savedAutoLegato);
    setParameter (chordModeParam, 0.0f);
    if (getParameterValue (sequencerPlayParam) < 0.5f)
        setParameter (strumToggleParam, 0.0f);

    VTClock::stop();
    holdPlayback.store (false);

    if (track != nullptr && ! track->strings.empty())
    {
        for (int k = 0; k < 6; ++k)
        {
            stringState[(size_t) k] = {};
            letRingNotes[(size_t) k].clear();
        }
        for (const auto& s : track->strings)
        {
            if (s.number < 1 || s.number > 6)
                continue;
            if (links.parameters != nullptr)
                if (auto* p = links.parameters->getParameter (tunerParam (s.number)))
                    setParameter (tunerParam (s.number), p->defaultValue);
        }
    }

    playing.store (false);
}

bool VTTabPlayer::onTick()
{
    if (track == nullptr || beat == nullptr)
        return false;

    if (beatIndex == 0 && ! restartPending)
    {
        // At the end of the song advance() wraps to measure 0 with both passes cleared, while a
        // repeat leading back to measure 0 has repeatPass at 1 or more. That tells the end from a
        // repeat; with the loop on, playback goes on.
        if (measureIndex == 0 && getParameterValue (loopParam) < 0.5f && repeatPass == 0 && endingPass == 0)
        {
            // The song has run through.
            stopLocked();
            // Set after stopLocked(), which reads the flag to decide on the last beat's note-offs.
            // Once set, it makes the next start begin at the top instead of going back to that
            // beat.
            restartPending = true;
            setParameter (tabPlayParam, 0.0f);
            publishPlace();
            if (links.controller != nullptr)
                links.controller->requestUpdate (updates::tabPlayPosition);
            return true;
        }

        stopLetRingNotes (true);
    }

    // The new beat is played before the previous one's note-offs are handled, and both come before
    // advance(), which overwrites the last* fields with the beat just played. The first beat of a
    // run has no predecessor and only clears the flag.
    playBeat();

    if (restartPending)
        restartPending = false;
    else
        scheduleNoteOffs();

    advance();
    publishPlace();
    if (links.controller != nullptr)
        links.controller->requestUpdate (updates::tabPlayPosition);
    return false;
}

void VTTabPlayer::advance()
{
    lastMeasureIndex = measureIndex;
    lastBeatIndex = beatIndex;
    lastBeat = beat;

    const auto& measures = track->measures;
    const int measureCount = (int) measures.size();
    const auto& measure = measures[(size_t) measureIndex];

    if (beatIndex + 1 < (int) measure.beats.size())
    {
        ++beatIndex;
    }
    else
    {
        int m = measureIndex;
        const auto& h = measure.header;

        // repeatCount is the number of extra passes: with 1, the first arrival goes back and
        // raises repeatPass to 1, and the second moves on. Without a repeatStart the walk back
        // ends at measure 0. Going back bypasses the reset below, so the count survives reaching
        // the start again.
        if (repeatPass < h.repeatCount)
        {
            while (m > 0 && ! measures[(size_t) m].header.repeatStart)
                --m;
            ++repeatPass;
        }
        else if (m < measureCount - 1)
        {
            const int next = m + 1;
            int target = next;
            const int mask = measures[(size_t) next].header.alternateEndings;
            if (mask != 0)
            {
                // endingPass picks the bit, counting from 0. Take measure 2 with mask 1 and
                // repeatCount 1, and measure 3 with mask 2: the first pass has bit 1 and enters
                // measure 2; after the repeat the bit is 2, measure 2 does not match and the
                // search below lands on measure 3.
                const int bit = (int) (1u << ((unsigned) endingPass & 31u));
                if ((mask & bit) != 0)
                {
                    ++endingPass;
                }
                else
                {
                    target = -1;
                    for (int c = m + 2; c < measureCount; ++c)
                    {
                        // The match is tested before the repeat end, so an ending that directly
                        // follows the closing measure is still found.
                        if ((measures[(size_t) c].header.alternateEndings & bit) != 0)
                        {
                            ++endingPass;
                            target = c;
                            break;
                        }
                        if (measures[(size_t) c - 1].header.repeatCount > 0)
                        {
                            // Past the end of the repeated section: no ending for this pass.
                            target = c;
                            break;
                        }
                    }
                }
            }

            // Neither a matching ending nor a repeat end was found up to the last measure, so
            // playback wraps as it does after the song.
            if (target < 0)
            {
                m = 0;
                repeatPass = endingPass = 0;
            }
            else
            {
                m = target;
                if (measures[(size_t) m].header.repeatStart)
                    repeatPass = endingPass = 0;
            }
        }
        else
        {
            m = 0;
            repeatPass = endingPass = 0;
        }

        // Measures without beats are passed over; past the last one playback wraps as at the
        // end of the song, and a track without a single beat stays where it is.
        for (int guard = 0; guard < measureCount && measures[(size_t) m].beats.empty(); ++guard)
        {
            if (m + 1 < measureCount)
            {
                ++m;
            }
            else
            {
                m = 0;
                repeatPass = endingPass = 0;
            }
        }

        measureIndex = m;
        beatIndex = 0;
    }

    const auto& beats = measures[(size_t) measureIndex].beats;
    beat = beatIndex < (int) beats.size() ? &beats[(size_t) beatIndex] : nullptr;

    // The offset adds up the lengths of the beats played: a length of 0.5 at tempo scale 2 puts
    // the next beat 1.0 later.
    if (lastBeat != nullptr)
        fireOffset += getTabBeatDuration (*lastBeat) * tempoScale (lastMeasureIndex, *lastBeat);
    // Swing replaces count at each beat instead of adding to it, so one beat's shift does not
    // carry over. A setting of 48 moves a beat by at most 48 / 960 = 0.05 of an interval.
    count = (double) drawOffset ((int) getParameterValue (swingParam)) / 960.0;
}

double VTTabPlayer::tempoScale (int measure, const TabBeat& played) const noexcept
{
    // The clock's interval runs the song's first tempo at the host's; a beat at another
    // tempo (its measure's, or a change earlier in the measure) stretches by the ratio.
    // Following the host tempo, the host sets it.
    if (song == nullptr || track == nullptr || measure < 0 || measure >= (int) track->measures.size()
        || getParameterValue (syncParam) > 0.5f)
        return 1.0;
    const auto& header = track->measures[(size_t) measure].header;
    // A playback tempo of 120 and a beat at 60 give 2.0, so that beat takes twice as long on the
    // clock.
    return (double) song->getPlaybackTempo() / (double) song->getTempoAt (header, played.start - header.start);
}

//==============================================================================
// Modules

bool VTTabPlayer::appendModule (VTTabModule* module) noexcept
{
    // A full list hands the module back to the pool at once, and the add functions then return
    // null.
    if (moduleCount >= moduleCapacity)
    {
        module->inUse = false;
        return false;
    }
    modules[(size_t) moduleCount++] = module;
    return true;
}

void VTTabPlayer::removeModuleAt (int index) noexcept
{
    auto* m = modules[(size_t) index];
    m->stop();
    m->inUse = false;
    for (int k = index; k + 1 < moduleCount; ++k)
        modules[(size_t) k] = modules[(size_t) k + 1];
    --moduleCount;
}

void VTTabPlayer::clearModules() noexcept
{
    for (int k = 0; k < moduleCount; ++k)
    {
        modules[(size_t) k]->stop();
        modules[(size_t) k]->inUse = false;
    }
    moduleCount = 0;
}

VTTabNoteModule* VTTabPlayer::addNoteModule (const TabModuleNote& note, bool startMode, double intervalQuarters)
{
    auto* m = notePool.take();
    if (m == nullptr)
        return nullptr;
    m->startMode = startMode;
    // The cursor's beat is the one being played only until advance() moves on, so modules for a
    // beat have to be made before that.
    m->begin (*this, note, beat, intervalQuarters, moduleStep(), clockStart());
    return appendModule (m) ? m : nullptr;
}

VTTabBendModule* VTTabPlayer::addBendModule (const TabModuleNote& note, double intervalQuarters)
{
    auto* m = bendPool.take();
    if (m == nullptr)
        return nullptr;
    // Kept at 1 or more so that the division is defined. Range 12 gives 1/24, and a bend value of
    // 4 then becomes 0.167.
    const int range = std::max (1, (int) getParameterValue (bendRangeParam));
    m->bendScale = 1.0f / (2.0f * (float) range);
    m->begin (*this, note, beat, intervalQuarters, moduleStep(), clockStart());
    return appendModule (m) ? m : nullptr;
}

//==============================================================================
// Transport

bool VTTabPlayer::jumpTo (int measure, int beatToPlay)
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    return lock.isLocked() && jumpToLocked (measure, beatToPlay);
}

bool VTTabPlayer::jumpToLocked (int measure, int beatToPlay)
{
    // A bad target is turned down before anything is touched, so playback goes on undisturbed when
    // the jump fails.
    if (song == nullptr || track == nullptr || measure < 0 || measure >= (int) track->measures.size())
        return false;
    const auto& target = track->measures[(size_t) measure];
    if (beatToPlay < 0 || beatToPlay >= (int) target.beats.size())
        return false;

    if (active)
    {
        const double keptInterval = interval;
        const double* keptStep = step;
        stopLocked();
        startLocked (keptInterval, 1.0, keptStep, clockStart(), true, false);
    }

    // The place is set only after the restart above, because startLocked() may move the cursor
    // back to the last beat played.
    measureIndex = measure;
    beatIndex = beatToPlay;
    beat = &target.beats[(size_t) beatToPlay];
    restartPending = true;
    // Elsewhere the passes are kept, so a jump into the middle of a repeated section counts on
    // from where it was.
    if ((measure == 0 && beatToPlay == 0) || target.header.repeatStart)
        repeatPass = endingPass = 0;

    publishPlace();
    if (links.controller != nullptr)
        links.controller->requestUpdate (updates::tabPlayPosition);
    return true;
}

bool VTTabPlayer::seekToPosition (double bars) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    if (! lock.isLocked() || song == nullptr || track == nullptr || ! std::isfinite (bars))
        return false;

    if (bars < -1.0 || bars > 1.0e9)
        return false;

    // Bars count from 0, and positions just short of a bar line round up: 2.997 goes to measure 3
    // and -0.003 to measure 0, which is why values down to -1 are let in.
    const int m = bars < 0.0 ? -1 : (int) bars;
    const double f = bars - m;

    // The Locked form is needed here: installLock is already held, and jumpTo() would fail to get
    // it a second time.
    if (f >= 0.995)
        return jumpToLocked (m + 1, 0);
    if (f <= 0.005)
        return jumpToLocked (m, 0);

    if (m < 0 || m >= (int) track->measures.size())
        return false;

    const auto& measure = track->measures[(size_t) m];
    const auto& signature = measure.header.timeSignature;
    const double barQuarters = signature.numerator * 4.0 / std::max (1, signature.denominator.value);
    double at = 0.0;
    for (int i = 0; i + 1 < (int) measure.beats.size(); ++i)
    {
        // Adds up to the start of beat i + 1 as a share of the bar. Position 2.5 in a 4/4 bar of
        // quarter notes reaches 0.5 at i = 1 and jumps to beat 2 of measure 2. A position more
        // than 0.005 away from a beat's start is refused.
        at += getTabBeatDuration (measure.beats[(size_t) i]) / barQuarters;
        if (std::abs (at - f) <= 0.005)
            return jumpToLocked (m, i + 1);
    }
    return false;
}

int VTTabPlayer::commandBar() const
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    if (! lock.isLocked())
        return 0;
    // Once a beat has been played the cursor is ahead of it and may be in the next measure
    // already, so the last* index answers.
    return restartPending ? measureIndex : lastMeasureIndex;
}

int VTTabPlayer::getNumBars() const
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    return lock.isLocked() && track != nullptr ? (int) track->measures.size() : 0;
}

bool VTTabPlayer::barHasMarker (int bar) const
{
    const juce::SpinLock::ScopedTryLockType lock (installLock);
    return lock.isLocked() && track != nullptr && bar >= 0 && bar < (int) track->measures.size()
        && track->measures[(size_t) bar].header.markerName.isNotEmpty();
}

//==============================================================================
// Track choice

bool VTTabPlayer::isTrackPlayable (int index) const
{
    return song != nullptr && index >= 0 && index < (int) song->tracks.size()
        && isTabTrackPlayable (song->tracks[(size_t) index]);
}

bool VTTabPlayer::selectTrack (int index)
{
    const juce::SpinLock::ScopedLockType lock (installLock);
    return selectTrackLocked (index);
}

bool VTTabPlayer::selectTrackLocked (int index)
{
    if (song == nullptr || index < 0 || index >= (int) song->tracks.size()
        || ! isTabTrackPlayable (song->tracks[(size_t) index]))
        return false;

    trackIndex = index;
    track = &song->tracks[(size_t) index];
    // The measure is kept when the new track has it; the beat goes back to the first, as beat
    // indices of two tracks need not match.
    if (measureIndex < 0 || measureIndex >= (int) track->measures.size())
        measureIndex = 0;
    beatIndex = 0;
    const auto& beats = track->measures[(size_t) measureIndex].beats;
    beat = beats.empty() ? nullptr : &beats.front();
    // Makes startLocked() use this place, since lastBeat still refers to what was played before
    // the change.
    restartPending = true;
    publishedTrack.store (index);
    publishPlace();
    return true;
}

//==============================================================================
// Files

bool VTTabPlayer::loadTabFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;
    return installSong (TabFileLoader::loadTabFile (juce::File (path), fourStringMode));
}

bool VTTabPlayer::installSong (TabLoadResult loaded)
{
    if (! loaded.succeeded() || loaded.firstPlayableTrack < 0
        || loaded.firstPlayableTrack >= (int) loaded.song->tracks.size())
        return false;

    // Playback off first: the parameter for the user, and the engine's removal of the clock
    // always (a restore stores parameter values without acting on them, and a start may
    // still wait in the engine's queue). Until the engine stops or restarts it, the clock
    // plays nothing.
    if (getParameterValue (tabPlayParam) > 0.5f)
        setParameter (tabPlayParam, 0.0f);
    if (links.engine != nullptr)
        links.engine->postRemoveGenerator (this);

    std::unique_ptr<TabSong> old;
    {
        const juce::SpinLock::ScopedLockType lock (installLock);
        // The previous song stays alive in old until the pointers into it (modules, ringing notes,
        // track, beat and lastBeat) have been replaced or cleared.
        old = std::move (song);
        song = std::move (loaded.song);

        clearModules();
        for (int k = 0; k < 6; ++k)
        {
            letRingNotes[(size_t) k].clear();
            stringState[(size_t) k] = {};
        }

        trackIndex = loaded.firstPlayableTrack;
        track = &song->tracks[(size_t) trackIndex];
        measureIndex = 0;
        beatIndex = 0;
        const auto& beats = track->measures.front().beats;
        beat = beats.empty() ? nullptr : &beats.front();
        // With no last beat, startLocked() cannot go back to a place in the replaced song.
        lastMeasureIndex = lastBeatIndex = -1;
        lastBeat = nullptr;
        repeatPass = endingPass = 0;
        restartPending = true;
        holdPlayback.store (true);
        publishedTrack.store (trackIndex);
        publishPlace();
    }

    const int first = loaded.firstPlayableTrack;
    songInstalled.store (true);
    if (links.hasSongFlag != nullptr)
        links.hasSongFlag->store (true);
    if (links.songTempo != nullptr)
        links.songTempo->store (song->getPlaybackTempo());

    if (links.parameters != nullptr)
    {
        if (auto* p = links.parameters->getParameter (trackParam))
        {
            // The range has to fit the new song before the value is set below: with 4 tracks the
            // maximum is 3.
            p->maxValue = (float) std::max (0, (int) song->tracks.size() - 1);
            p->defaultValue = (float) first;
        }
    }
    setParameter (trackParam, (float) first);

    old.reset();   // on this thread, with the lock released
    // An open Tab page shows the new song (whoever loaded it: the page, a drop, a restore).
    if (links.controller != nullptr)
        links.controller->requestUpdate (updates::tabLoaded);
    return true;
}

bool VTTabPlayer::reloadTab (const juce::String& path)
{
    TabPlace remembered;
    {
        // The block ends before loadTabFile() is called, because installSong() takes the same lock
        // and would otherwise wait for itself.
        const juce::SpinLock::ScopedLockType lock (installLock);
        remembered.trackIndex = trackIndex;
        remembered.measureIndex = restartPending ? measureIndex : lastMeasureIndex;
        remembered.beatIndex = restartPending ? beatIndex : lastBeatIndex;
        remembered.repeatPass = repeatPass;
        remembered.endingPass = endingPass;
    }

    if (! loadTabFile (path))
        return false;

    const auto place = restoreTabPlace (*song, trackIndex, remembered);
    if (place.trackIndex != trackIndex)
        setParameter (trackParam, (float) place.trackIndex);

    const juce::SpinLock::ScopedLockType lock (installLock);
    // Applied only if the player now stands on the remembered track and it still has that measure;
    // otherwise the place already set stays.
    if (place.trackIndex == trackIndex && track != nullptr && place.measureIndex < (int) track->measures.size())
    {
        measureIndex = place.measureIndex;
        repeatPass = place.repeatPass;
        endingPass = place.endingPass;
        const auto& beats = track->measures[(size_t) measureIndex].beats;
        beatIndex = place.beatIndex < (int) beats.size() ? place.beatIndex : 0;
        beat = beats.empty() ? nullptr : &beats[(size_t) beatIndex];
        restartPending = true;
        publishPlace();
    }
    return true;
}

//==============================================================================
// Views

const TabTrack* VTTabPlayer::getTrack() const noexcept
{
    const int index = publishedTrack.load();
    return song != nullptr && index >= 0 && index < (int) song->tracks.size() ? &song->tracks[(size_t) index] : nullptr;
}

void VTTabPlayer::publishPlace() noexcept
{
    // Measure and beat go out in one atomic store, so a reader never gets the measure of one beat
    // with the index of another.
    publishedPlace.store (restartPending ? packPlace (measureIndex, beatIndex)
                                         : packPlace (lastMeasureIndex, lastBeatIndex));
}

VTTabPlayer::BeatPlace VTTabPlayer::getCurrentBeatPlace() const noexcept
{
    const auto packed = (std::uint64_t) publishedPlace.load();
    // Undoes packPlace(): cutting each half to 32 bits and reading it as signed brings back a -1.
    return { (int) (std::int32_t) (std::uint32_t) (packed >> 32), (int) (std::int32_t) (std::uint32_t) packed };
}

VTTabPlayer::PlayState VTTabPlayer::getPlayState() const noexcept
{
    return { measureIndex, beatIndex, lastMeasureIndex, lastBeatIndex, repeatPass, endingPass, restartPending };
}

/*
 * Keeps the playing state (play mode, forced string, hand position, slide shape) and applies it to
 * generator events and doubled notes. A generator's note start goes through handleGuitarEvent,
 * which moves the fret by the capo and lets the play mode pick the method that plays it. For a
 * host note already placed on a string, transformControlMessage works out a second note and
 * remembers the pair until the note-off. The state setters call one another, so their order
 * matters: a new play mode can move the hand and clear the forced string, and setCapo derives the
 * position range from the open strings.
 */
#include "control/VQGLocalCtrlModule.h"

#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/VTParameterList.h"
#include "parameters/VQGParameterTable.h"
#include "engine/VTInstrumentAPI.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"
#include "parameters/VQGParameterTable.h"
#include "engine/VTInstrumentAPI.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int highestDoubledNote = 84;
constexpr int highestFret = 20;
} // namespace

VQGLocalCtrlModule::VQGLocalCtrlModule (VTInstrumentAPI* owner, VTSamplerEngine* e,
                                        VTParameterList* list, VTPluginController* c)
    : VTControlModule (e),
      processor (owner),
      parameterList (list),
      controller (c),
      autoModWheel (e, 0.0025, 1.0, 200)
{
    // Without a parameter list the module keeps the table's defaults itself.
    if (parameterList == nullptr)
    {
        const auto& table = getProductParameterTable();
        fallbackValues.assign ((size_t) productParameterCount, 0.0f);
        for (const auto& row : table)
            if (row.index >= 0 && row.index < productParameterCount)
                fallbackValues[(size_t) row.index] = row.defaultValue;
    }

    // transformControlMessage drops the oldest pair at this size, so its push_back on the audio
    // thread never has to grow the vector.
    doublingPairs.reserve (maxDoublingPairs);

    if (engine != nullptr)
        engine->setControlModule (this);

    // Standard tuning as MIDI notes, lowest string first. It has to be in place before setCapo
    // below, which derives the position range from it.
    openStringNotes = { 40, 45, 50, 55, 59, 64 };
    playModeCode = sustain;
    requestUpdate (updates::articulations);

    // setCapo uses the capo parameter as its lower limit, so the parameter goes to 0 first; an old
    // value of 3 would otherwise keep the hand at 3.
    setParam (params::capo, 0.0f, false);
    setCapo (0);
    lastAppliedCapo = 0;
    forceString (-1);
    capoByKeyArmed = false;
    requestUpdate (updates::keyColours);

    resetSlideShapeRange();

    for (auto& d : stringDelays)
        d.setEngine (engine);
    sharedDelay.setEngine (engine);
    sharedSmoother.setEngine (engine);
    for (auto& s : slideSmoothers)
        s.setEngine (engine);
}

VQGLocalCtrlModule::~VQGLocalCtrlModule()
{
    if (engine != nullptr)
    {
        // Member clocks must not stay in the engine's list once they are gone.
        removeClock (autoModWheel);
        for (auto& s : slideSmoothers)
            removeClock (s);
        removeClock (sharedSmoother);
        removeClock (stateToggle);
        removeClock (sharedDelay);
        for (auto& d : stringDelays)
            removeClock (d);

        // Another module may have been registered since; only this module's own registration is
        // withdrawn.
        if (engine->getControlModule() == this)
            engine->setControlModule (nullptr);
    }
}

// =============================================================================================
// Parameters and small helpers
// =============================================================================================

float VQGLocalCtrlModule::getParam (int index) const noexcept
{
    if (index < 0 || index >= productParameterCount)
        return 0.0f;

    if (parameterList != nullptr)
        return parameterList->getParameterValue (index);

    return fallbackValues[(size_t) index];
}

void VQGLocalCtrlModule::setParam (int index, float value, bool notify)
{
    if (index < 0 || index >= productParameterCount)
        return;

    if (processor != nullptr)
        processor->setParameterNotifying (index, value, notify);
    else if (parameterList != nullptr)
        parameterList->setParameterNotifying (index, value, notify, false);
    else
        fallbackValues[(size_t) index] = value;
}

int VQGLocalCtrlModule::paramInt (int index) const noexcept
{
    const float v = getParam (index);
    // Rounds to the nearest whole number, so a stored 2.9999 counts as 3. NaN and infinity give 0,
    // because lround has no defined result for them.
    return std::isfinite (v) ? (int) std::lround (v) : 0;
}

int VQGLocalCtrlModule::tuner (int string) const noexcept
{
    // Relies on the six tuner parameters having consecutive indices that start at stringTuner6, in
    // the same string order as openStringNotes.
    return (string >= 0 && string < 6) ? paramInt (params::stringTuner6 + string) : 0;
}

bool VQGLocalCtrlModule::midiGuitarMode() const noexcept
{
    return parameterList != nullptr && parameterList->midiGuitarMode.load (std::memory_order_relaxed);
}

int VQGLocalCtrlModule::channelOfString (int string) const noexcept
{
    if (parameterList == nullptr || string < 0 || string > 5)
        return -1;
    return parameterList->midiGuitarChannels[(size_t) string].load (std::memory_order_relaxed);
}

int VQGLocalCtrlModule::velocitySplit() const noexcept
{
    // The second of the engine's velocity-layer values; without one, the middle of the range.
    if (engine != nullptr && engine->getVelocityThresholds().size() > 1)
        return engine->getVelocityThresholds()[1];
    return 63;
}

double VQGLocalCtrlModule::msSinceLastNoteStart() const noexcept
{
    // Without an engine the last note counts as very long ago. Otherwise the engine's sample
    // counter, restarted at each generator note start, is converted: 22050 samples at 44100 Hz are
    // 500 ms.
    if (engine == nullptr)
        return 1.0e9;
    const double rate = engine->getSampleRate() > 0.0f ? (double) engine->getSampleRate() : 44100.0;
    return (double) engine->getSampleCounter() * 1000.0 / rate;
}

const double* VQGLocalCtrlModule::beatsPerSampleSource() const noexcept
{
    return parameterList != nullptr ? &parameterList->beatsPerSample : &fallbackBeatsPerSample;
}

double VQGLocalCtrlModule::beatsPerMillisecond() const noexcept
{
    // The fallback of 0.002 beats per millisecond is 120 bpm, the same tempo as
    // fallbackBeatsPerSample.
    return parameterList != nullptr ? parameterList->beatsPerMillisecond : 0.002;
}

void VQGLocalCtrlModule::startMillisecondClock (VTClock& clock, double intervalMs, bool fireAtStart)
{
    if (engine != nullptr)
        engine->addGenerator (&clock, intervalMs, beatsPerMillisecond(), beatsPerSampleSource(), 0.0, fireAtStart, false);
}

void VQGLocalCtrlModule::removeClock (VTClock& clock)
{
    if (engine != nullptr && engine->isGeneratorRunning (&clock))
        engine->removeGenerator (&clock);
}

void VQGLocalCtrlModule::sendDirect (const GuitarEvent& event)
{
    if (engine == nullptr)
        return;

    // Goes to MIDI output and the voices without passing through handleGuitarEvent, so the note
    // lists and the forced string stay as they are. The event must already carry its string and
    // fret.
    engine->sendMidiOut (event);
    if (auto* v = engine->getVoices())
        v->handleGuitarEvent (event);
}

void VQGLocalCtrlModule::sendChokeAll()
{
    GuitarEvent e;
    e.type = GuitarEvent::chokeAll;

    // With no engine to route the event, it is handled here directly so that the module's own
    // state is still stopped.
    if (engine != nullptr)
        engine->sendGuitarEvent (e);
    else
        handleGuitarEvent (e);
}

void VQGLocalCtrlModule::handleNoteOnAsMessage (int note, int velocity)
{
    if (engine == nullptr)
        return;

    // The velocity is at least 1 because a note-on with velocity 0 would be taken as a note-off.
    const auto m = ControlMessage::make (0x90, 0, (std::uint8_t) juce::jlimit (0, 127, note),
                                         (std::uint8_t) juce::jlimit (1, 127, velocity), engine->getCurrentSample());
    engine->handleControlMessage (m);
}

const VQGLocalCtrlModule::FretCell& VQGLocalCtrlModule::getFretCell (int string, int fret) const noexcept
{
    // The function returns a reference, so a bad string or fret needs a cell that outlives the
    // call; this one stays unlit.
    static const FretCell none;
    if (string < 0 || string > 5 || fret < 0 || fret > 20)
        return none;
    return fretCells[(size_t) string][(size_t) fret];
}

void VQGLocalCtrlModule::lightCell (const GuitarNote& note)
{
    const int s = note.shownString, f = note.shownFret;
    if (! note.shown || s < 0 || s > 5 || f < 0 || f > 20)
        return;

    auto& cell = fretCells[(size_t) s][(size_t) f];
    cell.transpose = note.transpose;
    cell.auxId = note.auxId;
    cell.articulation = note.articulation;
    cell.key = note.key;
    cell.litAtMs = juce::Time::getMillisecondCounter();
    cell.lit = true;
}

void VQGLocalCtrlModule::unlightCell (const GuitarNote& note)
{
    const int s = note.shownString, f = note.shownFret;
    if (! note.shown || s < 0 || s > 5 || f < 0 || f > 20)
        return;
    // Only the lit flag is cleared; the other fields keep the values of the last note shown here
    // until lightCell overwrites them.
    fretCells[(size_t) s][(size_t) f].lit = false;
}

void VQGLocalCtrlModule::unlightAllCells()
{
    for (auto& row : fretCells)
        for (auto& cell : row)
            cell.lit = false;
}

// =============================================================================================
// Engine entry points
// =============================================================================================

ControlMessage VQGLocalCtrlModule::transformControlMessage (const ControlMessage& message, const GuitarEvent& produced)
{
    ControlMessage result = message;
    // The copy counts as a message to play only once valid is set to 1, so each early return below
    // means "no second note".
    result.valid = 0;

    const int playMode = paramInt (params::playMode);
    const bool doubling = (playMode == 3 || playMode == 4) && playModeCode != naturalHarmonics && ! isStrumMode();
    const int note = message.data1;

    if (produced.type == GuitarEvent::noteStart && message.isNoteOn())
    {
        if (! doubling || note < openStringNotes[0] || note > highestDoubledNote + tuner (5))
            return result;

        const int s = produced.string;
        const int n = produced.key + produced.transpose;

        const auto fretOn = [this, n] (int string, int interval)
        {
            // The range test protects the table lookup, since callers may ask for strings below 0
            // or above 5.
            return (string >= 0 && string < 6) ? n + interval - openStringNotes[(size_t) string] : -1000;
        };

        int target = -1;
        int interval = 0;

        // Example: note 45 on string 0 goes to string 1 at fret 45 + 7 - 45 = 7. Note 64 on string
        // 5 has no higher string, so it goes to string 4 at fret 64 - 5 - 59 = 0.
        if (playMode == 3)
        {
            // A fifth up on the next higher string, else a fourth down on the next lower one.
            target = s + 1;
            interval = 7;
            if (target > 5 || fretOn (target, 7) > highestFret)
            {
                target = s - 1;
                interval = -5;
            }
        }
        else
        {
            // An octave up two strings higher, else an octave down two strings lower. Note 45 on
            // string 0 goes to string 2 at fret 45 + 12 - 50 = 7.
            target = s + 2;
            interval = 12;
            if (target > 5 || fretOn (target, 12) > highestFret)
            {
                target = s - 2;
                interval = -12;
            }
        }

        const int fret = fretOn (target, interval);
        // The second choice was taken unchecked, so both choices are tested here. In mode 3, note
        // 60 on string 0 would need fret 22 on string 1, falls back to string -1 and gets no
        // doubled note.
        if (target < 0 || target > 5 || fret < 0 || fret > highestFret || note + interval < 0 || note + interval > 127)
            return result;

        // The returned message carries only a note number, so the string chosen for it is left in
        // forcedString. This also disarms capo by key.
        forceString (target);
        result.data1 = static_cast<std::uint8_t> (note + interval);
        result.valid = 1;

        // Bounded: a played note whose note-off never came cannot grow the list for ever.
        if (doublingPairs.size() >= (size_t) maxDoublingPairs)
            doublingPairs.erase (doublingPairs.begin());
        doublingPairs.push_back ({ note, (int) result.data1 });
        return result;
    }

    // The doubling mode is not tested here, so a note doubled before the play mode changed can
    // still find its pair.
    if (message.isNoteOff() && note >= openStringNotes[0] && note <= highestDoubledNote)
    {
        bool found = false;
        for (auto it = doublingPairs.begin(); it != doublingPairs.end();)
        {
            if (it->playedNote == note)
            {
                if (! found)
                {
                    result.data1 = static_cast<std::uint8_t> (it->doubledNote);
                    result.valid = 1;
                    found = true;
                }
                it = doublingPairs.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    return result;
}

void VQGLocalCtrlModule::handleGuitarEvent (GuitarEvent& event)
{
    switch (event.type)
    {
        case GuitarEvent::noteStart:
        {
            if (event.string < 0 || event.string > 5 || event.fret < 0)
            {
                // A note without a valid string or fret must not reach the play methods, which
                // work per string.
                event.type = GuitarEvent::none;
                break;
            }

            // A generator's fret is relative to the capo.
            event.fret += paramInt (params::capo);

            if (playModeCode == naturalHarmonics)
                playGeneratorHarmonic (event);
            else if (playModeCode == legatoSlide || playModeCode == hammerOn)
                playGeneratorLegato (event);
            else
                playGeneratorOrdinary (event);

            // Restarts the time that msSinceLastNoteStart reports. Done after the play methods, so
            // that while they run it still measures from the previous note.
            if (engine != nullptr)
                engine->resetSampleCounter();
            break;
        }

        case GuitarEvent::release:
        case GuitarEvent::choke:
            // generatorStop does the stopping and the event then leaves as none, whereas
            // releaseAll and chokeAll below keep their type.
            generatorStop (event);
            event.type = GuitarEvent::none;
            break;

        case GuitarEvent::releaseAll:
        case GuitarEvent::chokeAll:
            stopEverything (event.type == GuitarEvent::chokeAll);
            break;

        default:
            break;
    }

    requestUpdate (updates::soundingStrings);
}

void VQGLocalCtrlModule::onBlockStart()
{
    VGK_EXPECT_THREAD (audio);
    bool expected = true;
    // Clears the request and acts on it in one atomic step, so a request made during the reset is
    // kept for the next sub-block.
    if (resetRequested.compare_exchange_strong (expected, false))
        resetHeldNotes();

    if (generators != nullptr)
        generators->onBlockStart (*this);
}

void VQGLocalCtrlModule::resetHeldNotes() noexcept
{
    // A count of 0 empties the chord list; the old keys stay in the array but no longer count.
    heldStrumKeys.numChordKeys = 0;
    pairedSwitchKey = -1;
    capoKeyNote = -1;
    heldStrumKeys.strumActionKey = -1;
    heldStrumKeys.sequencerKey = -1;
    heldStrumKeys.chordLatch = false;
}

void VQGLocalCtrlModule::requestUpdate (int flag)
{
    if (controller != nullptr)
        controller->requestUpdate (flag);
}

// =============================================================================================
// State changes
// =============================================================================================

void VQGLocalCtrlModule::setCapo (int capo)
{
    // Example with capoLogic off: a request for 12 over a capo of 3 gives 8, a request for 2 gives
    // 3, and with the capo at 10 a request for 12 gives 10.
    const int capoParameter = paramInt (params::capo);
    const bool logic = paramInt (params::capoLogic) != 0;

    // The hand never goes below the capo itself: a capo above the limit keeps the limit from
    // taking the hand beneath it.
    if (capo >= capoParameter)
        capo = std::max (std::min (capo, logic ? 16 : 8), capoParameter);
    else
        capo = capoParameter;

    // In standard tuning with capoLogic off, capo 0 gives notes 40 to 76 and high fret 12. With it
    // on, the span shrinks to 4, so capo 5 gives notes 45 to 73 and high fret 9.
    effectiveCapo = capo;
    positionLowNote = openStringNotes[0] + capo;
    const int span = 4 + (logic ? 0 : 8);
    positionHighNote = openStringNotes[5] + capo + span;
    positionHighFret = capo + span;
    requestUpdate (updates::instrumentBody);
}

void VQGLocalCtrlModule::setPlayModeCode (int code)
{
    if (code < sustain)
        return;

    // These two modes do not start with the hand at 0 or 1, so it is moved up to 2 first.
    if ((code == slideIn || code == slideGuitar) && effectiveCapo <= 1)
        setCapo (2);

    if (code == naturalHarmonics)
        forceString (-1);

    // Runs only on entry from another mode: going from palmMute to legatoSlide to hammerOn keeps
    // palmMute as the mode to return to and keeps the shape. Natural harmonics is not stored, so
    // the earlier return mode stays.
    if ((code == legatoSlide || code == hammerOn) && playModeCode != legatoSlide && playModeCode != hammerOn)
    {
        if (playModeCode != naturalHarmonics)
            returnModeCode = playModeCode;
        slideShape.clear();
        shapeReset = true;
        resetSlideShapeRange();
    }

    playModeCode = code;
    requestUpdate (updates::articulations);
}

void VQGLocalCtrlModule::forceString (int string)
{
    // Harmonics mode allows no forced string, and an invalid string number clears the choice
    // instead of being ignored.
    if (playModeCode == naturalHarmonics || string < -1 || string > 5)
        string = -1;

    forcedString = string;

    // A forced string and capo by key exclude each other. Only a real string disarms here; if -1
    // did too, armCapoByKey, which calls this with -1, would undo its own arming.
    if (string != -1)
    {
        capoByKeyArmed = false;
        requestUpdate (updates::keyColours);
    }

    requestUpdate (updates::stringMarkers);
}

void VQGLocalCtrlModule::armCapoByKey (bool armed)
{
    capoByKeyArmed = armed;
    if (armed)
        forceString (-1);
    requestUpdate (updates::keyColours);
}

void VQGLocalCtrlModule::setOpenStringNote (int string, int note)
{
    if (string < 0 || string > 5)
        return;

    openStringNotes[(size_t) string] = juce::jlimit (0, 127, note);
    // The low and high position notes are sums with the open strings, so they are derived again
    // for the unchanged hand position.
    setCapo (effectiveCapo);
}

void VQGLocalCtrlModule::resetSlideShapeRange() noexcept
{
    // An empty range has its low end above its high end, so the first note that widens it sets
    // both ends.
    shapeLowFret = 20;
    shapeHighFret = -1;
    shapeLowNote = 127;
    shapeHighNote = -1;
}

void VQGLocalCtrlModule::widenShapeRange (const GuitarNote& note) noexcept
{
    const int n = note.key + note.transpose;
    shapeLowNote = std::min (shapeLowNote, n);
    shapeHighNote = std::max (shapeHighNote, n);
    shapeLowFret = std::min (shapeLowFret, note.shownFret);
    shapeHighFret = std::max (shapeHighFret, note.shownFret);
}

void VQGLocalCtrlModule::recomputeShapeRange() noexcept
{
    // Widening can only move the ends outward, so the range is rebuilt from the notes left in the
    // shape; with none left it stays empty.
    resetSlideShapeRange();
    for (const auto& n : slideShape)
        widenShapeRange (n);
}

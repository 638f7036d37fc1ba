// MIDI input and key switches of the guitar's control module: every message from the host,
// the on-screen keyboard or the processor's internal buffer meets the guitar here.

#include "engine/GuitarArticulations.h"
#include "control/VQGLocalCtrlModule.h"

#include "engine/VTSamplerEngine.h"
#include "parameters/VTParameterList.h"
#include "engine/VTInstrumentAPI.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"
#include "engine/VTInstrumentAPI.h"

namespace
{
// Key 100 is included although handleNoiseKey ignores its press; its release ends the repeated
// notes. Keys 97 to 99 are left out because they have branches of their own.
bool isNoiseKey (int n) noexcept { return (n >= 89 && n <= 96) || (n >= 100 && n <= 103); }
bool isPlayModeKey (int n) noexcept { return (n >= 24 && n <= 30) || n == 107; }
// Adding 12 before the second remainder keeps the pitch class in 0 to 11 for negative notes as
// well: -1 gives 11.
bool isSharp (int note) noexcept
{
    const int pc = ((note % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}
} // namespace

// Works on a copy of the event and returns it, filled in if the message starts a note that travels
// that way. Key switches are tested before strum mode, so they work in both modes; what remains
// goes to the generators when strumming and to the string, capo and note keys otherwise.
GuitarEvent VQGLocalCtrlModule::handleMidiMessage (const ControlMessage& message, GuitarEvent event)
{
    VGK_EXPECT_THREAD (audio);
    // Outside input: data bytes above 127 are not MIDI, and system messages mean nothing to
    // the guitar. Neither may reach the note logic.
    if (message.data1 > 127 || message.data2 > 127 || message.status < 0x80 || message.status >= 0xF0)
        return event;

    const int n = message.data1;
    const int v = message.data2;
    const bool strumMode = isStrumMode();

    if (message.isNoteOn())
    {
        if (isPlayModeKey (n))
            handlePlayModeKey (n, v);
        else if (isNoiseKey (n))
            handleNoiseKey (n, v, event);
        else if (n == 97)
            setParam (params::strumToggle, v >= 64 ? 1.0f : 0.0f);
        else if (n == 99)
            setParam (params::autoLegato, v >= 64 ? 2.0f : 1.0f);
        else if (n == 104)
            setParam (params::openStringFirst, v >= 64 ? 1.0f : 0.0f);
        else if (n == 98)
            handleRepeatKey (v);
        else if (strumMode)
        {
            if (generators != nullptr)
                generators->strumKeyOn (*this, message, event);
        }
        else if (n >= 31 && n <= 36)
        {
            // The velocity carries a second choice: from 64 up the hand position follows the
            // forced string.
            followPosition = v >= 64;
            forceString (n - 31);
        }
        else if (n == 37)
            armCapoByKey (true);
        else if (n >= openStringNotes[0] && n <= 84 + tuner (5))
        {
            // While the capo is armed, a key in the note range sets the capo instead of sounding
            // as a note.
            if (capoByKeyArmed)
                handleCapoKey (n, v, event);
            else
                hostNoteOn (message, event);
        }
    }
    else if (message.isNoteOff())
    {
        if (n == 24 || n == 26)
            pairedSwitchKey = -1;
        else if (n == 98 || n == 100)
        {
            releaseRepeatNotes();
            requestUpdate (updates::soundingStrings);
        }
        else if (n == capoKeyNote)
            capoKeyNote = -1;
        else if (! strumMode)
        {
            if (n >= openStringNotes[0] && n <= 84)
                hostNoteOff (n, message.status == 0x80 ? v : 0, message.channel);
        }
        else if (generators != nullptr)
            generators->strumKeyOff (*this, message, event);
    }

    // MIDI learn and learned controllers.
    bool forward = false;
    // Runs after the note logic, so one key can both play and drive a learned parameter.
    switch (message.status)
    {
        // Controllers 6 and 98 to 101 are data entry and parameter number selection in MIDI, not
        // free controllers, so they cannot be learned.
        case 0xB0: forward = n != 6 && (n < 98 || n > 101); break;
        case 0xD0:
        case 0xE0: forward = true; break;
        case 0x80:
        case 0x90: forward = ! strumMode && ((n >= 38 && n <= 84) || (n >= 89 && n <= 96) || (n >= 101 && n <= 103)); break;
        default: break;
    }

    if (forward)
        dispatchController (message);

    return event;
}

// =============================================================================================
// Key switches
// =============================================================================================

void VQGLocalCtrlModule::handlePlayModeKey (int n, int v)
{
    // A new play mode ends every slide in progress.
    removeClock (sharedSmoother);
    for (auto& s : slideSmoothers)
        removeClock (s);

    switch (n)
    {
        case 24:
            // Holding one of the keys 24 and 26 while pressing the other selects the combined
            // mode. pairedSwitchKey keeps the first key, and the release of either one clears it
            // in handleMidiMessage.
            if (pairedSwitchKey == 26)
                setPlayModeCode (sustainAndPalmMute);
            else
            {
                setPlayModeCode (sustain);
                pairedSwitchKey = 24;
            }
            break;

        case 26:
            if (pairedSwitchKey == 24)
                setPlayModeCode (sustainAndPalmMute);
            else
            {
                setPlayModeCode (palmMute);
                pairedSwitchKey = 26;
            }
            break;

        case 25:
            // Harmonics take their string from a table and do not read forcedString, so a pending
            // one would otherwise wait for a later note in another mode.
            forceString (-1);
            setPlayModeCode (naturalHarmonics);
            break;

        case 27:
            slideOutOrSlideIn (v);
            break;

        case 28:
        case 29:
            setPlayModeCode (n == 28 ? legatoSlide : hammerOn);
            followPosition = v >= 64;
            break;

        case 30:
            // articulationForCode gives the slide sample only from fret 2 up, so the position is
            // raised to 2 first.
            if (effectiveCapo < 2)
                setCapo (2);
            setPlayModeCode (slideGuitar);
            break;

        case 107:
            setParam (params::capoLogic, v >= 64 ? 1.0f : 0.0f);
            break;

        default:
            break;
    }
}

// One key with two meanings: with nothing sounding above fret 2 it selects slide-in for the coming
// notes, otherwise it turns the sounding notes into slide-outs and returns to sustain.
void VQGLocalCtrlModule::slideOutOrSlideIn (int v)
{
    bool allLow = true;
    for (const auto& note : soundingNotes)
        if (note.shownFret > 2)
            allLow = false;

    if (soundingNotes.empty() || allLow)
    {
        if (effectiveCapo < 2)
            setCapo (2);
        setPlayModeCode (slideIn);
        return;
    }

    // The held notes slide out: each is choked and, from the third fret up, played again as
    // a slide-out of the same pitch, using natural sample keys only.
    for (int i = 0; i < soundingNotes.size();)
    {
        // Changed as a copy and written back below, so the choke still goes out with the old
        // articulation and key.
        GuitarNote note = soundingNotes[i];
        stopNote (note, GuitarEvent::choke, note.velocity, true);

        if (note.shownFret < 3)
        {
            soundingNotes.erase (i);
            continue;
        }

        const int s = note.shownString;
        // The sounding pitch without the string's tuning, which is the sample key the note would
        // have on an untuned string.
        const int p = note.key + note.transpose - tuner (s);
        // A sharp takes the natural key below and is resampled up. With p = 66 and no tuning, t is
        // 1, so key is 65 and transpose 1, still sounding as 66. Fret 3 of string 3 takes the key
        // above instead, with t = -1.
        int t = isSharp (p) ? 1 : 0;
        if (s == 3 && note.shownFret == 3)
            t = -1;
        if ((s == 0 || s == 1) && note.shownFret == 19)
            note.fret = 19 - t;

        const int newTranspose = tuner (s) + t;
        note.key = note.key + note.transpose - newTranspose;
        note.transpose = newTranspose;
        note.articulation = 66 - note.string;
        note.velocity = v;
        note.type = GuitarEvent::noteStart;
        note.hasCompanion = false;
        note.preassigned = true;

        soundingNotes[i] = note;
        sendDirect (note);
        lightCell (note);
        ++i;
    }

    for (auto& stack : stringStacks)
        stack.clear();

    requestUpdate (updates::soundingStrings);
    setPlayModeCode (sustain);
}

// Fills the event with an unpitched sound, which is why key is 0. Key 100 returns at once and
// leaves the event as it came.
void VQGLocalCtrlModule::handleNoiseKey (int n, int v, GuitarEvent& event)
{
    if (n == 100)
        return;

    int articulation = NoiseKeys::articulationForKey (n);
    if (n == 89)
    {
        // Repeated presses of key 89 alternate between the two scratch sounds.
        articulation = scratchToggle ? GuitarArticulation::scratch1 : GuitarArticulation::scratch2;
        scratchToggle = ! scratchToggle;
    }

    // These two keys silence the ringing notes before their own sound starts.
    if (n == 91 || n == 92)
        sendChokeAll();

    event.type = GuitarEvent::noteStart;
    event.key = 0;
    event.velocity = v;
    event.chokable = false;
    event.articulation = articulation;
}

// Stops the notes but does not empty repeatNotes, so the next press of the repeat key can play the
// same set again.
void VQGLocalCtrlModule::releaseRepeatNotes()
{
    for (const auto& note : repeatNotes)
        stopNote (note, GuitarEvent::release, note.velocity, false);
}

void VQGLocalCtrlModule::handleRepeatKey (int v)
{
    // The set is captured only when the list is empty. Later presses reuse it, even if other notes
    // sound by then. With nothing ringing, the last played note stands in, provided it has a valid
    // key.
    if (repeatNotes.empty())
    {
        for (const auto& note : soundingNotes)
            repeatNotes.push_back (note);
        for (const auto& note : harmonicNotes)
            repeatNotes.push_back (note);
        if (repeatNotes.empty() && lastPlayedNote.key >= 0)
            repeatNotes.push_back (lastPlayedNote);
    }

    for (const auto& note : repeatNotes)
    {
        GuitarEvent e = note;
        e.type = GuitarEvent::noteStart;
        e.velocity = v;
        // The stored note already has its string, fret and articulation; only type and velocity
        // are renewed for the repeat.
        e.preassigned = true;
        lightCell (e);
        sendDirect (e);
    }

    requestUpdate (updates::soundingStrings);
}

void VQGLocalCtrlModule::handleCapoKey (int n, int v, GuitarEvent& event)
{
    // A key outside 40 to 48, or 40 to 56 with capoLogic on, is ignored and leaves the capo armed
    // for the next key.
    const int highest = paramInt (params::capoLogic) != 0 ? 56 : 48;
    if (n < 40 || n > highest)
        return;

    armCapoByKey (false);
    // Key 40 stands for the capo parameter itself: with that at 2, key 45 sets position 7.
    setCapo (n - 40 + paramInt (params::capo));
    capoKeyNote = n;

    event.type = GuitarEvent::noteStart;
    event.key = 0;
    event.velocity = v;
    event.articulation = GuitarArticulation::capoSound;
}

// =============================================================================================
// Controllers and MIDI learn
// =============================================================================================

void VQGLocalCtrlModule::handleStrumStateController (int value)
{
    // A strum state can be entered only from 0, so a change from 60 to 100 needs a 0 in between.
    // chooseArticulation reads the state: 100 gives 1, an open strum, and 60 gives 2.
    if (strumState == 0)
    {
        if (value == 10)
        {
            if (engine != nullptr && engine->getVoices() != nullptr)
                engine->getVoices()->chokeStrumVoices();
        }
        else if (value == 60 || value == 100)
        {
            if (playModeCode == palmMute)
                sendChokeAll();
            strumState = value == 60 ? 2 : 1;
        }
    }
    else if (value == 0)
    {
        strumState = 0;
    }
}

// Turns a message into a source number and a value from 0 to 1, then either learns the source or
// sets the parameter assigned to it. Sources 0 to 3 are note-on, note-off, channel pressure and
// pitch bend; controllers follow from 4, so controller 7 is source 11.
void VQGLocalCtrlModule::dispatchController (const ControlMessage& message)
{
    int source = -1;
    float normalised = 0.0f;

    switch (message.status)
    {
        case 0x90:
            if (message.data2 == 0)
                return;
            source = 0;
            normalised = (float) message.data2 / 127.0f;
            break;
        case 0x80:
            source = 1;
            normalised = (float) message.data2 / 127.0f;
            break;
        case 0xD0:
            source = 2;
            normalised = (float) message.data1 / 127.0f;
            break;
        case 0xE0:
            source = 3;
            // Joins the two 7-bit halves, the high one in data2: 64 and 0 give 8192, about 0.5,
            // and 127 and 127 give 1.
            normalised = (float) (message.data2 * 128 + message.data1) / 16383.0f;
            break;
        case 0xB0:
            // Controllers 119 and 118 are commands to the guitar. They return before the learning
            // step, so they cannot be assigned to a parameter.
            if (message.data1 == 119)
            {
                if (message.data2 == 127 && engine != nullptr && engine->getVoices() != nullptr)
                    engine->getVoices()->resetRoundRobin();
                return;
            }
            if (message.data1 == 118)
            {
                handleStrumStateController (message.data2);
                return;
            }
            source = message.data1 + 4;
            normalised = (float) message.data2 / 127.0f;
            break;
        default:
            return;
    }

    if (parameterList == nullptr)
        return;

    // While a parameter waits to be learned, this message only makes the assignment and leaves the
    // value alone. Storing -1 ends learning after one message.
    const int pending = parameterList->learnTarget.load (std::memory_order_relaxed);
    if (pending >= 0)
    {
        parameterList->setControllerAssignment (source, pending);
        parameterList->learnTarget.store (-1, std::memory_order_relaxed);
        return;
    }

    const int target = parameterList->getControllerAssignment (source);
    // A source without a valid parameter yields null and is ignored. The last argument tells
    // setParam whether the change came from the host.
    if (auto* p = parameterList->getParameter (target))
        setParam (target, p->normalisedToValue (normalised), message.source == ControlMessage::fromHost);
}

/*
 * Turns the keys of strum mode into chord changes, single strings, strums and patterns. A key
 * press first points the strummer at the chord the parameters select, then goes to the handler for
 * its key range; the release undoes what the press left held. Chord keys either pick a stored
 * chord or feed the detection, and both ways compare the old frets with the new ones to decide
 * what is choked or moved. The chord slots are shared with the message thread, so chords are
 * copied and replaced whole under the chord lock. The record of held keys belongs to the module,
 * while a running strum is driven by the engine as a generator.
 */
#include "control/VQGStrumModeKeys.h"

#include "control/VTMidiPlayer.h"
#include "control/VTStrummer.h"
#include "engine/VTSamplerEngine.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"
#include "parameters/ParameterIds.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"

#include <algorithm>
#include <cmath>

namespace
{
// Held keys are read as a full chord only if the lowest one is below this key.
constexpr int lowestTrebleKey = 48;
// One past the pitch classes 0 to 11, so it cannot be mistaken for a note.
constexpr int noPitchClass = 12;
} // namespace

// The engine and the parameter list may be null; the methods here test them before use.
VQGStrumModeKeys::VQGStrumModeKeys (VTStrummer& s, VTSamplerEngine* e, VTParameterList* list)
    : strummer (s), engine (e), parameterList (list)
{
}

int VQGStrumModeKeys::singleStringOf (int key) noexcept
{
    switch (key)
    {
        case 62: return 0;
        case 64: return 1;
        case 65: return 2;
        case 67: return 3;
        case 69: return 4;
        case 71: return 5;
        default: return -1;
    }
}

// Actions 0 to 2 are the open strums and 5 to 7 the same three muted; 3 is a stroke noise after
// choking everything and 4 plays note 92. The three key tables share no key, so the order in which
// strumKeyOn asks them does not matter.
int VQGStrumModeKeys::strumActionOf (int key) noexcept
{
    switch (key)
    {
        case 72: return 0;
        case 74: return 1;
        case 76: return 2;
        case 77: return 3;
        case 78: return 4;
        case 79: return 5;
        case 81: return 6;
        case 83: return 7;
        default: return -1;
    }
}

int VQGStrumModeKeys::patternOf (int key) noexcept
{
    switch (key)
    {
        case 60: return 0;
        case 61: return 1;
        case 63: return 2;
        case 66: return 3;
        case 68: return 4;
        case 70: return 5;
        case 73: return 6;
        case 75: return 7;
        default: return -1;
    }
}

//==============================================================================
void VQGStrumModeKeys::setChordSlots (std::array<GuitarChord, numChordSlots>* slots, juce::SpinLock* lock) noexcept
{
    chordSlots = slots;
    chordLock = lock;
    // The strummer reads the same chords and must use the same lock.
    strummer.setChordLock (lock);
}

// Returns a copy, so callers can compare frets without holding the lock.
GuitarChord VQGStrumModeKeys::currentChord() const noexcept
{
    const auto* c = strummer.getCurrentChord();
    return c != nullptr ? VTStrummer::copyChord (*c, chordLock) : fallbackChord;
}

void VQGStrumModeKeys::storeDetected (const GuitarChord& chord) noexcept
{
    auto* target = detectedChord();
    if (chordLock == nullptr)
    {
        *target = chord;
        return;
    }
    const juce::SpinLock::ScopedLockType sl (*chordLock);
    *target = chord;
}

GuitarChord* VQGStrumModeKeys::detectedChord() noexcept
{
    if (chordSlots != nullptr)
        return &(*chordSlots)[detectedSlot];

    // Without slots the strummer's chord is the one being detected (null: a local one).
    auto* c = const_cast<GuitarChord*> (strummer.getCurrentChord());
    // Writing through this pointer changes the strummer's own chord, which is the purpose when
    // there are no slots.
    return c != nullptr ? c : &fallbackChord;
}

// Has to run after a change of chord mode or index and before currentChord, which reads whatever
// the strummer points at. The index is clamped to 0 to 23.
void VQGStrumModeKeys::syncStrummerChord (VQGLocalCtrlModule& module) noexcept
{
    if (chordSlots == nullptr)
        return;

    if (module.getParam (params::chordMode) > 0.5f)
        strummer.setCurrentChord (&(*chordSlots)[detectedSlot]);
    else
        strummer.setCurrentChord (&(*chordSlots)[(size_t) std::clamp ((int) module.getParam (params::chordIndex), 0, 23)]);
}

// In the fallback range 0 gives 1 ms, 0.5 gives 501 ms and 1 gives 1000 ms. Key 85 passes 1 -
// velocity / 127, so the hardest hit asks for the shortest strum.
float VQGStrumModeKeys::strumTimeFromNormalised (float normalised) const noexcept
{
    if (parameterList != nullptr)
        if (auto* p = parameterList->getParameter (params::strumTime))
            return p->normalisedToValue (normalised);

    // The row's own range: 1..1000 ms in whole milliseconds.
    return std::round (1.0f + std::clamp (normalised, 0.0f, 1.0f) * 999.0f);
}

//==============================================================================
void VQGStrumModeKeys::onBlockStart (VQGLocalCtrlModule&)
{
    if (midiPlayer != nullptr)
        midiPlayer->updateForBlock();
}

void VQGStrumModeKeys::strumKeyOn (VQGLocalCtrlModule& module, const ControlMessage& message, GuitarEvent&)
{
    const int n = message.data1;
    const int v = message.data2;

    syncStrummerChord (module);

    if (isChordKey (n))
        chordKeyOn (module, n, v);
    else if (const int s = singleStringOf (n); s >= 0)
        singleStringOn (module, s, v);
    else if (const int a = strumActionOf (n); a >= 0)
        strumActionOn (module, n, a, v);
    else if (const int p = patternOf (n); p >= 0)
        patternKeyOn (module, n, p);
    else if (n == 85)
        module.setParam (params::strumTime, strumTimeFromNormalised (1.0f - (float) v / 127.0f));
    else if (n == 86)
    {
        // Velocity 64 and up selects detection, below that the stored chords. The strummer is
        // pointed again at once, as the call above used the former mode.
        module.setParam (params::chordMode, v >= 64 ? 1.0f : 0.0f);
        syncStrummerChord (module);
    }
}

void VQGStrumModeKeys::strumKeyOff (VQGLocalCtrlModule& module, const ControlMessage& message, GuitarEvent&)
{
    const int n = message.data1;
    auto& held = module.getHeldStrumKeys();

    if (isChordKey (n))
    {
        // Later keys move down one place, which keeps the list sorted. One entry goes per key-up.
        for (int k = 0; k < held.numChordKeys; ++k)
        {
            if (held.chordKeys[(size_t) k] == n)
            {
                for (int j = k; j + 1 < held.numChordKeys; ++j)
                    held.chordKeys[(size_t) j] = held.chordKeys[(size_t) j + 1];
                --held.numChordKeys;
                break;
            }
        }
        // With all chord keys up, the next hard chord change may mute and scratch again.
        if (held.numChordKeys == 0)
            held.chordLatch = false;
    }
    else if (const int s = singleStringOf (n); s >= 0)
    {
        if (singleStringHeld[(size_t) s])
        {
            // The event saved at the press is released, so the right fret stops even if the chord
            // has changed since.
            GuitarEvent release = singleStringNotes[(size_t) s];
            release.type = GuitarEvent::release;
            singleStringHeld[(size_t) s] = false;
            if (engine != nullptr)
                engine->sendGuitarEvent (release);
        }
    }

    // Only the most recent action key ends the strum; letting go of an earlier one changes
    // nothing. The generator is removed before everything is released, so it cannot start further
    // strings afterwards.
    if (n == held.strumActionKey)
    {
        if (engine != nullptr)
        {
            engine->removeGenerator (&strummer);
            GuitarEvent releaseAll;
            releaseAll.type = GuitarEvent::releaseAll;
            engine->sendGuitarEvent (releaseAll);
        }
    }

    if (n == held.sequencerKey)
        module.setParam (params::sequencerPlay, 0.0f);
}

//==============================================================================
void VQGStrumModeKeys::chordKeyOn (VQGLocalCtrlModule& module, int key, int velocity)
{
    const bool detectMode = module.getParam (params::chordMode) > 0.5f;

    if (! detectMode)
    {
        // Taken before the index changes, since the strummer then points at another chord. Key 36
        // selects chord 0 and key 59 chord 23.
        const GuitarChord oldChord = currentChord();
        module.setParam (params::chordIndex, (float) (key - 36));
        syncStrummerChord (module);
        chordChange (module, oldChord, currentChord(), velocity);
        return;
    }

    // Detection works on a copy: the detected chord is shown (and edited) by the page on
    // the message thread, so it is only ever replaced whole, under the chord lock.
    GuitarChord detected = VTStrummer::copyChord (*detectedChord(), chordLock);
    const GuitarChord oldChord = detected;

    auto& held = module.getHeldStrumKeys();
    // Sorted insertion: 43 pressed while 40 and 47 are held lands between them. detectChord relies
    // on the first entry being the lowest. If the list is full the key is not recorded, but
    // detection still runs.
    if (held.numChordKeys < (int) held.chordKeys.size())
    {
        int pos = 0;
        while (pos < held.numChordKeys && held.chordKeys[(size_t) pos] <= key)
            ++pos;
        for (int j = held.numChordKeys; j > pos; --j)
            held.chordKeys[(size_t) j] = held.chordKeys[(size_t) j - 1];
        held.chordKeys[(size_t) pos] = key;
        ++held.numChordKeys;
    }

    detectChord (module, key, detected);
    // The detection's parameter writes may have rebuilt the record: play what it holds now.
    detected = VTStrummer::copyChord (*detectedChord(), chordLock);
    chordChange (module, oldChord, detected, velocity);
}

void VQGStrumModeKeys::detectChord (VQGLocalCtrlModule& module, int key, GuitarChord& detected)
{
    const auto& held = module.getHeldStrumKeys();
    const int lowest = held.numChordKeys > 0 ? held.chordKeys[0] : key;
    const bool legatoSlide = module.getPlayModeCode() == VQGLocalCtrlModule::legatoSlide;

    // A single key such as 40, or several from 48 up, moves the chord to a new bass note; 40 with
    // 47 is recognised as a chord. In legato slide even a single low key is recognised, and with
    // nothing below 48 the chord stays unchanged.
    const bool revoice = ! legatoSlide && (held.numChordKeys <= 1 || lowest >= lowestTrebleKey);
    const bool recognise = ! revoice && lowest < lowestTrebleKey;

    if (revoice)
    {
        detected.voiceForBassNote (key);
    }
    else if (recognise)
    {
        ChordNoteList notes;
        for (int k = 0; k < held.numChordKeys; ++k)
            notes.push_back (held.chordKeys[(size_t) k]);

        // Detection works on the chord in place, so the earlier one is kept and put back when the
        // notes form no named chord.
        const GuitarChord before = detected;
        const auto found = detected.detectFromNotes (notes.size(), notes, false);
        if (found.type == userChordType)
            detected = before;
    }

    // The whole chord is stored before the parameters are written. Both pitch classes are cleared
    // first so that at most one is set: key 43 sets the bass to 43 % 12 = 7.
    storeDetected (detected);
    module.setParam (params::detectedChordBass, (float) noPitchClass);
    module.setParam (params::detectedChordTreble, (float) noPitchClass);

    if (revoice)
    {
        module.setParam (lowest < lowestTrebleKey ? params::detectedChordBass : params::detectedChordTreble, (float) (key % 12));
    }
    else if (recognise)
    {
        module.setParam (params::detectedChordPosition, (float) detected.voicingMode);
        module.setParam (params::detectedChordRoot, (float) detected.root);
        module.setParam (params::detectedChordType, (float) detected.type);
    }
}

// The legato modes move the fingers at any velocity. Otherwise velocity decides: below 64 only the
// changed strings stop, from 64 up everything is muted.
void VQGStrumModeKeys::chordChange (VQGLocalCtrlModule& module, const GuitarChord& oldChord,
                                    const GuitarChord& newChord, int velocity)
{
    const int code = module.getPlayModeCode();
    if (code == VQGLocalCtrlModule::legatoSlide || code == VQGLocalCtrlModule::hammerOn)
    {
        legatoChordChange (module, oldChord, newChord, velocity);
        return;
    }

    const bool detectMode = module.getParam (params::chordMode) > 0.5f;
    const bool newIsShape = newChord.type == userChordType;

    if (velocity < 64)
    {
        // A quiet change: only the strings whose fret changes stop; nothing new sounds.
        if (detectMode && newIsShape)
            return;

        for (int s = 0; s < 6; ++s)
        {
            // Fret -1 means the string is not played. A string at fret 3 in both chords rings on;
            // one going from 3 to 0 is choked at 3.
            const int oldFret = oldChord.frets[(size_t) s];
            if (oldFret == -1 || oldFret == newChord.frets[(size_t) s])
                continue;

            GuitarEvent choke;
            choke.type = GuitarEvent::choke;
            choke.string = s;
            choke.fret = oldFret;
            if (engine != nullptr)
                engine->sendGuitarEvent (choke);
        }
        return;
    }

    // A hard change mutes everything with a scratch; in detect mode only once per held chord.
    if (detectMode)
    {
        auto& held = module.getHeldStrumKeys();
        // Notes that form no named chord yet do not set the latch. Each further key may therefore
        // mute again until a chord is recognised, and that change alone gets the scratch.
        if (held.chordLatch)
            return;
        if (! newIsShape)
            held.chordLatch = true;
    }

    module.sendChokeAll();

    if (! (detectMode && newIsShape))
        module.handleNoteOnAsMessage (89, velocity);
}

void VQGStrumModeKeys::legatoChordChange (VQGLocalCtrlModule& module, const GuitarChord& oldChord,
                                          const GuitarChord& newChord, int velocity)
{
    const int capo = (int) module.getParam (params::capo);
    // Events are collected first and sent after the loop, so that handling them cannot change the
    // list of sounding notes while it is being walked. Events beyond the array's size are dropped.
    numPendingEvents = 0;

    const auto add = [this] (const GuitarEvent& e)
    {
        if (numPendingEvents < (int) pendingEvents.size())
            pendingEvents[(size_t) numPendingEvents++] = e;
    };

    for (const auto& note : module.getSoundingNotes())
    {
        const int s = note.shownString;
        if (s < 0 || s > 5)
            continue;

        // Chord frets count from the capo while shown frets include it: with capo 2, new fret 3
        // leaves a note shown at fret 5 alone.
        const int newFret = newChord.frets[(size_t) s];
        if (newFret == -1)
        {
            // The string leaves the chord: choke the module's note, then the matching voices
            // and the string's resonance.
            const int oldFret = oldChord.frets[(size_t) s];
            GuitarEvent choke;
            choke.type = GuitarEvent::choke;
            choke.string = s;
            choke.fret = oldFret;
            choke.key = module.getOpenStringNote (s) + oldFret;
            choke.velocity = -1;
            choke.articulation = note.articulation;
            if (module.getStrumState() != 0)
            {
                choke.strummed = note.strummed;
                choke.strumOpen = note.strumOpen;
                choke.strumVoice = note.strumVoice;
                choke.followsBend = note.followsBend;
                choke.followsModulation = note.followsModulation;
            }
            add (choke);

            choke.preassigned = true;
            add (choke);

            // The same number companionOf gives the resonance, so this third choke reaches it.
            choke.articulation = 45 - s;
            add (choke);
        }
        else if (newFret + capo != note.shownFret)
        {
            // The finger moves: the module slides or hammers from the old fret.
            GuitarEvent start;
            start.type = GuitarEvent::noteStart;
            start.string = s;
            start.fret = newFret;
            start.velocity = velocity;
            add (start);
        }
    }

    for (int k = 0; k < numPendingEvents; ++k)
        if (engine != nullptr)
            engine->sendGuitarEvent (pendingEvents[(size_t) k]);
    numPendingEvents = 0;
}

void VQGStrumModeKeys::singleStringOn (VQGLocalCtrlModule& module, int string, int velocity)
{
    const auto chord = currentChord();
    int fret = chord.frets[(size_t) string];

    // A string left out of a user chord stays silent; in other chords it gets the fret from
    // fullFret instead.
    if (chord.type == userChordType && fret == -1)
        return;

    if (fret == -1)
        fret = chord.fullFret (string);

    GuitarEvent e;
    e.type = GuitarEvent::noteStart;
    e.string = string;
    e.fret = fret;
    e.velocity = velocity;
    e.strummed = true;
    e.strumOpen = true;
    e.startOffset = 0.0f;

    // Kept so that the key-up can release exactly this note.
    singleStringNotes[(size_t) string] = e;
    singleStringHeld[(size_t) string] = true;

    if (engine != nullptr)
        engine->sendGuitarEvent (e);
    module.requestUpdate (updates::pickFollowsNote);
}

void VQGStrumModeKeys::strumActionOn (VQGLocalCtrlModule& module, int key, int action, int velocity)
{
    module.getHeldStrumKeys().strumActionKey = key;

    const int t = VTStrummer::drawStrumTime ((int) module.getParam (params::strumTime),
                                             (int) module.getParam (params::humaniseStrumAll),
                                             (int) module.getParam (params::strumTimeMode) == 1);

    if (action == 3)
    {
        // An even count shows a downstroke and an odd one an upstroke. The count is read before it
        // advances, so key 93 goes with down and 94 with up.
        module.requestUpdate (strokeNoiseCount % 2 == 0 ? updates::strokeDown : updates::strokeUp);
        module.sendChokeAll();
        module.handleNoteOnAsMessage (93 + strokeNoiseCount, velocity);
        strokeNoiseCount = (strokeNoiseCount + 1) % 4;
        return;
    }

    if (action == 4)
    {
        module.handleNoteOnAsMessage (92, velocity);
        module.requestUpdate (updates::strokeDown);
        return;
    }

    const int direction = (action == 0 || action == 5) ? VTStrummer::downBass
                        : (action == 1 || action == 6) ? VTStrummer::downTreble
                                                       : VTStrummer::up;
    const bool muted = action >= 5;

    strummer.setVelocityHumanise ((int) module.getParam (params::humaniseStrumVelocity));
    strummer.setGapHumanise ((int) module.getParam (params::humaniseStrumEach));
    strummer.startStrum (direction, muted, velocity, t < 300, true, false);
    module.requestUpdate (direction == VTStrummer::up ? updates::strokeUp : updates::strokeDown);

    if (engine == nullptr)
        return;

    // A drawn time of 0 still gives the generator an interval of 1 ms.
    const double interval = t < 1 ? 1.0 : (double) t;
    // The fallback of 0.002 beats per millisecond equals 120 beats per minute. The step is passed
    // as a pointer, so what it points at has to outlive the running strum.
    const double scale = parameterList != nullptr ? parameterList->beatsPerMillisecond : 0.002;
    const double* step = parameterList != nullptr ? &parameterList->beatsPerSample : &fallbackBeatsPerSample;
    const double start = parameterList != nullptr ? parameterList->clockStartPosition : 0.0;
    engine->addGenerator (&strummer, interval, scale, step, start, true, false);
}

void VQGStrumModeKeys::patternKeyOn (VQGLocalCtrlModule& module, int key, int pattern)
{
    // The pattern is chosen before playback starts. The key is remembered because only its release
    // stops the sequencer, so a newer pattern key takes over from an older one.
    if ((int) module.getParam (params::patternIndex) != pattern)
        module.setParam (params::patternIndex, (float) pattern);
    module.setParam (params::sequencerPlay, 1.0f);
    module.getHeldStrumKeys().sequencerKey = key;
}

// What a change of one instrument parameter does beyond storing it: the engine, the
// control module, the chord slots, the generators' clocks, the play toggles and the effects.
//
// Every change ends here, from whichever thread made it (host automation on the audio
// thread included), so nothing below allocates, locks for long or touches a file: work for
// the audio thread goes through the engine's command queue and the controller's event
// queue, both spin-locked appends into reserved storage.
//
// Consumers the list holds only by a general pointer (the riff and tab players as their base
// players and clocks, the plug-in controller) are reached through the small helpers of
// `dispatchseam` below, each of which makes the one call it names.

#include "instrument/VQGParameterList.h"

#include <thread>

#include "engine/GuitarEvent.h"
#include "control/VQGLocalCtrlModule.h"
#include "engine/VTClock.h"
#include "control/VTMidiPlayer.h"
#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "engine/VTPluginController.h"
#include "fx/VTFxModuleV1.h"
#include "engine/VTSamplerEngine.h"
#include "engine/VTInstrumentAPI.h"
#include "instrument/VibratoController.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"
#include "engine/VTInstrumentAPI.h"
#include "instrument/VibratoController.h"
#include "riff/VTRiffer.h"
#include "tab/VTTabPlayer.h"
#include "vocabulary/GuitarStrings.h"

#include <cmath>

namespace
{
/** x truncated toward zero, safe for any float (NaN excluded by the caller). */
int truncated (float x) noexcept
{
    return (int) juce::jlimit (-1.0e9f, 1.0e9f, x);
}

/** The open-string notes the string tuner rows (lowest string first) give. */
void tunedOpenStrings (VTParameterList& list, std::array<int, 6>& notes)
{
    for (int s = 0; s < 6; ++s)
        notes[(size_t) s] = juce::jlimit (0, 127, standardTuning[(size_t) s] + (int) list.getParameter (params::stringTuner6 + s)->getValueAsFloat());
}

GuitarEvent bendNoiseEvent (int articulation) noexcept
{
    GuitarEvent e;
    e.type = GuitarEvent::noteStart;
    e.articulation = articulation;
    e.key = 0;
    e.velocity = 80;
    e.preassigned = true; // the control module must not transform it again
    return e;
}
} // namespace

//==============================================================================
// Helpers towards consumers the list holds by a general pointer: each finds the concrete
// consumer and makes one call on it.
namespace dispatchseam
{
/** Riffer (riff player): its metronome switch and the insert velocity of new notes.
    Any thread: both are atomics of the player. */
inline void rifferSetting (VTMidiPlayerV1* player, int row, float value) noexcept
{
    if (auto* riffer = dynamic_cast<VTRiffer*> (player))
    {
        if (row == params::riffMetronome)
            riffer->setMetronomeEnabled (value > 0.5f);
        else if (row == params::riffInsertVelocity)
            riffer->defaultNoteVelocity.store (juce::jlimit (1, 127, (int) value));
    }
}
/** Riffer: the host's tempo and metre while "R-Sync Toggle" is on (numerator < 0: back to the
    riff's own). The player re-times and rebuilds; any thread, no allocation. */
inline void rifferMetre (VTMidiPlayerV1* player, int numerator, int denominator, bool raiseSyncDirty) noexcept
{
    if (auto* riffer = dynamic_cast<VTRiffer*> (player))
        riffer->applyHostTiming ((double) riffer->getTempo(), numerator, denominator, raiseSyncDirty);
}
/** Plug-in controller: the keyboard's colours follow a strum-mode change. Any thread: the
    controller recomputes them on the message thread (`updates::keyColours` recolours and repaints). */
inline void updateKeyboardColourMode (VTPluginController* controller) noexcept
{
    if (controller != nullptr)
        controller->requestUpdate (updates::keyColours);
}
/** Tab player: selects a track it can play (a track it cannot play keeps the current one);
    returns the track it plays afterwards, or `requested` without a tab player. */
inline float selectTabTrack (VTClock* tab, int track, float requested)
{
    auto* player = dynamic_cast<VTTabPlayer*> (tab);
    if (player == nullptr)
        return requested;
    player->selectTrack (track);
    return (float) player->getTrackIndex();
}
/** Tab player: a new clock interval ("T-Sync Toggle"), applied by the player's next tick. */
inline void retimeTab (VTClock* tab, double interval) noexcept
{
    if (auto* player = dynamic_cast<VTTabPlayer*> (tab))
    {
        player->requestRetime (interval);
        return;
    }
    tab->interval = interval;
    tab->startPosition = 0.0;
    tab->position = 0.0;
    tab->fireOffset = 1.0;
}
/** Whether the tab player plays: its own atomic flag (the clock's active flag belongs to the
    audio thread). */
inline bool tabPlays (const VTClock* tab) noexcept
{
    if (const auto* player = dynamic_cast<const VTTabPlayer*> (tab))
        return player->isPlaying();
    return tab != nullptr && tab->isActive();
}
} // namespace dispatchseam

//==============================================================================
void VQGParameterList::setNotifying (int index, float value)
{
    if (processor != nullptr)
        processor->setParameterNotifying (index, value, true);
    else
        setParameterNotifying (index, value, true, true);
}

double VQGParameterList::tempoFactor (int mode) noexcept
{
    return mode == 1 ? 2.0 : (mode == 2 ? 0.5 : 1.0);
}

//==============================================================================
void VQGParameterList::parameterChanged (int index, float value)
{
    if (index == params::hostParameterCount || std::isnan (value))
        return;

    auto* p = getParameter (index);
    if (p == nullptr)
        return;

    auto store = [p] (float v) { p->storeFromFloat (v); };
    auto current = [this] (int i) { return getParameter (i)->getValueAsFloat(); };
    auto isOn = [&current] (int i) { return current (i) > 0.5f; };

    const float x = value;
    const bool on = x > 0.5f;
    const int n = truncated (x);

    if (index >= params::firstEffectRow && index <= params::lastEffectRow)
    {
        // The effects get the value the parameter kept (held to its range), never a raw one
        // from a file or the host; a switch passes as it came, within -1..1 (its side of 0.5
        // is what counts).
        store (x);
        if (fxModule != nullptr)
            fxModule->applyParameter (index, p->isBoolKind() ? juce::jlimit (-1.0f, 1.0f, x) : current (index));
        return;
    }

    if (index >= params::chordRoot1 && index <= params::detectedChordPosition)
    {
        // A position row holds the table variants 0..2 and 3 for a hand-made shape, one more
        // than its range shows, so a shape survives a bank or state round trip.
        if (index >= params::chordPosition1)
            static_cast<VTParamInt*> (p)->setValue (juce::jlimit (0, 3, n));
        else
            store (x);
        applyChordSlotRow (index);
        return;
    }

    switch (index)
    {
        case params::pan:
        {
            store (x);
            const float pan = current (params::pan);
            panGainLeft.setValue (pan <= 0.0f ? 1.0f : std::abs (1.0f - pan / 100.0f));
            panGainRight.setValue (pan <= 0.0f ? std::abs (pan / 100.0f + 1.0f) : 1.0f);
            break;
        }

        case params::doublingWidth:
            if (engine != nullptr)
                engine->releaseAllVoices();
            store (x);
            if (fxModule != nullptr)
                fxModule->doublingDelay().setDelaySeconds (current (params::doublingWidth) / 1000.0f);
            break;

        case params::doublingToggle:
            if (prepared == 1)
            {
                const bool wasOn = isOn (params::doublingToggle);
                if (wasOn && ! on && engine != nullptr)
                    engine->releaseAllVoices();
                else if (! wasOn && on && engine != nullptr && engine->getActiveVoiceCount() == 0)
                    setNotifying (params::maxVoices, 256.0f);
            }
            store (x); // the configurator reads the doubling switch itself
            break;

        case params::resonanceRelease:
            store (x);
            if (prepared == 1 && engine != nullptr) // no voice sounds before the first prepare
                engine->forEachActiveVoice (0, -1.0f, -1, -1, -1.0f);
            break;

        case params::capo: applyCapo (n); break;
        case params::pitchBend: applyPitchBend (x); break;
        case params::vibratoWheel: applyVibratoWheel (x); break;

        case params::strumToggle:
            if (on != isOn (params::strumToggle))
                setStrumMode (on);
            break;

        case params::humaniseStrumEach:
        case params::humaniseStrumVelocity:
            store (x);
            if (strummer != nullptr)
            {
                if (index == params::humaniseStrumEach)
                    strummer->setGapHumanise ((int) current (params::humaniseStrumEach));
                else
                    strummer->setVelocityHumanise ((int) current (params::humaniseStrumVelocity));
            }
            break;

        case params::chordMode:
            store (x);
            if (prepared == 1)
                pointStrummerAtCurrentChord();
            break;

        case params::chordBankTranspose: transposeChordBank (n); break;

        case params::sequencerSync:
            store (x);
            if (prepared == 1)
                retimeSequencerClock();
            sequencerBeatsPerSample = beatsPerSample;
            break;

        case params::sequencerSwing:
        case params::sequencerQuantize:
        case params::sequencerTimeSignature:
            store (x);
            if (sequencer != nullptr)
            {
                if (index == params::sequencerSwing)
                    sequencer->setJitter ((int) current (params::sequencerSwing));
                else if (index == params::sequencerQuantize)
                    sequencer->setQuantize ((int) current (params::sequencerQuantize));
                else
                    sequencer->setTimeSignature ((int) current (params::sequencerTimeSignature));
            }
            break;

        case params::riffMetronome:
        case params::riffInsertVelocity:
            store (x);
            dispatchseam::rifferSetting (riffer, index, current (index));
            break;

        case params::riffSync: applyRiffSync (x); break;

        case params::tabSync:
            store (x);
            retimeTabClock();
            tabBeatsPerSample = beatsPerSample;
            break;

        case params::stringTuner6:     case params::stringTuner6 + 1: case params::stringTuner6 + 2:
        case params::stringTuner6 + 3: case params::stringTuner6 + 4: case params::stringTuner6 + 5:
            store (x);
            if (controlModule != nullptr)
                controlModule->setOpenStringNote (index - params::stringTuner6, standardTuning[(size_t) (index - params::stringTuner6)] + (int) current (index));
            refreshOpenStringNotesForEditors();
            break;

        case params::holdPedal:
            store (x);
            if (prepared == 1 && engine != nullptr)
                engine->forEachActiveVoice (2, -1.0f, -1, -1, -1.0f);
            break;

        case params::playMode:
            store (x);
            break;

        case params::modPitchRange:
        case params::modVolumeRange:
            store (x);
            if (vibratoController != nullptr)
            {
                if (index == params::modPitchRange)
                    vibratoController->markPitchDepthChanged();
                else
                    vibratoController->markVolumeDepthChanged();
            }
            break;

        case params::modTime:
            store ((float) n); // whole milliseconds
            if (vibratoController != nullptr)
                vibratoController->markRateChanged();
            break;

        case params::cycleMode:
            store (x);
            if (engine != nullptr)
                engine->setCycleMode ((std::int32_t) current (params::cycleMode));
            if (isLive() && engine != nullptr && engine->getVoices() != nullptr)
                engine->getVoices()->resetRoundRobin();
            break;

        case params::capoLogic: applyCapoLogic (n); break;

        case params::chordIndex:
            store (x);
            selectChord ((int) current (params::chordIndex));
            break;

        case params::patternIndex:
        {
            store (x);
            if (sequencer != nullptr)
            {
                // Only a hand-over of the slot's prepared copy: this may run on the audio thread.
                // The pattern the editor shows and edits follows on the message thread.
                sequencer->selectPattern (currentPatternSlot());
                showEditedPattern();
            }
            // The grid and tempo follow the selected slot's own.
            const auto& slot = strumPatternSlots[(size_t) currentPatternSlot()];
            patternTempo = slot.tempo;
            if ((int) current (params::sequencerTimeSignature) != slot.timeSignature)
                setNotifying (params::sequencerTimeSignature, (float) slot.timeSignature);
            if ((int) current (params::sequencerQuantize) != slot.quantize)
                setNotifying (params::sequencerQuantize, (float) slot.quantize);
            if (isLive() && sequencer != nullptr && sequencer->isActive())
                setSequencerPlaying (true); // starts again with the new slot's tempo and grid
            break;
        }

        case params::sequencerTempoMode:
            store (x);
            retimeSequencerClock();
            break;

        case params::sequencerPlay:
            if (on != isOn (params::sequencerPlay))
            {
                if (isLive())
                    setSequencerPlaying (on);
                else
                    store (x);
            }
            break;

        case params::riffPlay:
            if (on != isOn (params::riffPlay))
                setRifferPlaying (on);
            break;

        case params::riffFollowsHost:
            lastHostPosition = -1.0;
            store (x);
            if (on != isOn (params::riffSync))
                setNotifying (params::riffSync, on ? 1.0f : -1.0f);
            break;

        case params::tabPlay:
            if (isLive())
                setTabPlaying (on);
            else
                store (x);
            break;

        case params::tabFollowsHost:
            store (x);
            if (isLive() && on)
                setNotifying (params::tabSync, 1.0f);
            break;

        case params::tabTrack:
            // A track that cannot be played (missing, not six strings) is refused: the
            // parameter, and with it the page and the saved state, names the track that plays.
            store (dispatchseam::selectTabTrack (tabPlayer, n, x));
            break;

        case params::masterTune:
            store (x);
            if (engine != nullptr)
                engine->a4Frequency = (int) current (params::masterTune);
            break;

        case params::maxVoices: applyVoiceCount (n); break;

        case params::velocitySensitivity:
            store (x);
            if (engine != nullptr)
                engine->setVelocitySensitivity (current (params::velocitySensitivity) * 0.01f);
            break;

        default:
            store (x);
            break;
    }
}

//==============================================================================
void VQGParameterList::applyCapo (int newCapo)
{
    auto* p = getParameter (params::capo);
    const int oldCapo = (int) p->getValueAsFloat();
    p->storeFromFloat ((float) newCapo);
    const int capo = (int) p->getValueAsFloat();

    if (isLive() && controller != nullptr)
    {
        GuitarEvent choke;
        choke.type = GuitarEvent::chokeAll;
        controller->postGuitarEvent (choke);
    }

    if (controlModule != nullptr)
        controlModule->setCapo (controlModule->getEffectiveCapo() - oldCapo + capo);
}

void VQGParameterList::applyCapoLogic (int n)
{
    auto* p = getParameter (params::capoLogic);
    p->storeFromFloat ((float) n);
    const int logic = (int) p->getValueAsFloat();

    if (controlModule != nullptr)
    {
        int capo = controlModule->getEffectiveCapo();
        if (logic == 1 && capo > 8)
            capo = 8;
        controlModule->setCapo (capo);
    }

    if (controller != nullptr)
        controller->requestUpdate (updates::keyColours);

    keyWindowWidth.store (logic != 0 ? 16 : 8);
}

void VQGParameterList::applyPitchBend (float value)
{
    auto* p = getParameter (params::pitchBend);
    const float oldValue = p->getValueAsFloat();
    const float x = p->clampToRange (value);

    if (isLive())
    {
        const bool crosses = (oldValue <= 0.75f && x > 0.75f) || (oldValue <= -0.75f && x > -0.75f)
                             || (oldValue >= 0.75f && x < 0.75f) || (oldValue >= -0.75f && x < -0.75f);
        if (crosses)
            postBendNoise (oldValue > 0.75f ? 73 : 74);
    }

    if (x != oldValue)
    {
        p->storeFromFloat (x);
        if (engine != nullptr)
        {
            const float semitones = getParameter (params::bendRange)->getValueAsFloat() * p->getValueAsFloat();
            engine->pitchBendFactor = std::exp2 (semitones / 12.0f);
        }
    }
}

void VQGParameterList::applyVibratoWheel (float value)
{
    auto* p = getParameter (params::vibratoWheel);
    const float oldValue = p->getValueAsFloat();
    const float x = p->clampToRange (value);

    if (isLive() && ((oldValue <= 0.75f && x > 0.75f) || (oldValue >= 0.75f && x < 0.75f)))
        postBendNoise (oldValue > 0.75f ? 73 : 74);

    if (x != oldValue)
    {
        p->storeFromFloat (x);
        if (vibratoController != nullptr)
            vibratoController->markWheelChanged();
    }
}

void VQGParameterList::postBendNoise (int articulation)
{
    if (controller != nullptr)
        controller->postGuitarEvent (bendNoiseEvent (articulation));
}

//==============================================================================
void VQGParameterList::applyChordSlotRow (int index)
{
    const int slot = index < params::chordType1     ? index - params::chordRoot1
                   : index < params::chordPosition1 ? index - params::chordType1
                                                    : index - params::chordPosition1;

    if (! isLive() || slot < 0 || slot > numChordSlots)
        return;

    auto value = [this] (int row) { return (int) getParameter (row)->getValueAsFloat(); };
    const int root = value (params::chordRoot1 + slot), type = value (params::chordType1 + slot), position = value (params::chordPosition1 + slot);

    // A chord edited on the chord map keeps its frets while its rows still describe it.
    auto& kept = keptChords[(size_t) slot];
    if (slot == chordBeingStored)
        return;
    if (kept.armed && kept.root == root && kept.type == type && kept.position == position)
        return;
    kept.armed = false;

    auto chord = chordSlotCopy (slot);
    chord.setAll (root, type, position, -1);
    {
        const juce::SpinLock::ScopedLockType sl (chordLock);
        chordSlots[(size_t) slot] = chord;
    }
    chordBankUnchanged = false;
}

void VQGParameterList::transposeChordBank (int newValue)
{
    auto* p = getParameter (params::chordBankTranspose);
    p->storeFromFloat (p->clampToRange ((float) newValue));
    const int target = (int) p->getValueAsFloat();

    // During a restore or before the first prepare the value is only stored: the slots
    // already hold what it names.
    if (! isLive())
        bankTranspose = target;

    // The slots, their root rows and the bank's key are the message thread's (a save reads
    // them there): a host change on another thread moves them through the message thread,
    // so that no save ever sees a bank half moved.
    transposePending = true;
    if (! onOwnerThread())
        return;

    transposePending.exchange (false);
    moveChordBankTo ((int) getParameter (params::chordBankTranspose)->getValueAsFloat());
}

void VQGParameterList::moveChordBankTo (int target)
{
    const int oldValue = bankTranspose.load();

    if (target != oldValue)
    {
        const int direction = target > oldValue ? 1 : -1;
        std::array<GuitarChord, numChordSlots> moved;
        std::array<bool, numChordSlots> shapes {};
        for (int slot = 0; slot < numChordSlots; ++slot)
        {
            moved[(size_t) slot] = chordSlotCopy (slot);
            // A hand-made shape (type 41, or frets edited on the chord map) moves fret by fret.
            shapes[(size_t) slot] = (int) getParameter (params::chordType1 + slot)->getValueAsFloat() == userChordType
                                    || moved[(size_t) slot].voicingMode == 3;
        }

        for (int step = oldValue; step != target; step += direction)
        {
            for (int slot = 0; slot < numChordSlots; ++slot)
            {
                auto* root = getParameter (params::chordRoot1 + slot);
                const int r = (int) root->getValueAsFloat();
                root->storeFromFloat ((float) ((r + direction + 12) % 12));

                auto& chord = moved[(size_t) slot];
                if (! shapes[(size_t) slot])
                    continue;

                for (auto& fret : chord.frets)
                {
                    if (fret < 0)
                        continue;
                    if (direction > 0)
                        fret = fret + 1 > 24 ? 13 : fret + 1;
                    else
                        fret = fret - 1 < 0 ? 11 : fret - 1;
                }
            }
        }

        auto value = [this] (int row) { return (int) getParameter (row)->getValueAsFloat(); };
        for (int slot = 0; slot < numChordSlots; ++slot)
        {
            // Shapes keep their (moved) frets: setAll re-voices only table chords.
            auto& chord = moved[(size_t) slot];
            const bool edited = chord.voicingMode == 3;
            chord.setAll (value (params::chordRoot1 + slot), value (params::chordType1 + slot),
                          edited ? 3 : value (params::chordPosition1 + slot), -1);
            keptChords[(size_t) slot] = { edited, value (params::chordRoot1 + slot), value (params::chordType1 + slot),
                                          value (params::chordPosition1 + slot) };
        }

        {
            // The whole bank at once: a copy of the bank under the lock is never half moved.
            const juce::SpinLock::ScopedLockType sl (chordLock);
            std::copy (moved.begin(), moved.end(), chordSlots.begin());
        }
        chordBankUnchanged = false;

        for (int row = params::chordRoot1; row < params::chordRoot1 + numChordSlots; ++row)
            getParameter (row)->notifyAttachedControls (nullptr);
    }

    bankTranspose = target;
    chordBank.keyIndex = target;
}

void VQGParameterList::selectChord (int n)
{
    if (prepared != 1 || (int) getParameter (params::chordMode)->getValueAsFloat() != 0)
        return;

    const int slot = juce::jlimit (0, numChordSlots - 1, n);
    if (strummer != nullptr)
        strummer->setCurrentChord (&chordSlots[(size_t) slot]);
    refreshSequencerChordNotes();

    if (slot / 12 != (int) getParameter (params::chordPage)->getValueAsFloat())
        setNotifying (params::chordPage, (float) (slot / 12));
}

void VQGParameterList::pointStrummerAtCurrentChord()
{
    const bool detect = (int) getParameter (params::chordMode)->getValueAsFloat() == 1;
    const int slot = detect ? numChordSlots
                            : juce::jlimit (0, numChordSlots - 1, (int) getParameter (params::chordIndex)->getValueAsFloat());

    if (strummer != nullptr)
        strummer->setCurrentChord (&chordSlots[(size_t) slot]);

    refreshSequencerChordNotes();
}

void VQGParameterList::refreshSequencerChordNotes()
{
    if (sequencer == nullptr)
        return;

    // Building the note list allocates: only on the thread that built the list (the
    // message thread). Elsewhere (the audio thread, host automation) it waits for the
    // message thread's poll. A thread id compare: no framework query, no lock.
    if (std::this_thread::get_id() != ownerThread)
    {
        sequencerChordNotesPending = true;
        notePendingWork();
        return;
    }

    buildSequencerChordNotes();
}

void VQGParameterList::refreshOpenStringNotesForEditors()
{
    openStringNotesPending = true;
    if (! onOwnerThread())
        return;

    openStringNotesPending.exchange (false);   // takes what other threads stored before it
    tunedOpenStrings (*this, openStringNotesForEditors);
}

void VQGParameterList::showEditedPattern()
{
    editedPatternPending = true;
    if (! onOwnerThread() || sequencer == nullptr)
        return;

    editedPatternPending.exchange (false);
    sequencer->setEditedPattern (&strumPatternSlots[(size_t) currentPatternSlot()]);
}

void VQGParameterList::applyPendingMessageThreadChanges()
{
    VGK_EXPECT_MESSAGE_THREAD();
    // Message thread (the processor's poll): what host changes on other threads left.
    if (transposePending.exchange (false))
        moveChordBankTo ((int) getParameter (params::chordBankTranspose)->getValueAsFloat());

    if (editedPatternPending.exchange (false) && sequencer != nullptr)
        sequencer->setEditedPattern (&strumPatternSlots[(size_t) currentPatternSlot()]);

    if (openStringNotesPending.exchange (false))
        tunedOpenStrings (*this, openStringNotesForEditors);

    applyPendingSequencerChordNotes();
}

void VQGParameterList::applyPendingSequencerChordNotes()
{
    if (sequencerChordNotesPending.load())
        buildSequencerChordNotes();
}

void VQGParameterList::buildSequencerChordNotes()
{
    if (sequencer == nullptr)
        return;

    sequencerChordNotesPending = false;

    if ((int) getParameter (params::chordMode)->getValueAsFloat() == 1)
    {
        // The audio thread replaces the detected chord as keys arrive (under the chord lock):
        // read a copy taken under that lock, never the record itself.
        chordSlotCopy (numChordSlots).getChordNotes (chordNotesScratch);
    }
    else
    {
        chordNotesScratch.clear();
        chordNotesScratch.push_back (juce::jlimit (0, numChordSlots - 1, (int) getParameter (params::chordIndex)->getValueAsFloat()) + 36);
    }

    sequencer->setChordNotes (chordNotesScratch);
}

//==============================================================================
void VQGParameterList::applyVoiceCount (int requested)
{
    getParameter (params::maxVoices)->storeFromFloat ((float) requested);
    const int voices = juce::jlimit (2, 256, requested);
    appliedVoiceCount = voices;

    if (engine == nullptr)
        return;

    // One suspension over the whole change: the new count silences every voice and clears
    // the configurator's voice lists. The files of the stopped voices go back on the disk
    // thread, after any refill that still reads them (this may run on the audio thread).
    //
    // The disk thread is not paused around it. The voices are neither rebuilt nor freed, only
    // stopped, and the disk thread serves all of them whatever the count: a voice that stops
    // tells it so through its note word, and a refill of a stopped note is never shown. A
    // pause would protect nothing more, and one that means anything (waiting for a running
    // refill pass) cannot be had here: this may run on the audio thread.
    if (processor != nullptr)
        processor->setRenderBusy (true);

    engine->setPolyphony (voices);

    if (processor != nullptr)
        processor->setRenderBusy (false);
}

void VQGParameterList::retimeSequencerClock()
{
    if (sequencer == nullptr)
        return;

    // The clock's fields are the audio thread's: the new tempo is handed over, and the clock
    // restarts its count at its next sample.
    const double f = getParameter (params::sequencerSync)->getValueAsFloat() > 0.5f ? 1.0 : hostTempo / juce::jmax (1.0, patternTempo);
    sequencer->requestRetime (f / tempoFactor ((int) getParameter (params::sequencerTempoMode)->getValueAsFloat()));
}

void VQGParameterList::retimeTabClock()
{
    if (tabPlayer == nullptr)
        return;

    dispatchseam::retimeTab (tabPlayer, getParameter (params::tabSync)->getValueAsFloat() > 0.5f ? 1.0 : hostTempo / juce::jmax (1.0, tabSongTempo.load()));
}

void VQGParameterList::applyRiffSync (float value)
{
    const bool on = value > 0.5f;
    if (on && riffer != nullptr)
        riffer->setTempo ((float) hostTempo);
    // Without sync the riffer keeps its own tempo and metre.
    dispatchseam::rifferMetre (riffer, on ? timeSigNumerator : -1, on ? timeSigDenominator : -1, true);
    getParameter (params::riffSync)->storeFromFloat (value);
}

//==============================================================================
// Play toggles

void VQGParameterList::setStrumMode (bool on)
{
    auto* p = getParameter (params::strumToggle);
    p->storeFromFloat (on ? 1.0f : 0.0f);
    dispatchseam::updateKeyboardColourMode (controller);

    const bool rifferRuns = riffer != nullptr && riffer->isActive();
    const bool tabRuns = dispatchseam::tabPlays (tabPlayer);

    // Generators are touched only once the processor is prepared.
    if (prepared == 1 && ! rifferRuns && ! tabRuns)
    {
        if (controlModule != nullptr)
            controlModule->requestHeldNoteReset();
        if (engine != nullptr)
            engine->postRemoveAllGenerators();
    }

    p->notifyAttachedControls (nullptr);
}

void VQGParameterList::setSequencerPlaying (bool on)
{
    auto* p = getParameter (params::sequencerPlay);
    p->storeFromFloat (on ? 1.0f : 0.0f);

    if (on)
    {
        if (getParameter (params::riffPlay)->getValueAsFloat() > 0.5f)
        {
            getParameter (params::riffPlay)->storeFromFloat (0.0f);
            if (riffer != nullptr)
                riffer->requestPlay (false);   // also a start the audio thread has not made yet
            setParameterNotifying (params::playMode, (float) savedPlayMode, false, true);
            setParameterNotifying (params::autoLegato, (float) savedAutoLegato, false, true);
            getParameter (params::riffPlay)->notifyAttachedControls (nullptr);
        }

        if (getParameter (params::tabPlay)->getValueAsFloat() > 0.5f)
        {
            getParameter (params::tabPlay)->storeFromFloat (0.0f);
            if (tabPlayer != nullptr && engine != nullptr)
                engine->postRemoveGenerator (tabPlayer);
            getParameter (params::tabPlay)->notifyAttachedControls (nullptr);
        }

        if (getParameter (params::strumToggle)->getValueAsFloat() <= 0.5f)
            setStrumMode (true);

        sequencerBeatsPerSample = beatsPerSample;

        if (engine != nullptr && sequencer != nullptr)
        {
            const double f = getParameter (params::sequencerSync)->getValueAsFloat() > 0.5f ? 1.0 : hostTempo / juce::jmax (1.0, patternTempo);
            const int stepTicks = sequencer->getStepTicks();
            engine->postAddGenerator (sequencer, f / tempoFactor ((int) getParameter (params::sequencerTempoMode)->getValueAsFloat()),
                                      stepTicks / 480.0, &sequencerBeatsPerSample, clockStartPosition);
        }
    }
    else if (engine != nullptr)
    {
        if (strummer != nullptr)
            engine->postRemoveGenerator (strummer);
        if (sequencer != nullptr)
            engine->postRemoveGenerator (sequencer);
    }

    p->notifyAttachedControls (nullptr);
}

void VQGParameterList::setRifferPlaying (bool on)
{
    auto* p = getParameter (params::riffPlay);
    p->storeFromFloat (on ? 1.0f : 0.0f);

    if (on)
    {
        savedPlayMode = (std::int32_t) getParameter (params::playMode)->getValueAsFloat();
        setParameterNotifying (params::playMode, 0.0f, false, true);
        savedAutoLegato = (std::int32_t) getParameter (params::autoLegato)->getValueAsFloat();
        setParameterNotifying (params::autoLegato, 0.0f, false, true);

        if (getParameter (params::sequencerPlay)->getValueAsFloat() > 0.5f)
            setSequencerPlaying (false);

        if (getParameter (params::strumToggle)->getValueAsFloat() > 0.5f)
            setStrumMode (false);

        if (getParameter (params::tabPlay)->getValueAsFloat() > 0.5f)
        {
            getParameter (params::tabPlay)->storeFromFloat (0.0f);
            if (tabPlayer != nullptr && engine != nullptr)
                engine->postRemoveGenerator (tabPlayer);
            getParameter (params::tabPlay)->notifyAttachedControls (nullptr);
        }

        if (riffer != nullptr)
            riffer->requestPlay (true);
    }
    else
    {
        // Cleared even before the audio thread started the player, or the start would follow.
        if (riffer != nullptr)
            riffer->requestPlay (false);
        setParameterNotifying (params::playMode, (float) savedPlayMode, false, true);
        setParameterNotifying (params::autoLegato, (float) savedAutoLegato, false, true);
    }

    p->notifyAttachedControls (nullptr);
}

void VQGParameterList::setTabPlaying (bool on)
{
    auto* p = getParameter (params::tabPlay);
    p->storeFromFloat (on ? 1.0f : 0.0f);

    if (on)
    {
        if (tabPlayer != nullptr && ! dispatchseam::tabPlays (tabPlayer) && tabHasSong.load())
        {
            if (getParameter (params::sequencerPlay)->getValueAsFloat() > 0.5f)
                setSequencerPlaying (false);
            if (getParameter (params::riffPlay)->getValueAsFloat() > 0.5f)
                setRifferPlaying (false);

            tabBeatsPerSample = beatsPerSample;
            if (engine != nullptr)
            {
                const double interval = getParameter (params::tabSync)->getValueAsFloat() > 0.5f ? 1.0 : hostTempo / juce::jmax (1.0, tabSongTempo.load());
                engine->postAddGenerator (tabPlayer, interval, 1.0, &tabBeatsPerSample, clockStartPosition);
            }
        }
    }
    else if (tabPlayer != nullptr && engine != nullptr)
    {
        // Also a start the audio thread has not made yet: removing a clock that is not
        // running does nothing.
        engine->postRemoveGenerator (tabPlayer);
    }

    p->notifyAttachedControls (nullptr);
}

//==============================================================================
void VQGParameterList::applyAllParameters()
{
    for (int i = 0; i < productParameterCount; ++i)
        if (auto* p = getParameter (i))
            parameterChanged (i, p->defaultValue);

    pointStrummerAtCurrentChord();
    // The defaults switch the reverb on; a preset may switch it off again before the host
    // prepares: its response is built then, or when a block first runs it.
    if (fxModule != nullptr)
        fxModule->prepare (44100.0, false);
}

void VQGParameterList::sampleRateChanged()
{
    VTParameterList::sampleRateChanged();
    if (fxModule != nullptr)
        fxModule->prepare (sampleRate);
    if (riffer != nullptr && (int) sampleRate != riffer->getSampleRate())
        riffer->setSampleRate ((int) sampleRate);
}

void VQGParameterList::beginGesture (int index)
{
    if (index <= lastHostIndex)
        VTParameterList::beginGesture (index);
}

void VQGParameterList::endGesture (int index)
{
    if (index <= lastHostIndex)
        VTParameterList::endGesture (index);
}

double VQGParameterList::setHostTempo (double bpm, int numerator, int denominator)
{
    const double beatsPerMs = VTParameterList::setHostTempo (bpm, numerator, denominator);

    if (fxModule != nullptr)
        fxModule->setHostTempo (bpm, denominator);

    if (getParameter (params::riffSync)->getValueAsFloat() > 0.5f)
    {
        rifferBeatsPerSample = beatsPerSample;
        if (riffer != nullptr)
            riffer->setTempo ((float) bpm);
        dispatchseam::rifferMetre (riffer, numerator, denominator, false);
    }

    if (getParameter (params::tabSync)->getValueAsFloat() > 0.5f)
        tabBeatsPerSample = beatsPerSample;

    if (getParameter (params::sequencerSync)->getValueAsFloat() > 0.5f)
        sequencerBeatsPerSample = beatsPerSample;

    return beatsPerMs;
}

bool VQGParameterList::isModified()
{
    return VTParameterList::isModified();
}

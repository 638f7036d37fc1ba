#include "control/VQGLocalCtrlModule.h"

#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "processor/VTPluginExtAPI.h"

#include <algorithm>

namespace
{
constexpr int capoParameter = 14;
constexpr int highestDoubledNote = 84;
constexpr int highestFret = 20;
} // namespace

VQGLocalCtrlModule::VQGLocalCtrlModule (VTPluginExtAPI* owner, VTSamplerEngine* e, VTPluginController* c)
    : VTControlModule (e), processor (owner), controller (c)
{
    doublingPairs.reserve (maxDoublingPairs);
    slideShape.reserve (32);

    if (engine != nullptr)
        engine->setControlModule (this);

    openStringNotes = { 40, 45, 50, 55, 59, 64 };
    playModeCode = sustain;
    requestUpdate (15);

    params.capo = 0;
    if (processor != nullptr)
        processor->setParameterNotifying (capoParameter, 0.0f, false);
    setCapo (0);
    lastAppliedCapo = 0;
    forceString (-1);
    capoByKeyArmed = false;
    requestUpdate (18);
}

VQGLocalCtrlModule::~VQGLocalCtrlModule()
{
    if (engine != nullptr && engine->getControlModule() == this)
        engine->setControlModule (nullptr);
}

GuitarEvent VQGLocalCtrlModule::handleMidiMessage (const ControlMessage&, GuitarEvent event)
{
    // Key switches, string assignment and note playing arrive with the MIDI-input code; until
    // then a message produces no event.
    return event;
}

ControlMessage VQGLocalCtrlModule::transformControlMessage (const ControlMessage& message, const GuitarEvent& produced)
{
    ControlMessage result = message;
    result.valid = 0;

    const bool doubling = (params.playMode == 3 || params.playMode == 4)
                          && playModeCode != naturalHarmonics && ! params.strumMode;
    const int note = message.data1;

    if (produced.type == GuitarEvent::noteStart)
    {
        if (! doubling || note < openStringNotes[0] || note > highestDoubledNote + params.firstStringTuner)
            return result;

        const int s = produced.string;
        const int n = produced.key + produced.transpose;

        const auto fretOn = [this, n] (int string, int interval)
        {
            return (string >= 0 && string < 6) ? n + interval - openStringNotes[(size_t) string] : -1000;
        };

        int target = -1;
        int interval = 0;

        if (params.playMode == 3)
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
            target = s + 2;
            interval = 12;
            if (target > 5 || fretOn (target, 12) > highestFret)
            {
                target = s - 2;
                interval = -12;
            }
        }

        const int fret = fretOn (target, interval);
        if (target < 0 || target > 5 || fret < 0 || fret > highestFret)
            return result;

        forceString (target);
        result.data1 = static_cast<std::uint8_t> (juce::jlimit (0, 127, note + interval));
        result.valid = 1;

        // Bounded: a played note whose note-off never came cannot grow the list for ever.
        if (doublingPairs.size() >= (size_t) maxDoublingPairs)
            doublingPairs.erase (doublingPairs.begin());
        doublingPairs.push_back ({ note, (int) result.data1 });
        return result;
    }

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
    if (event.type == GuitarEvent::noteStart)
    {
        // A generator's fret is relative to the capo.
        if (event.fret >= 0)
            event.fret += params.capo;

        if (engine != nullptr)
            engine->resetSampleCounter();
    }

    requestUpdate (14);
}

void VQGLocalCtrlModule::onBlockStart()
{
    bool expected = true;
    if (resetRequested.compare_exchange_strong (expected, false))
        resetHeldNotes();
}

void VQGLocalCtrlModule::resetHeldNotes() noexcept
{
    heldChordKeys.clear();
    pairedSwitchKey = -1;
    capoKeyNote = -1;
    strumActionKey = -1;
    sequencerKey = -1;
    chordLatch = false;
}

void VQGLocalCtrlModule::requestUpdate (int flag)
{
    if (controller != nullptr)
        controller->requestUpdate (flag);
}

void VQGLocalCtrlModule::setCapo (int capo)
{
    if (capo >= params.capo)
        capo = std::min (capo, params.capoLogicSwitch ? 16 : 8);
    else
        capo = params.capo;

    effectiveCapo = capo;
    positionLowNote = openStringNotes[0] + capo;
    const int span = 4 + (params.capoLogicSwitch ? 0 : 8);
    positionHighNote = openStringNotes[5] + capo + span;
    positionHighFret = capo + span;
    requestUpdate (16);
}

void VQGLocalCtrlModule::setPlayModeCode (int code)
{
    if (code < sustain)
        return;

    if ((code == slideIn || code == slideGuitar) && effectiveCapo <= 1)
        setCapo (2);

    if (code == naturalHarmonics)
        forceString (-1);

    if ((code == legatoSlide || code == hammerOn) && playModeCode != legatoSlide && playModeCode != hammerOn)
    {
        if (playModeCode != naturalHarmonics)
            returnModeCode = playModeCode;
        slideShape.clear();
        shapeReset = true;
        resetSlideShapeRange();
    }

    playModeCode = code;
    requestUpdate (15);
}

void VQGLocalCtrlModule::forceString (int string)
{
    if (playModeCode == naturalHarmonics || string < -1 || string > 5)
        string = -1;

    forcedString = string;

    if (string != -1)
    {
        capoByKeyArmed = false;
        requestUpdate (18);
    }

    requestUpdate (17);
}

void VQGLocalCtrlModule::armCapoByKey (bool armed)
{
    capoByKeyArmed = armed;
    if (armed)
        forceString (-1);
    requestUpdate (18);
}

void VQGLocalCtrlModule::setOpenStringNote (int string, int note)
{
    if (string < 0 || string > 5)
        return;

    openStringNotes[(size_t) string] = note;
    setCapo (effectiveCapo);
}

void VQGLocalCtrlModule::resetSlideShapeRange() noexcept
{
    slideShapeRange = { 20, -1, 127, -1 };
}

/*
 * Turns flagged parameter changes into calls on the vibrato of the voices in a shared list. A
 * wheel change either clears the active flag or, when nothing is running yet, refills the list
 * from the engine's active voices and starts each one; rate and depth changes then go to whatever
 * the list holds. Voices that begin later join through addVoice, which does nothing until the
 * wheel has made the controller active. Parameters must be bound first, because an unbound slot
 * reads as zero.
 */
#include "instrument/VibratoController.h"

#include "engine/VTAudioModule.h"
#include "engine/VTSamplerEngine.h"
#include "engine/VTVoice.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"

#include <algorithm>

VibratoController::VibratoController (VTSamplerEngine* engine_, VQGParameterList* parameters_)
    : engine (engine_), parameters (parameters_)
{
    voices.reserve (VTAudioModule::maxVoices);
}

void VibratoController::bindParameter (int parameterIndex, int slot)
{
    if (parameters == nullptr)
        return;

    // A parameter of another type fails the cast and leaves the slot null, which slotValue then
    // reads as 0.
    VTParam* p = parameters->getParameter (parameterIndex);

    if (slot == slotCount)
        autoParameter = dynamic_cast<VTParamBool*> (p);
    else if (slot >= 0 && slot < slotCount)
        parameterSlots[(size_t) slot] = dynamic_cast<VTParamFloat*> (p);
}

void VibratoController::bindProductParameters()
{
    static constexpr int indices[slotCount] = { params::modPitchRange, params::modVolumeRange, params::modTime,
                                                params::modStartTime, params::modAttackTime, params::modHoldTime,
                                                params::modDecayTime, params::modSustain, params::vibratoWheel };

    for (int slot = 0; slot < slotCount; ++slot)
        bindParameter (indices[slot], slot);

    bindParameter (params::autoMod, slotCount);
}

float VibratoController::slotValue (int slot) const noexcept
{
    // The slot is not range-checked here, so callers must pass 0 to 8.
    const VTParamFloat* p = parameterSlots[(size_t) slot];
    return p != nullptr ? p->getValue() : 0.0f;
}

bool VibratoController::contains (const VTVoice* voice) const noexcept
{
    return std::find (voices.begin(), voices.end(), voice) != voices.end();
}

void VibratoController::applyPendingChanges() noexcept
{
    // Each flag is cleared before its value is read, so a change that arrives meanwhile raises it
    // again for the next call. The wheel goes first because it may rebuild the list that the later
    // steps walk.
    if (wheelChanged.exchange (0) != 0)
        onWheelChanged();

    if (rateChanged.exchange (0) != 0)
    {
        const float period = slotValue (2);
        // Guards the division; a period of 200 ms gives a rate of 5.
        if (period > 0.0f)
            for (VTVoice* v : voices)
                v->getVibrato().setRate (1000.0f / period);
    }

    if (volumeDepthChanged.exchange (0) != 0)
        for (VTVoice* v : voices)
            v->getVibrato().setVolumeDepth (slotValue (1));

    if (pitchDepthChanged.exchange (0) != 0)
        for (VTVoice* v : voices)
            v->getVibrato().setPitchDepth (slotValue (0) * 0.01f);
}

bool VibratoController::collectVibratoVoices() noexcept
{
    // Cleared before the engine is checked, so a failed lookup leaves an empty list rather than
    // old voices.
    voices.clear();

    auto* module = engine != nullptr ? dynamic_cast<VTAudioModule*> (engine->getVoices()) : nullptr;
    if (module == nullptr)
        return false;

    // The list was reserved for every voice, so this copy never allocates.
    for (VTVoice* v : module->getActiveVoices())
        if (v->note.followsModulation && voices.size() < voices.capacity())
            voices.push_back (v);

    return ! voices.empty();
}

void VibratoController::rebuildVoiceList() noexcept
{
    if (collectVibratoVoices())
        for (VTVoice* v : voices)
            configureAndStart (v);

    // Set even when no voice was found, so that addVoice accepts the notes that follow.
    active = true;
}

void VibratoController::refreshWheel() noexcept
{
    const float wheel = slotValue (8);

    for (VTVoice* v : voices)
    {
        auto& vibrato = v->getVibrato();
        vibrato.setWheelTarget (wheel);
        vibrato.updateSustainDepths();
    }
}

void VibratoController::onWheelChanged() noexcept
{
    // Written as a negated comparison so that a NaN also counts as wheel down. The list is kept,
    // and the refresh below still sends its voices the low value.
    if (! (slotValue (8) > 0.001f))
        active = false;
    else if (! active || voices.empty())
        rebuildVoiceList();

    refreshWheel();
}

void VibratoController::addVoice (VTVoice* voice) noexcept
{
    if (! active || voice == nullptr || contains (voice) || voices.size() >= voices.capacity())
        return;

    voices.push_back (voice);
    configureAndStart (voice);
}

void VibratoController::configureAndStart (VTVoice* voice) noexcept
{
    for (int i = 0; i < slotCount; ++i)
        voice->setVibratoParameter (i, slotValue (i));

    // Without a bound switch the mode is automatic.
    voice->setVibratoMode (autoParameter != nullptr ? autoParameter->getValue() : true);

    // A vibrato already running takes the new values but is not restarted.
    if (! voice->isVibratoActive())
        voice->startVibrato();
}

void VibratoController::stopVoice (VTVoice* voice) noexcept
{
    if (voice == nullptr || ! voice->isVibratoActive())
        return;

    voice->resetVibrato();

    const auto it = std::find (voices.begin(), voices.end(), voice);
    // Erasing shifts the later entries, so this must not be called from a loop over the list.
    if (it != voices.end())
        voices.erase (it);
}

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class VQGParameterList;
class VTParamBool;
class VTParamFloat;
class VTSamplerEngine;
class VTVoice;

/** Connects the mod-wheel vibrato parameters to the vibrato of each sounding voice that
    follows modulation: keeps the list of those voices, starts each one's vibrato with the
    current parameter values, and carries wheel, rate and depth changes to them.

    Slots (the voice's vibrato parameter indices): 0 pitch range (216), 1 volume range
    (217), 2 period in ms (218), 3 start (228), 4 attack (229), 5 hold (230), 6 decay (231),
    7 sustain (232), 8 wheel (16); the automatic-mode switch is 219.

    Threads: the mark... operations on whichever thread changes the parameter (they only
    set an atomic flag); everything else on the audio thread. The voice list holds up to
    256 voices and is reserved at construction, so the audio thread never allocates.
*/
class VibratoController
{
public:
    static constexpr int slotCount = 9;

    VibratoController (VTSamplerEngine* engine, VQGParameterList* parameters);

    /** Binds a parameter of the list to a slot (slot 9: the automatic-mode switch). */
    void bindParameter (int parameterIndex, int slot);

    /** Binds the product's mod parameters to their slots. */
    void bindProductParameters();

    void markWheelChanged() noexcept       { wheelChanged.exchange (1); }
    void markRateChanged() noexcept        { rateChanged.exchange (1); }
    void markVolumeDepthChanged() noexcept { volumeDepthChanged.exchange (1); }
    void markPitchDepthChanged() noexcept  { pitchDepthChanged.exchange (1); }

    /** Audio thread, before each sub-block: applies the flagged changes. */
    void applyPendingChanges() noexcept;

    void onWheelChanged() noexcept;
    void rebuildVoiceList() noexcept;
    bool collectVibratoVoices() noexcept;
    void refreshWheel() noexcept;
    void deactivate() noexcept { active = false; }

    void addVoice (VTVoice* voice) noexcept;
    void configureAndStart (VTVoice* voice) noexcept;
    void stopVoice (VTVoice* voice) noexcept;

    bool isActive() const noexcept { return active; }
    const std::vector<VTVoice*>& getVoices() const noexcept { return voices; }
    float slotValue (int slot) const noexcept;

private:
    bool contains (const VTVoice* voice) const noexcept;

    std::vector<VTVoice*> voices;
    bool active = false;
    std::array<VTParamFloat*, slotCount> parameterSlots {};
    VTParamBool* autoParameter = nullptr;
    VTSamplerEngine* engine = nullptr;
    VQGParameterList* parameters = nullptr;
    int note = -1;
    std::atomic<std::uint8_t> wheelChanged { 0 }, rateChanged { 0 }, volumeDepthChanged { 0 }, pitchDepthChanged { 0 };
};

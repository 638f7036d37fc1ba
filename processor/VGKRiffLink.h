#pragma once

#include "processor/VGKSubsystemLinks.h"

class VTRiffer;

/** Block processing's face of the riff player: host following drives it through these calls.
    Audio thread only; nothing allocates or locks beyond the player's short spin locks. */
class VGKRiffLink final : public VGKRiffTransport
{
public:
    explicit VGKRiffLink (VTRiffer& player) : riffer (player) {}

    bool isRunning() const noexcept override;
    bool isHostDriven() const noexcept override;
    void stopFromHost() noexcept override;
    std::int64_t getSequenceLength() const noexcept override;
    void locate (std::int64_t tick) noexcept override;
    void startFromHost (std::int64_t tick) noexcept override;
    void writeEvents (double fromTick, double toTick, double beatsPerSample, juce::MidiBuffer& midi) noexcept override;

private:
    VTRiffer& riffer;
};

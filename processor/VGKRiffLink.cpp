/*
 * Passes the host's transport calls on to the riff player, narrowing 64-bit tick positions to the
 * player's int range on the way.
 */
#include "processor/VGKRiffLink.h"

#include "riff/VTRiffer.h"

namespace
{
int toTick (std::int64_t tick) noexcept
{
    // Clamped because a plain cast could wrap: -5 gives 0 and 3000000000 gives 2147483647.
    return tick < 0 ? 0 : (tick > 0x7FFFFFFF ? 0x7FFFFFFF : (int) tick);
}
} // namespace

bool VGKRiffLink::isRunning() const noexcept { return riffer.isActive(); }
bool VGKRiffLink::isHostDriven() const noexcept { return riffer.isFollowingHost(); }
void VGKRiffLink::stopFromHost() noexcept { riffer.stopFromHost(); }
std::int64_t VGKRiffLink::getSequenceLength() const noexcept { return riffer.getLengthTicks(); }
void VGKRiffLink::locate (std::int64_t tick) noexcept { riffer.locateFromHost (toTick (tick)); }
void VGKRiffLink::startFromHost (std::int64_t tick) noexcept { riffer.startFromHost (toTick (tick)); }

void VGKRiffLink::writeEvents (double fromTick, double toTick, double beatsPerSample, juce::MidiBuffer& midi) noexcept
{
    // toTick is the parameter here and hides the helper above, so block positions keep their
    // fractions.
    riffer.renderHostBlock (midi, fromTick, toTick, beatsPerSample);
}

/*
 * Gives the control-module base its do-nothing defaults and keeps the 32-bit sample clock from
 * overflowing by shifting active timers back as it restarts from 0.
 */
#include "engine/VTControlModule.h"

#include <limits>

VTControlModule::VTControlModule (VTSamplerEngine* e)
    : engine (e)
{
}

VTControlModule::~VTControlModule() = default;

ControlMessage VTControlModule::transformControlMessage (const ControlMessage& message, const GuitarEvent&)
{
    ControlMessage copy = message;
    copy.valid = 0;
    return copy;
}

const std::vector<int>& VTControlModule::getExtraItems()
{
    static const std::vector<int> none;
    return none;
}

void VTControlModule::rebaseSampleClock (int blockLength) noexcept
{
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();

    // A block that would land exactly on the largest int already rebases.
    if (largest - (std::int64_t) sampleClock > (std::int64_t) blockLength)
        return;

    for (auto& list : timers)
    {
        for (auto& t : list)
        {
            if (! t.active)
                continue;

            // An overdue entry turns negative yet stays active until the next rebase drops it: due
            // 2147483000 at clock 2147483600 becomes -600.
            if (t.dueSample <= 0)
                t.active = false;
            else
                t.dueSample -= sampleClock;
        }
    }

    sampleClock = 0;
}

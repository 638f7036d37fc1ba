/*
 * Hands out embedded impulse responses by name or index from one fixed list, whose order defines
 * the indices.
 */
#include "resources/ReverbImpulseData.h"

#include "resources/VGKResources.h"

#include <cstring>

namespace vgk
{
namespace
{
const char* const impulseNames[] = { "Room01F_wav", "SmallHall01SMS_wav", "Hall01VTS_wav", "LargeHall01L_wav" };
constexpr int numImpulses = (int) (sizeof (impulseNames) / sizeof (impulseNames[0]));
}

const void* getReverbImpulseResource (const char* resourceName, int& sizeInBytes) noexcept
{
    // The name must match the list before the general resource lookup is asked, so no other
    // embedded resource can be fetched here; a null name skips straight to the empty result.
    if (resourceName != nullptr)
        for (const auto* name : impulseNames)
            if (std::strcmp (name, resourceName) == 0)
                if (const auto* data = res::getNamedResource (name, sizeInBytes))
                    return data;

    sizeInBytes = 0;
    return nullptr;
}

int getNumReverbImpulseResources() noexcept { return numImpulses; }

const char* getReverbImpulseResourceName (int index) noexcept
{
    return index >= 0 && index < numImpulses ? impulseNames[index] : nullptr;
}

} // namespace vgk

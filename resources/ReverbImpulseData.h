#pragma once

/** The reverb's built-in impulse responses, embedded as WAV files (44.1 kHz, 24-bit, stereo).

    They are synthesised at build time (tools/irsynth) and looked up by resource name:
    "Room01F_wav", "SmallHall01SMS_wav", "Hall01VTS_wav", "LargeHall01L_wav".
    Threads: any; the data are constants of the program. No allocation.
*/
namespace vgk
{

/** The bytes of the named resource and their count, or nullptr and 0 for an unknown name. */
const void* getReverbImpulseResource (const char* resourceName, int& sizeInBytes) noexcept;

int getNumReverbImpulseResources() noexcept;

/** The name of resource index (0 .. count - 1), or nullptr. */
const char* getReverbImpulseResourceName (int index) noexcept;

} // namespace vgk

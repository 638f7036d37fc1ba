// libFuzzer target for user impulse responses: the input is the WAV file, read as the
// reverb reads a user file and rendered at another size when it loads.
// Run: tools/fuzz/run.sh irwav.
#include "FuzzSupport.h"

#include "fx/ReverbImpulseChain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = vgk::fuzz::writeInput ("ir.wav", data, size);
    ReverbImpulseChain chain (file.getFullPathName(), 64);
    if (chain.isLoaded())
    {
        chain.setSize (60);
        chain.copyForLoading();
    }
    return 0;
}

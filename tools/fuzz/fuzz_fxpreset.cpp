// libFuzzer target for effects preset files: the input is the file, offered as each of the
// five preset kinds to an effects module wired to a parameter list as in the processor.
// Run: tools/fuzz/run.sh fxpreset.
#include "FuzzSupport.h"

#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "fx/VTFxParameterBinding.h"

#include <cstdint>

namespace
{
struct Rig
{
    Rig()
    {
        list.setFxModule (&fx);
        fx.beginStateRestore();
        list.applyAllParameters();
        fx.endStateRestore();
    }

    VQGParameterList list;
    VTFxParameterBinding binding { list };
    VTFxModuleV1 fx { &binding };
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* rig = new Rig();

    const auto file = vgk::fuzz::writeInput ("preset.xml", data, size);
    for (int kind = VTFxModuleV1::compressorPreset; kind <= VTFxModuleV1::allEffectsPreset; ++kind)
        rig->fx.loadPresetFile (file.getFullPathName(), kind);
    return 0;
}

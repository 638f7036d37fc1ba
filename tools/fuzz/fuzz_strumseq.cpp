// libFuzzer target for strum pattern files (".strumseq"): the input is the file, loaded into
// one of the eight pattern slots of a parameter list. Run: tools/fuzz/run.sh strumseq.
#include "FuzzSupport.h"

#include "instrument/VQGParameterList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* list = []
    {
        auto* l = new VQGParameterList();
        l->applyAllParameters();
        return l;
    }();

    const int slot = size > 0 ? data[0] % VQGParameterList::numPatternSlots : 0;
    const auto file = vgk::fuzz::writeInput ("Pattern.strumseq", data, size);
    list->loadStrumPatternFile (slot, file);
    return 0;
}

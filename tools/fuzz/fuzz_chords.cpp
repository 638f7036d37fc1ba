// libFuzzer target for chord bank files (".chords"): the input is the file, loaded into a
// parameter list's 24 chord slots. Run: tools/fuzz/run.sh chords.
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

    const auto file = vgk::fuzz::writeInput ("Bank.chords", data, size);
    if (list->loadChordBankFile (file))
        list->chordBankToXml (list->chordBank);

    return 0;
}

// libFuzzer target for standard MIDI files imported as a riff: the input is the file; the
// import is undone again so the history does not grow. Run: tools/fuzz/run.sh midi_import.
#include "FuzzSupport.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* riffer = []
    {
        auto* r = new VQGRiffer (RifferLinks {});
        r->stopGeneratorThread();
        return r;
    }();

    const auto file = vgk::fuzz::writeInput ("Import.mid", data, size);
    if (riffer->importMidiFile (file.getFullPathName(), nullptr))
        riffer->getEditModel().clearUndoHistory();
    return 0;
}

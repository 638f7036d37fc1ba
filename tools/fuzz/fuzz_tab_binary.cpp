// libFuzzer target for the Guitar Pro 3, 4 and 5 readers through the tab loader: the input is
// the whole file, its version header picks the reader. A load either fails or gives a song
// whose invariants the player relies on. Run: tools/fuzz/run.sh tab_binary.
#include "FuzzTabChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    for (const bool fourStrings : { false, true })
        vgk::fuzz::checkLoad (TabFileLoader::loadTabData ("fuzz.gp5", data, size, fourStrings));
    return 0;
}

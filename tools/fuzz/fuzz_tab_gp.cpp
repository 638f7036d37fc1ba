// libFuzzer target for ".gp" zip archives through the tab loader: the zip directory, the
// entry "Content/score.gpif" inflated under its cap, then the score document. Run:
// tools/fuzz/run.sh tab_gp.
#include "FuzzTabChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    vgk::fuzz::checkLoad (TabFileLoader::loadTabData ("fuzz.gp", data, size, false));
    return 0;
}

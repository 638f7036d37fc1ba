// libFuzzer target for ".gpx" containers (stored and compressed sector file systems) through
// the tab loader. Run: tools/fuzz/run.sh tab_gpx.
#include "FuzzTabChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    vgk::fuzz::checkLoad (TabFileLoader::loadTabData ("fuzz.gpx", data, size, false));
    return 0;
}

// libFuzzer target for riff elements (".griff" files and the riff of the plug-in state): the
// input is the XML text; the first byte picks the file extension (this instrument's or
// another's, which numbers strings differently). The riff read is written back, so the writer
// meets whatever the reader let through. Run: tools/fuzz/run.sh riff.
#include "FuzzSupport.h"

#include "riff/RiffXmlWriter.h"
#include "riff/VQGRiffer.h"
#include "vocabulary/SafeXml.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* riffer = []
    {
        auto* r = new VQGRiffer (RifferLinks {});
        r->stopGeneratorThread();
        return r;
    }();

    const juce::String extension = size > 0 && (data[0] & 1) != 0 ? ".other" : ".griff";
    auto parsed = parseSafeXml (data, size);
    riffer->loadRiffXml (parsed.root.get(), extension);
    auto written = writeRiffXml (riffer->getRiff());
    return written != nullptr ? 0 : 0;
}

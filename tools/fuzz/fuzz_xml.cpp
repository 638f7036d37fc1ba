// libFuzzer target for the strict XML reader: any input either gives an element tree or a
// refusal with a reason, within the limits; an accepted tree written out again must read
// back to the same tree. Run: tools/fuzz/run.sh xml.
#include "vocabulary/SafeXml.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    SafeXmlLimits limits;
    limits.maxDepth = 40;
    limits.maxNodes = 20000;
    limits.maxAttributesPerElement = 64;

    const auto result = parseSafeXml (data, size, limits);
    if ((result.root == nullptr) == result.error.isEmpty())
        std::abort();   // a refusal always says why, a success never does

    if (result.root == nullptr)
        return 0;

    const auto written = result.root->toString();
    const auto again = parseSafeXml (written.toStdString(), limits);
    if (again.root == nullptr || ! again.root->isEquivalentTo (result.root.get(), false))
        std::abort();

    return 0;
}

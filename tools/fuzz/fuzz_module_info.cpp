// libFuzzer target for the module information reader: the input is a module file, read from
// memory and, every so often, from a file (the path the scanner takes). Run:
// tools/fuzz/run.sh module_info.
#include "FuzzSupport.h"

#include "platform/ModuleFileInfo.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void check (const std::optional<vgk::platform::ModuleFileInfo>& info, std::size_t size)
{
    if (! info)
        return;
    // Whatever it found came from at most one 4 KiB section of the input, without controls.
    for (const auto* value : { &info->fileVersion, &info->copyright })
    {
        if (value->size() > vgk::platform::moduleInfoSectionLimit || value->size() > size)
            std::abort();
        for (const unsigned char c : *value)
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    check (vgk::platform::parseModuleFileInfo (data, size), size);

    static unsigned counter = 0;
    if (++counter % 16 == 0)
    {
        const auto file = vgk::fuzz::writeInput ("module.so", data, size);
        const auto fromFile = vgk::platform::readModuleFileInfo (file.getFullPathName().toStdString());
        const auto fromMemory = vgk::platform::parseModuleFileInfo (data, size);
        if (fromFile.has_value() != fromMemory.has_value()
            || (fromFile && (fromFile->fileVersion != fromMemory->fileVersion || fromFile->copyright != fromMemory->copyright)))
            std::abort();
    }
    return 0;
}

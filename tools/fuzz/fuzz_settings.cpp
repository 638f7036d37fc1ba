// libFuzzer target for the settings store's files: the input is a settings file, read for
// a key and then updated (which rewrites it). Run: tools/fuzz/run.sh settings.
#include "FuzzSupport.h"

#include "platform/UserDocumentsFolder.h"
#include "parameters/VTPropertyV3.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool documentsSet = []
    {
        // The store finds its files below the documents folder: keep it inside the work folder.
        return setenv (vgk::platform::documentsFolderVariable,
                       vgk::fuzz::workFolder().getFullPathName().toRawUTF8(), 1) == 0;
    }();
    if (! documentsSet)
        std::abort();

    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    VTPropertyV3::getValue ("info", "VGK", "InstDir");
    VTPropertyV3::setValue ("info", "VGK", "InstDir", "/tmp");
    return 0;
}

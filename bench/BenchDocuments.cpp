#include "BenchDocuments.h"

#include "platform/UserDocumentsFolder.h"
#include "processor/LocalAppInfo.h"

#include <cstdlib>
#include <map>

namespace vgk::bench
{
namespace
{
/** The generated libraries' folders, removed when the process ends. */
struct MadeFolders
{
    ~MadeFolders()
    {
        for (auto& [name, folder] : folders)
            folder.deleteRecursively();
    }
    std::map<juce::String, juce::File> folders;
};
} // namespace

juce::File demoLibrary (const juce::String& name, const vgk::demo::DemoLibraryOptions& options)
{
    static MadeFolders made;
    auto& folder = made.folders[name];
    if (folder == juce::File())
    {
        folder = juce::File::createTempFile ("vgk_bench_" + name);
        folder.createDirectory();
        vgk::demo::generateDemoLibrary (folder.getChildFile ("library").getFullPathName().toStdString(), options);
    }
    return folder.getChildFile ("library");
}

bool useDemoDocuments (const juce::File& library, const juce::String& documentsName)
{
    const auto documents = library.getParentDirectory().getChildFile (documentsName);
    const bool fresh = ! documents.isDirectory();
    documents.createDirectory();
    vgk::demo::writeDemoSettings (documents.getFullPathName().toStdString(), library.getFullPathName().toStdString(), 4096, true);
    ::setenv (vgk::platform::documentsFolderVariable, documents.getFullPathName().toRawUTF8(), 1);
    LocalAppInfo::getInstance().reloadFolders();
    return fresh;
}

} // namespace vgk::bench

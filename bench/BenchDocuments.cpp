#include "BenchDocuments.h"

#include "platform/UserDocumentsFolder.h"
#include "parameters/LocalAppInfo.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

/** Generates the library in a child process, as the user's library was made by a tool of its
    own: what the generator allocated and freed (sample buffers of tens of megabytes) would
    otherwise tune this process's allocator (its mapping and trimming thresholds) in a way no
    host's process is, and the benchmarks measuring resident memory would measure that. */
void generateApart (const std::string& path, const vgk::demo::DemoLibraryOptions& options)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        vgk::demo::generateDemoLibrary (path, options);
        ::_exit (0);
    }
    // A child forked from a process with threads could wait for ever on a lock one of them
    // held at the fork: after ten minutes (a generation takes seconds) it is ended and the
    // library made here after all.
    bool made = false;
    if (child > 0)
    {
        int status = 0;
        for (int waited = 0; ; waited += 50)
        {
            const pid_t ended = ::waitpid (child, &status, WNOHANG);
            if (ended == child)
            {
                made = WIFEXITED (status) && WEXITSTATUS (status) == 0;
                break;
            }
            if (ended < 0 || waited >= 600000)
            {
                ::kill (child, SIGKILL);
                ::waitpid (child, &status, 0);
                break;
            }
            ::usleep (50000);
        }
    }
    if (! made)
        vgk::demo::generateDemoLibrary (path, options);
}
} // namespace

juce::File demoLibrary (const juce::String& name, const vgk::demo::DemoLibraryOptions& options)
{
    // VGK_BENCH_LIBRARIES names a folder where the libraries are kept between runs (made
    // there the first time, never removed): a run under callgrind then skips the minutes
    // a generation would take there.
    if (const char* kept = std::getenv ("VGK_BENCH_LIBRARIES"); kept != nullptr && *kept != 0)
    {
        const auto folder = juce::File (juce::String::fromUTF8 (kept)).getChildFile (name);
        const auto library = folder.getChildFile ("library");
        if (! folder.getChildFile ("made").existsAsFile())
        {
            folder.deleteRecursively();
            folder.createDirectory();
            generateApart (library.getFullPathName().toStdString(), options);
            folder.getChildFile ("made").create();
        }
        return library;
    }

    static MadeFolders made;
    auto& folder = made.folders[name];
    if (folder == juce::File())
    {
        folder = juce::File::createTempFile ("vgk_bench_" + name);
        folder.createDirectory();
        generateApart (folder.getChildFile ("library").getFullPathName().toStdString(), options);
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

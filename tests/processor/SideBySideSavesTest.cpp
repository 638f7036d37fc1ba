// Processes saving side by side: two hosts (or a host and Tesselon) save into one folder
// and into one settings file at the same time. Real processes do it here: the test program
// starts copies of itself, each of which does its saves and reports by its exit code.

#include "platform/AtomicFileWriter.h"
#include "parameters/VTPropertyV3.h"

#include "ScopedDocumentsFolder.h"
#include "support/HangLimit.h"
#include "support/UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr const char* workerVariable = "VGK_SIDE_BY_SIDE_SAVER";

/** One copy's work, from "mode|folder|id|count" in the worker variable. */
struct Work
{
    juce::String mode, folder;
    int id = 0, count = 0;

    static Work parse (const char* text)
    {
        const auto parts = juce::StringArray::fromTokens (juce::String::fromUTF8 (text), "|", {});
        Work w;
        if (parts.size() == 4)
            w = { parts[0], parts[1], parts[2].getIntValue(), parts[3].getIntValue() };
        return w;
    }

    juce::String text() const { return mode + "|" + folder + "|" + juce::String (id) + "|" + juce::String (count); }
};

/** "files": each write replaces this copy's own file and a file all copies share, in one
    folder. A write that fails, or a file that does not hold what was written, is a loss. */
int saveFiles (const Work& w)
{
    const juce::File folder (w.folder);
    int lost = 0;
    for (int i = 0; i < w.count; ++i)
    {
        for (const auto& name : { "copy" + juce::String (w.id) + ".txt", juce::String ("shared.txt") })
        {
            const auto text = juce::String (w.id) + ":" + juce::String (i);
            juce::String error;
            if (! vgk::xmlfile::writeBytesAtomically (folder.getChildFile (name), text.toRawUTF8(), text.getNumBytesAsUTF8(), &error))
            {
                ++lost;
                std::fprintf (stderr, "copy %d, write %d of %s: %s\n", w.id, i, name.toRawUTF8(), error.toRawUTF8());
            }
        }
        if (folder.getChildFile ("copy" + juce::String (w.id) + ".txt").loadFileAsString() != juce::String (w.id) + ":" + juce::String (i))
            ++lost;
    }
    return lost;
}

/** "settings": each write changes this copy's own key of one settings file. Right after it,
    the key must read back as written: a copy that wrote the file back from a read made before
    this write would have dropped it. */
int saveSettings (const Work& w)
{
    int lost = 0;
    const auto key = "copy" + juce::String (w.id);
    for (int i = 0; i < w.count; ++i)
    {
        if (! VTPropertyV3::setValue ("info", "VGK", key, juce::String (i)))
        {
            ++lost;
            std::fprintf (stderr, "copy %d, write %d refused: %s\n", w.id, i, vgk::xmlfile::lastWriteError().toRawUTF8());
        }
        else if (VTPropertyV3::getValue ("info", "VGK", key).toString() != juce::String (i))
            ++lost;
    }
    return lost;
}

/** In a copy started by the tests below, the work runs before any test and ends the
    process: exit code 0 when nothing was lost, else the number of losses (at most 100). */
class SaverCopy final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto work = Work::parse (std::getenv (workerVariable));
        const int lost = work.mode == "files" ? saveFiles (work) : work.mode == "settings" ? saveSettings (work) : 100;
        std::fflush (stderr);
        std::_Exit (std::min (lost, 100));
    }
};

[[maybe_unused]] const bool saverCopyRegistered =
    std::getenv (workerVariable) != nullptr && ::testing::AddGlobalTestEnvironment (new SaverCopy) != nullptr;

/** Starts one copy of this program per piece of work, all at once, and gives each one's
    exit code (-1 for a copy that crashed or hung past the hang limit). */
std::vector<int> runCopies (const std::vector<Work>& works)
{
    std::vector<std::string> variables;
    for (const auto& w : works)
        variables.push_back (std::string (workerVariable) + "=" + w.text().toStdString());

    std::vector<pid_t> children;
    for (auto& variable : variables)
    {
        std::vector<char*> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, workerVariable, std::strlen (workerVariable)) != 0)
                environment.push_back (*e);
        environment.push_back (variable.data());
        environment.push_back (nullptr);
        // One small test is selected: the framework sets the environment up only when a test
        // is to run, and the copy ends in the set-up, before it.
        char* const argv[] = { const_cast<char*> ("vgk_tests"),
                               const_cast<char*> ("--gtest_filter=AtomicFileWriter.LeftoverNamesAreOnlyOurOwn"), nullptr };
        pid_t child = -1;
        if (::posix_spawn (&child, "/proc/self/exe", nullptr, nullptr, argv, environment.data()) != 0)
            child = -1;
        children.push_back (child);
    }

    std::vector<int> codes;
    const auto start = std::chrono::steady_clock::now();
    for (const auto child : children)
    {
        int status = 0, code = -1;
        while (child > 0)
        {
            const auto done = ::waitpid (child, &status, WNOHANG);
            if (done == child)
            {
                code = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                break;
            }
            if (done < 0)
                break;
            if (vgk::test::secondsSince (start) > vgk::test::hangSeconds)
            {
                ::kill (child, SIGKILL);
                ::waitpid (child, &status, 0);
                break;
            }
            ::usleep (10000);
        }
        codes.push_back (code);
    }
    return codes;
}

TEST (SideBySideSaves, FourProcessesSavingIntoOneFolderLoseNoWrite)
{
    vgk::test::UniqueTempFolder folder ("vgk-side-by-side");
    constexpr int writes = 150;
    std::vector<Work> works;
    for (int id = 0; id < 4; ++id)
        works.push_back ({ "files", folder.getFile().getFullPathName(), id, writes });

    const auto codes = runCopies (works);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ (codes[i], 0) << "copy " << i << " lost writes (-1: it crashed or hung)";

    for (int id = 0; id < 4; ++id)
        EXPECT_EQ (folder.getFile().getChildFile ("copy" + juce::String (id) + ".txt").loadFileAsString(),
                   juce::String (id) + ":" + juce::String (writes - 1));
    EXPECT_TRUE (folder.getFile().getChildFile ("shared.txt").loadFileAsString().endsWith (":" + juce::String (writes - 1)));
    // Every temporary file went with its save.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 5);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 5);
}

TEST (SideBySideSaves, FourProcessesWritingOneSettingsFileLoseNoKey)
{
    vgk::test::ScopedDocumentsFolder documents;
    juce::StringPairArray keys;
    keys.set ("Language", "French");
    documents.writeSettings ("info", keys);

    constexpr int writes = 60;
    std::vector<Work> works;
    for (int id = 0; id < 4; ++id)
        works.push_back ({ "settings", documents.root.getFullPathName(), id, writes });

    const auto codes = runCopies (works);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ (codes[i], 0) << "copy " << i << " lost settings (-1: it crashed or hung)";

    for (int id = 0; id < 4; ++id)
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "copy" + juce::String (id)).toString(), juce::String (writes - 1)) << id;
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "French");
    EXPECT_EQ (documents.configs().getNumberOfChildFiles (juce::File::findFiles), 1);
}
} // namespace

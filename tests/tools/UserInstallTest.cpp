// `make install`, `make install-library` and `make uninstall` (scripts/user-install.sh) into
// a temporary home folder: the modules land where Linux hosts look, the demo library and
// its settings only when asked, a second run changes nothing, a library the user already
// has is left alone, and uninstall leaves the home folder as it was (keeping only files
// that changed since they were installed).

#include "ToolProcess.h"
#include "hosting/HostingTestSupport.h"
#include "parameters/VTPropertyV3.h"
#include "processor/Vgk2AudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
using namespace vgk::test;

/** Everything below a folder: relative path -> kind, size and modification time. */
using Snapshot = std::map<juce::String, juce::String>;

// Keys are relative to root, so two snapshots of one home compare entry by entry: an added,
// removed, resized or touched entry makes them unequal. File contents are not read. An empty
// folder gives an empty map, since root itself is no entry.
Snapshot snapshot (const juce::File& root)
{
    Snapshot result;
    // Links are listed but not entered, which keeps the walk inside root when a link points
    // elsewhere.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& f = entry.getFile();
        // A value reads like "file 120 1700000000000". The kind must stay the first word, because
        // the last test cuts each value at its first space.
        result[f.getRelativePathFrom (root)] = (f.isDirectory() ? "dir " : "file ") + juce::String (f.getSize()) + " "
                                               + juce::String (f.getLastModificationTime().toMilliseconds());
    }
    return result;
}

// One line per entry in path order, for failure messages that compare whole snapshots.
juce::String listOf (const Snapshot& s)
{
    juce::StringArray lines;
    for (const auto& [path, what] : s)
        lines.add (path + "  " + what);
    return lines.joinIntoString ("\n");
}

// False when either side is not an existing file, so a module that was never copied fails the
// check.
bool sameBytes (const juce::File& a, const juce::File& b)
{
    return a.existsAsFile() && b.existsAsFile() && a.hasIdenticalContentTo (b);
}

/** A home folder of its own with its Documents folder inside, for the install script and,
    for checks of what it installed, for this process. */
class UserInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TemporaryFile only chooses an unused name, so the folder has to be made here. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE (home.createDirectory());
        previousDocuments = juce::SystemStats::getEnvironmentVariable (vgk::platform::documentsFolderVariable, {});
    }

    void TearDown() override
    {
        ::setenv (vgk::platform::documentsFolderVariable, previousDocuments.toRawUTF8(), 1);
        // The reload has to come after the variable is put back, since LocalAppInfo is one
        // instance shared by the tests that follow in this process.
        LocalAppInfo::getInstance().reloadFolders();
        // TemporaryFile would remove only a single file or an empty folder by itself, so the tree
        // is deleted first.
        home.deleteRecursively();
    }

    // Runs the script in a child process with a controlled environment. Both output streams end up
    // in ToolRun::out, which is why tests look there for errors as well as for normal messages.
    ToolRun run (const juce::StringArray& arguments)
    {
        // env wants its -u options first, then the assignments, then the program. The unset
        // variables could otherwise carry folders from the developer's own session into the
        // script.
        juce::StringArray command { "/usr/bin/env", "-u", "XDG_DATA_HOME", "-u", "VST3_DIR", "-u", "VST2_DIR",
                                    "HOME=" + home.getFullPathName(), "VGK_DOCUMENTS_DIR=" + documents().getFullPathName(),
                                    "VGK_LIBRARY_SCALE=0.25",
                                    juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("scripts/user-install.sh").getFullPathName() };
        command.addArray (arguments);
        return runTool (command);
    }

    ToolRun install (bool library)
    {
        return library ? run ({ "install", "--library", VGK_BINARY_DIR }) : run ({ "install", VGK_BINARY_DIR });
    }

    // These three only build paths and create nothing, so a test can check that Documents is still
    // absent after a plain install.
    juce::File documents() const { return home.getChildFile ("Documents"); }
    juce::File library() const { return documents().getChildFile (vgk::demo::installedLibraryFolder); }
    juce::File configs() const { return documents().getChildFile ("Veltrane Sound/VGK/Configs"); }

    /** Points this process at the home folder's Documents folder, as a host run there would be. */
    void useTheHomeDocuments()
    {
        ::setenv (vgk::platform::documentsFolderVariable, documents().getFullPathName().toRawUTF8(), 1);
        // Call this after a successful install and before the first use of settings or the
        // instrument in this process.
        LocalAppInfo::getInstance().reloadFolders();
    }

    // Must be declared before home, which is initialised from it: members are initialised in the
    // order of declaration.
    const juce::TemporaryFile homeHolder;
    const juce::File home { homeHolder.getFile() };
    juce::String previousDocuments;
};

TEST_F (UserInstall, PutsTheModulesWhereHostsLookOnlyOnceAndUninstallLeavesHomeAsItWas)
{
    // Empty, as SetUp makes nothing inside the home folder. Uninstall must therefore also remove
    // the .vst and .vst3 folders, not just the files in them.
    const auto before = snapshot (home);

    const auto first = install (false);
    ASSERT_EQ (first.exitCode, 0) << first.out;
    EXPECT_TRUE (first.out.contains ("rescan")) << first.out;
    // The VST3 module is a bundle folder, so the binary inside it is compared; the VST2 module is
    // a single file.
    EXPECT_TRUE (sameBytes (home.getChildFile (".vst3/VGK3.vst3/Contents/x86_64-linux/VGK3.so"),
                            juce::File (builtVst3Path()).getChildFile ("Contents/x86_64-linux/VGK3.so")));
    EXPECT_TRUE (sameBytes (home.getChildFile (".vst/VGK3.so"), juce::File (builtVst2Path())));
    EXPECT_FALSE (documents().exists()) << "no library unless asked for";

    const auto installed = snapshot (home);
    const auto second = install (false);
    ASSERT_EQ (second.exitCode, 0) << second.out;
    // The slash limits the match to "installed" followed by an absolute path, the report of a file
    // being put in place.
    EXPECT_FALSE (second.out.contains ("installed /")) << second.out;
    // Modification times are part of the snapshot, so files copied again with the same bytes but a
    // new time would show here.
    EXPECT_EQ (snapshot (home), installed) << listOf (snapshot (home));

    const auto removed = run ({ "uninstall" });
    ASSERT_EQ (removed.exitCode, 0) << removed.out;
    EXPECT_EQ (snapshot (home), before) << listOf (snapshot (home));

    // Uninstalling with nothing left to remove counts as success, not as an error.
    const auto again = run ({ "uninstall" });
    EXPECT_EQ (again.exitCode, 0);
    EXPECT_TRUE (again.out.contains ("nothing to uninstall")) << again.out;
}

TEST_F (UserInstall, TheLibraryOnlyWhenAskedForOnlyOnceAndUninstallLeavesHomeAsItWas)
{
    const auto before = snapshot (home);

    const auto first = install (true);
    ASSERT_EQ (first.exitCode, 0) << first.out;
    EXPECT_TRUE (library().getChildFile ("VGKFg_DBConfig.cf").existsAsFile());
    EXPECT_TRUE (library().getChildFile ("VGKCm_DBConfig.cf").existsAsFile());
    // Asking for the library adds to the modules and does not replace them.
    EXPECT_TRUE (home.getChildFile (".vst/VGK3.so").existsAsFile());

    const auto installed = snapshot (home);
    const auto second = install (true);
    ASSERT_EQ (second.exitCode, 0) << second.out;
    EXPECT_TRUE (second.out.contains ("already installed")) << second.out;
    EXPECT_EQ (snapshot (home), installed) << listOf (snapshot (home));

    const auto removed = run ({ "uninstall" });
    ASSERT_EQ (removed.exitCode, 0) << removed.out;
    // The snapshot before was empty, so the whole Documents tree, settings included, has to be
    // gone.
    EXPECT_EQ (snapshot (home), before) << listOf (snapshot (home));
}

TEST_F (UserInstall, TheInstalledLibraryPlaysInTheInstrument)
{
    ASSERT_EQ (install (true).exitCode, 0);
    useTheHomeDocuments();

    // The settings name the library relative to the Documents folder.
    EXPECT_EQ (VTPropertyV3::getValue ("inst", "VGK", "InstDir").toString(), juce::String (vgk::demo::installedLibraryFolder));
    Vgk2AudioProcessor p;
    // Loading runs apart from the constructor, so the status is read only after the loader has
    // finished.
    p.waitForLoader();
    EXPECT_EQ (p.getLoadStatusText(), "Success");
    EXPECT_FALSE (p.getLoadProblem().exists()) << p.getLoadStatusMessage();
}

// What a newcomer does after make install-library: a host started with nothing but the
// home folder (no VGK_DOCUMENTS_DIR) loads the installed modules, which find the settings
// and the library in that home's Documents folder and play.
TEST_F (UserInstall, TheInstalledModulesPlayTheInstalledLibraryWithNothingButTheHomeFolder)
{
    ASSERT_EQ (install (true).exitCode, 0);

    const auto song = home.getChildFile ("song.mid");
    // The path is joined by the compiler, so VGK_BINARY_DIR must be a string literal.
    ASSERT_EQ (runTool ({ VGK_BINARY_DIR "/tools/demo/vgk_demo", "--write-midi", song.getFullPathName() }).exitCode, 0);

    for (const char* module : { ".vst3/VGK3.vst3", ".vst/VGK3.so" })
    {
        SCOPED_TRACE (module);
        const auto wav = home.getChildFile ("played.wav");
        // The child gets the home folder through HOME alone. XDG_CONFIG_HOME is removed because it
        // can lead to another user-dirs.dirs, the file that names the Documents folder on Linux
        // desktops.
        const auto r = runTool ({ "/usr/bin/env", "-u", vgk::platform::documentsFolderVariable, "-u", "XDG_CONFIG_HOME",
                                  "HOME=" + home.getFullPathName(), VGK_BINARY_DIR "/tools/render/vgk_render",
                                  "--plugin", home.getChildFile (module).getFullPathName(), "--midi", song.getFullPathName(),
                                  "--out", wav.getFullPathName(), "--bits", "32" });
        ASSERT_EQ (r.exitCode, 0) << r.out;
        EXPECT_FALSE (r.out.contains ("VGK3: ")) << r.out;   // no load problem reported

        juce::WavAudioFormat format;
        // The true hands the stream to the format, which deletes it even when no reader can be
        // made. A missing or unreadable file gives a null reader, caught below.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
        ASSERT_NE (reader, nullptr);
        juce::Range<float> levels[2];
        // Each range holds a channel's lowest and highest sample. The end is the positive peak,
        // and 0.1 of full scale is about -20 dB, asked of left and right separately.
        reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);
        EXPECT_GT (levels[0].getEnd(), 0.1f) << "silent";
        EXPECT_GT (levels[1].getEnd(), 0.1f) << "silent";
        // Both modules render to the same name. Without this, the second pass could be judged by
        // the sound of the first.
        wav.deleteFile();
    }
}

TEST_F (UserInstall, ALibraryOrSampleFolderTheUserHasIsLeftAloneAndNothingIsInstalled)
{
    // setUp builds the conflict inside the home folder, and says is text the script must print for
    // it. The lambdas return void because ASSERT_TRUE leaves its function with a plain return.
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        const char* says;
    };
    const Case cases[] = {
        { "settings name another sample folder", [this]
          {
              // Written by hand in the layout of a JUCE PropertiesFile. InstDir is the key that a
              // successful library install sets to its own folder.
              juce::XmlElement settings ("PROPERTIES");
              auto* value = settings.createNewChildElement ("VALUE");
              value->setAttribute ("name", "InstDir");
              value->setAttribute ("val", "/mnt/samples/My Guitar");
              ASSERT_TRUE (configs().createDirectory());
              ASSERT_TRUE (settings.writeTo (configs().getChildFile ("VGK_inst.xml")));
          },
          "already name a sample folder: /mnt/samples/My Guitar" },
        { "a folder where the library would go", [this]
          {
              ASSERT_TRUE (library().createDirectory());
              ASSERT_TRUE (library().getChildFile ("my notes.txt").replaceWithText ("mine"));
          },
          "a folder is already at" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the conflict of the case before; otherwise the second case would still find the
        // settings naming /mnt/samples/My Guitar. Documents is enough, as a refused install leaves
        // nothing elsewhere.
        documents().deleteRecursively();
        c.setUp();
        // Taken after setUp, so the user's own files are part of what must stay the same.
        const auto before = snapshot (home);

        const auto r = install (true);
        EXPECT_NE (r.exitCode, 0);
        EXPECT_TRUE (r.out.contains (c.says)) << r.out;
        EXPECT_TRUE (r.out.contains ("Left alone")) << r.out;
        // Covers the modules too: a refused library also means no .vst or .vst3 folder.
        EXPECT_EQ (snapshot (home), before) << listOf (snapshot (home));
    }
}

TEST_F (UserInstall, UninstallKeepsAFileThatChangedSinceItWasInstalled)
{
    ASSERT_EQ (install (true).exitCode, 0);

    // The instrument writes its settings (here: the language it was switched to).
    const auto info = configs().getChildFile ("VGK_info.xml");
    useTheHomeDocuments();
    VTPropertyV3::setValue ("info", "VGK", "Language", "French");
    // Read back after the write, as the exact text that uninstall has to preserve.
    const auto changed = info.loadFileAsString();

    const auto removed = run ({ "uninstall" });
    ASSERT_EQ (removed.exitCode, 0) << removed.out;
    EXPECT_TRUE (removed.out.contains ("kept " + info.getFullPathName())) << removed.out;
    EXPECT_EQ (info.loadFileAsString(), changed);

    // Only the kind is kept, "file 120 1700000000000" becoming "file", since sizes and times
    // cannot be written down in advance.
    Snapshot left;
    for (const auto& [path, what] : snapshot (home))
        left[path] = what.upToFirstOccurrenceOf (" ", false, false);
    // The kept file and the folders leading to it, nothing more: the modules, the library and the
    // unchanged settings are gone.
    const Snapshot expected { { "Documents", "dir" }, { "Documents/Veltrane Sound", "dir" }, { "Documents/Veltrane Sound/VGK", "dir" },
                              { "Documents/Veltrane Sound/VGK/Configs", "dir" }, { "Documents/Veltrane Sound/VGK/Configs/VGK_info.xml", "file" } };
    EXPECT_EQ (left, expected) << listOf (snapshot (home));
}
} // namespace

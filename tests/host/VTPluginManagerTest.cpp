// The module scanner: folder settings, the first settings file, which files are listed and
// how, and scans that overlap.

#include "host/VTPluginManager.h"

#include "parameters/VTPropertyV3.h"
#include "tests/host/HostCoreTestSupport.h"
#include "tests/support/HangLimit.h"

#include <sys/stat.h>

namespace test = vgk::test;
using tesselon::VTPluginManager;

namespace
{
// Runs the manager against real files on disk and a real settings file. A test first fills its
// folders with links to fixture modules and stores the folder setting, and only then constructs
// the manager, which takes the setting up. A scan runs on while the test continues, so results are
// compared only after messages have been pumped until isScanning turns false. The settings file
// outlives each manager, which lets a test construct a second one and see what the first left
// behind. The parsing functions and scanFolders are static and are called directly where no
// manager is needed.
class PluginManagerTest : public ::testing::Test
{
protected:
    test::HostTestFolders folders;

    /** Scans and waits for the result (the message thread swaps it in). */
    static void scanAndWait (VTPluginManager& manager)
    {
        // ASSERT_TRUE can only be used in a function that returns void, so this helper returns
        // nothing and callers read the results from the manager afterwards.
        manager.startScan();
        ASSERT_TRUE (test::pumpUntil ([&] { return ! manager.isScanning(); }, 30000));
    }

    static juce::StringArray namesOf (const VTPluginManager& manager)
    {
        // The manager's order is kept, so comparing this list with an expected one checks the
        // sorting as well as the content.
        juce::StringArray names;
        for (const auto& d : manager.getModules())
            names.add (d.name);
        return names;
    }
};
} // namespace

TEST_F (PluginManagerTest, SplitsFolderSettingsAtSemicolonsOutsideQuotes)
{
    // Pieces are trimmed and blank ones dropped: "  /a  ;; ;/b " splits into "  /a  ", "", " " and
    // "/b ", of which "/a" and "/b" remain. Quotes protect a semicolon and are themselves removed
    // from the result.
    const struct { const char* setting; juce::StringArray folders; } cases[] = {
        { "/a;/b", { "/a", "/b" } },
        { "  /a  ;; ;/b ", { "/a", "/b" } },
        { "\"/with;semicolon\";/c", { "/with;semicolon", "/c" } },
        { " \"/quoted\" ", { "/quoted" } },
        { ";;", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VTPluginManager::splitFolders (c.setting), c.folders) << c.setting;
}

TEST_F (PluginManagerTest, DefaultFoldersComeFromVstPathOrTheUsualPlaces)
{
    {
        // The variable separates folders with colons while the setting uses semicolons, so the
        // value has to be converted. The inner block ends this override before the next one
        // begins.
        test::ScopedEnvironmentVariable vstPath ("VST_PATH", juce::String ("/opt/vst:/srv/vst"));
        EXPECT_EQ (VTPluginManager::defaultPluginsPath(), "/opt/vst;/srv/vst");
    }
    // Without the variable the two system folders come first, then the two hidden folders under
    // the home folder.
    test::ScopedEnvironmentVariable vstPath ("VST_PATH", std::nullopt);
    EXPECT_EQ (VTPluginManager::defaultPluginsPath(),
               "/usr/lib/vst;/usr/local/lib/vst;" + folders.home.getChildFile (".vst").getFullPathName() + ";"
                   + folders.home.getChildFile (".lxvst").getFullPathName());
}

TEST_F (PluginManagerTest, AStoredSettingNeedsAbsoluteFoldersOfWhichOneExists)
{
    const auto existing = folders.modules.getFullPathName();
    // Two rules act together: one relative entry spoils the whole setting, while a missing
    // absolute folder is tolerated as long as another one exists. Plain words such as
    // "KeyNotFound" are not absolute paths and so fail like "relative/folder".
    const struct { juce::String setting; bool usable; } cases[] = {
        { existing, true },
        { existing + ";/no/such/folder", true },
        { "\"" + existing + "\"", true },
        { "/no/such/folder", false },
        { existing + ";relative/folder", false },
        { "relative/folder", false },
        { "FileNotFound", false },
        { "KeyNotFound", false },
        { "", false },
        { folders.modules.getChildFile ("file.txt").getFullPathName(), false },
    };
    // The last case needs this file to exist. Otherwise it would be refused as missing, and would
    // not show that an existing file does not count as a folder.
    folders.modules.getChildFile ("file.txt").replaceWithText ("x");
    for (const auto& c : cases)
        EXPECT_EQ (VTPluginManager::isUsableStoredPath (c.setting), c.usable) << c.setting;
}

TEST_F (PluginManagerTest, TheFirstRunWritesTheSettingsFileWithEscapedFolders)
{
    // Quotes, ampersands and angle brackets in $VST_PATH stay data in the file.
    const juce::String odd = folders.home.getChildFile ("a&b <c> \"d\" 'e'").getFullPathName();
    // The name holds neither a colon nor a semicolon, so it stays one folder when the variable is
    // converted.
    test::ScopedEnvironmentVariable vstPath ("VST_PATH", odd);
    // Only a missing file makes the constructor write one, so this must hold before the manager is
    // created.
    ASSERT_FALSE (folders.tesselonInfoFile().exists());

    VTPluginManager manager (nullptr);
    EXPECT_EQ (manager.getPluginsPath(), odd);

    // Read as bytes, not as text, because the file ends with a zero byte that belongs to the
    // expected content.
    juce::MemoryBlock written;
    ASSERT_TRUE (folders.tesselonInfoFile().loadFileAsData (written));
    // The ampersand must be replaced first. Done later, it would also hit the entities already
    // written and turn "&lt;" into "&amp;lt;".
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PROPERTIES><VALUE name=\"PluginsPath\" val=\""
                               + odd.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;")
                                     .replace ("\"", "&quot;").replace ("'", "&apos;").toStdString()
                               + "\"/></PROPERTIES>" + std::string (1, '\0');
    // The sizes must agree before memcmp runs, since it reads expected.size() bytes from both
    // buffers.
    ASSERT_EQ (written.getSize(), expected.size());
    EXPECT_EQ (std::memcmp (written.getData(), expected.data(), expected.size()), 0);

    // The settings store reads the value back as it was.
    EXPECT_EQ (VTPropertyV3::getValue ("info", "Tesselon", "PluginsPath").toString(), odd);
    // No temporary file is left beside it.
    EXPECT_EQ (folders.tesselonInfoFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PluginManagerTest, AStoredUsableSettingIsKeptAndAnUnusableOneIsNotOverwritten)
{
    folders.storePluginsPath (folders.modules.getFullPathName());
    // The temporary manager is gone at the end of the statement, so the next one starts from the
    // settings file again.
    EXPECT_EQ (VTPluginManager (nullptr).getPluginsPath(), folders.modules.getFullPathName());

    // A default unlike any folder of the fixture makes it plain below that the fallback was used.
    test::ScopedEnvironmentVariable vstPath ("VST_PATH", juce::String ("/default/vst"));
    // A path with a drive letter is not absolute on this platform, so the setting is unusable
    // here.
    folders.storePluginsPath ("C:\\Program Files\\VSTPlugins");
    // Taken after storing and before constructing: the default applies to the running manager
    // only, and the stored text must stay byte for byte what the user had.
    const auto before = folders.tesselonInfoFile().loadFileAsString();
    EXPECT_EQ (VTPluginManager (nullptr).getPluginsPath(), "/default/vst");
    EXPECT_EQ (folders.tesselonInfoFile().loadFileAsString(), before);
}

TEST_F (PluginManagerTest, ListsTheMakersModulesByCategoryAndName)
{
    folders.linkAllModules();
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane x86Synth.so");   // 32-bit builds are never listed
    folders.linkFixture ("Veltrane TestSynth.so", "Other TestSynth.so");     // not a name of the maker
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane Lower.SO");      // not "*.so"
    folders.modules.getChildFile ("Veltrane Folder.so").createDirectory();   // a folder is no module
    const auto sub = folders.modules.getChildFile ("sub");
    sub.createDirectory();
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane Deep.so", sub);  // sub-folders are not searched
    folders.storePluginsPath (folders.modules.getFullPathName());

    VTPluginManager manager (nullptr);
    scanAndWait (manager);

    // The list is ordered by category first and by name within it, so VGK3 of category 0 precedes
    // the three of category 8 although its name sorts last. The "Veltrane " prefix and the
    // extension are not part of a name.
    EXPECT_EQ (namesOf (manager), juce::StringArray ({ "VGK3", "CrashSynth", "HangSynth", "TestSynth" }));
    // Asserted, not just expected, because the lines below index into the groups.
    ASSERT_EQ (manager.getGroups().size(), 2u);
    EXPECT_EQ (manager.getGroups()[0].category, 0);
    EXPECT_EQ (manager.getGroups()[0].records[0].displayName, "Veltrane Guitar K");
    EXPECT_EQ (manager.getGroups()[1].category, 8);
    EXPECT_EQ (tesselon::categoryName (manager.getGroups()[1].category), "unknown type");
    EXPECT_EQ (manager.getGroups()[1].records.size(), 3u);
    // The fallback category 8 is set in the record itself, not only in the group that holds it.
    EXPECT_EQ (manager.getGroups()[1].records[2].category, 8);

    // Modules and their paths share one order, that of the groups laid end to end: index 0 is VGK3
    // and index 3 is TestSynth.
    const auto& vgk3 = manager.getModules()[0];
    EXPECT_EQ (vgk3.version, "4.1.0");
    EXPECT_EQ (vgk3.manufacturerName, "Veltrane Sound");
    EXPECT_EQ (vgk3.pluginFormatName, "VST");
    EXPECT_EQ (vgk3.category, "Synth");
    EXPECT_TRUE (vgk3.isInstrument);
    EXPECT_EQ (vgk3.fileOrIdentifier, folders.modules.getChildFile ("VGK3.so").getFullPathName());
    EXPECT_EQ (manager.getModulePaths()[3], folders.modules.getChildFile ("Veltrane TestSynth.so").getFullPathName());
    EXPECT_EQ (manager.getModules()[3].version, "1.0.0");
    // A listed module has a stamp under its full path. A module of another maker is left out of
    // the list and has none.
    EXPECT_TRUE (manager.getScannedStamp (vgk3.fileOrIdentifier).has_value());
    EXPECT_FALSE (manager.getScannedStamp (folders.modules.getChildFile ("Veltrane OtherMakerSynth.so").getFullPathName()));
}

TEST_F (PluginManagerTest, ScansEveryFolderOfTheSettingIncludingQuotedOnes)
{
    // The semicolon in the folder's name forces the quotes in the setting below.
    const auto second = folders.home.getChildFile ("semi;colon");
    second.createDirectory();
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane One.so");
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane Two.so", second);
    // The blanks around the pieces and the folder that does not exist must not keep the other two
    // from being scanned.
    folders.storePluginsPath (folders.modules.getFullPathName() + "; \"" + second.getFullPathName() + "\" ;/missing");

    VTPluginManager manager (nullptr);
    scanAndWait (manager);
    EXPECT_EQ (namesOf (manager), juce::StringArray ({ "One", "Two" }));
}

TEST_F (PluginManagerTest, TheFreeProductNeedsNoCopyrightAndCatalogueNamesMatchExactly)
{
    // A catalogue of its own keeps the test independent of the built-in one, apart from the VGK3
    // entry copied from it.
    std::map<juce::String, tesselon::ProductRecord> entries;
    tesselon::ProductRecord free;
    free.displayName = "Free Thing";
    free.category = tesselon::freeCategory;
    entries.emplace ("VFThing", free);
    entries.emplace ("VGK3", tesselon::ProductCatalogue::builtIn().find ("VGK3"));
    const tesselon::ProductCatalogue catalogue (entries, "VFThing");

    folders.linkFixture ("Veltrane NoInfoSynth.so", "VFThing.so");   // free: listed without information
    folders.linkFixture ("Veltrane TestSynth.so", "VGk3.so");        // letter case differs: not VGK3
    folders.storePluginsPath (folders.modules.getFullPathName());

    VTPluginManager manager (nullptr, catalogue);
    scanAndWait (manager);
    // "VGk3" matches no catalogue entry and lacks the maker's prefix, so only the free product
    // remains.
    EXPECT_EQ (namesOf (manager), juce::StringArray ({ "VFThing" }));
    EXPECT_EQ (manager.getGroups()[0].category, tesselon::freeCategory);
    EXPECT_EQ (manager.findProductRecord ("VFThing").displayName, "Free Thing");
    // The lookup is case-sensitive too, and an unknown name yields a record with an empty display
    // name.
    EXPECT_EQ (manager.findProductRecord ("vfthing").displayName, "");
}

TEST_F (PluginManagerTest, ARescanAskedDuringAScanFollowsItWithTheNewFolder)
{
    // A first folder large enough that the scan is still running when the setting changes.
    const auto crowd = folders.home.getChildFile ("crowd");
    crowd.createDirectory();
    for (int i = 0; i < 200; ++i)
        folders.linkFixture ("Veltrane TestSynth.so", "Veltrane Crowd" + juce::String (i).paddedLeft ('0', 3) + ".so", crowd);
    folders.linkFixture ("Veltrane TestSynth.so", "Veltrane Later.so");
    folders.storePluginsPath (crowd.getFullPathName());

    VTPluginManager manager (nullptr);
    int changes = 0;
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& c) : n (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (changes);
    manager.addChangeListener (&counter);

    manager.startScan();
    manager.startScan(); // asked again while running: one more scan follows
    // The scan of the crowd folder may still be running here. Its result must not be the one that
    // stays, so no "Crowd" name may appear at the end.
    manager.setPluginsPath (folders.modules.getFullPathName());
    ASSERT_TRUE (test::pumpUntil ([&] { return ! manager.isScanning(); }, 60000));
    // Change messages are delivered asynchronously, so one may still be queued when isScanning has
    // already turned false.
    test::pumpMessages (50);

    EXPECT_EQ (namesOf (manager), juce::StringArray ({ "Later" }));
    // A broadcaster may merge several pending changes into one callback, so only a lower bound can
    // be checked.
    EXPECT_GE (changes, 1);
    EXPECT_EQ (VTPropertyV3::getValue ("info", "Tesselon", "PluginsPath").toString(), folders.modules.getFullPathName());

    // The same folder again changes nothing and starts no scan.
    manager.setPluginsPath (folders.modules.getFullPathName());
    EXPECT_FALSE (manager.isScanning());
    // The counter is declared after the manager and destroyed before it, so it has to be
    // deregistered while it still exists.
    manager.removeChangeListener (&counter);
}

TEST_F (PluginManagerTest, DestructionDuringAScanReturnsPromptly)
{
    for (int i = 0; i < 200; ++i)
        folders.linkFixture ("Veltrane TestSynth.so", "Veltrane M" + juce::String (i) + ".so");
    folders.storePluginsPath (folders.modules.getFullPathName());
    // Taken before the inner block, so the measured time includes the destructor that runs at the
    // block's end with the scan just started.
    const auto start = std::chrono::steady_clock::now();
    {
        VTPluginManager manager (nullptr);
        manager.startScan();
    }
    EXPECT_LT (vgk::test::secondsSince (start), vgk::test::hangSeconds);

    // What the destructor relies on: asked to stop, the scan reads no further file.
    int polls = 0;
    // Called on this thread, which makes the count exact. The third poll answers true: a total of
    // 3 shows that the scan does not ask again, and the empty result that a stopped scan hands
    // back no partial list.
    const auto stopped = VTPluginManager::scanFolders (folders.modules.getFullPathName(),
                                                       tesselon::ProductCatalogue::builtIn(),
                                                       [&] { return ++polls == 3; });
    EXPECT_EQ (polls, 3);
    EXPECT_TRUE (stopped.modules.empty());
}

TEST_F (PluginManagerTest, TheKnownModuleListIsRestoredFromAndSavedToTheApplicationSettings)
{
    auto properties = test::makeHostApplicationProperties();
    juce::PluginDescription known;
    known.name = "Known";
    known.pluginFormatName = "VST";
    known.fileOrIdentifier = "/somewhere/Known.so";
    {
        // Stores the list in the XML form and under the key from which the manager restores it.
        juce::KnownPluginList list;
        list.addType (known);
        properties->getUserSettings()->setValue ("pluginList", list.createXml().get());
        properties->saveIfNeeded();
    }

    // The manager gets a plain pointer; properties is declared earlier and therefore outlives it.
    VTPluginManager manager (properties.get());
    ASSERT_EQ (manager.getKnownList().getNumTypes(), 1);
    EXPECT_EQ (manager.getKnownList().getTypes()[0].name, "Known");

    known.name = "Second";
    known.fileOrIdentifier = "/somewhere/Second.so";
    manager.getKnownList().addType (known);
    // The list announces a change through the message loop, so messages must run before the stored
    // text is read.
    test::pumpMessages (50);
    EXPECT_TRUE (properties->getUserSettings()->getValue ("pluginList").contains ("Second"));

    // A damaged list is ignored, not parsed by the framework's reader.
    properties->getUserSettings()->setValue ("pluginList", "<KNOWNPLUGINS><!DOCTYPE x [<!ENTITY a \"b\">]>");
    VTPluginManager second (properties.get());
    EXPECT_EQ (second.getKnownList().getNumTypes(), 0);
}

TEST_F (PluginManagerTest, EntriesNamedLikeModulesThatAreNoModuleFilesAreListedWithTheReason)
{
    const auto entry = [this] (const char* name) { return folders.modules.getChildFile (name); };
    const auto real = test::fixtureModuleFolder().getChildFile ("Veltrane TestSynth.so");
    juce::MemoryBlock module;
    // The real module's bytes serve as the source for the two truncated files below.
    ASSERT_TRUE (real.loadFileAsData (module));

    ASSERT_TRUE (entry ("Veltrane Empty.so").create());
    ASSERT_TRUE (entry ("Veltrane Text.so").replaceWithText ("not a module at all\n"));
    // The header of a 64-bit ELF file is 64 bytes long, so 40 bytes end inside it while 4096
    // include all of it.
    ASSERT_TRUE (entry ("Veltrane Short.so").replaceWithData (module.getData(), 40));            // inside the header
    ASSERT_TRUE (entry ("Veltrane Truncated.so").replaceWithData (module.getData(), 4096));     // header whole, tables gone
    ASSERT_TRUE (entry ("Veltrane Folder.so").createDirectory());
    // Opening a pipe for reading normally blocks until a writer appears, so the scan has to
    // recognise the file type without such an open.
    ASSERT_EQ (::mkfifo (entry ("Veltrane Pipe.so").getFullPathName().toRawUTF8(), 0600), 0);
    // The target "gone.so" is never created, which leaves the link dangling.
    ASSERT_TRUE (folders.home.getChildFile ("gone.so").createSymbolicLink (entry ("Veltrane Broken.so"), true));
    folders.linkFixture ("Veltrane TestSynth.so");
    folders.linkFixture ("Veltrane OtherMakerSynth.so");   // a module, another maker's: not listed at all
    folders.storePluginsPath (folders.modules.getFullPathName());

    VTPluginManager manager (nullptr);
    scanAndWait (manager);   // a FIFO never blocks the scan

    EXPECT_EQ (namesOf (manager), juce::StringArray ({ "TestSynth" }));
    // Listed in file name order, because the loop below compares by index and so checks the order
    // of the unusable files too.
    const struct { const char* name; const char* reason; } cases[] = {
        { "Veltrane Broken.so", "it is a link to something that is not there" },
        { "Veltrane Empty.so", "the file is empty" },
        { "Veltrane Folder.so", "it is a folder, not a module file" },
        { "Veltrane Pipe.so", "it is not a regular file (a pipe, socket or device)" },
        { "Veltrane Short.so", "the file is cut short (truncated)" },
        { "Veltrane Text.so", "it is not a module: the file holds no program code" },
        { "Veltrane Truncated.so", "the file is cut short (truncated)" },
    };
    ASSERT_EQ (manager.getUnusableFiles().size(), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& found = manager.getUnusableFiles()[i];
        EXPECT_EQ (found.path, entry (cases[i].name).getFullPathName());
        EXPECT_EQ (found.reason, cases[i].reason) << cases[i].name;
        EXPECT_EQ (manager.findUnusableReason (found.path), cases[i].reason);
        EXPECT_FALSE (manager.getScannedStamp (found.path).has_value());
    }
    // An empty reason covers both a usable module and a proper module of another maker, so it does
    // not by itself mean that a file is listed.
    EXPECT_TRUE (manager.findUnusableReason (entry ("Veltrane TestSynth.so").getFullPathName()).isEmpty());
    EXPECT_TRUE (manager.findUnusableReason (entry ("Veltrane OtherMakerSynth.so").getFullPathName()).isEmpty());
}

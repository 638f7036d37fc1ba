// Scanning a library's folder: tree and list order, metadata from the start tag, bounds on
// hostile trees, and where the root comes from.

#include "PresetTestSupport.h"

#include "presets/PresetTables.h"

#include <chrono>

namespace
{
using namespace vgk::test;

// A folder's own files come first, sorted without regard to case, then each subfolder is walked
// completely before the next. Here the root gives a, b, C; Clean gives c and its subfolder Z gives
// z; Dark gives d last.
TEST (PresetScan, ListsFilesByNameThenEachSubfolderDepthFirst)
{
    TempTree tree;
    tree.write ("b.vgkstate", stateText ({}));
    tree.write ("C.vgkstate", stateText ({}));
    // This file does not match the library's pattern and is still expected in the list: the scan
    // does not filter by extension.
    tree.write ("a.foreign", "not a preset");
    tree.write ("Dark/d.vgkstate", stateText ({}));
    tree.write ("Clean/Z/z.vgkstate", stateText ({}));
    tree.write ("Clean/c.vgkstate", stateText ({}));

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "a", "b", "C", "c", "z", "d" }));

    const auto& root = library->getRoot();
    EXPECT_EQ (root.path, tree.path());
    // The size is asserted, not just expected, because the lines below index into the vector and
    // would read past its end if a folder were missing.
    ASSERT_EQ (root.subfolders.size(), 2u);
    EXPECT_EQ (root.subfolders[0]->name, "Clean");
    EXPECT_EQ (root.subfolders[1]->name, "Dark");
    ASSERT_EQ (root.subfolders[0]->subfolders.size(), 1u);
    EXPECT_EQ (root.subfolders[0]->subfolders[0]->name, "Z");
    // Parents are compared by address: a node must point at the very object held in the tree, not
    // at an equal copy.
    EXPECT_EQ (root.subfolders[0]->subfolders[0]->parent, root.subfolders[0].get());
    EXPECT_EQ (root.subfolders[0]->parent, &root);
}

TEST (PresetScan, HiddenFilesAndCaseTwinsAreListedAndLookupsFindTheFirstTwin)
{
    // The test needs a file system that distinguishes letter case. Otherwise twin and Twin would
    // be one file and the second write would replace the first.
    TempTree tree;
    tree.write (".hidden.chords", "<Chords Key=\"E\"/>");
    tree.write ("twin.chords", "<Chords Key=\"A\"/>");
    tree.write ("Twin.chords", "<Chords Key=\"B\"/>");
    tree.folder ("sets");
    tree.folder ("Sets");

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::chordBank, "*.chords");

    // Twins keep one fixed order (exact names break the tie).
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ ".hidden", "Twin", "twin" }));
    // getRoot hands out a const node, and the cast gives the lookups below a mutable one. The test
    // itself changes nothing in the tree.
    auto& root = const_cast<PresetFolderNode&> (library->getRoot());
    EXPECT_EQ (root.subfolders.size(), 2u);

    // TWIN matches both files when case is ignored. The first in list order wins: .hidden is at 0,
    // Twin at 1, and key B confirms that it is the file with the capital letter.
    const auto entry = library->findFileEntry (root, "TWIN");
    EXPECT_EQ (entry.first, 1);
    ASSERT_NE (entry.second, nullptr);
    EXPECT_EQ (entry.second->key, "B");
    EXPECT_EQ (VTPresetManager::findSubfolder (root, "SETS").index, 0);

    // Selecting by path follows the same rule as the lookup by name, so both end at index 1.
    library->selectPresetByPath (tree.path ("TWIN.CHORDS"), false);
    EXPECT_EQ (library->getCurrentIndex(), 1);
}

// One file to write and the record expected from scanning it. The table fills it by position, so a
// change to the order of these fields silently shifts the expected texts into other columns.
struct MetadataCase
{
    const char* file;
    const char* text;
    juce::String author, category, key, type, library, quantize, timeSignature, chord, instrument;
    int tempo, measures;
    float rating;
};

TEST (PresetScan, ReadsMetadataFromTheStartTagByExtension)
{
    // The rows also fix what a missing attribute gives: a .griff file falls back to tempo 60 and 1
    // measure, a .strumseq file to tempo 60 and 0 measures, the others to 0. A .griff tempo is
    // read from Tempo, a .strumseq tempo from BPM. The extension is matched without regard to
    // case, and a negative rating such as -3 becomes 0.
    const MetadataCase cases[] = {
        { "r.griff", "<Riff Author='A' Category='Pop' Rating='4' Key='E' Type='Fill' Quantize='1/8' "
                     "Time-Signature='3/4' Chord='Am' Inst='VGKFg'><Notes/></Riff>",
          "A", "Pop", "E", "Fill", "", "1/8", "3/4", "Am", "VGKFg", 60, 1, 4.0f },
        { "t.GRIFF", "<Riff Tempo='96' Measures='8'/>", "", "", "", "", "", "", "", "", "", 96, 8, 0.0f },
        { "p.strumseq", "<Pattern Author='B' Quantize='1/16' Time-Signature='4/4'/>",
          "B", "", "", "", "", "1/16", "4/4", "", "", 60, 0, 0.0f },
        { "q.strumseq", "<Pattern BPM='132'/>", "", "", "", "", "", "", "", "", "", 132, 0, 0.0f },
        { "K.CHORDS", "<Chords Key='D' Rating='2'/>", "", "", "D", "", "", "", "", "", "", 0, 0, 2.0f },
        { "s.vgkstate", "<VQG_STATE Rating='-3' Lib='Finger' Type='Lead' Category='Rock'/>",
          "", "Rock", "", "Lead", "Finger", "", "", "", "", 0, 0, 0.0f },
        { "u.vgkstate", "<VQG_STATE Rating='3.0'/>", "", "", "", "", "", "", "", "", "", 0, 0, 3.0f },
        // Broken XML keeps name, path and time; numbers stay 0.
        { "broken.griff", "<Riff Author=\"A", "", "", "", "", "", "", "", "", "", 0, 0, 0.0f },
        // Only the extension decides which attributes are read.
        { "x.txt", "<Riff Key='E' Tempo='90' Author='C'/>", "C", "", "", "", "", "", "", "", "", 0, 0, 0.0f },
        // An absurd rating saturates instead of overflowing.
        { "big.chords", "<Chords Rating='99999999999999999999'/>", "", "", "", "", "", "", "", "", "", 0, 0, 2147483647.0f },
    };

    TempTree tree;
    for (const auto& c : cases)
        tree.write (c.file, c.text);

    FakePresetHost host;
    // The library is of the riff kind, yet every file of the table must be found in it with the
    // fields of its own extension. Neither the kind nor the pattern decides what is read.
    auto library = makeLibrary (host, tree.path(), PresetKind::riff, "*.griff");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto path = tree.path (c.file);
        const auto& list = library->getPresets();
        // The list is ordered by name and not like the table, so each case is looked up by its
        // full path.
        const auto found = std::find_if (list.begin(), list.end(), [&] (const PresetFileInfo& p) { return p.path == path; });
        // Reading through the end iterator would be undefined, so a missing file has to stop the
        // test here. ASSERT returns from the whole test, and later cases are then not checked.
        ASSERT_NE (found, list.end());
        EXPECT_EQ (found->name, juce::File (path).getFileNameWithoutExtension());
        EXPECT_EQ (found->author, c.author);
        EXPECT_EQ (found->category, c.category);
        EXPECT_EQ (found->key, c.key);
        EXPECT_EQ (found->type, c.type);
        EXPECT_EQ (found->library, c.library);
        EXPECT_EQ (found->quantize, c.quantize);
        EXPECT_EQ (found->timeSignature, c.timeSignature);
        EXPECT_EQ (found->chord, c.chord);
        EXPECT_EQ (found->instrumentCode, c.instrument);
        EXPECT_EQ (found->tempo, c.tempo);
        EXPECT_EQ (found->measures, c.measures);
        // The exact comparison also works for the saturated rating: 2147483647 has no exact float,
        // so the expected literal is itself 2147483648, the nearest one.
        EXPECT_EQ (found->rating, c.rating);
        // The tolerance of 1000 ms accepts a time that was kept to whole seconds.
        EXPECT_NEAR ((double) found->lastModified, (double) juce::File (path).getLastModificationTime().toMilliseconds(), 1000.0);
    }
}

TEST (PresetScan, MetadataIsReadFromTheFirst64KiBOnly)
{
    TempTree tree;
    // 70 * 1024 is 71680 characters, more than the 65536 bytes of the allowance, so whatever
    // follows the padding lies outside it.
    const juce::String padding = juce::String::repeatedString ("x", 70 * 1024);
    // A start tag that ends beyond the allowance gives no metadata.
    tree.write ("late.vgkstate", "<!-- " + padding + " -->\n<VQG_STATE Author='Late'/>");
    // One within it is read however long the rest of the document is, and whatever follows.
    tree.write ("early.vgkstate", "<?xml version=\"1.0\"?>\n<VQG_STATE Author='Early' Lib='Pick'>" + padding
                                      + "\xff\xfe</broken>");
    // A start tag cut by the end of the small first read is completed from the rest.
    tree.write ("long.vgkstate", "<VQG_STATE Author='Long' Pad='" + juce::String::repeatedString ("y", 5000) + "'/>");

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    const auto& list = library->getPresets();
    // The late file counts as well: a preset without readable metadata keeps its place in the list
    // and merely has empty fields.
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].name, "early");
    EXPECT_EQ (list[0].author, "Early");
    EXPECT_EQ (list[0].library, "Pick");
    EXPECT_EQ (list[1].name, "late");
    EXPECT_EQ (list[1].author, "");
    // Sorted by name the list is early, late, long, so index 2 is the file whose start tag runs
    // past 5000 characters.
    EXPECT_EQ (list[2].author, "Long");
}

TEST (PresetScan, ALinkLoopEndsTheWayDownInsteadOfScanningForever)
{
    TempTree tree;
    tree.write ("A/a.vgkstate", stateText ({}));
    // In JUCE the object is the target and the argument is the link to create. A/back therefore
    // leads up to the root, and A/self in the next line leads to the folder that contains it.
    ASSERT_TRUE (tree.root.createSymbolicLink (tree.root.getChildFile ("A/back"), true));
    ASSERT_TRUE (tree.root.getChildFile ("A").createSymbolicLink (tree.root.getChildFile ("A/self"), true));

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    // Cutting a loop counts as a limited scan, so a caller can tell that the tree was not followed
    // everywhere.
    EXPECT_TRUE (library->wasLastScanLimited());
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "a" }));
    ASSERT_EQ (library->getRoot().subfolders.size(), 1u);
    // A link to an ancestor does not even get an empty node: folder A is left without subfolders
    // although two links lie in it.
    EXPECT_TRUE (library->getRoot().subfolders[0]->subfolders.empty());
}

TEST (PresetScan, ATreeOfLinksListsEveryRealPresetOnce)
{
    // Folders that link to each other and to themselves from many places: each walk down is
    // cut only where it meets an ancestor, so without more the same presets are listed once
    // for every path of links that leads to them.
    TempTree tree;
    tree.write ("A/a.vgkstate", stateText ({}));
    tree.write ("B/b.vgkstate", stateText ({}));
    tree.write ("C/c.vgkstate", stateText ({}));
    // The ASSERT inside the lambda returns from the lambda only. A link that cannot be made is
    // reported with its name, and the test carries on.
    const auto link = [&tree] (const char* to, const char* at)
    {
        ASSERT_TRUE (tree.root.getChildFile (to).createSymbolicLink (tree.root.getChildFile (at), true)) << at;
    };
    // Three folders times three targets times two copies make 18 links, six in each folder, two of
    // which lead back to that folder. The temporary string lives until the call ends, so the raw
    // pointer stays valid inside link.
    for (const char* from : { "A", "B", "C" })
        for (const char* to : { "A", "B", "C" })
            for (const char* copy : { "1", "2" })
                link (to, (juce::String (from) + "/to" + to + copy).toRawUTF8());
    link ("A/a.vgkstate", "C/alias.vgkstate");   // a second name of one file
    link ("C", "zLast");

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    auto names = listedNames (*library);
    // A preset may be reached first through a link rather than its real folder. Sorting keeps the
    // check about each name appearing once and not about which path came first.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "a", "b", "c" }));
    EXPECT_TRUE (library->wasLastScanLimited());
}

TEST (PresetScan, FoldersBelowTheDepthLimitAreLeftOut)
{
    TempTree tree;
    juce::String relative;
    // Each round goes one folder deeper and puts one file there: d1/f1, then d1/d2/f2 and so on,
    // three levels past the limit.
    for (int level = 1; level <= VTPresetManager::maximumScanDepth + 3; ++level)
    {
        relative += "d" + juce::String (level) + "/";
        tree.write (relative + "f" + juce::String (level) + ".vgkstate", stateText ({}));
    }

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    EXPECT_TRUE (library->wasLastScanLimited());
    // The root does not count as a level. With a limit of 4, for example, seven levels would be
    // made and f1 to f4 listed, which is as many presets as the limit.
    EXPECT_EQ ((int) library->getPresets().size(), VTPresetManager::maximumScanDepth);
    // A folder's file is listed before its subfolders, so the last entry is the deepest one that
    // was still reached.
    EXPECT_EQ (library->getPresets().back().name, "f" + juce::String (VTPresetManager::maximumScanDepth));
}

TEST (PresetScan, AScanStopsAtTheEntryLimit)
{
    TempTree tree;
    const int total = VTPresetManager::maximumScanEntries + 50;
    // Empty files are enough, because a file is listed whether or not metadata can be read from
    // it.
    for (int i = 0; i < total; ++i)
        juce::File (tree.path ("f" + juce::String (i).paddedLeft ('0', 6))).create();

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    EXPECT_TRUE (library->wasLastScanLimited());
    // The tree has no subfolders, so entries and presets are the same thing here and the list is
    // filled exactly to the limit.
    EXPECT_EQ ((int) library->getPresets().size(), VTPresetManager::maximumScanEntries);
}

TEST (PresetScan, TheRootComesFromTheSettingsOrElseTheKindsDefault)
{
    TempTree tree;
    const auto stored = tree.folder ("Stored");

    // A null value means that the key is absent from the settings, which differs from a key stored
    // with an empty text. settingsFile says whether the host reports a settings file at all.
    struct Case { int kind; const char* extensions; bool settingsFile; const char* value; juce::String expected; };
    // This host only supplies the expected folder names. Each case below gets a new host with the
    // same content path, so settings cannot leak from one case into the next.
    FakePresetHost probe (tree.path ("Content"));
    const auto& f = probe.folders;
    // The texts FileNotFound and KeyNotFound count as no value and lead to the default, as an
    // empty text does. Kind 10 has no default, so its root is empty.
    const Case cases[] = {
        { 0, "*.vgkstate", false, nullptr, f.presetFolder },
        { 0, "*.vgkstate", true, nullptr, f.presetFolder },
        { 0, "*.vgkstate", true, "", f.presetFolder },
        { 0, "*.vgkstate", true, "FileNotFound", f.presetFolder },
        { 0, "*.vgkstate", true, "KeyNotFound", f.presetFolder },
        { 0, "*.vgkstate", true, "STORED/", stored },
        { 1, "*.fxcompstate", true, nullptr, f.contentRoot + "/FX/Compressor" },
        { 2, "*.fxechostate", true, nullptr, f.contentRoot + "/FX/Echo" },
        { 3, "*.fxeqstate", true, nullptr, f.contentRoot + "/FX/EQ" },
        { 4, "*.fxreverbstate", true, nullptr, f.contentRoot + "/FX/Reverb" },
        { 6, "*.VGKFg", true, nullptr, f.tuneFolder },
        { 7, "*.chords", true, nullptr, f.chordBankFolder },
        { 8, "*.strumseq", true, nullptr, f.strumPatternFolder },
        { 9, "*.griff", true, nullptr, f.riffFolder },
        { 10, "*.gamp", true, nullptr, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + (c.value == nullptr ? "absent" : c.value));
        FakePresetHost host (tree.path ("Content"));
        host.settingsFileExists = c.settingsFile;
        if (c.value != nullptr)
            host.settings[presetFolderKeys().at (c.kind)] = juce::String (c.value) == "STORED/" ? stored + "/" : c.value;

        VTPresetManager library (host, "Me", "Library", c.extensions, c.kind);
        EXPECT_EQ (library.resolveRootFolder(), c.expected);
    }
}

TEST (PresetScan, AMissingRootGivesAnEmptyLibraryWhoseIndexStillMoves)
{
    TempTree tree;
    FakePresetHost host;
    // The folder is never created. The root node still takes its name from the path, while presets
    // and subfolders stay empty.
    auto library = makeLibrary (host, tree.path ("missing"), PresetKind::instrument, "*.vgkstate");
    MessageLog log (*library);

    EXPECT_TRUE (library->getPresets().empty());
    EXPECT_TRUE (library->getRoot().subfolders.empty());
    EXPECT_EQ (library->getRoot().name, "missing");

    // Index 0 is already past the end of an empty list, so the index moves but no preset is
    // copied: the name stays at its default and no message goes out.
    library->setCurrentPresetIndex (0);
    EXPECT_EQ (library->getCurrentIndex(), 0);
    EXPECT_EQ (library->getCurrentPresetName(), "Preset");
    EXPECT_TRUE (log.take().isEmpty());
}

TEST (PresetScan, SetRootFolderStoresTheKeyAndRescanKeepsTheSelection)
{
    TempTree tree;
    tree.write ("one/a.vgkstate", stateText ({}));
    tree.write ("two/b.vgkstate", stateText ({}));
    tree.write ("two/c.vgkstate", stateText ({}));

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path ("one"), PresetKind::instrument, "*.vgkstate");
    // The log is attached after the first scan and before the root changes, so a message from
    // setRootFolder or rescan would show up in it.
    MessageLog log (*library);

    library->setRootFolder (tree.path ("two"));
    EXPECT_EQ (host.settings["GlobalPath"], tree.path ("two"));
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "b", "c" }));

    library->setCurrentPresetIndex (1);
    // The new file sorts ahead of the selected one. The selection must stay with preset c, so its
    // index has to go from 1 to 2; keeping the number would have selected b.
    tree.write ("two/a.vgkstate", stateText ({}));
    library->rescan();
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (library->getCurrentIndex(), 2);
    EXPECT_EQ (library->getCurrentPresetName(), "c");
    EXPECT_EQ (log.take(), juce::StringArray ({ "0" }));   // the selection only; scans send nothing
}
} // namespace

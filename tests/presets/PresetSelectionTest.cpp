// The current preset, its messages, the neighbours, and the lookups the browsers use.

#include "PresetTestSupport.h"

#include "presets/PresetPaths.h"
#include "presets/PresetTables.h"

namespace
{
using namespace vgk::test;

// A temporary folder with count presets p0, p1 and so on, and a manager that has scanned it. The
// files are .vgkstate whatever kind is asked for, so a test can give another kind of library the
// same metadata. A count of 0 gives an existing but empty folder.
struct Library
{
    explicit Library (int count, int kind = PresetKind::instrument, const char* extensions = "*.vgkstate")
    {
        for (int i = 0; i < count; ++i)
            tree.write ("p" + juce::String (i) + ".vgkstate",
                        stateText ("Author='A" + juce::String (i) + "' Category='Jazz' Type='Strum'"));
        manager = makeLibrary (host, tree.path(), kind, extensions);
    }

    // Members are destroyed in reverse order, so the manager goes before the host it was built
    // with and before the folder it scanned. Keep it last.
    TempTree tree;
    FakePresetHost host;
    std::unique_ptr<VTPresetManager> manager;
};

TEST (PresetSelection, TheCurrentRecordStartsWithItsDefaults)
{
    Library lib (0);
    const auto& current = lib.manager->getCurrentRecord();
    // No preset is selected at first. The current record is filled with defaults all the same,
    // while getCurrentPresetInfo is empty because the index -1 points at no list entry.
    EXPECT_EQ (lib.manager->getCurrentIndex(), -1);
    EXPECT_EQ (current.name, "Preset");
    EXPECT_EQ (current.path, lib.tree.path ("Preset.vgkstate"));
    EXPECT_EQ (current.author, "Me");
    EXPECT_EQ (current.category, "Rock");
    EXPECT_EQ (current.type, "Lead");
    EXPECT_EQ (lib.manager->getCurrentPresetInfo().name, "");

    // Resetting brings back the author the library started with, not an empty text.
    lib.manager->setCurrentAuthor ("Someone");
    lib.manager->resetCurrentAuthor();
    EXPECT_EQ (lib.manager->getCurrentRecord().author, "Me");
}

TEST (PresetSelection, SelectingByIndexSendsOneMessageOnlyForAChange)
{
    Library lib (3);
    MessageLog log (*lib.manager);

    // The preset's author, category and type are copied into the current record as part of the
    // selection, and the change is announced by a single message, 0.
    lib.manager->setCurrentPresetIndex (1);
    EXPECT_EQ (log.take(), juce::StringArray ({ "0" }));
    EXPECT_EQ (lib.manager->getCurrentPresetName(), "p1");
    EXPECT_EQ (lib.manager->getCurrentRecord().author, "A1");
    EXPECT_EQ (lib.manager->getCurrentRecord().category, "Jazz");
    EXPECT_EQ (lib.manager->getCurrentRecord().type, "Strum");
    EXPECT_EQ (lib.manager->getCurrentPresetInfo().path, lib.tree.path ("p1.vgkstate"));

    // Choosing the current index again does nothing, and neither does -1, so a selection cannot be
    // cleared this way.
    lib.manager->setCurrentPresetIndex (1);
    lib.manager->setCurrentPresetIndex (-1);
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_EQ (lib.manager->getCurrentIndex(), 1);

    // Past the list: the index moves, nothing is copied or sent.
    lib.manager->setCurrentPresetIndex (7);
    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_EQ (lib.manager->getCurrentIndex(), 7);
    // The two views part here: the current record still holds p1, while getCurrentPresetInfo looks
    // up index 7, finds no entry and returns an empty one.
    EXPECT_EQ (lib.manager->getCurrentPresetName(), "p1");
    EXPECT_EQ (lib.manager->getCurrentPresetInfo().name, "");
}

TEST (PresetSelection, OnlyTheInstrumentLibraryCopiesTheType)
{
    Library lib (2, PresetKind::chordBank, "*.chords");
    lib.manager->setCurrentPresetIndex (0);
    // The file says Strum, yet the default Lead stays. The copied author in the next check shows
    // that the selection itself did take place.
    EXPECT_EQ (lib.manager->getCurrentRecord().type, "Lead");
    EXPECT_EQ (lib.manager->getCurrentRecord().author, "A0");
}

TEST (PresetSelection, SelectingByPathIgnoresLetterCaseAndNotifiesOnRequest)
{
    Library lib (3);
    MessageLog log (*lib.manager);

    // With false the index moves silently. With true a message is sent even without a change,
    // unlike a selection by index.
    lib.manager->selectPresetByPath (lib.tree.path ("P2.VGKSTATE"), false);
    EXPECT_EQ (lib.manager->getCurrentIndex(), 2);
    EXPECT_TRUE (log.take().isEmpty());

    lib.manager->selectPresetByPath (lib.tree.path ("p2.vgkstate"), true);   // also when already current
    EXPECT_EQ (log.take(), juce::StringArray ({ "0" }));

    // An unknown path and an empty one both leave the selection as it was and send nothing,
    // although a notification is requested.
    lib.manager->selectPresetByPath (lib.tree.path ("other.vgkstate"), true);
    lib.manager->selectPresetByPath ({}, true);
    EXPECT_EQ (lib.manager->getCurrentIndex(), 2);
    EXPECT_TRUE (log.take().isEmpty());
}

TEST (PresetSelection, NeighboursWrapRoundAndAreEmptyForAnEmptyList)
{
    Library lib (3);
    struct Case { int current; int previous; int next; };
    // With three presets, index 0 steps back to 2 and index 2 steps forward to 0. With nothing
    // selected, previous gives the last and next the first. An index past the list, such as 9,
    // gives 0 in both directions.
    for (const Case c : { Case { -1, 2, 0 }, Case { 0, 2, 1 }, Case { 1, 0, 2 }, Case { 2, 1, 0 }, Case { 9, 0, 0 } })
    {
        SCOPED_TRACE (c.current);
        // The case of -1 relies on the fresh library and must stay first: setting -1 is ignored,
        // so it could not be restored after another case.
        if (c.current >= 0)
            lib.manager->setCurrentPresetIndex (c.current);
        EXPECT_EQ (lib.manager->getPreviousPresetPath().first, c.previous);
        EXPECT_EQ (lib.manager->getNextPresetPath().first, c.next);
        EXPECT_EQ (lib.manager->getPreviousPresetInfo().name, "p" + juce::String (c.previous));
        EXPECT_EQ (lib.manager->getNextPresetPath().second, lib.tree.path ("p" + juce::String (c.next) + ".vgkstate"));
    }

    Library empty (0);
    // For an empty list the index is -1 and the path empty, so a caller has to check the index
    // before using the result.
    EXPECT_EQ (empty.manager->getNextPresetPath(), std::make_pair (-1, juce::String()));
    EXPECT_EQ (empty.manager->getPreviousPresetPath(), std::make_pair (-1, juce::String()));
    EXPECT_EQ (empty.manager->getNextPresetInfo().path, "");
}

TEST (PresetSelection, SupportedFilesGoByTheExtensionAfterTheLastSeparator)
{
    Library lib (0, PresetKind::chordBank, "*.chords");
    lib.tree.write ("bank.chords", "<Chords/>");
    lib.tree.write ("Folder.chords/inside", "<Chords/>");
    lib.tree.write ("notes.txt", "");

    // supported is judged from the path text alone, while presetFile also needs a real file at
    // that path. In Folder.chords/inside the dot belongs to the folder, so the file has no
    // extension.
    struct Case { juce::String path; bool supported; bool presetFile; };
    const Case cases[] = {
        { lib.tree.path ("bank.chords"), true, true },
        { lib.tree.path ("BANK.CHORDS"), true, false },   // no such file on this disk
        { lib.tree.path ("Folder.chords/inside"), false, false },
        { lib.tree.path ("Folder.chords"), true, false },   // a folder
        { lib.tree.path ("notes.txt"), false, false },
        { {}, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (lib.manager->isSupportedFile (c.path), c.supported);
        EXPECT_EQ (lib.manager->isPresetFile (c.path), c.presetFile);
    }

    EXPECT_TRUE (lib.manager->isInterestedInDragSource ({ lib.tree.path ("Folder.chords"), lib.tree.path ("bank.chords") }));
    // The folder passes the check of the extension but is no file, and the text file fails that
    // check, so neither counts as a preset file.
    EXPECT_FALSE (lib.manager->containsPresetFile ({ lib.tree.path ("Folder.chords"), lib.tree.path ("notes.txt") }));

    FakePresetHost host;
    // A library without extensions accepts any path, even one where no file exists.
    VTPresetManager any (host, {}, "Any", {}, PresetKind::amp);
    EXPECT_TRUE (any.isSupportedFile ("/x/whatever.bin"));
    EXPECT_TRUE (any.getExtensions().isEmpty());
}

TEST (PresetSelection, PathTextsFollowOneSetOfRules)
{
    using namespace vgk::presets;
    // The cases fix the borders: only the last dot starts an extension, a dot in a folder name
    // does not count, a file directly below the root has the folder /, and a path that ends in a
    // separator has an empty name. Without a separator the folder is the text itself.
    struct Case { const char* path; const char* withoutExtension; const char* folder; const char* extension; };
    const Case cases[] = {
        { "/a/b/name.chords", "name", "/a/b", "chords" },
        { "/a/b.c/name", "name", "/a/b.c", "" },
        { "/a/b/my.bank.chords", "my.bank", "/a/b", "chords" },
        { "/file.x", "file", "/", "x" },
        { "plain", "plain", "plain", "" },
        { "/a/b/", "", "/a/b", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (fileNameWithoutExtension (c.path), c.withoutExtension);
        EXPECT_EQ (folderOfPath (c.path), c.folder);
        EXPECT_EQ (extensionOf (c.path), c.extension);
    }

    // A match must end at a separator, so /x/AB is not inside /x/A, and a folder is not inside
    // itself. Case is ignored for the match, but the relative part keeps the spelling of the path,
    // B/c. An empty folder contains nothing.
    struct Inside { const char* path; const char* folder; bool inside; const char* relative; };
    const Inside insides[] = {
        { "/x/A/b", "/x/A", true, "b" },
        { "/x/a/B/c", "/X/A", true, "B/c" },
        { "/x/AB/c", "/x/A", false, "" },     // a neighbour whose name starts the same
        { "/x/A", "/x/A", false, "" },
        { "/x/A/b", "/", true, "x/A/b" },
        { "/x/A/b", "", false, "" },
    };
    for (const auto& c : insides)
    {
        SCOPED_TRACE (juce::String (c.path) + " in " + c.folder);
        EXPECT_EQ (isInsideFolder (c.path, c.folder), c.inside);
        EXPECT_EQ (relativePath (c.path, c.folder), c.relative);
    }

    EXPECT_EQ (indexOfMusicStyle ("r&b"), 7);
    EXPECT_EQ (indexOfMusicStyle ("Polka"), -1);
    // The text is one below the smallest int and is held at that limit. The limit is written as a
    // subtraction because 2147483648 does not fit into an int before the minus sign is applied.
    EXPECT_EQ (leadingInteger ("-2147483649", 5), -2147483647 - 1);
    // Leading blanks and a plus sign are accepted and reading stops at the first letter. The
    // second argument is returned when there is no number at the start.
    EXPECT_EQ (leadingInteger ("  +12abc", 5), 12);
    EXPECT_EQ (leadingInteger ("abc", 5), 5);
}

TEST (PresetSelection, FolderLookupsFindNodesByPathIgnoringCase)
{
    Library lib (0);
    lib.tree.write ("Clean/Warm/a.vgkstate", stateText ({}));
    lib.tree.write ("Clean/b.vgkstate", stateText ({}));
    lib.tree.write ("Dark/c.vgkstate", stateText ({}));
    // The constructor scanned the folder while it was still empty, so the files written since then
    // are unknown until this rescan.
    lib.manager->rescan();
    auto& m = *lib.manager;

    // index is the node's position among its siblings: Dark is 1 below the root and Warm is 0
    // inside Clean. The root itself gives 0 and a miss gives -1. A null name skips the check of
    // the node.
    struct Case { juce::String path; int index; const char* name; };
    const Case cases[] = {
        { lib.tree.path(), 0, nullptr },
        { lib.tree.path().toUpperCase(), 0, nullptr },
        { lib.tree.path ("Clean"), 0, "Clean" },
        { lib.tree.path ("dark"), 1, "Dark" },
        { lib.tree.path ("CLEAN/warm"), 0, "Warm" },
        { lib.tree.path ("Clean/Cold"), -1, nullptr },
        { lib.tree.path() + "Clean", -1, nullptr },   // a neighbour of the root, not inside it
        { "/", -1, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto found = m.findFolderNode (c.path);
        EXPECT_EQ (found.index, c.index);
        if (c.name != nullptr)
        {
            ASSERT_NE (found.node, nullptr);
            EXPECT_EQ (found.node->name, c.name);
        }
    }

    // Clean holds b directly and a in its subfolder Warm. The size of 1 shows that presets of
    // subfolders are not included.
    EXPECT_EQ (m.getFolderPresets (lib.tree.path ("clean")).size(), 1u);
    EXPECT_EQ (m.getFolderPresets (lib.tree.path ("Clean/Warm"))[0].name, "a");
    EXPECT_TRUE (m.getFolderPresets (lib.tree.path ("None")).empty());
    EXPECT_EQ (m.getRelativePath (lib.tree.path ("Clean/Warm/a.vgkstate")), "Clean/Warm/a.vgkstate");
}

TEST (PresetSelection, TablesOfThePresetUnit)
{
    EXPECT_EQ (presetStyleNames(), juce::StringArray ({ "Lead", "Rhythm", "Strum", "Ambience", "Other" }));
    EXPECT_EQ (libraryNameMap().size(), 15u);
    // The prefix given as second argument is taken off and the rest is looked up, so VGKFg is
    // found as Fg. An unknown ending gives an empty text.
    EXPECT_EQ (libraryNameOfPart ("VGKFg", "VGK"), "Finger");
    EXPECT_EQ (libraryNameOfPart ("VGKSt", "VGK"), "Strum");
    EXPECT_EQ (libraryNameOfPart ("VGKPk", "VGK"), "Pick");
    EXPECT_EQ (libraryNameOfPart ("VGKxx", "VGK"), "");
    EXPECT_NEAR (presetCapsuleArcLength, 13.0 * juce::MathConstants<double>::pi, 1.0e-5);
    EXPECT_NEAR (presetCapsuleOutlineLength, 429.6814, 1.0e-3);
    // Kind 5 has no settings key, so at would throw for it; code that goes through the kinds has
    // to allow for the gap.
    EXPECT_EQ (presetFolderKeys().count (5), 0u);
    EXPECT_EQ (presetKindInfo (0, "VGK").extensionList, "*.vgkstate");
}
} // namespace

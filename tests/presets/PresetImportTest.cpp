// Files and folders dropped onto a library's folders.

#include "PresetTestSupport.h"

#include "presets/PresetTables.h"

namespace
{
using namespace vgk::test;

/** Questions answered later, as a message box would: each records its target and keeps its
    answer function until the test answers. */
struct LaterQuestions
{
    // The lambdas capture this recorder, so it has to stay alive and at the same address until the
    // last answer is given. Calls to make() on one recorder append to the same lists, so indices
    // go on counting: a second import's file question is yesNo[1], not yesNo[0].
    PresetImportQuestions make()
    {
        PresetImportQuestions q;
        // Both yes/no questions share the yesNo list. The prefix put into asked tells them apart.
        q.confirmReplaceFile = [this] (const juce::String& target, PresetImportQuestions::YesNo answer)
        {
            asked.add ("file " + target);
            yesNo.push_back (std::move (answer));
        };
        q.confirmReplaceFileByFolder = [this] (const juce::String& target, PresetImportQuestions::YesNo answer)
        {
            asked.add ("file by folder " + target);
            yesNo.push_back (std::move (answer));
        };
        // Folder clashes are answered with a three-way choice and so have their own list. Once
        // both sorts of question have been asked, an index into asked no longer matches one into
        // choices.
        q.chooseFolderClash = [this] (const juce::String& target, std::function<void (FolderClashChoice)> answer)
        {
            asked.add ("folder " + target);
            choices.push_back (std::move (answer));
        };
        // Collects what comes of an answer given after the import call has returned. The report
        // returned by the import itself is not added here.
        q.onLaterResult = [this] (const PresetImportReport& r) { results.push_back (r); };
        return q;
    }

    juce::StringArray asked;
    std::vector<PresetImportQuestions::YesNo> yesNo;
    std::vector<std::function<void (FolderClashChoice)>> choices;
    std::vector<PresetImportReport> results;
};

// A library with one preset at its root and one in Sub. The files are written before the library
// is made, because several tests expect to see old and s in the list without a rescan.
struct ImportRig
{
    ImportRig()
    {
        tree.write ("Library/old.vgkstate", stateText ({}));
        tree.write ("Library/Sub/s.vgkstate", stateText ({}));
        library = makeLibrary (host, tree.path ("Library"), PresetKind::instrument, "*.vgkstate");
    }

    // Members are destroyed in reverse order, so the library goes first, while the host it was
    // made with and the folder it reads still exist. Keep it declared last.
    TempTree tree;
    FakePresetHost host;
    std::unique_ptr<VTPresetManager> library;
};

TEST (PresetImport, DroppedFilesAreMovedListedAndBothFoldersAnnounced)
{
    ImportRig rig;
    const auto a = rig.tree.write ("Library/Sub/a.vgkstate", stateText ({}));
    const auto b = rig.tree.write ("Library/Sub/b.txt", "text");
    // Lists a and b under Sub before the drop, so the later check can show that their old entries
    // have gone. The log is created afterwards and so holds no message from this rescan.
    rig.library->rescan();
    MessageLog log (*rig.library);

    const auto report = rig.library->importFiles ({ a, b }, rig.tree.path ("Library"));
    EXPECT_TRUE (report.isClean());
    EXPECT_EQ (report.done.size(), 2);
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/a.vgkstate")).existsAsFile());
    // The library was made with the pattern *.vgkstate, yet a dropped .txt file is moved as well,
    // and it appears in the list below as b.
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/b.txt")).existsAsFile());
    EXPECT_FALSE (juce::File (a).exists());

    // The folder the files left is read again too: no entry points at a moved file.
    EXPECT_EQ (listedNames (*rig.library), juce::StringArray ({ "a", "b", "old", "s" }));
    // An entry is the message number, a colon and the folder; 4 stands for a changed folder. The
    // destination comes first. Sub appears once although two files left it, so messages go out per
    // folder, not per file.
    EXPECT_EQ (log.take(), strings ({ "4:" + rig.tree.path ("Library"), "4:" + rig.tree.path ("Library/Sub") }));

    // Missing paths and folders are skipped.
    const auto skipped = rig.library->importFiles ({ rig.tree.path ("missing.vgkstate"), rig.tree.path ("Library/Sub") },
                                                   rig.tree.path ("Library"));
    // A folder handed to importFiles is passed over, not moved, and the report stays clean.
    // Folders go through importFolders.
    EXPECT_TRUE (skipped.done.isEmpty() && skipped.isClean());
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Sub/s.vgkstate")).existsAsFile());
}

TEST (PresetImport, AFileDroppedWhereItAlreadyIsChangesNothingButStillAnnounces)
{
    ImportRig rig;
    MessageLog log (*rig.library);
    const auto path = rig.tree.path ("Library/old.vgkstate");
    const auto before = juce::File (path).loadFileAsString();

    // The dropped path and the target are the same file here. It must not count as done, and its
    // text has to survive.
    const auto report = rig.library->importFiles ({ path }, rig.tree.path ("Library"));
    EXPECT_TRUE (report.done.isEmpty());
    EXPECT_EQ (juce::File (path).loadFileAsString(), before);
    // The destination, then the folder the file came from: the same one.
    EXPECT_EQ (log.take(), strings ({ "4:" + rig.tree.path ("Library"), "4:" + rig.tree.path ("Library") }));
}

// Three rounds on the same target: nobody to ask, the answer no, the answer yes. The dropped file
// survives the first two rounds, which is why the same path can be dropped again.
TEST (PresetImport, AFileOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    ImportRig rig;
    const auto target = rig.tree.path ("Library/old.vgkstate");
    const auto original = juce::File (target).loadFileAsString();
    // The incoming text carries a name, so comparing file contents shows which of the two files is
    // in place.
    const auto incoming = rig.tree.write ("Desktop/old.vgkstate", stateText ("Name='New'"));
    const auto dropped = juce::File (incoming).loadFileAsString();

    // Nobody to ask: the existing file stays, and so does the dropped one.
    auto report = rig.library->importFiles ({ incoming }, rig.tree.path ("Library"));
    EXPECT_EQ (report.kept, juce::StringArray ({ target }));
    EXPECT_EQ (juce::File (target).loadFileAsString(), original);
    EXPECT_TRUE (juce::File (incoming).existsAsFile());

    LaterQuestions questions;
    // With questions supplied the call returns while the answer is still open. The target is
    // reported as asked, and the disk is unchanged.
    report = rig.library->importFiles ({ incoming }, rig.tree.path ("Library"), questions.make());
    EXPECT_EQ (report.asked, juce::StringArray ({ target }));
    EXPECT_EQ (questions.asked, juce::StringArray ({ "file " + target }));
    EXPECT_EQ (juce::File (target).loadFileAsString(), original);

    // A no ends in a second report, delivered through onLaterResult, with the target under kept as
    // if nobody had been asked.
    questions.yesNo[0] (false);
    EXPECT_EQ (juce::File (target).loadFileAsString(), original);
    ASSERT_EQ (questions.results.size(), 1u);
    EXPECT_EQ (questions.results[0].kept, juce::StringArray ({ target }));

    // The refusal is not remembered: the same drop asks again. The recorder is reused, so this
    // question is yesNo[1] and its report results[1]. The log starts after the call, so it holds
    // just the messages that the answer causes.
    rig.library->importFiles ({ incoming }, rig.tree.path ("Library"), questions.make());
    MessageLog log (*rig.library);
    questions.yesNo[1] (true);
    EXPECT_EQ (juce::File (target).loadFileAsString(), dropped);
    // A yes completes the move, so the dropped file leaves its folder.
    EXPECT_FALSE (juce::File (incoming).exists());
    EXPECT_EQ (questions.results[1].done, juce::StringArray ({ target }));
    // Desktop lies outside the library's root and is still announced as the folder the file left.
    EXPECT_EQ (log.take(), strings ({ "4:" + rig.tree.path ("Library"), "4:" + rig.tree.path ("Desktop") }));
}

TEST (PresetImport, FailedMovesAreReported)
{
    ImportRig rig;
    // Library/Sub is a folder, so a file called Sub cannot take its place. The dropped file has to
    // stay where it was.
    const auto incoming = rig.tree.write ("Desktop/Sub", "a file named like a folder");
    const auto report = rig.library->importFiles ({ incoming }, rig.tree.path ("Library"));
    // Asserted, because the next line reads the first entry, which begins with the path of the
    // dropped file.
    ASSERT_EQ (report.failed.size(), 1);
    EXPECT_TRUE (report.failed[0].startsWith (incoming));
    EXPECT_TRUE (juce::File (incoming).existsAsFile());

    // A destination that does not exist is reported under refused, not under failed.
    const auto nowhere = rig.library->importFiles ({ incoming }, rig.tree.path ("Library/missing"));
    EXPECT_EQ (nowhere.refused.size(), 1);
}

// The dropped folder holds a plain file, a hidden file and a sub-folder with a file of its own, so
// a copy that skips one of these shows up.
TEST (PresetImport, AFolderIsCopiedWithEverythingInIt)
{
    ImportRig rig;
    rig.tree.write ("Desktop/Pack/p.vgkstate", "p");
    rig.tree.write ("Desktop/Pack/.hidden", "h");
    rig.tree.write ("Desktop/Pack/Deep/d.vgkstate", "d");
    MessageLog log (*rig.library);

    const auto report = rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"));
    // The report names the new folder once, not the files inside it.
    EXPECT_EQ (report.done, juce::StringArray ({ rig.tree.path ("Library/Pack") }));
    EXPECT_EQ (juce::File (rig.tree.path ("Library/Pack/Deep/d.vgkstate")).loadFileAsString(), "d");
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Pack/.hidden")).existsAsFile());
    EXPECT_TRUE (juce::File (rig.tree.path ("Desktop/Pack/p.vgkstate")).existsAsFile());   // copied, not moved

    // No scratch folder is left behind; the copy is read into the tree at once (its node is
    // announced as new, the destination as changed), so it shows without a refresh.
    EXPECT_EQ (juce::File (rig.tree.path ("Library")).getNumberOfChildFiles (juce::File::findDirectories), 2);
    // Message 5 for the new folder comes before message 4 for its parent.
    EXPECT_EQ (log.take(), strings ({ "5:" + rig.tree.path ("Library/Pack"), "4:" + rig.tree.path ("Library") }));
    // The list follows the folder tree: the root's own file, then Pack's files, then Deep inside
    // Pack, and Sub last.
    EXPECT_EQ (listedNames (*rig.library), juce::StringArray ({ "old", "", "p", "d", "s" }));
    EXPECT_NE (rig.library->findFolderNode (rig.tree.path ("Library/Pack/Deep")).node, nullptr);
}

TEST (PresetImport, DropsThatWouldDestroyOrNestDataAreRefused)
{
    ImportRig rig;
    const auto library = rig.tree.path ("Library");
    const auto sub = rig.tree.path ("Library/Sub");

    struct Case { juce::String path; juce::String destination; };
    const Case cases[] = {
        { rig.tree.path ("Desktop") + "/", library },   // names no folder: the target would be the destination
        { library, library },                           // into itself
        { library, sub },                               // into its own sub-folder
        { sub, library },                               // onto its own place
        { rig.tree.path ("missing"), library },
        { sub, rig.tree.path ("missing") },
    };
    // Desktop has to exist, so that the first case is refused for its trailing slash and not for a
    // missing source.
    rig.tree.folder ("Desktop");

    // A question recorder is passed and must stay empty, so refusal comes before any clash is
    // looked at. Without that order, dropping Library/Sub onto Library would find its own folder
    // as the target and ask whether to replace it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path + " -> " + c.destination);
        // A new recorder for each case keeps the questions of one from counting in the next.
        LaterQuestions questions;
        const auto report = rig.library->importFolders ({ c.path }, c.destination, questions.make());
        EXPECT_EQ (report.refused.size(), 1);
        EXPECT_TRUE (report.done.isEmpty());
        EXPECT_TRUE (questions.asked.isEmpty());
    }

    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Sub/s.vgkstate")).existsAsFile());
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/old.vgkstate")).existsAsFile());
    // This is where the third case, Library dropped onto Library/Sub, would have put its copy.
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Sub/Library")).exists());
}

TEST (PresetImport, AClashingFolderIsReplacedOnlyOnceItsCopyIsComplete)
{
    ImportRig rig;
    // The two Pack folders hold files of different names, so a replacement, which removes gone,
    // can be told from a merge, which would keep it.
    rig.tree.write ("Library/Pack/gone.vgkstate", "old");
    rig.tree.write ("Desktop/Pack/new.vgkstate", "new");
    // Gives Pack a node in the tree before the drop. The replacement is therefore announced as a
    // change of Pack (4), with no message for a new folder (5).
    rig.library->rescan();

    // Without a question the existing folder stays.
    auto report = rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"));
    EXPECT_EQ (report.kept, juce::StringArray ({ rig.tree.path ("Library/Pack") }));

    LaterQuestions questions;
    rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"), questions.make());
    // Asserted, because the answer below indexes this list.
    ASSERT_EQ (questions.choices.size(), 1u);
    EXPECT_EQ (questions.asked, juce::StringArray ({ "folder " + rig.tree.path ("Library/Pack") }));
    // While the question is open, the existing folder keeps its files.
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Pack/gone.vgkstate")).existsAsFile());

    MessageLog log (*rig.library);
    questions.choices[0] (FolderClashChoice::replace);
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Pack/gone.vgkstate")).exists());
    EXPECT_EQ (juce::File (rig.tree.path ("Library/Pack/new.vgkstate")).loadFileAsString(), "new");
    EXPECT_EQ (questions.results.back().done, juce::StringArray ({ rig.tree.path ("Library/Pack") }));
    // Sub and Pack make two. A scratch copy or the replaced folder left behind would make three.
    EXPECT_EQ (juce::File (rig.tree.path ("Library")).getNumberOfChildFiles (juce::File::findDirectories), 2);

    // The answer's copy is read into the tree too: the replaced files are gone from the list.
    EXPECT_EQ (log.take(), strings ({ "4:" + rig.tree.path ("Library/Pack") }));
    EXPECT_EQ (listedNames (*rig.library), juce::StringArray ({ "old", "new", "s" }));
}

TEST (PresetImport, MergeNumbersTheNamesAlreadyThereAndLeavesHiddenFiles)
{
    ImportRig rig;
    rig.tree.write ("Library/Pack/x.chords", "old");
    rig.tree.write ("Desktop/Pack/x.chords", "dropped");
    rig.tree.write ("Desktop/Pack/.hidden", "h");
    rig.tree.write ("Desktop/Pack/noext", "n");
    rig.tree.write ("Desktop/Pack/Inner/i.chords", "i");

    // Merging copies, so the same folder can be dropped twice. In the first round x.chords is
    // taken and the file becomes x1; in the second x and x1 are both taken and it becomes x2.
    for (const char* expected : { "x1.chords", "x2.chords" })
    {
        LaterQuestions questions;
        rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"), questions.make());
        ASSERT_EQ (questions.choices.size(), 1u);
        questions.choices[0] (FolderClashChoice::merge);
        EXPECT_EQ (juce::File (rig.tree.path ("Library/Pack").toStdString() + "/" + expected).loadFileAsString(), "dropped");
        // The hidden file and the sub-folder are left out without being reported, so the report is
        // still clean.
        EXPECT_TRUE (questions.results.back().isClean()) << questions.results.back().failed.joinIntoString ("\n") << questions.results.back().refused.joinIntoString ("\n");
    }

    EXPECT_EQ (juce::File (rig.tree.path ("Library/Pack/x.chords")).loadFileAsString(), "old");
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Pack/.hidden")).exists());
    // The first round finds noext free and keeps the name; the second finds it taken. With no
    // extension, the number goes at the end.
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Pack/noext1")).existsAsFile());
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Pack/Inner")).exists());   // sub-folders are not merged

    // Cancel leaves everything.
    LaterQuestions questions;
    rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"), questions.make());
    // After two merges the next free name would be x3.chords, so its absence shows that cancel
    // copied nothing.
    questions.choices[0] (FolderClashChoice::cancel);
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Pack/x3.chords")).exists());
}

TEST (PresetImport, AFolderReplacesAFileOfItsNameOnlyAfterOk)
{
    ImportRig rig;
    rig.tree.write ("Library/Pack", "a file");
    rig.tree.write ("Desktop/Pack/p.vgkstate", "p");
    rig.library->rescan();
    // The plain file called Pack must be in the list first, or its absence at the end would prove
    // nothing.
    ASSERT_EQ (listedNames (*rig.library), juce::StringArray ({ "old", "Pack", "s" }));

    LaterQuestions questions;
    rig.library->importFolders ({ rig.tree.path ("Desktop/Pack") }, rig.tree.path ("Library"), questions.make());
    // A file in the way is a yes/no matter, so the answer function lands in yesNo and not in
    // choices.
    EXPECT_EQ (questions.asked, juce::StringArray ({ "file by folder " + rig.tree.path ("Library/Pack") }));
    EXPECT_TRUE (juce::File (rig.tree.path ("Library/Pack")).existsAsFile());

    MessageLog log (*rig.library);
    questions.yesNo[0] (true);
    EXPECT_EQ (juce::File (rig.tree.path ("Library/Pack/p.vgkstate")).loadFileAsString(), "p");
    // Pack had no folder node before, so it is announced as new (5) and then its parent as changed
    // (4).
    EXPECT_EQ (log.take(), strings ({ "5:" + rig.tree.path ("Library/Pack"), "4:" + rig.tree.path ("Library") }));
    EXPECT_EQ (listedNames (*rig.library), juce::StringArray ({ "old", "p", "s" })) << "the file's entry is gone";
}

TEST (PresetImport, EveryClashingFolderAsksItsOwnQuestion)
{
    ImportRig rig;
    for (const char* name : { "One", "Two" })
    {
        // The empty folders in the library cause the clash. Both dropped folders hold a file of
        // the same name with the folder's name as text, so a mix-up would show in the contents.
        rig.tree.folder ("Library/" + juce::String (name));
        rig.tree.write ("Desktop/" + juce::String (name) + "/f.chords", name);
    }

    LaterQuestions questions;
    const auto report = rig.library->importFolders ({ rig.tree.path ("Desktop/One"), rig.tree.path ("Desktop/Two") },
                                                    rig.tree.path ("Library"), questions.make());
    EXPECT_EQ (report.asked.size(), 2);
    ASSERT_EQ (questions.choices.size(), 2u);

    // Questions come in the order of the dropped paths, so index 1 belongs to Two. The first
    // question is left unanswered, and One has to stay empty.
    questions.choices[1] (FolderClashChoice::merge);   // answers in any order act on their own folder
    EXPECT_EQ (juce::File (rig.tree.path ("Library/Two/f.chords")).loadFileAsString(), "Two");
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/One/f.chords")).exists());
}

TEST (PresetImport, ALinkLoopInADroppedFolderEndsTheCopy)
{
    ImportRig rig;
    rig.tree.write ("Desktop/Pack/p.vgkstate", "p");
    const juce::File pack (rig.tree.path ("Desktop/Pack"));
    // The link inside Pack points back to Pack, so following it gives Pack/again/again and so on
    // without end. It is asserted because without the link the copy would simply succeed.
    ASSERT_TRUE (pack.createSymbolicLink (pack.getChildFile ("again"), true));

    const auto report = rig.library->importFolders ({ pack.getFullPathName() }, rig.tree.path ("Library"));
    EXPECT_FALSE (report.isClean());
    EXPECT_FALSE (juce::File (rig.tree.path ("Library/Pack")).exists());   // an incomplete copy is not put in place
}
} // namespace

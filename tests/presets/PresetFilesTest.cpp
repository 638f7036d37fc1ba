// Loading, stepping and saving through a library, with a host that stands in for the
// instrument; the round trips through the real instrument are in PresetRoundTripTest.cpp.

#include "PresetTestSupport.h"

#include "presets/PresetTables.h"
#include "vocabulary/SafeXml.h"

#include <sys/stat.h>

namespace
{
using namespace vgk::test;

// Works from the outside in: files the library turns down by itself, then a document the host
// refuses, then a load that succeeds. Each refusal must leave the selection at -1.
TEST (PresetFiles, AnInstrumentPresetIsRestoredAndSelected)
{
    TempTree tree;
    const auto good = tree.write ("good.vgkstate", stateText ("Name='Good'"));
    const auto foreign = tree.write ("foreign.vgkstate", "<Compressor Name='Foreign'/>");
    const auto broken = tree.write ("broken.vgkstate", "<VQG_STATE Name='Broken'>");
    // The host is declared before the library and the log after it. Locals are destroyed in
    // reverse order, so the log goes first and the host outlives the library that was built on it.
    // The other tests keep the same order.
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    MessageLog log (*library);

    EXPECT_FALSE (library->loadPresetFile (foreign));   // another root never reaches the restore
    EXPECT_FALSE (library->loadPresetFile (broken));
    EXPECT_FALSE (library->loadPresetFile (tree.path ("missing.vgkstate")));
    EXPECT_FALSE (library->loadPresetFile ("relative.vgkstate"));
    // Still empty after four failed loads, so the library itself rejected them and the host was
    // not asked to restore anything.
    EXPECT_TRUE (host.restored.empty());
    EXPECT_EQ (library->getCurrentIndex(), -1);
    EXPECT_TRUE (log.take().isEmpty());

    host.acceptRestore = false;   // the instrument refuses the document: nothing is selected
    EXPECT_FALSE (library->loadPresetFile (good));
    EXPECT_EQ (library->getCurrentIndex(), -1);

    host.acceptRestore = true;
    EXPECT_TRUE (library->loadPresetFile (good));
    // Two different names are in play: "Good" is the Name attribute inside the document the host
    // received, while the list entry "good" is the file name without its extension.
    EXPECT_EQ (host.restored.back(), "Good");
    EXPECT_EQ (library->getCurrentPresetName(), "good");
    EXPECT_EQ (log.take(), juce::StringArray ({ "0" }));

    // The state alone, without the list.
    library->setCurrentPresetIndex (0);
    // Empties the log, so that the check for no messages below speaks for loadInstrumentStateFile
    // alone and not for the selection just made.
    log.take();
    EXPECT_TRUE (library->loadInstrumentStateFile (good));
    EXPECT_EQ (library->getCurrentIndex(), 0);
    EXPECT_TRUE (log.take().isEmpty());
}

// The file opens with the root tag of an instrument preset and ends by closing it, so its size is
// what sets it apart from a preset that would load.
TEST (PresetFiles, AnOversizedInstrumentPresetIsNotRead)
{
    TempTree tree;
    const auto path = tree.path ("huge.vgkstate");
    {
        // The inner block closes the stream, which flushes the file before the library looks at
        // it. The braces round the argument matter too: with parentheses this line would declare a
        // function instead of a stream.
        juce::FileOutputStream out { juce::File (path) };
        out << "<VQG_STATE Name='Huge'><DBName Value='VGKFg'/><!--";
        // Moves 10 bytes past the limit without writing what lies between, inside the XML comment
        // opened above. The closing text adds 15 bytes, so the file ends 25 bytes over the limit
        // while taking little disk space.
        out.setPosition (VTPresetManager::maximumStateFileBytes + 10);   // a sparse file
        out << "--></VQG_STATE>";
    }
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    EXPECT_FALSE (library->loadPresetFile (path));
    EXPECT_TRUE (host.restored.empty());
}

// Opening a named pipe for reading waits until something opens it for writing, and nothing here
// does. A library that opened the pipe to read it would hang the test rather than fail an
// expectation, so listing, loading and saving are each tried with the pipe in the folder.
TEST (PresetFiles, APipeNamedLikeAPresetNeverBlocks)
{
    TempTree tree;
    const auto pipe = tree.path ("Default.vgkstate");
    // An assertion rather than an expectation, because without the pipe the rest would prove
    // nothing.
    ASSERT_EQ (::mkfifo (pipe.toRawUTF8(), 0600), 0);
    tree.write ("real.vgkstate", stateText ("Name='Real'"));

    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "Default", "real" }));
    // The pipe keeps its place in the list, at index 0 ahead of "real", but with no metadata.
    EXPECT_EQ (library->getPresets()[0].author, "");
    EXPECT_FALSE (library->loadPresetFile (pipe));
    EXPECT_TRUE (library->saveInstrumentPreset (tree.path ("other.vgkstate"), "A", "", "", ""));
    EXPECT_TRUE (host.restored.empty());
}

TEST (PresetFiles, EffectKindsLoadThroughTheEffectsModuleAndOtherKindsDoNot)
{
    TempTree tree;
    const auto path = tree.write ("c.fxcompstate", "<Compressor/>");
    FakePresetHost host;
    auto compressor = makeLibrary (host, tree.path(), PresetKind::compressor, "*.fxcompstate");

    // The host's answer decides the selection: the refused load leaves -1, and the accepted one
    // moves it to the entry's index.
    host.acceptEffectLoad = false;
    EXPECT_FALSE (compressor->loadPresetFile (path));
    EXPECT_EQ (compressor->getCurrentIndex(), -1);
    host.acceptEffectLoad = true;
    EXPECT_TRUE (compressor->loadPresetFile (path));
    // The load reaches the host as the file path together with the number 1 for the compressor
    // kind.
    EXPECT_EQ (host.effectLoads.back(), std::make_pair (path, 1));
    EXPECT_EQ (compressor->getCurrentIndex(), 0);

    const auto bank = tree.write ("b.chords", "<Chords/>");
    auto chords = makeLibrary (host, tree.path(), PresetKind::chordBank, "*.chords");
    MessageLog log (*chords);
    EXPECT_FALSE (chords->loadPresetFile (bank));
    EXPECT_FALSE (chords->loadNextPreset());
    EXPECT_EQ (chords->getCurrentIndex(), -1);
    EXPECT_TRUE (log.take().isEmpty());
    // The two entries are the refused and the accepted compressor load. The chord bank attempts,
    // both direct and by stepping, added none.
    EXPECT_EQ (host.effectLoads.size(), 2u);
}

// Stepping starts with nothing selected, where the next preset is the first one. Each call either
// ends on a preset that loaded or returns false.
TEST (PresetFiles, SteppingWrapsRoundStepsOverWhatDoesNotLoadAndReportsTheResult)
{
    TempTree tree;
    tree.write ("a.vgkstate", stateText ("Name='A'"));
    tree.write ("b.vgkstate", "<VQG_STATE");           // broken
    tree.write ("c.txt", stateText ("Name='C'"));      // not an instrument preset
    tree.write ("d.vgkstate", stateText ("Name='D'"));
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    EXPECT_TRUE (library->loadNextPreset());
    EXPECT_EQ (library->getCurrentPresetName(), "a");
    EXPECT_TRUE (library->loadNextPreset());           // over b and c
    EXPECT_EQ (library->getCurrentPresetName(), "d");
    EXPECT_TRUE (library->loadNextPreset());           // the last wraps to the first
    EXPECT_EQ (library->getCurrentPresetName(), "a");
    EXPECT_TRUE (library->loadPreviousPreset());       // the first wraps to the last
    EXPECT_EQ (library->getCurrentPresetName(), "d");
    // One entry for each of the four successful steps, in order. The broken file was passed over
    // without reaching the host.
    EXPECT_EQ (host.restored, std::vector<juce::String> ({ "A", "D", "A", "D" }));

    // With every restore refused, a step has to give up instead of circling the list for ever, and
    // "d" stays selected in both directions.
    host.acceptRestore = false;                        // nothing loads: false, selection kept
    EXPECT_FALSE (library->loadNextPreset());
    EXPECT_FALSE (library->loadPreviousPreset());
    EXPECT_EQ (library->getCurrentPresetName(), "d");

    // An empty list has nothing to step to or wrap round to, so both directions must return false.
    TempTree emptyTree;
    auto empty = makeLibrary (host, emptyTree.path(), PresetKind::instrument, "*.vgkstate");
    EXPECT_FALSE (empty->loadNextPreset());
    EXPECT_FALSE (empty->loadPreviousPreset());
}

TEST (PresetFiles, AnInstrumentPresetCarriesItsMetadataAndKeepsTheRatingItReplaces)
{
    TempTree tree;
    tree.write ("rated.vgkstate", stateText ("Rating='4' Author='Old'"));
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");

    // The first pass overwrites a file rated 4 and must keep the 4. The second writes a file that
    // did not exist, so there is no rating to carry over and it gets 0.
    for (const auto& [name, rating] : { std::make_pair ("rated", 4), std::make_pair ("fresh", 0) })
    {
        SCOPED_TRACE (name);
        const auto path = tree.path (juce::String (name) + ".vgkstate");
        // The arguments after the path are author, library, type and category, which is not the
        // order of the attributes in the file. All four are plain strings, so a swap would
        // compile; the distinct values here let the checks below catch it.
        ASSERT_TRUE (library->saveInstrumentPreset (path, "Ann", "Finger", "Rhythm", "Blues"));

        const auto xml = readSafeXmlFile (juce::File (path));
        // Must stop the test on failure, since the next line dereferences the root.
        ASSERT_TRUE (xml);
        const auto& root = *xml.root;
        EXPECT_EQ (root.getTagName(), "VQG_STATE");
        juce::StringArray names;
        for (int i = 0; i < root.getNumAttributes(); ++i)
            names.add (root.getAttributeName (i));
        // Compares the whole list, so a missing, extra or reordered attribute on the root fails
        // here.
        EXPECT_EQ (names, juce::StringArray ({ "Name", "Author", "Category", "Type", "Lib", "Rating" }));
        EXPECT_EQ (root.getStringAttribute ("Author"), "Ann");
        EXPECT_EQ (root.getStringAttribute ("Category"), "Blues");
        EXPECT_EQ (root.getStringAttribute ("Type"), "Rhythm");
        EXPECT_EQ (root.getStringAttribute ("Lib"), "Finger");
        EXPECT_EQ (root.getIntAttribute ("Rating"), rating);
        EXPECT_TRUE (juce::File (path).loadFileAsString().startsWith ("<?xml"));

        // A save also selects the entry it wrote, so the current preset must show the new metadata
        // without a separate load.
        const auto listed = library->getCurrentPresetInfo();
        EXPECT_EQ (listed.path, path);
        EXPECT_EQ (listed.author, "Ann");
        EXPECT_EQ (listed.library, "Finger");
        EXPECT_EQ (listed.rating, (float) rating);
    }
}

TEST (PresetFiles, SavingTwiceAddsThenReadsTheEntryAgain)
{
    TempTree tree;
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    MessageLog log (*library);
    const auto path = tree.path ("song.vgkstate");

    ASSERT_TRUE (library->saveInstrumentPreset (path, "A", "Pick", "Lead", "Rock"));
    // A new file is reported as "1:" with its path, and the selection message "0" follows once the
    // entry is in the list.
    EXPECT_EQ (log.take(), strings ({ "1:" + path, "0" }));
    ASSERT_TRUE (library->saveInstrumentPreset (path, "B", "Pick", "Lead", "Rock"));
    // Saving over a listed file gives "3:" instead of "1:". The entry is refreshed in place, so
    // the list keeps one entry and its author becomes "B".
    EXPECT_EQ (log.take(), strings ({ "3:" + path, "0" }));
    EXPECT_EQ (library->getPresets().size(), 1u);
    EXPECT_EQ (library->getPresets()[0].author, "B");
}

TEST (PresetFiles, SavingIntoANewSubfolderCreatesItsNodeInSortedPlace)
{
    TempTree tree;
    tree.write ("Rock/r.vgkstate", stateText ({}));
    tree.write ("top.vgkstate", stateText ({}));
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    MessageLog log (*library);

    const auto path = tree.path ("Acoustic/Warm/new.vgkstate");
    ASSERT_TRUE (library->saveInstrumentPreset (path, "A", "Pick", "Lead", "Rock"));
    // Two folder levels are new, but one message covers both. It names the topmost new folder,
    // Acoustic, and neither Warm nor the file gets a message of its own.
    EXPECT_EQ (log.take(), strings ({ "5:" + tree.path ("Acoustic"), "0" }));
    // A folder's own files come before those of its subfolders, and the subfolders are in name
    // order: "top" from the root, then "new" under Acoustic, then "r" under Rock.
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "top", "new", "r" }));
    EXPECT_EQ (library->getCurrentPresetName(), "new");
    // Guards the indexing below, which would be undefined on an empty list.
    ASSERT_EQ (library->getRoot().subfolders.size(), 2u);
    EXPECT_EQ (library->getRoot().subfolders[0]->name, "Acoustic");
    EXPECT_EQ (library->getRoot().subfolders[0]->subfolders[0]->name, "Warm");
}

TEST (PresetFiles, ASaveOutsideTheRootIsWrittenButNotListed)
{
    TempTree tree, elsewhere;
    tree.write ("a.vgkstate", stateText ({}));
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::instrument, "*.vgkstate");
    // Selected before the log is attached, so this change does not show up among the messages
    // checked later.
    library->setCurrentPresetIndex (0);
    MessageLog log (*library);

    const auto path = elsewhere.path ("out.vgkstate");
    EXPECT_TRUE (library->saveInstrumentPreset (path, "A", "Pick", "Lead", "Rock"));
    EXPECT_TRUE (juce::File (path).existsAsFile());
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "a" }));
    EXPECT_EQ (library->getCurrentIndex(), 0);
    EXPECT_TRUE (log.take().isEmpty());

    // A foreign extension inside the root is written and not listed either.
    EXPECT_TRUE (library->saveInstrumentPreset (tree.path ("b.xml"), "A", "Pick", "Lead", "Rock"));
    EXPECT_EQ (listedNames (*library), juce::StringArray ({ "a" }));
}

TEST (PresetFiles, AFailedSaveChangesNothing)
{
    TempTree tree;
    const auto path = tree.write ("keep.chords", "<Chords Author='Old'/>");
    FakePresetHost host;
    auto library = makeLibrary (host, tree.path(), PresetKind::chordBank, "*.chords");
    MessageLog log (*library);

    // The host is handed the record before the write fails, so its author is already "New" while
    // the file, the list entry and the selection stay as they were.
    host.canWrite = false;
    EXPECT_FALSE (library->saveChordBank (path, "New", 1, 2));
    EXPECT_EQ (host.chordBank.author, "New");   // the owner keeps the values it was given
    EXPECT_EQ (juce::File (path).loadFileAsString(), "<Chords Author='Old'/>");
    EXPECT_EQ (library->getPresets()[0].author, "Old");
    EXPECT_EQ (library->getCurrentIndex(), -1);

    // A target that is a folder, a relative path, a name that is empty, the wrong kind.
    host.canWrite = true;
    tree.folder ("dir.chords");
    EXPECT_FALSE (library->saveChordBank (tree.path ("dir.chords"), "A", 0, 0));
    EXPECT_FALSE (library->saveChordBank ("bank.chords", "A", 0, 0));
    // Nothing is left for a name once the extension is taken off.
    EXPECT_FALSE (library->saveChordBank (tree.path (".chords"), "A", 0, 0));
    // This library holds chord banks, so the saves meant for strum patterns and instrument presets
    // are refused whatever their paths.
    EXPECT_FALSE (library->saveStrumPattern (tree.path ("p.strumseq"), "A", 0, 0, 0, 120));
    EXPECT_FALSE (library->saveInstrumentPreset (tree.path ("i.vgkstate"), "A", "", "", ""));
    // The log was attached before the first attempt, so this covers every failed save above,
    // including the one the host could not write.
    EXPECT_TRUE (log.take().isEmpty());

    TempTree other;
    auto instrument = makeLibrary (host, other.path(), PresetKind::instrument, "*.vgkstate");
    // Here the failure comes earlier, when the host cannot produce a state to save. No file may be
    // left behind, not even an empty one.
    host.canCreateState = false;
    EXPECT_FALSE (instrument->saveInstrumentPreset (other.path ("x.vgkstate"), "A", "", "", ""));
    EXPECT_FALSE (juce::File (other.path ("x.vgkstate")).exists());
}

// The library splits the target path into a folder and a name without extension before the host
// gets the record. Neighbouring index arguments are given different values, so that a mix-up
// between them shows.
TEST (PresetFiles, TheOwnersReceiveTheRecordsOfEachKind)
{
    TempTree tree;
    FakePresetHost host;

    auto chords = makeLibrary (host, tree.path ("Chord Banks"), PresetKind::chordBank, "*.chords");
    const auto bank = tree.path ("Chord Banks/Sets/Mine.chords");
    ASSERT_TRUE (chords->saveChordBank (bank, "Cy", 3, 2));
    EXPECT_EQ (host.chordBank.folder, tree.path ("Chord Banks/Sets"));
    EXPECT_EQ (host.chordBank.name, "Mine");
    EXPECT_EQ (host.chordBank.author, "Cy");
    EXPECT_EQ (host.chordBank.categoryIndex, 3);
    EXPECT_EQ (host.chordBank.keyIndex, 2);
    EXPECT_EQ (chords->getCurrentPresetInfo().path, bank);

    auto patterns = makeLibrary (host, tree.path ("Patterns"), PresetKind::strumPattern, "*.strumseq");
    ASSERT_TRUE (patterns->saveStrumPattern (tree.path ("Patterns/Groove.strumseq"), "Pat", 4, 3, 2, 96));
    EXPECT_EQ (host.pattern.name, "Groove");
    EXPECT_EQ (host.pattern.timeSignatureIndex, 3);
    EXPECT_EQ (host.pattern.quantizeIndex, 2);
    EXPECT_EQ (host.pattern.bpm, 96);
    // The tempo of the listed entry matches the bpm passed to the save.
    EXPECT_EQ (patterns->getCurrentPresetInfo().tempo, 96);

    auto riffs = makeLibrary (host, tree.path ("Riffs"), PresetKind::riff, "*.griff");
    ASSERT_TRUE (riffs->saveRiff (tree.path ("Riffs/Lick.griff"), "Rio", 5, 1));
    EXPECT_EQ (host.riff.folder, tree.path ("Riffs"));
    EXPECT_EQ (host.riff.typeIndex, 1);
    EXPECT_EQ (riffs->getPresets().size(), 1u);

    auto echo = makeLibrary (host, tree.path ("Echo"), PresetKind::compressor, "*.fxcompstate");
    ASSERT_TRUE (echo->saveEffectPreset (tree.path ("Echo/e.fxcompstate"), "Eve", 99));   // past the styles: the last
    EXPECT_EQ (echo->getCurrentPresetInfo().category, "Other");
    // A negative style is not refused either: the save succeeds and the entry is listed under
    // "Rock".
    ASSERT_TRUE (echo->saveEffectPreset (tree.path ("Echo/f.fxcompstate"), "Eve", -4));
    EXPECT_EQ (echo->getCurrentPresetInfo().category, "Rock");
}
} // namespace

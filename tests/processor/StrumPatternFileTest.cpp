/*
 * Saves strum patterns through the parameter list of a DispatchRig, loads them back and steps from
 * one file to the next. The pattern files sit in a temporary folder, so a test can also write odd
 * or damaged text there and look at what the load makes of it. Results are read from
 * strumPatternSlots[0], from the saved XML and from the rig's parameter values. Stepping needs a
 * preset library as well, which a test builds over the same folder and attaches to the list after
 * its files are written.
 */
#include "DispatchTestSupport.h"

#include "presets/PresetTables.h"
#include "presets/VTPresetHost.h"
#include "presets/VTPresetManagerSet.h"
#include "platform/XmlContentFile.h"

#include <gtest/gtest.h>

using vgk::test::dispatch::DispatchRig;

namespace
{
// A folder for one test's pattern files. It is declared before the rig in each test, so the rig is
// destroyed while the folder still exists.
struct PatternFolder
{
    PatternFolder() { folder.createDirectory(); }
    // Runs on an early return too: a failed ASSERT leaves the test body, and the files still go.
    ~PatternFolder() { folder.deleteRecursively(); }

    // Fills in just the folder and the name, which is what a load needs to find the file. The
    // other fields keep their defaults, so values seen after a load did not come from the caller.
    VTSEQPattern location (const juce::String& name) const
    {
        VTSEQPattern slot;
        slot.folder = folder.getFullPathName();
        slot.name = name;
        return slot;
    }

    // Must give the path that saveStrumPattern() writes for location (name), since tests read the
    // saved file back from here and plant their own files here.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name + ".strumseq"); }

    // createTempFile() only picks an unused name; the constructor makes the directory.
    juce::File folder = juce::File::createTempFile ("vgk_patterns");
};

VTSEQPattern sample (const PatternFolder& folder, const juce::String& name)
{
    auto slot = folder.location (name);
    slot.author = "Tester";
    slot.category = 7;      // "R&B"
    slot.timeSignature = 3; // "6/8"
    slot.quantize = 3;      // "1/8"
    slot.tempo = 96;
    // Each note is note, velocity, beginStep, endStep, with steps counted from zero. The last one
    // begins and ends on the same step, 11.
    slot.notes = { { 72, 100, 0, 3 }, { 76, 80, 4, 4 }, { 62, 64, 11, 11 } };
    return slot;
}

// Flattens a pattern into one string, so a single comparison covers the metadata and each note,
// and a failure prints both sides. The saved flag is not part of it and has to be checked
// separately.
juce::String describe (const VTSEQPattern& s)
{
    juce::String text;
    text << s.folder << "|" << s.name << "|" << s.author << "|" << s.category << "|" << s.timeSignature << "|"
         << s.quantize << "|" << s.tempo << "|";
    for (const auto& n : s.notes)
        text << n.note << "," << n.velocity << "," << n.beginStep << "," << n.endStep << ";";
    return text;
}
} // namespace

TEST (StrumPatternFile, StepsAreOneBasedInTheFile)
{
    PatternFolder folder;
    DispatchRig rig;
    auto slot = sample (folder, "Steps");
    ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    EXPECT_TRUE (slot.saved);

    auto root = vgk::xmlfile::read (folder.file ("Steps"));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("Category"), "R&B");
    EXPECT_EQ (root->getStringAttribute ("Time-Signature"), "6/8");
    EXPECT_EQ (root->getStringAttribute ("Quantize"), "1/8");
    EXPECT_EQ (root->getStringAttribute ("BPM"), "96");
    auto* first = root->getChildElement (0);
    // The first note runs from step 0 to step 3 in memory, and the file holds both plus one: 1 and
    // 4.
    EXPECT_EQ (first->getStringAttribute ("Begin"), "1");
    EXPECT_EQ (first->getStringAttribute ("End"), "4");

    // The location carries no metadata or notes, so whatever matches the saved slot below was read
    // from the file.
    ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("Steps")));
    const auto& loaded = rig.list.strumPatternSlots[0];
    EXPECT_EQ (describe (loaded), describe (slot));
    EXPECT_TRUE (loaded.saved);

    // The sequencer's grid follows the file.
    EXPECT_EQ (rig.value (32), 3.0f);
    EXPECT_EQ (rig.value (31), 3.0f);
}

// A missing or unknown text gives category 12, time signature 5 or quantize 6, and a missing or
// negative tempo gives 120. Known texts give their index: "Folk" is 6, "2/4" and "1/64" are 0. A
// tempo with trailing letters keeps its leading number, so "90bpm" reads as 90.
TEST (StrumPatternFile, MetadataFallsBackToTheLastEntries)
{
    struct Case { const char* attributes; int category, timeSignature, quantize, tempo; };
    const Case cases[] = {
        { "Time-Signature=\"5/4\"", 12, 5, 6, 120 },             // only the first six metres read back
        { "Category=\"rock\" Quantize=\"1/3\" BPM=\"90bpm\"", 12, 5, 6, 90 },
        { "Category=\"Folk\" Time-Signature=\"2/4\" Quantize=\"1/64\" BPM=\"-5\"", 6, 0, 0, 120 },
    };

    PatternFolder folder;
    for (const auto& c : cases)
    {
        folder.file ("Meta").replaceWithText (juce::String ("<Pattern ") + c.attributes + "/>");
        // A new rig for each case, so a value left in the slot by the case before cannot pass for
        // a fallback.
        DispatchRig rig;
        ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("Meta")));
        const auto& slot = rig.list.strumPatternSlots[0];
        EXPECT_EQ (slot.category, c.category) << c.attributes;
        EXPECT_EQ (slot.timeSignature, c.timeSignature) << c.attributes;
        EXPECT_EQ (slot.quantize, c.quantize) << c.attributes;
        EXPECT_EQ (slot.tempo, c.tempo) << c.attributes;
    }
}

// The slot made by sample() carries no rating, so the 4 found after saving can only come from the
// file being overwritten. A save therefore has to read the old file before replacing it. A rating
// of -1 is dropped instead of being written again.
TEST (StrumPatternFile, RatingOfTheReplacedFileIsKept)
{
    PatternFolder folder;
    DispatchRig rig;
    auto slot = sample (folder, "Rated");

    folder.file ("Rated").replaceWithText ("<Pattern Rating=\"4\"/>");
    ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    EXPECT_EQ (vgk::xmlfile::read (folder.file ("Rated"))->getStringAttribute ("Rating"), "4");

    folder.file ("Rated").replaceWithText ("<Pattern Rating=\"-1\"/>");
    ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    EXPECT_FALSE (vgk::xmlfile::read (folder.file ("Rated"))->hasAttribute ("Rating"));
}

TEST (StrumPatternFile, FailedLoadKeepsValidIndexesAndTheGrid)
{
    PatternFolder folder;
    DispatchRig rig;
    // 4 and 1 differ from the index 2 that both slot fields end up with below, so a grid that
    // followed the failed load would show.
    rig.list.parameterChanged (31, 4.0f);
    rig.list.parameterChanged (32, 1.0f);

    auto location = folder.location ("Missing");
    // Each field is out of range on purpose. A failed load still puts the location into the slot,
    // but with valid values: 99 becomes 12, -3 and 12 become 2, and a tempo of 0 becomes 120.
    // These time signature and quantize defaults differ from the 5 and 6 used for unknown texts in
    // a readable file.
    location.category = 99;
    location.timeSignature = -3;
    location.quantize = 12;
    location.tempo = 0;
    EXPECT_FALSE (rig.list.loadStrumPattern (location));

    const auto& slot = rig.list.strumPatternSlots[0];
    EXPECT_EQ (slot.name, "Missing");
    EXPECT_EQ (slot.category, 12);
    EXPECT_EQ (slot.timeSignature, 2);
    EXPECT_EQ (slot.quantize, 2);
    EXPECT_EQ (slot.tempo, 120);
    EXPECT_EQ (rig.value (31), 4.0f);
    EXPECT_EQ (rig.value (32), 1.0f);

    // An empty file, a cut-off tag and plain text each fail to load and leave the slot without
    // notes.
    for (const char* content : { "", "<Pattern", "garbage" })
    {
        folder.file ("Broken").replaceWithText (content);
        EXPECT_FALSE (rig.list.loadStrumPattern (folder.location ("Broken"))) << content;
        EXPECT_TRUE (rig.list.strumPatternSlots[0].notes.empty());
    }
}

TEST (StrumPatternFile, HostileStepCountsAndValuesAreBounded)
{
    PatternFolder folder;
    juce::String text ("<Pattern>");
    for (int i = 0; i < VQGParameterList::maximumPatternSteps + 100; ++i)
        text << "<Note Note=\"999\" Velocity=\"-4\" Begin=\"-20\" End=\"3\"/>";
    text << "</Pattern>";
    folder.file ("Big").replaceWithText (text);

    DispatchRig rig;
    ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("Big")));
    const auto& notes = rig.list.strumPatternSlots[0].notes;
    // A file with 100 notes too many still loads; it is cut at the limit, not refused.
    ASSERT_EQ ((int) notes.size(), VQGParameterList::maximumPatternSteps);
    EXPECT_EQ (notes[0].note, 127);
    EXPECT_EQ (notes[0].velocity, 0);
    // Begin -20 is held at -1, not turned into -21 by the one-based offset. Likewise note 999 is
    // held at 127 and velocity -4 at 0.
    EXPECT_EQ (notes[0].beginStep, -1);
}

/** The pattern library of a folder, handed to the rig's list as the product hands it its own. */
struct PatternLibrary
{
    explicit PatternLibrary (DispatchRig& rig, const PatternFolder& folder)
        : list (rig.list), host (folder.folder.getFullPathName()), set (host, "Tester", {})
    {
        // The list now points into this object, so the destructor has to clear the pointer before
        // set is destroyed. For the same reason a PatternLibrary is declared after its rig.
        list.presetManagers = &set;
    }
    ~PatternLibrary() { list.presetManagers = nullptr; }
    VTPresetManager& library() { return *set.forKind (PresetKind::strumPattern); }

    VQGParameterList& list;
    // Declared before set, which is constructed from it.
    VTFolderPresetHost host;
    VTPresetManagerSet set;
};

TEST (StrumPatternFile, SteppingThroughTheLibraryWraps)
{
    PatternFolder folder;
    DispatchRig rig;
    for (auto name : { "P1", "P2", "P3", "P4", "P5" })
    {
        auto slot = sample (folder, name);
        ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    }
    PatternLibrary patterns (rig, folder);

    ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("P1")));
    // P1 is the first of five, so going back wraps to P5, and the step after that wraps forward to
    // P1 again.
    ASSERT_TRUE (rig.list.loadPreviousStrumPattern());
    EXPECT_EQ (rig.list.strumPatternSlots[0].name, "P5");
    EXPECT_EQ (patterns.library().getCurrentPresetName(), "P5") << "the browser's selection follows";
    ASSERT_TRUE (rig.list.loadNextStrumPattern());
    EXPECT_EQ (rig.list.strumPatternSlots[0].name, "P1");
    ASSERT_TRUE (rig.list.loadNextStrumPattern());
    EXPECT_EQ (rig.list.strumPatternSlots[0].name, "P2");
    EXPECT_EQ (rig.list.strumPatternSlots[0].notes.size(), 3u);
}

TEST (StrumPatternFile, SteppingPassesOverOtherFilesAndPatternsThatDoNotRead)
{
    PatternFolder folder;
    DispatchRig rig;
    for (auto name : { "A", "C" })
    {
        auto slot = sample (folder, name);
        ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    }
    folder.file ("B").replaceWithText ("<Pattern");                      // truncated
    folder.folder.getChildFile ("B notes.txt").replaceWithText ("text");
    PatternLibrary patterns (rig, folder);

    // The broken B and the text file sort between A and C, so both directions have to pass over
    // them to reach the other pattern.
    ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("A")));
    ASSERT_TRUE (rig.list.loadNextStrumPattern());
    EXPECT_EQ (rig.list.strumPatternSlots[0].name, "C");
    ASSERT_TRUE (rig.list.loadPreviousStrumPattern());
    EXPECT_EQ (rig.list.strumPatternSlots[0].name, "A");
    EXPECT_EQ (rig.list.strumPatternSlots[0].notes.size(), 3u);
    EXPECT_EQ (folder.file ("B").loadFileAsString(), "<Pattern") << "a broken file is left as it is";
}

TEST (StrumPatternFile, ASlotNothingWasLoadedIntoStepsFromTheLibrarysCurrentPattern)
{
    PatternFolder folder;
    DispatchRig rig;
    for (auto name : { "P1", "P2", "P3" })
    {
        auto slot = sample (folder, name);
        ASSERT_TRUE (rig.list.saveStrumPattern (slot));
    }
    PatternLibrary patterns (rig, folder);
    patterns.library().selectPresetByPath (folder.file ("P2").getFullPathName(), false);

    auto& slot = rig.list.strumPatternSlots[0];
    // With folder and name empty the slot gives no place to step from, so the library's selection,
    // P2, is used and the next pattern is P3.
    slot = VTSEQPattern();   // no folder: a relative path
    ASSERT_TRUE (rig.list.loadNextStrumPattern());
    EXPECT_EQ (slot.name, "P3");
    EXPECT_EQ (slot.folder, folder.folder.getFullPathName());

    // The load of P3 moved the library's selection along, so stepping back from another blank slot
    // arrives at P2, not P1.
    slot = VTSEQPattern();
    ASSERT_TRUE (rig.list.loadPreviousStrumPattern());
    EXPECT_EQ (slot.name, "P2");
}

TEST (StrumPatternFile, SteppingAnEmptyLibraryChangesNothing)
{
    PatternFolder folder;
    DispatchRig rig;
    PatternLibrary patterns (rig, folder);
    auto& slot = rig.list.strumPatternSlots[0];
    slot.folder = folder.folder.getFullPathName();
    // One note in the slot, so a step that cleared or replaced the pattern would change the
    // description.
    slot.notes = { { 72, 90, 0, 0 } };
    const auto before = describe (slot);

    EXPECT_FALSE (rig.list.loadNextStrumPattern());
    EXPECT_FALSE (rig.list.loadPreviousStrumPattern());
    EXPECT_EQ (describe (slot), before);
    EXPECT_EQ (rig.value (315), 0.0f);
}

TEST (StrumPatternFile, LoadingWhileTheSequencerPlaysStartsItAgain)
{
    PatternFolder folder;
    DispatchRig rig;
    auto slot = sample (folder, "Live");
    ASSERT_TRUE (rig.list.saveStrumPattern (slot));

    rig.list.parameterChanged (29, 0.0f); // the pattern's own tempo
    rig.list.parameterChanged (315, 1.0f);
    rig.runCommands();
    ASSERT_TRUE (rig.sequencer.isActive());
    // Moves the position far from the start, so a value below 1 after the load shows that the
    // sequencer began again.
    rig.sequencer.position = 1000.0;

    ASSERT_TRUE (rig.list.loadStrumPattern (folder.location ("Live")));
    rig.runCommands();
    EXPECT_TRUE (rig.engine.isGeneratorRunning (&rig.sequencer));
    EXPECT_LT (rig.sequencer.position, 1.0);
    // The interval comes from the loaded pattern's tempo of 96: 120 / 96 = 1.25.
    EXPECT_DOUBLE_EQ (rig.sequencer.interval, 120.0 / 96.0);
    EXPECT_DOUBLE_EQ (rig.sequencer.scale, vgk::seq::stepTicks (3, 3) / 480.0);
}

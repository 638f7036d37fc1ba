// vgk_presets as a user runs it: a library listed from a folder, effect and instrument
// presets saved and loaded in a Documents folder of the test's own.

#include "presets/PresetTestSupport.h"
#include "processor/ScopedDocumentsFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Run
{
    // Stays -1 when the tool cannot be started, so a failed start never reads as success.
    int exitCode = -1;
    juce::String output;
};

Run runPresets (const juce::StringArray& arguments)
{
    juce::StringArray command;
    command.add (VGK_BINARY_DIR "/tools/presets/vgk_presets");
    command.addArray (arguments);

    juce::ChildProcess process;
    Run r;
    // Both streams are captured, so error messages also show up in the text that failed checks
    // print.
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return r;
    // Read to the end before waiting: a tool that fills the pipe would otherwise block and never
    // finish.
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    r.exitCode = (int) process.getExitCode();
    return r;
}

TEST (PresetTool, ScanListsTheTreeAndEveryFileWithItsMetadata)
{
    vgk::test::TempTree tree;
    tree.write ("Sets/Open.chords", "<Chords Author='Ann' Category='Folk' Key='G' Rating='3'/>");
    tree.write ("Default.chords", "<Chords Author='Veltrane Sound' Key='C'/>");
    // Not a chord file, yet still listed and counted: two .chords files and this one make the
    // "Files (3)" expected below.
    tree.write ("notes.txt", "plain");

    const auto r = runPresets ({ "scan", tree.path(), "--kind", "7" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("Library \"Strummer - Chord\" (kind 7, *.chords)")) << r.output;
    EXPECT_TRUE (r.output.contains ("Sets/  (1 file)")) << r.output;
    EXPECT_TRUE (r.output.contains ("Files (3):")) << r.output;
    EXPECT_TRUE (r.output.contains ("Sets/Open.chords")) << r.output;
    EXPECT_TRUE (r.output.contains ("author \"Ann\"  category \"Folk\"  key \"G\"  rating 3")) << r.output;
    EXPECT_TRUE (r.output.contains ("notes.txt  (not this kind)")) << r.output;
    // The file in the root is listed before the one in the subfolder, although it was written
    // later.
    EXPECT_LT (r.output.indexOf ("Default.chords"), r.output.indexOf ("Sets/Open.chords"));

    // Both must fail: a scan of kind 5, and a scan without a folder.
    EXPECT_NE (runPresets ({ "scan", tree.path(), "--kind", "5" }).exitCode, 0);
    EXPECT_NE (runPresets ({ "scan" }).exitCode, 0);
}

TEST (PresetTool, EffectAndInstrumentPresetsSaveAndLoadInTheDocumentsFolder)
{
    // Must be in place before the first run, so that the tool's files land under its root and not
    // in the user's own Documents.
    vgk::test::ScopedDocumentsFolder documents;

    auto r = runPresets ({ "save", "--kind", "4", "Hall", "--author", "Rev", "--set", "195=120" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto hall = documents.root.getChildFile ("Veltrane Sound/FX/Reverb/Hall.fxreverbstate");
    EXPECT_TRUE (hall.existsAsFile());
    EXPECT_TRUE (hall.loadFileAsString().contains ("Author=\"Rev\""));

    // Each run is a new process, so the value 120 can only have come back through the saved file.
    r = runPresets ({ "load", "--kind", "4", "Hall" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("= 120")) << r.output;

    r = runPresets ({ "save", "--kind", "0", "Song", "--set", "3=-30", "--type", "Rhythm" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    // --show names the parameter to print, here the one that the save set to -30.
    r = runPresets ({ "load", "--kind", "0", "Song", "--show", "3" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("M-Pan = -30")) << r.output;

    // The exit codes tell the failures apart: 1 for a preset that does not exist, 2 for a kind
    // that save does not accept.
    EXPECT_EQ (runPresets ({ "load", "--kind", "0", "Missing" }).exitCode, 1);
    EXPECT_EQ (runPresets ({ "save", "--kind", "7", "Bank" }).exitCode, 2);
}
} // namespace

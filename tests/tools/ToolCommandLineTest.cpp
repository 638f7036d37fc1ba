// Every tool behaves like a Unix tool, as one table says: --help and -h print the usage to
// standard output and end with 0; an unknown option or a missing value prints the mistake
// and the usage to standard error and ends with 2, before the tool does any work; an input
// that is not there, an output that cannot be written (its folder is a file, or a Documents
// folder that does not exist) end with 1, say why on standard error and leave nothing behind;
// the content installer refuses to install the demo library over one already set up with 3.

#include "ToolProcess.h"

#include "hosting/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace
{
using vgk::test::runToolTwice;

/** A run that must fail: its arguments and environment ("NAME=VALUE"), in which "@missing"
    stands for a path that does not exist, "@blocked" for a path below a file (so nothing can
    be created there, not even by root), "@absent" for a folder below a missing one; and a
    word standard error must hold. */
struct Failure
{
    const char* what;
    juce::StringArray arguments;
    juce::StringArray environment;
    juce::String says;
    int exitCode = 1;
};

struct Tool
{
    const char* name;
    juce::String path;
    juce::StringArray withMissingValue;   // empty when the tool has no option with a value
    bool ownParser = true;                // false: Python's argparse words its own mistakes
    std::vector<Failure> failures;        // missing inputs, unwritable outputs and the like
};

juce::String builtModule (const char* format)
{
    return juce::String (format) == "vst3" ? juce::String (vgk::test::builtVst3Path()) : juce::String (vgk::test::builtVst2Path());
}

std::vector<Tool> allTools()
{
    const juce::String build (VGK_BINARY_DIR);
    const auto source = juce::File (VGK_TEST_SOURCE_DIR).getParentDirectory();
    const auto script = [&source] (const char* path) { return source.getChildFile (path).getFullPathName(); };
    const auto manifest = script ("resources/art/manifest.tsv");
    return {
        { "vgk_demo", build + "/tools/demo/vgk_demo", { "--write-midi" }, true, {
            { "unwritable MIDI file", { "--write-midi", "@blocked/demo.mid" }, {}, "could not write" },
            { "MIDI file in a missing folder", { "--write-midi", "@missing/demo.mid" }, {},
              "could not write @missing/demo.mid: the file's folder does not exist" },
            { "no Documents folder", { "--write-default-preset" }, { "VGK_DOCUMENTS_DIR=@absent" }, "Documents" } } },
        { "vgk_demolib", build + "/tools/demolib/vgk_demolib", { "out", "--scale" }, true, {
            { "unwritable library folder", { "@blocked/library", "--scale", "0.25" }, {}, "could not" },
            { "no Documents folder", { "@absent/library", "--scale", "0.25", "--documents", "@absent" }, {}, "Documents" } } },
        { "vgk_install_content", build + "/tools/install_content/vgk_install_content", { "--created-list" }, true, {
            { "missing translations folder", { "@missing" }, {}, "no translations folder" },
            { "unwritable Documents folder", {}, { "VGK_DOCUMENTS_DIR=@blocked/Documents" }, "could not" },
            { "a library already there", { "--demo-library" }, { "VGK_DOCUMENTS_DIR=@taken" }, "a folder is already at", 3 } } },
        { "vgk_irsynth", build + "/tools/irsynth/vgk_irsynth", { "--wav-dir" }, true, {
            { "unwritable folder", { "--wav-dir", "@blocked" }, {}, "cannot write" } } },
        { "vgk_render", build + "/tools/render/vgk_render", { "--plugin" }, true, {
            { "missing module", { "--plugin", "@missing.vst3", "--midi", "@song", "--out", "@sandbox/out.wav" }, {}, "@missing.vst3" },
            { "missing MIDI file", { "--plugin", builtModule ("vst3"), "--midi", "@missing.mid", "--out", "@sandbox/out.wav" }, {}, "@missing.mid" },
            { "unwritable WAV file", { "--plugin", builtModule ("so"), "--midi", "@song", "--out", "@blocked/out.wav" }, {}, "@blocked" } } },
        { "vgk_artwork", build + "/tools/artwork/vgk_artwork", { "--manifest" }, true, {
            { "missing manifest", { "--manifest", "@missing", "--out", "@sandbox/art" }, {}, "@missing" },
            { "unknown image", { "--manifest", manifest, "--out", "@sandbox/art", "--only", "NoSuchImage" }, {}, "NoSuchImage" },
            { "unwritable folder", { "--manifest", manifest, "--out", "@blocked", "--only", "PresetSelect_png" }, {}, "@blocked" } } },
        { "vgk_snapshot", build + "/tools/snapshot/vgk_snapshot", { "--subject" }, true, {
            { "unknown subject", { "--subject", "no/such" }, {}, "no subject" },
            { "missing Documents folder", { "--subject", "gallery/white", "--documents", "@missing", "--out", "@sandbox/shots" }, {}, "@missing" },
            { "unwritable folder", { "--subject", "gallery/white", "--out", "@blocked" }, {}, "cannot write" } } },
        { "vgk_tabfixtures", build + "/tools/tabfixtures/vgk_tabfixtures", {}, true, {
            { "unwritable folder", { "@blocked" }, {}, "cannot create" } } },
        { "vgk_presets", build + "/tools/presets/vgk_presets", { "--kind" }, true, {
            { "missing library folder", { "scan", "@missing", "--kind", "0" }, {}, "no folder" },
            { "missing preset", { "load", "--kind", "1", "@missing.vgkfx" }, { "VGK_DOCUMENTS_DIR=@sandbox" }, "could not load" },
            { "no Documents folder", { "save", "--kind", "1", "Punchy" }, { "VGK_DOCUMENTS_DIR=@absent" }, "no Documents folder" } } },
        { "fuzz_xml (replay)", build + "/tools/fuzz/fuzz_xml", {}, true, {
            { "missing file", { "@missing" }, {}, "@missing" } } },
        { "Tesselon", build + "/host/Tesselon", {}, true, {
            { "no display", {}, { "DISPLAY=" }, "display" } } },
        { "tesselon_probe", build + "/host/tesselon_probe", {}, true, {
            { "missing module", { "@missing.so" }, {}, "@missing.so" } } },
        { "run-demo.sh", script ("tools/demo/run-demo.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "run-demo.sh: no build folder @missing" } } },
        { "make-screenshots.sh", script ("tools/snapshot/make-screenshots.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "@missing" } } },
        { "prepare-documents.sh", script ("tools/demo/prepare-documents.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "@missing" } } },
        { "user-install.sh", script ("scripts/user-install.sh"), {}, true, {
            { "missing build folder", { "install", "@missing" }, {}, "@missing" } } },
        { "install-deps.sh", script ("scripts/install-deps.sh"), {}, true, {} },
        { "with-xvfb.sh", script ("scripts/with-xvfb.sh"), { "--displays" }, true, {
            { "missing command", { "@missing" }, {}, "@missing", 127 } } },
        { "check-full-disk-saves.sh", script ("scripts/check-full-disk-saves.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "@missing" } } },
        { "check-killed-saves.sh", script ("scripts/check-killed-saves.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "@missing" } } },
        { "check-layering.sh", script ("scripts/check-layering.sh"), {}, true, {
            { "missing source folder", { "@missing" }, {}, "@missing" } } },
        { "check-xml-readers.sh", script ("scripts/check-xml-readers.sh"), {}, true, {
            { "missing source folder", { "@missing" }, {}, "@missing" } } },
        { "check-model-link.sh", script ("scripts/check-model-link.sh"), {}, true, {
            { "missing link map", { "@missing.map" }, {}, "@missing.map" } } },
        { "make-fixtures.sh", script ("tools/gpfixtures/make-fixtures.sh"), {}, true, {
            { "unwritable folder", { "@blocked" }, {}, "cannot create @blocked" } } },
        { "render-in-ardour.sh", script ("tools/ardour/render-in-ardour.sh"), {}, true, {
            { "missing build folder", { "@missing" }, {}, "@missing" } } },
        { "fuzz/run.sh", script ("tools/fuzz/run.sh"), {}, true, {
            { "unknown target", { "nosuchtarget" }, {}, "nosuchtarget" } } },
        { "build_fonts.py", script ("tools/fonts/build_fonts.py"), {}, false, {
            { "unwritable folder", { "--out", "@blocked", "--translation", script ("resources/translations/Translation_CN.txt") }, {}, "@blocked" },
            { "missing translation", { "--out", "@sandbox/fonts", "--translation", "@missing" }, {}, "@missing" } } },
        { "make_resource_table.py", script ("tools/resources/make_resource_table.py"), {}, false, {
            { "missing list", { "table", "--list", "@missing", "--header", "@sandbox/r.h" }, {}, "@missing" } } },
    };
}

const Tool& toolNamed (const std::vector<Tool>& tools, const char* name)
{
    for (const auto& tool : tools)
        if (juce::String (tool.name) == name)
            return tool;
    throw std::runtime_error (name);
}

/** The tool run with no display: help and mistakes are answered before any window is made. */
juce::StringArray commandOf (const Tool& tool, const juce::StringArray& arguments)
{
    juce::StringArray command { "/usr/bin/env", "-u", "DISPLAY", tool.path };
    command.addArray (arguments);
    return command;
}

TEST (ToolCommandLine, HelpPrintsUsageToStandardOutputAndSucceeds)
{
    for (const auto& tool : allTools())
        for (const char* option : { "--help", "-h" })
        {
            SCOPED_TRACE (juce::String (tool.name) + " " + option);
            const auto r = runToolTwice (commandOf (tool, { option }));
            EXPECT_EQ (r.exitCode, 0);
            EXPECT_TRUE (r.out.startsWith ("usage: ")) << r.out;
            EXPECT_TRUE (r.err.isEmpty()) << r.err;
        }
}

TEST (ToolCommandLine, MistakesPrintTheReasonAndUsageToStandardErrorAndEndWithTwo)
{
    for (const auto& tool : allTools())
    {
        std::vector<std::pair<juce::StringArray, juce::String>> mistakes = {
            { { "--no-such-option" }, tool.ownParser ? "unknown option --no-such-option" : "error:" } };
        if (! tool.withMissingValue.isEmpty())
            mistakes.push_back ({ tool.withMissingValue, "missing value after " + tool.withMissingValue[tool.withMissingValue.size() - 1] });

        for (const auto& [arguments, reason] : mistakes)
        {
            SCOPED_TRACE (juce::String (tool.name) + " " + arguments.joinIntoString (" "));
            const auto r = runToolTwice (commandOf (tool, arguments));
            EXPECT_EQ (r.exitCode, 2);
            EXPECT_TRUE (r.err.contains (reason)) << r.err;
            EXPECT_TRUE (r.err.contains ("usage: ")) << r.err;
            EXPECT_TRUE (r.out.isEmpty()) << r.out;
        }
    }
}

/** Everything below a folder, with sizes. */
std::map<juce::String, juce::int64> listing (const juce::File& root)
{
    std::map<juce::String, juce::int64> entries;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        entries[entry.getFile().getRelativePathFrom (root)] = entry.getFile().getSize();
    return entries;
}

TEST (ToolCommandLine, MissingInputsAndUnwritableOutputsEndWithOneSayWhyAndLeaveNothing)
{
    const juce::TemporaryFile folder;
    const auto sandbox = folder.getFile();
    ASSERT_TRUE (sandbox.createDirectory());
    const auto song = sandbox.getChildFile ("song.mid");
    ASSERT_EQ (vgk::test::runTool ({ VGK_BINARY_DIR "/tools/demo/vgk_demo", "--write-midi", song.getFullPathName() }).exitCode, 0);
    ASSERT_TRUE (sandbox.getChildFile ("blocker").replaceWithText ("a file, not a folder"));
    // A Documents folder whose demo library folder is already taken by something else.
    const auto taken = sandbox.getChildFile ("taken");
    ASSERT_TRUE (taken.getChildFile ("Veltrane Sound/VGK/Demo Library").createDirectory());
    const std::pair<const char*, juce::String> placeholders[] = {
        { "@missing", sandbox.getChildFile ("no-such-input").getFullPathName() },
        { "@blocked", sandbox.getChildFile ("blocker/out").getFullPathName() },
        { "@absent", sandbox.getChildFile ("absent/Documents").getFullPathName() },
        { "@taken", taken.getFullPathName() },
        { "@song", song.getFullPathName() },
        { "@sandbox", sandbox.getFullPathName() },
    };
    const auto fill = [&placeholders] (juce::String text)
    {
        for (const auto& [name, value] : placeholders)
            text = text.replace (name, value);
        return text;
    };
    const auto before = listing (sandbox);

    for (const auto& tool : allTools())
        for (const auto& failure : tool.failures)
        {
            SCOPED_TRACE (juce::String (tool.name) + ": " + failure.what);
            juce::StringArray command { "/usr/bin/env" };
            for (const auto& variable : failure.environment)
                command.add (fill (variable));
            command.add (tool.path);
            for (const auto& argument : failure.arguments)
                command.add (fill (argument));

            const auto r = runToolTwice (command, 300000);
            EXPECT_EQ (r.exitCode, failure.exitCode) << r.err;
            EXPECT_TRUE (r.err.contains (fill (failure.says))) << r.err;
            EXPECT_FALSE (r.err.contains ("usage: ")) << r.err;   // not a mistake of the command line

            // Nothing left behind; what was is removed, so that the next case starts clean.
            juce::StringArray left;
            for (const auto& [path, size] : listing (sandbox))
                if (before.count (path) == 0)
                    left.add (path);
            EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");
            for (const auto& path : left)
                sandbox.getChildFile (path).deleteRecursively();
        }
}

TEST (ToolCommandLine, HelpWinsOverOtherArgumentsAndValuesMayFollowAnEqualsSign)
{
    const auto tools = allTools();
    const auto& render = toolNamed (tools, "vgk_render");

    // --help anywhere answers help, even beside a mistake.
    auto r = runToolTwice (commandOf (render, { "--rate", "12", "--bogus", "--help" }));
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_TRUE (r.err.isEmpty()) << r.err;

    // "--rate=12" is read as the value 12: the range check names it.
    r = runToolTwice (commandOf (render, { "--plugin=a.vst3", "--midi=b.mid", "--out=c.wav", "--rate=12" }));
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_TRUE (r.err.contains ("sample rate")) << r.err;

    // A number option given junk says so.
    r = runToolTwice (commandOf (render, { "--plugin", "a.vst3", "--midi", "b.mid", "--out", "c.wav", "--block", "many" }));
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_TRUE (r.err.contains ("--block needs a number")) << r.err;

    const auto& tesselon = toolNamed (tools, "Tesselon");
    r = runToolTwice (commandOf (tesselon, { "--version" }));
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.out, "Tesselon 1.1.10\n");
    EXPECT_TRUE (r.err.isEmpty()) << r.err;

    // Without a display: one line that says so, nothing on standard output.
    r = runToolTwice ({ "/usr/bin/env", "DISPLAY=", tesselon.path });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.out.isEmpty()) << r.out;
    EXPECT_TRUE (r.err.endsWith ("\n") && r.err.indexOfChar ('\n') == r.err.length() - 1) << r.err;
    EXPECT_TRUE (r.err.contains ("needs a graphical display")) << r.err;

    // The trial opening keeps the module's own words to itself: a module's message (here the
    // instrument's missing library) reaches Tesselon's console once, from the real load.
    const auto& probe = toolNamed (tools, "tesselon_probe");
    const juce::TemporaryFile emptyDocuments;
    ASSERT_TRUE (emptyDocuments.getFile().createDirectory());
    r = runToolTwice ({ "/usr/bin/env", "VGK_DOCUMENTS_DIR=" + emptyDocuments.getFile().getFullPathName(), probe.path,
                        builtModule ("so") });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.startsWith ("tesselon-probe outputs=2")) << r.out;
    EXPECT_FALSE (r.err.contains ("VGK3:")) << r.err;

    const auto& demolib = toolNamed (tools, "vgk_demolib");
    r = runToolTwice (commandOf (demolib, { "out", "--scale", "1000" }));
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_TRUE (r.err.contains ("--scale needs a number from 0.25 to 40")) << r.err;
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("out").exists());
}
} // namespace

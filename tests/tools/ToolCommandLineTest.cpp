// Every tool follows the common command-line habits: --help and -h print the usage to
// standard output and end with 0; an unknown option or a missing value prints the mistake
// and the usage to standard error and ends with 2, before the tool does any work.

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using vgk::test::runToolTwice;

struct Tool
{
    const char* name;
    juce::String path;
    juce::StringArray withMissingValue;   // empty when the tool has no option with a value
    bool ownParser = true;                // false: Python's argparse words its own mistakes
};

std::vector<Tool> allTools()
{
    const juce::String build (VGK_BINARY_DIR);
    const auto source = juce::File (VGK_TEST_SOURCE_DIR).getParentDirectory();
    const auto script = [&source] (const char* path) { return source.getChildFile (path).getFullPathName(); };
    return {
        { "vgk_demo", build + "/tools/demo/vgk_demo", { "--write-midi" } },
        { "vgk_demolib", build + "/tools/demolib/vgk_demolib", { "out", "--scale" } },
        { "vgk_install_content", build + "/tools/install_content/vgk_install_content", {} },
        { "vgk_irsynth", build + "/tools/irsynth/vgk_irsynth", { "--wav-dir" } },
        { "vgk_render", build + "/tools/render/vgk_render", { "--plugin" } },
        { "vgk_artwork", build + "/tools/artwork/vgk_artwork", { "--manifest" } },
        { "vgk_snapshot", build + "/tools/snapshot/vgk_snapshot", { "--subject" } },
        { "vgk_tabfixtures", build + "/tools/tabfixtures/vgk_tabfixtures", {} },
        { "fuzz_xml (replay)", build + "/tools/fuzz/fuzz_xml", {} },
        { "run-demo.sh", script ("tools/demo/run-demo.sh"), {} },
        { "make-screenshots.sh", script ("tools/snapshot/make-screenshots.sh"), {} },
        { "prepare-documents.sh", script ("tools/demo/prepare-documents.sh"), {} },
        { "user-install.sh", script ("scripts/user-install.sh"), {} },
        { "fuzz/run.sh", script ("tools/fuzz/run.sh"), {} },
        { "build_fonts.py", script ("tools/fonts/build_fonts.py"), {}, false },
        { "make_resource_table.py", script ("tools/resources/make_resource_table.py"), {}, false },
    };
}

const Tool& toolNamed (const std::vector<Tool>& tools, const char* name)
{
    for (const auto& tool : tools)
        if (juce::String (tool.name) == name)
            return tool;
    throw std::runtime_error (name);
}

juce::StringArray commandOf (const Tool& tool, const juce::StringArray& arguments)
{
    juce::StringArray command (tool.path);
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

    const auto& demolib = toolNamed (tools, "vgk_demolib");
    r = runToolTwice (commandOf (demolib, { "out", "--scale", "1000" }));
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_TRUE (r.err.contains ("--scale needs a number from 0.25 to 40")) << r.err;
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("out").exists());
}
} // namespace

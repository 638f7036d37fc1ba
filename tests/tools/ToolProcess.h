#pragma once

// Runs a tool or script of the project as a user would, and keeps what it printed on each
// stream apart (usage belongs on standard output after --help, on standard error after a
// mistake).

#include <juce_core/juce_core.h>

namespace vgk::test
{
struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

/** Runs command (program first) to its end, at most timeoutMs. Each stream is read in a
    run of its own, so the command must give the same result twice (help, mistakes, and
    commands that change nothing on a second run). */
inline ToolRun runToolTwice (const juce::StringArray& command, int timeoutMs = 120000)
{
    ToolRun result;
    int codes[2] = { -1, -1 };
    juce::String* texts[2] = { &result.out, &result.err };
    const int streams[2] = { juce::ChildProcess::wantStdOut, juce::ChildProcess::wantStdErr };

    for (int i = 0; i < 2; ++i)
    {
        juce::ChildProcess process;
        if (! process.start (command, streams[i]))
            return result;
        *texts[i] = process.readAllProcessOutput();
        if (! process.waitForProcessToFinish (timeoutMs))
            process.kill();
        codes[i] = (int) process.getExitCode();
    }
    // A debug build of the framework announces its version on standard error as it starts:
    // that line is the framework's, not the tool's.
    if (result.err.startsWith ("JUCE v"))
        result.err = result.err.fromFirstOccurrenceOf ("\n", false, false);

    result.exitCode = codes[0] == codes[1] ? codes[0] : -2;
    return result;
}

/** Runs command once with both streams together. */
inline ToolRun runTool (const juce::StringArray& command, int timeoutMs = 600000)
{
    ToolRun result;
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.out = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
        process.kill();
    result.exitCode = (int) process.getExitCode();
    return result;
}
} // namespace vgk::test

// A batch render through the built modules survives the end of the display it was given.
//
// On Linux the framework's plug-in wrapper connects each module to the display as it creates
// the first instance, editor or not. Here vgk_render runs on an X server of the test's own,
// which is ended while the render is under way: the render must go on to its end and write
// its file, where Xlib used to end the process ("X connection to ... broken").

#include "hosting/HostingTestSupport.h"
#include "tests/support/HangLimit.h"
#include "tools/demosupport/DemoPerformance.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

/** An X server of the test's own, on a display number it picks itself. */
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        // -displayfd: the server writes its display number once it accepts clients.
        if (! server.start (juce::StringArray { "sh", "-c", "exec Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>/dev/null" },
                            juce::ChildProcess::wantStdOut))
            return;

        juce::String number;
        char c = 0;
        while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
            number << c;
        if (number.containsOnly ("0123456789") && number.isNotEmpty())
            name = ":" + number;
    }

    ~PrivateDisplay() { end(); }

    void end()
    {
        if (server.isRunning())
            server.kill();
        server.waitForProcessToFinish (hangMilliseconds);
    }

    juce::String name;

private:
    juce::ChildProcess server;
};

struct RenderRun
{
    int exitCode = -1;
    juce::String output;
    bool displayEndedDuringTheRender = false;
};

/** Runs vgk_render on the display and ends the display once the render has shown progress. */
RenderRun renderWhileTheDisplayEnds (PrivateDisplay& display, const juce::StringArray& arguments)
{
    juce::StringArray command { "env", "DISPLAY=" + display.name, VGK_BINARY_DIR "/tools/render/vgk_render" };
    command.addArray (arguments);

    RenderRun run;
    juce::ChildProcess render;
    if (! render.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // The module is loaded (and connected) before the first block; progress shows once the
    // blocks have been running for half a second.
    char c = 0;
    while (! run.output.contains ("rendering") && render.readProcessOutput (&c, 1) == 1)
        run.output << c;
    run.displayEndedDuringTheRender = render.isRunning();
    display.end();

    run.output << render.readAllProcessOutput();
    if (! render.waitForProcessToFinish (10 * hangMilliseconds))
        render.kill();
    run.exitCode = (int) render.getExitCode();
    return run;
}

class RenderLostDisplay : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("vgk_render_lost_display");
        folder.createDirectory();
        midi = folder.getChildFile ("song.mid");
        ASSERT_TRUE (vgk::demo::writeDemoPerformance (midi));
        installDemoSettings();
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, midi;
};

TEST_P (RenderLostDisplay, RenderEndsNormallyAfterItsDisplayHasGone)
{
    const juce::String module = juce::String (GetParam()) == "vst3" ? builtVst3Path() : builtVst2Path();
    PrivateDisplay display;
    ASSERT_TRUE (display.name.isNotEmpty()) << "Xvfb did not start";

    // The performance at a quarter of its tempo: long enough to be under way when the
    // display ends.
    const auto wav = folder.getChildFile ("out.wav");
    constexpr double tempo = 25.0;
    const auto r = renderWhileTheDisplayEnds (display, { "--plugin", module, "--midi", midi.getFullPathName(), "--out",
                                                         wav.getFullPathName(), "--rate", "44100", "--tail", "0",
                                                         "--tempo", juce::String (tempo) });
    ASSERT_TRUE (r.displayEndedDuringTheRender) << r.output;
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("lost the connection to the display")) << r.output;
    EXPECT_TRUE (r.output.contains ("wrote")) << r.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    ASSERT_NE (reader, nullptr);
    const double quarters = vgk::demo::createDemoPerformance().getLastTimestamp() / vgk::demo::demoTicksPerQuarter;
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, quarters * 60.0 / tempo, 0.1);

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    const int half = audio.getNumSamples() / 2;
    // The instrument played on after the display had gone: the second half sounds too.
    EXPECT_GT (audio.getRMSLevel (0, half, audio.getNumSamples() - half), 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Modules, RenderLostDisplay, ::testing::Values ("vst3", "vst2"));
} // namespace

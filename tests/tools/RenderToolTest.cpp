// vgk_render as a user runs it: clear errors for bad inputs, and a WAV of the performance.

#include "hosting/HostingTestSupport.h"
#include "tools/demosupport/DemoPerformance.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

struct Result
{
    int exitCode = -1;
    juce::String output;
};

Result runRender (const juce::StringArray& arguments)
{
    juce::StringArray command;
    command.add (VGK_BINARY_DIR "/tools/render/vgk_render");
    command.addArray (arguments);

    juce::ChildProcess process;
    Result r;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    r.exitCode = (int) process.getExitCode();
    return r;
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("vgk_render_test");
        folder.createDirectory();
        midi = folder.getChildFile ("song.mid");
        ASSERT_TRUE (vgk::demo::writeDemoPerformance (midi));
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, midi;
};

TEST_F (RenderTool, ExplainsWhatIsWrong)
{
    const auto junk = folder.getChildFile ("junk.mid");
    junk.replaceWithText ("MThd but not really a MIDI file");
    const auto wav = folder.getChildFile ("out.wav").getFullPathName();

    struct Case { juce::StringArray arguments; const char* message; };
    const Case cases[] = {
        { { "--plugin", folder.getChildFile ("missing.vst3").getFullPathName(), "--midi", midi.getFullPathName(), "--out", wav }, "no plug-in module" },
        { { "--plugin", builtVst3Path(), "--midi", folder.getChildFile ("missing.mid").getFullPathName(), "--out", wav }, "no MIDI file" },
        { { "--plugin", builtVst3Path(), "--midi", junk.getFullPathName(), "--out", wav }, "not a standard MIDI file" },
        { { "--plugin", builtVst3Path(), "--midi", midi.getFullPathName(), "--out", "/proc/vgk/out.wav" }, "cannot write the output" },
        { { "--plugin", builtVst3Path(), "--midi", midi.getFullPathName(), "--out", wav, "--rate", "12" }, "sample rate" },
        { { "--plugin", builtVst3Path(), "--midi", midi.getFullPathName(), "--out", wav, "--tempo", "5" }, "tempo" },
    };

    for (const auto& c : cases)
    {
        const auto r = runRender (c.arguments);
        EXPECT_NE (r.exitCode, 0) << c.message;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
    }
    EXPECT_FALSE (juce::File (wav).exists());
}

TEST_F (RenderTool, PlaysTheFileAtTheTempoAskedFor)
{
    installDemoSettings();
    const auto wav = folder.getChildFile ("fast.wav");
    // The performance is written at 100 beats per minute; at 200 it lasts half as long.
    const auto r = runRender ({ "--plugin", builtVst3Path(), "--midi", midi.getFullPathName(),
                                "--out", wav.getFullPathName(), "--rate", "44100", "--tail", "0", "--tempo", "200" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    ASSERT_NE (reader, nullptr);
    const double quarters = vgk::demo::createDemoPerformance().getLastTimestamp() / vgk::demo::demoTicksPerQuarter;
    const double expected = quarters * 60.0 / 200.0;
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, expected, 0.05);
}

TEST_F (RenderTool, RendersTheDemoPerformanceThroughTheVst2Module)
{
    installDemoSettings();
    const auto wav = folder.getChildFile ("out.wav");
    const auto r = runRender ({ "--plugin", builtVst2Path(), "--midi", midi.getFullPathName(),
                                "--out", wav.getFullPathName(), "--rate", "44100", "--block", "64", "--tail", "0.5" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("wrote")) << r.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    const double seconds = (double) reader->lengthInSamples / reader->sampleRate;
    EXPECT_GT (seconds, 20.0);

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 1.0e-3f);
    // The first note (the open low E at a soft velocity) starts at once.
    EXPECT_GT (audio.getMagnitude (0, 0, 4410), 1.0e-3f);
}
} // namespace

// vgk_render as a user runs it: clear errors for bad inputs, and a WAV of the performance;
// the file is written as the render goes, and a render that fails or is interrupted leaves
// the old file as it was and no partial file.

#include "hosting/HostingTestSupport.h"
#include "support/FailingWrites.h"
#include "tests/support/HangLimit.h"
#include "tools/demosupport/DemoPerformance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
using namespace vgk::test;

struct Result
{
    int exitCode = -1;
    juce::String output;
};

Result runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    Result r;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    r.exitCode = (int) process.getExitCode();
    return r;
}

Result runRender (const juce::StringArray& arguments)
{
    juce::StringArray command;
    command.add (VGK_BINARY_DIR "/tools/render/vgk_render");
    command.addArray (arguments);
    return runCommand (command);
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

    /** An earlier render's file at out.wav, which a failed render must leave as it is. */
    juce::File earlierRender()
    {
        const auto wav = folder.getChildFile ("out.wav");
        EXPECT_TRUE (wav.replaceWithText ("an earlier render"));
        return wav;
    }

    /** Only the MIDI file and the earlier render are in the folder, the render unchanged. */
    void expectOnlyTheEarlierRender (const juce::File& wav)
    {
        EXPECT_EQ (wav.loadFileAsString(), "an earlier render");
        EXPECT_TRUE (temporaryFilesIn (folder).isEmpty()) << temporaryFilesIn (folder).joinIntoString (" ");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 2);
    }

    juce::File folder, midi;
};

TEST_F (RenderTool, ExplainsWhatIsWrong)
{
    const auto junk = folder.getChildFile ("junk.mid");
    junk.replaceWithText ("MThd but not really a MIDI file");
    const auto wav = folder.getChildFile ("out.wav").getFullPathName();
    // A bundle whose library is not one: neither its factory nor the framework's scan reads it.
    const auto broken = folder.getChildFile ("Broken.vst3");
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux").createDirectory());
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux/Broken.so").replaceWithText ("not a library"));

    struct Case { juce::StringArray arguments; const char* message; };
    const Case cases[] = {
        { { "--plugin", folder.getChildFile ("missing.vst3").getFullPathName(), "--midi", midi.getFullPathName(), "--out", wav }, "no plug-in module" },
        { { "--plugin", broken.getFullPathName(), "--midi", midi.getFullPathName(), "--out", wav }, "no plug-in found" },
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

TEST_F (RenderTool, RefusesAFloatRenderTooLongForItsFileBeforeRendering)
{
    // One note held for 50 minutes: at 192 kHz its 32-bit float file would pass 4 GB.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 52), 50.0 * 60.0 * 2.0 * 480.0);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    const auto longSong = folder.getChildFile ("long.mid");
    {
        juce::FileOutputStream out (longSong);
        ASSERT_TRUE (out.openedOk() && file.writeTo (out));
    }

    const auto wav = earlierRender();
    const auto r = runRender ({ "--plugin", builtVst3Path(), "--midi", longSong.getFullPathName(), "--out",
                                wav.getFullPathName(), "--rate", "192000", "--bits", "32" });
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.output.contains ("too long for a 32-bit float WAV file")) << r.output;
    EXPECT_FALSE (r.output.contains ("rendering")) << r.output;
    EXPECT_EQ (wav.loadFileAsString(), "an earlier render");
    EXPECT_TRUE (temporaryFilesIn (folder).isEmpty());
}

TEST_F (RenderTool, AWriteTheDiskRefusesEndsTheRenderAndKeepsTheOldFile)
{
    installDemoSettings();
    const auto wav = earlierRender();
    // A file-size limit of 256 blocks of 512 bytes: the disk refuses the file part-way.
    const auto r = runCommand ({ "sh", "-c", "ulimit -f 256 && exec \"$0\" \"$@\"",
                                 VGK_BINARY_DIR "/tools/render/vgk_render", "--plugin", builtVst3Path(),
                                 "--midi", midi.getFullPathName(), "--out", wav.getFullPathName(), "--rate", "44100" });
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.output.contains ("vgk_render: The write failed: File too large")) << r.output;
    EXPECT_FALSE (r.output.contains ("wrote")) << r.output;
    expectOnlyTheEarlierRender (wav);
}

class RenderToolInterrupted : public RenderTool, public ::testing::WithParamInterface<int>
{
};

TEST_P (RenderToolInterrupted, AnInterruptedRenderLeavesTheOldFileAndNoPartialFile)
{
    installDemoSettings();
    const auto wav = earlierRender();

    // The performance at a quarter of its tempo, with a long tail: well under way when the
    // signal comes.
    const std::string tool = VGK_BINARY_DIR "/tools/render/vgk_render";
    const std::string arguments[] = { tool, "--plugin", builtVst3Path().toStdString(), "--midi",
                                      midi.getFullPathName().toStdString(), "--out", wav.getFullPathName().toStdString(),
                                      "--rate", "44100", "--tempo", "25", "--tail", "60" };
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    // The signals reach it as from a terminal, whatever this process was started to ignore.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, GetParam());
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int spawned = posix_spawn (&child, tool.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ASSERT_EQ (spawned, 0);

    // Wait until the partial file holds a megabyte of the render.
    const auto start = std::chrono::steady_clock::now();
    bool underWay = false;
    while (! underWay && secondsSince (start) < hangSeconds && ::waitpid (child, nullptr, WNOHANG) == 0)
    {
        for (const auto& name : temporaryFilesIn (folder))
            underWay = underWay || folder.getChildFile (name).getSize() > 1024 * 1024;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ::kill (child, GetParam());
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (underWay);

    // It ends as the signal ends a program, with nothing of the render left.
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == GetParam()) << status;
    expectOnlyTheEarlierRender (wav);
}

INSTANTIATE_TEST_SUITE_P (Signals, RenderToolInterrupted, ::testing::Values (SIGINT, SIGTERM),
                          [] (const ::testing::TestParamInfo<int>& info)
                          { return info.param == SIGINT ? std::string ("Interrupt") : std::string ("Terminate"); });
} // namespace

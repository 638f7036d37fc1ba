// The render tool's WAV writer, which writes the file as the render goes: the same bytes as
// the whole audio written at once, in a few large writes, the header's sizes right even when
// fewer frames come than announced, the samples an integer file clips counted, and a failed
// write that leaves the old file as it was and no partial file.

#include "support/FailingWrites.h"
#include "support/UniqueTempFolder.h"
#include "tools/render/StreamedWavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using vgk::render::StreamedWavWriter;
using vgk::test::temporaryFilesIn;
using vgk::test::UniqueTempFolder;

constexpr double rate = 44100.0;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Stereo audio with full-scale, clipping and tiny samples among the tones. */
juce::AudioBuffer<float> testAudio (int frames)
{
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample (0, i, 1.3f * std::sin (0.01f * (float) i) * std::cos (0.00037f * (float) i));
        audio.setSample (1, i, (i % 1000 == 7) ? -1.0f : (i % 1000 == 9) ? 3.0e-6f : 0.7f * std::sin (0.023f * (float) i));
    }
    return audio;
}

/** What the whole audio written at once gives: the framework's WAV writer for integer
    samples, and for float the IEEE float form with its "fact" chunk. */
juce::MemoryBlock wholeFile (const juce::AudioBuffer<float>& audio, int bits)
{
    juce::MemoryBlock bytes;
    if (bits != 32)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 2, bits, {}, 0));
        EXPECT_NE (writer, nullptr);
        EXPECT_TRUE (writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
        return bytes;
    }

    const auto frames = (juce::uint32) audio.getNumSamples();
    juce::MemoryOutputStream out (bytes, false);
    out.write ("RIFF", 4);
    out.writeInt ((int) (4 + 26 + 12 + 8 + frames * 8));
    out.write ("WAVEfmt ", 8);
    out.writeInt (18);
    out.writeShort (3);                     // IEEE float
    out.writeShort (2);
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * 8);
    out.writeShort (8);
    out.writeShort (32);
    out.writeShort (0);
    out.write ("fact", 4);
    out.writeInt (4);
    out.writeInt ((int) frames);
    out.write ("data", 4);
    out.writeInt ((int) (frames * 8));
    for (int i = 0; i < (int) frames; ++i)
        for (int c = 0; c < 2; ++c)
            out.writeFloat (audio.getSample (c, i));
    return bytes;
}

/** Feeds `audio` to the writer in blocks of `block` frames through a buffer of three channels,
    as the tool hands on the module's output buffer. False at the first refused block. */
bool appendInBlocks (StreamedWavWriter& writer, const juce::AudioBuffer<float>& audio, int block)
{
    juce::AudioBuffer<float> moduleBuffer (3, block);
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = juce::jmin (block, audio.getNumSamples() - start);
        moduleBuffer.clear();
        for (int c = 0; c < 2; ++c)
            moduleBuffer.copyFrom (c, 0, audio, c, start, n);
        moduleBuffer.applyGain (2, 0, n, 0.0f);
        moduleBuffer.setSample (2, 0, 99.0f);   // a third channel is not written
        if (! writer.append (moduleBuffer, n))
            return false;
    }
    return true;
}

/** Counts the writes that reach the disk and their largest size. */
struct WriteRecord
{
    static inline int count = 0;
    static inline size_t largest = 0;

    static ssize_t recordedWrite (int descriptor, const void* data, size_t size)
    {
        ++count;
        largest = std::max (largest, size);
        return ::write (descriptor, data, size);
    }
};

struct StreamCase
{
    int bits, block, frames, announcedExtra;
};

class StreamedWav : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P (StreamedWav, WritesTheBytesOfTheWholeAudioWrittenAtOnceInLargeWrites)
{
    const auto c = GetParam();
    UniqueTempFolder folder ("vgk-streamed-wav");
    const auto target = folder.getFile().getChildFile ("out.wav");
    const auto audio = testAudio (c.frames);

    WriteRecord::count = 0;
    WriteRecord::largest = 0;
    const auto previous = vgk::xmlfile::testing::setWriteFunction (&WriteRecord::recordedWrite);
    bool appended = false, finished = false;
    float peak = 0.0f;
    juce::int64 clipped = -1;
    {
        StreamedWavWriter writer (target, rate, 2, c.bits, c.frames + c.announcedExtra);
        ASSERT_TRUE (writer.isOk()) << writer.getError();
        appended = appendInBlocks (writer, audio, c.block);
        EXPECT_EQ (writer.getFramesWritten(), c.frames);
        // Nothing reaches the target before the end.
        EXPECT_FALSE (target.exists());
        finished = writer.finish();
        peak = writer.getPeak();
        clipped = writer.getClippedSamples();
        EXPECT_TRUE (writer.getError().isEmpty()) << writer.getError();
    }
    vgk::xmlfile::testing::setWriteFunction (previous);

    ASSERT_TRUE (appended && finished);
    const auto written = bytesOf (target);
    const auto expected = wholeFile (audio, c.bits);
    ASSERT_EQ (written.getSize(), expected.getSize());
    EXPECT_TRUE (written == expected);
    EXPECT_EQ (peak, audio.getMagnitude (0, c.frames));

    // Samples beyond full scale are counted where the file clips them; full scale itself is not.
    juce::int64 beyond = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < c.frames; ++i)
            beyond += std::abs (audio.getSample (ch, i)) > 1.0f ? 1 : 0;
    ASSERT_GT (beyond, 0);
    EXPECT_EQ (clipped, c.bits == 32 ? 0 : beyond);
    EXPECT_TRUE (temporaryFilesIn (folder.getFile()).isEmpty());

    // The bytes went out a buffer at a time, not a block at a time (one more write for a
    // header written again at the end).
    const auto buffers = (int) (written.getSize() / StreamedWavWriter::bufferBytes);
    EXPECT_LE (WriteRecord::largest, StreamedWavWriter::bufferBytes);
    EXPECT_LE (WriteRecord::count, buffers + 3);
}

INSTANTIATE_TEST_SUITE_P (Cases, StreamedWav,
                          ::testing::Values (StreamCase { 16, 512, 200003, 0 }, StreamCase { 24, 37, 150001, 0 },
                                             StreamCase { 24, 16384, 200000, 0 }, StreamCase { 32, 512, 200003, 0 },
                                             StreamCase { 32, 1, 3001, 0 }, StreamCase { 32, 100000, 250000, 0 },
                                             // fewer frames than announced: the header is put right
                                             StreamCase { 32, 512, 100000, 1000 }, StreamCase { 16, 512, 100000, 777 }),
                          [] (const ::testing::TestParamInfo<StreamCase>& info)
                          {
                              const auto& c = info.param;
                              return std::to_string (c.bits) + "bits" + std::to_string (c.block) + "block"
                                     + std::to_string (c.frames) + "frames" + (c.announcedExtra > 0 ? "Short" : "");
                          });

TEST (StreamedWavFailure, AWriteTheDiskRefusesMidwayLeavesTheOldFileAndNoPartialFile)
{
    for (const int bits : { 16, 24, 32 })
    {
        SCOPED_TRACE (bits);
        UniqueTempFolder folder ("vgk-streamed-wav-full");
        const auto target = folder.getFile().getChildFile ("out.wav");
        ASSERT_TRUE (target.replaceWithText ("the render before"));
        const auto audio = testAudio (400000);

        vgk::test::ScopedWriteBudget budget (1500 * 1000);   // the disk fills before any of the three files ends
        StreamedWavWriter writer (target, rate, 2, bits, audio.getNumSamples());
        ASSERT_TRUE (writer.isOk()) << writer.getError();
        EXPECT_FALSE (appendInBlocks (writer, audio, 512));
        EXPECT_LT (writer.getFramesWritten(), audio.getNumSamples());
        EXPECT_TRUE (writer.getError().contains (target.getFullPathName())) << writer.getError();
        // The partial file goes at once, while the tool still cleans up.
        EXPECT_TRUE (temporaryFilesIn (folder.getFile()).isEmpty());
        EXPECT_FALSE (writer.append (audio, 1));
        EXPECT_FALSE (writer.finish());

        EXPECT_EQ (target.loadFileAsString(), "the render before");
        EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    }
}

TEST (StreamedWavSettings, RefusesUpFrontWhatNoFileOfTheKindCanHold)
{
    struct Case
    {
        double rate;
        int channels, bits;
        juce::int64 frames;
        const char* refusal;   // nullptr: accepted
    };
    // 32-bit float stereo holds at most (4 GB - 64 bytes) / 8 frames; integer files pass to the
    // 64-bit form beyond 4 GB.
    constexpr juce::int64 floatLimit = (0xffffffffll - 64) / 8;
    const Case cases[] = {
        { 48000.0, 2, 32, floatLimit, nullptr },
        { 48000.0, 2, 32, floatLimit + 1, "too long for a 32-bit float WAV file (at most 4 GB): use --bits 24" },
        { 384000.0, 2, 24, 3660ll * 384000, nullptr },
        { 48000.0, 2, 16, 0, nullptr },
        { 0.0, 2, 16, 1000, "no WAV file has a sample rate of 0" },
        { 48000.0, 2, 8, 1000, "8-bit" },
        { 48000.0, 0, 16, 1000, "0 channels" },
    };
    for (const auto& c : cases)
    {
        const auto refusal = StreamedWavWriter::checkSettings (c.rate, c.channels, c.bits, c.frames);
        if (c.refusal == nullptr)
            EXPECT_TRUE (refusal.isEmpty()) << refusal;
        else
            EXPECT_TRUE (refusal.contains (c.refusal)) << refusal;
    }

    // A refused writer makes no file at all.
    UniqueTempFolder folder ("vgk-streamed-wav-refused");
    StreamedWavWriter writer (folder.getFile().getChildFile ("out.wav"), 48000.0, 2, 32, floatLimit + 1);
    EXPECT_FALSE (writer.isOk());
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}
} // namespace

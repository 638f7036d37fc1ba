// vgk_render's WAV files as other programs read them: 32-bit float files carry the IEEE
// float format tag and a "fact" chunk, and the samples read back the same through the
// framework and through sox (without a warning).

#include "ToolProcess.h"
#include "hosting/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace vgk::test;

juce::File writeShortSong (const juce::File& folder)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int i = 0; i < 3; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 52 + 5 * i, (juce::uint8) 100), 240.0 * i);
        track.addEvent (juce::MidiMessage::noteOff (1, 52 + 5 * i), 240.0 * i + 200.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    const auto file = folder.getChildFile ("short.mid");
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && midi.writeTo (out));
    return file;
}

juce::uint32 readLE32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + at); }
juce::uint16 readLE16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianShort (static_cast<const char*> (b.getData()) + at); }

/** The offset of a RIFF chunk's payload, or 0. */
size_t findChunk (const juce::MemoryBlock& b, const char* id, juce::uint32& size)
{
    for (size_t at = 12; at + 8 <= b.getSize();)
    {
        size = readLE32 (b, at + 4);
        if (std::memcmp (static_cast<const char*> (b.getData()) + at, id, 4) == 0)
            return at + 8;
        at += 8 + size + (size & 1);
    }
    return 0;
}

std::vector<float> readThroughFramework (const juce::File& wav, int& channels)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    if (reader == nullptr)
        return {};
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    channels = (int) reader->numChannels;
    juce::AudioBuffer<float> audio (channels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    std::vector<float> interleaved;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < channels; ++c)
            interleaved.push_back (audio.getSample (c, i));
    return interleaved;
}

TEST (RenderWavFormat, FloatFilesCarryTheFloatTagAndAFactChunkAndReadTheSameEverywhere)
{
    installDemoSettings();
    const juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto wav = folder.getChildFile ("float.wav");

    const auto r = runTool ({ VGK_BINARY_DIR "/tools/render/vgk_render", "--plugin", builtVst3Path(),
                              "--midi", writeShortSong (folder).getFullPathName(), "--out", wav.getFullPathName(),
                              "--rate", "44100", "--tail", "0.5", "--bits", "32" });
    ASSERT_EQ (r.exitCode, 0) << r.out;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 12u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "RIFF");

    juce::uint32 fmtSize = 0, factSize = 0, dataSize = 0;
    const auto fmt = findChunk (bytes, "fmt ", fmtSize);
    const auto fact = findChunk (bytes, "fact", factSize);
    ASSERT_NE (fmt, 0u);
    ASSERT_NE (fact, 0u);
    ASSERT_NE (findChunk (bytes, "data", dataSize), 0u);
    ASSERT_EQ (fmtSize, 18u);
    EXPECT_EQ (readLE16 (bytes, fmt), 3);               // WAVE_FORMAT_IEEE_FLOAT
    EXPECT_EQ (readLE16 (bytes, fmt + 2), 2);           // channels
    EXPECT_EQ (readLE32 (bytes, fmt + 4), 44100u);
    EXPECT_EQ (readLE32 (bytes, fmt + 8), 44100u * 8);  // bytes per second
    EXPECT_EQ (readLE16 (bytes, fmt + 12), 8);          // bytes per frame
    EXPECT_EQ (readLE16 (bytes, fmt + 14), 32);         // bits per sample
    EXPECT_EQ (readLE16 (bytes, fmt + 16), 0);          // extension size
    ASSERT_EQ (factSize, 4u);
    EXPECT_EQ (readLE32 (bytes, fact) * 8, dataSize);   // frames
    EXPECT_EQ (readLE32 (bytes, 4), bytes.getSize() - 8);

    int channels = 0;
    const auto samples = readThroughFramework (wav, channels);
    ASSERT_EQ (channels, 2);
    ASSERT_GT (samples.size(), (size_t) 44100);
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max (peak, std::abs (s));
    EXPECT_GT (peak, 1.0e-3f);   // the notes sound

    // sox is a dependency of the tests (scripts/install-deps.sh): a second, independent reader.
    ASSERT_TRUE (juce::File ("/usr/bin/sox").existsAsFile()) << "sox is missing: run scripts/install-deps.sh";

    const auto raw = folder.getChildFile ("float.raw");
    const auto sox = runToolTwice ({ "/usr/bin/sox", "-V2", wav.getFullPathName(), "-t", "raw", "-e", "floating-point",
                                     "-b", "32", "-L", raw.getFullPathName() });
    ASSERT_EQ (sox.exitCode, 0) << sox.err;
    EXPECT_TRUE (sox.err.isEmpty()) << sox.err;   // no warning about the header either

    juce::MemoryBlock soxBytes;
    ASSERT_TRUE (raw.loadFileAsData (soxBytes));
    ASSERT_EQ (soxBytes.getSize(), samples.size() * sizeof (float));
    // sox carries samples as 32-bit integers inside and writes float from them in steps of
    // 2^-24: equal to within half such a step (and a float's own rounding).
    ASSERT_LT (peak, 1.0f);
    const auto* fromSox = static_cast<const float*> (soxBytes.getData());
    size_t differing = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs (fromSox[i] - samples[i]) > 1.2e-7f * std::abs (samples[i]) + 4.0e-8f)
            ++differing;
    EXPECT_EQ (differing, 0u);
}
} // namespace

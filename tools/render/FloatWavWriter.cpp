/*
 * Encodes a buffer held whole in memory as a float WAV file. writeFloatWav checks size and rate,
 * then gives writeAll a stream on a temporary file; writeAll puts down the complete header first,
 * since the frame count is known, and then the samples. The size check has to come first, because
 * writeAll computes its sizes in 32 bits.
 */
#include "FloatWavWriter.h"

#include "platform/XmlContentFile.h"

#include <cstdint>
#include <cstring>

namespace vgk::render
{
namespace
{
bool writeAll (juce::OutputStream& s, const juce::AudioBuffer<float>& audio, double rate)
{
    const auto channels = (std::uint32_t) audio.getNumChannels();
    const auto frames = (std::uint32_t) audio.getNumSamples();
    const std::uint32_t blockAlign = channels * 4;
    const std::uint32_t dataBytes = frames * blockAlign;
    const std::uint32_t fmtBytes = 18, factBytes = 4;
    // Counts everything after the RIFF tag and this size field, so 8 bytes less than the file.
    // 1000 stereo frames give 8000 data bytes, 50 + 8000 = 8050 here and a file of 8058.
    const std::uint32_t riffBytes = 4 + (8 + fmtBytes) + (8 + factBytes) + (8 + dataBytes);

    bool ok = s.write ("RIFF", 4) && s.writeInt ((int) riffBytes) && s.write ("WAVE", 4)
              && s.write ("fmt ", 4) && s.writeInt ((int) fmtBytes)
              && s.writeShort (3)                                          // WAVE_FORMAT_IEEE_FLOAT
              && s.writeShort ((short) channels)
              && s.writeInt ((int) rate)
              && s.writeInt ((int) ((std::uint32_t) rate * blockAlign))    // bytes per second
              && s.writeShort ((short) blockAlign)
              && s.writeShort (32)                                         // bits per sample
              && s.writeShort (0)                                          // no format extension
              && s.write ("fact", 4) && s.writeInt ((int) factBytes) && s.writeInt ((int) frames)
              && s.write ("data", 4) && s.writeInt ((int) dataBytes);

    // One block of interleaved little-endian frames at a time.
    constexpr int framesPerBlock = 4096;
    juce::HeapBlock<std::uint32_t> block ((size_t) framesPerBlock * channels);
    for (int start = 0; ok && start < (int) frames; start += framesPerBlock)
    {
        // The last block may be short: 5000 frames go out as 4096 and then 904.
        const int n = juce::jmin (framesPerBlock, (int) frames - start);
        for (int i = 0; i < n; ++i)
            for (std::uint32_t c = 0; c < channels; ++c)
            {
                const float sample = audio.getSample ((int) c, start + i);
                std::uint32_t bits;
                // Copying the bits rather than converting keeps every value as it is, including
                // those beyond full scale.
                std::memcpy (&bits, &sample, sizeof (bits));
                block[(size_t) i * channels + c] = juce::ByteOrder::swapIfBigEndian (bits);
            }
        ok = s.write (block.get(), (size_t) n * blockAlign);
    }
    return ok;
}
} // namespace

bool writeFloatWav (const juce::File& out, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    const auto dataBytes = (std::uint64_t) audio.getNumSamples() * (std::uint64_t) audio.getNumChannels() * 4;
    // The 64 bytes leave room for the 58 of the header. The product is taken in 64 bits so that it
    // cannot wrap before the comparison.
    if (audio.getNumChannels() < 1 || dataBytes + 64 > 0xffffffffull)
    {
        error = "the audio is too long for a 32-bit float WAV file (at most 4 GB): use --bits 24";
        return false;
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (! (sampleRate >= 1.0 && sampleRate <= 4.0e6))
    {
        error = "no WAV file has a sample rate of " + juce::String (sampleRate);
        return false;
    }

    vgk::xmlfile::AtomicFileWriter temporary (out);
    {
        // The inner scope destroys the stream before commit(), so nothing still has bytes to write
        // when the file takes its name.
        auto stream = temporary.createStream();
        writeAll (*stream, audio, sampleRate);
    }
    if (! temporary.commit())
    {
        error = temporary.getError();
        return false;
    }
    return true;
}
} // namespace vgk::render

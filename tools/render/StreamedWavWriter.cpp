/*
 * Encodes audio to disk block by block, through one of two paths chosen by bit depth. At 32 bits
 * the class writes its own header and interleaves the samples into a BufferedStream it owns; at 16
 * and 24 bits it converts them to integers for the framework's encoder, which owns the
 * BufferedStream. Either way the bytes end in one AtomicFileWriter. The first error is kept in
 * `error`, and from then on append() and finish() refuse. finish() must destroy whichever object
 * holds the buffer before it commits, as that is what writes out the last bytes.
 */
#include "StreamedWavWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace vgk::render
{
namespace
{
// Bounds the pointer arrays in append() and appendIntegers(); checkSettings() refuses more
// channels, so those loops stay inside them.
constexpr int maximumChannels = 8;
// Length of the scratch buffers in frames. Longer blocks are cut into stretches of this size: 5000
// frames go as 2048, 2048 and 904.
constexpr int interleaveFrames = 2048;
// 58 bytes: the RIFF header, the format chunk, the fact chunk and the data chunk's own tag and
// size.
constexpr std::uint32_t floatHeaderBytes = 12 + (8 + 18) + (8 + 4) + 8;
} // namespace

/** Collects what is written into one buffer and passes it on in writes of the buffer's size
    (a write at least that large goes through at once). Seeking writes the buffer out first;
    so does the destructor. A failed write fails every later one. */
class StreamedWavWriter::BufferedStream final : public juce::OutputStream
{
public:
    explicit BufferedStream (std::unique_ptr<juce::OutputStream> destination)
        : out (std::move (destination)), buffer (bufferBytes) {}

    // A destructor cannot report a failed write, which is why finish() asks the file for its state
    // afterwards.
    ~BufferedStream() override { writeBuffer(); }

    void flush() override { writeBuffer(); }

    bool setPosition (juce::int64 newPosition) override { return writeBuffer() && out->setPosition (newPosition); }

    // Bytes still in the buffer count as written, so callers see the position they would have
    // without buffering.
    juce::int64 getPosition() override { return out->getPosition() + (juce::int64) used; }

    bool write (const void* data, size_t size) override
    {
        if (failed)
            return false;
        // With 520000 bytes held, a write of 16384 would pass 524288, so the held bytes go out
        // first and the new ones start an empty buffer.
        if (used + size > bufferBytes && ! writeBuffer())
            return false;
        // The buffer is empty by now, so writing past it keeps the bytes in order.
        if (size >= bufferBytes)
            return passOn (data, size);
        std::memcpy (buffer.get() + used, data, size);
        used += size;
        return true;
    }

private:
    bool writeBuffer()
    {
        const auto size = used;
        // Emptied before the write, so a block that fails is not tried again by the destructor.
        used = 0;
        // With nothing to write, the answer is still false if an earlier write failed.
        return size == 0 ? ! failed : passOn (buffer.get(), size);
    }

    bool passOn (const void* data, size_t size)
    {
        if (! failed && ! out->write (data, size))
            failed = true;
        return ! failed;
    }

    std::unique_ptr<juce::OutputStream> out;
    juce::HeapBlock<char> buffer;
    size_t used = 0;
    bool failed = false;
};

juce::String StreamedWavWriter::checkSettings (double sampleRate, int channelCount, int bitDepth, juce::int64 frames)
{
    if (channelCount < 1 || channelCount > maximumChannels || frames < 0)
        return "cannot write a WAV file of " + juce::String (channelCount) + " channels";
    if (bitDepth != 16 && bitDepth != 24 && bitDepth != 32)
        return "cannot write a WAV file of " + juce::String (bitDepth) + "-bit samples";
    // The negated range refuses NaN as well.
    if (! (sampleRate >= 1.0 && sampleRate <= 4.0e6))
        return "no WAV file has a sample rate of " + juce::String (sampleRate);

    // The framework's writer goes over to the 64-bit form past 4 GB; the float form here has
    // 32-bit sizes only.
    const auto dataBytes = (std::uint64_t) frames * (std::uint64_t) channelCount * 4;
    // The 64 bytes cover the 58-byte header. This limit is what lets writeFloatHeader() narrow its
    // sizes to 32 bits.
    if (bitDepth == 32 && dataBytes + 64 > 0xffffffffull)
        return "the audio is too long for a 32-bit float WAV file (at most 4 GB): use --bits 24";
    return {};
}

StreamedWavWriter::StreamedWavWriter (const juce::File& targetFile, double sampleRate, int channelCount, int bitDepth,
                                      juce::int64 frames)
    : target (targetFile), rate (sampleRate), channels (channelCount), bits (bitDepth), framesAnnounced (frames)
{
    // Refused settings return before any file is made, leaving `file` null; the other methods have
    // to allow for that.
    error = checkSettings (sampleRate, channelCount, bitDepth, frames);
    if (error.isNotEmpty())
        return;

    file = std::make_unique<vgk::xmlfile::AtomicFileWriter> (target);
    if (! file->isOk())
    {
        error = file->getError();
        return;
    }

    auto bufferedStream = std::make_unique<BufferedStream> (file->createStream());
    if (bits == 32)
    {
        buffered = std::move (bufferedStream);
        stream = buffered.get();
        interleaved.allocate ((size_t) interleaveFrames * (size_t) channels, false);
        if (! writeFloatHeader (framesAnnounced))
            failWith ("writing " + target.getFullPathName() + " failed");
        return;
    }

    juce::WavAudioFormat wav;
    // The encoder takes a raw pointer and owns the stream only on success. Until the null check
    // has passed, bufferedStream keeps ownership and frees it.
    encoder.reset (wav.createWriterFor (bufferedStream.get(), rate, (unsigned int) channels, bits, {}, 0));
    if (encoder == nullptr)
    {
        failWith ("cannot write a WAV file with these settings");
        return;
    }
    stream = bufferedStream.release();   // the encoder owns it now
    integers.allocate ((size_t) interleaveFrames * (size_t) channels, false);
}

StreamedWavWriter::~StreamedWavWriter()
{
    // The encoder and the buffer write into the file: they go first.
    encoder.reset();
    buffered.reset();
}

juce::File StreamedWavWriter::getTemporaryFile() const
{
    return file != nullptr && ! finished ? file->getTemporaryFile() : juce::File();
}

void StreamedWavWriter::failWith (const juce::String& fallback)
{
    // The first error stays, and the file's own reason is preferred to the general fallback text.
    if (error.isEmpty())
        error = file != nullptr && file->getError().isNotEmpty() ? file->getError() : fallback;
    if (file != nullptr)
        file->abandon (error);   // the temporary file goes now, not at the end of the render
}

// Called by the constructor with the announced length and again by finish() if fewer frames came.
// The header has the same 58 bytes each time, so the second one replaces the first without
// touching the samples.
bool StreamedWavWriter::writeFloatHeader (juce::int64 frameCount)
{
    auto& s = *stream;
    const auto blockAlign = (std::uint32_t) channels * 4;
    const auto dataBytes = (std::uint32_t) frameCount * blockAlign;
    const std::uint32_t fmtBytes = 18, factBytes = 4;
    // The size leaves out the first 8 bytes: 48000 stereo frames make 384000 data bytes and 384050
    // here.
    const std::uint32_t riffBytes = floatHeaderBytes - 8 + dataBytes;

    return s.write ("RIFF", 4) && s.writeInt ((int) riffBytes) && s.write ("WAVE", 4)
           && s.write ("fmt ", 4) && s.writeInt ((int) fmtBytes)
           && s.writeShort (3)                                          // WAVE_FORMAT_IEEE_FLOAT
           && s.writeShort ((short) channels)
           && s.writeInt ((int) rate)
           && s.writeInt ((int) ((std::uint32_t) rate * blockAlign))    // bytes per second
           && s.writeShort ((short) blockAlign)
           && s.writeShort (32)                                         // bits per sample
           && s.writeShort (0)                                          // no format extension
           && s.write ("fact", 4) && s.writeInt ((int) factBytes) && s.writeInt ((int) frameCount)
           && s.write ("data", 4) && s.writeInt ((int) dataBytes);
}

bool StreamedWavWriter::appendFloat (const float* const* channelData, int numFrames)
{
    for (int start = 0; start < numFrames; start += interleaveFrames)
    {
        const int n = juce::jmin (interleaveFrames, numFrames - start);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
            {
                std::uint32_t sampleBits;
                std::memcpy (&sampleBits, channelData[c] + start + i, sizeof (sampleBits));
                interleaved[(size_t) i * (size_t) channels + (size_t) c] = juce::ByteOrder::swapIfBigEndian (sampleBits);
            }
        if (! stream->write (interleaved.get(), (size_t) n * (size_t) channels * 4))
            return false;
    }
    return true;
}

bool StreamedWavWriter::appendIntegers (const float* const* channelData, int numFrames)
{
    // The framework's float entry point allocates and clears 18 KB of scratch at every call,
    // which at 64-frame blocks cost nearly as much as the encoding itself; the samples go
    // through this writer's own scratch instead, converted as that entry point converts them.
    const int* sides[maximumChannels + 1] {};
    // The scratch holds one stretch per channel, not interleaved: channel 1 starts at index 2048.
    // Slots of `sides` past the last channel stay null.
    for (int c = 0; c < channels; ++c)
        sides[c] = integers.get() + (size_t) c * interleaveFrames;

    for (int start = 0; start < numFrames; start += interleaveFrames)
    {
        const int n = juce::jmin (interleaveFrames, numFrames - start);
        for (int c = 0; c < channels; ++c)
        {
            int* out = integers.get() + (size_t) c * interleaveFrames;
            const float* in = channelData[c] + start;
            int clipped = 0;
            for (int i = 0; i < n; ++i)
            {
                // Double, because a float cannot hold the largest int exactly.
                const double sample = in[i];
                // Exactly full scale is not counted as clipped, though it takes the limit value
                // below.
                clipped += std::abs (sample) > 1.0 ? 1 : 0;
                // Samples fill the whole 32-bit range whatever the file's depth, and the encoder
                // keeps the upper bits: 0.25 becomes 536870912, which is 8192 in a 16-bit file.
                out[i] = sample <= -1.0 ? std::numeric_limits<int>::min()
                       : sample >= 1.0  ? std::numeric_limits<int>::max()
                                        : juce::roundToInt (std::numeric_limits<int>::max() * sample);
            }
            // Counts per output channel, so one clipped sample of a mono buffer adds two to a
            // stereo file.
            clippedSamples += clipped;
        }
        if (! encoder->write (sides, n))
            return false;
    }
    return true;
}

bool StreamedWavWriter::append (const juce::AudioBuffer<float>& audio, int numFrames)
{
    if (! isOk() || finished)
        return false;
    if (numFrames <= 0)
        return true;
    // A block that would pass the announced length is refused whole: with 1000 frames announced
    // and 900 written, 200 more fail the writer and none of them is stored.
    if (numFrames > audio.getNumSamples() || audio.getNumChannels() < 1 || framesWritten + numFrames > framesAnnounced)
    {
        failWith ("more audio than the file was opened for");
        return false;
    }

    const float* channelData[maximumChannels] {};
    for (int c = 0; c < channels; ++c)
    {
        // Channels the buffer lacks repeat its last one; channels beyond the file's count are
        // ignored.
        const int source = juce::jmin (c, audio.getNumChannels() - 1);
        channelData[c] = audio.getReadPointer (source);
        peak = juce::jmax (peak, audio.getMagnitude (source, 0, numFrames));
    }

    const bool ok = encoder != nullptr ? appendIntegers (channelData, numFrames)
                                       : appendFloat (channelData, numFrames);
    if (! ok)
    {
        failWith ("writing " + target.getFullPathName() + " failed");
        return false;
    }
    // Counted only once the whole block is accepted, as finish() compares this with the announced
    // length.
    framesWritten += numFrames;
    return true;
}

bool StreamedWavWriter::finish()
{
    // A repeated call after success returns true and does nothing; after a failure it returns
    // false.
    if (! isOk() || finished)
        return isOk() && finished;

    bool ok = true;
    if (encoder != nullptr)
    {
        encoder.reset();   // writes its header, with the length it wrote, and the buffer out
        stream = nullptr;
    }
    else
    {
        // setPosition() first writes out the buffered samples at their own place, then the new
        // header goes to the start. A header announced for 48000 stereo frames drops from 384000
        // data bytes to 192000 if 24000 came.
        if (framesWritten != framesAnnounced)
            ok = stream->setPosition (0) && writeFloatHeader (framesWritten);
        buffered.reset();   // writes the buffer out
        stream = nullptr;
    }

    // The last bytes left through destructors, which return nothing, so the file's state is the
    // only sign that they failed.
    if (! ok || ! file->isOk())
    {
        failWith ("writing " + target.getFullPathName() + " failed");
        return false;
    }
    if (! file->commit())
    {
        error = file->getError();
        return false;
    }
    // From here append() refuses more audio and getTemporaryFile() returns an invalid File.
    finished = true;
    return true;
}
} // namespace vgk::render

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "platform/AtomicFileWriter.h"

#include <memory>

namespace vgk::render
{
/** Writes a render's WAV file while the render goes on, a block at a time, so that the
    memory it takes does not grow with the length of the render: the encoded bytes collect in
    one buffer of `bufferBytes` and go to the disk in writes of that size.

    16 and 24-bit files are the framework's WAV writer's. 32-bit files are IEEE float in the
    form readers expect of float data: a "fmt " chunk with the float format tag and its
    (empty) extension size, then the "fact" chunk every format other than integer PCM needs,
    holding the frame count, then the interleaved little-endian samples. (The framework
    writes float files without the "fact" chunk; sox in turn warns about float files in the
    extensible form.) The length is given up front, so the header is written first; should
    fewer frames arrive, finish() corrects it before the file takes its name.

    The file goes to a temporary file beside the target (platform/AtomicFileWriter.h) that
    finish() renames over it: until then, and whenever a write fails, the old file stays as it
    was; on a failure the temporary file is removed at once and every later append fails.

    Threads: one thread (the render tool's main thread), which may block on the disk; never
    the audio thread.
*/
class StreamedWavWriter
{
public:
    /** The size of the write buffer, and of every write but the last. */
    static constexpr size_t bufferBytes = 512 * 1024;

    /** Why a WAV file of these settings cannot be written (empty when it can): checked before
        a render starts, so that a render that cannot be stored is refused before it runs. */
    static juce::String checkSettings (double sampleRate, int channels, int bits, juce::int64 frames);

    /** Opens the temporary file beside `target` and writes the header of a file of `frames`
        frames; see isOk(). */
    StreamedWavWriter (const juce::File& target, double sampleRate, int channels, int bits, juce::int64 frames);

    /** Removes the temporary file unless finish() succeeded. */
    ~StreamedWavWriter();

    StreamedWavWriter (const StreamedWavWriter&) = delete;
    StreamedWavWriter& operator= (const StreamedWavWriter&) = delete;

    /** False once anything has failed; getError() says what. */
    bool isOk() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    /** Appends the first `numFrames` frames of `audio`'s first channels (a mono buffer feeds
        every channel). False, and the writer failed, when the bytes cannot be written or
        would run past the length given at the start. */
    bool append (const juce::AudioBuffer<float>& audio, int numFrames);

    /** Writes what is buffered, corrects the header if fewer frames came than announced and
        renames the file over the target. True only when the target now holds the file. */
    bool finish();

    /** The largest magnitude of any sample appended so far. */
    float getPeak() const noexcept { return peak; }

    /** The samples appended so far that lay beyond full scale and that a 16 or 24-bit file
        holds clipped to it (a 32-bit file keeps every one: 0). */
    juce::int64 getClippedSamples() const noexcept { return clippedSamples; }

    juce::int64 getFramesWritten() const noexcept { return framesWritten; }

    /** The temporary file being written (an invalid File once it is gone or renamed). */
    juce::File getTemporaryFile() const;

private:
    class BufferedStream;

    bool writeFloatHeader (juce::int64 frameCount);
    bool appendFloat (const float* const* channelData, int numFrames);
    bool appendIntegers (const float* const* channelData, int numFrames);
    void failWith (const juce::String& fallback);

    std::unique_ptr<vgk::xmlfile::AtomicFileWriter> file;
    std::unique_ptr<BufferedStream> buffered;            // for 32-bit files
    std::unique_ptr<juce::AudioFormatWriter> encoder;   // for 16 and 24-bit files; owns its stream
    juce::OutputStream* stream = nullptr;               // whichever of the two the bytes go to
    juce::HeapBlock<std::uint32_t> interleaved;         // 32-bit files: one stretch, interleaved
    juce::HeapBlock<int> integers;                      // 16 and 24-bit files: one stretch per channel
    juce::File target;
    double rate = 0.0;
    int channels = 0, bits = 0;
    juce::int64 framesAnnounced = 0, framesWritten = 0, clippedSamples = 0;
    float peak = 0.0f;
    juce::String error;
    bool finished = false;
};
} // namespace vgk::render

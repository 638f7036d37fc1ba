#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace tesselon
{
/** Keeps up to 540 seconds of the player's stereo output in memory and writes it to a 16-bit
    stereo WAV file on request.

    The buffer is allocated and its pages touched in full when the recorder is prepared (two
    channels of (int) (rate x 540) samples), so the audio thread only copies into it and
    starting a recording is immediate. A block that would
    pass the end is dropped whole; recording stays on.

    Threads: `push` runs on the audio thread and neither allocates, locks nor waits: it
    publishes that it is inside through an atomic flag. `prepare` (loader and message threads),
    `start`, `stop` and `saveTo` (message thread) are serialised among themselves by a mutex;
    each first turns recording off and waits for a push under way to end, so the buffer is
    never reallocated or read while the audio thread writes it. A buffer that cannot be
    allocated (or would pass `maximumBytes`) leaves recording unavailable until the next
    successful `prepare`.
*/
class VTOutputRecorder
{
public:
    static constexpr double maximumSeconds = 540.0;

    explicit VTOutputRecorder (std::size_t maximumBytes = std::size_t (2) << 30);

    /** Sets the rate and makes the buffer hold 540 s at it (reallocating when the length
        changes); ends a recording and empties the buffer. False when no buffer could be had:
        recording is then unavailable. */
    bool prepare (double sampleRate);

    /** Begins an empty recording at once (the buffer's pages were touched by prepare);
        false when recording is unavailable. */
    bool start();

    /** Ends the recording (keeping what was recorded) once a push under way has finished. */
    void stop();

    /** Audio thread: appends a block of the output (source channel 0 for a recorder channel
        the device does not have). */
    void push (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Ends the recording and writes what was recorded to the file as a 16-bit stereo WAV, by
        way of a temporary file in the same folder that replaces the target only once it is
        complete. The recording stays in memory. */
    juce::Result saveTo (const juce::File& file);

    bool isRecording() const noexcept { return recording.load(); }
    bool isAvailable() const noexcept { return capacity.load() > 0; }
    int getNumRecordedFrames() const noexcept { return writePosition.load(); }
    int getCapacity() const noexcept { return capacity.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** The recorded samples of a channel (0 or 1); valid until the next prepare. Not while
        recording. */
    const float* getChannel (int channel) const noexcept;

private:
    void endRecordingAndWait() noexcept;

    const std::size_t maximumBytes;
    std::mutex controlMutex;
    std::unique_ptr<float[]> storage; // channel 0, then channel 1
    std::atomic<int> capacity { 0 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> recording { false };
    std::atomic<bool> pushing { false };
    std::atomic<int> writePosition { 0 };

    JUCE_DECLARE_NON_COPYABLE (VTOutputRecorder)
};
} // namespace tesselon

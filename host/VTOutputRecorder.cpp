/*
 * Captures stereo output into one float block allocated ahead of time and writes it out as a WAV
 * file. A successful prepare supplies the block, start opens it to push, and push appends frames
 * by advancing the write position. The control methods hold the mutex, clear the recording flag
 * and wait for the pushing flag to drop before they touch the block, so the audio thread needs no
 * lock.
 */
#include "host/VTOutputRecorder.h"

#include "platform/AtomicFileWriter.h"
#include "platform/ThreadRole.h"
#include "platform/AtomicFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <new>
#include <thread>

namespace tesselon
{
VTOutputRecorder::VTOutputRecorder (std::size_t maximumBytesToUse) : maximumBytes (maximumBytesToUse)
{
}

// The caller holds the control mutex, so no start can turn recording on again during the wait.
// Both flags need the default sequentially consistent order: with release and acquire alone, each
// side could miss the other's store.
void VTOutputRecorder::endRecordingAndWait() noexcept
{
    // Paired with push: either the push sees recording off, or this sees the push inside.
    recording.store (false);
    while (pushing.load())
        std::this_thread::yield();
}

bool VTOutputRecorder::prepare (double rate)
{
    std::lock_guard<std::mutex> lock (controlMutex);
    endRecordingAndWait();
    writePosition.store (0);

    // At 44100 Hz this gives 23,814,000 frames, or 190,512,000 bytes for two channels of 4-byte
    // floats. The limits are checked in double, so an enormous rate is turned away before the cast
    // to int could overflow.
    const double frames = std::isfinite (rate) && rate > 0.0 ? std::floor (rate * maximumSeconds) : 0.0;
    const bool fits = frames >= 1.0 && frames <= (double) std::numeric_limits<int>::max()
                   && frames * 2.0 * sizeof (float) <= (double) maximumBytes;
    const int wanted = fits ? (int) frames : 0;

    sampleRate.store (std::isfinite (rate) && rate > 0.0 ? rate : 44100.0);
    // The same length keeps the block and its touched pages; the old samples stay in it, but the
    // write position of 0 hides them.
    if (wanted == capacity.load() && storage != nullptr)
        return true;

    // The old block goes before the new one is requested, so the two never occupy memory together.
    // Capacity stays 0 on the failing returns below, which makes isAvailable false.
    storage.reset();
    capacity.store (0);
    if (wanted == 0)
        return false;
    storage.reset (new (std::nothrow) float[(std::size_t) wanted * 2]);
    if (storage == nullptr)
        return false;
    // Clearing touches every page once, here, with the module being loaded: the audio thread
    // never takes a first-touch page fault while it records (one per block otherwise, tens
    // of microseconds each on a busy machine), and pressing record costs nothing.
    std::fill (storage.get(), storage.get() + (std::size_t) wanted * 2, 0.0f);
    capacity.store (wanted);
    return true;
}

bool VTOutputRecorder::start()
{
    std::lock_guard<std::mutex> lock (controlMutex);
    endRecordingAndWait();
    writePosition.store (0);
    if (storage == nullptr)
        return false;
    // Only the frames up to the write position are ever read back, so nothing needs clearing.
    recording.store (true);
    return true;
}

void VTOutputRecorder::stop()
{
    std::lock_guard<std::mutex> lock (controlMutex);
    endRecordingAndWait();
}

void VTOutputRecorder::push (const float* const* channels, int numChannels, int numSamples) noexcept
{
    VGK_EXPECT_THREAD (audio);
    // Raised before recording is read: in the other order, a control method could see no push
    // inside and free the block just before the copy.
    pushing.store (true);
    if (recording.load() && channels != nullptr && numChannels > 0 && numSamples > 0)
    {
        const int position = writePosition.load (std::memory_order_relaxed);
        const int room = capacity.load (std::memory_order_relaxed) - position;
        // With 200 frames of room a block of 512 is dropped, yet a later block of 128 would still
        // be stored.
        if (numSamples <= room)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float* source = channels[c < numChannels ? c : 0];
                // Channel 1 starts one full capacity after channel 0, not after the recorded
                // frames, so getChannel must use the same offset.
                float* destination = storage.get() + (std::size_t) c * (std::size_t) capacity.load (std::memory_order_relaxed)
                                   + (std::size_t) position;
                if (source != nullptr)
                    std::copy (source, source + numSamples, destination);
                else
                    std::fill (destination, destination + numSamples, 0.0f);
            }
            // Published after both channels are copied, so a reader that sees the new count also
            // sees its samples.
            writePosition.store (position + numSamples, std::memory_order_release);
        }
    }
    pushing.store (false);
}

const float* VTOutputRecorder::getChannel (int channel) const noexcept
{
    if (storage == nullptr || channel < 0 || channel > 1)
        return nullptr;
    return storage.get() + (std::size_t) channel * (std::size_t) capacity.load();
}

juce::Result VTOutputRecorder::saveTo (const juce::File& file)
{
    std::lock_guard<std::mutex> lock (controlMutex);
    endRecordingAndWait();

    // An empty recording is no error: it yields a WAV file without frames.
    const int frames = storage != nullptr ? writePosition.load() : 0;
    if (file == juce::File() || file.isDirectory())
        return juce::Result::fail ("Cannot write the recording to " + file.getFullPathName());

    vgk::xmlfile::AtomicFileWriter temporary (file);
    {
        auto stream = temporary.createStream();
        if (! temporary.isOk())
            return juce::Result::fail (temporary.getError());
        // On failure the stream still belongs to the local pointer, which deletes it; on success
        // it must be released, or it would be deleted twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate.load(),
                                                    juce::AudioChannelSet::canonicalChannelSet (2), 16, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail ("Cannot write a WAV file at this sample rate");
        stream.release(); // the writer owns it now

        const float* channels[] = { getChannel (0), getChannel (1) };
        if (frames > 0 && ! writer->writeFromFloatArrays (channels, 2, frames))
            return juce::Result::fail (temporary.getError().isNotEmpty() ? temporary.getError()
                                                                          : juce::String ("Writing the recording failed"));
    } // the writer finishes the header, through the checked stream

    if (! temporary.commit())
        return juce::Result::fail (temporary.getError());
    return juce::Result::ok();
}
} // namespace tesselon

#pragma once

#include "fx/BiquadFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <initializer_list>
#include <memory>

/** A tone shelf as the impulse chain renders it: the filter, designed by the caller for the
    response's own sample rate, and the gain it was designed with (so the chain knows when a
    rendering is out of date). */
struct ReverbShelf
{
    BiquadFilter filter;
    float gainDb = 0.0f;
};

/** One impulse response of the reverb with its rendered variants.

    Size and the bass and treble shelves are never applied to the signal: they are rendered
    into working buffers derived from the recorded response, one of which the reverb loads
    into its convolution. Every buffer is two channels of `headroom` zero samples followed by
    the response, so a pre-delay is a matter of where the copy for loading starts.

    Buffers: `recordedImpulse` (the file), `sizedImpulse` (size rule applied),
    `bassImpulse` and `trebleImpulse` (a shelf rendered over the sized or recorded response,
    or over the other shelf's buffer when both are on; `lastShelf` says which holds both).

    Threads: built on the message thread (reading the WAV data), then used by one rendering
    thread at a time (the reverb serialises them with its render lock). Everything here
    allocates or runs for milliseconds: never on the audio thread.
*/
class ReverbImpulseChain
{
public:
    /** Longest user response accepted, in frames (about 24 s at 44.1 kHz). */
    static constexpr int maxFileFrames = 1 << 20;

    /** Reads a WAV image in memory (the built-in responses). */
    ReverbImpulseChain (const void* data, std::size_t sizeInBytes, int headroom);

    /** Reads a WAV file. A path that is not absolute or names no regular file, a file that is
        not a readable WAV, one with other than 1 or 2 channels or another sample size than
        8, 16, 24 or 32 bits, one longer than maxFileFrames, one whose data chunk is cut
        short, one at an implausible sample rate or one that is silent leaves the buffers
        empty (`isLoaded` false, `getError` says why). */
    ReverbImpulseChain (const juce::String& path, int headroom);

    bool isLoaded() const noexcept                  { return recordedImpulse.getNumSamples() > 0; }
    const juce::String& getError() const noexcept   { return error; }

    /** Sets the size in percent and renders `sizedImpulse` (command 2). */
    void setSize (int percent);

    /** Brings the rendered shelves from the applied state to the wanted one. */
    void setShelfFilters (ReverbShelf& bass, bool bassWanted, ReverbShelf& treble, bool trebleWanted);

    /** Renders again the applied shelves after one shelf's gain changed. */
    void toggleShelfFilter (ReverbShelf& bass, ReverbShelf& treble, bool bassChanged);

    /** The buffer that holds the response to load for the applied size and shelves. */
    const juce::AudioBuffer<float>& getSelectedBuffer() const noexcept;

    /** A copy of the selected buffer from `preDelay` samples before the response to its end. */
    juce::AudioBuffer<float> copyForLoading() const;

    /** Frames of the response after the headroom. */
    int getResponseLength() const noexcept { return isLoaded() ? recordedImpulse.getNumSamples() - headroom : 0; }

    juce::AudioBuffer<float> recordedImpulse, bassImpulse, trebleImpulse, sizedImpulse;
    juce::String path;
    float fileSampleRate = 44100.0f;
    int headroom = 0;
    int preDelay = 0;
    int size = 100;
    bool bassApplied = false, trebleApplied = false;
    int lastShelf = 0;

    /** The gains the applied bass and treble renderings were made with. */
    float renderedBassDb = 0.0f, renderedTrebleDb = 0.0f;

private:
    enum Command { bassOn = 0, trebleOn = 1, resize = 2, bassOff = 3, trebleOff = 4 };

    void readFrom (std::unique_ptr<juce::InputStream> stream);
    void apply (std::initializer_list<int> commands, ReverbShelf* bass, ReverbShelf* treble);
    const juce::AudioBuffer<float>& unshelvedSource() const noexcept;
    void filter (ReverbShelf& shelf, const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination);
    void renderSize();

    juce::String error;
};

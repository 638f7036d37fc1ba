#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace vgk::render
{
/** Writes audio as a 32-bit IEEE float WAV file in the form readers expect of float data:
    a "fmt " chunk with the IEEE float format tag and its (empty) extension size, then the
    "fact" chunk that every format other than integer PCM needs, holding the frame count,
    then the interleaved little-endian samples. (The framework writes float files without
    the "fact" chunk; sox in turn warns about float files in the extensible form.)

    Writes to a temporary file beside `out` and renames it over `out`, so a failed write
    never leaves half a file. False, with the reason in `error`, when the file cannot be
    written or would pass the 4 GB a RIFF file can address. Any thread that may block on disk.
*/
bool writeFloatWav (const juce::File& out, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
} // namespace vgk::render

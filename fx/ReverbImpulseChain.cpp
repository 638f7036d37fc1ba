#include "fx/ReverbImpulseChain.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
constexpr double minFileRate = 8000.0;
constexpr double maxFileRate = 384000.0;

/** Walks the RIFF chunks to the "data" chunk: its first byte's position, or -1 when the
    stream is no RIFF/RF64 WAVE image or the walk meets no data chunk within the stream
    (so a chunk claiming more bytes than there are ends it). A bounded number of chunks. */
juce::int64 findDataChunkStart (juce::InputStream& in)
{
    char id[4] {};
    if (! in.setPosition (0) || in.read (id, 4) != 4
        || (std::memcmp (id, "RIFF", 4) != 0 && std::memcmp (id, "RF64", 4) != 0))
        return -1;

    in.readInt();   // the RIFF size, which writers often get wrong
    if (in.read (id, 4) != 4 || std::memcmp (id, "WAVE", 4) != 0)
        return -1;

    const auto total = in.getTotalLength();
    for (int chunk = 0; chunk < 4096; ++chunk)
    {
        if (in.read (id, 4) != 4)
            return -1;
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        const auto start = in.getPosition();
        if (std::memcmp (id, "data", 4) == 0)
            return start;

        const auto next = start + size + (size & 1);
        if (next > total || ! in.setPosition (next))
            return -1;
    }
    return -1;
}
} // namespace

ReverbImpulseChain::ReverbImpulseChain (const void* data, std::size_t sizeInBytes, int headroomSamples)
    : headroom (juce::jmax (0, headroomSamples))
{
    if (data == nullptr || sizeInBytes == 0)
    {
        error = "no data";
        return;
    }

    readFrom (std::make_unique<juce::MemoryInputStream> (data, sizeInBytes, false));
}

ReverbImpulseChain::ReverbImpulseChain (const juce::String& filePath, int headroomSamples)
    : path (filePath), headroom (juce::jmax (0, headroomSamples))
{
    // Only an absolute path to a regular file: no directory, device, pipe or socket, which
    // could block or stream without end.
    if (! juce::File::isAbsolutePath (filePath))
    {
        error = "not an absolute path";
        return;
    }

    std::error_code ec;
    const std::filesystem::path native (filePath.toStdString());
    if (! std::filesystem::is_regular_file (native, ec) || ec)
    {
        error = "not a regular file";
        return;
    }

    auto stream = std::make_unique<juce::FileInputStream> (juce::File (filePath));
    if (! stream->openedOk())
    {
        error = "cannot be opened";
        return;
    }

    readFrom (std::move (stream));
}

void ReverbImpulseChain::readFrom (std::unique_ptr<juce::InputStream> stream)
{
    const auto dataStart = findDataChunkStart (*stream);
    const auto streamLength = stream->getTotalLength();
    if (dataStart < 0 || ! stream->setPosition (0))
    {
        error = "not a WAV file";
        return;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
    {
        error = "not a WAV file";
        return;
    }

    // A response is mono or stereo. Many more channels would also make the framework's
    // reader take zero frames per pass, for ever.
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "unsupported channel count (" + juce::String (reader->numChannels) + "; 1 or 2 are accepted)";
        return;
    }

    const auto bits = reader->bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "unsupported sample format (" + juce::String (bits) + " bits)";
        return;
    }

    const auto frames = reader->lengthInSamples;
    if (frames <= 0)
    {
        error = "no audio";
        return;
    }
    if (frames > maxFileFrames)
    {
        error = "too long";
        return;
    }
    if (! (reader->sampleRate >= minFileRate && reader->sampleRate <= maxFileRate))
    {
        error = "unsupported sample rate";
        return;
    }

    // The reader pads a data chunk cut short with silence; a cut-off file is refused instead.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (bits / 8);
    const auto framesPresent = std::max<juce::int64> (0, streamLength - dataStart) / bytesPerFrame;
    if (framesPresent < frames)
    {
        error = "truncated: the data chunk holds " + juce::String (framesPresent) + " of its "
                + juce::String (frames) + " frames";
        return;
    }

    const int total = headroom + (int) frames;
    juce::AudioBuffer<float> recorded (2, total);
    recorded.clear();
    // A mono file is read into both channels.
    if (! reader->read (&recorded, headroom, (int) frames, 0, true, true))
    {
        error = "read error";
        return;
    }

    // A floating-point file may hold anything: keep only finite samples, and refuse silence
    // (the convolution's normalisation would divide by zero).
    double energy = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* x = recorded.getWritePointer (ch);
        for (int i = headroom; i < total; ++i)
        {
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
            energy += (double) x[i] * x[i];
        }
    }
    if (! (energy > 1.0e-20))
    {
        error = "silent";
        return;
    }

    fileSampleRate = (float) reader->sampleRate;
    recordedImpulse = std::move (recorded);

    // The derived buffers come zeroed from the allocator rather than cleared here: the pages
    // of a shelf or size rendering that is never asked for are then never written, and most
    // instances never ask for one (about 1.5 MB per buffer for the hall).
    for (auto* b : { &bassImpulse, &trebleImpulse, &sizedImpulse })
    {
        if (b->getNumChannels() == 2 && b->getNumSamples() == total)
            b->clear();
        else
        {
            *b = juce::AudioBuffer<float>();
            b->setSize (2, total, false, true, false);
        }
    }
    error.clear();
}

const juce::AudioBuffer<float>& ReverbImpulseChain::unshelvedSource() const noexcept
{
    return size == 100 ? recordedImpulse : sizedImpulse;
}

const juce::AudioBuffer<float>& ReverbImpulseChain::getSelectedBuffer() const noexcept
{
    if (bassApplied && trebleApplied)
    {
        switch (lastShelf)
        {
            case 2:  return bassImpulse;
            case 3:  return trebleImpulse;
            case 1:  return sizedImpulse;
            default: return recordedImpulse;
        }
    }
    if (bassApplied)
        return bassImpulse;
    if (trebleApplied)
        return trebleImpulse;
    return unshelvedSource();
}

juce::AudioBuffer<float> ReverbImpulseChain::copyForLoading() const
{
    const auto& selected = getSelectedBuffer();
    if (selected.getNumSamples() == 0)
        return {};

    const int start = juce::jmax (headroom - juce::jlimit (0, headroom, preDelay), 0);
    const int length = selected.getNumSamples() - start;
    juce::AudioBuffer<float> copy (2, length);
    for (int ch = 0; ch < 2; ++ch)
        copy.copyFrom (ch, 0, selected, ch, start, length);
    return copy;
}

void ReverbImpulseChain::setSize (int percent)
{
    size = percent;
    apply ({ resize }, nullptr, nullptr);
}

void ReverbImpulseChain::setShelfFilters (ReverbShelf& bass, bool bassWanted, ReverbShelf& treble, bool trebleWanted)
{
    const bool both = bassApplied && trebleApplied;

    if (! bassApplied && ! trebleApplied)
    {
        if (bassWanted && trebleWanted)
        {
            apply ({ bassOn, trebleOn }, &bass, &treble);
            lastShelf = 3;
        }
        else if (bassWanted)
            apply ({ bassOn }, &bass, &treble);
        else if (trebleWanted)
            apply ({ trebleOn }, &bass, &treble);
    }
    else if (both)
    {
        if (bassWanted && trebleWanted)
        {
            apply ({ bassOff, trebleOff, bassOn, trebleOn }, &bass, &treble);
            lastShelf = 3;
        }
        else if (bassWanted)
        {
            // The bass buffer holds the bass alone unless it was rendered over the treble.
            apply ({ trebleOff }, &bass, &treble);
            if (lastShelf == 2)
                apply ({ bassOn }, &bass, &treble);
        }
        else if (trebleWanted)
        {
            apply ({ bassOff }, &bass, &treble);
            if (lastShelf == 3)
                apply ({ trebleOn }, &bass, &treble);
        }
        else
            apply ({ bassOff, trebleOff }, &bass, &treble);
    }
    else if (bassApplied)
    {
        if (bassWanted && trebleWanted)
        {
            apply ({ trebleOn }, &bass, &treble);
            lastShelf = 3;
        }
        else if (bassWanted)
            toggleShelfFilter (bass, treble, true);
        else if (trebleWanted)
            apply ({ bassOff, trebleOn }, &bass, &treble);
        else
            apply ({ bassOff }, &bass, &treble);
    }
    else // treble only
    {
        if (bassWanted && trebleWanted)
        {
            apply ({ bassOn }, &bass, &treble);
            lastShelf = 2;
        }
        else if (bassWanted)
            apply ({ trebleOff, bassOn }, &bass, &treble);
        else if (trebleWanted)
            toggleShelfFilter (bass, treble, false);
        else
            apply ({ trebleOff }, &bass, &treble);
    }
}

void ReverbImpulseChain::toggleShelfFilter (ReverbShelf& bass, ReverbShelf& treble, bool bassChanged)
{
    if (bassApplied && trebleApplied)
    {
        // The shelf rendered last needs one pass; the first one a full re-render in the
        // other order, so that the changed shelf ends up on top.
        if (bassChanged)
        {
            if (lastShelf == 2)
                apply ({ bassOn }, &bass, &treble);
            else
            {
                apply ({ bassOff, trebleOff, trebleOn, bassOn }, &bass, &treble);
                lastShelf = 2;
            }
        }
        else
        {
            if (lastShelf == 3)
                apply ({ trebleOn }, &bass, &treble);
            else
            {
                apply ({ bassOff, trebleOff, bassOn, trebleOn }, &bass, &treble);
                lastShelf = 3;
            }
        }
    }
    else if (bassApplied && bassChanged)
        apply ({ bassOn }, &bass, &treble);
    else if (trebleApplied && ! bassChanged)
        apply ({ trebleOn }, &bass, &treble);
}

void ReverbImpulseChain::apply (std::initializer_list<int> commands, ReverbShelf* bass, ReverbShelf* treble)
{
    if (! isLoaded())
        return;

    for (const int command : commands)
    {
        switch (command)
        {
            case bassOn:
                jassert (bass != nullptr);
                filter (*bass, trebleApplied ? trebleImpulse : unshelvedSource(), bassImpulse);
                renderedBassDb = bass->gainDb;
                bassApplied = true;
                break;

            case trebleOn:
                jassert (treble != nullptr);
                filter (*treble, bassApplied ? bassImpulse : unshelvedSource(), trebleImpulse);
                renderedTrebleDb = treble->gainDb;
                trebleApplied = true;
                break;

            case resize:
                renderSize();
                break;

            case bassOff:
                bassApplied = false;
                break;

            case trebleOff:
                trebleApplied = false;
                break;

            default:
                break;
        }
    }
}

void ReverbImpulseChain::filter (ReverbShelf& shelf, const juce::AudioBuffer<float>& source,
                                 juce::AudioBuffer<float>& destination)
{
    const auto length = (size_t) getResponseLength();
    const juce::dsp::AudioBlock<const float> in = juce::dsp::AudioBlock<const float> (source).getSubBlock ((size_t) headroom, length);
    juce::dsp::AudioBlock<float> out = juce::dsp::AudioBlock<float> (destination).getSubBlock ((size_t) headroom, length);
    shelf.filter.reset();
    shelf.filter.processBlock (in, out);
}

void ReverbImpulseChain::renderSize()
{
    const int n = getResponseLength();
    const float tailGain = std::pow (10.0f, -24.0f / 20.0f); // B = -24 dB
    const float raiseGain = std::pow (10.0f, 12.0f / 20.0f); // A = +12 dB
    const auto s = (float) size;

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* src = recordedImpulse.getReadPointer (ch, headroom);
        float* dst = sizedImpulse.getWritePointer (ch, headroom);

        if (size == 100 || n < 2)
        {
            juce::FloatVectorOperations::copy (dst, src, n);
        }
        else if (size < 75)
        {
            // The first part keeps its level (a slight rise), the rest drops to -24 dB.
            const int a = juce::jlimit (2, n - 1, (int) ((s * 0.95f / 75.0f + 0.05f) * (float) n));
            const float step = tailGain / (float) (a - 1);
            for (int i = 0; i < a; ++i)
                dst[i] = src[i] * (1.0f + step * (float) i);
            for (int i = a; i < n; ++i)
                dst[i] = src[i] * tailGain;
        }
        else
        {
            const float end = size < 100 ? (100.0f - s) * tailGain / 25.0f
                                         : (s - 100.0f) * raiseGain / 50.0f;
            const float step = end / (float) (n - 1);
            for (int i = 0; i < n; ++i)
                dst[i] = src[i] * (1.0f + step * (float) i);
        }
    }
}

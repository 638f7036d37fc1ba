// Export of the riff: the standard MIDI file of its sequence, or the sequence rendered offline
// through the instrument into a 24-bit stereo WAV file.

#include "riff/VTRiffer.h"

#include "engine/VTInstrumentAPI.h"
#include "platform/XmlContentFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace
{
constexpr int wavBlockSamples = 8192;   // rendered and written a block at a time
}

juce::String VTRiffer::exportFileOfKind (int kind)
{
    switch (kind)
    {
        case 0:  return exportFile();
        case 1:  return exportWavFile();
        default: return {};
    }
}

juce::String VTRiffer::exportWavFile()
{
    auto* processor = links.processor;
    if (processor == nullptr)
        return {};
    const auto target = prepareExportTarget (makeSafeFileName (riff.name, "Riff"), ".wav");
    if (target == juce::File())
        return {};

    double rate = processor->getRenderSampleRate();
    if (! (rate > 0.0))
        rate = 44100.0;
    const double riffTempo = getRiffTempo() > 0.0f ? (double) getRiffTempo() : 120.0;
    const double riffBeatsPerSample = riffTempo / 60.0 / rate;
    const int endTick = getLengthTicks();
    const auto totalSamples = (juce::int64) ((double) endTick / 480.0 / riffBeatsPerSample + 1.0);

    std::vector<TimedMessage> events;
    collectSortedEvents (events);

    // The whole render goes to a temporary file beside the target, renamed over it at the end:
    // a failed export leaves no half-written file under the exported name.
    vgk::xmlfile::AtomicFileWriter temporary (target);
    {
        auto stream = temporary.createStream();
        if (! temporary.isOk())
            return {};
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();   // the writer owns the stream now

        juce::AudioBuffer<float> block (2, wavBlockSamples);
        juce::MidiBuffer midi;
        size_t next = 0;
        for (juce::int64 start = 0; start < totalSamples; start += wavBlockSamples)
        {
            const int length = (int) std::min<juce::int64> (wavBlockSamples, totalSamples - start);
            block.setSize (2, length, false, false, true);
            block.clear();
            midi.clear();
            for (; next < events.size(); ++next)
            {
                const double tick = events[next].getTime();
                if (tick >= endTick)
                {
                    next = events.size();
                    break;
                }
                const auto sample = std::max ((juce::int64) 0, (juce::int64) (tick / 480.0 / riffBeatsPerSample));
                if (sample >= start + length)
                    break;
                midi.addEvent (events[next].message, (int) std::max ((juce::int64) 0, sample - start));
            }
            processor->renderMidiBuffer (block, midi);
            if (! writer->writeFromAudioSampleBuffer (block, 0, length))
                return {};
        }
    }   // the writer finishes the header here, through the checked stream
    if (! temporary.commit())
        return {};
    return target.getFullPathName();
}

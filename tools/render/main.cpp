// vgk_render: plays a standard MIDI file into a built VGK3 module (VST3 or VST2) offline,
// through the framework's plug-in hosting, and writes the result as a WAV file as it renders
// (the memory it takes does not grow with the length of the render).
//
//   vgk_render --plugin MODULE --midi FILE.mid --out FILE.wav
//              [--rate 48000] [--block 512] [--tail 3] [--bits 24] [--tempo BPM]
//
// The host transport plays from the start at the file's first tempo and metre; --tempo
// plays the file at another tempo instead (its notes move with it, so tempo-synchronised
// generators and effects stay in time).
// The render starts with the first block, the moment the module is created: the host's
// non-realtime mode tells the instrument that nobody listens as it happens, so a block that
// arrives while its sample library still loads waits for the load and then plays as if the
// library had been there all along.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "platform/StuckChildren.h"
#include "ModuleDescription.h"
#include "PartialFileRemoval.h"
#include "StreamedWavWriter.h"
#include "tools/common/CommandLine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
struct Options
{
    juce::String plugin, midi, out;
    double rate = 48000.0;
    int block = 512;
    double tailSeconds = 3.0;
    int bits = 24;
    double tempo = 0.0;   // 0: the file's own
};

int fail (const juce::String& message)
{
    std::fprintf (stderr, "vgk_render: %s\n", message.toRawUTF8());
    return 1;
}

constexpr const char* usage =
    "usage: vgk_render --plugin MODULE(.vst3|.so) --midi FILE.mid --out FILE.wav\n"
    "                  [--rate HZ] [--block FRAMES] [--tail SECONDS] [--bits 16|24|32]\n"
    "                  [--tempo BPM]\n"
    "\n"
    "Plays a standard MIDI file into a VGK3 module offline and writes the result as a WAV file\n"
    "(--bits 32: 32-bit float). Defaults: --rate 48000 --block 512 --tail 3 --bits 24;\n"
    "--tempo replaces the file's own tempo.\n"
    "  -h, --help   print this help\n";

/** Reads the options into o; the mistake, if any, into line.error. */
void parse (int argc, char** argv, vgk::cli::CommandLine& line, Options& o)
{
    line = vgk::cli::parseCommandLine (argc, argv, { { "--plugin", true }, { "--midi", true }, { "--out", true },
                                                     { "--rate", true }, { "--block", true }, { "--tail", true },
                                                     { "--bits", true }, { "--tempo", true } });
    if (! line.error.empty())
        return;

    o.plugin = line.value ("--plugin");
    o.midi = line.value ("--midi");
    o.out = line.value ("--out");
    const auto number = [&line] (const char* name, double fallback)
    {
        double value = fallback;
        if (line.has (name) && ! vgk::cli::parseNumber (line.value (name), value))
            line.error = std::string (name) + " needs a number";
        return value;
    };
    const auto whole = [] (double value) { return std::isfinite (value) ? (int) juce::jlimit (-1.0e6, 1.0e6, value) : -1; };
    o.rate = number ("--rate", o.rate);
    o.block = whole (number ("--block", o.block));
    o.tailSeconds = number ("--tail", o.tailSeconds);
    o.bits = whole (number ("--bits", o.bits));
    o.tempo = number ("--tempo", o.tempo);
    if (! line.error.empty())
        return;

    juce::String error;
    if (o.plugin.isEmpty() || o.midi.isEmpty() || o.out.isEmpty())
        error = "--plugin, --midi and --out are required";
    else if (! (o.rate >= 8000.0 && o.rate <= 384000.0))
        error = "the sample rate must lie between 8000 and 384000 Hz";
    else if (o.block < 1 || o.block > 16384)
        error = "the block size must lie between 1 and 16384 frames";
    else if (! (o.tailSeconds >= 0.0 && o.tailSeconds <= 60.0))
        error = "the tail must lie between 0 and 60 seconds";
    else if (o.tempo != 0.0 && ! (o.tempo >= 10.0 && o.tempo <= 400.0))
        error = "the tempo must lie between 10 and 400 beats per minute";
    else if (o.bits != 16 && o.bits != 24 && o.bits != 32)
        error = "the bit depth must be 16, 24 or 32";
    line.error = error.toStdString();
}

/** The transport an offline render reports: playing from the start, at the file's first
    tempo and metre. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double rateToUse, double bpmToUse, int num, int den)
        : rate (rateToUse), bpm (bpmToUse), numerator (num), denominator (den) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / rate);
        info.setPpqPosition ((double) samplePosition / rate * bpm / 60.0);
        info.setIsPlaying (true);
        return info;
    }

    juce::int64 samplePosition = 0;

private:
    double rate, bpm;
    int numerator, denominator;
};

struct Performance
{
    juce::MidiMessageSequence events;   // timestamps in seconds, channel events only
    double bpm = 120.0;
    int numerator = 4, denominator = 4;
    double lengthSeconds = 0.0;
};

bool readPerformance (const juce::File& file, double tempo, Performance& p, juce::String& error)
{
    constexpr juce::int64 maximumMidiBytes = 32 * 1024 * 1024;

    if (! file.existsAsFile())
    {
        error = "no MIDI file at " + file.getFullPathName();
        return false;
    }
    if (file.getSize() > maximumMidiBytes)
    {
        error = "the MIDI file is larger than 32 MB: " + file.getFullPathName();
        return false;
    }

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    int type = 0;
    if (! in.openedOk() || ! midi.readFrom (in, true, &type) || midi.getNumTracks() == 0 || midi.getTimeFormat() == 0)
    {
        error = "not a standard MIDI file (or damaged): " + file.getFullPathName();
        return false;
    }

    bool tempoFound = false, metreFound = false;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* e : *midi.getTrack (t))
        {
            const auto& m = e->message;
            if (m.isTempoMetaEvent() && ! tempoFound)
            {
                const double seconds = m.getTempoSecondsPerQuarterNote();
                if (seconds > 0.0)
                    p.bpm = 60.0 / seconds;
                tempoFound = true;
            }
            else if (m.isTimeSignatureMetaEvent() && ! metreFound)
            {
                m.getTimeSignatureInfo (p.numerator, p.denominator);
                metreFound = true;
            }
        }
    }

    if (tempo > 0.0 && midi.getTimeFormat() > 0)   // SMPTE-timed files keep their own timing
    {
        // One tempo for the whole file: its own tempo changes give way to it.
        juce::MidiFile retimed;
        retimed.setTicksPerQuarterNote (midi.getTimeFormat());
        juce::MidiMessageSequence tempoTrack;
        tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::round (60000000.0 / tempo)), 0.0);
        retimed.addTrack (tempoTrack);
        for (int t = 0; t < midi.getNumTracks(); ++t)
        {
            juce::MidiMessageSequence track (*midi.getTrack (t));
            for (int i = track.getNumEvents(); --i >= 0;)
                if (track.getEventPointer (i)->message.isTempoMetaEvent())
                    track.deleteEvent (i, false);
            retimed.addTrack (track);
        }
        midi = retimed;
        p.bpm = tempo;
    }

    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (! e->message.isMetaEvent() && ! e->message.isSysEx())
                p.events.addEvent (e->message);

    p.events.sort();
    p.lengthSeconds = p.events.getNumEvents() > 0 ? p.events.getEndTime() : 0.0;
    if (p.events.getNumEvents() == 0)
    {
        error = "the MIDI file holds no notes or controllers: " + file.getFullPathName();
        return false;
    }
    if (p.lengthSeconds > 3600.0)
    {
        error = "the MIDI file lasts more than an hour";
        return false;
    }
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> loadModule (const juce::File& module, double rate, int block, juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (module.getFileExtension().equalsIgnoreCase (".vst3"))
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (module.getFileExtension().equalsIgnoreCase (".so"))
        format = std::make_unique<juce::VSTPluginFormat>();
    else
    {
        error = "a module is a .vst3 bundle or a VST2 .so file: " + module.getFullPathName();
        return nullptr;
    }

    if (! module.exists())
    {
        error = "no plug-in module at " + module.getFullPathName();
        return nullptr;
    }

    // The module describes its instrument without building it; only a module whose factory
    // cannot be read that way is scanned (which builds an instance of it to count its channels).
    juce::PluginDescription description;
    juce::DynamicLibrary library;
    juce::String describeError;
    if (! vgk::render::describeModule (module, description, library, describeError))
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, module.getFullPathName());
        if (found.isEmpty())
        {
            error = "no plug-in found in " + module.getFullPathName() + " (" + describeError + ")";
            return nullptr;
        }
        description = *found[0];
    }

    auto instance = format->createInstanceFromDescription (description, rate, block, error);
    if (instance == nullptr && error.isEmpty())
        error = "the module would not create an instance";
    return instance;
}

int run (const Options& o)
{
    const juce::File module = juce::File::getCurrentWorkingDirectory().getChildFile (o.plugin);
    const juce::File midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (o.midi);
    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (o.out);

    juce::String error;
    Performance performance;
    if (! readPerformance (midiFile, o.tempo, performance, error))
        return fail (error);

    // The output must be writable, and the render fit in a file of its kind, before minutes
    // of rendering are spent.
    if (! outFile.getParentDirectory().isDirectory() || ! outFile.getParentDirectory().hasWriteAccess()
        || (outFile.exists() && (outFile.isDirectory() || ! outFile.hasWriteAccess())))
        return fail ("cannot write the output file " + outFile.getFullPathName());

    constexpr int outputChannels = 2;
    const auto totalFrames = (juce::int64) std::ceil ((performance.lengthSeconds + o.tailSeconds) * o.rate);
    if (const auto refusal = vgk::render::StreamedWavWriter::checkSettings (o.rate, outputChannels, o.bits, totalFrames);
        refusal.isNotEmpty())
        return fail (refusal);

    auto instance = loadModule (module, o.rate, o.block, error);
    if (instance == nullptr)
        return fail (error);

    instance->setNonRealtime (true);
    instance->prepareToPlay (o.rate, o.block);

    RenderPlayHead playHead (o.rate, performance.bpm, performance.numerator, performance.denominator);
    instance->setPlayHead (&playHead);

    // The file is written as the render goes: a temporary file beside the output, renamed
    // over it at the end, and removed when the render fails or is interrupted.
    vgk::render::PartialFileRemoval removal;
    removal.opening();
    vgk::render::StreamedWavWriter wav (outFile, o.rate, outputChannels, o.bits, totalFrames);
    removal.watch (wav.getTemporaryFile());
    if (! wav.isOk())
        return fail (wav.getError());

    const int channels = juce::jmax (outputChannels, instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, o.block);
    juce::MidiBuffer midi;

    const bool showProgress = totalFrames > (juce::int64) (10.0 * o.rate);
    // The clock is read about every 50 ms of audio, not every block: at small blocks, reading
    // it each time costs more than the rest of the tool's own work for the block.
    const juce::int64 clockEvery = juce::jmax ((juce::int64) 1, (juce::int64) (0.05 * o.rate) / o.block);
    juce::int64 blocksDone = 0;
    const auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    bool progressShown = false;
    int nextEvent = 0;

    for (juce::int64 frame = 0; frame < totalFrames; frame += o.block)
    {
        const int n = (int) juce::jmin ((juce::int64) o.block, totalFrames - frame);
        if (n != buffer.getNumSamples())
            buffer.setSize (channels, n, false, false, true);

        const double blockEnd = (double) (frame + n) / o.rate;
        while (nextEvent < performance.events.getNumEvents())
        {
            const auto& m = performance.events.getEventPointer (nextEvent)->message;
            if (m.getTimeStamp() >= blockEnd)
                break;
            const int offset = juce::jlimit (0, n - 1, (int) (m.getTimeStamp() * o.rate - (double) frame));
            midi.addEvent (m, offset);
            ++nextEvent;
        }

        playHead.samplePosition = frame;
        buffer.clear();
        instance->processBlock (buffer, midi);
        midi.clear();

        if (! wav.append (buffer, n))
            break;   // the disk took no more: no point rendering on

        if (! showProgress || ++blocksDone % clockEvery != 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double> (now - lastProgress).count() > 0.5)
        {
            lastProgress = now;
            progressShown = true;
            std::fprintf (stderr, "\rrendering %3d%%  (%.1f of %.1f s)", (int) (100 * frame / totalFrames),
                          (double) frame / o.rate, (double) totalFrames / o.rate);
            std::fflush (stderr);
        }
    }

    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    if (! wav.isOk())
    {
        if (progressShown)
            std::fprintf (stderr, "\n");
        return fail (wav.getError());
    }
    if (showProgress)
        std::fprintf (stderr, "\rrendering 100%%  (%.1f of %.1f s)\n", (double) totalFrames / o.rate, (double) totalFrames / o.rate);

    instance->releaseResources();
    instance.reset();

    if (! wav.finish())
        return fail (wav.getError());
    removal.watch ({});

    const float peak = wav.getPeak();
    if (peak < 1.0e-5f)
        std::fprintf (stderr, "vgk_render: warning: the instrument stayed silent (is its sample library installed?)\n");
    if (wav.getClippedSamples() > 0)
        std::fprintf (stderr, "vgk_render: warning: %lld samples beyond full scale were clipped in the %d-bit file (--bits 32 keeps them)\n",
                      (long long) wav.getClippedSamples(), o.bits);
    std::printf ("rendered %.1f s at %.0f Hz, %d-frame blocks, in %.1f s (%.1fx real time); peak %.1f dBFS\n",
                 (double) totalFrames / o.rate, o.rate, o.block, seconds,
                 seconds > 0 ? ((double) totalFrames / o.rate) / seconds : 0.0,
                 juce::Decibels::gainToDecibels (peak, -120.0f));
    std::printf ("wrote %s\n", outFile.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

#if defined(__SANITIZE_THREAD__)
// A hosted module's thread-local storage is freed by glibc from the thread that next reuses
// an exited thread's stack, an order the sanitizer cannot see.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __tsan_default_suppressions()
{
    return "race:_dl_deallocate_tls\n";
}
#endif

int main (int argc, char** argv)
{
    Options options;
    vgk::cli::CommandLine line;
    parse (argc, argv, line, options);
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_render", usage); code >= 0)
        return code;

    int code = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        code = run (options);
    }
    vgk::platform::endChildrenStuckBeforeTheirExec();
    return code;
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/VGKConfigurator.h"

#include <cstdint>

class VTSamplerEngine;

/** The narrow faces through which the processor reaches the subsystems it owns but which are
    built elsewhere: the effects module, the preset managers, the strummer's chord bank and
    strum patterns, the tab player, the riff player and the disk-streaming thread.

    Each face carries only what the processor itself calls; tests hand the processor fakes
    of them. The preset faces are the instance's preset libraries (VGKPresetLinks.h).
*/

/** The effects module as the processor and the configurator's output stage see it.
    Audio thread: everything of VGKOutputEffects and setDelayTempo. Message thread: prepare. */
class VGKEffectsModule : public VGKOutputEffects
{
public:
    /** Sample-rate dependent set-up of the chain: at 44100 Hz when useDefaultRate, else at
        the engine's current rate. */
    virtual void prepare (bool useDefaultRate) = 0;

    /** The largest block the engine hands the chain per call while the host keeps its
        buffer size (engine frames), taken into account from the next prepare; effects that
        work in partitions size them to it. Message thread. */
    virtual void setExpectedBlockSize (int) {}

    /** Host tempo and metre; the echo follows them while its tempo sync is on (audio
        thread, no allocation). */
    virtual void setDelayTempo (double bpm, int denominator) noexcept = 0;
};

/** One preset library (global presets, chord presets, pattern presets) as construction and
    the state files use it; the instance's preset libraries (presets/VTPresetManager.h) stand
    behind it. Message thread only. */
class VGKPresetLibrary
{
public:
    virtual ~VGKPresetLibrary() = default;

    /** Loads a preset file of this library's kind; false when it cannot. */
    virtual bool loadPresetFile (const juce::String& path) = 0;

    /** Makes the entry with this full path (ignoring letter case) the current preset; no
        change when there is no such entry. */
    virtual void selectPresetByPath (const juce::String& path, bool notify) = 0;

    /** The text after the "." of this library's preset file names (the first extension). */
    virtual juce::String getFileExtension() const = 0;

    /** Name of the current preset. */
    virtual juce::String getCurrentPresetName() const = 0;
    virtual void setCurrentPresetName (const juce::String& name) = 0;
};

/** The strummer's content: chord banks, strum-pattern slots and the step sequencer's pattern.
    Message thread. */
class VGKStrummerContent
{
public:
    virtual ~VGKStrummerContent() = default;

    /** Loads the chord bank at path; false when it cannot. */
    virtual bool loadChordBank (const juce::String& path) = 0;

    /** Loads the strum pattern file of one slot (0..7); false when it cannot. */
    virtual bool loadPatternSlot (int slot, const juce::String& path) = 0;

    /** The step sequencer takes the pattern of the current slot. */
    virtual void commitPattern() = 0;
};

/** The tab player's transport as block processing and construction use it.
    hasSong and loadTabFile on the message thread; the rest on the audio thread without
    allocation. */
class VGKTabTransport
{
public:
    virtual ~VGKTabTransport() = default;
    virtual bool hasSong() const = 0;
    virtual bool loadTabFile (const juce::String& path) = 0;
    virtual void jumpTo (int bar, int beat) noexcept = 0;
    /** Locates the tab to a position in bars; true when it located. */
    virtual bool seekToPosition (double bars) noexcept = 0;
};

/** The riff player as block processing drives it from the host transport.
    Audio thread only, no allocation. */
class VGKRiffTransport
{
public:
    virtual ~VGKRiffTransport() = default;
    virtual bool isRunning() const noexcept = 0;
    virtual bool isHostDriven() const noexcept = 0;
    /** Clears the play request and the host-driven flag and brings the player to rest. */
    virtual void stopFromHost() noexcept = 0;
    /** Length of the riff's message sequence in ticks (480 per quarter note). */
    virtual std::int64_t getSequenceLength() const noexcept = 0;
    /** Moves the player to a tick: chases notes, releases sounding ones. */
    virtual void locate (std::int64_t tick) noexcept = 0;
    /** Starts the player as a host-driven generator at tick. */
    virtual void startFromHost (std::int64_t tick) noexcept = 0;
    /** Writes the events between two tick positions into midi, with sample offsets from
        beatsPerSample. */
    virtual void writeEvents (double fromTick, double toTick, double beatsPerSample,
                              juce::MidiBuffer& midi) noexcept = 0;
};

/** The process-wide disk-streaming thread as the processor uses it: engines register and
    unregister, and the loader pauses it while an instrument loads. Any thread. */
class VGKStreamingService
{
public:
    virtual ~VGKStreamingService() = default;
    virtual void queueRegister (VTSamplerEngine* engine) = 0;
    virtual void queueUnregister (VTSamplerEngine* engine) = 0;
    virtual int getRegisteredEngineCount() const = 0;
    virtual void setPaused (bool paused) = 0;
    virtual bool isPaused() const = 0;
};

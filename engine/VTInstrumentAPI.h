#pragma once

#include "engine/VTMidiKeyboardState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class VTAutomationControl;

/** The instrument as its models and players see it: the few operations through which the
    riff and tab players, the control module and the exporters act on the instrument, with no
    knowledge of the plug-in framework's processor or of any window. The plug-in's processor
    implements it (through VTPluginExtAPI), so code written against it builds and runs
    without the GUI framework.

    Threads: setParameterFromSource and setParameterNotifying run on the caller's thread
    (message thread or audio thread) and must be safe on both; setInstrumentDirectory,
    saveStateToFile and loadStateFromFile on the message thread; renderMidiBuffer on the
    exporter's thread, excluding the host's processing for its whole duration;
    getRenderSampleRate and hasActiveEditor on any thread (they read, and never wait).
*/
class VTInstrumentAPI
{
public:
    virtual ~VTInstrumentAPI() = default;

    /** Applies a parameter value (index 0..331, others ignored) and refreshes every bound
        control except `source`. */
    virtual void setParameterFromSource (int index, float value, VTAutomationControl* source) = 0;

    /** Applies a parameter value (index 0..331, others ignored); `notify` marks the change
        as the user's (it may modify the preset state). */
    virtual void setParameterNotifying (int index, float value, bool notify) = 0;

    /** Changes the sample-library folder; false when refused. */
    virtual bool setInstrumentDirectory (const juce::String& folder) = 0;

    virtual void saveStateToFile (const juce::String& path) = 0;
    virtual bool loadStateFromFile (const juce::String& path) = 0;

    /** Suspends (true) or resumes (false) processing under the callback lock. */
    virtual void setRenderBusy (bool busy) = 0;

    /** True while the host renders offline. */
    virtual bool getSecondaryFlag() = 0;

    /** Renders a MIDI stream into the audio buffer offline, excluding host processing. */
    virtual void renderMidiBuffer (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) = 0;

    /** The rate the instrument renders at: the host's once it has prepared the instrument,
        else `hostSampleRate`. */
    virtual double getRenderSampleRate() const noexcept = 0;

    /** Whether an editor of the instrument is open. */
    virtual bool hasActiveEditor() const noexcept = 0;

    /** The keyboard state the on-screen keyboard and the processor share (null until the
        product's processor hands one over). */
    VTMidiKeyboardState* getKeyboardState() const noexcept { return keyboardState.get(); }

    /** The host's sample rate as an integer value: 44100 until the first prepareToPlay. */
    double hostSampleRate = 44100.0;

protected:
    std::unique_ptr<VTMidiKeyboardState> keyboardState;
};

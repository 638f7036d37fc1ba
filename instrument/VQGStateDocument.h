#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class VQGParameterList;

/** The whole per-instance state of the instrument as one XML document (root "VQG_STATE"):
    every stored parameter, the MIDI controller assignments, the chord bank, the eight strum
    patterns, the riff, the tab, tuning and content paths, the sample library's instrument
    name and the riff metronome. The host project keeps it (the processor wraps it in its
    state chunk); state files and global presets hold the same document.

    The processor owns one, next to its parameter list, and calls `createStateXml` from
    getStateInformation and `restoreState` from setStateInformation (after its loader thread
    has ended). The parts of a restore that belong to the processor and to players not
    owned by the list go through `hooks`; each has a sound default, so a document round trip
    works with the list alone.

    Threads: message thread only (both operations read and write files' paths, build XML and
    change many parameters).
*/
class VQGStateDocument
{
public:
    static constexpr const char* rootTag = "VQG_STATE";
    static constexpr const char* version = "4.1.0";

    /** The names of the riff metronome sounds, in index order. */
    static const juce::StringArray& metronomeSoundNames();

    struct Hooks
    {
        /** Reloads the instrument tuning for an instrument name (the processor's loadTuning
            with releasePrevious true); may start the loader thread, which holds a
            suspension of its own until it ends. Default: nothing. */
        std::function<void (const juce::String& instrumentName, bool releasePrevious)> loadTuning;

        /** Suspends (true) or resumes (false) audio processing; called once each per
            restore (suspensions count). Default: the processor's setRenderBusy, when the
            list has a processor. */
        std::function<void (bool suspended)> setProcessingSuspended;

        /** A value the host set for a parameter that has not been applied yet (it waits for
            a load or restore to end): the state written meanwhile holds it, as the host
            expects. Default: none waits. */
        std::function<bool (int index, float& value)> waitingHostValue;

        /** The instrument name the engine has loaded. Default: the engine's name. */
        std::function<juce::String()> getInstrumentName;

        /** Holds (true) and releases (false) the equaliser's and reverb's immediate updates
            around the parameter changes of a restore. Default: the effects module's
            begin / end of a state restore. */
        std::function<void (bool hold)> holdEffects;

        /** The tab player loads a tab file; false keeps the current tab. Default: accepts
            an existing file. */
        std::function<bool (const juce::String& path)> loadTab;

        /** Riff player: stop playback before a restore; build the current riff's element
            (root "Riff"); load a riff element (null: an empty riff); set the metronome sound
            and velocity. Defaults keep the last restored riff element, so it survives a
            round trip. */
        std::function<void()> stopRiffPlayer;
        std::function<std::unique_ptr<juce::XmlElement>()> createRiffElement;
        std::function<void (const juce::XmlElement* riff)> loadRiff;
        std::function<void (int sound, int velocity)> setRiffMetronome;

        /** The global preset manager's current preset name (the root's "Name"). Default:
            the list's `currentPresetName`. */
        std::function<juce::String()> getPresetName;
        std::function<void (const juce::String&)> setPresetName;

        /** The global preset manager's folder. Default: the presets content folder. */
        std::function<juce::String()> getPresetDirectory;
    };

    explicit VQGStateDocument (VQGParameterList& list);

    /** A new document of the current state, owned by the caller. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** Applies a document. A root that is not "VQG_STATE", or that has no "DBName" child
        naming a plain instrument name, is refused and nothing changes (false). Paths are
        taken only when they name existing files or folders; names that become file names
        are cleaned; IDs outside their ranges are ignored. */
    bool restoreState (const juce::XmlElement& root);

    /** The current riff's file path, name and extension as the state document writes them
        (the riff player keeps them up to date). */
    juce::String riffFilePath, riffName { "Untitled" }, riffExtension { ".griff" };

    Hooks hooks;

private:
    VQGParameterList& list;
    std::unique_ptr<juce::XmlElement> lastRiff;

    // The steps of restoreState: the set-up before the children, one function per child
    // element, and the end (the riff last).
    void setProcessingSuspended (bool suspended);
    void beginRestore (const juce::XmlElement& root, const juce::String& dbName);
    void restoreRiffPath (const juce::XmlElement& child);
    void restoreChordPath (const juce::XmlElement& child);
    void restoreChords (const juce::XmlElement& child);
    void restorePatternPath (const juce::XmlElement& child);
    void restorePattern (const juce::XmlElement& child);
    void restoreTabPath (const juce::XmlElement& child);
    void restoreLayer (const juce::XmlElement& child);
    void restoreControl (const juce::XmlElement& child);
    void restoreParameter (const juce::XmlElement& child);
    void endRestore (const juce::XmlElement* riffElement);
    void restoreRiff (const juce::XmlElement* riffElement);

    JUCE_DECLARE_NON_COPYABLE (VQGStateDocument)
};

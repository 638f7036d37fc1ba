#pragma once

#include "host/ModuleLoader.h"
#include "host/PluginEditorPanel.h"
#include "host/SettingsFileGuard.h"
#include "host/VTPluginManager.h"
#include "host/VTPluginProcessorPlayer.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace tesselon
{
/** The content of Tesselon's main window and the owner of everything the host does: the module
    scanner, the player with its recorder, the audio device manager, the host's small settings
    file ("audioSetup", "BPM"), the module loader and the editor panel. The windows' own
    children (strip, browser, product panel, keyboard, settings page) are handed in through
    `setChild` and laid out here.

    Loading a module: only a module of the last scan loads. The "loader" thread checks the
    file again and opens it on trial in the probe program (ModuleLoader); a 100 ms timer waits
    for its verdict. Then the framework creates the instance asynchronously on the message
    thread, the player gets it, and its editor goes into the editor panel. A request while a
    load runs replaces any request still waiting and runs after the load. A failed load shows
    "Couldn't create plugin" with the module's name and the reason; the host keeps running.

    Threads: message thread only, apart from what the classes it owns do on their threads (the
    loader, the scan, the audio device calling the player). The destructor cancels a load
    under way (the probe is killed) and returns promptly; a creation message still queued
    then finds nobody and its instance is deleted.
*/
class VTHostMainComponent : public juce::Component,
                            public juce::DragAndDropTarget,
                            public juce::DragAndDropContainer,
                            private juce::ChangeListener,
                            private juce::Timer
{
public:
    struct Options
    {
        /** The application settings that hold the known-module list; may be null. */
        juce::ApplicationProperties* applicationSettings = nullptr;
        /** The probe program; empty: "tesselon_probe" beside the running program. */
        juce::File probeProgram;
        int probeTimeLimitMilliseconds = 15000;
        /** Starts the first scan at the end of construction (tests may scan themselves). */
        bool scanAtStart = true;
        /** How long letting go of a module waits for its audio callback to return; a module
            that takes longer has stopped answering and is abandoned. */
        int moduleAnswerLimitMilliseconds = 3000;
    };

    explicit VTHostMainComponent (Options options);
    ~VTHostMainComponent() override;

    //==============================================================================
    /** The windows' children, laid out by this component and destroyed in reverse order of
        kind before the editor panel. */
    enum class Child
    {
        menuBar,
        browser,
        productPanel,
        keyboard,
        settingsPage
    };

    void setChild (Child kind, std::unique_ptr<juce::Component> child);
    juce::Component* getChild (Child kind) const noexcept { return children[(size_t) kind].get(); }

    //==============================================================================
    // Size and layout

    juce::Point<int> getMinimumContentSize() const noexcept { return { minimumWidth, minimumHeight }; }
    juce::Point<int> getTargetContentSize() const noexcept { return { targetWidth, targetHeight }; }
    int getMaximumContentWidth() const noexcept { return maxWidth; }

    /** Recomputes the target and minimum sizes from the editor and the visible panels; when a
        module editor is shown and the window may follow, calls `onSizeChanged`. */
    void updateSize();

    /** Gives a shown editor the window's scale (`getScale`). */
    void applyEditorScale();

    /** Set by the window to its refit. */
    std::function<void()> onSizeChanged;
    /** The window's scale; 1 when not set. */
    std::function<double()> getScale;
    /** May the window follow a new size now (not full screen, not minimised)? True when not set. */
    std::function<bool()> windowMayFollow;

    /** 0: the editor panel; 1: the settings page. */
    void showPage (int index);
    int getCurrentPage() const noexcept { return currentPage; }
    void toggleBrowser();
    void toggleInfoAndKeyboard();

    void resized() override;
    void paint (juce::Graphics&) override {}

    //==============================================================================
    // Modules

    /** Loads the module at `path` (a path of the last scan). False when the path is not one;
        true when the load starts or waits for the one under way. `showEditorPage`: the end
        of the load shows the editor page. */
    bool requestModuleLoad (const juce::String& path, bool showEditorPage = true);

    /** True from a load request until its module runs or its failure is reported. */
    bool isLoading() const noexcept { return stage != Stage::idle; }
    /** The 100 ms poll for the loader's verdict: runs only while a file is being checked,
        so an idle host runs no timer. */
    bool isPollingForLoad() const noexcept { return isTimerRunning(); }

    juce::AudioPluginInstance* getModule() const noexcept { return pluginInstance.get(); }
    /** The module loaded or being loaded. */
    const juce::PluginDescription& getCurrentDescription() const noexcept { return currentDescription; }
    /** Why the last load failed (empty after a load that worked). */
    const juce::String& getLastLoadError() const noexcept { return lastLoadError; }

    void unloadModule();
    /** Around a change of the audio format: the player lets go of the module (which stays).
        False when the module's audio callback did not return within the answer limit: the
        module is then abandoned (said through `showMessage`), never deleted, and the audio
        device stays with it (`isAudioDeviceHeld`). */
    bool detachModule();
    void attachModule();
    /** A module that stopped answering while playing holds the audio device (and the player):
        no module loads and the device cannot change until the program starts again. Ends
        should that module's callback return after all. */
    bool isAudioDeviceHeld() const noexcept { return player->isStuck(); }
    /** The rate and block size modules are created and prepared with; the recorder follows. */
    void setAudioFormat (double rate, int blockSize);

    /** Shows a message (title, text); the default is an asynchronous message box. */
    std::function<void (const juce::String& title, const juce::String& text)> showMessage;
    /** Told after a load ended (module changed or load failed). */
    std::function<void()> onModuleChanged;

    //==============================================================================
    // Recording, tempo and gain

    /** On: a new empty recording. Off: stops it and offers to save it (`chooseRecordingFile`);
        the file gets ".wav" when the name typed has no extension (`recordingFileFor`). */
    void setRecording (bool on);
    /** Asks for the file to save a recording to and calls back with it (an invalid File
        when cancelled). The default is the framework's asynchronous save dialog. */
    std::function<void (std::function<void (const juce::File&)>)> chooseRecordingFile;
    /** Asks whether an existing file may be replaced and calls back with the answer; the
        default is an asynchronous "Replace" / "Cancel" box. */
    std::function<void (const juce::File&, std::function<void (bool)>)> askToReplace;
    /** The file a recording chosen as `chosen` is saved to: a name typed without an extension
        gets ".wav"; one with an extension is kept as it is. */
    static juce::File recordingFileFor (const juce::File& chosen);
    /** Writes the recording to the file (atomically); a failure is shown and returned. */
    juce::Result saveRecordingTo (const juce::File& file);

    /** The tempo of the strip; the loaded module's play head follows it. */
    void setTempo (double bpm);
    double getTempo() const noexcept { return tempo; }
    /** The tempo saved at the last exit ("BPM"), 0 when none: the strip's start value. */
    double getSavedTempo() const noexcept { return savedTempo; }
    void setGain (float gain) { player->setGain (gain); }

    //==============================================================================
    VTPluginManager& getPluginManager() noexcept { return pluginManager; }
    VTPluginProcessorPlayer& getPlayer() noexcept { return *player; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return *deviceManager; }
    PluginEditorPanel& getEditorPanel() noexcept { return *editorPanel; }
    /** The device manager's error at start; not empty: the windows ask for a device. */
    const juce::String& getDeviceError() const noexcept { return deviceError; }

    /** The host's settings file: "Tesselon.xml" in the host's settings folder under the
        Documents folder (hostSettingsFolder()). The device setup and the tempo are written
        into it `settingsSaveDelayMs` after they last changed (and at destruction), so a
        crash keeps them; a failed write is shown through `showMessage`. */
    static juce::PropertiesFile::Options settingsOptions();
    static constexpr int settingsSaveDelayMs = 500;

    /** Writes the settings file now when anything is unsaved (false when the write failed). */
    bool saveSettingsNow() { return settingsSaver->saveNow(); }
    bool isSettingsSavePending() const { return settingsSaver->isSavePending(); }

    /** Where the save dialog of a recording opens: the folder of the last recording saved in
        this run, else the Documents folder, else the home folder (the first that exists). */
    juce::File getRecordingFolder() const;


    // DragAndDropTarget: a module dragged from the browser and dropped on the editor panel loads.
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    enum class Stage
    {
        idle,
        checking, ///< the loader thread checks and probes the file
        creating  ///< the framework creates the instance on the message thread
    };

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void storeDeviceSetup();
    void openAudioDevice();
    void beginLoad (const juce::String& path, bool showEditorPage);
    void moduleCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error);
    void finishLoad (const juce::String& error);
    void createEditor();
    void abandonModule();
    juce::String heldDeviceReason() const;
    void addPlayerCallbacks();
    void removePlayerCallbacks();
    double scale() const { return getScale ? getScale() : 1.0; }

    int minimumWidth = 1250, minimumHeight = 714;
    int targetWidth = 1250, targetHeight = 714;
    int maxWidth = 2048;
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tempo = 60.0, savedTempo = 0.0;

    const int moduleAnswerLimit;
    VTPluginManager pluginManager;
    // On the heap: when a module stops answering in its callback, the player it is called
    // from is kept for ever with it.
    std::unique_ptr<VTPluginProcessorPlayer> player = std::make_unique<VTPluginProcessorPlayer> (110.0);
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<SettingsSaveScheduler> settingsSaver;
    juce::String deviceError;

    std::unique_ptr<PluginEditorPanel> editorPanel;
    std::array<std::unique_ptr<juce::Component>, 5> children;
    int currentPage = 0;

    ModuleLoader loader;
    Stage stage = Stage::idle;
    int loadGeneration = 0;
    bool showEditorAfterLoad = false;
    std::optional<std::pair<juce::String, bool>> waitingRequest;
    std::unique_ptr<juce::AudioPluginInstance> pluginInstance;
    juce::PluginDescription currentDescription;
    juce::String lastLoadError;
    juce::String stuckModuleName;
    std::unique_ptr<juce::FileChooser> recordingChooser;
    juce::File lastRecordingFolder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VTHostMainComponent)
    JUCE_DECLARE_NON_COPYABLE (VTHostMainComponent)
};
} // namespace tesselon

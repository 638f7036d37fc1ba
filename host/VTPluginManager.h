#pragma once

#include "host/ProductCatalogue.h"
#include "platform/ModuleFileInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tesselon
{
/** The found modules of one product category. */
struct ModuleGroup
{
    int category = unknownCategory;
    std::vector<juce::PluginDescription> modules;
    std::vector<ProductRecord> records; ///< one per module, same order
};

/** An entry of a module folder that is named like one of the maker's modules but is no
    module file at all, and why (in words for the user). */
struct UnusableModuleFile
{
    juce::String path;
    juce::String reason;
};

/** What one scan found: the modules sorted by category and name, their paths, the groups and
    each file's stamp at the time of the scan (a load goes ahead only for that same file). */
struct ModuleScanResult
{
    std::vector<juce::PluginDescription> modules;
    juce::StringArray modulePaths;
    std::vector<ModuleGroup> groups;
    std::vector<vgk::platform::ModuleFileStamp> stamps; ///< one per module, same order
    /** Entries that passed the name filter but are not module files (empty, cut short,
        text, a folder, a pipe, a broken link), in the order found. */
    std::vector<UnusableModuleFile> unusable;
};

/** Finds the maker's VST2 instrument modules on disk and keeps the list of the last scan.

    A module is never loaded to be described: its name comes from the file name, its version
    and maker from the file information section (platform/ModuleFileInfo.h). Only "*.so"
    entries directly inside each folder of "PluginsPath" (section "info" of the "Tesselon"
    settings store; several folders separated by ";", double quotes around a folder that
    holds one) are looked at. An entry named like one of the maker's modules that is no
    module file at all is kept in the result with the reason, for the browser to show.

    Threads: everything here runs on the message thread except the scan, which runs on one
    joinable thread of the manager's own. The scan copies the folder setting when it starts
    and builds a fresh result; the message thread swaps it in and then sends the change
    message, so the lists read here never change under a reader. A scan asked for while one
    runs follows it. The destructor stops and joins the scan thread.
*/
class VTPluginManager : public juce::ChangeListener,
                        public juce::ChangeBroadcaster,
                        private juce::AsyncUpdater
{
public:
    /** `applicationSettings` holds the known-module list ("pluginList"); may be null (then
        the list is neither restored nor kept). A changed list is put into the settings; their
        owner writes them (the program through its SettingsSaveScheduler). Reads the folder setting, and on the first
        run writes the settings file with the default folders. */
    explicit VTPluginManager (juce::ApplicationProperties* applicationSettings,
                              const ProductCatalogue& catalogue = ProductCatalogue::builtIn());
    ~VTPluginManager() override;

    /** Starts a scan of the current folders, or asks for one more after a running scan. */
    void startScan();

    /** True from `startScan` until the last scan's result has been swapped in. */
    bool isScanning() const;

    /** A path other than the current one becomes the folder setting, is stored and scanned;
        an equal one changes nothing. */
    void setPluginsPath (const juce::String& path);
    juce::String getPluginsPath() const;

    const ProductRecord& findProductRecord (const juce::String& name) const { return catalogue.find (name); }
    const ProductCatalogue& getCatalogue() const noexcept { return catalogue; }

    const std::vector<juce::PluginDescription>& getModules() const noexcept { return current.modules; }
    const juce::StringArray& getModulePaths() const noexcept { return current.modulePaths; }
    const std::vector<ModuleGroup>& getGroups() const noexcept { return current.groups; }
    /** The entries of the last scan that are named like modules but are not module files. */
    const std::vector<UnusableModuleFile>& getUnusableFiles() const noexcept { return current.unusable; }
    /** Why the entry at this path was not a module file in the last scan; empty when it was
        not such an entry. */
    juce::String findUnusableReason (const juce::String& path) const;

    /** The stamp the file at this path had in the last scan; nothing when the path is not a
        module of the last scan. */
    std::optional<vgk::platform::ModuleFileStamp> getScannedStamp (const juce::String& path) const;

    juce::AudioPluginFormatManager& getFormatManager() noexcept { return formatManager; }
    juce::KnownPluginList& getKnownList() noexcept { return knownList; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // The steps of the scan, public for tests.

    /** The folder texts of a setting: split at ";" (double quotes group), trimmed, empty
        ones dropped, surrounding quotes removed. */
    static juce::StringArray splitFolders (const juce::String& pluginsPath);

    /** The first run's module folders, written out in full: $VST_PATH when set, else the
        framework's VST2 folders (/usr/lib/vst, /usr/local/lib/vst, ~/.vst) and ~/.lxvst. */
    static juce::String defaultPluginsPath();

    /** A stored setting is used when every folder in it is an absolute path and at least
        one of them exists as a folder. */
    static bool isUsableStoredPath (const juce::String& pluginsPath);

    /** The bytes of the first settings file: the property file holding "PluginsPath" with
        the path as attribute text (escaped), followed by one zero byte. */
    static juce::MemoryBlock firstSettingsFileBytes (const juce::String& pluginsPath);

    /** The description of one module file, when it is one of the maker's. */
    static std::optional<juce::PluginDescription> describeFile (const juce::File& file, const ProductCatalogue& catalogue,
                                                                vgk::platform::ModuleFileStamp* stampOut = nullptr);

    /** A whole scan of the folders; `shouldStop` is polled between files. */
    static ModuleScanResult scanFolders (const juce::String& pluginsPath, const ProductCatalogue& catalogue,
                                         const std::function<bool()>& shouldStop = {});

    static constexpr const char* storeName = "Tesselon";
    static constexpr const char* storeSection = "info";
    static constexpr const char* pathKey = "PluginsPath";
    static constexpr const char* knownListKey = "pluginList";
    static constexpr const char* makerName = "Veltrane Sound";

private:
    void handleAsyncUpdate() override;
    void runScans();
    void restoreKnownList();
    void readFolderSetting();

    juce::AudioPluginFormatManager formatManager;
    ModuleScanResult current;
    juce::KnownPluginList knownList;
    juce::ApplicationProperties* applicationSettings = nullptr;
    const ProductCatalogue& catalogue;

    mutable std::mutex mutex;          // guards the fields below between the two threads
    juce::String pluginsPath;
    bool scanRunning = false, rescanRequested = false;
    std::unique_ptr<ModuleScanResult> finishedScan;
    std::atomic<bool> stopRequested { false };
    std::thread scanThread;

    JUCE_DECLARE_NON_COPYABLE (VTPluginManager)
};
} // namespace tesselon

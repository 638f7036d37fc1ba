#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace tesselon
{
/** Opens a settings file of the framework's kind (XML) only after the project's strict XML
    reader has accepted it: the framework's own parser is not safe on damaged or hostile text.
    A file the reader refuses (damaged, too large, not XML) is renamed aside to
    "<name>.damaged" (vgk::xmlfile::setAsideDamagedFile, as the settings store keeps its own;
    never deleted, so nothing of the user's is lost) and an empty settings
    file takes its place.

    Threads: message thread (like the settings files themselves). */
std::unique_ptr<juce::PropertiesFile> openGuardedPropertiesFile (const juce::PropertiesFile::Options& options);

/** Writes a settings file that needs saving in the framework's XML form through the checked
    atomic writer (vgk::xmlfile::writeBytesAtomically): on a full disk the old file stays whole.
    The framework's own writer checks no write, so it must never run: the file is marked
    saved either way (its destructor and timer then write nothing), and the options that
    open these files ask for no automatic saving. False, with the reason in `error`, when
    the write failed. */
bool saveGuardedPropertiesFile (juce::PropertiesFile& settings, juce::String* error = nullptr);

/** The folder of the host's settings files: "Configs" in the folder "Tesselon" of the maker
    folder under the Documents folder (VGK_DOCUMENTS_DIR, else the XDG Documents folder),
    beside the settings store's own file of the module folders. Nothing is created here; a
    settings file creates the missing folders when it is first written. Read on every call.
    Any thread. */
juce::File hostSettingsFolder();

/** Framework settings-file options for the file NAME.SUFFIX in `hostSettingsFolder()`
    (XML, for this user), saved `millisecondsBeforeSaving` after a change. */
juce::PropertiesFile::Options hostSettingsOptions (const juce::String& name, const juce::String& suffix,
                                                   int millisecondsBeforeSaving);

/** Saves a settings file a short while after it changes, through saveGuardedPropertiesFile,
    so that a crash or a kill loses at most the last moments' changes, not the whole run's.
    A change restarts the wait, so a control dragged through many values is written once
    when it rests. The file's own change messages (sent for every changed value) start it.

    A failed write is told to `onFailure` with its reason, once until a write works again
    (a full disk does not raise an alert at every change), and the file is written again at
    the next change or at `saveNow`. The destructor writes what is still unsaved; the file
    must outlive this object, and nothing else may save it meanwhile (the framework's own
    writer checks no write).

    Threads: message thread only (the timer and the change messages run there). */
class SettingsSaveScheduler final : private juce::ChangeListener,
                                    private juce::Timer
{
public:
    SettingsSaveScheduler (juce::PropertiesFile& file, int delayMilliseconds,
                           std::function<void (const juce::String& reason)> onFailure);
    ~SettingsSaveScheduler() override;

    /** Writes the file now when anything is unsaved; false, with the reason in `error`, when
        that write failed. */
    bool saveNow (juce::String* error = nullptr);

    /** True while a write waits for the delay to pass. */
    bool isSavePending() const { return isTimerRunning(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::PropertiesFile& file;
    const int delayMilliseconds;
    std::function<void (const juce::String&)> onFailure;
    bool unsavedAfterFailure = false, failureReported = false;
};

/** The largest settings file accepted. */
constexpr juce::int64 maximumSettingsFileBytes = 4 * 1024 * 1024;
} // namespace tesselon

#pragma once

#include "host/SettingsFileGuard.h"
#include "host/TesselonMainWindow.h"
#include "host/UpdateCheck.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tesselon
{

/** The Tesselon program: its settings file ("Veltrane Sound Host.settings" in the host's
    settings folder under the Documents folder, hostSettingsFolder()), the Quit command, the menu bar and the
    main window, built in that order and destroyed in the reverse order, so that nothing
    outlives what it listens to and the settings are written last. The settings file is
    written a few seconds after it changes as well (a failed write shows an alert). At start
    the temporary files an interrupted save left in the settings folder are removed.

    The window's content comes from `contentFactory` when one is set (tests give stand-ins),
    else it is the host's own (HostWindowContent). Message thread only.
*/
class TesselonApplication : public juce::JUCEApplication
{
public:
    TesselonApplication() = default;

    const juce::String getApplicationName() override { return "Tesselon"; }
    const juce::String getApplicationVersion() override { return tesselonVersion; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}

    static TesselonApplication* getInstance();
    juce::ApplicationProperties& getProperties() { return *applicationProperties; }
    TesselonMainWindow* getMainWindow() const { return mainWindow.get(); }

    /** The storage options of the application's settings file. */
    static juce::PropertiesFile::Options settingsOptions();
    /** A change of the application's settings is written this long after the last one. */
    static constexpr int settingsSaveDelayMs = 3000;

    static TesselonMainWindow::ContentFactory contentFactory;

private:
    std::unique_ptr<juce::ApplicationProperties> applicationProperties;
    std::unique_ptr<SettingsSaveScheduler> settingsSaver;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<VTMenuBarModel> menuBarModel;
    std::unique_ptr<TesselonMainWindow> mainWindow;
};

} // namespace tesselon

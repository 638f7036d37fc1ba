#include "host/TesselonApplication.h"

#include "host/HostWindowContent.h"
#include "host/SettingsFileGuard.h"
#include "platform/AtomicFileWriter.h"

#include <iostream>

namespace tesselon
{

TesselonMainWindow::ContentFactory TesselonApplication::contentFactory;

juce::PropertiesFile::Options TesselonApplication::settingsOptions()
{
    return hostSettingsOptions ("Veltrane Sound Host", "settings", -1);   // saved by saveGuardedPropertiesFile only
}

TesselonApplication* TesselonApplication::getInstance()
{
    return dynamic_cast<TesselonApplication*> (juce::JUCEApplication::getInstance());
}

void TesselonApplication::initialise (const juce::String&)
{
    // Files of ours that a save killed half-way left behind; a file in use is never touched.
    vgk::xmlfile::removeStaleLeftovers (hostSettingsFolder(), vgk::xmlfile::staleLeftoverAgeSeconds);

    applicationProperties = std::make_unique<juce::ApplicationProperties>();
    applicationProperties->setStorageParameters (settingsOptions());
    if (auto* settings = applicationProperties->getUserSettings())
        settingsSaver = std::make_unique<SettingsSaveScheduler> (*settings, settingsSaveDelayMs, [] (const juce::String& why)
        {
            std::cerr << why << std::endl;
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Couldn't save the settings", why);
        });
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    menuBarModel = std::make_unique<VTMenuBarModel> (*commandManager);
    const auto createContent = contentFactory ? contentFactory : HostWindowContent::factory (applicationProperties.get());
    mainWindow = std::make_unique<TesselonMainWindow> (*commandManager, *menuBarModel, createContent,
                                                       [this] { systemRequestedQuit(); });
}

void TesselonApplication::shutdown()
{
    // Reverse order of creation: the window (whose content saves the audio setup and tempo)
    // and the menu model stop listening before the command manager goes; settings last.
    mainWindow.reset();
    menuBarModel.reset();
    commandManager.reset();
    if (settingsSaver != nullptr)
        if (juce::String why; ! settingsSaver->saveNow (&why))
            std::cerr << why << std::endl;
    settingsSaver.reset();
    applicationProperties.reset();
}

} // namespace tesselon

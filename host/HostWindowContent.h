#pragma once

#include "host/MenuBar.h"
#include "host/SettingsPanel.h"
#include "host/TesselonMainWindow.h"
#include "host/UpdateCheck.h"
#include "host/VTHostKeyboard.h"
#include "host/VTHostMainComponent.h"
#include "host/VTPluginSelector.h"

#include <memory>
#include <vector>

namespace tesselon
{

/** The content of Tesselon's window: the host main component (modules, player, devices,
    editor panel) with the windows' own children put into it and wired to it: the strip, the
    module browser, the keyboard panel and the settings page.

    - The browser shows the groups of the scanner's last scan and is rebuilt after every scan
      and every load (the loaded module is marked); double-click and drop ask for a load.
    - The keyboard's messages are time-stamped and queued for the player's next block. With
      computer keys on, this content listens to the keys of the host and takes the keyboard
      focus; when the focus leaves the window the held notes end.
    - The settings page changes folders, MIDI inputs and the audio device through the host;
      the update line runs the update check off the message thread.
    - Web pages (the product page of the product panel, the account page behind "Need
      Update") open through `openWebLink`: https only, no shell.
    - When the audio device could not be opened at start, the "Select Audio Device" dialog (a
      settings page of its own) comes up before the window shows; the framework is built
      without modal loops, so it runs asynchronously and the page is rebuilt when it closes.

    Message thread only.
*/
class HostWindowContent : public MainWindowContent,
                          private juce::ChangeListener,
                          private juce::KeyListener,
                          private juce::FocusChangeListener
{
public:
    struct Options
    {
        VTHostMainComponent::Options host;
        /** Ask for a device in a dialog when none could be opened at start. */
        bool askForDeviceOnError = true;
        /** The update check's addresses (the stored ones, else the built-in ones). */
        UpdateEndpoints updateEndpoints = readUpdateEndpoints();
    };

    /** `window` (may be null in tests) gives editors its scale and tells whether it may follow
        a new size. */
    HostWindowContent (TesselonMainWindow* window, Options options);
    ~HostWindowContent() override;

    /** The content factory of the program: the window's content with the application settings. */
    static TesselonMainWindow::ContentFactory factory (juce::ApplicationProperties* applicationSettings);

    // MainWindowContent
    juce::Point<int> getMinimumContentSize() const override { return host->getMinimumContentSize(); }
    juce::Point<int> getTargetContentSize() const override { return host->getTargetContentSize(); }
    int getMaximumContentWidth() const override { return host->getMaximumContentWidth(); }
    void updateSize() override { host->updateSize(); }
    void applyEditorScale() override { host->applyEditorScale(); }
    void resized() override;

    /** The browser's view of the scanner's groups: list and picture texts from the catalogue,
        the module's own name for one outside it; last, under `unusableGroupTitle`, the
        entries that are no module files, each with its reason. */
    static std::vector<BrowserGroup> browserGroups (const VTPluginManager& manager);
    static constexpr const char* unusableGroupTitle = "Not modules";

    VTHostMainComponent& getHost() noexcept { return *host; }
    MenuBar& getMenuBar() const noexcept { return *menuBar; }
    VTPluginSelector& getBrowser() const noexcept { return *browser; }
    VTHostKeyboard& getKeyboard() const noexcept { return *keyboard; }
    SettingsPanel& getSettingsPage() const noexcept { return *settingsPage; }
    /** Shows the "Select Audio Device" dialog (asynchronous; the constructor calls it when no
        device could be opened); the settings page is rebuilt once the dialog has gone. */
    void askForDevice();
    /** Opens a web page of the windows; the default is the platform's launcher (https only,
        the address handed to the desktop's opener as one argument, never to a shell). */
    std::function<void (const juce::String&)> openWebLink;

    /** The "Select Audio Device" dialog while it is up, else null. */
    juce::DialogWindow* getDeviceDialog() const noexcept { return deviceDialog.getComponent(); }

private:
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    void globalFocusChanged (juce::Component* focused) override;

    /** The keyboard's computer-keys toggle. On: the keys of the host play the keyboard and
        the host takes the focus. */
    void setComputerKeysEnabled (bool on);
    SettingsHost makeSettingsHost();
    std::unique_ptr<SettingsPanel> makeSettingsPage();
    void postMidi (const juce::MidiMessage&);

    TesselonMainWindow* window;
    UpdateEndpoints updateEndpoints;
    std::unique_ptr<VTHostMainComponent> host;
    MenuBar* menuBar = nullptr;
    VTPluginSelector* browser = nullptr;
    VTHostKeyboard* keyboard = nullptr;
    SettingsPanel* settingsPage = nullptr;
    bool listeningToKeys = false;
    juce::Component::SafePointer<juce::DialogWindow> deviceDialog;
    std::vector<std::unique_ptr<AsyncUpdateCheck>> updateChecks;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

} // namespace tesselon

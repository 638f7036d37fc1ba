/*
 * Builds the content of the main window: it creates the VTHostMainComponent, gives it a menu bar,
 * a keyboard, a module browser and a settings page, and connects them with callbacks. The host
 * owns these children; this class keeps plain access to them for forwarding calls. Requests from
 * the children go through lambdas to the host, its plugin manager or the window, while changes
 * come back through onModuleChanged and the change listener. It also feeds computer keys to the
 * on-screen keyboard and runs the device dialog, whose late callback is guarded by the alive
 * token.
 */
#include "host/HostWindowContent.h"

#include "host/PluginInfo.h"
#include "host/widgets/VTLookAndFeel.h"
#include "platform/WebLinkLauncher.h"

namespace tesselon
{
namespace
{
using Child = VTHostMainComponent::Child;

// A check that ended offline leaves the switch and shares the final return, so it shows as
// unavailable.
UpdateStatus toUpdateStatus (UpdateCheckResult result)
{
    switch (result)
    {
        case UpdateCheckResult::newer:    return UpdateStatus::needUpdate;
        case UpdateCheckResult::upToDate: return UpdateStatus::upToDate;
        case UpdateCheckResult::offline:  break;
    }
    return UpdateStatus::unavailable;
}

/** The page of the "Select Audio Device" dialog: a settings page of its own that says when
    the dialog has gone (the dialog deletes its content when it closes). */
class DeviceDialogPage final : public juce::Component
{
public:
    DeviceDialogPage (std::unique_ptr<SettingsPanel> settingsPage, std::function<void()> closed)
        : page (std::move (settingsPage)), onClosed (std::move (closed))
    {
        addAndMakeVisible (*page);
        setSize (1250, 580);
    }

    ~DeviceDialogPage() override
    {
        // The panel is destroyed before onClosed runs, so whoever is told finds this page's panel
        // already gone.
        page.reset();
        if (onClosed)
            onClosed();
    }

    void resized() override { page->setBounds (getLocalBounds()); }

private:
    std::unique_ptr<SettingsPanel> page;
    std::function<void()> onClosed;
};
} // namespace

// Builds a fresh list on every call: one group for each manager group, in the manager's order,
// then a group of the unusable files if there are any.
std::vector<BrowserGroup> HostWindowContent::browserGroups (const VTPluginManager& manager)
{
    std::vector<BrowserGroup> groups;
    for (const auto& group : manager.getGroups())
    {
        BrowserGroup shown;
        shown.category = group.category;
        shown.title = categoryName (group.category);
        for (size_t i = 0; i < group.modules.size(); ++i)
        {
            const auto& module = group.modules[i];
            // Records are matched to modules by index; a module beyond the end of the records gets
            // the default one.
            const auto& record = i < group.records.size() ? group.records[i] : ProductCatalogue::defaultRecord();
            // For a record of unknown category both names fall back to the module's own name,
            // while path and picture are filled in either way.
            const bool known = record.category != unknownCategory;
            BrowserItem item;
            item.listName = known ? record.typeName : module.name;
            item.thumbnailName = known ? record.shortName : module.name;
            item.path = module.fileOrIdentifier;
            item.pictureData = record.imageData;
            item.pictureSize = (int) record.imageSize;
            shown.items.push_back (std::move (item));
        }
        groups.push_back (std::move (shown));
    }

    if (! manager.getUnusableFiles().empty())
    {
        BrowserGroup failed;
        failed.title = unusableGroupTitle;
        failed.unusable = true;
        for (const auto& entry : manager.getUnusableFiles())
        {
            BrowserItem item;
            // The name comes from the path alone: "/plugins/Foo.vst3" is listed as "Foo". The
            // reason goes along in problem.
            item.listName = item.thumbnailName = juce::File (entry.path).getFileNameWithoutExtension();
            item.path = entry.path;
            item.problem = entry.reason;
            failed.items.push_back (std::move (item));
        }
        groups.push_back (std::move (failed));
    }
    return groups;
}

HostWindowContent::HostWindowContent (TesselonMainWindow* owner, Options options)
    : window (owner), updateEndpoints (std::move (options.updateEndpoints))
{
    openWebLink = [] (const juce::String& address) { vgk::platform::openWebLink (address.toStdString()); };
    host = std::make_unique<VTHostMainComponent> (options.host);
    // The link callback is set only if the product panel really is a PluginInfo; otherwise the
    // panel is left as it is.
    if (auto* info = dynamic_cast<PluginInfo*> (host->getChild (Child::productPanel)))
        info->openLink = [this] (const juce::String& address)
        {
            // Looks at openWebLink when the link is clicked, so replacing or emptying that member
            // later takes effect here too.
            if (openWebLink)
                openWebLink (address);
        };
    // The window may be null; the scale is then 1.0, and windowMayFollow below answers true.
    host->getScale = [this] { return window != nullptr ? window->getScale() : 1.0; };
    host->windowMayFollow = [this] { return window == nullptr || ! (window->isFullScreen() || window->isMinimised()); };
    host->onSizeChanged = [this]
    {
        if (onSizeChanged)
            onSizeChanged();
    };
    // Uses browser and menuBar, which are set further down, so it must not run before the
    // constructor has created both.
    host->onModuleChanged = [this]
    {
        browser->repaint();   // the loaded module is marked
        if (host->getCurrentPage() == 0)
            menuBar->showPageButton (0);
    };

    MenuBarHost strip;
    strip.showPage = [this] (int page) { host->showPage (page); };
    strip.toggleBrowser = [this] { host->toggleBrowser(); };
    strip.toggleInfoAndKeyboard = [this] { host->toggleInfoAndKeyboard(); };
    strip.setRecording = [this] (bool on) { host->setRecording (on); };
    strip.setTempo = [this] (double bpm) { host->setTempo (bpm); };
    strip.setGain = [this] (float gain) { host->setGain (gain); };
    strip.doubleClicked = [this]
    {
        if (window != nullptr)
            window->maximiseButtonPressed();
    };
    auto strip_ = std::make_unique<MenuBar> (std::move (strip), host->getSavedTempo());
    // The plain pointer is taken before ownership moves to the host; the same pattern follows for
    // the keyboard, the browser and the settings page.
    menuBar = strip_.get();
    host->setChild (Child::menuBar, std::move (strip_));

    // Launches without waiting, so construction goes on with the dialog pending. The dialog makes
    // its own settings page and needs only the host at this point.
    if (options.askForDeviceOnError && host->getDeviceError().isNotEmpty())
        askForDevice();

    auto keys = std::make_unique<VTHostKeyboard> ([this] (const juce::MidiMessage& message) { postMidi (message); });
    keys->onComputerKeysToggled = [this] (bool on) { setComputerKeysEnabled (on); };
    keyboard = keys.get();
    host->setChild (Child::keyboard, std::move (keys));

    BrowserHost modules;
    // The browser is given functions rather than data, so each call reads the manager's present
    // state.
    modules.getGroups = [this] { return browserGroups (host->getPluginManager()); };
    modules.getCurrentPath = [this] { return host->getCurrentDescription().fileOrIdentifier; };
    modules.requestLoad = [this] (const juce::String& path) { host->requestModuleLoad (path); };
    modules.getSearchedFolders = [this] { return VTPluginManager::splitFolders (host->getPluginManager().getPluginsPath()); };
    modules.isScanning = [this] { return host->getPluginManager().isScanning(); };
    auto selector = std::make_unique<VTPluginSelector> (std::move (modules));
    browser = selector.get();
    host->setChild (Child::browser, std::move (selector));
    // Registered after browser is set, because changeListenerCallback uses it without a null
    // check.
    host->getPluginManager().addChangeListener (this);

    auto page = makeSettingsPage();
    settingsPage = page.get();
    host->setChild (Child::settingsPage, std::move (page));

    juce::Desktop::getInstance().addFocusChangeListener (this);
    addAndMakeVisible (*host);
    setLookAndFeel (&VTLookAndFeel::getInstance());
    // Takes over the size the host has chosen; resized then gives the host these same bounds.
    setSize (host->getWidth(), host->getHeight());
}

HostWindowContent::~HostWindowContent()
{
    // Has to come first: deleting the dialog below destroys its page, which posts the rebuild of
    // the settings page. With the token gone, that message finds living expired and returns
    // without touching this object.
    alive.reset();
    // The pointer is null if the user has already closed the dialog. An open one must go before
    // the host, since its settings panel calls into the host and its device manager.
    if (auto* dialog = deviceDialog.getComponent())
        delete dialog;
    // The listeners are taken off while the host and its plugin manager still exist.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    host->removeKeyListener (this);
    host->getPluginManager().removeChangeListener (this);
    // The checks hold callbacks passed in by a settings panel, so they are dropped before the host
    // deletes the settings page.
    updateChecks.clear();
    host.reset();   // saves the device setup and the tempo, then its children go
    setLookAndFeel (nullptr);
}

TesselonMainWindow::ContentFactory HostWindowContent::factory (juce::ApplicationProperties* applicationSettings)
{
    // Captures the settings pointer, not a copy, so the settings must still exist when the factory
    // is called. All other options keep their defaults.
    return [applicationSettings] (TesselonMainWindow& window) -> std::unique_ptr<MainWindowContent>
    {
        Options options;
        options.host.applicationSettings = applicationSettings;
        return std::make_unique<HostWindowContent> (&window, std::move (options));
    };
}

void HostWindowContent::resized()
{
    host->setBounds (getLocalBounds());
}

//==============================================================================
SettingsHost HostWindowContent::makeSettingsHost()
{
    // Called once for each panel, so the page in the window and the one in the dialog act on the
    // same host through separate sets of callbacks.
    SettingsHost settings;
    settings.getPluginsPath = [this] { return host->getPluginManager().getPluginsPath(); };
    settings.setPluginsPath = [this] (const juce::String& path) { host->getPluginManager().setPluginsPath (path); };
    settings.detachModule = [this] { host->detachModule(); };
    settings.setAudioFormat = [this] (double rate, int blockSize) { host->setAudioFormat (rate, blockSize); };
    settings.attachModule = [this] { host->attachModule(); };
    settings.isAudioDeviceHeld = [this] { return host->isAudioDeviceHeld(); };
    settings.checkForUpdate = [this] (std::function<void (UpdateStatus)> show)
    {
        // The check is kept in updateChecks so that it outlives this call; its result is
        // translated before the panel's show function receives it.
        updateChecks.push_back (std::make_unique<AsyncUpdateCheck> (
            [show] (UpdateCheckResult result) { show (toUpdateStatus (result)); }, updateEndpoints));
    };
    settings.openAccountPage = [this]
    {
        // Does nothing without an account address or without a function to open it.
        if (updateEndpoints.accountPage.isNotEmpty() && openWebLink)
            openWebLink (updateEndpoints.accountPage);
    };
    return settings;
}

std::unique_ptr<SettingsPanel> HostWindowContent::makeSettingsPage()
{
    return std::make_unique<SettingsPanel> (makeSettingsHost(), host->getDeviceManager());
}

void HostWindowContent::askForDevice()
{
    // One dialog at a time: a second request while one is open is ignored.
    if (deviceDialog != nullptr)
        return;

    // The page behind the window still shows the old device when the dialog has chosen
    // another: it is built again once the dialog has gone.
    std::weak_ptr<bool> living = alive;
    auto closed = [this, living]
    {
        // This is called from the destructor of the dialog's page, in the middle of the dialog's
        // teardown, so the rebuild is posted to run after that has finished.
        juce::MessageManager::callAsync ([this, living]
        {
            // The window may have closed between posting and running. Both happen on the message
            // thread, so once this test passes, this object stays alive for the rest of the
            // callback.
            if (living.expired())
                return;
            auto page = makeSettingsPage();
            // Read from the old page before setChild puts the new one in its place, so an open
            // settings page stays open and a hidden one stays hidden.
            const bool shown = settingsPage != nullptr && settingsPage->isVisible();
            settingsPage = page.get();
            host->setChild (Child::settingsPage, std::move (page));
            settingsPage->setVisible (shown);
            host->resized();
        });
    };

    juce::DialogWindow::LaunchOptions dialog;
    // The dialog owns the page, so closing it runs the page's destructor and with it the closed
    // callback.
    dialog.content.setOwned (new DeviceDialogPage (makeSettingsPage(), std::move (closed)));
    dialog.dialogTitle = "Select Audio Device";
    dialog.dialogBackgroundColour = juce::Colours::white;
    dialog.escapeKeyTriggersCloseButton = true;
    dialog.useNativeTitleBar = true;
    dialog.resizable = false;
    deviceDialog = dialog.launchAsync();
}

void HostWindowContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    browser->rebuild();   // a scan ended
}

//==============================================================================
void HostWindowContent::postMidi (const juce::MidiMessage& message)
{
    // The collector expects time stamps in seconds on JUCE's millisecond counter: 12500 ms becomes
    // 12.5. The message is copied with this stamp, replacing the one it came with.
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    host->getPlayer().getMidiMessageCollector().addMessageToQueue (juce::MidiMessage (message, now));
}

void HostWindowContent::setComputerKeysEnabled (bool on)
{
    // Switching on again only takes the focus back, which a click elsewhere may have moved; the
    // listener is already registered.
    if (on == listeningToKeys)
    {
        if (on)
            host->grabKeyboardFocus();
        return;
    }
    listeningToKeys = on;
    if (on)
    {
        // Listening needs both steps: keys reach a listener on the host only while the focus is on
        // the host or on a child that does not use the key itself.
        host->addKeyListener (this);
        host->grabKeyboardFocus();
    }
    else
    {
        host->removeKeyListener (this);
    }
}

bool HostWindowContent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Shortcuts (Ctrl+Q and the like) go on to the window's key mappings.
    if (key.getModifiers().isCommandDown() || key.getModifiers().isAltDown())
        return false;
    // Returning true ends the key's journey here; a key the keyboard does not use goes on to other
    // handlers.
    return keyboard->keyPressed (key);
}

bool HostWindowContent::keyStateChanged (bool isKeyDown, juce::Component*)
{
    // Reports key releases as well as presses, which keyPressed does not, so the keyboard can end
    // notes.
    return keyboard->keyStateChanged (isKeyDown);
}

void HostWindowContent::globalFocusChanged (juce::Component* focused)
{
    if (! listeningToKeys)
        return;
    // Once the focus is outside the host, or nowhere, key releases no longer arrive here and held
    // notes would sound on. Moving between the host and its own children releases nothing.
    if (focused == nullptr || (focused != host.get() && ! host->isParentOf (focused)))
        keyboard->releaseHeldKeys();
}

} // namespace tesselon

/*
 * Hosts one plug-in module at a time: it opens the audio device, loads and unloads modules, lays
 * out the panels around the module's editor and saves recordings. A load is a chain of
 * asynchronous steps tracked by `stage`: requestModuleLoad accepts a path, beginLoad unloads the
 * old module and starts the loader's check, timerCallback collects the verdict and asks for the
 * instance, moduleCreated connects it, and finishLoad returns to idle and starts a waiting
 * request. The player sits between device and module, so a module is detached from it before being
 * deleted. If detaching times out, the module is kept in memory and the player is left alone from
 * then on. Visibility changes of the panels go through updateSize, which computes the target size
 * and lays out again.
 */
#include "host/VTHostMainComponent.h"

#include "host/OfflineAudioDevice.h"
#include "host/PluginInfo.h"
#include "host/SettingsFileGuard.h"
#include "platform/UserDocumentsFolder.h"
#include "vocabulary/SafeXml.h"

#include <iostream>

namespace tesselon
{
namespace
{
constexpr const char* audioSetupKey = "audioSetup";
constexpr const char* tempoKey = "BPM";
constexpr int loadPollMilliseconds = 100;

const juce::String couldNotCreateTitle = "Couldn't create plugin";

size_t slot (VTHostMainComponent::Child kind) { return (size_t) kind; }

/** Keeps what the audio thread still uses after a module stopped answering in its callback:
    deleting it would free memory under that thread (and the module's or player's destructor
    would wait for it for ever). It stays reachable from here, so it is not counted as leaked. */
template <typename Object>
void keepForever (std::unique_ptr<Object> object)
{
    // The vector is allocated with new and never deleted, so no static destructor frees its
    // contents at exit while a stuck thread may still run. shared_ptr<void> lets objects of
    // different types share one list. A null pointer adds nothing, so callers may pass something
    // already handed over.
    static auto* kept = new std::vector<std::shared_ptr<void>>();
    if (object != nullptr)
        kept->push_back (std::shared_ptr<Object> (std::move (object)));
}
} // namespace

juce::PropertiesFile::Options VTHostMainComponent::settingsOptions()
{
    return hostSettingsOptions ("Tesselon", "xml", -1);   // saved by saveGuardedPropertiesFile only
}

// The order matters here: the settings are opened before openAudioDevice reads the saved setup
// from them, and the editor panel exists before the first setChild, because setChild ends in
// updateSize, which asks that panel for its preferred size.
VTHostMainComponent::VTHostMainComponent (Options options)
    : moduleAnswerLimit (options.moduleAnswerLimitMilliseconds),
      pluginManager (options.applicationSettings),
      loader (options.probeProgram, options.probeTimeLimitMilliseconds)
{
    setWantsKeyboardFocus (true);
    // The limit is the primary display's usable width but at least 2048: a 1920 wide display gives
    // 2048, a 2560 wide one gives 2560.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        maxWidth = std::max (2048, display->userArea.getWidth());

    settings = openGuardedPropertiesFile (settingsOptions());
    // The save callback tests showMessage before using it because that function is assigned
    // further down in this constructor; until then a failure goes to stderr alone.
    settingsSaver = std::make_unique<SettingsSaveScheduler> (*settings, settingsSaveDelayMs, [this] (const juce::String& why)
    {
        std::cerr << why << std::endl;
        if (showMessage)
            showMessage ("Couldn't save the settings", why);
    });
    // 0.0 stands for "no usable saved tempo". A missing, non-finite or out-of-range value, such as
    // 0.5 or 1200, becomes 0.0, and the host then starts at 60.
    savedTempo = settings->getDoubleValue (tempoKey, 0.0);
    if (! std::isfinite (savedTempo) || savedTempo <= 1.0 || savedTempo > 999.0)
        savedTempo = 0.0;
    tempo = savedTempo > 1.0 ? savedTempo : 60.0;

    openAudioDevice();

    editorPanel = std::make_unique<PluginEditorPanel>();
    editorPanel->setSize (PluginEditorPanel::emptyWidth, PluginEditorPanel::emptyHeight);
    editorPanel->onEditorResized = [this] { updateSize(); };
    addAndMakeVisible (*editorPanel);

    setChild (Child::productPanel, std::make_unique<PluginInfo> (pluginManager.getCatalogue()));
    children[slot (Child::productPanel)]->setVisible (false);

    // The minimum size is already known at this point, because setChild above ran updateSize.
    setSize (minimumWidth, minimumHeight);

    // This function and the two below are replaceable members holding the default dialogs. All
    // three dialogs are asynchronous, so code that uses them must carry on in the callback and
    // can't rely on an answer when the call returns.
    showMessage = [] (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
    };
    askToReplace = [] (const juce::File& file, std::function<void (bool)> done)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "File already exists",
                                            file.getFullPathName() + " already exists. Do you want to replace it?",
                                            "Replace", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([done] (int result) { done (result != 0); }));
    };
    chooseRecordingFile = [this] (std::function<void (const juce::File&)> done)
    {
        // The chooser is a member because launchAsync returns at once and the object has to live
        // until the user answers. A cancelled dialog yields an empty File, which setRecording
        // treats as "don't save".
        recordingChooser = std::make_unique<juce::FileChooser> ("Save recording", getRecordingFolder(), "*.wav");
        recordingChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting,
                                       [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
    };

    if (options.scanAtStart)
        pluginManager.startScan();
}

VTHostMainComponent::~VTHostMainComponent()
{
    // A load under way ends here: the probe is killed, a queued creation finds nobody.
    stopTimer();
    // A creation callback compares the generation it captured with this one, so raising the number
    // makes a pending answer count as outdated.
    ++loadGeneration;
    loader.cancel();
    juce::MouseCursor::hideWaitCursor();

    if (settings != nullptr && deviceManager != nullptr)
    {
        // Stop listening before the device is closed further down, so that its closing can't
        // overwrite the setup stored here. The final values go into the settings first and are
        // then written by one explicit save.
        deviceManager->removeChangeListener (this);
        storeDeviceSetup();
        settings->setValue (tempoKey, tempo);
        if (juce::String why; ! settingsSaver->saveNow (&why))
            std::cerr << why << std::endl;   // the window is closing: nowhere else to say it
    }

    // Even now the wait for a module's audio callback is bounded: one that does not return
    // keeps the player, the device and itself, and the window closes all the same.
    const bool abandonedBefore = player->isStuck();
    // A player already known to be stuck is not asked again, which would cost another full wait.
    // The callbacks are removed and the device closed only after a successful detach, since both
    // need the audio callback to have returned.
    if (! abandonedBefore && player->detachProcessor (moduleAnswerLimit))
    {
        removePlayerCallbacks();
        deviceManager->closeAudioDevice();
        deviceManager.reset();
    }
    else
    {
        if (! abandonedBefore)
            std::cerr << "Tesselon: " << (currentDescription.name.isNotEmpty() ? currentDescription.name : juce::String ("The module"))
                      << " stopped answering while playing and was abandoned" << std::endl;
        // If abandonModule ran earlier, the instance has already been handed over and
        // pluginInstance is null here, which keepForever ignores. The player and the device
        // manager are handed over at this point in either case.
        keepForever (std::move (deviceManager));
        keepForever (std::move (player));
        keepForever (std::move (pluginInstance));
    }

    editorPanel->clearEditor(); // tells the module its editor goes away
    pluginInstance.reset();

    for (auto i = children.size(); i-- > 0;)
        children[i].reset();
    editorPanel.reset();
}

// Opens the output device with the saved setup if there is one and connects the player to it.
// Needs the settings to be open and the player to exist.
void VTHostMainComponent::openAudioDevice()
{
    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    registerOfflineDeviceTypeIfAsked (*deviceManager);

    // Stays null when nothing is stored, the text does not parse or the root tag is a different
    // one; initialise then opens the default device.
    std::unique_ptr<juce::XmlElement> savedSetup;
    const auto text = settings->getValue (audioSetupKey);
    if (text.isNotEmpty())
        if (auto parsed = parseSafeXml (text.toStdString()); parsed && parsed.root->hasTagName ("DEVICESETUP"))
            savedSetup = std::move (parsed.root);

    // No inputs, two outputs, and a fallback to a default device if the saved one can't be opened.
    // The result is an error text, empty on success.
    deviceError = deviceManager->initialise (0, 2, savedSetup.get(), true);
    addPlayerCallbacks();
    // Every later change (device, rate, buffer size, MIDI inputs) is stored when it happens.
    deviceManager->addChangeListener (this);

    // Without an open device the setup can report zero. The previous rate and block size are then
    // kept, so that a later load is still given usable values.
    const auto setup = deviceManager->getAudioDeviceSetup();
    if (setup.sampleRate > 0.0)
        sampleRate = setup.sampleRate;
    if (setup.bufferSize > 0)
        blockSize = setup.bufferSize;
    player->getRecorder().prepare (sampleRate);
}

void VTHostMainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (deviceManager != nullptr && source == deviceManager.get())
        storeDeviceSetup();
}

void VTHostMainComponent::storeDeviceSetup()
{
    // Without a choice of the user's (the defaults opened) there is no state to keep.
    if (auto state = deviceManager->createStateXml())
        settings->setValue (audioSetupKey, state.get());   // unchanged text: nothing to write
}

// Runs once when the device is opened and again for each attached module, so it first removes what
// may be registered. The empty identifier stands for all enabled MIDI inputs.
void VTHostMainComponent::addPlayerCallbacks()
{
    deviceManager->removeAudioCallback (player.get()); // never twice
    deviceManager->removeMidiInputDeviceCallback ({}, player.get());
    deviceManager->addAudioCallback (player.get());
    deviceManager->addMidiInputDeviceCallback ({}, player.get());
}

// Both callers come here after detachProcessor has succeeded. Removing an audio callback takes the
// lock held while callbacks run, so with a stuck module this would block the message thread.
void VTHostMainComponent::removePlayerCallbacks()
{
    deviceManager->removeMidiInputDeviceCallback ({}, player.get());
    deviceManager->removeAudioCallback (player.get());
}

//==============================================================================
void VTHostMainComponent::setChild (Child kind, std::unique_ptr<juce::Component> child)
{
    // Replaces the component in one slot, or empties the slot when given null. The old component's
    // visibility is read before it is destroyed, because a replacement product panel inherits it.
    auto& held = children[slot (kind)];
    const bool wasVisible = held != nullptr && held->isVisible();
    if (held != nullptr)
        removeChildComponent (held.get());
    held = std::move (child);
    if (held != nullptr)
    {
        addChildComponent (*held);
        // The menu bar and browser show at once, and the settings page shows if it is the current
        // page. A keyboard follows the product panel, since toggleInfoAndKeyboard shows and hides
        // the two together.
        bool visible = kind == Child::menuBar || kind == Child::browser
                    || (kind == Child::settingsPage && currentPage == 1);
        if (kind == Child::productPanel)
            visible = wasVisible; // a new product panel keeps the state of the one it replaces
        if (kind == Child::keyboard)
            visible = getChild (Child::productPanel) != nullptr && getChild (Child::productPanel)->isVisible();
        held->setVisible (visible);
    }
    updateSize();
}

void VTHostMainComponent::resized()
{
    // Worked example for 1200 x 800 without a browser: left is 4, the product panel covers x 4 to
    // 582 and y 709 to 796, and the keyboard covers x 583 to 1196. The 618 taken off the width is
    // the keyboard's 613 plus the gaps beside it.
    const int w = getWidth(), h = getHeight();
    if (auto* menuBar = getChild (Child::menuBar))
        menuBar->setBounds (0, 0, w, 36);

    auto* browser = getChild (Child::browser);
    if (browser != nullptr)
        browser->setBounds (4, 38, browser->getWidth(), h - 42);
    // A hidden browser still gets bounds but takes no room. If it is visible and 240 wide, its
    // right edge is 244 and everything beside it starts at 247.
    const int left = browser != nullptr && browser->isVisible() ? browser->getRight() + 3 : 4;

    auto* info = getChild (Child::productPanel);
    const bool infoShown = info != nullptr && info->isVisible();
    if (info != nullptr)
        info->setBounds (left, h - 91, w - left - 618, 87);
    if (auto* keyboard = getChild (Child::keyboard))
        keyboard->setBounds (left + (w - left - 618) + 1, h - 91, 613, 87);

    // At a height of 800 the page ends at 706 when the product panel is shown, just above that
    // panel's top at 709, and at 796 when it is hidden.
    const juce::Rectangle<int> pageArea (left, 38, w - left - 4, h - 37 - (infoShown ? 95 : 5));
    if (editorPanel->isVisible())
        editorPanel->setBounds (pageArea);
    if (auto* settingsPage = getChild (Child::settingsPage))
        settingsPage->setBounds (pageArea);
}

// Derives the minimum and target sizes from the editor's preferred size and the visible panels,
// then lays out again. For a preferred height of 400 the target is 462 and the minimum 482; with
// the product panel shown they are 551 and 571, if the screen is tall enough.
void VTHostMainComponent::updateSize()
{
    const auto preferred = editorPanel->getPreferredSize();
    const int pw = preferred.x, ph = preferred.y;
    minimumWidth = pw + 6;
    minimumHeight = ph + 82;
    int wantedWidth = pw + 7, wantedHeight = ph + 62;

    if (auto* browser = getChild (Child::browser); browser != nullptr && browser->isVisible())
    {
        wantedWidth += browser->getWidth();
        minimumWidth = pw + 300;
    }
    if (auto* info = getChild (Child::productPanel); info != nullptr && info->isVisible())
    {
        wantedHeight += 89;
        minimumHeight = ph + 171;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr)
    {
        const int screenHeight = display->userArea.getHeight();
        // A target that would not fit is cut to the screen's usable height, or to one less if the
        // component already has exactly that height. With 1040 usable and a current height of 1040
        // the target is 1039, so it differs from the present size.
        if (wantedHeight >= screenHeight)
            wantedHeight = screenHeight == getHeight() ? screenHeight - 1 : screenHeight;
    }

    targetWidth = wantedWidth;
    targetHeight = std::min (minimumHeight, wantedHeight);

    // Without a windowMayFollow function the window may follow. The owner is told of a new size
    // only while an editor is open, so an empty panel does not resize the window.
    const bool mayFollow = windowMayFollow ? windowMayFollow() : true;
    if (onSizeChanged && mayFollow && editorPanel->getEditor() != nullptr)
        onSizeChanged();
    // Called directly because a panel can appear or vanish without this component changing size,
    // and the framework would not call resized by itself then.
    resized();
    editorPanel->resized();
}

void VTHostMainComponent::applyEditorScale()
{
    if (editorPanel->getEditor() != nullptr)
    {
        editorPanel->setEditorScale ((float) scale());
        editorPanel->repaint();
    }
}

void VTHostMainComponent::showPage (int index)
{
    // Page 0 is the editor panel and page 1 the settings page. An index out of range, the current
    // page, or a settings page not yet set leaves everything as it is, so there is no moment with
    // the old page hidden and nothing in its place.
    juce::Component* pages[] = { editorPanel.get(), getChild (Child::settingsPage) };
    if (index < 0 || index >= 2 || index == currentPage || pages[index] == nullptr)
        return;
    if (pages[currentPage] != nullptr)
        pages[currentPage]->setVisible (false);
    pages[index]->setVisible (true);
    if (auto* parent = getParentComponent())
        parent->repaint();
    currentPage = index;
    updateSize();
    resized();
}

void VTHostMainComponent::toggleBrowser()
{
    if (auto* browser = getChild (Child::browser))
    {
        browser->setVisible (! browser->isVisible());
        updateSize();
    }
}

void VTHostMainComponent::toggleInfoAndKeyboard()
{
    // The product panel's state decides for both, and the keyboard's counts only when there is no
    // product panel. If the two differ, one toggle brings them back in step: a visible panel with
    // a hidden keyboard ends with both hidden.
    auto* info = getChild (Child::productPanel);
    auto* keyboard = getChild (Child::keyboard);
    const bool show = ! (info != nullptr ? info->isVisible() : keyboard != nullptr && keyboard->isVisible());
    if (info != nullptr)
        info->setVisible (show);
    if (keyboard != nullptr)
        keyboard->setVisible (show);
    updateSize();
}

//==============================================================================
bool VTHostMainComponent::requestModuleLoad (const juce::String& path, bool showEditorPage)
{
    // True means that the request was taken up or queued, not that the module loaded. The outcome
    // comes later through onModuleChanged and, on failure, a message. False means it was refused
    // here, after telling the user why.
    if (! pluginManager.getScannedStamp (path))
    {
        // A file the scan found to be no module says why, as a module that failed its trial does.
        if (const auto why = pluginManager.findUnusableReason (path); why.isNotEmpty())
            showMessage (couldNotCreateTitle, juce::File (path).getFileNameWithoutExtension() + " (" + path + "): " + why);
        else
            showMessage (couldNotCreateTitle, path + ": not a module of the last scan of the module folders");
        return false;
    }
    if (isAudioDeviceHeld())
    {
        showMessage (couldNotCreateTitle, path + ": " + heldDeviceReason());
        return false;
    }
    if (auto* info = dynamic_cast<PluginInfo*> (getChild (Child::productPanel)))
        info->setProduct (pluginManager.getModules()[(size_t) pluginManager.getModulePaths().indexOf (path)].name);

    if (stage != Stage::idle)
    {
        // One request at most waits. If A is loading and B and then C are asked for, C follows A
        // and B is dropped.
        waitingRequest = std::make_pair (path, showEditorPage); // replaces an earlier waiting one
        return true;
    }
    beginLoad (path, showEditorPage);
    return true;
}

void VTHostMainComponent::beginLoad (const juce::String& path, bool showEditorPage)
{
    // The old module goes first, so a failed load leaves the host empty and does not bring the
    // previous module back. This step can itself find that module stuck, hence the second test of
    // the device.
    unloadModule();
    if (isAudioDeviceHeld())
    {
        // The module before stopped answering as it was let go of (which it said): nothing
        // can play now, and a request waiting behind this one goes the same way.
        waitingRequest.reset();
        // The empty error avoids a second message, as abandonModule has already shown one, while
        // the owner is still notified. The reason is then recorded for later queries.
        finishLoad ({});
        lastLoadError = heldDeviceReason();
        return;
    }

    // Looked up again although requestModuleLoad checked the path: a waiting request may start
    // much later, when a new scan has changed the list.
    const auto index = pluginManager.getModulePaths().indexOf (path);
    const auto stamp = pluginManager.getScannedStamp (path);
    if (index < 0 || ! stamp)
    {
        finishLoad ("it is no longer in the list of modules");
        return;
    }
    currentDescription = pluginManager.getModules()[(size_t) index];
    showEditorAfterLoad = showEditorPage;
    lastLoadError.clear();
    stage = Stage::checking;
    ++loadGeneration;
    if (! loader.start ({ currentDescription, *stamp }))
    {
        finishLoad ("the loader is busy");
        return;
    }
    juce::MouseCursor::showWaitCursor();
    // Polling keeps the message thread free while the module is being checked. The wait cursor set
    // above stays until finishLoad hides it.
    startTimer (loadPollMilliseconds);
}

void VTHostMainComponent::timerCallback()
{
    if (stage != Stage::checking)
    {
        stopTimer();
        return;
    }
    // No verdict yet means the check is still running, so the timer simply goes on. Once a verdict
    // is taken the timer stops, and a failed check ends the load before any instance is created in
    // this process.
    auto verdict = loader.takeVerdict();
    if (! verdict)
        return;
    stopTimer();
    if (! verdict->report.ok)
    {
        finishLoad (verdict->report.error);
        return;
    }

    // The framework creates VST2 instances on the message thread (its blocking call would
    // wait on this thread forever); the answer arrives as a message.
    stage = Stage::creating;
    // The answer may come after this component is gone or after its load was given up. The weak
    // reference covers the first case, the generation and stage the second; `stage` is set before
    // the call because the callback tests it.
    juce::WeakReference<VTHostMainComponent> self (this);
    const int generation = loadGeneration;
    pluginManager.getFormatManager().createPluginInstanceAsync (
        currentDescription, sampleRate, blockSize,
        [self, generation] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        {
            if (auto* host = self.get(); host != nullptr && host->loadGeneration == generation
                                         && host->stage == Stage::creating)
                host->moduleCreated (std::move (instance), error);
            // otherwise the instance is deleted here, on the message thread
        });
}

void VTHostMainComponent::moduleCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
{
    if (instance == nullptr)
    {
        finishLoad (error.isNotEmpty() ? error : juce::String ("the module gave no instance"));
        return;
    }
    // The instance is stored before attachModule and createEditor, which both work on the member.
    // finishLoad has to come last: it may start a waiting request at once, and that unloads the
    // module just created.
    pluginInstance = std::move (instance);
    player->getRecorder().prepare (sampleRate); // a recording of the previous module ends here
    attachModule();
    createEditor();
    if (showEditorAfterLoad)
        showPage (0);
    finishLoad ({});
}

// The common end of a load, good or bad; an empty error means nothing is to be reported. The stage
// is idle before the owner is notified, so a load requested from onModuleChanged can begin
// directly.
void VTHostMainComponent::finishLoad (const juce::String& error)
{
    stage = Stage::idle;
    juce::MouseCursor::hideWaitCursor();
    if (error.isNotEmpty())
    {
        lastLoadError = error;
        const auto name = currentDescription.name.isNotEmpty() ? currentDescription.name : juce::String ("The module");
        showMessage (couldNotCreateTitle, name + " (" + currentDescription.fileOrIdentifier + "): " + error);
        // Cleared after the message has used it, so a failed module does not stay behind as the
        // current one.
        currentDescription = {};
    }
    if (onModuleChanged)
        onModuleChanged();

    if (waitingRequest)
    {
        // The request is copied and cleared before it starts, because beginLoad can fail at once
        // and come back into finishLoad. If it were still set, the same request would be started
        // again without end.
        const auto [path, showEditorPage] = *waitingRequest;
        waitingRequest.reset();
        beginLoad (path, showEditorPage);
    }
}

void VTHostMainComponent::createEditor()
{
    if (pluginInstance == nullptr)
        return;
    juce::AudioProcessorEditor* editor = nullptr;
    {
        const juce::ScopedLock sl (pluginInstance->getCallbackLock());
        editor = pluginInstance->getActiveEditor();
    }
    // An editor the module already has is reused. It gets its scale before the panel receives it,
    // and updateSize then fits the layout to it.
    if (editor == nullptr)
        editor = pluginInstance->createEditorIfNeeded();
    if (editor == nullptr)
        return; // a module without an editor: the panel stays empty
    editor->setScaleFactor ((float) scale());
    editorPanel->setEditor (editor, scale());
    updateSize();
}

void VTHostMainComponent::unloadModule()
{
    // Detach first, so that the audio thread is out of the module, then drop the editor, which
    // must not outlive its processor, and then the instance. If detaching failed, abandonModule
    // has already emptied pluginInstance and the reset does nothing.
    detachModule();
    if (editorPanel->getEditor() != nullptr)
        editorPanel->clearEditor();
    pluginInstance.reset();
    // During a load the description already names the module being loaded, so it is kept.
    if (stage == Stage::idle)
        currentDescription = {};
}

// Returns false if the player is stuck, whether found now or known before; the callbacks then stay
// registered, because removing them would wait on the stuck thread.
bool VTHostMainComponent::detachModule()
{
    if (player->isStuck())
        return false;
    if (! player->detachProcessor (moduleAnswerLimit)) // releases the module's resources
    {
        abandonModule();
        return false;
    }
    removePlayerCallbacks();
    return true;
}

// The name is taken before the instance is handed over: from the description, else from the
// instance itself, else a general phrase. The player and device manager remain members, and the
// destructor hands them over in its turn.
void VTHostMainComponent::abandonModule()
{
    // The audio thread is inside the module and holds the player's and the device's locks:
    // touching either again would wait for ever, and deleting the module would free what
    // that thread is using. The module is kept, never deleted; the host goes on without it.
    // The name the browser shows it under.
    stuckModuleName = currentDescription.name.isNotEmpty() || pluginInstance == nullptr ? currentDescription.name
                                                                                       : pluginInstance->getName();
    if (stuckModuleName.isEmpty())
        stuckModuleName = "The module";
    if (editorPanel->getEditor() != nullptr)
        editorPanel->clearEditor();
    keepForever (std::move (pluginInstance));
    if (stage == Stage::idle)
        currentDescription = {};
    std::cerr << "Tesselon: " << stuckModuleName << " stopped answering while playing and was abandoned" << std::endl;
    showMessage ("Module stopped answering",
                 stuckModuleName + " stopped answering while playing, and Tesselon has let go of it. It still holds the "
                 "audio device, so Tesselon plays nothing more until it is started again. A recording made so far "
                 "can still be saved.");
    if (onModuleChanged)
        onModuleChanged();
}

juce::String VTHostMainComponent::heldDeviceReason() const
{
    return "the audio device is still held by " + stuckModuleName
         + ", which stopped answering while playing: start Tesselon again to play a module";
}

void VTHostMainComponent::attachModule()
{
    if (pluginInstance == nullptr || player->isStuck())
        return;
    // The play head and tempo are set before the player gets the module, so its first block
    // already has both. The callbacks come last, when there is something complete to play.
    pluginInstance->setPlayHead (player.get());
    player->setTempo (tempo);
    player->attachProcessor (pluginInstance.get());
    addPlayerCallbacks();
}

// An unusable value leaves the earlier one in place: a rate of 0 with a size of 256 changes the
// block size alone. The recorder and a loaded module are then prepared with the resulting pair.
void VTHostMainComponent::setAudioFormat (double rate, int size)
{
    if (rate > 0.0 && std::isfinite (rate))
        sampleRate = rate;
    if (size > 0)
        blockSize = size;
    player->getRecorder().prepare (sampleRate);
    if (pluginInstance != nullptr)
        pluginInstance->prepareToPlay (sampleRate, blockSize);
}

//==============================================================================
void VTHostMainComponent::setRecording (bool on)
{
    auto& recorder = player->getRecorder();
    if (on)
    {
        if (! recorder.start())
            showMessage ("Recording unavailable", "There is not enough memory to hold a recording.");
        return;
    }
    // Stopping leaves the take in the recorder, and saveRecordingTo reads it from there once a
    // file is chosen. The weak references matter because either dialog can be answered after the
    // window has closed.
    recorder.stop();
    if (! chooseRecordingFile)
        return;
    juce::WeakReference<VTHostMainComponent> self (this);
    chooseRecordingFile ([self] (const juce::File& chosen)
    {
        auto* host = self.get();
        if (host == nullptr || chosen == juce::File())
            return;
        const auto file = recordingFileFor (chosen);
        // The dialog warned about the name typed; a file under the name completed here is
        // another one, and a take already saved there is not replaced without asking.
        if (file == chosen || ! file.exists() || ! host->askToReplace)
        {
            host->saveRecordingTo (file);
            return;
        }
        host->askToReplace (file, [self, file] (bool replace)
        {
            if (auto* h = self.get(); h != nullptr && replace)
                h->saveRecordingTo (file);
        });
    });
}

// Adds ".wav" to a name without an extension: "take" becomes "take.wav", while "take.aif" and even
// "mix.v2" stay as typed. An empty File passes through unchanged.
juce::File VTHostMainComponent::recordingFileFor (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;
    return chosen.withFileExtension (".wav");
}

juce::Result VTHostMainComponent::saveRecordingTo (const juce::File& file)
{
    const auto result = player->getRecorder().saveTo (file);
    if (result.failed())
        showMessage ("Couldn't save the recording", result.getErrorMessage());
    else
        lastRecordingFolder = file.getParentDirectory();
    return result;
}

juce::File VTHostMainComponent::getRecordingFolder() const
{
    // The first folder that exists wins: that of the last save, then the user's documents, then
    // the home directory. An empty File means none was found.
    const auto documents = vgk::platform::getUserDocumentsFolder();
    for (const auto& folder : { lastRecordingFolder,
                                documents.isNotEmpty() ? juce::File (documents) : juce::File(),
                                juce::File::getSpecialLocation (juce::File::userHomeDirectory) })
        if (folder != juce::File() && folder.isDirectory())
            return folder;
    return {};
}

void VTHostMainComponent::setTempo (double bpm)
{
    // A value outside 1 to 999 is ignored and the old tempo stays. Without a module the tempo is
    // just stored, and attachModule passes it to the player later.
    if (! std::isfinite (bpm) || bpm < 1.0 || bpm > 999.0)
        return;
    tempo = bpm;
    settings->setValue (tempoKey, bpm);
    if (pluginInstance != nullptr)
        player->setTempo (bpm);
}

//==============================================================================
void VTHostMainComponent::itemDragMove (const SourceDetails& details)
{
    // Acts only when the pointer crosses the panel's edge, so a drag within the panel does not
    // repaint it on each move. A hidden panel is not highlighted.
    const bool inside = editorPanel->getBounds().contains (details.localPosition);
    if (editorPanel->isVisible() && inside != editorPanel->isDropHighlighted())
    {
        if (inside)
            if (auto* editor = editorPanel->getEditor())
                editor->setAlwaysOnTop (false);
        editorPanel->setDropHighlight (inside);
        editorPanel->repaint();
    }
}

void VTHostMainComponent::itemDragExit (const SourceDetails&)
{
    editorPanel->setDropHighlight (false);
    editorPanel->repaint();
}

void VTHostMainComponent::itemDropped (const SourceDetails& details)
{
    // The highlight goes wherever the drop lands, but only a drop on the editor panel loads
    // something. The drag description carries the module's path, which requestModuleLoad checks
    // like any other.
    editorPanel->setDropHighlight (false);
    editorPanel->repaint();
    if (editorPanel->getBounds().contains (details.localPosition))
        requestModuleLoad (details.description.toString());
}
} // namespace tesselon

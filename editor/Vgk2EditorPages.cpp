// The editor's menu: building the pages, switching between them (the Riffer page takes the
// whole editor), the effects page's delayed OpenGL attach, the two tool windows and the
// library selector.

#include "editor/Vgk2AudioProcessorEditor.h"

#include "presetui/PresetWindowSupport.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/VTLookAndFeelV1.h"

// Turns a menu click into a page change or a tool window. A click runs from buttonClicked to
// switchToPage, which has buildPage create the page on its first visit and then swaps it with
// currentPage; pages stay built for later visits. The Riffer takes the whole editor and resizes
// it, while other pages share one band below the instrument view. Tool windows are instead created
// on opening and destroyed on closing. A library choice first closes the sample editor, asking
// when it holds unsaved edits.
juce::Image Vgk2AudioProcessorEditor::pageGround() const
{
    // The page area of the 2x background, y 330 to 640.
    if (backgroundImage.getWidth() < 2560 || backgroundImage.getHeight() < 1280)
        return {};
    // The background is drawn at twice the editor's size, so y 660 and height 620 here are the
    // page's y 330 and height 310. A clipped JUCE image shares its pixels with its source; the
    // copy lets showEffectsPage draw on the result without marking backgroundImage.
    return backgroundImage.getClippedImage ({ 0, 660, 2560, 620 }).createCopy();
}

// Builds the page hidden, since switchToPage makes it visible, and restarts the meter on each
// call, because stopMainMeter halts it whenever another page is chosen. The running check leaves a
// live meter undisturbed when the main button is clicked again.
void Vgk2AudioProcessorEditor::showMainPage()
{
    if (mainPage.get() == nullptr)
        addChildComponent (mainPage.emplace (vgk::res::MainBG01_png, vgk::res::MainBG01_pngSize, processor, parameterList,
                                             &processor->getEngine()));
    // The output meter runs while the page is shown.
    // It stops when dark; the instrument's activity wakes it.
    if (auto* meter = mainPage->getMeter(); meter != nullptr && ! meter->isTimerRunning())
    {
        meter->setStopsWhenDark (true);
        meter->startMetering (20);
    }
}

// Creates the page once; later calls return at once, so the page keeps its state between visits.
// It is added hidden and gets its bounds from switchToPage.
void Vgk2AudioProcessorEditor::showStrumPage()
{
    if (strumPage.get() != nullptr)
        return;
    addChildComponent (strumPage.emplace (loadEmbeddedImage (vgk::res::StrummerBG01_png, vgk::res::StrummerBG01_pngSize),
                                          processor, *parameterList, &processor->getController(), this,
                                          processor->getSequencer(), parameterList->getOpenStringNotesForEditors()));
}

void Vgk2AudioProcessorEditor::showRiffPage()
{
    if (riffPage.get() != nullptr)
        return;
    auto* page = riffPage.emplace (processor->getRiffer(), processor, *parameterList, &processor->getController(), this);
    // The Riffer has its own stored size rather than the fixed band; enterRiffPage later sets the
    // editor to the same two values.
    page->setSize (parameterList->riffPanelWidth, parameterList->riffPanelHeight);
    // Behind the menu buttons, which stay in front of the Riffer page.
    addChildComponent (page, getIndexOfChildComponent (menuButtons.element (mainButton)));
    page->getRiffViewer()->setReady (true);
}

// On the first visit composes the ground image and builds the page; on every visit shows the
// current module's editor again, which undoes the hideAllModuleEditors call made when leaving for
// the Riffer.
Vgk2AudioProcessorEditor::EffectsPage* Vgk2AudioProcessorEditor::showEffectsPage()
{
    if (effectsPage.get() == nullptr)
    {
        // The page band of the background with the lower part of the guitar body over its top.
        auto ground = pageGround();
        // The strip cut from the body runs from y 660 to 840, hence the 840 minimum height. If
        // either picture is too small the page is still built, without the body strip or with an
        // empty ground.
        if (ground.isValid() && bodyImage.getWidth() >= 2560 && bodyImage.getHeight() >= 840)
        {
            juce::Graphics g (ground);
            g.drawImageAt (bodyImage.getClippedImage ({ 0, 660, 2560, 180 }), 0, 0);
        }
        auto* page = effectsPage.emplace (processor, parameterList, ground);
        page->setLookAndFeel (&VTLookAndFeelV1::getInstance());
        page->getPanel()->setTooltipsEnabled (! parameterList->tooltipsDisabled);
        // A renderer that draws on the CPU costs more than the software paint: OpenGL is then
        // off for this window (no attach on the next visit), the user's setting unchanged.
        page->getPanel()->onSoftwareFallback = [this] { openGLEnabled = false; };
        addChildComponent (page);
    }
    effectsPage->showCurrentModuleEditor();
    return effectsPage.get();
}

// Each case builds first and reads the pointer afterwards, since before the first visit the holder
// is empty. An index without its own case gives the main page.
juce::Component* Vgk2AudioProcessorEditor::buildPage (int menuIndex)
{
    switch (menuIndex)
    {
        case rifferButton:   showRiffPage(); return riffPage.get();
        case strummerButton: showStrumPage(); return strumPage.get();
        case tabButton:      showTabPage(); return tabPage.get();
        case fxButton:       return showEffectsPage();
        default:             showMainPage(); return mainPage.get();
    }
}

// triggerClick acts asynchronously: the page changes when the click reaches buttonClicked, not
// before this method returns.
void Vgk2AudioProcessorEditor::selectStrumPage()
{
    if (auto* button = menuButtons.element (strummerButton))
        button->triggerClick();
}

//==============================================================================
void Vgk2AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (librarySelector.get() != nullptr && button == librarySelector.get())
    {
        selectLibrary (librarySelector->getIndex());
        return;
    }
    // The first five indices are pages and go straight to switchToPage; the last two toggle
    // windows and leave currentPage alone.
    for (int i = 0; i < 7; ++i)
    {
        if (button != menuButtons.element (i))
            continue;
        if (i < 5)
            switchToPage (i);
        else if (i == settingsButton)
            toggleSettingsWindow();
        else
            toggleSampleEditorWindow();
        return;
    }
}

// Builds the target before comparing, so choosing the current page again still runs its show
// method and stores its name, then stops. Otherwise the old page is wound down before the new one
// is placed.
void Vgk2AudioProcessorEditor::switchToPage (int menuIndex)
{
    auto* page = buildPage (menuIndex);
    parameterList->editorPageName = pageName (menuIndex);
    if (page == currentPage)
        return;

    auto* leaving = currentPage;
    previousPage = leaving;

    if (leaving != nullptr && leaving == riffPage.get())
        leaveRiffPage (*page);

    if (leaving != nullptr && leaving == effectsPage.get())
    {
        // A pending attach must not run on a page that is no longer shown.
        stopTimer();
        // Needed only for the Riffer, which covers the whole editor; showEffectsPage brings the
        // module editor back on the next visit.
        if (page == riffPage.get())
            effectsPage->hideAllModuleEditors();
        if (openGLEnabled)
            effectsPage->setRendering (false);
    }

    if (page != mainPage.get())
        stopMainMeter();

    // enterRiffPage sets currentPage, hides the old page and does the layout itself, so the band
    // layout below must not run for it.
    if (page == riffPage.get())
    {
        enterRiffPage (leaving);
        return;
    }

    instrumentView->setVisible (true);
    if (auto* riff = riffPage.get())
        riff->setVisible (false);
    page->setVisible (true);
    currentPage = page;
    // Fills the band from y 330 to the editor's bottom edge, 330 + 310 = 640, matching the size
    // leaveRiffPage restores.
    page->setBounds (0, 330, 1280, 310);
    // previousPage is set only during a switch. It is null on the very first one, when there is
    // nothing to hide.
    if (previousPage != nullptr)
    {
        previousPage->setVisible (false);
        previousPage = nullptr;
    }
    // The OpenGL attach waits 300 ms and happens in timerCallback. Leaving the page sooner, say
    // after 100 ms, stops the timer and no attach takes place.
    if (page == effectsPage.get() && openGLEnabled)
        startTimer (300);
}

// Returns the editor to its fixed 1280 by 640 size, keeping its position, and removes the corner
// resizer that only the Riffer uses.
void Vgk2AudioProcessorEditor::leaveRiffPage (juce::Component& next)
{
    next.setTopLeftPosition (0, 330);
    riffPage->setVisible (false);
    cornerResizer->setVisible (false);
    repaint();
    setBounds (getX(), getY(), 1280, 640);
}

void Vgk2AudioProcessorEditor::enterRiffPage (juce::Component* leaving)
{
    instrumentView->setVisible (false);
    if (leaving != nullptr)
        leaving->setVisible (false);
    previousPage = nullptr;
    // Set before setSize, which calls resized() synchronously when the size changes, so that
    // layout code already finds the Riffer as the current page.
    currentPage = riffPage.get();
    setSize (parameterList->riffPanelWidth, parameterList->riffPanelHeight);
    riffPage->setBounds (0, 0, getWidth(), getHeight());
    riffPage->setVisible (true);
    cornerResizer->setVisible (true);
    // The Riffer fills the editor, so the resizer must lie above it to be reachable; false keeps
    // the keyboard focus where it is.
    cornerResizer->toFront (false);
    repaint();
}

void Vgk2AudioProcessorEditor::timerCallback()
{
    // Makes the timer fire once; without this the attach would be repeated every 300 ms.
    stopTimer();
    if (auto* fx = effectsPage.get())
        fx->setRendering (true);
}

void Vgk2AudioProcessorEditor::stopMainMeter()
{
    if (auto* page = mainPage.get())
        if (auto* meter = page->getMeter())
            meter->stopMetering();
}

//==============================================================================
void Vgk2AudioProcessorEditor::showToolWindow (juce::Component& window, RestingTooltipWindow& tips, bool fadeIn)
{
    window.centreWithSize (window.getWidth(), window.getHeight());
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Centres in the primary display's user area, which leaves out task bars and docks. With no
    // display the centring above stands.
    if (display != nullptr)
        window.setCentrePosition (display->userArea.getCentre());
    // A TopLevelWindow supplies its own desktop style flags, while a plain component has to be
    // given them.
    if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
    {
        if (! topLevel->isOnDesktop())
            topLevel->addToDesktop();
    }
    else
    {
        window.addToDesktop (juce::ComponentPeer::windowHasCloseButton);
    }
    window.toFront (true);
    window.setAlwaysOnTop (parameterList->dlgAlwaysOnTop);
    window.setVisible (true);
    tips.setTipsEnabled (! parameterList->tooltipsDisabled);
    if (fadeIn)
    {
        window.setAlpha (0.0f);
        // Start and end bounds are the same, so only the opacity moves, from 0 to 1 in 250 ms.
        animator->animateComponent (&window, window.getBounds(), 1.0f, 250, false, 1.0, 1.0);
    }
}

void Vgk2AudioProcessorEditor::toggleSettingsWindow()
{
    if (settingsWindow.get() != nullptr)
    {
        closeSettingsWindow (true);
        return;
    }
    auto* window = settingsWindow.emplace (processor, parameterList, &processor->getEngine(), &processor->getController(), 6);
    window->addChangeListener (this);
    showToolWindow (*window, window->getTooltipWindow(), ! parameterList->animationDisabled);
}

// Does nothing without a window. The order matters: listener and running animation are detached
// first, the snapshot is taken while the window is still showing, and only then is the window
// hidden and destroyed.
void Vgk2AudioProcessorEditor::closeSettingsWindow (bool fade)
{
    auto* window = settingsWindow.get();
    if (window == nullptr)
        return;
    window->removeChangeListener (this);
    menuButtons.element (settingsButton)->setToggleState (false, juce::dontSendNotification);
    animator->cancelAnimation (window, false);
    // The window itself goes at once and a snapshot of it fades: fading the real window relied
    // on the window manager honouring a window's opacity, and without a compositor it stayed
    // drawn on screen until something repainted over it. The editor owns the snapshot, so a
    // fade still running when the editor goes is ended with it.
    endSettingsFade();
    if (fade && window->isShowing() && ! parameterList->animationDisabled)
    {
        // Rendered at the editor's scale to stay sharp: at scale 1.5 a window 600 wide gives an
        // image 900 pixels wide, which paint fits back into 600.
        settingsFade = std::make_unique<FadingSnapshot> (window->createComponentSnapshot (window->getLocalBounds(), false,
                                                                                          scale));
        settingsFade->setBounds (window->getBounds());
        settingsFade->addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses);
        settingsFade->setVisible (true);
        animator->animateComponent (settingsFade.get(), settingsFade->getBounds(), 0.0f, 250, false, 1.0, 1.0);
    }
    window->setVisible (false);
    window->removeFromDesktop();
    settingsWindow.reset();
}

// Cancels the animation before destroying the snapshot it moves. Also called ahead of a new fade,
// so at most one snapshot exists.
void Vgk2AudioProcessorEditor::endSettingsFade()
{
    if (settingsFade == nullptr)
        return;
    animator->cancelAnimation (settingsFade.get(), false);
    settingsFade.reset();
}

void Vgk2AudioProcessorEditor::FadingSnapshot::paint (juce::Graphics& g)
{
    g.drawImage (image, getLocalBounds().toFloat());
}

void Vgk2AudioProcessorEditor::toggleSampleEditorWindow()
{
    if (auto* open = sampleEditorWindow.get())
    {
        // Unsaved sample edits: the window asks first and stays open on Cancel; its change
        // message closes it.
        if (! parameterList->tuningSaved)
            menuButtons.element (editorButton)->setToggleState (true, juce::dontSendNotification);
        open->closeButtonPressed();
        return;
    }
    auto* window = sampleEditorWindow.emplace (*parameterList, &processor->getEngine());
    window->addChangeListener (this);
    showToolWindow (*window, window->getTooltipWindow(), false);
}

// Discards the window without asking, so callers settle unsaved edits first. The menu button is
// switched off even when no window was open.
void Vgk2AudioProcessorEditor::closeSampleEditorWindow()
{
    if (auto* window = sampleEditorWindow.get())
    {
        window->removeChangeListener (this);
        window->setVisible (false);
        window->removeFromDesktop();
        sampleEditorWindow.reset();
    }
    menuButtons.element (editorButton)->setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void Vgk2AudioProcessorEditor::selectLibrary (int index)
{
    // Switching the part discards the sample editor's edits: ask first when there are any.
    const bool ask = sampleEditorWindow.get() != nullptr && ! parameterList->tuningSaved;
    if (! ask)
    {
        closeSampleEditorWindow();
        loadLibrary (index);
        return;
    }
    // The alert returns at once and its answer comes later, when the editor may have been deleted;
    // the safe pointer then reads null and the answer is dropped.
    juce::Component::SafePointer<Vgk2AudioProcessorEditor> self (this);
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, TRANS ("Warning"),
                                                                  TRANS ("EditUnsavedWarning"), this),
                              [self, index] (int result)
                              {
                                  if (self == nullptr)
                                      return;
                                  // Any result but 1 counts as a refusal. The selector already
                                  // stands on the refused entry, so the loaded library is shown
                                  // again and the edits stay open.
                                  if (result != 1)
                                  {
                                      self->showLoadedLibrary();
                                      return;
                                  }
                                  self->closeSampleEditorWindow();
                                  self->loadLibrary (index);
                              });
}

// Ignores an index outside the part list: with three parts, 0 to 2 load and -1 or 3 do nothing.
void Vgk2AudioProcessorEditor::loadLibrary (int index)
{
    const auto& info = LocalAppInfo::getInstance();
    if (index < 0 || index >= info.getPartCount())
        return;
    processor->loadTuning (juce::String (info.getPartId (index)), true);
}

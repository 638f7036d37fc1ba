/*
 * Builds the desktop window that holds the host's content and keeps its size tied to what that
 * content asks for. The constructor wires commands, menu and content before it sizes and shows the
 * window; the destructor takes the same links down while the window still exists. The content
 * reports a change through onSizeChanged, which runs fitToContent, and the window calls back
 * through updateSize and applyEditorScale. The Quit command and the close button both end in
 * closeButtonPressed. fitToContent, the maximise toggle and visibilityChanged share restoreBounds,
 * the bounds to go back to.
 */
#include "host/TesselonMainWindow.h"

#include "host/widgets/VTLookAndFeel.h"

namespace tesselon
{

VTMenuBarModel::VTMenuBarModel (juce::ApplicationCommandManager& commands)
    : commandManager (&commands)
{
    setApplicationCommandManagerToWatch (commandManager);
}

VTMenuBarModel::~VTMenuBarModel()
{
    setApplicationCommandManagerToWatch (nullptr);
}

juce::PopupMenu VTMenuBarModel::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index == 0)
        menu.addCommandItem (commandManager, TesselonMainWindow::quitCommandID, "Quit");
    return menu;
}

//==============================================================================
juce::Point<int> TesselonMainWindow::firstSize (juce::Rectangle<int> area)
{
    // A user area of 1366 x 768 gives 1366 x 742: each side is cut on its own, so the proportions
    // may change.
    return { juce::jmin (1569, area.getWidth()), juce::jmin (742, area.getHeight()) };
}

TesselonMainWindow::TesselonMainWindow (juce::ApplicationCommandManager& manager, VTMenuBarModel& model,
                                        const ContentFactory& createContent, std::function<void()> quitFunction)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), juce::DocumentWindow::allButtons, true),
      commandManager (manager), menuBarModel (&model), quit (std::move (quitFunction))
{
    setName ("Tesselon");
    // Registering asks getAllCommands and getCommandInfo for the commands, so the mappings know
    // the quit key before they become a key listener.
    commandManager.registerAllCommandsForTarget (this);
    commandManager.addListener (this);
    addKeyListener (commandManager.getKeyMappings());
    setMenuBar (menuBarModel, menuBarHeight);

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0x00ffffff));
    setDropShadowEnabled (false);
    setBufferedToImage (true);

    if (createContent)
    {
        auto content = createContent (*this);
        // A plain pointer for later calls; the window takes ownership through setContentOwned. A
        // factory that is given must return an object.
        mainComponent = content.get();
        setContentOwned (content.release(), true);
        // Set after the hand-over, so a size change reported while the content is being built does
        // not reach fitToContent.
        mainComponent->onSizeChanged = [this] { fitToContent(); };
    }

    setResizable (false, false);
    setUsingNativeTitleBar (true);
    // Read after the native title bar is switched on, because that switch recreates the peer. The
    // pointer is kept so that the destructor can tell whether the window still has the same one.
    if ((scaleListenedPeer = getPeer()) != nullptr)
        scaleListenedPeer->addScaleFactorListener (this);

    const auto size = firstSize (userArea());
    setSizeLimits (size.x, size.y);
    setDraggable (true);
    centreWithSize (size.x, size.y);

    setLookAndFeel (&VTLookAndFeel::getInstance());
    // A window of its own on the desktop, so that a tip shows over a module's editor too (a
    // native window of the module's, which would cover a tip drawn inside this window).
    tooltips = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
    tooltips->setLookAndFeel (&VTLookAndFeel::getInstance());
    setOpaque (true);
    setVisible (true);
}

TesselonMainWindow::~TesselonMainWindow()
{
    // A peer that has been replaced is compared by address and not dereferenced.
    if (scaleListenedPeer != nullptr && getPeer() == scaleListenedPeer)
        scaleListenedPeer->removeScaleFactorListener (this);
    removeKeyListener (commandManager.getKeyMappings());
    commandManager.removeListener (this);
    setMenuBar (nullptr);
    clearContentComponent();   // the content (and its saved state) goes while the window is whole
    tooltips.reset();
    setLookAndFeel (nullptr);
}

juce::Rectangle<int> TesselonMainWindow::userArea() const
{
    // Tries the display under the window, then the primary one, then a fixed area, so callers get
    // a usable size without any display.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        return display->userArea;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return { 0, 0, 1569, 742 };
}

void TesselonMainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (quitCommandID);
}

void TesselonMainWindow::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (id != quitCommandID)
        return;
    info.setInfo ("Quit", "Exit Tesselon", "General", 0);
    info.addDefaultKeypress ('q', juce::ModifierKeys::commandModifier);
}

void TesselonMainWindow::applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    // The action happens in this listener callback, since perform merely reports success.
    if (info.commandID == quitCommandID)
        closeButtonPressed();
}

void TesselonMainWindow::closeButtonPressed()
{
    if (quit)
        quit();
}

void TesselonMainWindow::maximiseButtonPressed()
{
    if (maximised)
    {
        maximised = false;
        setBounds (restoreBounds);
        return;
    }
    maximised = true;
    // Saved before the bounds change, so that the next press can bring them back.
    restoreBounds = getBounds();
    const auto area = userArea();
    setBounds (0, 0, area.getWidth(), area.getHeight());
}

void TesselonMainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    maximised = false;
    setFullScreen (false);
    // restoreBounds is empty until fitToContent or a maximise has run, so an early show leaves the
    // size alone. The position is not restored here.
    if (restoreBounds.getWidth() >= 1 && restoreBounds.getHeight() >= 1)
    {
        setSize (restoreBounds.getWidth(), restoreBounds.getHeight());
        repaint();
    }
}

void TesselonMainWindow::moved()
{
    // A move can end on another display. If the content then calls onSizeChanged, fitToContent
    // changes the size but not the position, so no further move follows.
    if (mainComponent != nullptr)
        mainComponent->updateSize();
    juce::DocumentWindow::moved();
}

void TesselonMainWindow::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff5a5a5a));
    g.drawRect (getLocalBounds(), 1);
    g.setColour (juce::Colours::black);
    // Fills inside the one-pixel frame; the clamp avoids negative sizes when the window is under
    // two pixels wide or high.
    g.fillRect (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void TesselonMainWindow::nativeScaleFactorChanged (double)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;
    if (mainComponent != nullptr)
        mainComponent->applyEditorScale();
}

double TesselonMainWindow::getScale() const
{
    const juce::Component* top = this;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    if (auto* peer = top->getPeer())
        return peer->getPlatformScaleFactor();
    return (double) juce::Desktop::getInstance().getGlobalScaleFactor();
}

void TesselonMainWindow::fitToContent()
{
    if (mainComponent == nullptr)
        return;
    const auto minimum = mainComponent->getMinimumContentSize();
    const auto target = mainComponent->getTargetContentSize();
    // Setting limits also fits the present bounds to them, so the target size comes afterwards to
    // be the one that stays.
    setSizeLimits (minimum.x, minimum.y);
    setSize (target.x, target.y);
    restoreBounds = getBounds();
}

void TesselonMainWindow::setSizeLimits (int minimumWidth, int minimumHeight)
{
    // A maximum below the minimum is raised to it: a minimum of 1569 with a content maximum of
    // 1200 gives 1569. Without content the width is fixed at the minimum.
    const int maxWidth = juce::jmax (minimumWidth, mainComponent != nullptr ? mainComponent->getMaximumContentWidth() : minimumWidth);
    const int maxHeight = juce::jmax (minimumHeight, userArea().getHeight());
    setResizeLimits (minimumWidth, minimumHeight, maxWidth, maxHeight);
}

} // namespace tesselon

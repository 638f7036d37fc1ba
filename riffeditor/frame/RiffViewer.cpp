// The riff viewer's structure: building the views in their order, the layout, the coupling of
// zoom, scale and scroll between the views, the pane toggles, the refreshes and the paint.

#include "riffeditor/frame/RiffViewer.h"

#include "engine/VTPluginController.h"
#include "resources/VGKResources.h"
#include "riff/RiffEditModel.h"
#include "riffeditor/frame/RifferRightPane.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "widgets/VTLookAndFeelV1.h"

#include <algorithm>
#include <cmath>

namespace
{
// At zoom 1, 60 ticks take 7 pixels, so 480 ticks take 56. pixelsPerTick and zoom must keep this
// ratio, which is why code that sets one derives the other from it.
constexpr float ticksToPixelsAtZoom1 = 7.0f / 60.0f;

std::unique_ptr<VTSimpleStateButton> makeToggle (const char* image, const char* tooltip, bool on)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (image, size);
    auto button = std::make_unique<VTSimpleStateButton> (nullptr, data, size, 1);
    // The button flips its own state before onClick runs, so the click handler reads the new
    // state.
    button->setClickingTogglesState (true);
    button->setTooltip (juce::translate (tooltip));
    button->setToggleState (on, juce::dontSendNotification);
    return button;
}
} // namespace

RiffViewer::RiffViewer (juce::ChangeListener* pageListener, VTRiffer& r, VTPluginController* controller, bool dark,
                        RiffViewSettings viewSettings, bool* playing, RiffAutoScrollSwitch* autoScroll,
                        InstrumentBody* body, std::function<void()> toolChanged,
                        std::function<void (const juce::String&)> loadFile)
    : page (pageListener),
      pluginController (controller),
      riffer (r),
      isPlaying (playing),
      autoScrollLink (autoScroll),
      darkTheme (dark ? 1 : 0),
      settings (viewSettings),
      onToolChanged (std::move (toolChanged)),
      loadRiffFile (std::move (loadFile)),
      instrumentBody (body)
{
    // The tool manager is built before the maps and the selection. Its callbacks therefore look up
    // the current map when they run and test for null, which also makes them follow a change
    // between piano roll and string view.
    noteToolManager = std::make_unique<NoteEditToolManager> (
        [this]
        {
            if (auto* map = getCurrentMap())
                map->commitCopyMove();
        },
        [this]
        {
            juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
            if (auto* map = getCurrentMap())
                map->buildContextMenu();
            if (selection != nullptr)
                selection->notifySelectionChanged();
            juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
            repaint();
        });

    // This has to come before buildControllerLane(), which uses ccLane to decide whether the curve
    // presets show.
    updateCCLane();

    // A new viewer starts with nothing selected.
    auto& riff = riffer.getRiff();
    // The flags live on the riff's own elements and may be left over from earlier. They are
    // cleared directly because the selection object does not exist yet.
    for (int lane = 0; lane < VTRiff::numNoteLanes; ++lane)
        for (const auto& n : riff.getLane (lane).getNotes())
            n->selected = false;
    for (const auto& b : riff.getChordBlocks())
        b->selected = false;
    for (const auto& b : riff.getStrumBlocks())
        b->selected = false;
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        if (auto* c = riff.getControllerLane (lane))
            for (const auto& p : c->getPoints())
                p->selected = false;

    if (&getLookAndFeel() != &VTLookAndFeelV1::getInstance())
        setLookAndFeel (&VTLookAndFeelV1::getInstance());

    // The build order matters: the bars' pointers go into the viewports, the selection goes into
    // the lanes and maps, and the controller lane needs the score head made by buildNoteViews().
    buildSelection();

    buildScrollBars();

    buildNoteViews();
    buildControllerLane();

    // The listeners are attached only once all the views exist, so the handlers do not run against
    // a half-built viewer.
    verticalBar->addListener (this);
    thumbnailBar->addListener (this);
    for (auto* c : { (juce::Component*) keyboardPane.get(), (juce::Component*) pianoRoll.get(),
                     (juce::Component*) stringPane.get(), (juce::Component*) stringMap.get() })
        c->addComponentListener (this);
    // Runs over the children present now; the right pane is made later and is wired when it is
    // first shown.
    for (auto* child : getChildren())
        wireListeners (*child);
    thumbnailBar->requestRebuild();
    setPlaying (*isPlaying);
    setOpaque (true);
}

RiffViewer::~RiffViewer()
{
    // The range callback holds a plain pointer to the thumbnail bar, so it must be cleared before
    // the bar goes.
    riffer.getEditModel().setRangeCallback ({});
    // The outward callbacks are dropped early so that nothing triggered during the teardown
    // reaches the owner.
    onRiffEdited = nullptr;
    onMeasuresChanged = nullptr;
    onToolChanged = nullptr;
    loadRiffFile = nullptr;
    // The mouse listeners are removed while the watched components still exist, because
    // mouseWatched holds plain pointers to them.
    for (auto* c : mouseWatched)
        c->removeMouseListener (this);
    if (verticalBar != nullptr)
        verticalBar->removeListener (this);
    if (thumbnailBar != nullptr)
        thumbnailBar->removeListener (this);
    for (auto* c : { (juce::Component*) keyboardPane.get(), (juce::Component*) pianoRoll.get(),
                     (juce::Component*) stringPane.get(), (juce::Component*) stringMap.get() })
        if (c != nullptr)
            c->removeComponentListener (this);
    // The page outlives this step, so only its registration with the selection is undone.
    if (selection != nullptr && page != nullptr)
        selection->removeChangeListener (page);

    // The teardown goes from users to what they use: lanes, panes and viewports first, then the
    // maps, the score head, the selection and the bars, and the tool manager last. Members built
    // with references or plain pointers to others depend on this order.
    chordLane.reset();
    chordPicker.reset();
    resizer.reset();
    // The ruler's timers run on: it goes after the maps that point at it.
    ccPresets.reset();
    controllerLeftPane.reset();
    controllerMap.reset();
    onHistoryChanged = nullptr;
    frame.reset();
    noteColourButton.reset();
    connectNotesButton.reset();
    bodyContainer.reset();
    rightPane.reset();
    for (auto it = viewports.rbegin(); it != viewports.rend(); ++it)
        it->reset();
    stringMap.reset();
    stringPane.reset();
    pianoRoll.reset();
    keyboardPane.reset();
    scoreHead.reset();
    selection.reset();
    // Destroying this bar waits for its render thread to end. The range callback is already
    // cleared, so no edit can push a request to it any more.
    thumbnailBar.reset();
    verticalBar.reset();
    noteToolManager.reset();
    // A component must not keep a look and feel set while it is destroyed, so this comes at the
    // very end.
    setLookAndFeel (nullptr);
}

//==============================================================================
void RiffViewer::buildSelection()
{
    // The callbacks can be called before the lanes and maps exist and while the viewer is being
    // taken down, so each of them tests its target for null, here or in the repaint helper it
    // calls.
    selection = std::make_unique<SortedSelectedElements> (
        [this]
        {
            repaintCurrentMap();
            repaintScoreHead();
        },
        [this]
        {
            if (chordLane != nullptr)
                chordLane->repaint();
        },
        [this] { repaintCurrentMap(); },
        [this] { repaintControllerMap(); });
    if (page != nullptr)
        selection->addChangeListener (page);
}

void RiffViewer::buildScrollBars()
{
    // The bar gets one callback for a double click, which returns to zoom 1, one for an edge drag,
    // which zooms the current map to the dragged fractions, and one that gives the key step. The
    // step is one measure in pixels: 1920 ticks at zoom 1 give 1920 x 7 / 60 = 224.
    thumbnailBar = std::make_unique<RiffThumbnailScrollBar> (
        riffer, isPlaying, autoScrollLink,
        [this] (int, int, int)
        {
            if (zoom != 1.0f)
            {
                zoom = 1.0f;
                getCurrentMap()->centreViewOnTick (false);
            }
            updatePlayheadMarker();
        },
        [this] (juce::Range<float> fractions, bool startEdgeMoved)
        {
            getCurrentMap()->zoomToRange (fractions.getStart(), fractions.getEnd(), startEdgeMoved);
            updatePlayheadMarker();
        },
        [this] { return (float) riffer.getTicksPerMeasure() * pixelsPerTick; });
    // The vertical bar gets no auto-scroll switch, so dragging it during playback leaves
    // auto-scroll as it is.
    verticalBar = std::make_unique<RiffScrollBar> (
        isPlaying, nullptr, [this] (int, int, int) { verticalResetScale(); },
        [this] (juce::Range<float> fractions, bool startEdgeMoved)
        { verticalShowRange (fractions.getStart(), fractions.getEnd(), startEdgeMoved); });
    addAndMakeVisible (*thumbnailBar);
    addChildComponent (*verticalBar);
    // The string view has no vertical scrolling of its own, so the bar shows only with the piano
    // roll.
    verticalBar->setVisible (! *settings.stringView);

    // Edits reach the thumbnails from the edit model: one range re-renders the bars it
    // touches, an empty one (a whole new riff) all of them.
    riffer.getEditModel().setRangeCallback ([bar = thumbnailBar.get()] (int begin, int end)
    {
        // The end tick counts as touched, so an edit that ends on a block boundary also refreshes
        // the following block.
        if (begin == end)
            bar->requestRebuild();
        else
            bar->requestTickRange (begin, end);
    });
}

void RiffViewer::buildNoteViews()
{
    const bool stringView = *settings.stringView;
    keyboardPane = std::make_unique<PianoRollViewLeftPane> (
        riffer, &pianoRollScale, [this] (int key, int velocity, bool on) { playPreviewNote (key, velocity, on); },
        [this] (int row)
        {
            // Clicking a key makes its lane the whole note selection. The notes are added one by
            // one without telling the listeners, who hear of it once at the end.
            selection->deselectAllNotes();
            for (const auto& n : riffer.getRiff().getLane (row).getNotes())
                selection->setNoteSelected (true, false, n);
            selection->notifySelectionChanged();
            // The piano roll is built after this pane, hence the test.
            if (pianoRoll != nullptr)
                pianoRoll->repaint();
        });
    stringPane = std::make_unique<StringViewLeftPane> (
        riffer,
        [this] (int string)
        {
            selection->deselectAllNotes();
            // String lanes follow one another from firstStringLane, so the string's index is
            // simply added to it.
            for (const auto& n : riffer.getRiff().getLane (riffLanes::firstStringLane + string).getNotes())
                selection->setNoteSelected (true, false, n);
            selection->notifySelectionChanged();
            if (stringMap != nullptr)
                stringMap->repaint();
        });
    viewports[keyboardViewport] = std::make_unique<VTViewport> (keyboardPane.get(), nullptr, verticalBar.get());
    addChildComponent (*stringPane);
    addChildComponent (*viewports[keyboardViewport]);
    stringPane->setVisible (stringView);
    viewports[keyboardViewport]->setVisible (! stringView);

    // The score head gets the addresses of the shared scale, zoom and play position, so it works
    // on the viewer's own values and needs no copying when they change.
    scoreHead = std::make_unique<ScoreHeadComponent> (riffer, &pixelsPerTick, &zoom, &iconMinZoom, &autoScrollLinked,
                                                      autoScrollLink, &playPosition, [this] { updatePlayheadMarker(); });
    viewports[rulerViewport] = std::make_unique<VTViewport> (scoreHead.get(), thumbnailBar.get(), nullptr);
    addAndMakeVisible (*viewports[rulerViewport]);

    bodyContainer = std::make_unique<InstrumentBodyContainer> (instrumentBody);
    addChildComponent (*bodyContainer);
    bodyContainer->setVisible (*settings.topPaneVisible);

    buildToggles();

    chordLane = std::make_unique<ChordComponent> (riffer, pixelsPerTick, zoom, minZoom, *noteToolManager, *selection);
    chordLane->onChordBlockAdded = [this] { refreshMidiTools(); };
    viewports[chordViewport] = std::make_unique<VTViewport> (chordLane.get(), thumbnailBar.get(), nullptr);
    addAndMakeVisible (*viewports[chordViewport]);

    // Both note maps share one context made of pointers into this viewer and into the settings. A
    // zoom made in one map is therefore seen by the other and by the rulers, and the pointed-to
    // members must outlive the maps.
    RiffMapContext c;
    c.riffer = &riffer;
    c.pluginController = pluginController;
    c.pixelsPerTick = &pixelsPerTick;
    c.zoom = &zoom;
    c.minimumZoom = &minZoom;
    c.playbackRunning = isPlaying;
    c.playPosition = &playPosition;
    c.followPlayback = autoScrollLink;
    c.autoScroll = autoScrollLink;
    c.noteLabelMode = settings.noteDisplay;
    c.theme = &darkTheme;
    c.keyTargetIsNoteMap = &noteMapFocused;
    c.timeRuler = scoreHead.get();
    c.toolManager = noteToolManager.get();
    c.selection = selection.get();
    c.auditionEnabled = settings.auditionEnabled;
    // The width callback can arrive while the maps are still being built, so mapWidthChanged() has
    // to cope with a missing current map.
    stringMap = std::make_unique<StringMap> (c, *stringPane, [this] { mapWidthChanged(); });
    pianoRoll = std::make_unique<PianoRollMap> (c, *keyboardPane, [this] { mapWidthChanged(); });
    pianoRoll->setConnectNotesInString (*settings.connectNotes);
    pianoRoll->setColourNotesByString (*settings.noteColours);

    // Both maps are built, but only the one for the chosen view goes into the viewport;
    // setViewMode() exchanges them later.
    viewports[mapViewport] = std::make_unique<VTViewport> (stringView ? (VTViewPortContentComponent*) stringMap.get()
                                                                      : (VTViewPortContentComponent*) pianoRoll.get(),
                                                           thumbnailBar.get(), verticalBar.get());
    // The pane's content height is brought up to date before the map computes its size, the same
    // order as in resized() and setViewMode().
    if (! stringView)
        keyboardPane->updateContentHeight();
    getCurrentMap()->updateZoomAndWidth();
    addAndMakeVisible (*viewports[mapViewport]);
    // The bar was added before the viewports and would otherwise lie behind them.
    verticalBar->toFront (false);
}

void RiffViewer::buildToggles()
{
    connectNotesButton = makeToggle ("RiffSwitchStrings_png", "__RiffConnectNoteInStr", *settings.connectNotes);
    noteColourButton = makeToggle ("RiffSwitchColor_png", "__RiffNoteInStrColour", *settings.noteColours);
    connectNotesButton->onClick = [this] { toggleClicked (true); };
    noteColourButton->onClick = [this] { toggleClicked (false); };
    // Both toggles change only how the piano roll draws its notes, so they are hidden in the
    // string view.
    const bool pianoView = ! *settings.stringView;
    addChildComponent (*connectNotesButton);
    addChildComponent (*noteColourButton);
    connectNotesButton->setVisible (pianoView);
    noteColourButton->setVisible (pianoView);
}

// Handles both toggles: the new state goes into the shared settings, so it outlasts this viewer,
// and into the piano roll, which keeps its own copy of the choice.
void RiffViewer::toggleClicked (bool connect)
{
    auto& button = connect ? *connectNotesButton : *noteColourButton;
    const bool on = button.getToggleState();
    if (connect)
    {
        *settings.connectNotes = on;
        pianoRoll->setConnectNotesInString (on);
    }
    else
    {
        *settings.noteColours = on;
        pianoRoll->setColourNotesByString (on);
    }
    pianoRoll->repaint();
}

void RiffViewer::buildControllerLane()
{
    const bool cc = *settings.ccVisible;
    // The left pane and the controller map share ccSlot by address. After a choice, slotChosen()
    // reads the slot from there, since the callback carries no argument.
    controllerLeftPane = std::make_unique<ControllerLeftPane> (riffer, &ccSlot, *selection, [this] { slotChosen(); });
    addChildComponent (*controllerLeftPane);
    controllerLeftPane->setVisible (cc);

    controllerMap = std::make_unique<ControllerMap> (
        ControllerMapContext { &riffer, &pixelsPerTick, &ccSlot, &noteMapFocused, scoreHead.get(), selection.get() });
    viewports[controllerViewport] = std::make_unique<VTViewport> (controllerMap.get(), thumbnailBar.get(), nullptr);
    addChildComponent (*viewports[controllerViewport]);
    viewports[controllerViewport]->setVisible (cc);

    ccPresets = std::make_unique<CCPresetComponent> ([this] (int preset) { applyCurvePreset (preset); });
    ccPresets->setSize (CCPresetComponent::preferredWidth, CCPresetComponent::preferredHeight);
    addChildComponent (*ccPresets);
    // The curve presets need a lane of 0 or higher, so they stay hidden for a slot whose lane is
    // -1 as well as for a slot outside 0 to 4.
    ccPresets->setVisible (cc && ccLane >= 0);

    resizer = std::make_unique<HorizontalResizer>();
    // The drag reports its offset from the start, while each step moves the resizer itself. The
    // start position is therefore kept and the offset added to that.
    resizer->onDragStart = [this] { resizerDragStartY = resizer->getY(); };
    resizer->onDrag = [this] (int dy) { resizerDragged (dy); };
    addChildComponent (*resizer);
    resizer->setVisible (cc);

    // The frame is added last so that it lies over the other views. It reads the settings and
    // playheadX through pointers, so a change of either needs only a repaint.
    frame = std::make_unique<RiffViewerFrame> (RiffViewerFrameState {
        settings.rightPaneVisible, settings.topPaneVisible, settings.ccVisible, settings.ccHeight,
        viewports[rulerViewport].get(), viewports[mapViewport].get(), viewports[chordViewport].get(),
        viewports[controllerViewport].get(), &playheadX });
    addAndMakeVisible (*frame);
}

// Registers for the mouse events of a child and everything inside it. The frame is left out, and
// each watched child is noted so that the destructor can detach from it.
void RiffViewer::wireListeners (juce::Component& c)
{
    if (&c == frame.get())
        return;
    c.addMouseListener (this, true);
    mouseWatched.push_back (&c);
}

void RiffViewer::updateCCLane()
{
    const auto& riff = riffer.getRiff();
    ccSlot = riff.getCcAtTop();
    // The slot is checked before the riff is asked, because only slots 0 to 4 exist; any other
    // value yields -1.
    ccLane = ccSlot >= 0 && ccSlot < 5 ? riff.getSlotLane (ccSlot) : -1;
}

void RiffViewer::slotChosen()
{
    auto& riff = riffer.getRiff();
    // The choice is stored in the riff, so updateCCLane() finds it again when this riff is shown
    // next.
    riff.setCcAtTop (ccSlot);
    ccLane = ccSlot >= 0 && ccSlot < 5 ? riff.getSlotLane (ccSlot) : -1;
    ccPresets->setVisible (*settings.ccVisible && ccLane >= 0);
    controllerMap->repaint();
    selection->notifySelectionChanged();
}

// Until this is called with true, resized() does nothing, so the owner can finish its set-up
// without half-valid layouts. Turning it on lays everything out at once.
void RiffViewer::setReady (bool isReady)
{
    ready = isReady;
    if (ready)
        resized();
}

VTViewport* RiffViewer::getViewport (int index) const noexcept
{
    return index >= 0 && index < numViewports ? viewports[(size_t) index].get() : nullptr;
}

RiffMapBase* RiffViewer::getCurrentMap() const noexcept
{
    // The setting is read on each call, so code that changes the view must write the setting
    // first; otherwise this still returns the old map.
    if (*settings.stringView)
        return stringMap.get();
    return pianoRoll.get();
}

//==============================================================================
int RiffViewer::layoutTop() const
{
    // The open top pane pushes the map down by 266 px. With a ruler 60 px high the map starts at
    // 84 when the pane is closed and at 350 when it is open.
    const int rulerH = scoreHead->getPreferredHeight();
    return *settings.topPaneVisible ? rulerH + 290 : rulerH + 24;
}

void RiffViewer::resized()
{
    const int w = getWidth(), h = getHeight();
    // Too small a window keeps the previous layout, which protects the divisions and subtractions
    // below from zero or negative sizes.
    if (! ready || w < minimumWidth || h < minimumHeight)
        return;

    const bool right = *settings.rightPaneVisible, top = *settings.topPaneVisible, cc = *settings.ccVisible;
    const bool stringView = *settings.stringView;
    const int rulerH = scoreHead->getPreferredHeight();
    const int mapRight = right ? w - 191 : w - 31;
    const int mapWidth = mapRight - mapLeft;
    const int topY = layoutTop();
    // This is where the map would end if the controller lane got its full wish. With a height of
    // 800 and a lane of 150 it is 606, without the lane 760. The line below then keeps the map at
    // its minimum height.
    const int v = cc ? h - *settings.ccHeight - 44 : h - 40;
    const int mapBottom = juce::jmax (v, topY + minimumMapHeight);
    const int length = juce::jmax (1, (int) riffer.getLengthTicks());

    frame->setBounds (0, 0, w, h);
    // The minimum zoom fits the whole riff between two 10 px margins. A 1020 px map and 9600 ticks
    // give 1000 / 9600 = 0.104 px per tick, a zoom of about 0.89.
    minZoom = (float) (mapWidth - 20) / (float) length / ticksToPixelsAtZoom1;
    if (zoom < minZoom)
        zoom = minZoom;
    if (top)
        bodyContainer->setBounds (0, 4, juce::jmax (1280, right ? w - 160 : w), topPaneHeight);
    auto& ruler = *viewports[rulerViewport];
    ruler.setBounds (mapLeft, top ? 270 : 4, mapWidth, rulerH);
    connectNotesButton->setBounds (13, ruler.getY() + 38, 26, 26);
    noteColourButton->setBounds (connectNotesButton->getRight() + 10, ruler.getY() + 38, 26, 26);
    viewports[chordViewport]->setBounds (mapLeft, ruler.getBottom(), mapWidth, chordLaneHeight);
    thumbnailBar->setBounds (mapLeft, h - 31, mapWidth, 26);

    if (stringView)
    {
        *settings.tabHeight = v - topY;
        // The string pane is drawn at scale 1 when it has the minimum map height and grows in
        // proportion from there.
        stringPane->setVerticalScale ((float) *settings.tabHeight / (float) minimumMapHeight);
    }
    else
    {
        *settings.pianoHeight = v - topY;
    }
    // When the map's minimum height pushed its bottom edge down, the lane pays for it. At a height
    // of 800 a map bottom of 640 instead of 606 shrinks the lane from 150 to 116, and the new
    // value is kept in the settings.
    if (cc)
        *settings.ccHeight = h - mapBottom - 44;

    stringPane->setBounds (4, topY, paneWidth, *settings.tabHeight);
    viewports[keyboardViewport]->setBounds (4, topY, paneWidth, mapBottom - topY);
    viewports[mapViewport]->setBounds (mapLeft, topY, mapWidth, mapBottom - topY);
    layOutControllerLane (mapBottom);
    resizer->setBounds (0, mapBottom, w, 4);
    verticalBar->setBounds (mapRight + 9, topY, 9, mapBottom - topY);
    controllerLeftPane->setBounds (4, viewports[controllerViewport]->getY(), paneWidth, *settings.ccHeight);
    // The right pane exists only after it has been shown once, so the setting alone is not enough
    // here.
    if (right && rightPane != nullptr)
        rightPane->setBounds (w - 160, 4, rightPaneWidth, h - 8);

    // If the whole riff would leave part of the map empty, the scale is stretched until it fills
    // the width. This must happen before updateZoomAndWidth(), which sizes the map from these
    // values.
    if ((float) mapWidth > (float) length * pixelsPerTick + 20.0f)
    {
        pixelsPerTick = (float) (mapWidth - 20) / (float) length;
        zoom = pixelsPerTick / ticksToPixelsAtZoom1;
    }
    auto* map = getCurrentMap();
    if (! stringView)
        keyboardPane->updateContentHeight();
    // The order counts: the keyboard's content height first, then the map's own size, and last the
    // pane, which takes over the height the map ended up with.
    map->updateZoomAndWidth();
    if (! stringView)
        keyboardPane->setSize (paneWidth, map->getHeight());
    map->repaint();
    // The controller map is as wide as the note map, so that the same scroll position shows the
    // same ticks in both.
    controllerMap->setBounds (controllerMap->getX(), controllerMap->getY(), map->getWidth(), *settings.ccHeight);
    // The bars come after the map because their limits are taken from its final size; the playhead
    // follows because it depends on the scroll position.
    layOutScrollBars();
    updatePlayheadMarker();
}

void RiffViewer::layOutControllerLane (int mapBottom)
{
    auto& lane = *viewports[controllerViewport];
    lane.setBounds (mapLeft, mapBottom + 4, viewports[mapViewport]->getWidth(), *settings.ccHeight);
    // The presets float in the lane's upper right corner, 10 px from both edges.
    ccPresets->setTopLeftPosition (lane.getRight() - 10 - ccPresets->getWidth(), lane.getY() + 10);
}

void RiffViewer::layOutScrollBars()
{
    auto* map = getCurrentMap();
    auto& h = *thumbnailBar;
    auto& v = *verticalBar;
    // The limit is never smaller than the bar itself, so the visible range always fits into it.
    const double contentWidth = juce::jmax ((double) map->getWidth(), (double) h.getWidth());
    h.setRangeLimits (0.0, contentWidth, juce::sendNotificationSync);
    const bool pianoView = ! *settings.stringView;
    // The thumbnails sit under the content's margins, which the range limits just moved.
    thumbnailBar->layoutThumbnails();
    // The first layout starts at the beginning of the riff and at the bottom of the map: with a
    // map 1500 high and a bar of 600, the vertical start is 900. Later layouts keep the user's
    // position.
    if (! scrollInitialised)
    {
        scrollInitialised = true;
        h.setCurrentRange (0.0, h.getWidth(), juce::sendNotificationSync);
        const double mapHeight = juce::jmax ((double) map->getHeight(), (double) v.getHeight());
        v.setRangeLimits (0.0, mapHeight, juce::sendNotificationSync);
        v.setCurrentRange (mapHeight - v.getHeight(), v.getHeight(), juce::sendNotificationSync);
        return;
    }
    // Only the visible length is renewed here; the start stays, as far as the new limits allow it.
    h.setCurrentRange (h.getCurrentRangeStart(), h.getWidth(), juce::sendNotificationSync);
    if (pianoView)
    {
        const double mapHeight = juce::jmax ((double) map->getHeight(), (double) v.getHeight());
        v.setRangeLimits (0.0, mapHeight, juce::sendNotificationSync);
        v.setCurrentRange (v.getCurrentRangeStart(), v.getHeight(), juce::sendNotificationSync);
    }
}

// Turns the resizer's position into a lane height. The 44 px are what the layout keeps free
// besides map and lane, so at a height of 800 a boundary at y 600 asks for 156. resized() then
// does the placing and has the last word on the height.
void RiffViewer::resizerDragged (int dy)
{
    const int h = getHeight();
    const int y = resizerDragStartY + dy;
    const int topY = layoutTop();
    int& ccHeight = *settings.ccHeight;
    if (y - topY >= minimumMapHeight)
    {
        if (h - y >= minimumCCHeight + 44)
            ccHeight = h - y - 44;
        else if (viewports[controllerViewport]->getHeight() == minimumCCHeight)
            return;
        else
            ccHeight = minimumCCHeight;
    }
    else
    {
        // The same holds upwards: once the map is at its minimum height, dragging further changes
        // nothing.
        if (viewports[mapViewport]->getHeight() == minimumMapHeight)
            return;
        ccHeight = h - topY - 266;
    }
    resized();
    repaint();
}

//==============================================================================
void RiffViewer::mapWidthChanged()
{
    // The maps call this when their width changes. The score head and the chord lane must get the
    // same width, or they would drift away from the notes while scrolling.
    auto* map = getCurrentMap();
    if (map == nullptr || scoreHead == nullptr)
        return;
    // Before its first layout the score head has no height, so its preferred one is used instead.
    scoreHead->setSize (map->getWidth(), scoreHead->getHeight() > 0 ? scoreHead->getHeight() : scoreHead->getPreferredHeight());
    if (chordLane != nullptr)
    {
        chordLane->setSize (map->getWidth(), chordLaneHeight);
        chordLane->repaint();
    }
    scoreHead->updateBarGrid();
    updatePlayheadMarker();
}

void RiffViewer::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    // One horizontal movement goes to all four viewports that share the time axis, and only then
    // to the bar grid and the playhead, which read the new position.
    if (bar == thumbnailBar.get())
    {
        for (int index : { rulerViewport, chordViewport, mapViewport, controllerViewport })
        {
            if (auto* vp = viewports[(size_t) index].get())
            {
                vp->scrollBarMoved (bar, start);
                if (index == chordViewport && chordLane != nullptr)
                    chordLane->repaint();
            }
        }
        if (scoreHead != nullptr)
            scoreHead->updateBarGrid();
        updatePlayheadMarker();
        return;
    }
    // The vertical bar moves the keyboard and the note map together so that keys and rows stay
    // level.
    if (bar == verticalBar.get())
        for (int index : { keyboardViewport, mapViewport })
            if (auto* vp = viewports[(size_t) index].get())
                vp->scrollBarMoved (bar, start);
}

void RiffViewer::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Scrolling only moves these components, so moves are ignored; a change of size is what the
    // others must follow.
    if (! wasResized || controllerMap == nullptr)
        return;
    auto* map = getCurrentMap();
    if (&c == keyboardPane.get())
    {
        // The keyboard pane sets the height of the piano roll, so zooming the keys vertically
        // resizes the rows with them. In the string view the current map is a different one and is
        // left alone.
        if (map != nullptr && map == pianoRoll.get())
            map->setBounds (map->getX(), map->getY(), map->getWidth(), keyboardPane->getHeight());
        return;
    }
    if (map != nullptr)
        controllerMap->setBounds (controllerMap->getX(), controllerMap->getY(), map->getWidth(), *settings.ccHeight);
}

void RiffViewer::fitZoom (bool resetToMinimum)
{
    const int width = viewports[mapViewport]->getWidth();
    const int length = juce::jmax (1, (int) riffer.getLengthTicks());
    // Widths up to 1000 px count as 1000 here. With 9600 ticks that gives 980 / 9600 = 0.102 px
    // per tick, a minimum zoom of about 0.875.
    minZoom = (float) (width <= 1000 ? 980 : width - 20) / (float) length / ticksToPixelsAtZoom1;
    // This corrects a scale that leaves the riff shorter than the view. With resetToMinimum the
    // minimum zoom replaces it in any case.
    if ((float) width > (float) length * pixelsPerTick + 20.0f)
    {
        pixelsPerTick = (float) (width - 20) / (float) length;
        zoom = pixelsPerTick / ticksToPixelsAtZoom1;
    }
    if (resetToMinimum)
    {
        zoom = minZoom;
        pixelsPerTick = minZoom * ticksToPixelsAtZoom1;
    }
}

void RiffViewer::verticalShowRange (double start, double end, bool alignStart)
{
    if (*settings.stringView)
        return;
    // The keyboard pane owns the vertical scale; its change of size reaches the piano roll through
    // componentMovedOrResized().
    keyboardPane->zoomToVerticalRange ({ start, end }, alignStart);
    getCurrentMap()->repaint();
}

void RiffViewer::verticalResetScale()
{
    if (*settings.stringView)
        return;
    keyboardPane->resetVerticalScale();
    getCurrentMap()->repaint();
}

//==============================================================================
void RiffViewer::playPreviewNote (int key, int velocity, bool on)
{
    // Without a controller there is nothing to play through, and the click stays silent.
    if (pluginController == nullptr)
        return;
    ControlMessage m;
    m.byteCount = 3;
    // These are the MIDI status bytes for note on and note off on the first channel. Key and
    // velocity are limited to 0 to 127 because a MIDI data byte has only seven bits.
    m.status = (std::uint8_t) (on ? 0x90 : 0x80);
    m.data1 = (std::uint8_t) juce::jlimit (0, 127, key);
    m.data2 = (std::uint8_t) juce::jlimit (0, 127, velocity);
    m.sampleOffset = 0;
    m.reservedIndexA = -1;
    m.reservedIndexB = -1;
    m.source = ControlMessage::fromHost;
    pluginController->postControlMessage (m);
}

void RiffViewer::setEditTool (EditToolState tool)
{
    // Sets the tool on the visible note map and the controller map and tells the owner.
    // setForcedToolOnAllMaps() also reaches the hidden note map, but does not call onToolChanged.
    if (auto* map = getCurrentMap())
    {
        map->getToolManager().setForcedTool (tool);
        map->getToolManager().updateState();
    }
    controllerMap->getToolManager().setForcedTool (tool);
    controllerMap->getToolManager().updateState();
    if (onToolChanged)
        onToolChanged();
}

void RiffViewer::setForcedToolOnAllMaps (int tool)
{
    // The number is limited to the known tool states before the cast, so an out-of-range value
    // picks the nearest valid tool.
    const auto state = (EditToolState) juce::jlimit (0, numEditToolStates - 1, tool);
    for (RiffMapBase* map : { (RiffMapBase*) pianoRoll.get(), (RiffMapBase*) stringMap.get() })
    {
        map->getToolManager().setForcedTool (state);
        map->getToolManager().updateState();
    }
    controllerMap->getToolManager().setForcedTool (state);
    controllerMap->getToolManager().updateState();
}

void RiffViewer::setViewMode (int mode)
{
    // Mode 1 shows the piano roll, any other value the string view. The setting read by
    // getCurrentMap() is not written here, so the caller has to keep it in step with the mode.
    auto& mapPort = *viewports[mapViewport];
    if (mode == 1)
    {
        *settings.pianoHeight = *settings.tabHeight;
        mapPort.setContentComponent (pianoRoll.get());
        viewports[keyboardViewport]->setVisible (true);
        stringPane->setVisible (false);
        // As in resized(), the pane's content height must be right before the piano roll computes
        // its size.
        keyboardPane->updateContentHeight();
        pianoRoll->updateZoomAndWidth();
        pianoRoll->repaint();
        verticalBar->setVisible (true);
        connectNotesButton->setVisible (true);
        noteColourButton->setVisible (true);
    }
    else
    {
        *settings.tabHeight = *settings.pianoHeight;
        // The horizontal position is read before the exchange and given to the string map at the
        // end, after its width is known, so the same part of the riff stays in view.
        const int x = mapPort.getContentComponent() != nullptr ? mapPort.getContentComponent()->getX() : 0;
        mapPort.setContentComponent (stringMap.get());
        viewports[keyboardViewport]->setVisible (false);
        stringPane->setBounds (4, mapPort.getY(), paneWidth, *settings.tabHeight);
        stringPane->setVisible (true);
        stringPane->setVerticalScale ((float) *settings.tabHeight / (float) minimumMapHeight);
        // setBounds() calls resized() only when the size differs, and the scale was set after it,
        // so the pane is told explicitly to lay itself out again.
        stringPane->resized();
        stringMap->updateZoomAndWidth();
        stringMap->repaint();
        verticalBar->setVisible (false);
        connectNotesButton->setVisible (false);
        noteColourButton->setVisible (false);
        stringMap->setTopLeftPosition (x, 0);
    }
    // The selection itself survives the change of view; its listeners are told so that they can
    // adapt to the new map.
    selection->notifySelectionChanged();
    repaint();
}

void RiffViewer::applyControllerLaneVisibility()
{
    const bool cc = *settings.ccVisible;
    controllerLeftPane->setVisible (cc);
    viewports[controllerViewport]->setVisible (cc);
    resizer->setVisible (cc);
    ccPresets->setVisible (cc && ccLane >= 0);
    repaint();
    // Points that can no longer be seen must not stay selected, or later commands on the selection
    // would change them unnoticed.
    if (! cc)
        selection->deselectAllControlPoints();
}

void RiffViewer::applyTopPaneVisibility()
{
    // Only the visibility changes here. The ruler and the map keep their places until the next
    // resized(), which reads the same setting.
    bodyContainer->setVisible (*settings.topPaneVisible);
    repaint();
}

void RiffViewer::applyRightPaneVisibility()
{
    if (*settings.rightPaneVisible)
    {
        // The pane is built the first time it is shown and afterwards only hidden, so it keeps its
        // state. It gets its bounds in resized(), which must follow.
        if (rightPane == nullptr)
        {
            rightPane = buildRightPane();
            addChildComponent (*rightPane);
            wireListeners (*rightPane);
            // The new pane was added above everything else, so the frame is brought back to the
            // front.
            frame->toFront (false);
        }
        rightPane->setVisible (true);
        return;
    }
    if (rightPane != nullptr)
        rightPane->setVisible (false);
}

std::unique_ptr<RifferRightPane> RiffViewer::buildRightPane()
{
    RifferRightPaneHooks hooks;
    // The hooks ask for the viewer's callbacks when they fire, so the owner may set or replace
    // these after the pane has been built.
    hooks.onHistoryChanged = [this]
    {
        if (onHistoryChanged)
            onHistoryChanged();
    };
    hooks.onToolApplied = [this]
    {
        repaintCurrentMap();
        repaintVelocityLane();
    };
    hooks.onMeasuresChanged = [this] (int measures)
    {
        if (onMeasuresChanged)
            onMeasuresChanged (measures);
    };
    hooks.quantizeWithSwing = [this] (int swingPercent) { quantizeWithSwing (swingPercent); };
    hooks.onDiceApplied = [this]
    {
        // The dice replaced the measure's notes (and strum blocks): forget selected elements
        // that are gone, in every lane, so nothing edits an element outside the riff.
        selection->pruneDeletedElements (riffer);
        repaintCurrentMap();
        repaintControllerMap();
        repaintScoreHead();
    };
    // The block is looked up at each call, because the insert position and the riff's chord blocks
    // both change over time.
    hooks.chordBlockAtCursor = [this] { return riffer.getRiff().findChordBlockAt (insertPosition); };
    return std::make_unique<RifferRightPane> (settings.rightPaneIndex, riffer, *selection, std::move (hooks), &insertPosition,
                                              settings.options);
}

//==============================================================================
void RiffViewer::refreshFromRiff()
{
    // The scale comes first because the widths, the scroll position and the playhead below are all
    // computed from it. A new riff opens at the minimum zoom.
    fitZoom (true);
    insertPosition = riffer.getPlayPositionInTicks();
    updateCCLane();
    ccPresets->setVisible (*settings.ccVisible && ccLane >= 0);
    auto* map = getCurrentMap();
    map->updateZoomAndWidth();
    map->ensureTickVisible (insertPosition);
    map->repaint();
    controllerMap->refreshHoverState();
    controllerMap->repaint();
    controllerLeftPane->refreshVisibilityToggles();
    // The map has its new width by now, and the score head and the chord lane take it over.
    scoreHead->setSize (map->getWidth(), scoreHead->getHeight());
    scoreHead->updateBarGrid();
    scoreHead->loadLoopRange();
    updatePlayheadMarker();
    scoreHead->repaint();
    chordLane->setSize (map->getWidth(), chordLaneHeight);
    chordLane->repaint();
    // The picker belongs to a chord block of the previous content, so it is dropped, and so is the
    // selection.
    chordPicker.reset();
    selection->deselectAll();
    thumbnailBar->requestRebuild();
    if (rightPane != nullptr)
        rightPane->refreshOptions();
}

void RiffViewer::refreshAfterUndoRedo()
{
    // Undo can remove selected elements from the riff. They leave the selection first, before
    // anything repaints or reads it.
    selection->pruneDeletedElements (riffer);
    controllerMap->refreshHoverState();
    if (chordPicker != nullptr && chordPicker->isVisible())
    {
        const auto& blocks = riffer.getRiff().getChordBlocks();
        // The open picker stays only while its chord block is still part of the riff.
        if (std::find (blocks.begin(), blocks.end(), chordPicker->getChordBlock()) == blocks.end())
            chordPicker.reset();
    }
    repaint();
    refreshMidiTools();
}

void RiffViewer::refreshAfterLengthChange()
{
    // The zoom is kept unless the riff has become too short to fill the view.
    fitZoom (false);
    auto* map = getCurrentMap();
    map->updateZoomAndWidth();
    scoreHead->updateBarGrid();
    scoreHead->loadLoopRange();
    // The thumbnails are added or removed before layOutScrollBars(), which sets the new limits and
    // then places the whole row by them.
    thumbnailBar->syncThumbnailCount();
    layOutScrollBars();
}

void RiffViewer::updatePlayheadMarker()
{
    if (scoreHead == nullptr || frame == nullptr)
        return;
    const auto& ruler = *viewports[rulerViewport];
    // With the ruler at x 100, its content scrolled to -200, tick 3000 and 0.1 px per tick, the
    // marker lies at 100 - 200 + 310 - 5 = 205. The 10 is the content's margin, and the 5 shifts
    // the marker left of the exact position.
    int x = ruler.getX() + scoreHead->getX() + juce::roundToInt (playPosition * scoreHead->getPixelsPerTick() + 10.0f) - 5;
    // A position outside the ruler becomes -1. The frame is repainted only when the value differs,
    // which keeps frequent calls during playback cheap.
    if (x < ruler.getX() || x >= ruler.getRight())
        x = -1;
    if (x != playheadX)
    {
        playheadX = x;
        frame->repaint();
    }
}

void RiffViewer::setPlaying (bool playing)
{
    if (playing)
    {
        // A running timer is left alone, since starting it again would restart its interval.
        if (! scoreHead->isTimerRunning (MapHeadComponent::followTimer))
            scoreHead->startTimer (MapHeadComponent::followTimer, MapHeadComponent::timerIntervalMs);
        return;
    }
    if (scoreHead->isTimerRunning (MapHeadComponent::followTimer))
        scoreHead->stopTimer (MapHeadComponent::followTimer);
    // One last update after the timer has stopped brings the view to the final play position.
    scoreHead->followPlayPosition();
}

void RiffViewer::setFollowHostPlayback (bool follow)
{
    if (follow)
        scoreHead->startTimer (MapHeadComponent::repositionTimer, MapHeadComponent::timerIntervalMs);
    else
        scoreHead->stopTimer (MapHeadComponent::repositionTimer);
}

void RiffViewer::setDarkTheme (int dark)
{
    darkTheme = dark;
    repaintCurrentMap();
}

void RiffViewer::scrollToBar (int bar)
{
    // The 10 px margin belongs to the position: at 1920 ticks per measure and 0.1 px per tick, bar
    // 4 starts at 4 x 192 + 10 = 778.
    const double x = bar * (double) riffer.getTicksPerMeasure() * pixelsPerTick + 10.0;
    const double width = riffer.getTicksPerMeasure() * (double) pixelsPerTick;
    thumbnailBar->setCurrentRange (x, width, juce::sendNotificationSync);
}

void RiffViewer::goToStart()
{
    // While the riffer follows the host, the host decides the position, so the request is ignored.
    if (riffer.isFollowingHost())
        return;
    moveToTick (0);
}

void RiffViewer::moveToTick (int tick)
{
    scoreHead->ensureTickVisible (tick);
    scoreHead->setPlayPosition (tick, false);
    updatePlayheadMarker();
}

void RiffViewer::setRulerLoopRange (juce::Range<int> range)
{
    scoreHead->setLoopStart (range.getStart());
    scoreHead->setLoopEnd (range.getEnd());
}

juce::Range<int> RiffViewer::getRulerLoopRange() const
{
    // An end before the start gives an empty range at the start, not a reversed one.
    return { scoreHead->getLoopStart(), juce::jmax (scoreHead->getLoopStart(), scoreHead->getLoopEnd()) };
}

void RiffViewer::selectNote (const RiffNotePtr& note, bool select)
{
    selection->setNoteSelected (select, false, note);
    selection->notifySelectionChanged();
}

juce::Range<int> RiffViewer::getSelectedNotesRange() const
{
    const auto& notes = selection->selectedNotes;
    // Both ends are -1 when nothing is selected, which callers have to test for.
    if (notes.empty())
        return { -1, -1 };
    // The first note gives the start, which relies on the selection being kept in time order.
    // Muted notes do not extend the end: a note from 0 to 480 and a muted one from 480 to 960 give
    // 0 to 480.
    int end = notes.front()->startTick;
    for (const auto& n : notes)
        if (! n->muted)
            end = juce::jmax (end, (int) n->endTick);
    return { notes.front()->startTick, end };
}

RiffNotePtr RiffViewer::getFirstSelectedNote() const
{
    return selection->selectedNotes.empty() ? RiffNotePtr() : selection->selectedNotes.front();
}

//==============================================================================
void RiffViewer::notifyRiffEdited()
{
    if (onRiffEdited)
        onRiffEdited();
}

void RiffViewer::repaintCurrentMap()
{
    auto* map = getCurrentMap();
    if (map == nullptr)
        return;
    if (map == pianoRoll.get() && *settings.noteColours && *settings.noteDisplay != 3)
        return;
    map->repaint();
}

void RiffViewer::repaintScoreHead()
{
    if (scoreHead != nullptr)
        scoreHead->repaint();
}

void RiffViewer::repaintControllerMap()
{
    if (controllerMap != nullptr)
        controllerMap->repaint();
}

bool RiffViewer::isControllerMapShowing() const
{
    return viewports[controllerViewport] != nullptr && viewports[controllerViewport]->isVisible();
}

void RiffViewer::refreshBeatGrid()
{
    scoreHead->updateBeatGrid();
    repaintCurrentMap();
    repaintControllerMap();
}

void RiffViewer::repaintVelocityLane()
{
    if (! isControllerMapShowing())
        return;
    const auto& riff = riffer.getRiff();
    for (int slot = 0; slot < 5; ++slot)
    {
        // The first slot whose lane is -1 decides: the map is repainted if that slot is switched
        // visible, and the search ends there either way.
        if (riff.getSlotLane (slot) == -1)
        {
            if (riff.getSlotVisibility()[(size_t) slot])
                controllerMap->repaint();
            return;
        }
    }
}

void RiffViewer::refreshChordLane()
{
    // An open picker shows the data of its block, so it is refreshed together with the lane.
    if (chordPicker != nullptr)
        chordPicker->refreshFromBlock();
    chordLane->repaint();
}

void RiffViewer::refreshMidiTools()
{
    if (rightPane != nullptr)
        rightPane->getMidiPanel().getWidgets().updateFromChordBlock (false);
}

//==============================================================================
void RiffViewer::paint (juce::Graphics& g)
{
    // The lower 36 px form a darker strip behind the thumbnail bar, which is 26 px high and so has
    // 5 px of it above and below.
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xff282828));
    g.fillRect (0, 0, w, h - 36);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (0, h - 36, w, 36);
}

void RiffViewer::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff006088));
    // The half-pixel coordinates centre the 1 px line on whole pixels, which keeps its straight
    // sides sharp.
    g.drawRoundedRectangle (19.5f, (float) getHeight() - 30.5f, 59.0f, 25.0f, 3.0f, 1.0f);
}

#pragma once

#include "riffeditor/frame/ChordComponent.h"
#include "riffeditor/frame/ChordSelector.h"
#include "riffeditor/frame/HorizontalResizer.h"
#include "riffeditor/frame/InstrumentBodyContainer.h"
#include "riffeditor/frame/RifferRightPane.h"
#include "riffeditor/frame/RiffThumbnailScrollBar.h"
#include "riffeditor/frame/RiffViewerFrame.h"
#include "riffeditor/maps/controllerlane/CCPresetComponent.h"
#include "riffeditor/maps/controllerlane/ControllerLeftPane.h"
#include "riffeditor/maps/controllerlane/ControllerMap.h"
#include "riffeditor/maps/notemaps/PianoRollMap.h"
#include "riffeditor/maps/notemaps/StringMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class InstrumentBody;
class VTPluginController;

/** The riff editor's view settings the viewer reads on every layout and writes back (the
    heights): they live in the parameter list and are saved with the settings store. Every
    pointer must be set and outlive the viewer. */
struct RiffViewSettings
{
    bool* stringView = nullptr;
    int* ccHeight = nullptr;
    bool* ccVisible = nullptr;
    bool* topPaneVisible = nullptr;
    bool* connectNotes = nullptr;
    bool* noteColours = nullptr;
    bool* rightPaneVisible = nullptr;
    int* rightPaneIndex = nullptr;
    int* pianoHeight = nullptr;
    int* tabHeight = nullptr;
    const int* noteDisplay = nullptr;
    std::function<bool()> auditionEnabled;   ///< whether edits are auditioned, asked each time
    /** The options the right pane edits; its note display is the same value as noteDisplay. */
    RifferOptionValues options;
};

/** The view settings held by value, for a viewer that has no parameter list behind it (tests,
    the snapshot tool, benchmarks). */
struct RiffViewSettingsStore
{
    bool stringView = false, ccVisible = false, topPaneVisible = true, connectNotes = true, noteColours = false,
         rightPaneVisible = false, auditionEnabled = false;
    int ccHeight = 160, rightPaneIndex = 1, pianoHeight = 308, tabHeight = 222, noteDisplay = 1;
    RifferOptionValuesStore options;

    RiffViewSettings pointers()
    {
        RiffViewSettings s { &stringView, &ccHeight, &ccVisible, &topPaneVisible, &connectNotes, &noteColours,
                             &rightPaneVisible, &rightPaneIndex, &pianoHeight, &tabHeight, &noteDisplay, [this] { return auditionEnabled; }, {} };
        s.options = options.pointers();
        s.options.noteDisplay = &noteDisplay;
        return s;
    }
};

/** The riff editor's editing area between the Riffer page's toolbar and its bottom bar: it
    builds every view of the editor (instrument view in the top pane, time ruler, chord lane,
    string map or piano roll with their panes, controller lane, horizontal and vertical
    scroll bars, right pane) and lays them out; it owns the zoom, scale and scroll state they
    share by pointer, the selection model and the one note tool machine; and it runs the
    editor-wide edit commands, keys, wheel routing, quantize and file drops.

    Layout waits for `ready` (the editor sets it after building the page) and for at least
    1280 x 608 pixels; smaller, children keep their places.

    The behaviour is split by concern: structure and layout (RiffViewer.cpp), edit commands
    and the clipboard (RiffViewerCommands.cpp), input (RiffViewerInput.cpp), and quantize,
    velocity, controller values and presets (RiffViewerEdits.cpp).

    Message thread only. Every riff change goes through the riff's edit model; the riff
    player's generator thread reads the riff under the riff's own locks. */
class RiffViewer : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   public juce::ComponentListener,
                   public juce::ScrollBar::Listener,
                   public RiffViewerLinks
{
public:
    static constexpr int minimumWidth = 1280, minimumHeight = 608;
    static constexpr int paneWidth = 89, mapLeft = 94, chordLaneHeight = 20;
    static constexpr int topPaneHeight = 262, rightPaneWidth = 156;
    static constexpr int minimumMapHeight = 222, minimumCCHeight = 160;
    static constexpr int pianoRollBaseHeight = 617;
    enum ViewportIndex { keyboardViewport, mapViewport, rulerViewport, chordViewport, controllerViewport, numViewports };

    RiffViewer (juce::ChangeListener* page, VTRiffer& riffer, VTPluginController* pluginController, bool darkTheme,
                RiffViewSettings settings, bool* isPlaying, RiffAutoScrollSwitch* autoScrollLink,
                InstrumentBody* instrumentBody, std::function<void()> onToolChanged,
                std::function<void (const juce::String&)> loadRiffFile);
    ~RiffViewer() override;

    // ----- structure and layout (RiffViewer.cpp) ------------------------------------------------
    void setReady (bool isReady);
    bool isReady() const noexcept { return ready; }
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void playPreviewNote (int key, int velocity, bool on);
    void setEditTool (EditToolState tool) override;
    void setForcedToolOnAllMaps (int tool);
    void setViewMode (int mode);
    void applyControllerLaneVisibility();
    void applyTopPaneVisibility();
    void applyRightPaneVisibility();
    void fitZoom (bool resetToMinimum);
    void refreshFromRiff();
    void refreshAfterUndoRedo();
    void refreshAfterLengthChange();
    void updatePlayheadMarker();
    void setPlaying (bool playing);
    void setFollowHostPlayback (bool follow);
    void setDarkTheme (int dark);
    int getDarkTheme() const noexcept { return darkTheme; }
    void scrollToBar (int bar);
    void goToStart();
    void setRulerLoopRange (juce::Range<int> range);
    juce::Range<int> getRulerLoopRange() const;
    void selectNote (const RiffNotePtr& note, bool select);

    // ----- RiffViewerLinks and repaints ---------------------------------------------------------
    void notifyRiffEdited() override;
    void performEditCommand (int commandId) override;
    void repaintCurrentMap() override;
    void repaintScoreHead() override;
    void repaintControllerMap() override;
    bool isControllerMapShowing() const override;
    void setSelectedNotesVelocity (int velocity) override;
    void shiftSelectedChordBlocks (int tickOffset, bool copy) override;
    void refreshBeatGrid();
    void repaintVelocityLane();
    void refreshChordLane();
    void refreshMidiTools();

    void setOnRiffEdited (std::function<void()> callback) { onRiffEdited = std::move (callback); }
    void setOnHistoryChanged (std::function<void()> callback) { onHistoryChanged = std::move (callback); }
    void setOnMeasuresChanged (std::function<void (int)> callback) { onMeasuresChanged = std::move (callback); }

    // ----- edit commands and the clipboard (RiffViewerCommands.cpp) -----------------------------
    void cutSelection();
    void copySelection();
    void pasteElements();
    void duplicateSelection();
    void deleteSelection();
    void clearRiff();
    void selectAll();
    void stepControlPointSelection (bool towardsStart);

    // ----- input (RiffViewerInput.cpp) ----------------------------------------------------------
    bool keyPressed (const juce::KeyPress&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** The riff kinds a drop loads: ".griff" and the family's other riff extension. */
    static bool isRiffFilePath (const juce::String& lowerCasePath);
    static bool isMidiFilePath (const juce::String& lowerCasePath);

    // ----- quantize, velocity, controller values, presets (RiffViewerEdits.cpp) -----------------
    void quantizeNoteStarts (const std::vector<int>& groove);
    void quantizeNoteEnds();
    void quantizeWithSwing (int swingPercent);
    /** The groove of a swing quantize: grid steps within one beat, the odd ones delayed. */
    static std::vector<int> makeSwingGroove (int gridTicks, int ticksPerBeat, int swingPercent);
    void setSelectedCCValue (int value);
    void beginCCValueTransaction();
    void beginVelocityTransaction();
    void applyCurvePreset (int preset);
    void transposeKey (int oldKey, int newKey);
    /** Where the chord picker of a block goes: right of the block start, or left of it when
        it would pass the chord lane's right edge; never left of the lane or above the viewer. */
    juce::Point<int> chordPickerPosition (const ChordBlock& block, juce::Rectangle<int> pickerBounds) const;
    /** Opens a new chord picker on the block (an open one goes first), focused and placed. */
    void openChordPicker (const ChordBlockPtr& block);
    void positionChordPicker (const ChordBlock& block);
    /** The picker's OK: the edited chord, when it differs, becomes the block's ("Change Chord"). */
    void onChordChange (const ChordBlockPtr& block);
    /** The picker's transpose: the block's notes move to the edited chord ("Transpose Chord")
        and the strum blocks starting inside it take the chord. */
    void onChordTranspose (const ChordBlockPtr& block);

    // ----- state and views ----------------------------------------------------------------------
    RiffMapBase* getCurrentMap() const noexcept;
    PianoRollMap* getPianoRoll() const noexcept { return pianoRoll.get(); }
    StringMap* getStringMap() const noexcept { return stringMap.get(); }
    ControllerMap* getControllerMap() const noexcept { return controllerMap.get(); }
    ControllerLeftPane* getControllerLeftPane() const noexcept { return controllerLeftPane.get(); }
    CCPresetComponent* getCCPresets() const noexcept { return ccPresets.get(); }
    ScoreHeadComponent* getScoreHead() const noexcept { return scoreHead.get(); }
    PianoRollViewLeftPane* getKeyboardPane() const noexcept { return keyboardPane.get(); }
    StringViewLeftPane* getStringPane() const noexcept { return stringPane.get(); }
    VTViewport* getViewport (int index) const noexcept;
    RiffThumbnailScrollBar* getThumbnailScrollBar() const noexcept { return thumbnailBar.get(); }
    RiffScrollBar* getVerticalScrollBar() const noexcept { return verticalBar.get(); }
    ChordComponent* getChordLane() const noexcept { return chordLane.get(); }
    ChordSelector* getChordPicker() const noexcept { return chordPicker.get(); }
    RifferRightPane* getRightPane() const noexcept { return rightPane.get(); }
    InstrumentBodyContainer* getInstrumentBodyContainer() const noexcept { return bodyContainer.get(); }
    HorizontalResizer* getResizer() const noexcept { return resizer.get(); }
    RiffViewerFrame* getFrame() const noexcept { return frame.get(); }
    VTSimpleStateButton* getConnectNotesButton() const noexcept { return connectNotesButton.get(); }
    VTSimpleStateButton* getNoteColourButton() const noexcept { return noteColourButton.get(); }
    NoteEditToolManager& getNoteToolManager() noexcept { return *noteToolManager; }
    SortedSelectedElements& getSelection() noexcept { return *selection; }
    bool isSelectionModel (const juce::ChangeBroadcaster* b) const noexcept { return b == selection.get(); }
    const std::vector<RiffNotePtr>& getSelectedNotes() const noexcept { return selection->selectedNotes; }
    const std::vector<StrumBlockPtr>& getSelectedStrumBlocks() const noexcept { return selection->selectedStrumBlocks; }
    PointSelection& getLaneSelection (int lane) { return selection->getControlPointSelection (lane); }
    juce::Range<int> getSelectedNotesRange() const;
    RiffNotePtr getFirstSelectedNote() const;
    StrumBlockPtr getEarliestSelectedStrumBlock() const { return selection->getEarliestStrumBlock(); }
    bool leadElementIsStrumBlock() const { return selection->leadElementIsStrumBlock(); }
    bool isNoteMapFocused() const noexcept { return noteMapFocused; }
    int getCCSlot() const noexcept { return ccSlot; }
    int getCCLane() const noexcept { return ccLane; }
    float getZoom() const noexcept { return zoom; }
    float getMinZoom() const noexcept { return minZoom; }
    float getPixelsPerTick() const noexcept { return pixelsPerTick; }
    float getPianoRollScale() const noexcept { return pianoRollScale; }
    int getInsertPosition() const noexcept { return insertPosition; }
    void setInsertPosition (int tick) noexcept { insertPosition = tick; }
    int getPlayheadX() const noexcept { return playheadX; }
    VTRiffer& getRiffer() noexcept { return riffer; }

private:
    // construction (RiffViewer.cpp)
    void buildSelection();
    void buildNoteViews();
    void buildControllerLane();
    void buildToggles();
    void buildScrollBars();
    /** What the right pane's place shows: the pages of the riff editor's right pane. */
    std::unique_ptr<RifferRightPane> buildRightPane();
    void wireListeners (juce::Component& c);
    void mapWidthChanged();
    void updateCCLane();
    void slotChosen();
    void layOutControllerLane (int mapBottom);
    void layOutScrollBars();
    void resizerDragged (int dy);
    int layoutTop() const;
    void verticalShowRange (double start, double end, bool alignStart);
    void verticalResetScale();
    void applyPianoRollGeometry();
    void toggleClicked (bool connect);

    // commands
    static juce::String kindsName (const char* prefix, bool notes, bool strum, bool cc, bool chords, const char* chordWord);
    void growRiffFor (int end);
    void relinkStrings (TickRange range);
    void finishCommand (bool edited);

    // input
    void zoomAt (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    void askBeforeReplacing (std::function<void()> action);
    void importMidi (const juce::String& path);
    void moveToTick (int tick);

    juce::ChangeListener* page;
    VTPluginController* pluginController;
    std::unique_ptr<NoteEditToolManager> noteToolManager;
    std::unique_ptr<RiffScrollBar> verticalBar;
    std::unique_ptr<RiffThumbnailScrollBar> thumbnailBar;
    VTRiffer& riffer;
    int insertPosition = 0;
    int playPosition = 0;
    bool* isPlaying;
    RiffAutoScrollSwitch* autoScrollLink;
    bool autoScrollLinked = true;
    bool noteMapFocused = true;
    std::unique_ptr<SortedSelectedElements> selection;
    int ccSlot = 0;
    int ccLane = -1;
    int darkTheme = 1;
    float zoom = 1.0f;
    float pianoRollScale = 1.0f;
    float minZoom = 5.0f / 28.0f;
    float pixelsPerTick = 7.0f / 60.0f;
    const float iconMinZoom = 0.08f;
    bool ready = false;
    bool scrollInitialised = false;
    RiffViewSettings settings;
    int playheadX = -1;
    int resizerDragStartY = 0;
    std::unique_ptr<PianoRollViewLeftPane> keyboardPane;
    std::unique_ptr<PianoRollMap> pianoRoll;
    std::unique_ptr<StringViewLeftPane> stringPane;
    std::unique_ptr<StringMap> stringMap;
    std::array<std::unique_ptr<VTViewport>, numViewports> viewports;
    std::unique_ptr<RifferRightPane> rightPane;
    std::unique_ptr<InstrumentBodyContainer> bodyContainer;
    std::unique_ptr<VTSimpleStateButton> connectNotesButton, noteColourButton;
    std::unique_ptr<RiffViewerFrame> frame;
    std::function<void()> onHistoryChanged;
    std::unique_ptr<ControllerMap> controllerMap;
    std::unique_ptr<ControllerLeftPane> controllerLeftPane;
    std::unique_ptr<CCPresetComponent> ccPresets;
    std::unique_ptr<ScoreHeadComponent> scoreHead;
    std::unique_ptr<HorizontalResizer> resizer;
    std::unique_ptr<ChordSelector> chordPicker;
    std::unique_ptr<ChordComponent> chordLane;
    std::function<void (int)> onMeasuresChanged;
    std::function<void()> onToolChanged;
    std::function<void (const juce::String&)> loadRiffFile;
    std::function<void()> onRiffEdited;
    InstrumentBody* instrumentBody = nullptr;
    std::vector<juce::Component*> mouseWatched;
};

// The Riffer page's construction: the instrument view and the riff viewer, then every control
// of the property row and the bottom bar in a fixed order with its tooltip, image and
// binding, and the riff load window.

#include "riffeditor/frame/VTRiffPanel.h"

#include "fretboard/InstrumentBody.h"
#include "engine/VGLocalPluginController.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "riff/MidiController.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{
// Builds the Riffer page and takes it down again. The constructor makes the instrument body, then
// the viewer that takes its pointer, then the rows of controls, because the transport row already
// calls the viewer. The add helpers load an embedded image by name where the control has one, set
// the translated tooltip, add the child and return a plain pointer, while the holder keeps
// ownership. Settings are shared with the viewer by address, so the page and the parameter list
// must outlive it. The small readers at the end are what the page uses to reach parameters.
struct ImageData
{
    const char* data = nullptr;
    int size = 0;
};

// Adds "_png" to the name, so "RiffButtonPlay" is looked up as "RiffButtonPlay_png". The size is
// filled in by the lookup through a reference, and the pointer refers to the embedded data, which
// is not copied here.
ImageData imageNamed (const char* name)
{
    ImageData d;
    d.data = vgk::res::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), d.size);
    return d;
}

// The position in this table is the tool button's index. toolImages, toolBtns and
// getToolIdForButton use the same index, so a new order has to be made in all of them.
const char* const toolIds[VTRiffPanelBase::numTools] = { "__RiffSel", "__RiffMute", "__RiffDraw", "__RiffErase",
                                                        "__RiffSplit", "__RiffGlue", "__RiffStrum" };
const char* const toolImages[VTRiffPanelBase::numTools] = { "RiffButtonSelect", "RiffButtonMute", "RiffButtonDraw",
                                                           "RiffButtonErase", "RiffButtonSplit", "RiffButtonGlue",
                                                           "RiffButtonStrum" };

/** The translation of an id, or of the id + "Win" when the id has none. */
juce::String translatedOrWin (const char* id)
{
    // juce::translate returns its argument when it finds no entry, so equal text means there is no
    // translation; "__RiffSel" is then looked up as "__RiffSelWin".
    const auto text = juce::translate (id);
    return text == id ? juce::translate (juce::String (id) + "Win") : text;
}
} // namespace

VTRiffPanelBase::VTRiffPanelBase (VQGRiffer& r, VTPluginExtAPI* ext, VQGParameterList& list,
                                  VGLocalPluginController* controller)
    : riffer (r), processor (ext), parameterList (list), pluginController (controller)
{
    // Taken from the parameter, so a page opened during playback starts in the playing state.
    // Switch parameters count as on above 0.5.
    playing = parameterValue (params::riffPlay) > 0.5f;
    // The viewer receives the address of this link, and with it the same auto-scroll flag the page
    // uses. The refresh goes through the virtual autoScrollChanged, so the derived page can update
    // its button.
    autoScrollLink.flag = &autoScroll;
    autoScrollLink.refresh = [this] { autoScrollChanged(); };
    setLookAndFeel (&VTLookAndFeelV1::getInstance());

    // measuresChanged is handed to the riffer's edit model as well as to the viewer, so it
    // captures the riffer and processor pointers and not the page. Each run finds the open page
    // anew and skips the display part when there is none.
    VQGRiffer* rifferPtr = &riffer;
    VTPluginExtAPI* processorPtr = processor;
    measuresChanged = [rifferPtr, processorPtr] (int measures)
    {
        rifferPtr->setNumMeasures (measures);
        if (auto* page = findOpenPage (processorPtr))
        {
            page->getRiffViewer()->refreshAfterLengthChange();
            // The slider shows the count the riff holds after the change, not the one asked for,
            // and sends no notification, so no second edit starts.
            page->measuresSlider->setValue (page->getRiffer().getRiff().getNumMeasures(), juce::dontSendNotification);
        }
    };

    instrumentBody = std::make_unique<InstrumentBody> (parameterList, processor, pluginController, false);
    instrumentBody->addFretboardActionListener (this);

    // These are addresses inside the parameter list, not copies: the viewer and the list share one
    // value for each setting, and the values last beyond this page.
    RiffViewSettings s;
    s.stringView = &parameterList.riffStringView;
    s.ccHeight = &parameterList.riffCCHeight;
    s.ccVisible = &parameterList.riffCCVisible;
    s.topPaneVisible = &parameterList.riffTopPanelVisible;
    s.connectNotes = &parameterList.riffConnectNotesOfSameString;
    s.noteColours = &parameterList.riffNoteInStringColour;
    s.rightPaneVisible = &parameterList.riffRightPanelVisible;
    s.rightPaneIndex = &parameterList.riffRightPanelIndex;
    s.pianoHeight = &parameterList.riffPianoHeight;
    s.tabHeight = &parameterList.riffTabHeight;
    s.noteDisplay = &parameterList.riffNoteDisp;
    // The note maps audition by the feedback button (its parameter) alone, read at each
    // audition so that the host's changes count too; the info-bar option governs only the
    // property row's auditions (feedbackOn and the velocity slider).
    s.auditionEnabled = [this] { return parameterValue (params::riffFeedback) > 0.5f; };
    s.options = { &parameterList.riffInfoBarFeedbackEnabled, &parameterList.riffExportMode, &parameterList.riffNoteDisp,
                  &parameterList.riffMetronomeSound, &parameterList.riffMetronomeVel, &parameterList.riffStayAtStop };
    riffViewer = std::make_unique<RiffViewer> (
        this, riffer, pluginController, parameterList.riffInDark, s, &playing, &autoScrollLink, instrumentBody.get(),
        [this] { updateToolButtons(); }, [this] (const juce::String& path) { loadRiffFile (path); });
    riffViewer->setOnRiffEdited ([this] { updateArticulationEnablement(); });
    addAndMakeVisible (*riffViewer);

    buildPropertyRow();
    buildBottomBar();
    buildTransport();
    buildPositionRow();
    // Set only after buildPositionRow has made measuresSlider, because the function writes to that
    // slider.
    riffViewer->setOnMeasuresChanged (measuresChanged);

    riffLoadWindow = std::make_unique<VTRiffLoadWindowV1> (this, parameterList);
    riffLoadWindow->setVisible (false);

    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    // Being opaque tells JUCE not to paint what lies behind, so paint has to cover the whole area
    // of the page.
    setOpaque (true);
}

VTRiffPanelBase::~VTRiffPanelBase()
{
    // Comes first so that no waiting handleAsyncUpdate can run on a page that is half taken down.
    cancelPendingUpdate();
    riffSaveWindow.reset();
    if (riffLoadWindow != nullptr)
    {
        riffLoadWindow->setVisible (false);
        riffLoadWindow->removeFromDesktop();
        riffLoadWindow.reset();
    }
    // The order follows the plain pointers: the file button points to the menu, and the viewer was
    // given the instrument body, so each user goes before the thing it uses.
    fileBtn.reset();
    fileMenu.reset();
    riffViewer.reset();
    instrumentBody.reset();
    // JUCE expects a component to let go of a look-and-feel set on it before it is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
template <typename Button>
Button* VTRiffPanelBase::addButton (std::unique_ptr<Button>& holder, const char* image, const char* tooltip, int parameterIndex)
{
    const auto d = imageNamed (image);
    // Only FXStateButton can be tied to a parameter. An index of -1 passes a null list, which
    // leaves the button without one; other button types ignore the index and take the plain
    // constructor.
    if constexpr (std::is_same_v<Button, FXStateButton>)
        holder = std::make_unique<FXStateButton> (this, d.data, d.size, parameterIndex >= 0 ? &parameterList : nullptr, parameterIndex);
    else
        holder = std::make_unique<Button> (this, d.data, d.size, 1);
    holder->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (*holder);
    return holder.get();
}

// Returns the new button so that a caller can set onClick in the same expression, as
// buildBottomBar does for the previous and next riff buttons.
FXClickButton* VTRiffPanelBase::addClick (std::unique_ptr<FXClickButton>& holder, const char* image, const char* tooltip)
{
    const auto d = imageNamed (image);
    holder = std::make_unique<FXClickButton> (this, d.data, d.size);
    holder->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (*holder);
    return holder.get();
}

VTSimpleImageComponent* VTRiffPanelBase::addIcon (std::unique_ptr<VTSimpleImageComponent>& holder, const char* image, bool visible)
{
    const auto d = imageNamed (image);
    holder = std::make_unique<VTSimpleImageComponent> (loadEmbeddedImage (d.data, d.size));
    // addChildComponent leaves visibility alone, unlike addAndMakeVisible, so an icon for the
    // property row can be added hidden and shown once a selection needs it.
    addChildComponent (*holder);
    holder->setVisible (visible);
    return holder.get();
}

VTSimpleCustomComboBox* VTRiffPanelBase::addCustomBox (std::unique_ptr<VTSimpleCustomComboBox>& holder, const char* tooltip,
                                                       std::initializer_list<const char*> items, bool visible)
{
    const auto d = imageNamed ("IconSelection");
    holder = std::make_unique<VTSimpleCustomComboBox> (this, d.data, d.size);
    // Item ids start at 1 because JUCE keeps 0 for no selection. The index is the id less one:
    // "1/8" in the grid box has id 4 and index 3.
    int id = 1;
    for (const auto* item : items)
        holder->addItem (juce::translate (item), id++);
    // A null tooltip is allowed here; the controller curve box passes one.
    if (tooltip != nullptr)
        holder->setTooltip (juce::translate (tooltip));
    addChildComponent (*holder);
    holder->setVisible (visible);
    return holder.get();
}

VTTextSlider* VTRiffPanelBase::addTextSlider (std::unique_ptr<VTTextSlider>& holder, const char* tooltip, double minimum,
                                              double maximum, double interval, bool visible)
{
    holder = std::make_unique<VTTextSlider> (this, interval, nullptr, 0, nullptr, -1, juce::String (tooltip), false);
    // An interval of 0 lets the value run continuously between the limits, as the velocity sliders
    // do from 0 to 127. The wheel step is set to 1 apart from that.
    holder->setRange (minimum, maximum, interval);
    holder->setWheelStep (1.0f);
    holder->setTooltip (juce::translate (tooltip));
    addChildComponent (*holder);
    holder->setVisible (visible);
    return holder.get();
}

// Refills the box for a note or for a strum, which leaves out the third entry. Ids stay tied to
// the table and not to the position: "__RiffPM" has id 4 in both fillings, though its index is 3
// for a note and 2 for a strum. Code that reads the box must therefore go by the id. Clearing
// sends no notification, so the refill itself is not taken for a choice.
void VTRiffPanelBase::fillArticulations (bool forStrum)
{
    static const char* const names[6] = { "__RiffSus", "__RiffPop", "__RiffNH", "__RiffPM", "__RiffSI", "__RiffSG" };
    articulationBox->clear (juce::dontSendNotification);
    for (int a = 0; a < 6; ++a)
        if (! forStrum || a != 2)
            articulationBox->addItem (juce::translate (names[a]), a + 1);
}

// Apart from the info label the controls made here start hidden, because which of them apply
// depends on the selection.
void VTRiffPanelBase::buildPropertyRow()
{
    infoLabel = std::make_unique<VTLabel> (juce::String(), juce::String());
    const bool english = LocalAppInfo::getUiLanguage() == 0;
    infoFont = english ? juce::Font (18.0f) : ::getTextFont().withHeight (18.0f);
    infoLabel->setFont (infoFont);
    infoLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    infoLabel->setJustificationType (juce::Justification::centred);
    // Lets mouse clicks on the label pass through to the page behind it.
    infoLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*infoLabel);

    addIcon (stringIcon, "RiffIconString", false);
    const auto selection = imageNamed ("IconSelection");
    stringBox = std::make_unique<VTSimpleComboBox> (this, selection.data, selection.size, true);
    for (int i = 1; i <= 6; ++i)
        stringBox->addItem (juce::String (i), i);
    stringBox->setTooltip (juce::translate ("RiffNoteString"));
    addChildComponent (*stringBox);
    addIcon (pitchIcon, "RiffIconPitch", false);
    // Starts without items, unlike the other boxes of the row, because the pitches on offer depend
    // on the note shown.
    addCustomBox (pitchBox, "RiffNotePitch", {}, false);
    addIcon (velocityIcon, "RiffIconVel", false);
    addTextSlider (velocitySlider, "__RiffVel", 0.0, 127.0, 0.0, false);
    addIcon (offVelocityIcon, "RiffIconVelOff", false);
    addTextSlider (offVelocitySlider, "__RiffOffVel", 0.0, 127.0, 0.0, false);
    addCustomBox (articulationBox, "RiffNoteArt", { "__RiffSus", "__RiffPop", "__RiffNH", "__RiffPM", "__RiffSI", "__RiffSG" }, false);
    articulationBox->setDisplayText (juce::translate ("__articulationLegato"));
    addCustomBox (fxTypeBox, "RiffNoteArt",
                  { "__RiffFxS1", "__RiffFxSlap", "__RiffFxSP", "__RiffFxSStroke", "__RiffFxDStroke1", "__RiffFxUStroke1",
                    "__RiffFxDStroke2", "__RiffFxUStroke2", "__RiffFxHTO", "__RiffFxHTM", "__RiffFxHR" },
                  false);
    addCustomBox (releaseTypeBox, "RiffNoteLeg", { "__RiffNoLegato", "__RiffLegatoSlide", "__RiffLegatoHP" }, false);
    releaseTypeBox->setDisplayText (juce::translate ("__RiffNoLegato"));
    addCustomBox (legatoTypeBox, "RiffNoteLeg", { "__RiffLegatoSO" }, false);
    addCustomBox (strumTypeBox, "RiffStrumType", { "__strumDn", "__strumUp", "__strumMute2", "__strumMute1" }, false);
    addButton (strumReleaseBtn, "StrummerButtonMute", "RiffStrumRelType", -1)->setVisible (false);
    // The button has no parameter, so it flips its own state on a click; buttonClicked then calls
    // strumReleaseClicked.
    strumReleaseBtn->setClickingTogglesState (true);
    addIcon (velGradientIcon, "RiffIconGradient", false);
    addTextSlider (strumVelGradientSlider, "RiffStrumVelGradient", -100.0, 100.0, 1.0, false);
    addIcon (strumTimeIcon, "TabIconStrumTime", false);
    addTextSlider (strumTimeSlider, "RiffStrumTime", 0.0, 1000.0, 1.0, false)->setSuffix ("ms");
}

void VTRiffPanelBase::buildFileMenu()
{
    static const char* const ids[7] = { "__RiffNew", "__RiffLoad", "__RiffSave", "__RiffSaveAs",
                                        "__RiffImportMIDI", "__RiffExportMIDI", "__RiffExportAudio" };
    // The menu is light (its look-and-feel's menu ground): its icons are the dark variants.
    static const char* const icons[7] = { "MenuIconNew", "MenuIconLoad", "MenuIconSave2", "MenuIconSaveAs",
                                          "MenuIconImport", "MenuIconExport", "MenuIconExport" };
    fileMenu = std::make_unique<juce::PopupMenu>();
    fileMenu->setLookAndFeel (&VTLookAndFeelV1::getInstance());
    // The two tables run side by side, and an item's id is its position plus one, because JUCE
    // returns 0 for a dismissed menu. "__RiffSave" is third and reaches handleFileMenu as 3, so
    // moving an entry means changing that method too.
    for (int i = 0; i < 7; ++i)
    {
        const auto d = imageNamed (icons[i]);
        auto image = loadEmbeddedImage (d.data, d.size);
        juce::PopupMenu::Item item (juce::translate (juce::String (ids[i]) + "Win"));
        item.itemID = i + 1;
        if (image.isValid())
        {
            auto drawable = std::make_unique<juce::DrawableImage>();
            // Takes at most 52 by 52 pixels from the top left corner. The limits follow the image,
            // so one that is 40 wide keeps its 40. Without a valid image the item is still added,
            // only with no icon.
            drawable->setImage (image.getClippedImage ({ 0, 0, juce::jmin (52, image.getWidth()), juce::jmin (52, image.getHeight()) }));
            item.image = std::move (drawable);
        }
        fileMenu->addItem (std::move (item));
    }
}

void VTRiffPanelBase::buildBottomBar()
{
    const auto exportImage = imageNamed ("TabButtonDrag");
    exportBtn = std::make_unique<VTExportClickButton> (&riffer, exportImage.data, exportImage.size, juce::String());
    exportBtn->setTooltip (juce::translate ("RiffExport"));
    addAndMakeVisible (*exportBtn);

    // The menu must exist before the button, which keeps a plain pointer to it.
    buildFileMenu();
    const auto fileImage = imageNamed ("RiffButtonFile");
    fileBtn = std::make_unique<VTPopUpClickButtonV1> (this, fileImage.data, fileImage.size, nullptr, 0);
    fileBtn->externalMenu = fileMenu.get();
    // The choice comes back later, when the page may have been deleted; the pointer is then null
    // and the choice is dropped.
    juce::Component::SafePointer<VTRiffPanelBase> self (this);
    fileBtn->onSelection = [self] (int id)
    {
        if (self != nullptr)
            self->handleFileMenu (id);
    };
    fileBtn->setTooltip (juce::translate ("File"));
    addAndMakeVisible (*fileBtn);
    addClick (prevRiffBtn, "RiffButtonPre", "__prevRiff")->onClick = [this] { stepRiffFile (false); };
    addClick (nextRiffBtn, "RiffButtonNext", "__nextRiff")->onClick = [this] { stepRiffFile (true); };

    for (int i = 0; i < numTools; ++i)
    {
        auto* b = addButton (toolBtns[(size_t) i], toolImages[i], toolIds[i], -1);
        // Replaces the tooltip addButton has just set, since some tool ids have a translation only
        // under their "Win" form.
        b->setTooltip (translatedOrWin (toolIds[i]));
        b->setClickingTogglesState (true);
        // The group keeps at most one tool on. Joining it sends no notification, so no tool is
        // chosen while the page is being built.
        b->setRadioGroupId (toolRadioGroup, juce::dontSendNotification);
        toolExists[(size_t) i] = true;
    }
    addButton (feedbackBtn, "RiffButtonAcoustic", "RiffFeedback", params::riffFeedback);
    addButton (metronomeBtn, "RiffButtonMetro", "RiffMetro", params::riffMetronome);
    addButton (snapBtn, "RiffButtonGrid", "snap2grid", -1);
    snapBtn->setClickingTogglesState (true);
    // Snapping is no parameter: the riffer holds it, the button copies it at the start and writes
    // it back on each click.
    snapBtn->setToggleState (riffer.snapToGrid, juce::dontSendNotification);
    snapBtn->onClick = [this] { riffer.snapToGrid = snapBtn->getToggleState(); };
    addIcon (insertVelIcon, "RiffIconInsert", true);
    // Made directly and not by addTextSlider, because it is tied to a parameter and is visible
    // from the start.
    insertVelSlider = std::make_unique<VTTextSlider> (this, 1.0, nullptr, 0, &parameterList, params::riffInsertVelocity, "R-Insert Vel", false);
    insertVelSlider->setWheelStep (1.0f);
    insertVelSlider->setTooltip (juce::translate ("RiffInsVel"));
    addAndMakeVisible (*insertVelSlider);
    addClick (quantizeVelBtn, "RiffButtonFixed", "RiffQuanVel");
}

void VTRiffPanelBase::buildTransport()
{
    addClick (firstBarBtn, "TabButtonFirst", "Go2FirstBarWin")->onClick = [this] { riffViewer->goToStart(); };
    // The click is handled by onClick alone, so the page is taken off as a listener and
    // buttonClicked does not hear of it.
    firstBarBtn->removeListener (this);
    addButton (playBtn, "RiffButtonPlay", "RiffPlay", params::riffPlay);
    addButton (syncBtn, "RiffButtonTempo", "RiffSync", params::riffSync);
    addButton (hostSyncBtn, "TabButtonHost", "RiffSyncHostPlayback", params::riffFollowsHost);
    // The sync and host buttons must exist by now, since their states decide what is enabled
    // below. Following the host locks the sync button, and the viewer is told the state the page
    // opens with.
    syncBtn->setEnabled (! hostSyncBtn->getToggleState());
    riffViewer->setFollowHostPlayback (hostSyncBtn->getToggleState());

    addTextSlider (tempoSlider, "RiffBpm", 1.0, 300.0, 0.0, true);
    // The slider shows a whole number, so a riff tempo of 119.6 appears as 120; without a
    // notification the rounded value is not written back to the riff.
    tempoSlider->setValue (juce::roundToInt (riffer.getRiffTempo()), juce::dontSendNotification);
    tempoSlider->setShowValueWhenDisabled (true);
    // The tempo can be edited only when neither the host nor tempo sync sets it. The time
    // signature below depends on sync alone.
    tempoSlider->setEnabled (! hostSyncBtn->getToggleState() && ! syncBtn->getToggleState());

    timeSigLabel = std::make_unique<TimeSignatureLabel>();
    timeSigLabel->setTooltip (juce::translate ("RiffTS"));
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
    timeSigLabel->setEnabled (! syncBtn->getToggleState());
    timeSigLabel->onTextChange = [this] { timeSignatureEntered (timeSigLabel->getText()); };
    addAndMakeVisible (*timeSigLabel);

    // gridChosen stores the item's index in the riff as its grid, so the order is part of the
    // stored value: "1/16" is 4 and "1/8Tri" is 10. An entry put in the middle would change the
    // meaning of those after it.
    addCustomBox (quantizeBox, "RiffQuan",
                  { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/2Tri", "1/4Tri", "1/8Tri", "1/16Tri",
                    "1/32Tri", "1/64Tri" },
                  true);
    addClick (quantizeOnBtn, "RiffButtonQon", "RiffQuanOn")->onClick = [this] { riffViewer->quantizeNoteStarts ({}); };
    addClick (quantizeOffBtn, "RiffButtonQoff", "RiffQuanOffWin")->onClick = [this] { riffViewer->quantizeNoteEnds(); };
    addButton (loopBtn, "TabButtonLoop", "RiffLoop", -1);
    loopBtn->setClickingTogglesState (true);
    // Copied from the riff without a notification; otherwise loopClicked would run and could set a
    // loop range while the page is being built.
    loopBtn->setToggleState (riffer.getRiff().loopMode, juce::dontSendNotification);
}

void VTRiffPanelBase::buildPositionRow()
{
    addIcon (noteOnIcon, "RiffIconNoteOn", false);
    addIcon (noteOffIcon, "RiffIconNoteOff", false);
    // Each editor hands the edited value to its own handler of the page. All three start hidden
    // and appear with a selection.
    noteBeginEditor = std::make_unique<NotePositionEditor> (riffer, [this] (int t) { return noteBeginEdited (t); }, NotePositionEditor::noteBegin);
    noteBeginEditor->setTooltip (juce::translate ("NoteBeginEd"));
    noteEndEditor = std::make_unique<NotePositionEditor> (riffer, [this] (int t) { return noteEndEdited (t); }, NotePositionEditor::noteEnd);
    noteEndEditor->setTooltip (juce::translate ("NoteEndEd"));
    ccPositionEditor = std::make_unique<NotePositionEditor> (riffer, [this] (int t) { return ccPositionEdited (t); },
                                                              NotePositionEditor::controllerPosition);
    for (auto* e : { noteBeginEditor.get(), noteEndEditor.get(), ccPositionEditor.get() })
        addChildComponent (*e);

    const auto selection = imageNamed ("IconSelection");
    ccLaneBox = std::make_unique<VTSimpleComboBox> (this, selection.data, selection.size, true);
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        ccLaneBox->addItem (getControllerLaneName (lane), lane + 1);
    ccLaneBox->setEnabled (false);
    addChildComponent (*ccLaneBox);
    addCustomBox (ccCurveBox, nullptr, { "__riffCCStair", "__riffCCCurve" }, false);
    ccCurveBox->onChange = [this] { ccCurveChanged(); };

    ccValueSlider = std::make_unique<RowTextSlider> (this, 1.0);
    ccValueSlider->setName ("ccValue");
    ccValueSlider->setTextOffset (0, -1);
    ccValueSlider->setWheelStep (1.0f);
    ccValueSlider->setTextColour (0xffdcdcdc);   // on the dark property row
    addChildComponent (*ccValueSlider);

    measuresSlider = std::make_unique<RowTextSlider> (this, 1.0);
    measuresSlider->setName ("measures");
    measuresSlider->setRange (1.0, 256.0, 1.0);
    measuresSlider->setTextOffset (0, -1);
    measuresSlider->setWheelStep (1.0f);
    measuresSlider->setTextColour (0xffdcdcdc);
    // A drag reports once, at its end, so sliderValueChanged makes one bar-count edit and not one
    // for each number passed on the way.
    measuresSlider->setChangeNotificationOnlyOnRelease (true);
    measuresSlider->setTooltip (juce::translate ("Measures"));
    measuresSlider->setValue (riffer.getRiff().getNumMeasures(), juce::dontSendNotification);
    addAndMakeVisible (*measuresSlider);

    keyBox = std::make_unique<VTSimpleCustomComboBox> (this, nullptr, 0);
    // The index is the riff's key number: 0 to 11 are the major keys up from C, 12 to 23 the minor
    // ones in the same order. A minor key is its root plus 12, so Am is 9 + 12 = 21.
    static const char* const keys[24] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
                                          "Cm", "C#m", "Dm", "D#m", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "A#m", "Bm" };
    for (int i = 0; i < 24; ++i)
        keyBox->addItem (keys[i], i + 1);
    keyBox->setTooltip (juce::translate ("__riffKey"));
    // Sends no notification, since keyChosen would otherwise ask about transposing as soon as the
    // page is built.
    keyBox->setSelectedItemIndex (riffer.getRiff().getKey(), juce::dontSendNotification);
    addAndMakeVisible (*keyBox);
}

//==============================================================================
void VTRiffPanelBase::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // Hands the modifier state down to the viewer, where the JUCE default would pass it to the
    // parent component.
    riffViewer->modifierKeysChanged (mods);
}

void VTRiffPanelBase::setParameter (int index, float value, VTAutomationControl* source)
{
    // Without a processor the write is dropped, while parameterValue still works because it reads
    // the parameter list.
    if (processor != nullptr)
        processor->setParameterFromSource (index, value, source);
}

float VTRiffPanelBase::parameterValue (int index) const
{
    return parameterList.getParameterValue (index);
}

bool VTRiffPanelBase::infoBarFeedbackOption() const
{
    return parameterList.riffInfoBarFeedbackEnabled;
}

bool VTRiffPanelBase::feedbackOn() const
{
    // Both the info-bar option and the feedback parameter must be on; a parameter value of exactly
    // 0.5 counts as off.
    return infoBarFeedbackOption() && parameterValue (params::riffFeedback) > 0.5f;
}

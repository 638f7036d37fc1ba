/*
 * Builds a page of controls around a tab player and keeps the two in step. The constructor creates
 * the viewer, then the sliders, then the buttons, and sets enabled states and the size last,
 * because those steps reach into the finished controls. Clicks leave by two routes: transport
 * buttons post events to the controller, while sliders, plain toggles and the track list write
 * parameters. Changes return through changeListenerCallback, which refreshes the track list or the
 * enabled states. Loading and converting call the player directly and pass a result on only when
 * the call succeeds.
 */
#include "tabui/VTTabPanelV1.h"

#include "control/VTSequencer.h"
#include "engine/VTPluginController.h"
#include "presetui/PresetWindowSupport.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "parameters/VTPropertyV3.h"
#include "tab/VTTabPlayer.h"
#include "widgets/ImageLoading.h"
#include "widgets/PageCaption.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{


// The row's x positions (y = height - 36, 26 high; 26 wide unless said).
constexpr int exportX = 20, swingX = 195, humaniseX = 292, trackX = 362, loadX = 512, reloadX = 548, firstX = 584,
              previousX = 620, playX = 656, nextX = 692, lastX = 728, loopX = 764, hostSyncX = 800, syncX = 836,
              toRiffX = 872, toStrumX = 908, velocityX = 991, strumTimeX = 1088, fixedX = 1158;
// Left edges of the caption images in the control row. Entry i belongs to captionNames[i], so both
// arrays must keep the same order and length.
constexpr int captionXs[4] = { 168, 265, 964, 1061 };
constexpr const char* captionNames[4] = { "TabCaptionSwing_png", "TabCaptionVelHum_png", "TabCaptionVelProp_png",
                                          "TabCaptionStrumTime_png" };

juce::Font valueFont()
{
    return SharedFonts::dinRegular16().createFont().withHeight (14.0f);
}
} // namespace

// The order of the steps matters: refreshTrackList() uses the viewer and the track box, and
// updateEnabledStates() dereferences the buttons without null checks, so both must follow the two
// build calls.
VTTabPanelV1::VTTabPanelV1 (juce::Image background, VTTabPlayer& tabPlayer, VTPluginExtAPI* processorToUse,
                            VQGParameterList& parameterList, VTPluginController* pluginController,
                            VTSequencer* sequencerToUse, TabPageHost* pageHost)
    : player (tabPlayer), processor (processorToUse), list (parameterList), controller (pluginController),
      sequencer (sequencerToUse), host (pageHost), backgroundImage (std::move (background))
{
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    for (int i = 0; i < 4; ++i)
        captionImages[(size_t) i] = loadNamedImage (captionNames[i]);
    // Filled before buildButtons(), which hands this array's storage to the strum menu as its
    // entries.
    for (int k = 0; k < 8; ++k)
        patternTexts[(size_t) k] = juce::translate ("Pattern " + juce::String (k + 1));

    // The path the viewer reports goes into the same field that reloadTabFile() reads, so Reload
    // then refers to that file.
    auto* tabViewer = viewer.emplace (this, player, controller,
                                      [this] (const juce::String& path) { list.tabFilePath = path; });
    addAndMakeVisible (tabViewer);

    buildSliders();
    buildButtons();

    if (player.hasSong())
        refreshTrackList();
    updateEnabledStates();

    // The art is twice the screen size: a 2560 x 620 image gives a page of 1280 x 310. Setting the
    // size comes last because it triggers resized(), which positions the children created above.
    if (backgroundImage.isValid())
        setSize (backgroundImage.getWidth() / 2, backgroundImage.getHeight() / 2);
    else
        setSize (1280, 310);
}

VTTabPanelV1::~VTTabPanelV1()
{
    // The chooser's callback holds a safe pointer only; the controls go before the look.
    chooser.reset();
    // From here down to the viewer the controls are released in the exact reverse of the order
    // they were built; keep both lists in step when adding one.
    strumTimeFixed.reset();
    strumTimeProportion.reset();
    toStrum.reset();
    velocityProportion.reset();
    toRiff.reset();
    sync.reset();
    hostSync.reset();
    loop.reset();
    lastBar.reset();
    nextMarker.reset();
    play.reset();
    previousMarker.reset();
    firstBar.reset();
    reload.reset();
    load.reset();
    exportDrag.reset();
    trackList.reset();
    humanise.reset();
    swing.reset();
    viewer.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
VTTextSlider* VTTabPanelV1::addSlider (ComponentSlot<VTTextSlider>& slot, int index, const char* name, const char* tooltip,
                                       const juce::String& suffix)
{
    // The slot owns the slider and the returned pointer is just a view of it. The parameter index
    // given here is what the slider callbacks later read back to know which parameter to write.
    auto* slider = slot.emplace (this, 1.0, nullptr, 0, &list, index, juce::String (name), false);
    slider->setFont (valueFont());
    if (suffix.isNotEmpty())
        slider->setSuffix (suffix);
    slider->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (slider);
    return slider;
}

FXClickButton* VTTabPanelV1::addClickButton (ComponentSlot<FXClickButton>& slot, const char* image, const char* tooltip)
{
    const auto art = namedResource (image);
    auto* button = slot.emplace (this, art.data, art.size);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

// Like addClickButton(), but the button is also tied to a parameter of the list. buttonClicked()
// relies on that index to handle plain toggles without naming them one by one.
FXStateButton* VTTabPanelV1::addToggle (ComponentSlot<FXStateButton>& slot, const char* image, int index, const char* tooltip)
{
    const auto art = namedResource (image);
    auto* button = slot.emplace (this, art.data, art.size, &list, index);
    button->setTooltip (juce::translate (tooltip));
    addAndMakeVisible (button);
    return button;
}

void VTTabPanelV1::buildSliders()
{
    addSlider (swing, params::tabSwing, "Tab Swing", "TabSwing", "ticks");
    addSlider (humanise, params::tabVelocityHumanise, "Tab Vel Hum", "TabVelHum", {});

    const auto arrow = namedResource ("IconSelection_png");
    // Binds the box to parameter 320. A change to it made elsewhere arrives in
    // changeListenerCallback() with this box as the source.
    auto* box = trackList.emplace (this, arrow.data, arrow.size, &list, 320);
    box->setTooltip (juce::translate ("TabSelectTrack"));
    // Over the text the mouse is on the label, a child of the box, so the label needs its own copy
    // of the tooltip.
    if (auto* label = box->getTextLabel())
        label->setTooltip (box->getTooltip());
    addAndMakeVisible (box);
}

void VTTabPanelV1::buildButtons()
{
    const auto drag = namedResource ("TabButtonDrag_png");
    // The export button is given the player rather than this page, so it has no branch in
    // buttonClicked().
    auto* exporter = exportDrag.emplace (&player, drag.data, drag.size, juce::String());
    exporter->setTooltip (juce::translate ("TabExport"));
    addAndMakeVisible (exporter);

    addClickButton (load, "TabButtonLoad_png", "TabLoad");
    addClickButton (reload, "TabButtonReload_png", "TabReload");
    addClickButton (firstBar, "TabButtonFirst_png", "Tab1stBar");
    addClickButton (previousMarker, "TabButtonPrevMarker_png", "TabPrevMarker");
    // Play is a state button with a parameter like the other toggles, but its clicks are handled
    // apart: buttonClicked() posts a command for it instead of writing the parameter.
    addToggle (play, "TabButtonPlay_png", params::tabPlay, "TabPlayToggle");
    addClickButton (nextMarker, "TabButtonNextMarker_png", "TabNextMarker");
    addClickButton (lastBar, "TabButtonLast_png", "TabLastBar");
    addToggle (loop, "TabButtonLoop_png", params::tabLoop, "TabLoop");
    addToggle (hostSync, "TabButtonHost_png", params::tabFollowsHost, "TabSyncHostPlayback");
    addToggle (sync, "TabButtonSync_png", params::tabSync, "TabSync");
    addClickButton (toRiff, "TabButtonRiffer_png", "TabConvert2Riff");
    addSlider (velocityProportion, params::tabVelocityProportion, "Tab Vel Proportion", "TabVelProp", "%");

    const auto strum = namedResource ("TabButtonStrum_png");
    auto* menu = toStrum.emplace (this, strum.data, strum.size, patternTexts.data(), 8);
    menu->setTooltip (juce::translate ("TabConvert2Strum"));
    // The callback captures a safe pointer, which turns null once the page is deleted, so a late
    // menu choice does nothing.
    juce::Component::SafePointer<VTTabPanelV1> self (this);
    menu->onSelection = [self] (int id)
    {
        // Menu ids start at 1 and slots at 0: "Pattern 3" has id 3 and fills slot 2. The range
        // check also drops an id of 0.
        if (self != nullptr && id >= 1 && id <= 8)
            self->convertToStrumSlot (id - 1);
    };
    addAndMakeVisible (menu);

    addSlider (strumTimeProportion, params::tabStrumTimeProportion, "Tab Strum Time Proportion", "TabStrumTimeProp", "%");
    addToggle (strumTimeFixed, "TabButtonStrumFixed_png", params::tabFixedByStrum, "TabStrumTimeFixed");
}

// Gives the button as its common base class. The slots keep ownership; the result is null for
// numButtons.
juce::Button* VTTabPanelV1::getButton (Control c) const noexcept
{
    switch (c)
    {
        case exportButton:         return exportDrag.get();
        case loadButton:           return load.get();
        case reloadButton:         return reload.get();
        case firstBarButton:       return firstBar.get();
        case previousMarkerButton: return previousMarker.get();
        case playToggle:           return play.get();
        case nextMarkerButton:     return nextMarker.get();
        case lastBarButton:        return lastBar.get();
        case loopToggle:           return loop.get();
        case hostSyncToggle:       return hostSync.get();
        case syncToggle:           return sync.get();
        case toRiffButton:         return toRiff.get();
        case toStrumButton:        return toStrum.get();
        case strumTimeFixedToggle: return strumTimeFixed.get();
        case numButtons:           break;
    }
    return nullptr;
}

//==============================================================================
void VTTabPanelV1::paint (juce::Graphics& g)
{
    drawImageAtHalfScale (g, 0, 0, backgroundImage);
    const int rowY = getHeight() - 36;
    for (int i = 0; i < 4; ++i)
        drawImageAtHalfScale (g, captionXs[i], rowY, captionImages[(size_t) i]);
    vgk::captions::drawSheet (g, *this, captionSpots());
}

// Builds the text captions from the same x constants and widths that resized() uses, so a field
// that is moved or resized there must be changed here too.
std::vector<vgk::captions::SheetSpot> VTTabPanelV1::captionSpots() const
{
    // Above the row's fields, which show bare values (and the track list nothing before a
    // song is loaded); the buttons have their icons and tooltips.
    const float y = (float) getHeight() - 50.0f;
    // Turns a field's left edge and width into a centre and a slightly wider box. For swing, 195
    // and 60 give a centre x of 225 and a width of 76; on a page 310 high, y is 260, above the row
    // that starts at 274.
    const auto over = [y] (const char* key, int x, int width) -> vgk::captions::SheetSpot
    { return { key, (float) x + (float) width * 0.5f, y, (float) width + 16.0f, 13.0f, 11.5f }; };
    return { over ("CapTabSwing", swingX, 60),          over ("CapTabHumanise", humaniseX, 60),
             over ("CapTrack", trackX, 120),            over ("CapVelProportion", velocityX, 60),
             over ("CapStrumProportion", strumTimeX, 60) };
}

void VTTabPanelV1::resized()
{
    // Only the position is set here; the viewer's size is left as it is.
    if (auto* v = viewer.get())
        v->setTopLeftPosition (42, 40);

    const int y = getHeight() - 36, h = 26;
    // Skips controls that do not exist, so a resize is harmless while slots are still empty. The
    // default width of 26 fits the icon buttons; value fields pass 60 and the track box 120.
    auto place = [y, h] (juce::Component* c, int x, int w = 26)
    {
        if (c != nullptr)
            c->setBounds (x, y, w, h);
    };
    place (exportDrag.get(), exportX);
    place (swing.get(), swingX, 60);
    place (humanise.get(), humaniseX, 60);
    place (trackList.get(), trackX, 120);
    place (load.get(), loadX);
    place (reload.get(), reloadX);
    place (firstBar.get(), firstX);
    place (previousMarker.get(), previousX);
    place (play.get(), playX);
    place (nextMarker.get(), nextX);
    place (lastBar.get(), lastX);
    place (loop.get(), loopX);
    place (hostSync.get(), hostSyncX);
    place (sync.get(), syncX);
    place (toRiff.get(), toRiffX);
    place (toStrum.get(), toStrumX);
    place (velocityProportion.get(), velocityX, 60);
    place (strumTimeProportion.get(), strumTimeX, 60);
    place (strumTimeFixed.get(), fixedX);
}

//==============================================================================
bool VTTabPanelV1::isPlayToggleOn() const
{
    // Reads the button, not the player, so a click counts at once even though the posted command
    // has yet to be carried out.
    return play.get() != nullptr && play->getToggleState();
}

// Two toggles each switch off a control: host sync disables the sync toggle, and fixed strum time
// disables the strum time slider. It runs after a toggle click as well as from
// updateEnabledStates().
void VTTabPanelV1::updateSyncEnabled()
{
    if (sync.get() != nullptr && hostSync.get() != nullptr)
        sync->setEnabled (! hostSync->getToggleState());
    if (strumTimeProportion.get() != nullptr && strumTimeFixed.get() != nullptr)
        strumTimeProportion->setEnabled (! strumTimeFixed->getToggleState());
}

// Needs the buttons and the track box to exist. While playing, loading, reloading, strum
// conversion and the track choice are locked, but conversion to a riff stays available as long as
// there is a song.
void VTTabPanelV1::updateEnabledStates()
{
    const bool song = player.hasSong();
    const bool playing = isPlayToggleOn();
    load->setEnabled (! playing);
    reload->setEnabled (! playing);
    play->setEnabled (song);
    toRiff->setEnabled (song);
    toStrum->setEnabled (song && ! playing);
    trackList->setEnabled (song && ! playing);
    updateSyncEnabled();
}

// Shared ending of a successful load, whether it came from the dialog, Reload or a drop on the
// viewer. It must run after the player has taken the new song, since each step reads the player's
// or the list's current state.
void VTTabPanelV1::refreshAfterLoad()
{
    viewer->updateHeader();
    refreshTrackList();
    updateEnabledStates();
}

void VTTabPanelV1::refreshTrackList()
{
    auto* box = trackList.get();
    if (player.hasSong())
    {
        const auto* range = list.getParameter (params::tabTrack);
        // The parameter's maximum is a zero-based track index, so a maximum of 4 gives five items.
        // The count stays at least 1, even when the parameter is not found.
        const int count = range != nullptr ? juce::jmax (1, (int) range->maxValue + 1) : 1;
        const int id = (int) list.getParameterValue (params::tabTrack) + 1;
        // The box is rebuilt without notifications; otherwise clearing and reselecting would run
        // comboBoxChanged(), which calls this method again.
        box->clear (juce::dontSendNotification);
        for (int i = 1; i <= count; ++i)
        {
            box->addItem (juce::String (i), i);
            // Item ids count from 1 while the player counts tracks from 0. Tracks that cannot be
            // played stay in the list but are greyed out, so ids keep matching track numbers.
            box->setItemEnabled (i, player.isTrackPlayable (i - 1));
        }
        // The list's items are the track numbers; the box names the played one in words.
        box->setSelectedId (id, juce::dontSendNotification);
        // Must follow setSelectedId(), which would put the bare number back. "Track 3" matches no
        // item text, so getSelectedId() reports 0 afterwards, a value comboBoxChanged() ignores.
        box->setText ("Track " + juce::String (id), juce::dontSendNotification);
        viewer->updateTrackView();
    }
    // Runs without a song too, which is when the box has to be disabled and its items are left
    // untouched.
    box->setEnabled (player.hasSong() && ! isPlayToggleOn());
}

void VTTabPanelV1::followPlayPosition()
{
    if (auto* tab = viewer->getTab())
        tab->followPlayPosition();
}

//==============================================================================
void VTTabPanelV1::setParameter (int index, float value, VTAutomationControl* source)
{
    // With a processor the write goes through it, otherwise straight to the list. Either way the
    // source control is passed along, or null when no control caused the change.
    if (processor != nullptr)
        processor->setParameterFromSource (index, value, source);
    else
        list.setParameterFromSource (index, value, source);
}

void VTTabPanelV1::postTabCommand (int type)
{
    // Without a controller or a song the command is dropped silently.
    if (controller == nullptr || ! player.hasSong())
        return;
    GuitarEvent command;
    command.type = type;
    controller->postGuitarEvent (command);
}

void VTTabPanelV1::buttonClicked (juce::Button* button)
{
    // The order of the tests matters: play is also an FXStateButton, so it must be caught before
    // the general toggle branch at the end, which would write its parameter directly.
    if (button == load.get())
        openLoadDialog();
    else if (button == reload.get())
        reloadTabFile();
    else if (button == firstBar.get())
        postTabCommand (21);
    else if (button == previousMarker.get())
        postTabCommand (22);
    else if (button == nextMarker.get())
        postTabCommand (25);
    else if (button == lastBar.get())
        postTabCommand (26);
    else if (button == play.get())
    {
        if (! player.hasSong())
        {
            // The click has already flipped the toggle, so with nothing to play it is set back,
            // without a notification that would start another round.
            play->setToggleState (false, juce::dontSendNotification);
            return;
        }
        // The controller's pump switches the player and sets parameter 318 on the audio
        // thread; the toggle's own state is the user's click until then.
        postTabCommand (play->getToggleState() ? 18 : 19);
        // Uses the toggle's new state, so loading and the track choice are locked or released
        // right away rather than when the parameter changes.
        updateEnabledStates();
    }
    else if (button == toRiff.get())
        convertToRiff();
    else if (auto* toggle = dynamic_cast<FXStateButton*> (button))
    {
        setParameter (toggle->getParameterIndex(), toggle->getToggleState() ? 1.0f : 0.0f, toggle);
        updateSyncEnabled();
    }
}

void VTTabPanelV1::sliderValueChanged (juce::Slider* slider)
{
    // The listener receives a plain juce::Slider; the cast finds the automation side that knows
    // the parameter index. A slider without one is ignored.
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        setParameter (control->getParameterIndex(), (float) slider->getValue(), control);
}

void VTTabPanelV1::sliderDragStarted (juce::Slider* slider)
{
    // Opens a gesture that sliderDragEnded() closes with the same index, so the value changes of
    // one drag are grouped together.
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        list.beginGesture (control->getParameterIndex());
}

void VTTabPanelV1::sliderDragEnded (juce::Slider* slider)
{
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        list.endGesture (control->getParameterIndex());
}

void VTTabPanelV1::comboBoxChanged (juce::ComboBox* box)
{
    // Without a song the items do not stand for tracks, so a selection must not reach the
    // parameter.
    if (box != trackList.get() || ! player.hasSong())
        return;
    const int id = box->getSelectedId();
    if (id == 0)
        return;
    // Converts the item id back to a zero-based track index: item 3 writes 2. refreshTrackList()
    // then rereads the parameter, so the box shows the stored value rather than the user's pick.
    setParameter (params::tabTrack, (float) (id - 1), trackList.get());
    // A track the player refused leaves the box on the track that plays.
    refreshTrackList();
}

void VTTabPanelV1::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == viewer.get())
    {
        // A file was dropped on the viewer and loaded.
        refreshAfterLoad();
        return;
    }
    if (source == trackList.get())
    {
        // Parameter 320 changed elsewhere (automation, a state restore).
        refreshTrackList();
        return;
    }
    // The play toggle, the sync and loop toggles, the fixed strum time.
    updateEnabledStates();
}

//==============================================================================
juce::String VTTabPanelV1::loadFolder()
{
    const auto& info = LocalAppInfo::getInstance();
    // The folder is stored per product code, so each product keeps its own.
    const auto stored = VTPropertyV3::getValue ("info", info.getProductCode(), "TabPath");
    // Neither a missing key nor a missing settings file names a folder.
    if (VTPropertyV3::isAbsent (stored) || stored.toString().isEmpty())
        return info.getTabFolder();
    return stored.toString();
}

void VTTabPanelV1::openLoadDialog()
{
    vgk::presetui::ChooserRequest request;
    request.title = "Load Tab";
    // juce::File expects an absolute path, so anything else is replaced by an empty file and the
    // dialog gets no particular starting folder.
    request.start = juce::File::isAbsolutePath (loadFolder()) ? juce::File (loadFolder()) : juce::File();
    request.wildcard = "*.gp3;*.gp4;*.gp5;*.gpx;*.gp";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::filenameBoxIsReadOnly;
    // The dialog returns its result later, possibly after the page is gone; the safe pointer
    // covers that and the empty path covers a cancel.
    juce::Component::SafePointer<VTTabPanelV1> self (this);
    vgk::presetui::launchChooser (chooser, request, [self] (const juce::String& path)
    {
        if (self != nullptr && path.isNotEmpty())
            self->loadChosenFile (juce::File (path));
    });
}

void VTTabPanelV1::rememberTabFile (const juce::File& file)
{
    // Two separate memories: the full path in the list is for Reload, while the parent folder in
    // the settings is where the next load dialog starts.
    list.tabFilePath = file.getFullPathName();
    VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "TabPath",
                            file.getParentDirectory().getFullPathName());
}

void VTTabPanelV1::loadChosenFile (const juce::File& file)
{
    if (file == juce::File())
        return;
    // A failed load returns before rememberTabFile(), so Reload and the dialog folder still refer
    // to the earlier file.
    if (! player.loadTabFile (file.getFullPathName()))
    {
        showWarning (juce::translate ("Warning"), juce::translate ("Failed2OpenTab"));
        return;
    }
    refreshAfterLoad();
    rememberTabFile (file);
}

void VTTabPanelV1::reloadTabFile()
{
    if (list.tabFilePath.isEmpty())
        return;
    // Works from the path in the list, which a reload does not change, so there is nothing to
    // remember afterwards.
    if (! player.reloadTab (list.tabFilePath))
    {
        showWarning ("Open Tab Failed", "Please convert tab to an alternative format and try again.");
        return;
    }
    refreshAfterLoad();
}

void VTTabPanelV1::showWarning (const juce::String& title, const juce::String& message)
{
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOk (juce::MessageBoxIconType::WarningIcon, title, message,
                                                            juce::translate ("OK"), this),
                              {});
}

//==============================================================================
void VTTabPanelV1::convertToStrumSlot (int slot)
{
    // Checked before the slot is used as an array index; the menu callback limits ids already, but
    // this method is public.
    if (slot < 0 || slot >= VQGParameterList::numPatternSlots || ! player.hasSong())
        return;
    // A reference into the list: the player writes its result directly into the stored slot, not
    // into a temporary copy.
    auto& pattern = list.strumPatternSlots[(size_t) slot];
    if (! player.convertToStrumPattern (pattern))
        return;
    // The sequencer plays prepared copies: the slot's copy is rebuilt before it is selected.
    if (sequencer != nullptr)
        sequencer->preparePattern (slot, pattern);
    // No control stands behind this change, hence the null source. Slot 2 is written as 2.0, and
    // this happens only after a successful conversion.
    setParameter (params::patternIndex, (float) slot, nullptr);
    if (host != nullptr)
        host->refreshStrumPage();
}

void VTTabPanelV1::convertToRiff()
{
    if (! player.hasSong())
        return;
    // The MIDI file is a reused member, so tracks of an earlier conversion are removed before the
    // player fills it.
    convertedMidi.clear();
    const auto title = player.exportFile (convertedMidi);
    // A file without tracks counts as nothing to hand over, so the current page stays in front.
    // Without a host the result simply remains in convertedMidi, where getConvertedMidiFile() can
    // read it.
    if (convertedMidi.getNumTracks() == 0 || host == nullptr)
        return;
    // The Riffer page is brought up first, so a question about unsaved edits appears with that
    // page already showing.
    host->switchToRiffPage();
    host->loadRiffWithUnsavedCheck (convertedMidi, title);
}

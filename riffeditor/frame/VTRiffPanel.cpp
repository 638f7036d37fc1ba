// The Riffer page: its view buttons, the layout of every control, the paint, the page's keys,
// the view actions that change the editor's size, and the full refresh from the riff.

#include "riffeditor/frame/VTRiffPanel.h"

#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VTPropertyV3.h"
#include "resources/VGKResources.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riff/VTRiff.h"
#include "widgets/UiFonts.h"
#include "widgets/PageCaption.h"

namespace
{
// Looks up the embedded image "<name>_png". The temporary string lives until the call returns, so
// the pointer passed in is valid for the whole lookup; size remains 0 if the lookup does not set
// it.
std::pair<const char*, int> resource (const char* name)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), size);
    return { data, size };
}
} // namespace

// The base class has already made the viewer and the shared controls; this adds the view buttons
// on top. Each starts from the stored view settings, with its toggle set silently before onClick
// is attached, so restoring a state triggers no action.
VTRiffPanel::VTRiffPanel (VQGRiffer& r, VTPluginExtAPI* ext, VQGParameterList& list, VGLocalPluginController* controller,
                          RiffPageHost* owner)
    : VTRiffPanelBase (r, ext, list, controller), editor (owner)
{
    // Must come before the theme button is made, because that button's first state is read back
    // from the viewer. Its toggle is on for the light theme.
    riffViewer->setDarkTheme (parameterList.riffInDark ? 1 : 0);
    addViewButton (themeBtn, "themeBtn", "PianoStyle", riffViewer->getDarkTheme() == 0)->onClick = [this] { themeClicked(); };
    addViewButton (fullsizeBtn, "fullsizeBtn", "PianoFullsize", parameterList.riffFullsize)->onClick = [this] { fullsizeClicked(); };
    addViewButton (showCCBtn, "showCCBtn", "PianoWinbottom", parameterList.riffCCVisible)->onClick = [this] { ccClicked(); };
    {
        // Made by hand because it is of another button type than addViewButton creates.
        const auto [data, size] = resource ("RiffButtonScroll");
        autoScrollBtn = std::make_unique<FXStateButton> (nullptr, data, size, nullptr, -1);
        autoScrollBtn->setClickingTogglesState (true);
        autoScrollBtn->setTooltip (juce::translate ("autoScrollBtn"));
        autoScrollBtn->setToggleState (autoScroll, juce::dontSendNotification);
        // The button writes the flag here; autoScrollChanged carries it the other way when the F
        // key changes it.
        autoScrollBtn->onClick = [this] { autoScroll = autoScrollBtn->getToggleState(); };
        addAndMakeVisible (*autoScrollBtn);
    }
    addViewButton (showRightPaneBtn, "showRightPaneBtn", "PianoWinright", parameterList.riffRightPanelVisible)->onClick =
        [this] { rightPaneClicked(); };
    addViewButton (showTopPaneBtn, "showTopPaneBtn", "PianoWinTop", parameterList.riffTopPanelVisible)->onClick =
        [this] { topPaneClicked(); };
    addViewButton (riffViewMode, "riffViewMode", "RiffSwitchTab", parameterList.riffStringView)->onClick = [this]
    {
        // Toggle on means string view, which the viewer takes as mode 0; off is mode 1.
        parameterList.riffStringView = riffViewMode->getToggleState();
        riffViewer->setViewMode (parameterList.riffStringView ? 0 : 1);
    };

    // The callback uses this page's controls, all of which exist by now. updateFromRiff then gives
    // them their first values.
    riffViewer->setOnHistoryChanged ([this] { refreshAfterHistoryChange(); });
    riffViewer->applyRightPaneVisibility();
    updateFromRiff();
    setOpaque (true);
}

// Releases the buttons in the reverse order of their creation, while the base's controls that
// their handlers use still exist.
VTRiffPanel::~VTRiffPanel()
{
    riffViewMode.reset();
    showTopPaneBtn.reset();
    showRightPaneBtn.reset();
    autoScrollBtn.reset();
    showCCBtn.reset();
    fullsizeBtn.reset();
    themeBtn.reset();
}

// The holder owns the button; the raw pointer is returned so that the caller can attach onClick in
// the same statement. The button flips its own toggle before onClick runs, so the handlers read
// the new state from it.
VTSimpleStateButton* VTRiffPanel::addViewButton (std::unique_ptr<VTSimpleStateButton>& holder, const char* id, const char* image, bool on)
{
    const auto [data, size] = resource (image);
    holder = std::make_unique<VTSimpleStateButton> (nullptr, data, size, 1);
    holder->setClickingTogglesState (true);
    holder->setTooltip (juce::translate (id));
    holder->setToggleState (on, juce::dontSendNotification);
    addAndMakeVisible (*holder);
    return holder.get();
}

void VTRiffPanel::autoScrollChanged()
{
    // Does nothing until the button exists. The silent set keeps onClick from running and writing
    // the flag again.
    if (autoScrollBtn != nullptr)
        autoScrollBtn->setToggleState (autoScroll, juce::dontSendNotification);
}

int VTRiffPanel::requiredHeight() const
{
    // The tall layout is needed only with both the controller lane and the top pane showing.
    // Callers must update those two flags first.
    return parameterList.riffCCVisible && parameterList.riffTopPanelVisible ? tallHeight : standardHeight;
}

//==============================================================================
// View buttons

void VTRiffPanel::themeClicked()
{
    // The toggle means light while the stored flag means dark, hence the inversions. The choice is
    // also saved as the text "true" or "false" under the product code.
    const bool light = themeBtn->getToggleState();
    riffViewer->setDarkTheme (light ? 0 : 1);
    parameterList.riffInDark = ! light;
    VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "riffInDark", light ? "false" : "true");
}

void VTRiffPanel::resizeEditorTo (int width, int height)
{
    // Without a host there is no window to resize, so the request is dropped.
    if (editor != nullptr)
        editor->resizeWindow (width, height);
}

void VTRiffPanel::fullsizeClicked()
{
    if (fullsizeBtn->getToggleState())
    {
        // The page's size is noted before the resize below changes it.
        parameterList.riffPanelWidth = getWidth();
        parameterList.riffPanelHeight = getHeight();
        parameterList.riffFullsize = true;
        if (editor != nullptr)
        {
            const auto& limits = editor->getResizeLimits();
            // Spans the user areas of all displays together. The request is the smaller of this
            // and the host's limit in each direction: a limit of 3000 and an area of 1920 give a
            // width of 1920.
            const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
            resizeEditorTo (juce::jmin (limits.getMaximumWidth(), area.getWidth()),
                            juce::jmin (limits.getMaximumHeight(), area.getHeight()));
        }
        return;
    }
    // Leaving full size goes to a fixed arrangement, not to the size noted on entry: top pane on,
    // right pane and controller lane off, standard size. The toggles are set silently because
    // their own handlers would each lay out or resize again; one resize at the end is enough.
    parameterList.riffFullsize = false;
    showTopPaneBtn->setToggleState (true, juce::dontSendNotification);
    parameterList.riffTopPanelVisible = true;
    riffViewer->applyTopPaneVisibility();
    showRightPaneBtn->setToggleState (false, juce::dontSendNotification);
    parameterList.riffRightPanelVisible = false;
    riffViewer->applyRightPaneVisibility();
    showCCBtn->setToggleState (false, juce::dontSendNotification);
    parameterList.riffCCVisible = false;
    riffViewer->applyControllerLaneVisibility();
    resizeEditorTo (standardWidth, standardHeight);
}

void VTRiffPanel::ccClicked()
{
    parameterList.riffCCVisible = showCCBtn->getToggleState();
    riffViewer->applyControllerLaneVisibility();
    // Each click, on or off, puts the lane back to its minimum height.
    parameterList.riffCCHeight = RiffViewer::minimumCCHeight;
    const int required = requiredHeight();
    // A window that is too short is grown at its present width; one that is tall enough keeps its
    // size, and just the viewer is laid out again. Hiding the lane does not shrink the window.
    if (editor != nullptr && editor->getWindowHeight() < required)
        resizeEditorTo (editor->getWindowWidth(), required);
    else
        riffViewer->resized();
}

void VTRiffPanel::rightPaneClicked()
{
    parameterList.riffRightPanelVisible = showRightPaneBtn->getToggleState();
    riffViewer->applyRightPaneVisibility();
    // The button belongs to this page, so laying out the viewer would not move it.
    placeAutoScrollButton();
    riffViewer->resized();
}

void VTRiffPanel::topPaneClicked()
{
    const bool shown = showTopPaneBtn->getToggleState();
    // Has to be set before requiredHeight is asked, since that reads it.
    parameterList.riffTopPanelVisible = shown;
    riffViewer->applyTopPaneVisibility();
    const int required = requiredHeight();
    if (shown && editor != nullptr && editor->getWindowHeight() < required)
    {
        // The grown window has room for the lane at its minimum, so a larger height from before is
        // given up.
        if (parameterList.riffCCVisible)
            parameterList.riffCCHeight = RiffViewer::minimumCCHeight;
        resizeEditorTo (editor->getWindowWidth(), required);
        return;
    }
    if (shown && parameterList.riffCCVisible)
    {
        // The window is already tall enough, so the lane gets what the note rows leave. A height
        // of 900 with 200 of rows gives 900 - 200 - 530 = 170, or the minimum if that is larger.
        const int rows = parameterList.riffStringView ? parameterList.riffTabHeight : parameterList.riffPianoHeight;
        const int height = editor != nullptr ? editor->getWindowHeight() : getHeight();
        parameterList.riffCCHeight = juce::jmax (RiffViewer::minimumCCHeight, height - rows - 530);
    }
    riffViewer->resized();
}

void VTRiffPanel::placeAutoScrollButton()
{
    // Keeps clear of the right pane: on a page 1077 wide, x is 887 with the pane shown and 1047
    // with it hidden.
    autoScrollBtn->setBounds (parameterList.riffRightPanelVisible ? getWidth() - 190 : getWidth() - 30, getHeight() - 81, 26, 26);
}

//==============================================================================
// Layout and paint

void VTRiffPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    if (editor != nullptr)
    {
        // The window's real size decides whether the full-size toggle is on, so resizing it by
        // other means corrects the button. Both dimensions must equal their maximum. The set is
        // silent because fullsizeClicked would start another resize.
        const auto& limits = editor->getResizeLimits();
        const bool full = editor->getWindowWidth() == limits.getMaximumWidth() && editor->getWindowHeight() == limits.getMaximumHeight();
        if (full != fullsizeBtn->getToggleState())
            fullsizeBtn->setToggleState (full, juce::dontSendNotification);
        parameterList.riffFullsize = full;
    }
    infoLabel->setBounds (0, 50, w, 40);
    // Takes the space between the 90 pixels of header and property row and the 50 of the bottom
    // bar, hence h - 140.
    riffViewer->setBounds (0, 90, w, h - 140);
    layoutPropertyRow (w);

    // Placed from the right edge leftwards in steps of 36; at a width of 1077 the first is at 1041
    // and the sixth at 861.
    int x = w - 36;
    for (auto* b : { fullsizeBtn.get(), showCCBtn.get(), showRightPaneBtn.get(), showTopPaneBtn.get(), themeBtn.get(),
                     riffViewMode.get() })
    {
        b->setBounds (x, 12, 26, 26);
        x -= 36;
    }
    keyBox->setBounds (w - 70, 57, 60, 26);
    placeAutoScrollButton();
    measuresSlider->setBounds (19, h - 81, 60, 26);
    exportBtn->setBounds (19, h - 36, 26, 26);
    layoutBottomBar (w, h);
}

// Places the controls for every kind of selected element in one row, whether or not they are
// showing. Several share a place on purpose, such as the note begin and controller position
// editors, so controls that overlap must not be visible together. The positions chain from left to
// right: a changed width moves everything measured from it.
void VTRiffPanel::layoutPropertyRow (int)
{
    constexpr int y = 57, s = 26;
    noteOnIcon->setBounds (0, y, s, s);
    noteBeginEditor->setBounds (27, y, 120, s);
    ccPositionEditor->setBounds (noteBeginEditor->getBounds());
    noteOffIcon->setBounds (157, y, s, s);
    noteEndEditor->setBounds (184, y, 120, s);
    pitchIcon->setBounds (noteEndEditor->getRight() + 10, y, s, s);
    pitchBox->setBounds (pitchIcon->getRight() + 1, y, 60, s);
    strumTypeBox->setBounds (pitchIcon->getRight() + 1, y, 120, s);
    // A leading strum block has the wider type box where a note has its pitch box, so the velocity
    // icon moves from 411 to 471. The row therefore depends on the selection as well as on the
    // page and has to be laid out again when the kind of lead element changes.
    const bool strumLead = riffViewer->leadElementIsStrumBlock();
    velocityIcon->setBounds ((strumLead ? strumTypeBox->getRight() : pitchBox->getRight()) + 10, y, s, s);
    velocitySlider->setBounds (velocityIcon->getRight() + 1, y, 60, s);
    offVelocityIcon->setBounds (velocitySlider->getRight() + 10, y, s, s);
    offVelocitySlider->setBounds (offVelocityIcon->getRight() + 1, y, 60, s);
    fxTypeBox->setBounds (offVelocityIcon->getX(), y, 150, s);
    velGradientIcon->setBounds (velocitySlider->getRight() + 10, y, s, s);
    strumVelGradientSlider->setBounds (velGradientIcon->getRight() + 1, y, 60, s);
    strumTimeIcon->setBounds (strumVelGradientSlider->getRight() + 10, y, s, s);
    strumTimeSlider->setBounds (strumTimeIcon->getRight() + 1, y, 60, s);
    // Follows the strum time slider for a strum block and the off-velocity slider otherwise, which
    // puts it at 762 or 605. The release and string controls after it move along.
    articulationBox->setBounds ((strumLead ? strumTimeSlider->getRight() : offVelocitySlider->getRight()) + 10, y, 120, s);
    releaseTypeBox->setBounds (articulationBox->getRight() + 10, y, 120, s);
    stringIcon->setBounds (releaseTypeBox->getRight() + 10, y, s, s);
    stringBox->setBounds (stringIcon->getRight() + 1, y, 60, s);
    legatoTypeBox->setBounds (velocitySlider->getRight() + 10, y, 120, s);
    ccLaneBox->setBounds (ccPositionEditor->getRight() + 10, y, 100, s);
    ccValueSlider->setBounds (ccLaneBox->getRight() + 10, y, 60, s);
    ccCurveBox->setBounds (ccValueSlider->getRight() + 10, y, 100, s);
}

void VTRiffPanel::layoutBottomBar (int w, int h)
{
    constexpr int s = 26;
    // Two below the captions' strip (from h - 50): a Chinese caption's 12 rows and one clear
    // of the fields' outlines.
    const int y = h - 36;
    // Halved rounding towards minus infinity: a page of 1076 puts the bar at -1.
    const int b = (int) std::floor ((w - 1077) / 2.0);
    fileBtn->setBounds (b, y, s, s);
    prevRiffBtn->setBounds (b + 36, y, s, s);
    nextRiffBtn->setBounds (b + 72, y, s, s);
    // Holds the x of the last tool placed; all controls to the right of the tools are measured
    // from it.
    int c = b + 119;
    for (int i = 0; i < numTools; ++i)
    {
        if (! toolExists[(size_t) i])
            continue;
        // The slot comes from the tool's index, so a missing tool in the middle leaves a gap. With
        // b = 0, tool 2 is at 177 even when tool 1 is missing. If the last tool is missing, c
        // stays one slot back and the rest of the bar moves 29 to the left.
        c = b + 119 + 29 * i;
        toolBtns[(size_t) i]->setBounds (c, y, s, s);
    }
    feedbackBtn->setBounds (c + 47, y, s, s);
    insertVelIcon->setBounds (c + 83, y, s, s);
    insertVelSlider->setBounds (c + 110, y, 60, s);
    quantizeVelBtn->setBounds (c + 171, y, s, s);
    quantizeOnBtn->setBounds (c + 207, y, s, s);
    quantizeOffBtn->setBounds (c + 243, y, s, s);
    firstBarBtn->setBounds (c + 300, y, s, s);
    playBtn->setBounds (c + 346, y, s, s);
    loopBtn->setBounds (c + 392, y, s, s);
    hostSyncBtn->setBounds (c + 438, y, s, s);
    syncBtn->setBounds (c + 495, y, s, s);
    tempoSlider->setBounds (c + 522, y, 60, s);
    metronomeBtn->setBounds (c + 585, y, s, s);
    timeSigLabel->setBounds (c + 612, y, 60, s);
    snapBtn->setBounds (c + 675, y, s, s);
    quantizeBox->setBounds (c + 704, y, 80, s);
}

void VTRiffPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The fill starts at the top, but the flat header drawn next covers its first 50 rows, leaving
    // an 8-row fade between header and property row.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101010), 0.0f, 50.0f, juce::Colour (0xff191919), 0.0f, 58.0f, false));
    g.fillRect (0, 0, w, 58);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (0, 0, w, 50);
    g.setColour (juce::Colour (0xff191919));
    g.fillRect (0, 58, w, 32);
    g.setColour (juce::Colour (0xff0f0f0f));
    g.fillRect (0, h - 50, w, 50);
    // Thin separators between the groups of the bottom bar. They are measured from the buttons'
    // bounds, so they follow the layout.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    for (int x : { nextRiffBtn->getX() + 36, toolBtns[numTools - 1]->getX() + 36, quantizeOffBtn->getX() + 36, hostSyncBtn->getX() + 46 })
        g.fillRect (x, h - 38, 1, 30);
    // Drawn after the fills so that the captions are not covered by the bottom bar's background.
    vgk::captions::drawSheet (g, *this, captionSpots());
}

std::vector<vgk::captions::SheetSpot> VTRiffPanel::captionSpots() const
{
    // The fields that show a bare number or name: the bottom bar's above their fields (in
    // the strip between the viewer and the bar's controls), the bar count's under it, the
    // key's left of its box. Icons and the tooltips name the rest.
    const int h = getHeight();
    // Centres a caption over its field, at the field's width, in the 11 rows from the top of the
    // bottom bar.
    const auto inStrip = [h] (const char* key, const juce::Component& c) -> vgk::captions::SheetSpot
    { return { key, (float) c.getBounds().getCentreX(), (float) h - 50.0f, (float) c.getWidth(), 11.0f, 9.5f }; };
    const auto key = keyBox->getBounds().toFloat();
    // The key caption is 60 wide and centred 34 left of the box, so its right-aligned text ends 4
    // pixels before it.
    return { inStrip ("CapInsertVel", *insertVelSlider), inStrip ("CapTempo", *tempoSlider),
             inStrip ("CapMetre", *timeSigLabel),        inStrip ("CapGrid", *quantizeBox),
             inStrip ("CapBars", *measuresSlider),
             { "CapKey", key.getX() - 34.0f, key.getY(), 60.0f, key.getHeight(), 11.5f, juce::Justification::centredRight } };
}

void VTRiffPanel::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children because the box would cover an outline made in paint. The half-pixel
    // offset puts the one-pixel line on whole pixels.
    const auto r = keyBox->getBounds().toFloat();
    g.setColour (juce::Colour (0xff006088));
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), 3.0f, 1.0f);
}

//==============================================================================
// Keys, tools and info

bool VTRiffPanel::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // Accepts either case, since a letter's key code may arrive as upper or lower case.
    const auto is = [code] (char c) { return code == c || code == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c); };
    // Taken whatever modifiers are held, as is J below. The flag is changed first and then copied
    // to the button, because a silent toggle would not run onClick.
    if (is ('F'))
    {
        autoScroll = ! autoScroll;
        autoScrollChanged();
        return true;
    }
    if (is ('J'))
    {
        // triggerClick posts the click, so the viewer receives the key before the snap button
        // acts. The viewer's answer decides whether the key counts as used.
        snapBtn->triggerClick();
        return riffViewer->keyPressed (key);
    }
    if (is ('N') && mods.isCtrlDown() && mods.isShiftDown())
    {
        newRiffWithUnsavedCheck();
        return true;
    }
    if (is ('O') && mods.isCtrlDown())
    {
        handleFileMenu (2);
        return true;
    }
    // A V without Shift falls through to the viewer, as does every other key not matched here.
    if (is ('V') && mods.isShiftDown())
    {
        quantizeVelBtn->triggerClick();
        return true;
    }
    if (code == juce::KeyPress::spaceKey)
    {
        playBtn->triggerClick();
        return true;
    }
    return riffViewer->keyPressed (key);
}

int VTRiffPanel::getToolIdForButton (int index) const
{
    // An index outside the tool buttons gives 0 instead of reading past the table.
    return index >= 0 && index < numTools ? toolOfButton[index] : 0;
}

// Turns on the button of the current map's tool without triggering it. It switches no other button
// off itself, and changes nothing when there is no map or the matching tool does not exist.
void VTRiffPanel::updateToolButtons()
{
    auto* map = riffViewer->getCurrentMap();
    if (map == nullptr)
        return;
    const int state = (int) map->getToolState();
    for (int i = 0; i < numTools; ++i)
        if (toolOfButton[i] == state && toolExists[(size_t) i])
        {
            toolBtns[(size_t) i]->setToggleState (true, juce::dontSendNotification);
            return;
        }
}

void VTRiffPanel::updateInfoText()
{
    // A copy, so the placeholder and the star below affect the label and not the riff's name.
    auto text = riffer.getRiff().name;
    // A riff stored without a name of its own (the default preset's, say) carries the English
    // placeholder: it reads as the placeholder of the interface language.
    if (text == "Untitled")
        text = VTRiff::defaultName();
    // Added after the placeholder test, which would not recognise "Untitled*". The font is then
    // chosen for the finished text.
    if (! riffer.getRiff().isClean())
        text << "*";
    // A name in Chinese is drawn in the Chinese face whatever the interface language.
    infoLabel->setFont (fontForText (text, infoFont));
    infoLabel->setValueText (text, juce::dontSendNotification);
}

//==============================================================================
// Refreshes

void VTRiffPanel::refreshAfterHistoryChange()
{
    updateInfoText();
    keyBox->setSelectedItemIndex (riffer.getRiff().getKey(), juce::dontSendNotification);
    // The slider shows whole numbers, 120.4 as 120. With a notification, that rounded value could
    // be taken for user input.
    tempoSlider->setValue (juce::roundToInt (riffer.getRiffTempo()), juce::dontSendNotification);
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
    quantizeBox->setSelectedItemIndex (riffer.getQuantizeIndex(), juce::dontSendNotification);
    updateSelectionControls (true, false);
    riffViewer->refreshAfterUndoRedo();
    riffViewer->repaintCurrentMap();
    riffViewer->repaintScoreHead();
    riffViewer->repaintControllerMap();
    riffViewer->refreshChordLane();
    updateArticulationEnablement();
}

// The full refresh, also used by the constructor for the first fill. Unlike the history refresh it
// sets the bar count and loop toggle too and has the viewer take in the whole riff. The selection
// controls are updated after the viewer, which knows the lead element.
void VTRiffPanel::updateFromRiff()
{
    updateInfoText();
    const auto& riff = riffer.getRiff();
    keyBox->setSelectedItemIndex (riff.getKey(), juce::dontSendNotification);
    measuresSlider->setValue (riff.getNumMeasures(), juce::dontSendNotification);
    tempoSlider->setValue (juce::roundToInt (riffer.getRiffTempo()), juce::dontSendNotification);
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
    quantizeBox->setSelectedItemIndex (riffer.getQuantizeIndex(), juce::dontSendNotification);
    loopBtn->setToggleState (riff.loopMode, juce::dontSendNotification);
    riffViewer->refreshFromRiff();
    updateSelectionControls (true, false);
    riffViewer->repaint();
}

// The Riffer page's toolbar, transport, grid, key, tempo and bar-count controls, and what the
// page does when the play, sync and selection states change elsewhere.

#include "riffeditor/frame/VTRiffPanel.h"

#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riff/edits/RiffWideActions.h"

// Turns button, slider and combo box events into changes of the riffer, its edit model, the plugin
// parameters and the riff viewer. Switches go out through setParameter, while edits of the riff
// open a named transaction on the edit model first and then change through it. Slider, box and
// button events are offered to one group of controls at a time, and a handler that returns true
// ends the search. changeListenerCallback runs the other way: it brings the page and the viewer
// into line with a state that already changed, so it writes no parameter back.
void VTRiffPanelBase::buttonClicked (juce::Button* b)
{
    if (toolButtonClicked (b))
        return;
    if (b == quantizeVelBtn.get())
        quantizeVelocityClicked();
    else if (b == playBtn.get())
        playClicked();
    else if (b == loopBtn.get())
        loopClicked();
    else if (b == hostSyncBtn.get())
    {
        const bool on = hostSyncBtn->getToggleState();
        setParameter (params::riffFollowsHost, on ? 1.0f : 0.0f, hostSyncBtn.get());
        // The tempo sync button is locked while the riff follows the host, the same rule
        // buildTransport applies at the start. updateTempoControls comes last so that it sees both
        // new states.
        syncBtn->setEnabled (! on);
        riffViewer->setFollowHostPlayback (on);
        updateTempoControls();
    }
    else if (b == syncBtn.get())
        syncClicked();
    else if (b == feedbackBtn.get() || b == metronomeBtn.get())
    {
        auto* button = static_cast<FXStateButton*> (b);
        setParameter (b == feedbackBtn.get() ? 33 : 34, button->getToggleState() ? 1.0f : 0.0f, button);
    }
    else if (b == strumReleaseBtn.get())
        strumReleaseClicked();
}

// Returns true for a tool button whatever its state, so buttonClicked stops there. The tools share
// a radio group, and JUCE also reports a click for the button the group switches off; the toggle
// test keeps that one from setting its own tool again.
bool VTRiffPanelBase::toolButtonClicked (juce::Button* b)
{
    for (int i = 0; i < numTools; ++i)
    {
        if (b != toolBtns[(size_t) i].get())
            continue;
        if (b->getToggleState())
        {
            riffViewer->setForcedToolOnAllMaps (getToolIdForButton (i));
            updateToolButtons();
        }
        return true;
    }
    return false;
}

void VTRiffPanelBase::playClicked()
{
    // The viewer holds the address of this flag, so it is set before the viewer is told. A start
    // also turns auto-scroll back on. A stop only writes the parameter here;
    // changeListenerCallback is the place that hands the viewer either state.
    playing = playBtn->getToggleState();
    if (playing)
    {
        autoScroll = true;
        autoScrollChanged();
        riffViewer->setPlaying (true);
    }
    setParameter (params::riffPlay, playing ? 1.0f : 0.0f, playBtn.get());
}

void VTRiffPanelBase::loopClicked()
{
    const bool on = loopBtn->getToggleState();
    riffer.setLoopEnabled (on);
    if (on)
    {
        const auto range = riffViewer->getRulerLoopRange();
        // A range shorter than one tick counts as no range, so the loop then covers the whole
        // riff: with a length of 7680 ticks the ruler and the riffer both get 0 to 7680. An
        // existing range such as 480 to 960 is left as it is.
        if (range.getEnd() - range.getStart() < 1)
        {
            const int end = juce::jmax (0, (int) riffer.getLengthTicks());
            riffViewer->setRulerLoopRange ({ 0, end });
            riffer.setLoopRange (0, end);
        }
    }
    riffViewer->repaintScoreHead();
}

void VTRiffPanelBase::syncClicked()
{
    const bool on = syncBtn->getToggleState();
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (juce::String ("Change Sync State to ") + (on ? "true" : "false"), true);
    // The denominator is held to at least 1, so a stored 0 goes in as 1.
    model.changeSyncState (on, makeSyncApply(), parameterList.hostTempo, juce::jmax (1, parameterList.timeSigDenominator));
}

void VTRiffPanelBase::quantizeVelocityClicked()
{
    const int velocity = (int) insertVelSlider->getValue();
    riffer.getEditModel().beginNewTransaction ("Change Notes' Velocity", true);
    if (auto* map = riffViewer->getCurrentMap())
    {
        map->applyPropertyToSelection (notePropVelocity, velocity, true);
        map->repaint();
    }
    riffViewer->repaintVelocityLane();
    // The property row's slider follows without a notification; otherwise the new value would come
    // back through sliderValueChanged as a second edit.
    velocitySlider->setValue (velocity, juce::dontSendNotification);
}

//==============================================================================
void VTRiffPanelBase::sliderDragStarted (juce::Slider* s)
{
    if (propertySliderStarted (s))
        return;
    if (s == insertVelSlider.get())
        parameterList.beginGesture (35);
    else if (s == tempoSlider.get())
        riffer.getEditModel().beginNewTransaction ("Change Riffer's Tempo", true);
}

void VTRiffPanelBase::sliderValueChanged (juce::Slider* s)
{
    if (propertySliderChanged (s))
        return;
    auto& model = riffer.getEditModel();
    if (s == insertVelSlider.get())
    {
        setParameter (params::riffInsertVelocity, (float) s->getValue(), insertVelSlider.get());
    }
    else if (s == tempoSlider.get())
    {
        // Uses the transaction name that sliderDragStarted opened with, but with the flag false
        // where that call gave true.
        model.beginNewTransaction ("Change Riffer's Tempo", false);
        model.changeTempo ((float) s->getValue(), makeTempoApply());
    }
    else if (s == measuresSlider.get())
    {
        model.beginNewTransaction ("Change Number Of Bars", false);
        model.changeMeasures ((int) s->getValue(), measuresChanged);
        // The bar slider reports only on release, so the info text and the map can be refreshed
        // right after the change.
        sliderEnded (s);
    }
}

void VTRiffPanelBase::sliderDragEnded (juce::Slider* s)
{
    if (s == insertVelSlider.get())
    {
        parameterList.endGesture (35);
        // Puts the keyboard focus back on the page, so its own keys work again after the slider
        // was used.
        grabKeyboardFocus();
        return;
    }
    if (propertySliderEnded (s))
        return;
    if (s == tempoSlider.get() || s == measuresSlider.get())
        sliderEnded (s);
}

void VTRiffPanelBase::sliderEnded (juce::Slider*)
{
    updateInfoText();
    riffViewer->repaintCurrentMap();
}

//==============================================================================
void VTRiffPanelBase::comboBoxChanged (juce::ComboBox* box)
{
    if (! propertyBoxChanged (box))
    {
        if (box == quantizeBox.get())
            gridChosen();
        else if (box == keyBox.get())
            keyChosen();
    }
    riffViewer->repaintCurrentMap();
}

void VTRiffPanelBase::gridChosen()
{
    const int index = quantizeBox->getSelectedItemIndex();
    if (index < 0)
        return;
    // The grid index is kept in the riffer and in the riff itself; both must be written or they
    // would disagree. An index of -1 means nothing is selected and has already returned.
    riffer.setQuantize (index);
    riffer.getRiff().quantizeIndex = index;
    updateInfoText();
    riffViewer->refreshBeatGrid();
}

void VTRiffPanelBase::keyChosen()
{
    const int key = keyBox->getSelectedItemIndex();
    if (key < 0)
        return;
    VTPluginExtAPI* ext = processor;
    VQGRiffer* target = &riffer;
    // The answer arrives after this method has returned, so the page is held by a pointer that
    // turns null when the page is deleted. A result of 1 transposes the notes; any other result
    // changes the key alone.
    juce::Component::SafePointer<juce::Component> self (this);
    vgk::presetui::showAlert (juce::MessageBoxOptions()
                                  .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                  .withTitle (juce::translate ("Info"))
                                  .withMessage (juce::translate ("RiffKeyChange"))
                                  .withButton (juce::translate ("Yes"))
                                  .withButton (juce::translate ("No"))
                                  .withAssociatedComponent (this),
                              [self, ext, target, key] (int result)
                              {
                                  // The riff belongs to the processor, which may be gone with the
                                  // page: the answer applies only while the page exists.
                                  if (self == nullptr)
                                      return;
                                  applyKeyChange (ext, *target, key, result == 1);
                              });
}

void VTRiffPanelBase::applyKeyChange (VTPluginExtAPI* ext, VQGRiffer& riffer, int newKey, bool transpose)
{
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (transpose ? "Transpose Key" : "Change Key", true);
    // Read before changeKey, whose function overwrites the riff's key; transposeKey needs both
    // ends, for example 0 and 2 for C to D.
    const int oldKey = riffer.getRiff().getKey();
    VQGRiffer* target = &riffer;
    // The function looks up the open page on each run instead of keeping a page pointer, so it
    // still sets the riff's key when no page is open.
    model.changeKey (newKey, [target, ext] (int k)
    {
        target->getRiff().setKey (k);
        if (auto* page = findOpenPage (ext))
        {
            page->keyBox->setSelectedItemIndex (k, juce::dontSendNotification);
            page->updateArticulationEnablement();
        }
    });
    auto* page = findOpenPage (ext);
    if (transpose)
    {
        riffer.transposeKey (oldKey, newKey);
        if (page != nullptr)
        {
            page->getRiffViewer()->repaintCurrentMap();
            page->getRiffViewer()->refreshChordLane();
            page->getRiffViewer()->notifyRiffEdited();
        }
    }
    if (page != nullptr)
    {
        page->getRiffViewer()->refreshChordLane();
        page->updateArticulationEnablement();
    }
}

//==============================================================================
void VTRiffPanelBase::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Tested first, with a null check because the viewer is made after the base members and
    // released before the page is gone.
    if (riffViewer != nullptr && riffViewer->isSelectionModel (source))
    {
        updateSelectionControls (riffViewer->isNoteMapFocused(), false);
        updateInfoText();
        riffViewer->repaintVelocityLane();
        return;
    }
    if (source == syncBtn.get())
    {
        updateTempoControls();
        noteBeginEditor->updateFields();
        noteEndEditor->updateFields();
        if (auto* map = riffViewer->getCurrentMap())
            map->updateZoomAndWidth();
        return;
    }
    if (source == playBtn.get())
    {
        playing = playBtn->getToggleState();
        if (playing)
        {
            autoScroll = true;
            autoScrollChanged();
        }
        riffViewer->setPlaying (playing);
        return;
    }
    if (source == hostSyncBtn.get())
    {
        riffViewer->setFollowHostPlayback (hostSyncBtn->getToggleState());
        return;
    }
}

void VTRiffPanelBase::handleAsyncUpdate()
{
    juce::Component::SafePointer<VTRiffPanelBase> self (this);
    vgk::presetui::launchChooser (importChooser,
                                  { "Import Midi", juce::File(), "*.mid;*.midi",
                                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                        | juce::FileBrowserComponent::filenameBoxIsReadOnly },
                                  [self] (const juce::String& path)
                                  {
                                      // An empty path means no file was picked. Playback is tested
                                      // now and not when the chooser opened, since it may have
                                      // started in between; the import is then dropped before any
                                      // transaction begins.
                                      if (self == nullptr || path.isEmpty() || self->playing)
                                          return;
                                      auto& model = self->riffer.getEditModel();
                                      model.beginNewTransaction ("Load New Riff From Midi", true);
                                      self->riffer.importMidiFile (path, nullptr);
                                  });
}

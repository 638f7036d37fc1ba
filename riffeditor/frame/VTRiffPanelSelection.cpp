// What the Riffer page's property row shows for the selection: the note controls for a tone,
// FX or legato note, the strum controls for a strum block, the controller-point controls for
// points of the shown controller lane, or the riff's name when nothing is selected. Every
// value here is set without notification, so no edit handler runs.

#include "riffeditor/frame/VTRiffPanel.h"

#include "riff/VQGRiffer.h"
#include "vocabulary/MusicHelpers.h"

namespace
{
// This articulation value changes the whole property row: fillPitchBox lists sounding pitches
// instead of frets and limits the strings, and showNoteLead greys out the release type.
constexpr int articulationNaturalHarmonic = 2;
constexpr int palmMute = 3;

void show (juce::Component& c, bool visible) { c.setVisible (visible); }
} // namespace

// Each mode hands over to the other when it has nothing to show, and noRecurse limits that to one
// hand-over. With nothing selected, a call with (true, false) hides the note controls, calls
// (false, true), hides the controller controls and stops; without the flag the two modes would
// call each other endlessly.
void VTRiffPanel::updateSelectionControls (bool notesMode, bool noRecurse)
{
    auto& sel = riffViewer->getSelection();
    const RiffNotePtr n = riffViewer->getFirstSelectedNote();
    const StrumBlockPtr k = riffViewer->getEarliestSelectedStrumBlock();
    // A leading strum block wins over notes that are selected with it: s switches off every
    // control that depends on tone, and showStrumLead fills the row although n may be set too.
    const bool s = riffViewer->leadElementIsStrumBlock() && k != nullptr;
    const int lane = riffViewer->getCCLane();
    const auto& points = sel.getControlPointSelection (lane);

    infoLabel->setVisible (n == nullptr && points.empty() && ! s);

    if (! notesMode)
    {
        if (points.empty() || lane == -1)
        {
            hideControllerControls();
            if (! noRecurse)
                updateSelectionControls (true, true);
            return;
        }
        // Hiding comes before showing because noteOnIcon belongs to both control groups.
        // showControllerPoint turns it back on, and hiding afterwards would remove it again. Only
        // the first selected point supplies the values.
        hidePropertyControls();
        showControllerPoint (*points.front(), lane);
        return;
    }

    if (n == nullptr && ! s)
    {
        hidePropertyControls();
        if (! noRecurse)
            updateSelectionControls (false, true);
        return;
    }

    // This must run before the show calls below, since it also hides noteOnIcon, which notes share
    // with controller points.
    hideControllerControls();
    const bool tone = n != nullptr && n->isToneNote() && ! s;
    // Strum types 0 and 1 have timing, velocity gradient, articulation and release settings. From
    // type 2 on, only the type, the velocity and the start and end positions are shown.
    // showStrumLead repeats the same test, so the two must change together.
    const bool chordStrum = s && k->getStrumType() < 2;
    if (n != nullptr && ! s)
    {
        noteBeginEditor->setPosition (n->startTick);
        noteEndEditor->setPosition (n->endTick);
    }
    // These four follow the note alone, so a leading strum block with no selected note leaves them
    // hidden here. showStrumLead turns all four on later, which is why it has to run after this
    // block.
    show (*noteOnIcon, n != nullptr);
    show (*noteOffIcon, n != nullptr);
    show (*noteBeginEditor, n != nullptr);
    show (*noteEndEditor, n != nullptr && ! s);
    show (*stringIcon, tone);
    show (*stringBox, tone);
    // showNoteLead reads this visibility to decide whether to fill the pitch and string boxes, so
    // it has to be set before that call.
    show (*pitchBox, tone);
    show (*pitchIcon, tone || s);
    show (*strumTypeBox, s);
    for (juce::Component* c : { (juce::Component*) strumReleaseBtn.get(), (juce::Component*) strumTimeIcon.get(),
                                (juce::Component*) strumTimeSlider.get(), (juce::Component*) velGradientIcon.get(),
                                (juce::Component*) strumVelGradientSlider.get() })
        show (*c, chordStrum);
    show (*velocityIcon, s || n != nullptr);
    show (*velocitySlider, s || n != nullptr);
    show (*offVelocityIcon, tone);
    show (*offVelocitySlider, tone);
    show (*articulationBox, tone || chordStrum);
    show (*releaseTypeBox, tone || chordStrum);
    measuresSlider->setValue (riffer.getRiff().getNumMeasures(), juce::dontSendNotification);

    // The early return above leaves at least one of n and s set, so n is never null in the else
    // branch, where showNoteLead dereferences it without a check.
    if (s)
        showStrumLead (k);
    else
        showNoteLead (n);
}

void VTRiffPanel::showControllerPoint (const ControlPoint& q, int lane)
{
    // Any curve type other than 0 selects the second item, so types 1 and 5 look the same in the
    // box.
    ccCurveBox->setSelectedItemIndex (q.curveType != 0 ? 1 : 0, juce::dontSendNotification);
    ccCurveBox->setVisible (true);
    ccLaneBox->setSelectedItemIndex (lane, juce::dontSendNotification);
    ccLaneBox->setVisible (true);
    // The range is set before the value because a JUCE slider limits a value to its current range.
    // A value of 300 set while the range still ended at 127 would show as 127. If the lane has no
    // controller, the previous range stays.
    if (const auto* controller = riffer.getRiff().getControllerLane (lane))
        ccValueSlider->setRange (controller->minValue, controller->maxValue, 1.0);
    ccValueSlider->setValue (q.value, juce::dontSendNotification);
    ccValueSlider->setVisible (true);
    ccPositionEditor->setPosition (q.tick);
    ccPositionEditor->setVisible (true);
    noteOnIcon->setVisible (true);
}

// Refills the pitch box and sets which strings may be chosen. A natural harmonic gets a fixed list
// of pitches, while other notes get one item per fret of their string, so the selected index is a
// pitch index in the first case and a fret in the second.
void VTRiffPanel::fillPitchBox (const VTRiffNote& note)
{
    pitchBox->clear (juce::dontSendNotification);
    const int string = note.getString();
    if (note.getProperty (notePropArticulation) == articulationNaturalHarmonic)
    {
        // Ids 1 to 47 stand for MIDI notes 38 to 84, and those outside 40 to 72 stay in the list
        // but disabled. Keeping them preserves the indices: note 40 has id 3 and index 2, so pitch
        // index p always means MIDI note p + 38.
        for (int i = 1; i <= 47; ++i)
        {
            const int midi = i + 37;
            pitchBox->addItem (midiNoteName (midi), i);
            pitchBox->setItemEnabled (i, midi >= 40 && midi <= 72);
        }
        pitchBox->setSelectedItemIndex (note.getPitchIndex(), juce::dontSendNotification);
        const int p = note.getPitchIndex();
        // A harmonic is playable on at most two strings. Box ids run opposite to string numbers,
        // id 1 being string 5 and id 6 string 0, matching the 5 - string index in showNoteLead. A
        // negative first string disables all six.
        const auto [first, second] = harmonicStringsOf (p);
        for (int id = 1; id <= 6; ++id)
        {
            const int s = 6 - id;
            stringBox->setItemEnabled (id, first >= 0 && (s == first || s == second));
        }
        return;
    }
    const int maxFret = riffer.getHighestPlayableFret (string, false);
    // A string number outside 0 to 5 falls back to an open pitch of 40.
    const int open = string > 5 || string < 0 ? 40 : riffer.getOpenStringPitch (string);
    // Item i is fret i - 1, because JUCE combo box ids may not be 0. With an open pitch of 40 and
    // a highest fret of 22 there are 23 items, and fret 12 is id 13, MIDI note 52.
    for (int i = 1; i <= maxFret + 1; ++i)
        pitchBox->addItem (midiNoteName (open + i - 1), i);
    pitchBox->setSelectedItemIndex (note.getProperty (notePropFret), juce::dontSendNotification);
    // An earlier harmonic may have left some strings disabled, so all six are enabled again.
    for (int id = 1; id <= 6; ++id)
        stringBox->setItemEnabled (id, true);
}

// Fills and lays out the row for a leading note, which must not be null. Controls are placed from
// left to right, each from the right edge of one already placed, so moving a placement above the
// one it reads would use an outdated edge.
void VTRiffPanel::showNoteLead (const RiffNotePtr& n)
{
    constexpr int y = 57;
    fillArticulations (false);
    pitchIcon->setTopLeftPosition (noteEndEditor->getRight() + 10, y);
    velocityIcon->setTopLeftPosition (pitchBox->getRight() + 10, y);
    velocitySlider->setTopLeftPosition (velocityIcon->getRight() + 1, y);
    const bool legato = n->elementType == riffElementLegatoNote;
    legatoTypeBox->setVisible (legato);
    if (legato)
    {
        legatoTypeBox->setBounds (velocitySlider->getRight() + 10, y, 120, 26);
        legatoTypeBox->setSelectedItemIndex (n->getProperty (notePropLegatoType), juce::dontSendNotification);
    }
    const bool tone = n->isToneNote();
    if (pitchBox->isVisible())
    {
        stringBox->setSelectedItemIndex (5 - n->getString(), juce::dontSendNotification);
        fillPitchBox (*n);
    }
    const bool harmonic = tone && n->getProperty (notePropArticulation) == articulationNaturalHarmonic;
    articulationBox->setVisible (tone);
    // With the release velocity slider ending at x = 400, this box covers 410 to 530, the release
    // type box 540 to 660, and the string icon starts at 670.
    articulationBox->setBounds (offVelocitySlider->getRight() + 10, y, 120, 26);
    if (tone)
        updateArticulationEnablement();
    fxTypeBox->setVisible (n->elementType == riffElementFxNote);
    releaseTypeBox->setVisible (tone);
    releaseTypeBox->setBounds (articulationBox->getRight() + 10, y, 120, 26);
    releaseTypeBox->setEnabled (tone && ! harmonic);
    stringIcon->setTopLeftPosition (releaseTypeBox->getRight() + 10, y);
    stringBox->setBounds (stringIcon->getRight() + 1, y, 60, 26);
    quantizeVelBtn->setEnabled (true);
    updateToolButtons();
    tempoSlider->setValue (juce::roundToInt (riffer.getRiffTempo()), juce::dontSendNotification);
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
    quantizeBox->setSelectedItemIndex (riffer.getQuantizeIndex(), juce::dontSendNotification);

    if (n->elementType == riffElementFxNote)
        fxTypeBox->setSelectedItemIndex (n->getProperty (notePropFxType), juce::dontSendNotification);
    velocitySlider->setValue (n->velocity, juce::dontSendNotification);
    // The three controls below are shown for tone notes alone. Other notes leave the old values in
    // them, unseen.
    if (tone)
    {
        offVelocitySlider->setValue (n->getProperty (notePropReleaseVelocity), juce::dontSendNotification);
        articulationBox->setSelectedItemIndex (n->getProperty (notePropArticulation), juce::dontSendNotification);
        releaseTypeBox->setSelectedItemIndex (n->getProperty (notePropReleaseType), juce::dontSendNotification);
    }
}

void VTRiffPanel::showStrumLead (const StrumBlockPtr& k)
{
    constexpr int y = 57;
    const int type = k->getStrumType();
    if (type < 2)
    {
        fillArticulations (true);
        // Selected by id, not by index as in showNoteLead: articulation a has id a + 1, so palm
        // mute (3) is id 4.
        articulationBox->setSelectedId (k->getArticulation() + 1, juce::dontSendNotification);
    }
    articulationBox->setEnabled (true);
    for (auto* c : { (juce::Component*) noteOnIcon.get(), (juce::Component*) noteOffIcon.get(),
                     (juce::Component*) noteBeginEditor.get(), (juce::Component*) noteEndEditor.get() })
        c->setVisible (true);
    noteBeginEditor->setPosition (k->startTick);
    noteEndEditor->setPosition (k->endTick);
    strumTypeBox->setBounds (pitchIcon->getRight() + 1, y, 120, 26);
    strumTypeBox->setSelectedItemIndex (type, juce::dontSendNotification);
    velocityIcon->setTopLeftPosition (strumTypeBox->getRight() + 10, y);
    velocitySlider->setTopLeftPosition (velocityIcon->getRight() + 1, y);
    velocitySlider->setValue (k->velocity, juce::dontSendNotification);
    if (type < 2)
    {
        velGradientIcon->setTopLeftPosition (velocitySlider->getRight() + 10, y);
        strumVelGradientSlider->setValue (k->getVelocityVariance(), juce::dontSendNotification);
        strumVelGradientSlider->setBounds (velGradientIcon->getRight() + 1, y, 60, 26);
        strumTimeIcon->setTopLeftPosition (strumVelGradientSlider->getRight() + 10, y);
        strumTimeSlider->setBounds (strumTimeIcon->getRight() + 1, y, 60, 26);
        strumTimeSlider->setValue (k->getStrumTimeMs(), juce::dontSendNotification);
        articulationBox->setBounds (strumTimeSlider->getRight() + 10, y, 120, 26);
        releaseTypeBox->setBounds (articulationBox->getRight() + 10, y, 120, 26);
        releaseTypeBox->setSelectedItemIndex (k->getReleaseType(), juce::dontSendNotification);
        // Undoes the disabling that showNoteLead applies for a natural harmonic, because both
        // kinds of selection share this box.
        releaseTypeBox->setEnabled (true);
        strumReleaseBtn->setBounds (releaseTypeBox->getRight() + 10, y, 26, 26);
        strumReleaseBtn->setToggleState (k->getReleaseMode() == 1, juce::dontSendNotification);
        // A palm-muted strum still shows its release mode, but the button cannot be clicked.
        strumReleaseBtn->setEnabled (k->getArticulation() != palmMute);
    }
    // updateSelectionControls does not set these two boxes, so without these lines a box shown for
    // an earlier FX or legato note would stay on screen.
    fxTypeBox->setVisible (false);
    legatoTypeBox->setVisible (false);
}

void VTRiffPanelBase::hideControllerControls()
{
    // The casts give the braced list a single element type, which the loop needs because the
    // pointers are of different control classes.
    for (juce::Component* c : { (juce::Component*) ccPositionEditor.get(), (juce::Component*) ccLaneBox.get(),
                                (juce::Component*) ccValueSlider.get(), (juce::Component*) ccCurveBox.get(),
                                (juce::Component*) noteOnIcon.get() })
        c->setVisible (false);
}

// Hides what a note or strum block may have shown. The info label is not touched, as
// updateSelectionControls has already decided its visibility.
void VTRiffPanelBase::hidePropertyControls()
{
    for (juce::Component* c : { (juce::Component*) noteOnIcon.get(), (juce::Component*) noteBeginEditor.get(),
                                (juce::Component*) noteOffIcon.get(), (juce::Component*) noteEndEditor.get(),
                                (juce::Component*) pitchIcon.get(), (juce::Component*) pitchBox.get(),
                                (juce::Component*) articulationBox.get(), (juce::Component*) velocityIcon.get(),
                                (juce::Component*) velocitySlider.get(), (juce::Component*) offVelocityIcon.get(),
                                (juce::Component*) offVelocitySlider.get(), (juce::Component*) fxTypeBox.get(),
                                (juce::Component*) releaseTypeBox.get(), (juce::Component*) strumTypeBox.get(),
                                (juce::Component*) strumReleaseBtn.get(), (juce::Component*) strumTimeIcon.get(),
                                (juce::Component*) strumTimeSlider.get(), (juce::Component*) strumVelGradientSlider.get(),
                                (juce::Component*) velGradientIcon.get(), (juce::Component*) legatoTypeBox.get(),
                                (juce::Component*) stringIcon.get(), (juce::Component*) stringBox.get() })
        c->setVisible (false);
}

// The strummer page's sequencer section: note-preview keys, the pattern grid, eight pattern
// slots, play and sync, tempo, swing, quantize and time signature, new, copy, pattern files,
// export by drag and the four information lines.

#include "editor/VGStrumPanelV2.h"

#include "editor/PatternToRiffConverter.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "parameters/ParameterIds.h"
#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"

#include "engine/GuitarEvent.h"
#include "control/VTSequencer.h"
#include "engine/VGLocalPluginController.h"
#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/ImageLoading.h"

#include <cmath>

namespace
{
// Read here to tell whether the sequencer runs; starting and stopping goes through
// postSequencerPlay, which posts an event.
constexpr int sequencerPlayParam = params::sequencerPlay;
// Values placed in GuitarEvent::type by postSequencerPlay, so they must stay equal to the codes
// the receiver of these events expects.
constexpr int sequencerStartEvent = 6, sequencerStopEvent = 7;
// Colours of the fourth information line, as alpha, red, green, blue. updateTempoDisplay picks
// white while the tempo follows the host and amber while the pattern's own tempo counts.
constexpr juce::uint32 syncedTempoColour = 0xffffffff, ownTempoColour = 0xffeb9b0f;

// The note-preview keys from the top, one per grid row.
constexpr const char* noteIconImages[VGStrumPanelV2::numNoteIcons] = {
    "StrumNoteMuteUp01_png", "StrumNoteMuteDown02_png", "StrumNoteMuteDown01_png", "StrumNoteMute01_png",
    "StrumNoteMute02_png",   "StrumNoteUp01_png",       "StrumNoteDown02_png",     "StrumNoteDown01_png",
    "StrumNoteStr1_png",     "StrumNoteStr2_png",       "StrumNoteStr3_png",       "StrumNoteStr4_png",
    "StrumNoteStr5_png",     "StrumNoteStr6_png"
};

// Top edges of the four information lines. The gaps are uneven (21, 33, 19), so the lines read as
// two pairs: slot number with the grid's text, then name with metre and tempo.
const int infoLineY[4] = { 32, 53, 86, 105 };

// Looks up an embedded resource and decodes it. The lookup writes the byte count into size, so it
// has to run before the decoder is given that size.
juce::Image imageNamed (const char* name)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (name, size);
    return loadEmbeddedImage (data, size);
}

/** Unbound value slider of the sequencer section (tempo, insert velocity). */
void setUpUnboundSlider (VTTextSlider& slider, const juce::Font& font, double low, double high, double step)
{
    slider.setRange (low, high, step);
    slider.setFont (font);
    // Without this the tempo field would lose its number when updateTempoDisplay disables it under
    // host sync, which is just when the host's tempo should be readable.
    slider.setShowValueWhenDisabled (true);
}
} // namespace

//==============================================================================
void VGStrumPanelV2::buildSequencerSection()
{
    // The lines come first because the grid below is handed the second one (index 1) and writes
    // there itself; this class sets the text of the other three.
    for (int k = 0; k < 4; ++k)
    {
        auto* line = infoLines.emplaceBack (nullptr, 0, "info" + juce::String (k + 1), false);
        // The qualified name selects juce::Label's own setFont rather than one declared by the
        // derived type.
        line->juce::Label::setFont (infoFont);
        line->setJustificationType (juce::Justification::centredLeft);
        line->setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
        // The lines are display only: mouse clicks pass through to whatever lies beneath them.
        line->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (line);
    }

    for (int k = 0; k < numNoteIcons; ++k)
    {
        int size = 0;
        const char* data = vgk::res::getNamedResource (noteIconImages[k], size);
        // Row k pairs picture k with entry k of gridKeys, so both tables must keep the same order
        // from the top row down. A changed order in just one of them would make an icon preview
        // another row's note.
        auto* icon = noteIcons.emplaceBack (controller, vgk::seq::gridKeys[(size_t) k], data, size);
        icon->setTooltip (juce::translate ("SeqIconC" + juce::String (k + 1)));
        addAndMakeVisible (icon);
    }

    // The grid gets the address of the default velocity, not its value, so a later change through
    // the velocity field reaches it without another call. The parameter list must therefore
    // outlive the grid.
    addAndMakeVisible (grid.emplace (this, sequencer, &parameterList.defaultInsertVelocity, infoLines.element (1)));

    buildSequencerButtons();

    for (int k = 0; k < numPatternSlots; ++k)
    {
        int size = 0;
        // Slot 0 gives "StrumSEQ01_png" and slot 7 "StrumSEQ08_png"; the fixed zero fits
        // single-digit numbers only. The string is kept in a named variable so that the pointer
        // from toRawUTF8 stays valid during the lookup.
        const juce::String image = "StrumSEQ0" + juce::String (k + 1) + "_png";
        const char* data = vgk::res::getNamedResource (image.toRawUTF8(), size);
        auto* button = patternButtons.emplaceBack (this, &patternGroup, k, data, size, &parameterList, params::patternIndex, juce::String (k + 1));
        button->setButtonText (juce::String (k + 1));
        button->setFont (infoFont);
        button->setTooltip (juce::translate ("PatternSwitchC" + juce::String (k + 1)));
        addAndMakeVisible (button);
    }
    // The group is set once all its buttons exist, so that the button of the current slot can show
    // as selected.
    patternGroup.setValue (parameterList.currentPatternSlot());

    // Needs the grid, the information lines and the tempo field, all built above. The knobs and
    // boxes may follow later, since the metre and quantize texts are read from the parameter list,
    // not from those controls.
    updatePatternInfo();
    buildSequencerKnobs();
    updateTempoDisplay();

    // A sequencer may already be running when the page is built, so the initial state is taken
    // from the parameter. Later changes arrive through sequencerChangeMessage, which applies the
    // same rule.
    const bool playing = parameterList.getParameterValue (sequencerPlayParam) > 0.5f;
    newButton->setEnabled (! playing);
    copyButton->setEnabled (! playing);
    updateStrumIcons();
}

void VGStrumPanelV2::buildSequencerButtons()
{
    int size = 0;
    const char* copyImage = vgk::res::getNamedResource ("StrummerButtonCopy_png", size);
    auto* copy = copyButton.emplace (this, copyImage, size, nullptr, numPatternSlots);
    copy->setTooltip (juce::translate ("SeqCopyC"));
    // The menu reports ids counted from 1, one per pattern slot; copyPatternChosen turns them into
    // slot indices and rejects the others.
    copy->onSelection = [this] (int id) { copyPatternChosen (id); };
    addAndMakeVisible (copy);

    addClickButton (newButton, "StrummerButtonNew_png", "SeqNewC");

    auto* velocity = defaultVelocity.emplace (this, 1.0, nullptr, 0, nullptr, -1, "SEQ Default Vel", false);
    // New notes take at least velocity 1: a note-on of velocity 0 would be a note-off.
    setUpUnboundSlider (*velocity, valueFont, 1.0, 127.0, 1.0);
    // The stored velocity is clamped before it is shown, so the field and the value used by the
    // grid agree from the start: a stored 0 becomes 1 and 200 becomes 127.
    parameterList.defaultInsertVelocity = juce::jlimit (1, 127, parameterList.defaultInsertVelocity);
    // No notification is sent, since the value comes from the very variable that
    // sequencerSliderChanged would write back.
    velocity->setValue (parameterList.defaultInsertVelocity, juce::dontSendNotification);
    velocity->setTooltip (juce::translate ("SeqDefaultVelC"));
    addAndMakeVisible (velocity);

    addClickButton (loadPattern, "TabButtonLoad_png", "LoadPatternC");
    addClickButton (savePattern, "StrummerButtonSave_png", "SavePatternC");
    addSwitch (syncButton, "RiffButtonTempo_png", params::sequencerSync, "SeqSyncC");
    addClickButton (toRiff, "TabButtonRiffer_png", "Seq2RiffC");

    auto* bpmIcon = tempoIcon.emplace();
    bpmIcon->setImage (imageNamed ("StrummerIconBPM_png"), juce::RectanglePlacement::centred);
    bpmIcon->setEnabled (false);
    bpmIcon->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (bpmIcon);

    auto* tempo = tempoValue.emplace (this, 1.0, nullptr, 0, nullptr, -1, "SEQ Tempo", false);
    // A step of 0 makes the slider continuous. The limits match the clamp in setPatternTempo, so
    // change both together.
    setUpUnboundSlider (*tempo, valueFont, 1.0, 300.0, 0.0);
    addAndMakeVisible (tempo);

    const char* dragImage = vgk::res::getNamedResource ("TabButtonDrag_png", size);
    auto* exporter = exportButton.emplace (&sequencer, dragImage, size, juce::String());
    exporter->setTooltip (juce::translate ("ExportC"));
    addAndMakeVisible (exporter);

    addClickButton (previousPattern, "RiffButtonPre_png", "SeqPrevC");
    addSwitch (playButton, "RiffButtonPlay_png", sequencerPlayParam, "SeqPlayC");
    addClickButton (nextPattern, "RiffButtonNext_png", "SeqNextC");
}

void VGStrumPanelV2::buildSequencerKnobs()
{
    int size = 0;
    const char* knobImage = vgk::res::getNamedResource ("Knob01_png", size);
    // Each row holds the slot to fill, then the parameter index and the tooltip key, so that one
    // loop can build all three knobs.
    const std::pair<ComponentSlot<VTKnob>*, std::pair<int, const char*>> knobRows[] = {
        { &swingKnob, { 30, "SeqSwingC" } }, { &quantizeKnob, { 31, "SeqQuanC" } }, { &timeSignatureKnob, { 32, "SeqTimeSignC" } }
    };
    for (const auto& [slot, row] : knobRows)
    {
        auto* knob = slot->emplace (this, 1.0, knobImage, size, &parameterList, row.first, juce::String(), juce::String());
        knob->setTooltip (juce::translate (row.second));
        addAndMakeVisible (knob);
    }

    auto* insert = insertIcon.emplace();
    insert->setImage (imageNamed ("RiffIconInsert_png"), juce::RectanglePlacement::centred);
    insert->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (insert);

    auto* swing = swingValue.emplace (this, 1.0, nullptr, 0, &parameterList, params::sequencerSwing, "SEQ Swing", false);
    swing->setFont (valueFont);
    swing->setSuffix ("ticks");
    swing->setTooltip (juce::translate ("SeqSwingC"));
    addAndMakeVisible (swing);

    const char* arrow = vgk::res::getNamedResource ("IconSelection_png", size);
    // Builds a combo box bound to one list parameter. The image pointer and size are captured by
    // value after the lookup has filled them in. itemCount must not exceed the length of the name
    // table used, because the table is indexed without a check.
    auto makeBox = [this, arrow, size] (ComponentSlot<FXComboBox>& slot, int index, const char* name, const char* tooltip,
                                        int itemCount)
    {
        auto* box = slot.emplace (this, arrow, size, &parameterList, index);
        box->setName (name);
        for (int i = 0; i < itemCount; ++i)
            box->addItem (index == params::sequencerQuantize ? syncRateNames[(size_t) i] : timeSignatureNames[(size_t) i], i + 1);
        box->setSelectedId ((int) parameterList.getParameterValue (index) + 1, juce::dontSendNotification);
        box->setTooltip (juce::translate (tooltip));
        addAndMakeVisible (box);
    };
    makeBox (quantizeBox, params::sequencerQuantize, "seqQuantizeBox", "SeqQuanC", (int) syncRateNames.size());
    makeBox (timeSignatureBox, params::sequencerTimeSignature, "seqTimeSignatureBox", "SeqTimeSignC", 6);
}

// Places the section at fixed pixel positions. Every component is used without a null check, so
// buildSequencerSection must have run first.
void VGStrumPanelV2::layoutSequencerSection()
{
    for (int k = 0; k < 4; ++k)
        infoLines.element (k)->setBounds (979, infoLineY[k], 130, 26);
    for (int k = 0; k < numNoteIcons; ++k)
        noteIcons.element (k)->setBounds (650, 29 + 16 * k, 15, 15);
    // Only the position is set here; the grid determines its own size in updateSize.
    grid->setTopLeftPosition (668, 29);

    const std::pair<juce::Component*, int> row[] = {
        { exportButton.get(), 650 }, { loadPattern.get(), 686 },  { savePattern.get(), 722 }, { previousPattern.get(), 758 },
        { playButton.get(), 794 },   { nextPattern.get(), 830 },  { syncButton.get(), 866 },  { toRiff.get(), 902 },
        { tempoIcon.get(), 973 },    { newButton.get(), 1070 },   { copyButton.get(), 1106 }, { insertIcon.get(), 1142 }
    };
    for (const auto& [c, x] : row)
        c->setBounds (x, 277, 26, 26);
    tempoValue->setBounds (1000, 277, 60, 26);
    defaultVelocity->setBounds (1169, 277, 60, 26);

    for (int k = 0; k < numPatternSlots; ++k)
        patternButtons.element (k)->setBounds (31 * (36 + k % 4), 51 + 36 * (k / 4), 26, 26);

    swingKnob->setBounds (979, 171, 54, 58);
    quantizeKnob->setBounds (1075, 171, 54, 58);
    timeSignatureKnob->setBounds (1171, 171, 54, 58);
    swingValue->setBounds (981, 224, 50, 18);
    quantizeBox->setBounds (1077, 224, 50, 18);
    timeSignatureBox->setBounds (1173, 224, 50, 18);
}

//==============================================================================
double VGStrumPanelV2::hostTempo() const
{
    // Returned unrounded; the callers round it before it is shown or handed to the save window.
    return parameterList.hostTempo;
}

bool VGStrumPanelV2::syncedToHost() const
{
    // Switch parameters are floats, so they are compared with one half rather than tested for
    // equality with 1.
    return parameterList.getParameterValue (params::sequencerSync) > 0.5f;
}

void VGStrumPanelV2::updateStrumIcons()
{
    // The preview keys are usable only while strumming is switched on, so this must run again
    // whenever that switch changes.
    const bool on = parameterList.getParameterValue (params::strumToggle) > 0.5f;
    for (int k = 0; k < numNoteIcons; ++k)
        noteIcons.element (k)->setEnabled (on);
}

void VGStrumPanelV2::repaintGrid()
{
    // Every step: only the grid is repainted, never the page.
    if (auto* map = grid.get())
        map->repaint();
}

void VGStrumPanelV2::followHostTempo()
{
    // Does nothing without sync, so a host tempo change cannot overwrite the pattern's own tempo
    // in the field. Not notifying keeps the host's value from reaching setPatternTempo and being
    // stored in the pattern.
    if (syncedToHost())
        tempoValue->setValue (std::round (hostTempo()), juce::dontSendNotification);
}

// Switches the tempo field between its two roles: a disabled display of the host's tempo under
// sync, or an editable field for the slot's tempo. Both are shown as whole numbers, so a host
// tempo of 119.6 appears as 120.
void VGStrumPanelV2::updateTempoDisplay()
{
    const bool synced = syncedToHost();
    const auto& slot = parameterList.strumPatternSlots[(size_t) parameterList.currentPatternSlot()];
    tempoValue->setTooltip (juce::translate (synced ? "HostBpmC" : "UserBpmC"));
    tempoValue->setValue (std::round (synced ? hostTempo() : (double) slot.tempo), juce::dontSendNotification);
    tempoValue->setEnabled (! synced);
    infoLines.element (3)->setColour (juce::Label::textColourId, juce::Colour (synced ? syncedTempoColour : ownTempoColour));
}

// Refreshes what depends on the current slot: number, name, metre line, tempo and grid. It sends
// no notifications, so it can be called from change handlers without setting off another round.
// The grid and the information lines must exist.
void VGStrumPanelV2::updatePatternInfo()
{
    const int s = parameterList.currentPatternSlot();
    const auto& slot = parameterList.strumPatternSlots[(size_t) s];
    infoLines.element (0)->setText ("SEQ#" + juce::String (s + 1), juce::dontSendNotification);
    grid->repaint();
    // A leading star marks a pattern with unsaved changes; patternEdited writes the same mark.
    infoLines.element (2)->setText ((slot.saved ? juce::String() : juce::String ("*")) + slot.name, juce::dontSendNotification);

    // The parameter values index name tables, so they are clamped first. A value out of range then
    // shows the nearest valid name instead of reading past the table.
    const int signature = juce::jlimit (0, (int) timeSignatureNames.size() - 1, (int) parameterList.getParameterValue (params::sequencerTimeSignature));
    const int quantize = juce::jlimit (0, (int) syncRateNames.size() - 1, (int) parameterList.getParameterValue (params::sequencerQuantize));
    // This line gives the slot's own tempo even under host sync; its colour tells which of the two
    // tempos is in force.
    infoLines.element (3)->setText (juce::String (timeSignatureNames[(size_t) signature]) + " | " + syncRateNames[(size_t) quantize]
                                        + " | " + juce::String (slot.tempo),
                                    juce::dontSendNotification);
    if (! syncedToHost() && tempoValue.get() != nullptr)
        tempoValue->setValue (slot.tempo, juce::dontSendNotification);
    // Changing slots can come with a different metre, so the grid recomputes its size last.
    grid->updateSize();
}

// Reached when the grid reports a change. Only the flag and the name line are touched, which keeps
// frequent note edits cheap compared with a full updatePatternInfo.
void VGStrumPanelV2::patternEdited()
{
    auto& slot = parameterList.strumPatternSlots[(size_t) parameterList.currentPatternSlot()];
    slot.saved = false;
    infoLines.element (2)->setText ("*" + slot.name, juce::dontSendNotification);
}

//==============================================================================
void VGStrumPanelV2::postSequencerPlay (bool on)
{
    // The audio thread's pump turns the event into "S-SEQ Play Tog"; the page writes nothing.
    if (controller == nullptr)
        return;
    GuitarEvent event;
    event.type = on ? sequencerStartEvent : sequencerStopEvent;
    controller->postGuitarEvent (event);
}

void VGStrumPanelV2::newPattern()
{
    auto* pattern = sequencer.getEditedPattern();
    // An already empty pattern is left alone, so pressing the button on it does not mark it as
    // unsaved.
    if (pattern == nullptr || pattern->notes.empty())
        return;
    pattern->notes.clear();
    // The notes are cleared before the commit, so the sequencer is given the emptied pattern.
    sequencer.commitPattern();
    grid->repaint();
    // The message is delivered later on the message thread and leads through
    // sequencerChangeMessage to patternEdited, which sets the unsaved mark.
    grid->sendChangeMessage();
}

// Copies the chosen slot into the edited pattern. Ids run from 1, so id 3 reads slot index 2, and
// an id of 0 from a dismissed menu is ignored.
void VGStrumPanelV2::copyPatternChosen (int id)
{
    auto* pattern = sequencer.getEditedPattern();
    if (id < 1 || id > numPatternSlots || pattern == nullptr)
        return;
    const auto& source = parameterList.strumPatternSlots[(size_t) (id - 1)];
    // Choosing the edited slot itself copies nothing, so its saved flag survives.
    if (&source != pattern)
    {
        // Notes, tempo, metre and quantize are taken over, but not the name: the target keeps its
        // own, now with the star for unsaved changes.
        pattern->notes = source.notes;
        pattern->tempo = source.tempo;
        pattern->timeSignature = source.timeSignature;
        pattern->quantize = source.quantize;
        pattern->saved = false;
        parameterList.patternTempo = pattern->tempo;
    }
    sequencer.commitPattern();
    // The grid follows the copied pattern's metre.
    if ((int) parameterList.getParameterValue (params::sequencerTimeSignature) != pattern->timeSignature)
        parameterList.setNotifying (params::sequencerTimeSignature, (float) pattern->timeSignature);
    if ((int) parameterList.getParameterValue (params::sequencerQuantize) != pattern->quantize)
        parameterList.setNotifying (params::sequencerQuantize, (float) pattern->quantize);
    // Comes after the parameters are set, because the metre line reads them from the list, not
    // from the pattern.
    updatePatternInfo();
}

void VGStrumPanelV2::showPatternLoadWindow()
{
    // The window is created on first use and kept. Its list is refreshed at each opening so that
    // files added in between appear.
    if (patternLoadWindow.get() == nullptr)
        patternLoadWindow.emplace (this, parameterList);
    if (auto* content = patternLoadWindow->getContent())
        content->refreshPresetList (true);
    vgk::presetui::showCentred (*patternLoadWindow, parameterList, false);
}

void VGStrumPanelV2::openPatternSaveWindow()
{
    auto* pattern = sequencer.getEditedPattern();
    if (pattern == nullptr)
        return;
    // Unlike the load window, this one is rebuilt each time, because it receives the pattern,
    // metre, quantize and tempo as they stand at opening.
    patternSaveWindow.reset();
    // Under sync the tempo offered for saving is the host's, rounded, not the one stored in the
    // pattern: a host at 97.5 gives 98.
    const int tempo = (int) std::round (syncedToHost() ? hostTempo() : (double) pattern->tempo);
    auto* window = patternSaveWindow.emplace (parameterList, *pattern, (int) parameterList.getParameterValue (params::sequencerTimeSignature),
                                              (int) parameterList.getParameterValue (params::sequencerQuantize), tempo);
    // The window's change message is what brings control to patternSaved.
    window->addChangeListener (this);
    vgk::presetui::showCentred (*window, parameterList, true);
}

void VGStrumPanelV2::patternSaved()
{
    updatePatternInfo();
    auto* pattern = sequencer.getEditedPattern();
    if (pattern == nullptr)
        return;
    // The sequencer takes the saved metre and tempo through the list (the clock is the
    // audio thread's).
    if ((int) parameterList.getParameterValue (params::sequencerTimeSignature) != pattern->timeSignature)
        parameterList.setNotifying (params::sequencerTimeSignature, (float) pattern->timeSignature);
    if ((int) parameterList.getParameterValue (params::sequencerQuantize) != pattern->quantize)
        parameterList.setNotifying (params::sequencerQuantize, (float) pattern->quantize);
    // Kept at 1 or more before the clock is retimed, since a tempo of zero has no step length.
    parameterList.patternTempo = juce::jmax (1, (int) pattern->tempo);
    parameterList.retimeSequencerClock();
    // The second call picks up the metre and quantize just written to the list, which the first
    // could not yet show.
    updatePatternInfo();
}

void VGStrumPanelV2::setPatternTempo (int bpm)
{
    auto* pattern = sequencer.getEditedPattern();
    // Clamped before both copies are written, so the pattern and the list hold the same tempo; the
    // clock is retimed last because it depends on the new value.
    bpm = juce::jlimit (1, 300, bpm);
    if (pattern != nullptr)
        pattern->tempo = bpm;
    parameterList.patternTempo = bpm;
    parameterList.retimeSequencerClock();
}

//==============================================================================
void VGStrumPanelV2::warn (const juce::String& messageKey)
{
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOk (juce::MessageBoxIconType::WarningIcon, juce::translate ("Warning"),
                                                            juce::translate (messageKey), juce::translate ("OK"), this),
                              {});
}

// Adds the edited pattern to the riff at its first free bar and returns that bar counted from 0,
// or -1 if nothing was added. Missing objects end it silently; a metre mismatch, a full riff or an
// empty pattern is reported with a warning.
int VGStrumPanelV2::appendPatternToRiff()
{
    auto* riffer = dynamic_cast<VTRiffer*> (parameterList.riffer);
    auto* pattern = sequencer.getEditedPattern();
    if (riffer == nullptr || pattern == nullptr)
        return -1;

    const int signature = juce::jlimit (0, (int) timeSignatureNames.size() - 1, (int) parameterList.getParameterValue (params::sequencerTimeSignature));
    const int quantize = juce::jlimit (0, (int) syncRateNames.size() - 1, (int) parameterList.getParameterValue (params::sequencerQuantize));
    const LegacyRiffGrid patternGrid (timeSignatureNames[(size_t) signature], syncRateNames[(size_t) quantize], 1);
    // Only the metre has to match, since the pattern must fill the riff's bars evenly: a pattern
    // in three is refused by a riff in four. The test comes before playback or the riff is
    // touched.
    if (patternGrid.numerator != riffer->getNumerator() || patternGrid.denominator != riffer->getDenominator())
    {
        warn ("IncompatibleTsAndQuantize");
        return -1;
    }

    if (parameterList.getParameterValue (params::riffPlay) > 0.5f)
        setParameter (params::riffPlay, -1.0f, nullptr);

    const int bar = PatternToRiffConverter::firstFreeBar (riffer->getRiff(), riffer->getTicksPerMeasure());
    PatternToRiffConverter::Settings settings;
    settings.strumTimeMs = (int) parameterList.getParameterValue (params::strumTime);
    // Only the value 1 selects this mode; any other value leaves it off.
    settings.eachMode = (int) parameterList.getParameterValue (params::strumTimeMode) == 1;
    settings.adsrRelease = parameterList.getParameterValue (params::strumAdsrSwitch) > 0.5f;
    // The chord index is clamped to the existing slots, and the converter works with a copy of
    // that chord.
    settings.chord = parameterList.chordSlotCopy (juce::jlimit (0, numChordSlots - 1, (int) parameterList.getParameterValue (params::chordIndex)));
    PatternToRiffConverter converter (*riffer, *pattern, sequencer.getStepsPerPattern(), patternGrid, settings);

    // Nothing added is said, and nothing else changes (no new bars, no page switch).
    if (! converter.addPattern (bar))
    {
        // The converter reports failure in one way only, so the cause is told from the bar: beyond
        // highestBar the riff is full, otherwise there were no notes to add.
        warn (bar > PatternToRiffConverter::highestBar ? "The riff is full: a pattern goes into bars 1 to 256 only."
                                                       : "The pattern holds no notes: nothing was added to the riff.");
        return -1;
    }

    // The bar counts from 0, so a pattern placed in bar 4 needs a riff of at least five measures.
    // A riff that is already long enough keeps its length.
    if (riffer->getRiff().getNumMeasures() < bar + 1)
        riffer->getEditModel().changeMeasures (bar + 1, [riffer] (int n) { riffer->setNumMeasures (n); });

    if (editor != nullptr)
        if (auto* rifferButton = editor->getMenuButton (Vgk2AudioProcessorEditor::rifferButton))
        {
            // The toggle is set silently and the editor's handler is then called directly, so the
            // switch to the riffer page runs once.
            rifferButton->setToggleState (true, juce::dontSendNotification);
            editor->buttonClicked (rifferButton);
        }
    return bar;
}

// Returns true if the button belongs to this section, so that the caller can try its other
// sections on false. The sync switch is not handled here; its effect arrives through
// sequencerChangeMessage.
bool VGStrumPanelV2::sequencerButtonClicked (juce::Button* button)
{
    for (int k = 0; k < numPatternSlots; ++k)
        if (button == patternButtons.element (k))
        {
            // A pattern button that is being switched off changes no parameter, but the click
            // still counts as handled.
            if (button->getToggleState())
            {
                setParameter (params::patternIndex, (float) k, patternButtons.element (k));
                updatePatternInfo();
            }
            return true;
        }

    if (button == playButton.get())
        postSequencerPlay (button->getToggleState());
    else if (button == newButton.get())
        newPattern();
    else if (button == loadPattern.get())
    {
        const bool saved = parameterList.strumPatternSlots[(size_t) parameterList.currentPatternSlot()].saved;
        // The confirmation may be answered after the panel has gone. The safe pointer then becomes
        // null and the callback does nothing, where a plain this would dangle.
        juce::Component::SafePointer<VGStrumPanelV2> self (this);
        // The question is asked only if the current slot has unsaved changes, as loading would
        // replace them.
        vgk::presetui::runAfterConfirmation (! saved,
                                             vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                                                 juce::translate ("Warning"),
                                                                                 juce::translate ("PatternUnsavedWarning"), this),
                                             this, [self] { if (self != nullptr) self->showPatternLoadWindow(); });
    }
    else if (button == previousPattern.get())
        parameterList.loadPreviousStrumPattern();
    else if (button == nextPattern.get())
        parameterList.loadNextStrumPattern();
    else if (button == savePattern.get())
        openPatternSaveWindow();
    else if (button == toRiff.get())
        appendPatternToRiff();
    else
        return false;
    return true;
}

bool VGStrumPanelV2::sequencerSliderChanged (juce::Slider* slider)
{
    if (slider == defaultVelocity.get())
    {
        parameterList.defaultInsertVelocity = juce::jlimit (1, 127, (int) slider->getValue());
        return true;
    }
    if (slider == tempoValue.get())
    {
        // The cast drops any fraction, so 120.7 is stored as 120; setPatternTempo then applies the
        // limits.
        setPatternTempo ((int) slider->getValue());
        return true;
    }
    return false;
}

// Sends each change message to the refresh it needs and returns false for a source that is not
// part of this section.
bool VGStrumPanelV2::sequencerChangeMessage (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
        patternEdited();
    else if (source == syncButton.get())
    {
        updateTempoDisplay();
        // The grid's size is recomputed along with the tempo display when sync is switched.
        grid->updateSize();
    }
    else if (source == playButton.get())
    {
        // New and copy are blocked while the sequencer plays, so the pattern is not cleared or
        // replaced under it. The state is read from the parameter, not from the button.
        const bool playing = parameterList.getParameterValue (sequencerPlayParam) > 0.5f;
        newButton->setEnabled (! playing);
        copyButton->setEnabled (! playing);
    }
    else if (source == timeSignatureBox.get())
        grid->updateSize();
    else if (patternSaveWindow.get() != nullptr && source == patternSaveWindow.get())
        patternSaved();
    else if (patternLoadWindow.get() != nullptr && source == patternLoadWindow.get())
        updatePatternInfo();
    else
    {
        // A pattern button can also report a slot change that did not come from a click, so the
        // page is refreshed here as well as in sequencerButtonClicked.
        for (int k = 0; k < numPatternSlots; ++k)
            if (source == patternButtons.element (k))
            {
                updatePatternInfo();
                return true;
            }
        return false;
    }
    return true;
}

// The Riffer page's property row at work: the string, pitch, type and articulation boxes,
// the velocity, strum and controller sliders, the position editors and a click on the
// instrument view's fretboard. Each change is one named undo step of the riff's edit model
// (begun forced at a click or a drag's start, joined during the drag).

#include "riffeditor/frame/VTRiffPanel.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/StrumBlockActions.h"
#include "vocabulary/MusicHelpers.h"

namespace
{
// These values are compared with notePropArticulation and are also the articulation box's item
// indices while a note leads. While a strum leads, the box is numbered differently and
// articulationChosen translates it.
constexpr int naturalHarmonic = 2;
constexpr int palmMute = 3;

/** Natural-harmonic strings (first, second) by pitch index 2..34. */
constexpr int harmonicStrings[33][2] = {
    { 0, -1 }, { 0, -1 }, { 0, -1 }, { 1, -1 }, { 1, -1 }, { 1, -1 }, { 0, -1 }, { 0, -1 }, { 0, -1 }, { 2, -1 }, { 2, -1 },
    { 2, -1 }, { 1, 0 },  { 1, -1 }, { 3, -1 }, { 3, -1 }, { 0, 1 },  { 2, 1 },  { 2, -1 }, { 4, 0 },  { 4, -1 }, { 1, 2 },
    { 3, 2 },  { 3, -1 }, { 5, 1 },  { 5, -1 }, { 4, 2 },  { 3, -1 }, { 3, -1 }, { 2, -1 }, { 2, -1 }, { 5, 4 },  { 5, -1 }
};

// One pitch with up to two places to play it. An unused second place holds string -1, so callers
// must rule out negative strings before asking isNaturalHarmonicPosition.
struct HarmonicPosition
{
    int pitch;
    int positions[2][2];
};

/** The harmonic pitches a fretboard click may give, with their (string, fret) positions. */
constexpr HarmonicPosition harmonicPositions[] = {
    { 40, { { 0, 12 }, { -1, 0 } } }, { 45, { { 1, 12 }, { -1, 0 } } }, { 47, { { 0, 7 }, { -1, 0 } } },
    { 50, { { 2, 12 }, { -1, 0 } } }, { 52, { { 1, 7 }, { 0, 5 } } },   { 55, { { 3, 12 }, { -1, 0 } } },
    { 56, { { 0, 9 }, { 1, 4 } } },   { 57, { { 2, 7 }, { 1, 5 } } },   { 59, { { 4, 12 }, { 0, 3 } } },
    { 61, { { 1, 9 }, { 2, 4 } } },   { 62, { { 3, 7 }, { 2, 5 } } },   { 64, { { 5, 12 }, { 1, 3 } } },
    { 66, { { 4, 7 }, { 2, 9 } } },   { 67, { { 3, 5 }, { -1, 0 } } },  { 69, { { 2, 3 }, { -1, 0 } } },
    { 71, { { 5, 7 }, { 4, 5 } } },
};

// Builds an undo name from the kinds of element selected: "Change" with both flags and "
// Articulation" gives "Change Note & Strum Articulation", and with strum alone "Change Strum
// Articulation". The ending must bring its own leading space.
juce::String kindName (const char* verb, bool notes, bool strum, const char* ending)
{
    juce::String name (verb);
    if (notes)
        name << " Note";
    if (strum)
        name << (notes ? " & Strum" : " Strum");
    return name << ending;
}
} // namespace

// The table starts at pitch index 2, hence the shift: p = 14 reads entry 12 and gives strings 1
// and 0. Outside 2..34 both strings are -1, the same mark the table uses for a missing second
// string.
std::pair<int, int> VTRiffPanelBase::harmonicStringsOf (int p)
{
    if (p < 2 || p > 34)
        return { -1, -1 };
    return { harmonicStrings[p - 2][0], harmonicStrings[p - 2][1] };
}

// Pitch and position must match together. For example, pitch 52 accepts (1, 7) and (0, 5), while
// (0, 7) counts only for pitch 47.
bool VTRiffPanelBase::isNaturalHarmonicPosition (int pitch, int string, int fret)
{
    for (const auto& h : harmonicPositions)
        if (h.pitch == pitch)
            for (const auto& p : h.positions)
                if (p[0] == string && p[1] == fret)
                    return true;
    return false;
}

// Callers unite the ranges their model edits return and call this once after the last edit, so all
// six strings are linked from the final positions. An empty range means there is nothing to link.
void VTRiffPanelBase::relink (TickRange range)
{
    if (range.isEmpty())
        return;
    for (int s = 0; s < 6; ++s)
        riffer.getRiff().linkStringNotes (s, range.begin, range.end);
}

void VTRiffPanelBase::auditionEarliestStrum()
{
    if (! feedbackOn())
        return;
    if (auto block = riffViewer->getEarliestSelectedStrumBlock())
        if (auto* map = riffViewer->getCurrentMap())
            map->auditionStrumBlock (block, true);
}

// Only the first selected note decides. With no note, or one that isn't a tone note, the box keeps
// the state it had. Where a caller here also relinks, it does so before this call.
void VTRiffPanelBase::updateArticulationEnablement()
{
    const auto n = riffViewer->getFirstSelectedNote();
    if (n == nullptr || ! n->isToneNote())
        return;
    articulationBox->setEnabled (! riffer.followsReleasingNote (static_cast<const VTRiffToneNote&> (*n)));
}

//==============================================================================
bool VTRiffPanelBase::propertyBoxChanged (juce::ComboBox* box)
{
    auto& model = riffer.getEditModel();
    auto* map = riffViewer->getCurrentMap();
    auto& sel = riffViewer->getSelection();
    const int index = box->getSelectedItemIndex();
    // The return value says whether the box belongs to this row, not whether an edit was made.
    // With nothing chosen or no map, one of these boxes is still claimed, but no undo step is
    // opened.
    if (index < 0 || map == nullptr)
        return box == pitchBox.get() || box == fxTypeBox.get() || box == releaseTypeBox.get() || box == legatoTypeBox.get()
               || box == strumTypeBox.get() || box == stringBox.get() || box == articulationBox.get() || box == ccCurveBox.get();

    if (box == pitchBox.get())
    {
        model.beginNewTransaction ("Change Note's Pitch", true);
        const auto lead = riffViewer->getFirstSelectedNote();
        if (lead == nullptr)
            return true;
        const bool leadHarmonic = lead->getProperty (notePropArticulation) == naturalHarmonic;
        // The box index means a pitch index when the lead note is a natural harmonic and a fret
        // otherwise. The difference from the lead is then applied to each selected tone note: with
        // the lead on fret 5 and index 7 chosen, d is 2 and a note on fret 3 goes to 5.
        const int d = index - (leadHarmonic ? lead->getPitchIndex() : lead->getProperty (notePropFret));
        TickRange range;
        for (const auto& n : sel.selectedNotes)
        {
            if (! n->isToneNote())
                continue;
            // Every note is limited on its own, so intervals may shrink at the ends: a harmonic at
            // pitch index 33 with d = 2 stops at 34. Only this branch adds to the range that
            // relink gets; a fret change adds nothing.
            if (n->getProperty (notePropArticulation) == naturalHarmonic)
                range.unite (model.setNotePitch (n, juce::jlimit (2, 34, n->getPitchIndex() + d)));
            else
                model.setNoteFret (n, juce::jlimit (0, riffer.getHighestPlayableFret (n->getString(), false),
                                                    n->getProperty (notePropFret) + d));
        }
        relink (range);
        map->repaint();
        riffViewer->notifyRiffEdited();
        return true;
    }
    if (box == fxTypeBox.get())
    {
        model.beginNewTransaction ("Change Note's Articulation", true);
        map->applyPropertyToSelection (notePropFxType, index, false);
        return true;
    }
    if (box == releaseTypeBox.get())
    {
        model.beginNewTransaction ("Change Note's Legato Type", true);
        // The same index is written to notes and strum blocks, but through separate model calls,
        // because selected notes are set one at a time and those that aren't tone notes are
        // skipped.
        for (const auto& n : sel.selectedNotes)
            if (n->isToneNote())
                model.setNoteReleaseType (n, index);
        if (! sel.selectedStrumBlocks.empty())
            model.setStrumBlocksEnumProperty (sel.selectedStrumBlocks, strumPropReleaseType, index);
        map->repaint();
        return true;
    }
    if (box == legatoTypeBox.get())
    {
        model.beginNewTransaction ("Change Legato Note's Type", true);
        map->applyPropertyToSelection (notePropLegatoType, index, false);
        return true;
    }
    if (box == strumTypeBox.get())
    {
        model.beginNewTransaction ("Change Strum Type", true);
        if (! sel.selectedStrumBlocks.empty())
            model.setStrumBlocksEnumProperty (sel.selectedStrumBlocks, strumPropStrumType, index);
        updateSelectionControls (true, false);
        auditionEarliestStrum();
        map->repaint();
        return true;
    }
    if (box == stringBox.get())
    {
        stringChosen();
        return true;
    }
    if (box == articulationBox.get())
    {
        articulationChosen();
        return true;
    }
    // The curve box is claimed without an edit here; its edit is made in ccCurveChanged.
    return box == ccCurveBox.get();
}

void VTRiffPanelBase::stringChosen()
{
    auto& model = riffer.getEditModel();
    auto& sel = riffViewer->getSelection();
    const auto first = riffViewer->getFirstSelectedNote();
    const int id = stringBox->getSelectedId();
    if (first == nullptr || id < 1)
        return;
    model.beginNewTransaction ("Change Note's String", true);
    // Box ids run opposite to string numbers: id 1 is string 5 and id 6 is string 0.
    const int newString = 6 - id;
    TickRange range;
    // Natural harmonics go first and are all given the chosen string itself. The move after it
    // works by difference instead, and reads the first note's string only once the harmonics are
    // done, so swapping the two steps could change the offset. With a plain lead on string 2 and
    // string 4 chosen, the offset is 2.
    const auto harmonics = VTRiff::collectNaturalHarmonicNotes (sel.selectedNotes);
    if (! harmonics.empty())
        range.unite (model.forceStringsAndFrets (harmonics, std::vector<int> (harmonics.size(), newString),
                                                 std::vector<int> (harmonics.size(), -1)));
    range.unite (model.moveNotesAcrossStrings (sel.selectedNotes, newString - first->getString(), 0));
    // For a lead that isn't a harmonic, the pitch box lists the new string's frets from 0, so that
    // an item's index equals its fret, as propertyBoxChanged expects. Item ids are fret + 1
    // because a JUCE combo box reserves id 0. With an open pitch of 40, fret 3 is named after
    // pitch 43 and has id 4. The box is filled without notifications, or it would start another
    // pitch edit.
    if (first->getProperty (notePropArticulation) != naturalHarmonic)
    {
        pitchBox->clear (juce::dontSendNotification);
        const int s = first->getString();
        // A string outside 0..5 has no open pitch to ask for, so 40 stands in.
        const int open = s > 5 || s < 0 ? 40 : riffer.getOpenStringPitch (s);
        const int maxFret = riffer.getHighestPlayableFret (s, false);
        for (int fret = 0; fret <= maxFret; ++fret)
            pitchBox->addItem (midiNoteName (open + fret), fret + 1);
        pitchBox->setSelectedItemIndex (first->getProperty (notePropFret), juce::dontSendNotification);
    }
    relink (range);
    updateArticulationEnablement();
    riffViewer->repaintCurrentMap();
    riffViewer->notifyRiffEdited();
}

void VTRiffPanelBase::articulationChosen()
{
    auto& model = riffer.getEditModel();
    auto& sel = riffViewer->getSelection();
    auto* map = riffViewer->getCurrentMap();
    const bool strumLead = riffViewer->leadElementIsStrumBlock();
    model.beginNewTransaction (kindName ("Change", ! sel.selectedNotes.empty(), ! sel.selectedStrumBlocks.empty(), " Articulation"), true);

    const int index = articulationBox->getSelectedItemIndex();
    // While a strum leads, the box has no natural-harmonic entry, so indices from 2 up are shifted
    // by one: index 2 becomes 3, palm mute, and value 2 can't arise.
    const int value = strumLead && index >= 2 ? index + 1 : index;
    const auto leadNote = riffViewer->getFirstSelectedNote();
    const auto leadBlock = riffViewer->getEarliestSelectedStrumBlock();
    // The old articulation has to be read before the selection is changed below, since the last
    // test of this method asks whether the lead note was a harmonic. Without a lead it counts as
    // 0.
    const int oldArticulation = strumLead && leadBlock != nullptr ? leadBlock->getArticulation()
                                                                   : (leadNote != nullptr ? leadNote->getProperty (notePropArticulation) : 0);
    // Remembers each block's articulation before it is overwritten, in selection order, so that
    // blocks leaving palm mute can be told apart afterwards. Palm mute itself needs no such list.
    std::vector<int> before;
    if (value != palmMute)
        for (const auto& b : sel.selectedStrumBlocks)
            before.push_back (b->getArticulation());

    map->applyPropertyToSelection (notePropArticulation, value, false);
    riffViewer->repaint();
    auditionEarliestStrum();

    const auto& blocks = sel.selectedStrumBlocks;
    // Palm mute implies release mode 1 for every selected block. With a strum in the lead, the
    // release button shows that state and is locked, so the two settings can't be set against each
    // other there.
    if (value == palmMute)
    {
        if (blocks.size() == 1)
            model.setStrumBlockProperty (blocks.front(), strumPropReleaseMode, 1);
        else if (! blocks.empty())
            model.setStrumBlocksEnumProperty (blocks, strumPropReleaseMode, 1);
        if (strumLead)
        {
            strumReleaseBtn->setToggleState (true, juce::dontSendNotification);
            strumReleaseBtn->setEnabled (false);
        }
    }
    else
    {
        // Only blocks that were palm muted get release mode 0; the others keep the mode they had.
        // If the old values were 3 and 0 and the new one is 0, the first block is reset and the
        // second is left alone.
        for (size_t i = 0; i < blocks.size() && i < before.size(); ++i)
            if (before[i] == palmMute)
                model.setStrumBlockProperty (blocks[i], strumPropReleaseMode, 0);
        if (strumLead && leadBlock != nullptr)
        {
            // Read after the loop above, so the button shows the lead block's mode as it now
            // stands.
            strumReleaseBtn->setToggleState (leadBlock->getReleaseMode() == 1, juce::dontSendNotification);
            strumReleaseBtn->setEnabled (true);
        }
    }
    // Entering or leaving natural harmonic changes what the pitch box index stands for, a pitch
    // index or a fret, so the controls must be refreshed for the lead note.
    if (leadNote != nullptr && leadNote->isToneNote() && (oldArticulation == naturalHarmonic || index == naturalHarmonic))
        updateSelectionControls (true, false);
}

void VTRiffPanelBase::strumReleaseClicked()
{
    auto& model = riffer.getEditModel();
    const auto& blocks = riffViewer->getSelectedStrumBlocks();
    model.beginNewTransaction ("Change Strum Release Type", true);
    // Uses the same codes as articulationChosen: 1 when the button is on, 0 when it is off. One
    // block and several blocks go through different model calls.
    const int value = strumReleaseBtn->getToggleState() ? 1 : 0;
    if (blocks.size() == 1)
        model.setStrumBlockProperty (blocks.front(), strumPropReleaseMode, value);
    else if (! blocks.empty())
        model.setStrumBlocksEnumProperty (blocks, strumPropReleaseMode, value);
    riffViewer->repaintCurrentMap();
}

void VTRiffPanelBase::ccCurveChanged()
{
    auto* lane = riffViewer->getControllerMap();
    const int laneIndex = riffViewer->getCCLane();
    const int index = ccCurveBox->getSelectedItemIndex();
    // A missing lane map, no chosen curve or a negative lane ends the call before an undo step is
    // opened.
    if (lane == nullptr || index < 0 || laneIndex < 0)
        return;
    auto& model = riffer.getEditModel();
    model.beginNewTransaction (ControllerMap::transactionName ("Change ", laneIndex, " CC Curve Type"), true);
    model.setControlPointsCurve (laneIndex, index, riffViewer->getLaneSelection (laneIndex));
    model.notifyRiffChanged();
    lane->repaint();
}

//==============================================================================
bool VTRiffPanelBase::propertySliderStarted (juce::Slider* s)
{
    // Velocity and CC value leave the opening of their step to the viewer, which also makes their
    // edits in propertySliderChanged. A false result tells the caller that the slider isn't one of
    // these five.
    auto& model = riffer.getEditModel();
    if (s == velocitySlider.get())
        riffViewer->beginVelocityTransaction();
    else if (s == offVelocitySlider.get())
        model.beginNewTransaction ("Change Note Off-Velocity", true);
    else if (s == strumTimeSlider.get())
        model.beginNewTransaction ("Update Selected Strum's Time", true);
    else if (s == strumVelGradientSlider.get())
        model.beginNewTransaction ("Update Selected Strum's Velocity Gradient", true);
    else if (s == ccValueSlider.get())
        riffViewer->beginCCValueTransaction();
    else
        return false;
    return true;
}

bool VTRiffPanelBase::propertySliderChanged (juce::Slider* s)
{
    auto& model = riffer.getEditModel();
    auto& sel = riffViewer->getSelection();
    const int value = (int) s->getValue();
    if (s == velocitySlider.get())
    {
        riffViewer->setSelectedNotesVelocity (value);
        // The option alone: the note is heard while the slider moves even with the feedback
        // button off; the strum audition at the drag's end asks for both.
        if (infoBarFeedbackOption() && ! riffViewer->leadElementIsStrumBlock())
            if (auto n = riffViewer->getFirstSelectedNote())
                riffViewer->getCurrentMap()->auditionNote (n, true);
        return true;
    }
    if (s == offVelocitySlider.get())
    {
        // Passing false lets each move join the step opened at the drag's start; true would split
        // one drag into many undo steps.
        model.beginNewTransaction ("Change Note Off-Velocity", false);
        riffViewer->getCurrentMap()->applyPropertyToSelection (notePropReleaseVelocity, value, false);
        return true;
    }
    if (s == strumTimeSlider.get() || s == strumVelGradientSlider.get())
    {
        // Both strum sliders show the earliest block's value but change all selected blocks by the
        // same amount, which keeps their differences. With the lead at 30 and the slider at 50,
        // the model is sent 20. The lead is read again on each move, so only the remaining
        // difference is sent, and a zero difference is skipped. No step is begun here;
        // propertySliderStarted has done that.
        const bool time = s == strumTimeSlider.get();
        const auto lead = sel.getEarliestStrumBlock();
        if (lead == nullptr)
            return true;
        const int id = time ? strumPropStrumTime : strumPropVariance;
        const int current = time ? lead->getStrumTimeMs() : lead->getVelocityVariance();
        if (value != current)
            model.setStrumBlocksValueProperty (sel.selectedStrumBlocks, id, (float) (value - current));
        riffViewer->repaintCurrentMap();
        return true;
    }
    if (s == ccValueSlider.get())
    {
        riffViewer->setSelectedCCValue (value);
        return true;
    }
    return false;
}

bool VTRiffPanelBase::propertySliderEnded (juce::Slider* s)
{
    const bool property = s == velocitySlider.get() || s == offVelocitySlider.get() || s == strumTimeSlider.get()
                          || s == strumVelGradientSlider.get() || s == ccValueSlider.get();
    if (! property)
        return false;
    updateInfoText();
    riffViewer->repaintCurrentMap();
    // The CC slider leaves the keyboard focus where it is; the other four hand it back to the
    // page.
    if (s != ccValueSlider.get())
        grabKeyboardFocus();
    // Strums are auditioned once, when the drag ends. Off-velocity and CC value trigger no
    // audition.
    if (s == velocitySlider.get() || s == strumTimeSlider.get() || s == strumVelGradientSlider.get())
        auditionEarliestStrum();
    return true;
}

//==============================================================================
int VTRiffPanelBase::noteEndEdited (int tick)
{
    auto& sel = riffViewer->getSelection();
    auto& model = riffer.getEditModel();
    // The latest end allowed, in ticks. The jmax keeps the product above zero even if a measure
    // reports no ticks.
    const int limit = juce::jmax (1, riffer.getTicksPerMeasure()) * VTRiff::maxMeasures;
    const int e = juce::jmin (tick, limit);
    const bool strumLead = riffViewer->leadElementIsStrumBlock();
    const auto leadBlock = sel.getEarliestStrumBlock();
    const auto leadNote = riffViewer->getFirstSelectedNote();
    if ((strumLead && leadBlock == nullptr) || (! strumLead && leadNote == nullptr))
        return tick;
    const int leadEnd = strumLead ? leadBlock->endTick : leadNote->endTick;
    // One offset has to suit the whole selection. Each element keeps at least its minimum length
    // and may raise d, never lower it, so the final d suits the earlier elements too. Take notes
    // 0..100 and 50..60 with d = -40: the first would allow it, the second must not end before 51,
    // so d becomes -9 and the ends land on 91 and 51.
    int d = e - leadEnd;
    int furthest = 0;
    for (const auto& n : sel.selectedNotes)
    {
        const int end = juce::jmax (n->endTick + d, n->startTick + 1);
        d = end - n->endTick;
        furthest = juce::jmax (furthest, end);
    }
    for (const auto& b : sel.selectedStrumBlocks)
    {
        // A strum block may not become shorter than the time its strum takes to cross the strings,
        // or one tick if that span is zero.
        const int end = juce::jmax (b->endTick + d, b->startTick + juce::jmax (1, b->getStrumSpanTicks()));
        d = end - b->endTick;
        furthest = juce::jmax (furthest, end);
    }
    // An offset of zero, whether typed or left after the limits, opens no undo step.
    if (d != 0)
    {
        model.beginNewTransaction (kindName ("Change", ! sel.selectedNotes.empty(), ! sel.selectedStrumBlocks.empty(), " End"), false);
        TickRange range;
        if (sel.selectedNotes.size() == 1)
            range.unite (model.setNoteEnd (sel.selectedNotes.front(), sel.selectedNotes.front()->endTick + d));
        else if (! sel.selectedNotes.empty())
            range.unite (model.changeNotesEnd (sel.selectedNotes, d));
        if (sel.selectedStrumBlocks.size() == 1)
            range.unite (model.setStrumBlockProperty (sel.selectedStrumBlocks.front(), strumPropEnd,
                                                      sel.selectedStrumBlocks.front()->endTick + d));
        else if (! sel.selectedStrumBlocks.empty())
            range.unite (model.setStrumBlocksValueProperty (sel.selectedStrumBlocks, strumPropEnd, (float) d));
        relink (range);
        updateArticulationEnablement();
        // Lengthens the riff when an end passes it. With 1920 ticks per measure, an end at 7700
        // gives 4 + 1 = 5 measures.
        if (furthest > riffer.getLengthTicks())
            model.changeMeasures (furthest / juce::jmax (1, riffer.getTicksPerMeasure()) + 1, measuresChanged);
        riffViewer->repaintCurrentMap();
    }
    // Returns the end the lead element really has, so the editor shows the limited value instead
    // of the typed one. Without a lead, the early return hands the typed tick back unchanged.
    return strumLead ? (int) leadBlock->endTick : (int) leadNote->endTick;
}

int VTRiffPanelBase::noteBeginEdited (int tick)
{
    auto& sel = riffViewer->getSelection();
    auto& model = riffer.getEditModel();
    const int length = (int) riffer.getLengthTicks();
    // The start must lie inside the riff, at length - 1 at the latest; the inner jmax keeps the
    // limits in order when the length is zero.
    const int b = juce::jlimit (0, juce::jmax (0, length - 1), tick);
    const bool strumLead = riffViewer->leadElementIsStrumBlock();
    const auto leadBlock = sel.getEarliestStrumBlock();
    const auto leadNote = riffViewer->getFirstSelectedNote();
    if ((strumLead && leadBlock == nullptr) || (! strumLead && leadNote == nullptr))
        return tick;
    const int leadBegin = strumLead ? leadBlock->startTick : leadNote->startTick;
    int d = b - leadBegin;
    const bool points = sel.hasSelectedControlPoints();
    // Selected control points move along, so their whole range must stay within the riff. With
    // length 7680, points spanning 100..7600 and d = 200, d is cut to 80 and the notes move by 80
    // as well.
    if (points)
    {
        const auto r = sel.getSelectedControlPointsTickRange();
        if (r.begin + d < 0)
            d = -r.begin;
        if (r.end + d > length)
            d = length - r.end;
    }
    if (d != 0)
    {
        // Joins the kinds that will move, for example "Move Notes & CC"; the first word takes a
        // space and later ones take " & ".
        juce::String name ("Move");
        bool first = true;
        for (const auto& [present, word] : { std::pair<bool, const char*> { ! sel.selectedNotes.empty(), "Notes" },
                                             { ! sel.selectedStrumBlocks.empty(), "Strum" }, { points, "CC" } })
            if (present)
            {
                name << (first ? " " : " & ") << word;
                first = false;
            }
        model.beginNewTransaction (name, false);
        TickRange range;
        if (sel.selectedNotes.size() == 1)
            range.unite (model.moveNote (sel.selectedNotes.front(), d));
        else if (! sel.selectedNotes.empty())
            range.unite (model.moveNotes (sel.selectedNotes, d));
        for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        {
            auto& list = sel.getControlPointSelection (lane);
            if (! list.empty())
                model.shiftControlPointsTicks (lane, list, d);
        }
        range.unite (model.moveStrumBlocks (sel.selectedStrumBlocks, d, true));
        // The end moves with the start, so the end editor is brought up to date here. It has to
        // follow the moves, or it would show the old end.
        noteEndEditor->setPosition (strumLead ? leadBlock->endTick : leadNote->endTick);
        relink (range);
        riffViewer->getCurrentMap()->ensureTickVisible (leadBegin + d);
        riffViewer->repaint();
        if (leadNote != nullptr && leadNote->isToneNote() && ! strumLead)
            updateArticulationEnablement();
    }
    // leadBegin was taken before the edit, so adding d gives the new start, including any cut made
    // for the control points.
    return leadBegin + d;
}

int VTRiffPanelBase::ccPositionEdited (int tick)
{
    auto& sel = riffViewer->getSelection();
    auto& model = riffer.getEditModel();
    const int lane = riffViewer->getCCLane();
    auto& list = sel.getControlPointSelection (lane);
    const int length = (int) riffer.getLengthTicks();
    if (list.empty() || lane < 0)
        return tick;
    const int t = juce::jlimit (0, juce::jmax (0, length - 1), tick);
    // The first selected point of the lane is the one the editor shows, and the offset is measured
    // from it.
    int d = t - list.front()->tick;
    if (d == 0)
        return list.front()->tick;
    // Keeps the last point inside the riff, at length - 1. With length 7680, a first point at
    // 7000, a last one at 7600 and 7200 typed, d falls from 200 to 79 and the last point lands on
    // 7679.
    if (list.back()->tick + d >= length)
        d = length - list.back()->tick - 1;
    if (d == 0)
        return list.front()->tick;
    // Points selected in other lanes and selected notes travel too, so their joint range may cut
    // the offset again. It is gathered before the first edit, because the ranges would shift once
    // things move.
    TickRange others;
    for (int other = 0; other < VTRiff::numControllerLanes; ++other)
        if (other != lane)
            others.unite (getControlPointListTickRange (sel.getControlPointSelection (other)));
    if (! sel.selectedNotes.empty())
        others.unite (sel.getSelectedNotesTickRange());
    if (! others.isEmpty())
    {
        if (others.begin + d < 0)
            d = -others.begin;
        if (others.end + d > length)
            d = length - others.end;
    }
    // The limits may have used up the whole offset, so it is tested again before an undo step is
    // opened.
    if (d == 0)
        return list.front()->tick;
    model.beginNewTransaction (sel.selectedNotes.empty() ? "Move CC Points" : "Move Notes & CC Points", false);
    model.shiftControlPointsTicks (lane, list, d);
    for (int other = 0; other < VTRiff::numControllerLanes; ++other)
        if (other != lane && ! sel.getControlPointSelection (other).empty())
            model.shiftControlPointsTicks (other, sel.getControlPointSelection (other), d);
    riffViewer->repaintControllerMap();
    if (! sel.selectedNotes.empty())
    {
        const auto range = sel.selectedNotes.size() == 1 ? model.moveNote (sel.selectedNotes.front(), d)
                                                         : model.moveNotes (sel.selectedNotes, d);
        relink (range);
        updateArticulationEnablement();
        riffViewer->repaint();
    }
    return list.front()->tick;
}

//==============================================================================
void VTRiffPanelBase::actionListenerCallback (const juce::String& message)
{
    const auto note = riffViewer->getFirstSelectedNote();
    if (note == nullptr || ! note->isToneNote() || ! message.containsChar (':'))
        return;
    // The message has the form string:fret, so "2:7" means string 2, fret 7.
    const int string = message.upToFirstOccurrenceOf (":", false, false).getIntValue();
    const int fret = message.fromFirstOccurrenceOf (":", false, false).getIntValue();
    if (string < 0 || string > 5)
        return;
    const bool harmonic = note->getProperty (notePropArticulation) == naturalHarmonic;
    int pitch = 0;
    if (harmonic)
    {
        pitch = riffer.getNaturalHarmonicPitch (string, fret);
        // A harmonic accepts only places listed in harmonicPositions, whose pitches run from 40 to
        // 71. Any other click leaves the note untouched.
        if (pitch < 40 || pitch > 71 || ! isNaturalHarmonicPosition (pitch, string, fret))
            return;
    }
    else
    {
        if (! riffer.isPlayablePosition (string, fret, false))
            return;
        pitch = riffer.getOpenStringPitch (string) + fret;
    }
    // For a harmonic the fret property holds the pitch index, not the fret that was clicked. The
    // comparison below and the clone both rely on this, and a click on the note's present place
    // ends without an undo step.
    const int fretValue = harmonic ? pitch - riffLanes::lowestPitch : fret;
    if (string == note->getString() && fretValue == note->getProperty (notePropFret))
        return;

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Update Note", true);
    // A new string, or any harmonic change, replaces the note instead of altering it. The clone
    // gets its pitch, string and fret and renders its MIDI before the old note is deleted and the
    // clone added, and the selection then passes to the clone so the controls keep a lead note. A
    // fret change on the same string is set on the note itself.
    if (string != note->getString() || harmonic)
    {
        auto clone = note->clone (riffer);
        clone->setPitchIndex (pitch - riffLanes::lowestPitch);
        clone->setString (string);
        clone->getPropertyRef (notePropFret) = fretValue;
        clone->renderMidi();
        model.deleteNote (note);
        model.addNote (clone);
        riffViewer->selectNote (note, false);
        riffViewer->selectNote (clone, true);
    }
    else
    {
        model.setNoteFret (note, fret);
    }
    updateSelectionControls (true, false);
    riffViewer->repaint();
}

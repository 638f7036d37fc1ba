/*
 * Builds and runs a column of riff tools: a dice generator, humanize, time-stretch and swing
 * quantize. The dice controls edit diceChord, which comes either from the boxes or, while the
 * cursor is on a chord block, from that block; the follow timer switches between the two. The
 * other dice choices are stored in the riffer. Each button gathers its inputs and hands the work
 * to the edit model, the dice generator or a callback. The rows are laid out once, each section
 * measured from the one above, and painting reads its positions back from the controls.
 */
#include "riffeditor/frame/MidiWidgets.h"

#include "parameters/LocalAppInfo.h"
#include "riffeditor/frame/DiceGeneration.h"
#include "resources/VGKResources.h"
#include "riff/RiffEditModel.h"
#include "riff/RiffVocabularyTables.h"
#include "riff/VTRiffer.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riff/edits/SortedSelectedElements.h"
#include "vocabulary/ChordTables.h"
#include "widgets/FontChoice.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

#include <algorithm>

using riffVocabulary::timeStretchFactors;

namespace
{
constexpr juce::uint32 groundColour = 0xff282828;
constexpr int diceChordTypeCount = 41;       // the chord-type box lists types 0..40; 41 is "User"
constexpr int boxStep = 29, sectionGap = 87;
constexpr int valueIndent = 8;   // where every box's and slider's value starts
constexpr int buttonWidth = 90, buttonHeight = 20;
constexpr float followingAlpha = 0.5f;

// Calling an empty std::function throws, so the optional callbacks go through here.
template <typename Callback, typename... Args>
void callIfSet (const Callback& callback, Args... args)
{
    if (callback)
        callback (args...);
}

juce::Font sectionTitleFont()
{
    if (LocalAppInfo::getUiLanguage() == 0)
        return FontSpec ("DINPro", "Medium", 14.0f).createFont();
    return getTextFont().withHeight (14.0f);
}

/** Where the last of all the riff's elements ends (notes, strum and chord blocks, controller
    points), in ticks. */
std::int64_t contentEnd (const VTRiff& riff)
{
    // An empty riff ends at tick 0. The 64-bit type leaves room for the multiplication in
    // stretchFits.
    std::int64_t end = 0;
    for (int lane = 0; lane < VTRiff::numNoteLanes; ++lane)
        end = std::max<std::int64_t> (end, riff.getLane (lane).getMaxEnd());
    for (const auto& block : riff.getStrumBlocks())
        end = std::max<std::int64_t> (end, block->endTick);
    for (const auto& block : riff.getChordBlocks())
        end = std::max<std::int64_t> (end, block->endTick);
    // A controller lane may be null and is then skipped.
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
        if (const auto* controller = riff.getControllerLane (lane))
            for (const auto& point : controller->getPoints())
                end = std::max<std::int64_t> (end, point->tick);
    return end;
}
} // namespace

MidiWidgets::MidiWidgets (VTRiffer& r, SortedSelectedElements& s, std::function<void()> toolApplied,
                          std::function<void (int)> measuresChanged, std::function<void (int)> swingQuantize,
                          std::function<void()> diceApplied, std::function<ChordBlockPtr()> blockAtCursor,
                          const int* cursorTick)
    : riffer (r),
      selection (s),
      onToolApplied (std::move (toolApplied)),
      onMeasuresChanged (std::move (measuresChanged)),
      quantizeWithSwing (std::move (swingQuantize)),
      onDiceApplied (std::move (diceApplied)),
      chordBlockAtCursor (std::move (blockAtCursor)),
      insertPosition (cursorTick)
{
    using namespace vgk::res;
    keyIcon = loadEmbeddedImage (RiffIconKey_png, RiffIconKey_pngSize);
    densityIcon = loadEmbeddedImage (RiffIconDensity_png, RiffIconDensity_pngSize);
    styleIcon = loadEmbeddedImage (RiffIconStyle_png, RiffIconStyle_pngSize);
    scaleIcon = loadEmbeddedImage (RiffIconScale_png, RiffIconScale_pngSize);
    timeHumanizeIcon = loadEmbeddedImage (RiffIconTimeHum_png, RiffIconTimeHum_pngSize);
    velocityHumanizeIcon = loadEmbeddedImage (RiffIconVelHum_png, RiffIconVelHum_pngSize);

    // The order matters: buildToolControls places its first row relative to chordTypeBox, which
    // buildDiceControls creates.
    buildDiceControls();
    buildToolControls();

    setOpaque (true);
    setInterceptsMouseClicks (false, true);
    setSize (contentWidth, contentHeight);
}

MidiWidgets::~MidiWidgets()
{
    // The timer is stopped first so that no callback can run on a half-destroyed page.
    stopTimer();
    if (circle != nullptr)
        circle->removeChangeListener (this);
}

//==============================================================================
std::unique_ptr<VTSimpleCustomComboBox> MidiWidgets::makeBox (const juce::String& tooltipKey, juce::Rectangle<int> bounds)
{
    // Built without a parent or listener: the caller keeps ownership, fills the items and attaches
    // whatever reacts to a change.
    auto box = std::make_unique<VTSimpleCustomComboBox> (nullptr, vgk::res::IconSelection_png, vgk::res::IconSelection_pngSize);
    box->setTooltip (juce::translate (tooltipKey));
    // Every box's value starts at the same x, whatever the box's width.
    box->setJustificationType (juce::Justification::centredLeft);
    box->textIndent = valueIndent;
    box->setBounds (bounds);
    addAndMakeVisible (*box);
    return box;
}

// Values run from 0 to maximum in whole steps, so the tools can cast them to int without losing
// anything. Zero is the resting value, to which the humanize and swing sliders return after use.
std::unique_ptr<VTTextSlider> MidiWidgets::makeSlider (const juce::String& name, double maximum, const juce::String& tooltipKey,
                                                       juce::Rectangle<int> bounds)
{
    auto slider = std::make_unique<VTTextSlider> (nullptr, 1.0, nullptr, 0, nullptr, -1, name, false);
    slider->setRange (0.0, maximum, 1.0);
    slider->setValue (0.0, juce::dontSendNotification);
    slider->setFont (getTextFont());
    slider->setTextColour (0xffdcdcdc);
    slider->midiLearnOnClick = false;
    // The framework's own (1-pixel) value box stays invisible: the slider draws its value.
    for (auto id : { juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxBackgroundColourId,
                     juce::Slider::textBoxTextColourId })
        slider->setColour (id, juce::Colours::transparentBlack);
    slider->setTooltip (juce::translate (tooltipKey));
    // The values stand in one column with the boxes' values above them.
    slider->setTextJustification (juce::Justification::centredLeft, valueIndent);
    slider->setBounds (bounds);
    addAndMakeVisible (*slider);
    return slider;
}

// The button reports to buttonClicked, which tells the buttons apart by pointer. Its right edge
// lies 2 pixels inside the column, since it starts 92 from that edge and is 90 wide. An empty
// tooltip key leaves the button without a tooltip.
std::unique_ptr<FXClickTextButton> MidiWidgets::makeButton (const juce::String& captionKey, const juce::String& tooltipKey, int y)
{
    auto button = std::make_unique<FXClickTextButton> (this, vgk::res::BlackControlButton01_png,
                                                       vgk::res::BlackControlButton01_pngSize);
    button->setButtonText (juce::translate (captionKey));
    button->setTextColour (juce::Colour (0xffdcdcdc));
    if (tooltipKey.isNotEmpty())
        button->setTooltip (juce::translate (tooltipKey));
    button->setBounds (contentWidth - 92, y, buttonWidth, buttonHeight);
    addAndMakeVisible (*button);
    return button;
}

void MidiWidgets::buildDiceControls()
{
    using namespace vgk::res;
    // Rows follow every 29 pixels from here: root 157, velocity variation 186, note count 215,
    // style 244, chord type 273. The code creates them in another order because
    // updateFromChordBlock needs the chord type and root boxes early.
    const int rootY = 157;
    // The widest box ends 3 pixels inside the column, so its arrow stays in view.
    chordTypeBox = makeBox ("__RiffScale", { 27, rootY + 4 * boxStep, contentWidth - 30, 26 });
    // Item ids are the index plus one, because JUCE reserves id 0 for "nothing selected". The rest
    // of the class mostly works with the zero-based index.
    for (int type = 0; type < diceChordTypeCount; ++type)
        chordTypeBox->addItem (vocabText (chordMenuNames, type), type + 1);
    chordTypeBox->addListener (this);

    diceChord.set (initialDiceChordType, riffer.getRiff().getKeyRoot());
    diceChord.updateNotes();
    // The listener is already attached, so this must stay silent: comboBoxChanged repaints the
    // circle, which does not exist yet.
    chordTypeBox->setSelectedItemIndex (diceChord.type, juce::dontSendNotification);

    rootBox = makeBox ("__RiffRootNote", { 27, rootY, 60, 26 });
    for (int note = 0; note < 12; ++note)
        rootBox->addItem (vocabText (noteNames, note), note + 1);
    rootBox->setSelectedItemIndex (diceChord.root, juce::dontSendNotification);
    // The root box reports through onChange rather than the listener, which is why comboBoxChanged
    // has no branch for it.
    rootBox->onChange = [this] { onRootChanged(); };

    // Both chord boxes must exist by now, while the circle is still null, a case
    // updateFromChordBlock checks for. Passing false applies the state even when there is no
    // block.
    updateFromChordBlock (false);

    noteCountBox = makeBox ("__RiffNoteNumber", { 27, rootY + 2 * boxStep, 90, 26 });
    for (int i = 0; i < (int) diceNoteCountNames.size(); ++i)
        noteCountBox->addItem (vocabText (diceNoteCountNames, i), i + 1);
    // The dice choices live in the riffer, so a newly built page starts from the last ones made;
    // comboBoxChanged writes them back.
    noteCountBox->setSelectedItemIndex (riffer.diceNoteCountIndex, juce::dontSendNotification);
    noteCountBox->addListener (this);

    styleBox = makeBox ("__RiffStyle", { 27, rootY + 3 * boxStep, 90, 26 });
    for (int i = 0; i < (int) diceStyleNames.size(); ++i)
        styleBox->addItem (vocabText (diceStyleNames, i), i + 1);
    styleBox->setSelectedItemIndex (riffer.diceStyleIndex, juce::dontSendNotification);
    styleBox->addListener (this);

    velocityVariationBox = makeBox ("__RiffVelVar", { 27, rootY + boxStep, 60, 26 });
    for (int i = 0; i < (int) diceVelocityVariationNames.size(); ++i)
        velocityVariationBox->addItem (vocabText (diceVelocityVariationNames, i), i + 1);
    velocityVariationBox->setSelectedItemIndex (riffer.diceVelocityVariationIndex, juce::dontSendNotification);
    velocityVariationBox->addListener (this);

    // The circle receives the address of diceChord's pitch classes. Later chord changes pass it
    // only the root and a repaint, so diceChord has to stay in place as long as the circle uses
    // it.
    circle = std::make_unique<VTCircleV4> (RiffDiceChordBG_png, RiffDiceChordBG_pngSize, RiffDiceNote_png, RiffDiceNote_pngSize,
                                           12, diceChord.pitchClasses.data());
    circle->setTopLeftPosition (-6, 4);
    // The names sit in the middle of the ring (its outer edge 12 units in, its inner edge at
    // 62 % of the outer radius: the ring the art draws).
    const float outer = (float) circle->getHeight() * 0.5f - 12.0f;
    // The factor 0.81 is the middle of the ring: (1 + 0.62) / 2 of the outer radius.
    circle->setSegmentLabels (toStringArray (noteNames), outer * 0.81f, getTextFont().withHeight (11.0f));
    circle->setRoot (rootBox->getSelectedItemIndex());
    circle->addChangeListener (this);
    addAndMakeVisible (*circle);

    diceButton = std::make_unique<FXClickButton> (this, RifferDiceDice_png, RifferDiceDice_pngSize);
    diceButton->setTooltip (juce::translate ("__RiffDiceC"));
    // Centred across the 136-pixel column: 45 + 46 / 2 = 68. The y is taken from the circle, so
    // the circle must be positioned first.
    diceButton->setBounds (45, circle->getY() + 51, 46, 46);
    addAndMakeVisible (*diceButton);
}

void MidiWidgets::buildToolControls()
{
    // The sections hang on one another: chord type at 273 puts the time slider at 273 + 87 = 360
    // and the velocity slider at 389, then the stretch box at 476 and the swing slider at 563. The
    // last button runs from 595 to 615, inside the 620-pixel column. Moving one row shifts
    // everything below it.
    const int chordTypeY = chordTypeBox->getY();
    timeHumanizeSlider = makeSlider ("timeSwing", 100.0, "__riffTimeSwing", { 27, chordTypeY + sectionGap, 60, 26 });
    timeHumanizeSlider->setSuffix ("ticks");
    velocityHumanizeSlider = makeSlider ("velSwing", 50.0, "__riffVelSwing", { 27, timeHumanizeSlider->getY() + boxStep, 60, 26 });
    humanizeButton = makeButton ("__riffGen", "__riffGenC", velocityHumanizeSlider->getBottom() + 6);

    stretchFactorBox = makeBox ("__RiffTimeStretchFactor", { 27, velocityHumanizeSlider->getY() + sectionGap, 60, 26 });
    for (int i = 0; i < (int) timeStretchFactors.size(); ++i)
        stretchFactorBox->addItem (vocabText (timeStretchFactors, i), i + 1);
    stretchFactorBox->setSelectedItemIndex (2, juce::dontSendNotification);
    stretchButton = makeButton ("__riffTimeStretch", {}, stretchFactorBox->getBottom() + 6);

    gridSwingSlider = makeSlider ("gridSwing", 100.0, "Swing", { 27, stretchFactorBox->getY() + sectionGap, 60, 26 });
    quantizeButton = makeButton ("Quantize", "__RiffQuanSwing", gridSwingSlider->getBottom() + 6);
}

//==============================================================================
void MidiWidgets::updateFromChordBlock (bool onlyWhileFollowing)
{
    // Without a lookup callback this acts as if no block were under the cursor.
    auto block = chordBlockAtCursor ? chordBlockAtCursor() : ChordBlockPtr();
    // A timer step with no block, before or now, changes nothing. Without this return, every step
    // would reset the root box to the riff's key and wipe out the user's choice. When the cursor
    // has just left a block, following is still true, so the code goes on once to release the
    // boxes.
    if (onlyWhileFollowing && ! following && block == nullptr)
        return;
    following = block != nullptr;

    if (block != nullptr)
    {
        // The second modulo brings negative roots into 0..11: -1 % 12 is -1 in C++, plus 12 gives
        // 11.
        const int root = ((block->chord.root % 12) + 12) % 12;
        rootBox->setSelectedItemIndex (root, juce::dontSendNotification);
        rootBox->setDisplayText (vocabText (noteNames, root));
        rootBox->setEnabled (false);
        const int type = block->chord.type;
        if (type >= 0 && type < diceChordTypeCount)
        {
            chordTypeBox->setSelectedItemIndex (type, juce::dontSendNotification);
            chordTypeBox->setDisplayText (vocabText (chordMenuNames, type));
        }
        else
        {
            // A type outside the menu changes only the displayed text; the box keeps its earlier
            // index, which becomes the dice type again once the block is left.
            chordTypeBox->setDisplayText (vocabText (chordMenuNames, userChordType));
        }
        chordTypeBox->setEnabled (false);
        // Dimmed: the chord comes from the chord lane and cannot be chosen here.
        rootBox->setAlpha (followingAlpha);
        chordTypeBox->setAlpha (followingAlpha);
        chordTypeBox->repaint();
        // The whole chord is copied, not just root and type, so a chord shown as "User" still
        // reaches the dice generator with its own data.
        diceChord = block->chord;
        diceChord.updateNotes();
    }
    else
    {
        // Leaving a block returns the root to the riff's key, while the type stays at whatever the
        // box last selected.
        rootBox->setSelectedItemIndex (riffer.getRiff().getKeyRoot(), juce::dontSendNotification);
        rootBox->setEnabled (true);
        chordTypeBox->setEnabled (true);
        rootBox->setAlpha (1.0f);
        chordTypeBox->setAlpha (1.0f);
        diceChord.voicingMode = 3;
        diceChord.setRoot (rootBox->getSelectedItemIndex());
        // No selection gives index -1, which is raised to type 0.
        diceChord.setType (juce::jmax (0, chordTypeBox->getSelectedItemIndex()));
    }
    followedBlock = std::move (block);

    // Null during the first call, made from buildDiceControls before the circle is created.
    if (circle != nullptr)
    {
        circle->setRoot (rootBox->getSelectedItemIndex());
        circle->repaint();
    }
}

// Runs for choices the user makes; the silent updates elsewhere set the chord and the circle
// themselves. An index of -1 means no item is selected, and the previous root stays.
void MidiWidgets::onRootChanged()
{
    const int root = rootBox->getSelectedItemIndex();
    if (root < 0)
        return;
    diceChord.setRoot (root);
    circle->setRoot (root);
    circle->repaint();
}

void MidiWidgets::comboBoxChanged (juce::ComboBox* box)
{
    if (box == chordTypeBox.get())
    {
        // With nothing selected the previous type is kept, as index -1 is no chord type.
        if (chordTypeBox->getSelectedItemIndex() >= 0)
            diceChord.setType (chordTypeBox->getSelectedItemIndex());
        circle->repaint();
    }
    else if (box == styleBox.get())
    {
        // Only stored here; a changed style, velocity variation or note count takes effect at the
        // next dice press.
        riffer.diceStyleIndex = styleBox->getSelectedItemIndex();
    }
    else if (box == velocityVariationBox.get())
    {
        riffer.diceVelocityVariationIndex = velocityVariationBox->getSelectedItemIndex();
    }
    else if (box == noteCountBox.get())
    {
        riffer.diceNoteCountIndex = noteCountBox->getSelectedItemIndex();
    }
}

void MidiWidgets::buttonClicked (juce::Button* button)
{
    if (button == diceButton.get())
        generateDiceRiff();
    else if (button == humanizeButton.get())
        humanize();
    else if (button == stretchButton.get())
        timeStretch();
    else if (button == quantizeButton.get())
        swingQuantize();
}

void MidiWidgets::timerCallback()
{
    // Only a page on screen follows the cursor, even when its owner left the timer running.
    if (isShowing())
        updateFromChordBlock (true);
}

//==============================================================================
void MidiWidgets::generateDiceRiff()
{
    DiceRequest request;
    // The note count is passed as the one-based item id, the two choices after it as zero-based
    // indices.
    request.noteCountId = noteCountBox->getSelectedId();
    request.styleIndex = styleBox->getSelectedItemIndex();
    request.velocityVariationIndex = velocityVariationBox->getSelectedItemIndex();
    request.chord = diceChord;
    // The boxes are disabled exactly while a chord block is followed.
    request.followsChordBlock = ! chordTypeBox->isEnabled();
    // Read through the pointer at each press, so the dice use the cursor's current tick; without a
    // pointer they use tick 0.
    request.cursorTick = insertPosition != nullptr ? *insertPosition : 0;
    generateDiceMeasure (riffer, request, onDiceApplied);
}

// Applies random spread to the selected notes and strum blocks. An empty selection or two sliders
// at zero returns before a transaction is opened, so such a press leaves no entry in the history.
void MidiWidgets::humanize()
{
    const auto& notes = selection.selectedNotes;
    const auto& blocks = selection.selectedStrumBlocks;
    if (notes.empty() && blocks.empty())
        return;
    const int positions = (int) timeHumanizeSlider->getValue();
    const int velocities = (int) velocityHumanizeSlider->getValue();
    if (positions == 0 && velocities == 0)
        return;

    auto& model = riffer.getEditModel();
    // One transaction is opened ahead of the up to four edits below, named after the sliders that
    // are in use.
    model.beginNewTransaction (positions != 0 && velocities != 0 ? "Humanize Positions & Velocities"
                               : positions != 0                  ? "Humanize Positions"
                                                                 : "Humanize Velocities",
                               true);
    if (positions != 0)
    {
        model.humanizePositions (notes, positions);
        // Back to zero, so another press does nothing until an amount is chosen again. The strum
        // edits further down still use the amount read earlier.
        timeHumanizeSlider->setValue (0.0, juce::dontSendNotification);
    }
    if (velocities != 0)
    {
        model.humanizeVelocities (notes, velocities);
        velocityHumanizeSlider->setValue (0.0, juce::dontSendNotification);
    }
    if (positions != 0)
        model.humanizeStrumPositions (blocks, positions);
    if (velocities != 0)
        model.humanizeStrumVelocities (blocks, velocities);
    callIfSet (onToolApplied);
}

// Compares the end of the stretched content with the longest riff allowed. An index out of range,
// including the -1 of an empty selection, counts as not fitting, which also guards the table
// lookups in timeStretch.
bool MidiWidgets::stretchFits (const VTRiff& riff, int ticksPerMeasure, int factorIndex)
{
    if (factorIndex < 0 || factorIndex >= stretchFactorCount)
        return false;
    // Multiplying before dividing keeps the fraction: at 3/2, 1001 ticks become 3003 / 2 = 1501,
    // while dividing first would give 1500.
    const auto end = contentEnd (riff) * stretchNumerators[factorIndex] / stretchDenominators[factorIndex];
    return end <= (std::int64_t) VTRiff::maxMeasures * ticksPerMeasure;
}

bool MidiWidgets::timeStretch()
{
    const int factor = stretchFactorBox->getSelectedItemIndex();
    auto& riff = riffer.getRiff();
    // At least 1, because the measure count below divides by it.
    const int perMeasure = juce::jmax (1, riffer.getTicksPerMeasure());
    // A stretch that would leave elements past the longest riff is refused as a whole.
    if (! stretchFits (riff, perMeasure, factor))
        return false;

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Time-Stretch", true);
    // The returned range bounds the notes to be relinked and helps decide the new length.
    const auto range = model.timeStretch (stretchNumerators[factor], stretchDenominators[factor]);
    // The stretch moves notes, so the links are rebuilt for each string over the affected range;
    // an empty range needs none.
    if (range.end - range.begin > 0)
        for (int string = 0; string < numGuitarStrings; ++string)
            riff.linkStringNotes (string, range.begin, range.end);
    // The page may sit outside a riff viewer, in which case there is none to notify.
    if (auto* viewer = findParentRiffViewer (this))
        viewer->notifyRiffEdited();

    // The riff grows to hold the stretched content (whole measures); it never shrinks here.
    const auto end = std::max<std::int64_t> (range.end, contentEnd (riff));
    if (end > (std::int64_t) riff.getNumMeasures() * perMeasure)
    {
        // Rounds up to whole measures: with 1920 ticks per measure, an end at 4000 gives (4000 +
        // 1919) / 1920 = 3. The cap keeps the result within the longest riff.
        const int measures = (int) std::min<std::int64_t> ((end + perMeasure - 1) / perMeasure, VTRiff::maxMeasures);
        if (measures != riff.getNumMeasures())
            model.changeMeasures (measures, [this] (int n) { callIfSet (onMeasuresChanged, n); });
    }
    callIfSet (onToolApplied);
    return true;
}

// The callback runs even with a swing of 0, which unlike in humanize is not treated as "nothing to
// do". The slider is reset only after its value has been read.
void MidiWidgets::swingQuantize()
{
    const int swing = (int) gridSwingSlider->getValue();
    callIfSet (quantizeWithSwing, swing);
    gridSwingSlider->setValue (0.0, juce::dontSendNotification);
}

//==============================================================================
void MidiWidgets::paint (juce::Graphics& g)
{
    // Fills the whole area first, as an opaque component must, and the other layers go on top.
    g.fillAll (juce::Colour (groundColour));
    paintRowLines (g);
    paintRowIcons (g);
    paintSectionTitles (g);
}

void MidiWidgets::paintRowLines (juce::Graphics& g) const
{
    g.setColour (juce::Colours::black);
    const auto line = [&] (int y) { g.fillRect (0, y, getWidth(), 1); };
    for (const juce::Component* row : { (juce::Component*) rootBox.get(), (juce::Component*) velocityVariationBox.get(),
                                        (juce::Component*) noteCountBox.get(), (juce::Component*) styleBox.get(),
                                        (juce::Component*) chordTypeBox.get(), (juce::Component*) timeHumanizeSlider.get(),
                                        (juce::Component*) velocityHumanizeSlider.get(),
                                        (juce::Component*) stretchFactorBox.get(), (juce::Component*) gridSwingSlider.get() })
    {
        // The lines lie just outside the control: the root row covers 157 to 182, so they fall on
        // 156 and 183. The next row's upper line is at 185, leaving one pixel between the pair.
        line (row->getY() - 1);
        line (row->getBottom());
    }
    for (const juce::Component* titled : { (juce::Component*) timeHumanizeSlider.get(), (juce::Component*) stretchFactorBox.get(),
                                           (juce::Component*) gridSwingSlider.get() })
    {
        // Frames the title strip above a section's first row: for the time slider at 360 the lines
        // are at 329 and 359, and paintSectionTitles puts its text between them, from 330 to 358.
        line (titled->getY() - 31);
        line (titled->getY() - 1);
    }
}

void MidiWidgets::paintRowIcons (juce::Graphics& g) const
{
    const std::pair<const juce::Image*, const juce::Component*> rows[] = {
        { &keyIcon, rootBox.get() },
        { &velocityHumanizeIcon, velocityVariationBox.get() },
        { &densityIcon, noteCountBox.get() },
        { &styleIcon, styleBox.get() },
        { &scaleIcon, chordTypeBox.get() },
        { &timeHumanizeIcon, timeHumanizeSlider.get() },
        { &velocityHumanizeIcon, velocityHumanizeSlider.get() },
    };
    // Icons fill x 0 to 25, just left of the controls that start at 27. Each takes its y from its
    // control, so it follows when a row is moved.
    for (const auto& [icon, row] : rows)
        drawHalfScale (g, *icon, { 0, row->getY(), 26, 26 }, icon->getBounds());
}

void MidiWidgets::paintSectionTitles (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white);
    const auto font = sectionTitleFont();
    const std::pair<const char*, const juce::Component*> titles[] = {
        { "__RiffMidiHum", timeHumanizeSlider.get() },
        { "__RiffMidiTimeStretch", stretchFactorBox.get() },
        { "__RiffGridSwing", gridSwingSlider.get() },
    };
    for (const auto& [key, control] : titles)
    {
        const auto text = juce::translate (key);
        // The font is chosen for each translated text, starting from the shared title font.
        g.setFont (fontForText (text, font));
        g.drawText (text, 6, control->getY() - 30, getWidth() - 6, 29, juce::Justification::centredLeft, true);
    }
}

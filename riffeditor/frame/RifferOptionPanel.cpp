/*
 * Builds a page of six option controls and carries each change to where it is used. The
 * constructor first fills every missing pointer with one into ownValues, so the rest of the code
 * can dereference values without a test. Later changes arrive in comboBoxChanged or
 * sliderValueChanged, which write the shared value before telling the riffer, the settings store
 * or the viewers. Filling the controls from code sends no notification, so showing a value does
 * not store it again.
 */
#include "riffeditor/frame/RifferOptionPanel.h"

#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "resources/VGKResources.h"
#include "riff/VTRiffer.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/FontChoice.h"
#include "widgets/UiFonts.h"

namespace
{
// The colour must stay fully opaque, because the page declares itself opaque and fills itself with
// it.
const juce::Colour pageColour { 0xff282828 };
// The lists' texts start 8 in (their own indent); the labels and the velocity value too.
constexpr int labelIndent = 8, valueIndent = 8;

// The labels' translation keys, top to bottom.
const char* const labelKeys[] = { "Export", "NoteDisp", "Metronome", "MetronomeVel", "CursorMode", "FeedbackOfInfoBar" };

// The position in this list is the metronome sound index, so the order must not change on its own.
const char* const metronomeKeys[] = { "__RiffFxSlap", "__RiffFxHTM", "__RiffFxHTO", "__RiffFxHR" };

// Forces an index into a list of count entries, which must not be empty: with 4 entries, 9 becomes
// 3 and -1 becomes 0.
int clampIndex (int value, int count) { return juce::jlimit (0, count - 1, value); }

juce::Font labelFont()
{
    // Language 0 has its own font; the other languages use the general text font at the same
    // height, so the row layout holds for all.
    if (LocalAppInfo::getUiLanguage() == 0)
        return FontSpec ("DINPro", "Medium", 14.0f).createFont();
    return getTextFont().withHeight (14.0f);
}
} // namespace

RifferOptionPanel::RifferOptionPanel (VTRiffer& r, RifferOptionValues v)
    : riffer (r), values (v)
{
    // These pointers lead into the member ownValues, not into a temporary, so they stay good for
    // the life of the page. Each option falls back separately, so a caller may lend only some of
    // them.
    const auto own = ownValues.pointers();
    auto lentOrOwn = [] (auto*& lent, auto* fallback) { if (lent == nullptr) lent = fallback; };
    lentOrOwn (values.infoBarFeedback, own.infoBarFeedback);
    lentOrOwn (values.exportMode, own.exportMode);
    lentOrOwn (values.noteDisplay, own.noteDisplay);
    lentOrOwn (values.metronomeSound, own.metronomeSound);
    lentOrOwn (values.metronomeVelocity, own.metronomeVelocity);
    lentOrOwn (values.cursorMode, own.cursorMode);

    // A stored export mode the list does not know (an old or damaged setting) shows the mode
    // the riffer actually exports with.
    const int exportMode = *values.exportMode >= 0 && *values.exportMode < (int) stringAssignmentModeIds.size()
                               ? *values.exportMode
                               : riffer.getExportMode();
    // Only the selection falls back for an unknown mode; the stored value stays untouched until
    // the user picks an entry.
    exportBox = makeBox ({ stringAssignmentModeIds[0], stringAssignmentModeIds[1], stringAssignmentModeIds[2] }, exportMode);
    noteDisplayBox = makeBox ({ riffNoteDisplayIds[0], riffNoteDisplayIds[1], riffNoteDisplayIds[2], riffNoteDisplayIds[3],
                                riffNoteDisplayIds[4], riffNoteDisplayIds[5], riffNoteDisplayIds[6] },
                              *values.noteDisplay);

    // This list has another class than those from makeBox, so its items, alignment and title are
    // set here. Its selection follows in refreshMetronomeControls, which needs the velocity slider
    // to exist too.
    metronomeBox = std::make_unique<VTSimpleComboBox> (this, vgk::res::IconSelection_png, vgk::res::IconSelection_pngSize, false);
    // Item ids start at 1 because a JUCE combo box keeps 0 for no selection.
    for (int i = 0; i < (int) std::size (metronomeKeys); ++i)
        metronomeBox->addItem (juce::translate (metronomeKeys[i]), i + 1);
    metronomeBox->setJustificationType (juce::Justification::centredLeft);
    metronomeBox->setTitle (juce::translate (labelKeys[metronomeRow]));
    addAndMakeVisible (*metronomeBox);

    velocitySlider = std::make_unique<VTTextSlider> (this, 1.0, nullptr, 0, nullptr, -1, "metronome velocity", false);
    velocitySlider->setRange (0.0, 127.0, 1.0);
    velocitySlider->setWheelStep (1.0f);
    velocitySlider->midiLearnOnClick = false;
    // The framework's own text box is not used (the slider draws its value); keep it unseen.
    for (auto id : { juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxBackgroundColourId, juce::Slider::textBoxTextColourId })
        velocitySlider->setColour (id, juce::Colours::transparentBlack);
    velocitySlider->setTitle (juce::translate (labelKeys[velocityRow]));
    velocitySlider->setTextJustification (juce::Justification::centredLeft, valueIndent);
    addAndMakeVisible (*velocitySlider);
    refreshMetronomeControls();

    cursorBox = makeBox ({ "riffMoveToStart", "riffStayAtCurrent" }, *values.cursorMode);
    // Yes is the first entry, so true selects index 0; comboBoxChanged turns it back with index ==
    // 0.
    feedbackBox = makeBox ({ "Yes", "No" }, *values.infoBarFeedback ? 0 : 1);

    // The metronome list and the slider already have their titles. getControl reads all six
    // members, so this loop must come after the last one is created.
    const Row boxRows[] = { exportRow, noteDisplayRow, cursorRow, feedbackRow };
    for (auto row : boxRows)
        getControl (row).setTitle (juce::translate (labelKeys[row]));
    setOpaque (true);
}

// The page stops listening before its members are destroyed, so no control can call back into it
// on the way down.
RifferOptionPanel::~RifferOptionPanel()
{
    const std::initializer_list<juce::ComboBox*> boxes { exportBox.get(), noteDisplayBox.get(), metronomeBox.get(),
                                                         cursorBox.get(), feedbackBox.get() };
    for (auto* box : boxes)
        box->removeListener (this);
    velocitySlider->removeListener (this);
}

// Creates a list with ids 1, 2, 3 and so on in the order of the keys, translated for display. The
// returned pointer owns the box, which is already a visible child of the page.
std::unique_ptr<VTSimpleCustomComboBox> RifferOptionPanel::makeBox (std::initializer_list<const char*> itemKeys, int selectedIndex)
{
    auto box = std::make_unique<VTSimpleCustomComboBox> (this, vgk::res::IconSelection_png, vgk::res::IconSelection_pngSize);
    int id = 1;
    for (auto* key : itemKeys)
        box->addItem (juce::translate (key), id++);
    box->setJustificationType (juce::Justification::centredLeft);
    box->textIndent = valueIndent;
    // An index outside the list selects nothing: 7 in the seven note-display entries leaves the
    // box without a selection.
    if (selectedIndex >= 0 && selectedIndex < (int) itemKeys.size())
        box->setSelectedItemIndex (selectedIndex, juce::dontSendNotification);
    addAndMakeVisible (*box);
    return box;
}

// The array must keep the order of the Row enum. A row out of range gives the nearest control, so
// -1 returns the export list and numRows the feedback list.
juce::Component& RifferOptionPanel::getControl (int row) const
{
    juce::Component* controls[] = { exportBox.get(), noteDisplayBox.get(), metronomeBox.get(),
                                    velocitySlider.get(), cursorBox.get(), feedbackBox.get() };
    return *controls[clampIndex (row, numRows)];
}

// The stored text comes from the names table, while the list shows translations of the ids table;
// both must keep the same order.
juce::String RifferOptionPanel::exportModeText (int index)
{
    return stringAssignmentModeNames[(size_t) clampIndex (index, (int) stringAssignmentModeNames.size())];
}

juce::String RifferOptionPanel::noteDisplayText (int index)
{
    return riffNoteDisplayIds[(size_t) clampIndex (index, (int) riffNoteDisplayIds.size())];
}

// Values out of range are shown as the nearest valid one, without being corrected in the store
// behind the pointer.
void RifferOptionPanel::refreshMetronomeControls()
{
    metronomeBox->setSelectedItemIndex (clampIndex (*values.metronomeSound, (int) std::size (metronomeKeys)),
                                        juce::dontSendNotification);
    velocitySlider->setValue (juce::jlimit (0, 127, *values.metronomeVelocity), juce::dontSendNotification);
}

//==============================================================================
void RifferOptionPanel::storeSetting (const char* key, const juce::String& value) const
{
    // The store reports failures only through its own result; a missing settings file
    // simply keeps the option for this session.
    VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), key, value);
}

void RifferOptionPanel::repaintViewers()
{
    // The walk goes on to the top instead of stopping at the first viewer, and the cast skips
    // parents of other types.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* viewer = dynamic_cast<RiffViewerLinks*> (parent))
            viewer->repaintCurrentMap();
}

void RifferOptionPanel::comboBoxChanged (juce::ComboBox* box)
{
    // The index is -1 when nothing is selected, which must not be written as an option value.
    const int index = box->getSelectedItemIndex();
    if (index < 0)
        return;

    if (box == exportBox.get())
    {
        *values.exportMode = index;
        riffer.setExportMode (index);
        storeSetting ("riffExportMode", exportModeText (index));
    }
    else if (box == noteDisplayBox.get())
    {
        *values.noteDisplay = index;
        storeSetting ("riffNoteDisp", noteDisplayText (index));
        // The repaint comes after the new value is written, so the maps do not redraw with the old
        // one.
        repaintViewers();
    }
    else if (box == metronomeBox.get())
    {
        *values.metronomeSound = index;
        riffer.setMetronomeSound (index);
    }
    else if (box == cursorBox.get())
    {
        *values.cursorMode = index;
        riffer.setStopMode (index);
        // Index 0 is the return to the start, so it is stored as "true" and index 1 as "false".
        storeSetting ("riffAutoBackToStart", index == 0 ? "true" : "false");
    }
    else if (box == feedbackBox.get())
    {
        *values.infoBarFeedback = index == 0;
        storeSetting ("riffInfoBarFeedbackEnabled", index == 0 ? "true" : "false");
    }
}

void RifferOptionPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider != velocitySlider.get())
        return;
    // Rounding and limiting come before the cast, so the value fits a byte: 99.6 becomes 100.
    const int velocity = juce::jlimit (0, 127, juce::roundToInt (slider->getValue()));
    *values.metronomeVelocity = velocity;
    riffer.setMetronomeVelocity ((std::uint8_t) velocity);
}

//==============================================================================
void RifferOptionPanel::resized()
{
    const int w = getWidth() - 4;
    // Each row is 58 px high: a 28 px label, a 2 px gap, a 26 px control and 2 px below. Row 2
    // therefore puts its label at 116 and its control at 146.
    for (int row = 0; row < numRows; ++row)
        getControl (row).setBounds (2, firstControlY + row * rowPitch, w, controlHeight);
    // The metronome list's text label (rebuilt by the framework with its look) starts where
    // the other lists' texts do.
    if (auto* text = metronomeBox->getTextLabel())
        text->setBorderSize (juce::BorderSize<int> (1, valueIndent, 1, 1));
}

void RifferOptionPanel::paint (juce::Graphics& g)
{
    g.fillAll (pageColour);

    for (int row = 0; row < numRows; ++row)
    {
        // The rules follow the controls' real bounds, so resized must have placed them. For row 0
        // they lie at y = 29 and y = 58, the second on the top pixel row of the next label.
        const auto bounds = getControl (row).getBounds();
        g.setColour (juce::Colours::black);
        g.fillRect (0, bounds.getY() - 1, getWidth(), 1);
        g.fillRect (0, bounds.getBottom() + 2, getWidth(), 1);
    }

    g.setColour (juce::Colours::white);
    g.setFont (labelFont());
    // The labels are drawn after the rules and placed from the row number alone, so they must use
    // the same pitch as resized.
    for (int row = 0; row < numRows; ++row)
        g.drawText (juce::translate (labelKeys[row]), labelIndent, row * rowPitch, getWidth() - labelIndent, labelHeight,
                    juce::Justification::centredLeft, true);
}

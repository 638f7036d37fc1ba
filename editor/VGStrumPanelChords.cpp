// The strummer page's chord section: 24 chord slots on two pages (select, root, type and
// position), the detected chord's displays, chord mode, transpose, chord-bank files and the
// chord map with its scroll bar.

#include "editor/VGStrumPanelV2.h"

#include "presetui/PresetWindowSupport.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VTParam.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VTParam.h"
#include "resources/VGKResources.h"
#include "vocabulary/ChordTables.h"
#include "vocabulary/VocabularyTables.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"

namespace
{
// The first parameter of each row. Slot k uses row + k, and the detected chord follows the slots
// at k = 24, so each row needs 25 consecutive indices.
constexpr int rootRow = params::chordRoot1, typeRow = params::chordType1, positionRow = params::chordPosition1;
// Must equal numChordSlots: loops that include the detected chord run up to and including that
// count.
constexpr int detectedSlot = 24;

// Keeps the table's order, so a button's index is also the index into the table and the value
// written to the parameter.
template <size_t N>
juce::StringArray labelsOf (const VocabTable<N>& table)
{
    juce::StringArray labels;
    for (const auto* name : table)
        labels.add (name);
    return labels;
}

// Index 3, "User", stands for a shape made by hand; chordSlotPopupChanged tests for that number.
const juce::StringArray& positionLabels()
{
    static const juce::StringArray labels { "1", "2", "3", "User" };
    return labels;
}

juce::Font chordFont (float height)
{
    return SharedFonts::dinRegular16().createFont().withHeight (height);
}

/** A slot's tooltip from a translated pattern: "%1" the slot number, "%2" the key that
    selects the slot in strum mode (C1 for slot 1). */
juce::String slotTooltip (const char* key, const char* english, int k)
{
    // For k = 12 this puts in slot 13 and the key C2: 12 % 12 is the first note name, and 12 / 12
    // + 1 is the octave.
    return vgk::uitext::translatedOr (key, english)
        .replace ("%1", juce::String (k + 1))
        .replace ("%2", juce::String (noteNames[(size_t) (k % 12)]) + juce::String (k / 12 + 1));
}
} // namespace

// Makes the root, type and position menus of slot k, plus its select button. Each call appends to
// the columns, so k has to rise from 0 without gaps for element (k) to find the right button. The
// detected chord gets larger, disabled menus and no select button.
void VGStrumPanelV2::buildChordSlot (int k)
{
    auto makePopup = [this, k] (ComponentSlotArray<ChordPopupIndexButton, numChordSlots + 1>& column, int row,
                                juce::StringArray labels, bool slotMenu)
    {
        auto* button = column.emplaceBack (&parameterList, row + k, std::move (labels));
        button->addChangeListener (this);
        // Root and type take the route that first drops a hand-made position; the position menu
        // must not, or choosing "User" would be undone at once.
        button->onSelection = [this, slotMenu] (VTIndexButton* b)
        {
            if (slotMenu)
                chordSlotPopupChanged (b);
            else
                chordPopupChanged (b);
        };
        if (k == detectedSlot)
        {
            button->setFont (chordFont (19.0f));
            button->setEnabled (false);
            button->setMouseCursor (juce::MouseCursor::NormalCursor);
        }
        else
        {
            button->setFont (chordFont (13.0f));
        }
        // Added hidden: updateChordMode decides what is shown.
        addChildComponent (button);
        return button;
    };

    auto* root = makePopup (rootButtons, rootRow, labelsOf (noteNames), true);
    auto* type = makePopup (typeButtons, typeRow, labelsOf (chordMenuNames), true);
    auto* position = makePopup (positionButtons, positionRow, positionLabels(), false);

    if (k == detectedSlot)
    {
        root->setTooltip (juce::translate ("strumDetectChordRoot"));
        type->setTooltip (juce::translate ("strumDetectChordType"));
        position->setTooltip (juce::translate ("strumDetectChordPos"));
        return;
    }
    // The parameters' own descriptions are English: the page says it in the user's language.
    root->setTooltip (slotTooltip ("__strumSlotRoot", "Chord %1 Root", k));
    type->setTooltip (slotTooltip ("__strumSlotType", "Chord %1 Type", k));
    position->setTooltip (slotTooltip ("__strumSlotPos", "Chord %1 Position", k));

    // The select button joins chordGroup with k as its value, the number that chordIndex stores.
    auto* select = selectButtons.emplaceBack (this, &chordGroup, k, &parameterList);
    select->setFont (chordFont (13.0f));
    select->setTooltip (slotTooltip ("__strumSlotSelect", "Switch to Chord %1(Strum Mode Note %2)", k));
    addChildComponent (select);
}

// Builds the section's controls and sets their first state from the parameters. updateChordMode
// has to come last, as it uses the buttons, the transpose box and the map without checking that
// they exist.
void VGStrumPanelV2::buildChordSection()
{
    for (int k = 0; k <= numChordSlots; ++k)
        buildChordSlot (k);
    chordGroup.setValue ((int) parameterList.getParameterValue (params::chordIndex));

    // The bass and treble displays belong to the detected chord alone, so they are built outside
    // the slot columns and disabled like its menus.
    for (auto* slot : { &bassButton, &trebleButton })
    {
        const bool bass = slot == &bassButton;
        auto* button = slot->emplace (&parameterList, bass ? 309 : 310, labelsOf (noteNamesWithNone));
        button->setIndex (12);
        button->setIndex ((int) parameterList.getParameterValue (bass ? 309 : 310));
        button->setEnabled (false);
        button->setFont (chordFont (19.0f));
        button->setMouseCursor (juce::MouseCursor::NormalCursor);
        button->setTooltip (juce::translate (bass ? "ChordBassNoteC" : "ChordTrebleNoteC"));
        button->addChangeListener (this);
        button->onSelection = [this] (VTIndexButton* b) { chordPopupChanged (b); };
        addChildComponent (button);
    }

    addChildComponent (detectBackground.emplace());
    // Sent behind its siblings, since the displays lie on top of it and were added earlier.
    detectBackground->toBack();

    addSwitch (chordMode, "StrummerButtonDetect_png", params::chordMode, "ChordModeC");

    int size = 0;
    const char* arrow = vgk::res::getNamedResource ("IconSelection_png", size);
    auto* transpose = transposeBox.emplace (this, arrow, size, &parameterList, params::chordBankTranspose);
    // Item ids start at 1 because a combo box uses 0 for "nothing selected". The parameter counts
    // from 0, hence the + 1 here and wherever an id is set.
    for (int i = 0; i < (int) semitoneOffsetNames.size(); ++i)
        transpose->addItem (semitoneOffsetNames[(size_t) i], i + 1);
    // Shows the stored value without notifying, since nothing has been changed by the user.
    transpose->setSelectedId ((int) parameterList.getParameterValue (params::chordBankTranspose) + 1, juce::dontSendNotification);
    transpose->setTooltip (juce::translate ("TransposeC"));
    addChildComponent (transpose);

    addClickButton (chordLoad, "TabButtonLoad_png", "ChordLoadC");
    addClickButton (chordSave, "StrummerButtonSave_png", "ChordSaveC");

    auto* page = chordPage.emplace (this, &parameterList, params::chordPage, juce::StringArray { "1 - 12", "13 - 24" });
    page->setFont (SharedFonts::dinRegular16().createFont());
    page->setTextColour (juce::Colour (0xff00b0ec));
    page->setTooltip (juce::translate ("ChordPageC"));
    addChildComponent (page);

    // The map shows a copy of the record the strummer plays; edits go back through the list.
    chordMap = std::make_unique<VTChordMap> (this, [this] { return parameterList.chordSlotCopy (shownChordSlot()); },
                                             openStringNotes, true);
    chordScrollBar = std::make_unique<ChordMapScrollBar>();
    // The bar's range is in pixels of the map, so its start can be used directly as the map's
    // offset. The 303 matches the viewport width in layoutChordSection and has to change with it;
    // a narrower map is shown whole.
    chordScrollBar->setRangeLimits (0.0, (double) chordMap->getWidth());
    chordScrollBar->setCurrentRange (0.0, juce::jmin (303.0, (double) chordMap->getWidth()));
    chordScrollBar->addListener (this);
    addAndMakeVisible (*chordScrollBar);
    auto* viewport = chordViewport.emplace (chordMap.get(), chordScrollBar.get(), nullptr);
    viewport->addAndMakeVisible (*chordMap);
    addAndMakeVisible (viewport);

    updateChordMode();
}

// Places both states of the section on the same area: the slot table and the detected chord's
// displays overlap, and updateChordMode shows one of them at a time.
void VGStrumPanelV2::layoutChordSection()
{
    for (int k = 0; k < numChordSlots; ++k)
    {
        // Two columns of six rows. Slot k = 7 lands at dx 154 and y 117 + 23 * 3 = 186. k % 12
        // gives both pages the same places.
        const int dx = 154 * (k % 2);
        const int y = 117 + 23 * ((k % 12) / 2);
        selectButtons.element (k)->setBounds (327 + dx, y, 20, 20);
        rootButtons.element (k)->setBounds (350 + dx, y, 40, 20);
        typeButtons.element (k)->setBounds (393 + dx, y, 40, 20);
        positionButtons.element (k)->setBounds (436 + dx, y, 40, 20);
    }
    // The five displays start 5 right of and 40 below the background's corner and repeat every 59
    // pixels; displayCaptions relies on the same spacing.
    rootButtons.element (detectedSlot)->setBounds (332, 157, 56, 65);
    typeButtons.element (detectedSlot)->setBounds (391, 157, 56, 65);
    bassButton->setBounds (450, 157, 56, 65);
    trebleButton->setBounds (509, 157, 56, 65);
    positionButtons.element (detectedSlot)->setBounds (568, 157, 56, 65);
    detectBackground->setBounds (327, 117, 303, 127);

    chordMode->setBounds (327, 277, 26, 26);
    transposeBox->setBounds (428, 277, 60, 26);
    chordLoad->setBounds (498, 277, 26, 26);
    chordSave->setBounds (534, 277, 26, 26);
    chordPage->setBounds (570, 277, 60, 26);

    chordViewport->setBounds (327, 18, 303, 78);
    chordScrollBar->setBounds (327, 102, 303, 5);
    // Restores the scrolled position, so a new layout does not jump back to the map's start.
    chordMap->setTopLeftPosition (-(int) chordScrollBar->getCurrentRangeStart(), 0);
}

//==============================================================================
int VGStrumPanelV2::shownChordSlot() const
{
    // In chord mode the map follows the detected chord, whichever slot is selected.
    if (parameterList.getParameterValue (params::chordMode) > 0.5f)
        return detectedSlot;
    // Clamped because the result is used as an index into the slot columns.
    return juce::jlimit (0, numChordSlots - 1, (int) parameterList.getParameterValue (params::chordIndex));
}

// Brings the visibility of the whole section in line with the chord mode and page parameters. It
// runs after building and when the mode button reports a change.
void VGStrumPanelV2::updateChordMode()
{
    const bool detect = parameterList.getParameterValue (params::chordMode) > 0.5f;
    // The detected chord is for display, so the map takes edits just while a slot is shown.
    chordMap->setEnabled (! detect);

    const int page = (int) parameterList.getParameterValue (params::chordPage);
    for (int k = 0; k < numChordSlots; ++k)
    {
        // With page 1, slots 12 to 23 pass, as k / 12 is 1 for them; in chord mode none do.
        const bool shown = ! detect && k / 12 == page;
        for (juce::Component* c : { (juce::Component*) selectButtons.element (k), (juce::Component*) rootButtons.element (k),
                                    (juce::Component*) typeButtons.element (k), (juce::Component*) positionButtons.element (k) })
            c->setVisible (shown);
    }

    for (juce::Component* c : { (juce::Component*) transposeBox.get(), (juce::Component*) chordLoad.get(),
                                (juce::Component*) chordSave.get(), (juce::Component*) chordPage.get() })
        c->setVisible (! detect);
    for (juce::Component* c : { (juce::Component*) detectBackground.get(), (juce::Component*) rootButtons.element (detectedSlot),
                                (juce::Component*) typeButtons.element (detectedSlot), (juce::Component*) bassButton.get(),
                                (juce::Component*) trebleButton.get(), (juce::Component*) positionButtons.element (detectedSlot) })
        c->setVisible (detect);

    // The load button disappears in chord mode, and an open load window goes with it. It is
    // hidden, not destroyed.
    if (detect && chordLoadWindow.get() != nullptr)
        chordLoadWindow->setVisible (false);

    // The mode decides which chord shownChordSlot picks, so the dots have to be laid out anew.
    chordMap->layoutFingerDots();
    repaint (322, 104, 313, 14);   // the slot table's and the transpose box's captions come and
    repaint (322, 257, 313, 14);   // go with the mode
}

// Takes the page from the button, whereas updateChordMode reads the parameter; chordButtonClicked
// writes the one into the other before calling this. In chord mode it leaves at once, or it would
// bring slot buttons back over the detected chord's displays.
void VGStrumPanelV2::updateChordPage()
{
    if (parameterList.getParameterValue (params::chordMode) > 0.5f)
        return;
    const int page = chordPage->getIndex();
    for (int k = 0; k < numChordSlots; ++k)
    {
        const bool shown = k / 12 == page;
        selectButtons.element (k)->setVisible (shown);
        rootButtons.element (k)->setVisible (shown);
        typeButtons.element (k)->setVisible (shown);
        positionButtons.element (k)->setVisible (shown);
    }
}

//==============================================================================
int VGStrumPanelV2::slotOfPopup (const VTIndexButton* button) const
{
    // Includes the detected chord's menus at k = 24. The bass and treble displays belong to no
    // slot and give -1.
    for (int k = 0; k <= numChordSlots; ++k)
        if (button == rootButtons.element (k) || button == typeButtons.element (k) || button == positionButtons.element (k))
            return k;
    return -1;
}

// Handles a new root or type. The position is put back to 0 before the root or type itself is
// written, and parameter and button are both updated so that they agree.
void VGStrumPanelV2::chordSlotPopupChanged (VTIndexButton* button)
{
    const int k = slotOfPopup (button);
    if (k >= 0)
    {
        // A new root or type leaves a hand-made shape for the first table voicing.
        auto* position = positionButtons.element (k);
        if (position->getIndex() == 3)
        {
            setParameter (positionRow + k, 0.0f, position);
            position->setIndex (0);
            position->repaint();
        }
    }
    setParameter (button->getParameterIndex(), (float) button->getIndex(), button);
    // The map shows one chord at a time, so a change to another slot leaves its dots alone.
    if (k >= 0 && (k == shownChordSlot() || k == detectedSlot))
        chordMap->layoutFingerDots();
}

// The plain route, for position, bass and treble: writes the value and leaves the other menus as
// they are.
void VGStrumPanelV2::chordPopupChanged (VTIndexButton* button)
{
    setParameter (button->getParameterIndex(), (float) button->getIndex(), button);
    chordMap->layoutFingerDots();
}

// Takes over a shape edited on the map. The slot's buttons are set directly instead of through
// chordSlotPopupChanged, which would turn a "User" position back to 0 and lose the edit.
void VGStrumPanelV2::chordMapEdited()
{
    const int k = shownChordSlot();
    const auto chord = chordMap->getChord();
    // The record takes the edited frets as they are; the rows only name the chord.
    parameterList.storeEditedChord (k, chord);

    // The limits keep the index within the four position labels.
    positionButtons.element (k)->setIndex (juce::jlimit (0, 3, (int) chord.voicingMode));
    rootButtons.element (k)->setIndex ((int) chord.root);
    typeButtons.element (k)->setIndex ((int) chord.type);
    for (auto* b : { positionButtons.element (k), rootButtons.element (k), typeButtons.element (k) })
        b->repaint();
}

//==============================================================================
void VGStrumPanelV2::showChordLoadWindow()
{
    // Built on first use and kept for later calls; the preset list is therefore refreshed each
    // time the window is shown.
    if (chordLoadWindow.get() == nullptr)
        chordLoadWindow.emplace (this, parameterList);
    if (auto* content = chordLoadWindow->getContent())
        content->refreshPresetList (true);
    vgk::presetui::showCentred (*chordLoadWindow, parameterList, false);
}

void VGStrumPanelV2::saveChordBank()
{
    // Unlike the load window, this one is made anew for each save. The panel listens to it, and
    // its message reaches chordBankSaved through chordChangeMessage.
    chordSaveWindow.reset();
    auto* window = chordSaveWindow.emplace (parameterList);
    window->addChangeListener (this);
    vgk::presetui::showCentred (*window, parameterList, true);
}

// After a save the transpose takes the key stored with the bank, limited to 0..11. Key 5 sets the
// parameter to 5 and selects item id 6.
void VGStrumPanelV2::chordBankSaved()
{
    const int key = juce::jlimit (0, 11, (int) parameterList.chordBank.keyIndex);
    if (auto* transpose = dynamic_cast<VTParamInt*> (parameterList.getParameter (params::chordBankTranspose)))
        transpose->setValue (key);
    // Listeners are told later through the message queue, not from inside this call.
    transposeBox->setSelectedId (key + 1, juce::sendNotificationAsync);
}

// Returns true when the button belongs to the chord section and has been dealt with, false to let
// the caller look elsewhere.
bool VGStrumPanelV2::chordButtonClicked (juce::Button* button)
{
    for (int k = 0; k < numChordSlots; ++k)
    {
        if (button != selectButtons.element (k))
            continue;
        setParameter (params::chordIndex, (float) k, selectButtons.element (k));
        // In chord mode the map shows the detected chord, which a newly selected slot does not
        // alter.
        if (parameterList.getParameterValue (params::chordMode) <= 0.5f)
            chordMap->layoutFingerDots();
        return true;
    }

    if (button == chordPage.get())
    {
        // The parameter is written first, so that a later updateChordMode finds the same page.
        setParameter (params::chordPage, (float) chordPage->getIndex(), chordPage.get());
        updateChordPage();
        return true;
    }
    if (button == chordLoad.get())
    {
        // The answer may arrive after the panel has been deleted; the safe pointer then reads as
        // null and nothing is opened.
        juce::Component::SafePointer<VGStrumPanelV2> self (this);
        // Loading replaces the bank, so the question is asked when it has unsaved changes.
        vgk::presetui::runAfterConfirmation (! parameterList.chordBankUnchanged,
                                             vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                                                 juce::translate ("Warning"),
                                                                                 juce::translate ("ChordUnsavedWarning"), this),
                                             this, [self] { if (self != nullptr) self->showChordLoadWindow(); });
        return true;
    }
    if (button == chordSave.get())
    {
        saveChordBank();
        return true;
    }
    return false;
}

// Sorts change messages by their sender and returns true for those of this section. The two
// windows may not exist yet, so each is tested before it is compared.
bool VGStrumPanelV2::chordChangeMessage (juce::ChangeBroadcaster* source)
{
    if (source == chordMap.get())
    {
        chordMapEdited();
        return true;
    }
    if (chordLoadWindow.get() != nullptr && source == chordLoadWindow.get())
    {
        // The bank was loaded with its own key: the list has reset the transpose already.
        transposeBox->setSelectedId (1, juce::dontSendNotification);
        return true;
    }
    if (chordSaveWindow.get() != nullptr && source == chordSaveWindow.get())
    {
        chordBankSaved();
        return true;
    }
    if (source == chordMode.get())
    {
        updateChordMode();
        return true;
    }
    if (source == chordPage.get())
    {
        updateChordPage();
        return true;
    }

    for (int k = 0; k <= numChordSlots; ++k)
    {
        // Remembered because position buttons need one more step than the others below.
        const bool positionButton = source == positionButtons.element (k);
        // Select buttons exist for the real slots alone, so the count is checked before k is used
        // on them; at k = 24 that test stops the lookup.
        if (source == rootButtons.element (k) || source == typeButtons.element (k) || positionButton
            || (k < numChordSlots && source == selectButtons.element (k)))
        {
            // A hand-made shape shows "User", which its row (0..2) cannot hold.
            if (positionButton && parameterList.chordSlotCopy (k).voicingMode == 3)
                positionButtons.element (k)->setIndex (3);
            chordMap->layoutFingerDots();
            return true;
        }
    }
    // These controls can change what the map should show but belong to no slot, so the dots are
    // simply laid out again.
    if (source == bassButton.get() || source == trebleButton.get() || source == transposeBox.get())
    {
        chordMap->layoutFingerDots();
        return true;
    }
    return false;
}

void VGStrumPanelV2::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // Scrolling right moves the map left: a start of 120.7 puts it at x = -120.
    if (bar == chordScrollBar.get())
        chordMap->setTopLeftPosition (-(int) newRangeStart, 0);
}

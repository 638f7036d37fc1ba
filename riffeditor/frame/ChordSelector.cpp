/*
 * Lets the user build a chord from rows of buttons or on a fret diagram, working on a private
 * copy, editedChord, taken from a chord block. A button click updates the copy's selector indices,
 * looks up the chord type where needed, then re-voices the copy and refreshes the diagram. A shape
 * edited on the diagram travels the other way: it replaces the copy and the buttons are lit to
 * match. The block itself is only read here; OK and Transpose hand it to the owner's callbacks,
 * and the picker then hides itself.
 */
#include "riffeditor/frame/ChordSelector.h"

#include "parameters/LocalAppInfo.h"
#include "resources/VGKResources.h"
#include "riff/VTRiffer.h"
#include "vocabulary/ChordTables.h"
#include "vocabulary/MusicHelpers.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

#include <algorithm>

namespace
{
// Row i of a column starts at 174 + 24 * i. Buttons are 25 high, so neighbours share one pixel row
// and their borders meet.
constexpr int rowTop = 174, rowStep = 24, buttonWidth = 60, buttonHeight = 25;
constexpr std::array<int, 5> columnX { 32, 95, 158, 221, 284 };
constexpr int mapX = 37, mapY = 52, mapWidth = 303;

const auto& typeLabels = chordTriadMenuNames;
constexpr VocabTable<4> positionLabels { "1", "2", "3", "U" };

// Non-owning list of the existing pickers: the constructor adds and the destructor removes, which
// lets closeChordSelectorFor find them without knowing who owns them.
std::vector<ChordSelector*>& livePickers()
{
    static std::vector<ChordSelector*> pickers;
    return pickers;
}

juce::Font dinFont (float height)
{
    return FontSpec ("DINPro", "Regular", height).createFont();
}

juce::Font headingFont()
{
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0: return dinFont (14.0f);
        case 1: return FontSpec ("FZHei-B01S", "Regular", 14.0f).createFont();
        case 2: return systemFont ("Calibri", 15.0f);
        default: return {};
    }
}

bool isAllowed (std::initializer_list<int> list, int value)
{
    // An empty list allows nothing, which the rules below use to switch off a whole row.
    return std::find (list.begin(), list.end(), value) != list.end();
}
} // namespace

//==============================================================================
ChordSelector::ChordSelector (VTRiffer& r, ChordBlockPtr block, BlockCallback change, BlockCallback transpose)
    : riffer (r), onChordChange (std::move (change)), onChordTranspose (std::move (transpose))
{
    noteLabel = std::make_unique<Chord::NoteLabel>();
    addAndMakeVisible (*noteLabel);

    // The diagram fetches the chord through a function that returns a copy, so its edits do not
    // write into editedChord; they come back through changeListenerCallback.
    chordMap = std::make_unique<VTChordMap> (this, [this] { return editedChord; }, riffer.getOpenStringPitches(), false);
    chordMap->setHoverCallback ([this] (int s, int f, int n) { showHoveredPosition (s, f, n); });
    chordMap->setMinimumPlayedStrings (2);

    chordMapScrollBar = std::make_unique<ChordMapScrollBar>();
    chordMapScrollBar->addListener (this);
    addAndMakeVisible (*chordMapScrollBar);
    chordMapViewport = std::make_unique<VTViewport> (chordMap.get(), chordMapScrollBar.get(), nullptr);
    addAndMakeVisible (*chordMapViewport);

    // Fills one row. A button's index equals its place in the row, and the click handlers rely on
    // this when they use a chord's index to find the button to switch off.
    auto makeRow = [this] (ButtonRow& row, int count, auto labelOf, void (ChordSelector::*handler) (SelectorButton&))
    {
        for (int i = 0; i < count; ++i)
        {
            row.push_back (std::make_unique<SelectorButton> (i, labelOf (i), [this, handler] (SelectorButton& b) { (this->*handler) (b); }));
            addAndMakeVisible (*row.back());
        }
    };
    makeRow (rootButtons, 12, [] (int i) { return juce::String (chordSelectorRootNames[(size_t) i]); }, &ChordSelector::onRootClicked);
    makeRow (typeButtons, 9, [] (int i) { return juce::String (typeLabels[(size_t) i]); }, &ChordSelector::onTypeClicked);
    // This row cannot be picked by clicking, but syncButtonsFromChord still lights it when the
    // edited chord has that triad index.
    typeButtons[userTypeRow]->setEnabled (false);
    makeRow (extensionButtons, 4, [] (int i) { return juce::String (chordExtensionNames[(size_t) i]); }, &ChordSelector::onExtensionClicked);
    makeRow (alterationButtons, 8, [] (int i) { return juce::String (chordAlterationNames[(size_t) i]); }, &ChordSelector::onAlterationClicked);
    makeRow (bassButtons, 12, [] (int i) { return juce::String (chordSelectorRootNames[(size_t) i]); }, &ChordSelector::onBassClicked);
    makeRow (positionButtons, 4, [] (int i) { return juce::String (positionLabels[(size_t) i]); }, &ChordSelector::onPositionClicked);
    positionButtons[userPosition]->setEnabled (false);
    positionButtons[userPosition]->setVisible (false);

    livePickers().push_back (this);
    // Has to come after the rows and the diagram are built, because it lights buttons and lays out
    // the finger dots.
    setChordBlock (std::move (block));

    auto makeTextButton = [this] (const char* key)
    {
        auto button = std::make_unique<FXClickTextButton> (this, vgk::res::BlackControlButton01_png, vgk::res::BlackControlButton01_pngSize);
        button->setLookAndFeel (&VTLookAndFeelV1::getInstance());
        button->setButtonText (juce::translate (key));
        addAndMakeVisible (*button);
        return button;
    };
    transposeButton = makeTextButton ("__ChordTranspose");
    okButton = makeTextButton ("OK");
    cancelButton = makeTextButton ("Cancel");

    playButton = std::make_unique<PlayButton> (riffer, editedChord);
    addAndMakeVisible (*playButton);

    setWantsKeyboardFocus (true);
    // Setting the size calls resized, which places every child, so it stays last.
    setSize (pickerWidth, pickerHeight);
}

ChordSelector::~ChordSelector()
{
    auto& pickers = livePickers();
    // Without this the list would keep a dangling pointer for closeChordSelectorFor to follow.
    pickers.erase (std::remove (pickers.begin(), pickers.end(), this), pickers.end());
    chordMapScrollBar->removeListener (this);
    // The look and feel is a shared instance the buttons do not own, so they let go of it before
    // they are destroyed.
    for (auto* b : { transposeButton.get(), okButton.get(), cancelButton.get() })
        b->setLookAndFeel (nullptr);
}

const std::vector<ChordSelector*>& ChordSelector::getLivePickers()
{
    return livePickers();
}

void closeChordSelectorFor (const ChordBlockPtr& block)
{
    // Without this check a null block would match each picker that has no block.
    if (block == nullptr)
        return;
    for (auto* picker : ChordSelector::getLivePickers())
        if (picker->isVisible() && picker->getChordBlock() == block)
            picker->setVisible (false);
}

//==============================================================================
void ChordSelector::setChordBlock (ChordBlockPtr block)
{
    chordBlock = std::move (block);
    refreshFromBlock();
}

void ChordSelector::refreshFromBlock()
{
    // With no block the edited chord keeps its previous contents, and the buttons and dots are
    // still brought in line with it.
    if (chordBlock != nullptr)
    {
        editedChord.copyFrom (chordBlock->chord);
        editedChord.updateNotes();
    }
    syncButtonsFromChord();
    chordMap->layoutFingerDots();
    repaint();
}

bool ChordSelector::isChordChanged() const
{
    // With no block there is nothing to differ from, so OK reports no change.
    if (chordBlock == nullptr)
        return false;
    const auto& original = chordBlock->chord;
    return editedChord.root != original.root || editedChord.bass != original.bass
           || editedChord.voicingMode != original.voicingMode || editedChord.frets != original.frets;
}

// These three read the block's stored chord, not the edited copy, so they do not follow clicks in
// the picker; -1 stands for no block.
int ChordSelector::getBlockRoot() const noexcept { return chordBlock != nullptr ? chordBlock->chord.root : -1; }
int ChordSelector::getBlockType() const noexcept { return chordBlock != nullptr ? chordBlock->chord.type : -1; }
int ChordSelector::getBlockBass() const noexcept { return chordBlock != nullptr ? chordBlock->chord.bass : -1; }

// Reverses selectorIndicesForType by trying each code in turn, so that function remains the single
// source of the mapping. The first match wins, and a combination that no code has becomes the user
// type.
int ChordSelector::chordTypeFor (int row, int extension, int alteration) noexcept
{
    if (row >= userTypeRow)
        return userChordType;
    for (int code = 0; code < userChordType; ++code)
    {
        const auto indices = selectorIndicesForType (code);
        if (indices.triad == row && indices.extension == extension && indices.alteration == alteration)
            return code;
    }
    return userChordType;
}

ChordSelector::ButtonRow& ChordSelector::rowOf (Row row)
{
    switch (row)
    {
        case rootRow: return rootButtons;
        case typeRow: return typeButtons;
        case extensionRow: return extensionButtons;
        case alterationRow: return alterationButtons;
        case bassRow: return bassButtons;
        case positionRow: break;
    }
    return positionButtons;
}

const ChordSelector::ButtonRow& ChordSelector::rowOf (Row row) const
{
    // The cast reuses the lookup above, which changes nothing; the result is handed out as const
    // again.
    return const_cast<ChordSelector*> (this)->rowOf (row);
}

SelectorButton& ChordSelector::getButton (Row row, int index) const
{
    const auto& buttons = rowOf (row);
    // Out-of-range indices are clamped: in the type row with its 9 buttons, 20 gives button 8 and
    // -3 gives button 0.
    return *buttons[(size_t) juce::jlimit (0, (int) buttons.size() - 1, index)];
}

int ChordSelector::getNumButtons (Row row) const noexcept
{
    return (int) rowOf (row).size();
}

//==============================================================================
void ChordSelector::lightOnly (ButtonRow& row, int index)
{
    // An index that no button has, such as -1, switches the whole row off.
    for (auto& b : row)
        b->setSelected (b->getIndex() == index);
}

// Shared last step of the row handlers. The chord is brought up to date first, then the dots and
// the text, so that both show the new shape.
void ChordSelector::revoice()
{
    editedChord.applyVoicing();
    editedChord.updateNotes();
    chordMap->layoutFingerDots();
    repaint();
}

void ChordSelector::onRootClicked (SelectorButton& button)
{
    // The button has already toggled when the handler runs, so an unselected state here means that
    // the lit button was clicked.
    if (! button.isSelected())
    {
        button.setSelected (true);   // a root is always chosen
        return;
    }
    const int i = button.getIndex();
    // Needs the old root, so it runs before the assignment. Example: with root 0 and bass 7, a
    // click on 4 switches off root 0 and bass 7, then makes both root and bass 4.
    rootButtons[(size_t) editedChord.root]->setSelected (editedChord.root == i);
    editedChord.root = i;
    bassButtons[(size_t) juce::jlimit (0, 11, editedChord.bass)]->setSelected (false);
    editedChord.bass = editedChord.root;
    bassButtons[(size_t) editedChord.bass]->setSelected (true);
    leaveUserPosition();
    revoice();
}

void ChordSelector::onTypeClicked (SelectorButton& button)
{
    if (! button.isSelected())
    {
        button.setSelected (true);
        return;
    }
    const int i = button.getIndex();
    if (juce::isPositiveAndBelow (editedChord.triadIndex, (int) typeButtons.size()) && editedChord.triadIndex != i)
        typeButtons[(size_t) editedChord.triadIndex]->setSelected (false);
    editedChord.triadIndex = i;
    // The rules run before the type lookup because they may clear indices it reads. Example: going
    // from triad 0 with extension 1 and alteration 6 to triad 3 clears both, as triad 3 allows
    // extension 0 alone and no alteration.
    applyTypeRules();
    updateChordType();
}

void ChordSelector::onExtensionClicked (SelectorButton& button)
{
    const int i = button.getIndex();
    if (juce::isPositiveAndBelow (editedChord.extensionIndex, 4) && editedChord.extensionIndex != i)
        extensionButtons[(size_t) editedChord.extensionIndex]->setSelected (false);
    // Unlike root and type, an extension may be switched off by a second click. The alteration
    // rules depend on it and come next: on triad 0, going from extension 1 to 0 clears alteration
    // 6.
    editedChord.extensionIndex = button.isSelected() ? i : noExtension;
    applyAlterationRules();
    updateChordType();
}

void ChordSelector::onAlterationClicked (SelectorButton& button)
{
    const int i = button.getIndex();
    if (juce::isPositiveAndBelow (editedChord.alterationIndex, 8) && editedChord.alterationIndex != i)
        alterationButtons[(size_t) editedChord.alterationIndex]->setSelected (false);
    // No rules need to run here, since an alteration the current triad and extension rule out has
    // its button disabled.
    editedChord.alterationIndex = button.isSelected() ? i : noAlteration;
    updateChordType();
}

void ChordSelector::onBassClicked (SelectorButton& button)
{
    const int oldBass = editedChord.bass;
    if (juce::isPositiveAndBelow (oldBass, 12))
        bassButtons[(size_t) oldBass]->setSelected (false);
    // Switching the lit bass off falls back to the root. Example: with root 0 and bass 7, a second
    // click on 7 gives bass 0.
    const int newBass = button.isSelected() ? button.getIndex() : editedChord.root;
    // Clear first, then light: when the clicked button is the new bass, the second call lights it
    // again. Both precede the early return, so clicking the lit root note leaves it lit.
    button.setSelected (false);
    bassButtons[(size_t) newBass]->setSelected (true);
    if (newBass == oldBass)
        return;

    editedChord.bass = newBass;
    // A bass other than the root takes the chord out of the table positions, so their three
    // buttons go dark.
    if (newBass != editedChord.root)
    {
        editedChord.voicingMode = userPosition;
        for (int p = 0; p < 3; ++p)
            positionButtons[(size_t) p]->setSelected (false);
    }
    else if (editedChord.voicingMode == userPosition)
    {
        // Back on the root, the chord returns to the first table position. A table position picked
        // while the bass differed is kept, as the mode is then no longer the user position.
        editedChord.voicingMode = 0;
        lightOnly (positionButtons, 0);
    }
    revoice();
}

void ChordSelector::onPositionClicked (SelectorButton& button)
{
    const int i = button.getIndex();
    if (! button.isSelected())
    {
        button.setSelected (true);
        return;
    }
    if (editedChord.triadIndex == userTypeRow)
    {
        button.setSelected (false);   // explicit shapes have no table positions
        return;
    }
    // The user position has no lit button to switch off, hence the limit of 3.
    if (juce::isPositiveAndBelow (editedChord.voicingMode, 3) && editedChord.voicingMode != i)
        positionButtons[(size_t) editedChord.voicingMode]->setSelected (false);
    editedChord.voicingMode = i;
    revoice();
}

void ChordSelector::updateChordType()
{
    // Type and position are both settled before revoice, so the voicing is computed once from
    // their final values.
    editedChord.type = chordTypeFor (editedChord.triadIndex, editedChord.extensionIndex, editedChord.alterationIndex);
    leaveUserPosition();
    revoice();
}

void ChordSelector::leaveUserPosition()
{
    // A user triad keeps the user position, having no table shape to return to; other triads go to
    // the first position.
    if (editedChord.triadIndex != userTypeRow && editedChord.voicingMode == userPosition)
    {
        editedChord.voicingMode = 0;
        lightOnly (positionButtons, 0);
    }
}

//==============================================================================
void ChordSelector::restrictRow (ButtonRow& row, std::initializer_list<int> allowed, std::int32_t& value, int none)
{
    // Limits a row and keeps its value consistent: a value outside the list has its button
    // switched off and becomes none. Example: allowed { 0 } with value 2 leaves button 0 enabled,
    // button 2 dark and the value none.
    for (auto& b : row)
        b->setEnabled (isAllowed (allowed, b->getIndex()));
    if (value != none && ! isAllowed (allowed, value))
    {
        if (juce::isPositiveAndBelow (value, (int) row.size()))
            row[(size_t) value]->setSelected (false);
        value = none;
    }
}

// The extension row is restricted first, because applyAlterationRules chooses its list by the
// extension that remains. Triads from 3 up allow no alteration whatever the extension, so they
// bypass it.
void ChordSelector::applyTypeRules()
{
    auto& c = editedChord;
    switch (c.triadIndex)
    {
        case 0: case 1:
            restrictRow (extensionButtons, { 0, 1, 2, 3 }, c.extensionIndex, noExtension);
            applyAlterationRules();
            break;
        case 2:
            restrictRow (extensionButtons, { 0 }, c.extensionIndex, noExtension);
            applyAlterationRules();
            break;
        case 3: case 4: case 5:
            restrictRow (extensionButtons, { 0 }, c.extensionIndex, noExtension);
            restrictRow (alterationButtons, {}, c.alterationIndex, noAlteration);
            break;
        default:
            restrictRow (extensionButtons, {}, c.extensionIndex, noExtension);
            restrictRow (alterationButtons, {}, c.alterationIndex, noAlteration);
            break;
    }
}

void ChordSelector::applyAlterationRules()
{
    auto& c = editedChord;
    auto& alt = c.alterationIndex;
    const int t = c.triadIndex;
    switch (c.extensionIndex)
    {
        case 0:   // "7"
            if (t == 0)       restrictRow (alterationButtons, { 0, 1, 2, 3, 5, 7 }, alt, noAlteration);
            else if (t == 1)  restrictRow (alterationButtons, { 0, 2, 4, 5 }, alt, noAlteration);
            else              restrictRow (alterationButtons, {}, alt, noAlteration);
            break;
        case 1:   // "Maj7"
            if (t == 0)       restrictRow (alterationButtons, { 0, 2, 6, 7 }, alt, noAlteration);
            else              restrictRow (alterationButtons, {}, alt, noAlteration);
            break;
        case 2:   // "add9"
            // Triad 2 needs no list here: applyTypeRules allows it extension 0 alone, so extension
            // 2 has been cleared by then.
            if (t == 0 || t == 1) restrictRow (alterationButtons, { 5 }, alt, noAlteration);
            else if (t != 2)      restrictRow (alterationButtons, {}, alt, noAlteration);
            break;
        case 3:   // "6"
            if (t == 0)       restrictRow (alterationButtons, { 2, 5 }, alt, noAlteration);
            else              restrictRow (alterationButtons, {}, alt, noAlteration);
            break;
        default:  // none
            // Example: triad 1 with extension 0 may hold alteration 2; switching the extension off
            // leaves 5 as the one choice, so 2 is cleared.
            if (t <= 2)       restrictRow (alterationButtons, { 5 }, alt, noAlteration);
            else              restrictRow (alterationButtons, {}, alt, noAlteration);
            break;
    }
}

void ChordSelector::syncButtonsFromChord()
{
    // Runs before the lights are set, since it may clear an extension or alteration that would
    // otherwise be lit on a disabled button. It changes those indices but not the type or frets,
    // so loading a chord does not re-voice it.
    applyTypeRules();
    lightOnly (rootButtons, editedChord.root);
    lightOnly (typeButtons, editedChord.triadIndex);
    lightOnly (extensionButtons, editedChord.extensionIndex);
    lightOnly (alterationButtons, editedChord.alterationIndex);
    lightOnly (bassButtons, editedChord.bass);
    // A user triad lights no position.
    lightOnly (positionButtons, editedChord.triadIndex == userTypeRow ? -1 : editedChord.voicingMode);
}

//==============================================================================
void ChordSelector::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != chordMap.get())
        return;
    // No revoice here: the frets stay as they were set on the diagram.
    editedChord.copyFrom (chordMap->getChord());
    editedChord.updateNotes();
    syncButtonsFromChord();
    repaint();
}

void ChordSelector::showHoveredPosition (int string, int fret, int note)
{
    noteLabel->setPosition (string, fret, note);
}

void ChordSelector::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    // The viewport takes whole pixels, so the fraction is dropped: 12.7 scrolls to 12.
    if (bar == chordMapScrollBar.get())
        chordMapViewport->setViewPositionXOnly ((int) start);
}

void ChordSelector::buttonClicked (juce::Button* button)
{
    // A callback may delete the picker; the safe pointer then turns null and the final setVisible
    // is skipped.
    juce::Component::SafePointer<ChordSelector> safe (this);
    if (button == transposeButton.get())
    {
        // The callback gets the block, and edits made in the picker are not applied first.
        if (onChordTranspose)
            onChordTranspose (chordBlock);
    }
    else if (button == okButton.get())
    {
        if (isChordChanged() && onChordChange)
            onChordChange (chordBlock);
    }
    else if (button != cancelButton.get())
        return;
    if (safe != nullptr)
        setVisible (false);
}

bool ChordSelector::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Keys go through the buttons, so they take the same path as mouse clicks. triggerClick is
        // asynchronous: the picker hides after this method has returned.
        cancelButton->triggerClick();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        okButton->triggerClick();
        return true;
    }
    return false;
}

//==============================================================================
void ChordSelector::resized()
{
    auto place = [] (ButtonRow& row, int x)
    {
        for (auto& b : row)
            b->setBounds (x, rowTop + rowStep * b->getIndex(), buttonWidth, buttonHeight);
    };
    place (rootButtons, columnX[0]);
    place (typeButtons, columnX[1]);
    place (extensionButtons, columnX[2]);
    place (alterationButtons, columnX[3]);
    place (bassButtons, columnX[4]);
    for (auto& b : positionButtons)
        b->setBounds (245 + 25 * b->getIndex(), 37, 20, 20);

    playButton->setBounds (320, 37, 20, 20);
    noteLabel->setBounds (37, 37, 120, 20);
    chordMapViewport->setBounds (mapX, mapY, mapWidth, chordMap->getHeight());
    // The diagram overlaps the label's last rows: its text keeps to the rows above.
    noteLabel->setUncoveredHeight (mapY - noteLabel->getY());
    chordMapScrollBar->setBounds (mapX, 136, mapWidth, 5);
    // The limits come before the current range, which is clipped to them. For a diagram 1000 wide,
    // the 303 visible pixels can start at 697 at most. The synchronous notification lets
    // scrollBarMoved bring the viewport along.
    chordMapScrollBar->setRangeLimits (0.0, (double) chordMap->getWidth(), juce::dontSendNotification);
    chordMapScrollBar->setCurrentRange (chordMapScrollBar->getCurrentRangeStart(), (double) mapWidth, juce::sendNotificationSync);

    transposeButton->setBounds (43, 473, 90, 20);
    okButton->setBounds (transposeButton->getRight() + 10, 473, 90, 20);
    cancelButton->setBounds (okButton->getRight() + 10, 473, 90, 20);
}

void ChordSelector::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The 20-pixel margin leaves room for the shadow; a component smaller than 40 gives an empty
    // rectangle, not a negative one.
    const juce::Rectangle<int> inner (20, 20, w > 40 ? w - 40 : 0, h > 40 ? h - 40 : 0);
    shadow.drawForRectangle (g, inner);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRoundedRectangle (inner.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff787878));
    // The 2-pixel line is centred on 21 and covers 20 to 22, so it stays inside the filled body.
    g.drawRoundedRectangle (21.0f, 21.0f, (float) juce::jmax (0, w - 42), (float) juce::jmax (0, h - 42), 6.0f, 2.0f);

    g.setColour (juce::Colours::white);
    g.setFont (headingFont());
    for (int i = 0; i < 5; ++i)
        g.drawText (juce::translate (chordSelectorIds[(size_t) i]), 32 + 63 * i, 154, 60, 20, juce::Justification::centred, true);

    paintChordText (g);
}

void ChordSelector::paintChordText (juce::Graphics& g)
{
    juce::StringArray notes;
    // A negative fret marks a string that does not sound and is left out. Otherwise the note is
    // the open pitch plus the fret: 40 and 3 give 43.
    for (int s = 0; s < 6; ++s)
        if (editedChord.frets[(size_t) s] >= 0)
            notes.add (midiNoteName (riffer.getOpenStringPitch (s) + editedChord.frets[(size_t) s]));

    g.setColour (juce::Colours::white);
    g.setFont (dinFont (14.0f));
    // The three middle columns end above rows 10 and 11, so the name and the notes fit there,
    // between the root and bass buttons.
    g.drawText (notes.joinIntoString (" "), 112, rootButtons[11]->getY(), 152, 25, juce::Justification::centred, true);
    g.setFont (dinFont (22.0f));
    g.drawText (editedChord.getName(), 112, rootButtons[10]->getY(), 152, 25, juce::Justification::centred, true);
}

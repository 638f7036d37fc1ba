#pragma once

#include "widgets/VTChordMap.h"
#include "riff/VTRiff.h"
#include "riffeditor/frame/ChordNoteLabel.h"
#include "riffeditor/frame/PlayButton.h"
#include "riffeditor/frame/SelectorButton.h"
#include "widgets/DraggableComponent.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/VTViewport.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VTRiffer;

/** The chord picker: a floating 376 x 530 panel that edits a copy of one chord block's chord.
    Five rows of option buttons (root, chord type, extension, alteration, bass), the voicing
    positions "1" "2" "3" and a fret diagram build the chord; row rules enable only options
    that together name a known chord type, and clear a choice that became impossible. The
    play button auditions the edited chord. Transpose and OK hand the block to the owner's
    callbacks (which write the chord back as one undoable step), Cancel discards the edit;
    Return and Escape act as OK and Cancel. The panel can be dragged by its background.

    The picker hides itself when closed; the owner destroys it. Message thread only. */
class ChordSelector : public DraggableComponent,
                      public juce::ScrollBar::Listener,
                      public juce::Button::Listener,
                      public juce::ChangeListener
{
public:
    using BlockCallback = std::function<void (ChordBlockPtr)>;

    static constexpr int pickerWidth = 376, pickerHeight = 530;
    static constexpr int userTypeRow = 8;
    static constexpr int userPosition = 3;
    static constexpr int noExtension = 5, noAlteration = 9;

    ChordSelector (VTRiffer& riffer, ChordBlockPtr block, BlockCallback onChordChange, BlockCallback onChordTranspose);
    ~ChordSelector() override;

    /** Edits another block (unsaved edits of the previous one are dropped). */
    void setChordBlock (ChordBlockPtr block);
    /** Takes the block's chord again and shows it. */
    void refreshFromBlock();
    /** Whether the edited chord differs from the block's in root, bass, position or frets. */
    bool isChordChanged() const;

    const ChordBlockPtr& getChordBlock() const noexcept { return chordBlock; }
    const GuitarChord& getChord() const noexcept { return editedChord; }
    int getRoot() const noexcept { return editedChord.root; }
    int getType() const noexcept { return editedChord.type; }
    int getBass() const noexcept { return editedChord.bass; }
    int getBlockRoot() const noexcept;
    int getBlockType() const noexcept;
    int getBlockBass() const noexcept;

    /** The chord type code of a (chord-type row, extension, alteration) choice: the first
        matching row of the table, 41 for the "user" row or when nothing matches. */
    static int chordTypeFor (int typeRow, int extension, int alteration) noexcept;

    enum Row { rootRow, typeRow, extensionRow, alterationRow, bassRow, positionRow };
    SelectorButton& getButton (Row row, int index) const;
    int getNumButtons (Row row) const noexcept;
    VTChordMap& getChordMap() noexcept { return *chordMap; }
    Chord::NoteLabel& getNoteLabel() noexcept { return *noteLabel; }
    PlayButton& getPlayButton() noexcept { return *playButton; }
    FXClickTextButton& getTransposeButton() noexcept { return *transposeButton; }
    FXClickTextButton& getOkButton() noexcept { return *okButton; }
    FXClickTextButton& getCancelButton() noexcept { return *cancelButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;

    /** Every live picker (message thread), for closeChordSelectorFor. */
    static const std::vector<ChordSelector*>& getLivePickers();

private:
    using ButtonRow = std::vector<std::unique_ptr<SelectorButton>>;

    void onRootClicked (SelectorButton&);
    void onTypeClicked (SelectorButton&);
    void onExtensionClicked (SelectorButton&);
    void onAlterationClicked (SelectorButton&);
    void onBassClicked (SelectorButton&);
    void onPositionClicked (SelectorButton&);

    void updateChordType();
    void leaveUserPosition();
    void revoice();
    void applyTypeRules();
    void applyAlterationRules();
    /** Disables the row, enables the allowed buttons; a value neither allowed nor none is
        unlit and becomes none. */
    void restrictRow (ButtonRow& row, std::initializer_list<int> allowed, std::int32_t& value, int none);
    void syncButtonsFromChord();
    void showHoveredPosition (int string, int fret, int note);
    void lightOnly (ButtonRow& row, int index);
    ButtonRow& rowOf (Row row);
    const ButtonRow& rowOf (Row row) const;
    void paintChordText (juce::Graphics&);

    VTRiffer& riffer;
    ChordBlockPtr chordBlock;
    juce::DropShadow shadow { juce::Colours::black, 20, {} };
    BlockCallback onChordChange, onChordTranspose;
    GuitarChord editedChord;
    std::unique_ptr<VTChordMap> chordMap;
    std::unique_ptr<ChordMapScrollBar> chordMapScrollBar;
    std::unique_ptr<VTViewport> chordMapViewport;
    std::unique_ptr<PlayButton> playButton;
    ButtonRow positionButtons;
    std::unique_ptr<Chord::NoteLabel> noteLabel;
    ButtonRow rootButtons, typeButtons, extensionButtons, alterationButtons, bassButtons;
    std::unique_ptr<FXClickTextButton> transposeButton, okButton, cancelButton;
};

/** Hides the visible picker that edits this very block, if any: called before a block
    leaves the riff (delete, move, undo). */
void closeChordSelectorFor (const ChordBlockPtr& block);

#pragma once

#include "widgets/PageCaption.h"

#include "editor/StrumChordButtons.h"
#include "widgets/VTChordMap.h"
#include "editor/VTStrumSEQMap.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/VTChordFileSaveWindowV1.h"
#include "presetui/VTSEQPatternSaveWindowV1.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXComboBox.h"
#include "widgets/FXLabel.h"
#include "widgets/VTExportClickButton.h"
#include "widgets/VTMIDIClickButton.h"
#include "widgets/VTPopUpClickButton.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTTextSlider.h"

#include <memory>

class VTPluginExtAPI;
class VQGParameterList;
class VGLocalPluginController;
class VTSequencer;
class Vgk2AudioProcessorEditor;

/** The strummer page (1280 x 310): the strummer's timing, release and humanise controls on
    the left; the chord section in the middle (24 chord slots on two pages or, in detect mode,
    the recognised chord, with the chord map above); the strum step sequencer on the right
    (note-preview keys, the pattern grid, eight pattern slots, play, sync, tempo, swing,
    quantize and time signature, pattern files, MIDI export by drag and the information
    lines).

    Bound controls write their parameters through the processor (VGStrumPanelV2.cpp); the
    chord section is in VGStrumPanelChords.cpp and the sequencer section in
    VGStrumPanelSequencer.cpp. Play posts a sequencer start or stop to the plug-in
    controller, which the audio thread turns into "S-SEQ Play Tog"; the note-preview keys
    post note-on and note-off messages. Chord-map edits are stored through the parameter
    list (`storeEditedChord`), and tempo changes reach the sequencer through the list's
    retime: the page writes no audio-thread field itself.

    Message thread only. The editor builds it the first time the strummer page is shown and
    calls `updatePatternInfo` (update flag 19), `repaintGrid` (5) and `followHostTempo` (0).
*/
class VGStrumPanelV2 : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::ComboBox::Listener,
                       public juce::ScrollBar::Listener
{
public:
    static constexpr int numChordSlots = 24;
    static constexpr int numPatternSlots = 8;
    static constexpr int numNoteIcons = 14;

    /** `openStringNotes`: six MIDI notes, lowest string first (the parameter list's copy for
        the message thread). The editor may be null (tests, the snapshot tool): the to-riff
        button then has no page to switch to. */
    VGStrumPanelV2 (juce::Image background, VTPluginExtAPI* processor, VQGParameterList& parameterList,
                    VGLocalPluginController* controller, Vgk2AudioProcessorEditor* editor, VTSequencer& sequencer,
                    const int* openStringNotes);
    ~VGStrumPanelV2() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    //==============================================================================
    // Refreshes (the editor's update flags and the page's own listeners).
    void updatePatternInfo();
    void repaintGrid();
    /** With sync to host on, the tempo value shows the host tempo (no notification). */
    void followHostTempo();
    void updateAdsrControls();
    void updateStrumIcons();
    void updateTempoDisplay();
    void updateChordMode();
    void updateChordPage();
    void showPatternLoadWindow();
    void showChordLoadWindow();

    /** The record the chord section shows: 24 in detect mode, else the selected slot. */
    int shownChordSlot() const;

    //==============================================================================
    // Read by tests and the snapshot tool.
    VTKnob* getKnob (int parameterIndex) const noexcept;
    VTTextSlider* getValueSlider (int parameterIndex) const noexcept;
    FXStateButton* getStrumModeToggle() const noexcept { return strumMode.get(); }
    FXStateButton* getStrumTimeMode() const noexcept { return strumTimeMode.get(); }
    FXStateButton* getAdsrSwitch() const noexcept { return adsrSwitch.get(); }
    ChordPopupIndexButton* getRootButton (int k) const noexcept { return rootButtons.element (k); }
    ChordPopupIndexButton* getTypeButton (int k) const noexcept { return typeButtons.element (k); }
    ChordPopupIndexButton* getPositionButton (int k) const noexcept { return positionButtons.element (k); }
    ChordSelectButton* getSelectButton (int k) const noexcept { return selectButtons.element (k); }
    ChordPopupIndexButton* getBassButton() const noexcept { return bassButton.get(); }
    ChordPopupIndexButton* getTrebleButton() const noexcept { return trebleButton.get(); }
    DetectBgComponent* getDetectBackground() const noexcept { return detectBackground.get(); }
    FXStateButton* getChordModeToggle() const noexcept { return chordMode.get(); }
    FXComboBox* getTransposeBox() const noexcept { return transposeBox.get(); }
    FXClickButton* getChordLoadButton() const noexcept { return chordLoad.get(); }
    FXClickButton* getChordSaveButton() const noexcept { return chordSave.get(); }
    VTIndexButton* getChordPageButton() const noexcept { return chordPage.get(); }
    VTChordMap* getChordMap() const noexcept { return chordMap.get(); }
    ChordMapScrollBar* getChordScrollBar() const noexcept { return chordScrollBar.get(); }
    VTViewport* getChordViewport() const noexcept { return chordViewport.get(); }
    VTChordFileLoadWindowV1* getChordLoadWindow() const noexcept { return chordLoadWindow.get(); }
    VTChordFileSaveWindowV1* getChordSaveWindow() const noexcept { return chordSaveWindow.get(); }

    VTStrumSEQMap* getGrid() const noexcept { return grid.get(); }
    const juce::Image& getStrumTitle() const noexcept { return strumTitle; }
    const juce::Image& getSequencerTitle() const noexcept { return sequencerTitle; }
    /** The captions the page draws itself: the envelope knob's, which names body resonance or
        mute depth as the envelope switch shows one or the other, and the strum switch's. */
    std::vector<vgk::captions::Spot> drawnCaptions() const;
    /** The slot table's column captions and the transpose box's, shown in select mode. */
    static const std::vector<vgk::captions::SheetSpot>& chordColumnCaptions();
    /** The captions of the sequencer bar's tempo and velocity values. */
    static const std::vector<vgk::captions::SheetSpot>& sequencerBarCaptions();
    VTMIDIClickButton* getNoteIcon (int k) const noexcept { return noteIcons.element (k); }
    FXLabel* getInfoLine (int k) const noexcept { return infoLines.element (k); }
    VTRadioButton* getPatternButton (int k) const noexcept { return patternButtons.element (k); }
    FXStateButton* getPlayButton() const noexcept { return playButton.get(); }
    FXStateButton* getSyncButton() const noexcept { return syncButton.get(); }
    FXClickButton* getNewButton() const noexcept { return newButton.get(); }
    VTPopUpClickButtonV1* getCopyButton() const noexcept { return copyButton.get(); }
    FXClickButton* getLoadPatternButton() const noexcept { return loadPattern.get(); }
    FXClickButton* getSavePatternButton() const noexcept { return savePattern.get(); }
    FXClickButton* getPreviousButton() const noexcept { return previousPattern.get(); }
    FXClickButton* getNextButton() const noexcept { return nextPattern.get(); }
    FXClickButton* getToRiffButton() const noexcept { return toRiff.get(); }
    VTExportClickButton* getExportButton() const noexcept { return exportButton.get(); }
    VTTextSlider* getTempoSlider() const noexcept { return tempoValue.get(); }
    VTTextSlider* getDefaultVelocitySlider() const noexcept { return defaultVelocity.get(); }
    FXComboBox* getQuantizeBox() const noexcept { return quantizeBox.get(); }
    FXComboBox* getTimeSignatureBox() const noexcept { return timeSignatureBox.get(); }
    VTSEQPatternLoadWindowV1* getPatternLoadWindow() const noexcept { return patternLoadWindow.get(); }
    VTSEQPatternSaveWindowV1* getPatternSaveWindow() const noexcept { return patternSaveWindow.get(); }

    /** The copy menu's choice (1..8 a slot, 0 dismissed), as the menu reports it. */
    void copyPatternChosen (int id);

    /** The to-riff button: appends the pattern to the riff after its last used bar, in one
        "Add Pattern" step, and shows the Riffer page. Returns the bar, or -1 when nothing was
        added (a warning says why: another time signature, no notes, no bar left). */
    int appendPatternToRiff();

private:
    // Strum section (VGStrumPanelV2.cpp)
    void buildStrumSection();
    VTKnob* addKnob (double interval, int index, const char* tooltip);
    VTTextSlider* addValue (double interval, int index, const juce::String& name, const char* tooltip, const char* suffix);
    FXStateButton* addSwitch (ComponentSlot<FXStateButton>& slot, const char* image, int index, const char* tooltip);
    FXClickButton* addClickButton (ComponentSlot<FXClickButton>& slot, const char* image, const char* tooltip);
    void setParameter (int index, float value, VTAutomationControl* source);
    bool strumButtonClicked (juce::Button*);

    // Chord section (VGStrumPanelChords.cpp)
    void buildChordSection();
    void buildChordSlot (int k);
    void layoutChordSection();
    bool chordButtonClicked (juce::Button*);
    bool chordChangeMessage (juce::ChangeBroadcaster*);
    void chordSlotPopupChanged (VTIndexButton*);
    void chordPopupChanged (VTIndexButton*);
    void chordMapEdited();
    void saveChordBank();
    void chordBankSaved();
    int slotOfPopup (const VTIndexButton*) const;

    // Sequencer section (VGStrumPanelSequencer.cpp)
    void buildSequencerSection();
    void buildSequencerButtons();
    void buildSequencerKnobs();
    void layoutSequencerSection();
    bool sequencerButtonClicked (juce::Button*);
    bool sequencerChangeMessage (juce::ChangeBroadcaster*);
    bool sequencerSliderChanged (juce::Slider*);
    void postSequencerPlay (bool on);
    void newPattern();
    void openPatternSaveWindow();
    void patternSaved();
    void setPatternTempo (int bpm);
    double hostTempo() const;
    bool syncedToHost() const;
    void patternEdited();
    void warn (const juce::String& messageKey);

    juce::Image backgroundImage, gridImage;
    // The captions of the strum knobs and of the sequencer's knobs, in the interface language
    // of the page's construction.
    juce::Image strumTitle, sequencerTitle;
    VTPluginExtAPI* processor;
    VQGParameterList& parameterList;
    VGLocalPluginController* controller;
    Vgk2AudioProcessorEditor* editor;
    VTSequencer& sequencer;
    const int* openStringNotes;
    juce::Font valueFont, infoFont;

    // Strum section
    ComponentSlot<FXStateButton> strumMode, strumTimeMode, adsrSwitch;
    ComponentSlotArray<VTKnob, 7> knobs;
    ComponentSlotArray<VTTextSlider, 7> values;

    // Chord section
    VTRadioGroup chordGroup;
    ComponentSlotArray<ChordPopupIndexButton, numChordSlots + 1> rootButtons, typeButtons, positionButtons;
    ComponentSlotArray<ChordSelectButton, numChordSlots> selectButtons;
    ComponentSlot<ChordPopupIndexButton> bassButton, trebleButton;
    ComponentSlot<DetectBgComponent> detectBackground;
    ComponentSlot<FXStateButton> chordMode;
    ComponentSlot<FXComboBox> transposeBox;
    ComponentSlot<FXClickButton> chordLoad, chordSave;
    ComponentSlot<ChordPageButton> chordPage;
    std::unique_ptr<VTChordMap> chordMap;
    std::unique_ptr<ChordMapScrollBar> chordScrollBar;
    ComponentSlot<VTViewport> chordViewport;

    // Sequencer section
    VTRadioGroup patternGroup;
    ComponentSlotArray<FXLabel, 4> infoLines;
    ComponentSlotArray<VTMIDIClickButton, numNoteIcons> noteIcons;
    ComponentSlot<VTStrumSEQMap> grid;
    juce::StringArray copyItems;
    ComponentSlot<VTPopUpClickButtonV1> copyButton;
    ComponentSlot<FXClickButton> newButton, loadPattern, savePattern, toRiff, previousPattern, nextPattern;
    ComponentSlot<VTTextSlider> defaultVelocity, tempoValue, swingValue;
    ComponentSlot<FXStateButton> syncButton, playButton;
    ComponentSlot<juce::ImageComponent> tempoIcon, insertIcon;
    ComponentSlot<VTExportClickButton> exportButton;
    ComponentSlotArray<VTRadioButton, numPatternSlots> patternButtons;
    ComponentSlot<VTKnob> swingKnob, quantizeKnob, timeSignatureKnob;
    ComponentSlot<FXComboBox> quantizeBox, timeSignatureBox;

    // Windows: the load windows live with the page, a save window until the next save.
    ComponentSlot<VTSEQPatternLoadWindowV1> patternLoadWindow;
    ComponentSlot<VTChordFileLoadWindowV1> chordLoadWindow;
    ComponentSlot<VTSEQPatternSaveWindowV1> patternSaveWindow;
    ComponentSlot<VTChordFileSaveWindowV1> chordSaveWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VGStrumPanelV2)
};

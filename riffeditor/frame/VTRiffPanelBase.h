#pragma once

#include "fxui/VTLabel.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/VTRiffSaveWindowV1.h"
#include "riffeditor/frame/NotePositionEditor.h"
#include "riffeditor/frame/RiffViewer.h"
#include "riffeditor/frame/TimeSignatureLabel.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/RowTextSlider.h"
#include "widgets/VTExportClickButton.h"
#include "widgets/VTPopUpClickButton.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTTextSlider.h"
#include "widgets/VTViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class InstrumentBody;
class VGLocalPluginController;
class VQGParameterList;
class VQGRiffer;
class VTPluginExtAPI;
class VTRiffPanel;

/** The Riffer page's controls and their behaviour: the property row (info text, note, strum
    and controller-point controls), the riff viewer, the bottom bar (file menu, riff
    browsing, edit tools, feedback, insert velocity, quantize, transport, sync, tempo,
    metronome, time signature, snap, grid) and the bar-count slider, key box and riff load
    window. The page is the listener of its own controls; the subclass VTRiffPanel adds the
    view buttons, the layout, the paint, the keys and what the property row shows.

    The behaviour is split by concern: construction and wiring (VTRiffPanelBase.cpp), the
    toolbar, transport and grid (VTRiffPanelActions.cpp), riff files (VTRiffPanelFiles.cpp),
    the refreshes and the undoable apply callbacks (VTRiffPanelRefresh.cpp), and the
    property row's edits (VTRiffPanelProperties.cpp).

    Bound controls set their parameters through the processor with themselves as the source.
    Message boxes and file choosers are asynchronous and go through the preset windows' one
    seam (vgk::presetui::showAlert, launchChooser); every continuation checks that the page
    still exists. Message thread only. */
class VTRiffPanelBase : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public juce::ActionListener,
                        public juce::ComboBox::Listener,
                        public juce::AsyncUpdater
{
public:
    static constexpr int numTools = 7;
    static constexpr int toolRadioGroup = 30;
    /** Tool numbers of the seven tool buttons. */
    static constexpr int toolOfButton[numTools] = { 0, 2, 3, 4, 7, 8, 9 };

    VTRiffPanelBase (VQGRiffer& riffer, VTPluginExtAPI* processor, VQGParameterList& parameterList,
                     VGLocalPluginController* pluginController);
    ~VTRiffPanelBase() override;

    void modifierKeysChanged (const juce::ModifierKeys&) override;

    virtual void updateSelectionControls (bool notesMode, bool noRecurse) = 0;
    virtual void updateInfoText() = 0;
    virtual int getToolIdForButton (int index) const = 0;
    virtual void updateToolButtons() = 0;

    RiffViewer* getRiffViewer() const noexcept { return riffViewer.get(); }

    // ----- listeners (VTRiffPanelActions.cpp) ---------------------------------------------------
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;
    void handleAsyncUpdate() override;

    /** The key question's answer (the page may be gone: it is looked up again). */
    static void applyKeyChange (VTPluginExtAPI* processor, VQGRiffer& riffer, int newKey, bool transpose);

    // ----- riff files (VTRiffPanelFiles.cpp) ----------------------------------------------------
    void handleFileMenu (int itemId);
    void newRiffWithUnsavedCheck();
    void importMidiWithUnsavedCheck();
    void loadRiffWithUnsavedCheck (const juce::MidiFile* midi, const juce::String& path);
    void loadRiffFileWithUnsavedCheck (const juce::String& path);
    void loadRiffFile (const juce::String& path);
    void showRiffLoadWindow();
    void stepRiffFile (bool next);
    /** Exports the riff (0 MIDI, 1 WAV) and puts the file at `target`: written beside it and
        renamed over it, so a failed export leaves the target as it was. */
    bool exportTo (int kind, const juce::File& target);

    // ----- refresh and apply callbacks (VTRiffPanelRefresh.cpp) ---------------------------------
    void updateTempoControls();
    /** The page of the processor's open editor, or null. */
    static VTRiffPanel* findOpenPage (VTPluginExtAPI* processor);
    std::function<void (float)> makeTempoApply() const;
    std::function<void (int, int)> makeTimeSignatureApply() const;
    std::function<void (int)> makeKeyApply() const;
    std::function<void (bool)> makeSyncApply() const;
    /** A metre text typed into the time-signature label. */
    void timeSignatureEntered (const juce::String& text);
    /** The metres the riff accepts: denominators 2..128 that divide a whole note's 1920 ticks,
        numerators 1..32. */
    static bool isAcceptedTimeSignature (int numerator, int denominator);

    // ----- property row (VTRiffPanelProperties.cpp) ---------------------------------------------
    void hideControllerControls();
    void hidePropertyControls();
    void updateArticulationEnablement();
    int noteBeginEdited (int tick);
    int noteEndEdited (int tick);
    int ccPositionEdited (int tick);
    void ccCurveChanged();
    /** The natural-harmonic strings of a pitch index (first, second; -1 none). */
    static std::pair<int, int> harmonicStringsOf (int pitchIndex);
    /** True when (string, fret) is listed for a harmonic of exactly that pitch. */
    static bool isNaturalHarmonicPosition (int pitch, int string, int fret);

    // ----- controls, for the subclass and tests --------------------------------------------------
    VTLabel* getInfoLabel() const noexcept { return infoLabel.get(); }
    FXStateButton* getToolButton (int index) const noexcept { return index >= 0 && index < numTools ? toolBtns[(size_t) index].get() : nullptr; }
    bool isPlayingFlag() const noexcept { return playing; }
    bool isAutoScroll() const noexcept { return autoScroll; }
    InstrumentBody* getInstrumentBody() const noexcept { return instrumentBody.get(); }
    VTRiffLoadWindowV1* getRiffLoadWindow() const noexcept { return riffLoadWindow.get(); }
    VTRiffSaveWindowV1* getRiffSaveWindow() const noexcept { return riffSaveWindow.get(); }
    VQGRiffer& getRiffer() noexcept { return riffer; }

    // The controls by name (tests and the snapshot tool read them).
    std::unique_ptr<InstrumentBody> instrumentBody;
    std::unique_ptr<RiffViewer> riffViewer;
    std::unique_ptr<VTLabel> infoLabel;
    juce::Font infoFont { 18.0f };   ///< the info line's face in this language, for Latin text
    std::unique_ptr<VTSimpleImageComponent> stringIcon;
    std::unique_ptr<VTSimpleComboBox> stringBox;
    std::unique_ptr<VTSimpleImageComponent> pitchIcon;
    std::unique_ptr<VTSimpleCustomComboBox> pitchBox;
    std::unique_ptr<VTSimpleImageComponent> velocityIcon;
    std::unique_ptr<VTTextSlider> velocitySlider;
    std::unique_ptr<VTSimpleImageComponent> offVelocityIcon;
    std::unique_ptr<VTTextSlider> offVelocitySlider;
    std::unique_ptr<VTSimpleCustomComboBox> articulationBox, fxTypeBox, releaseTypeBox, legatoTypeBox, strumTypeBox;
    std::unique_ptr<VTSimpleStateButton> strumReleaseBtn;
    std::unique_ptr<VTSimpleImageComponent> velGradientIcon;
    std::unique_ptr<VTTextSlider> strumVelGradientSlider;
    std::unique_ptr<VTSimpleImageComponent> strumTimeIcon;
    std::unique_ptr<VTTextSlider> strumTimeSlider;
    std::unique_ptr<VTExportClickButton> exportBtn;
    std::unique_ptr<VTPopUpClickButtonV1> fileBtn;
    std::unique_ptr<FXClickButton> prevRiffBtn, nextRiffBtn;
    std::array<std::unique_ptr<FXStateButton>, numTools> toolBtns;
    std::array<bool, numTools> toolExists {};
    std::unique_ptr<FXStateButton> feedbackBtn, metronomeBtn, snapBtn;
    std::unique_ptr<VTSimpleImageComponent> insertVelIcon;
    std::unique_ptr<VTTextSlider> insertVelSlider;
    std::unique_ptr<FXClickButton> quantizeVelBtn, firstBarBtn;
    std::unique_ptr<FXStateButton> playBtn, syncBtn, hostSyncBtn;
    std::unique_ptr<VTTextSlider> tempoSlider;
    std::unique_ptr<TimeSignatureLabel> timeSigLabel;
    std::unique_ptr<VTSimpleCustomComboBox> quantizeBox;
    std::unique_ptr<FXClickButton> quantizeOnBtn, quantizeOffBtn;
    std::unique_ptr<FXStateButton> loopBtn;
    std::unique_ptr<VTSimpleImageComponent> noteOnIcon, noteOffIcon;
    std::unique_ptr<NotePositionEditor> noteBeginEditor, noteEndEditor, ccPositionEditor;
    std::unique_ptr<VTSimpleComboBox> ccLaneBox;
    std::unique_ptr<VTSimpleCustomComboBox> ccCurveBox;
    std::unique_ptr<RowTextSlider> ccValueSlider;
    std::unique_ptr<RowTextSlider> measuresSlider;
    std::unique_ptr<VTSimpleCustomComboBox> keyBox;
    std::unique_ptr<VTRiffLoadWindowV1> riffLoadWindow;
    ComponentSlot<VTRiffSaveWindowV1> riffSaveWindow;

protected:
    /** The auto-scroll flag changed elsewhere: the subclass shows it on its button. */
    virtual void autoScrollChanged() {}
    /** Fills the articulation box with the six articulations (ids 1..6), or those of a strum
        (without the natural harmonic, id = articulation + 1). */
    void fillArticulations (bool forStrum);
    juce::String riffFolderFile() const;
    void setParameter (int index, float value, VTAutomationControl* source);
    float parameterValue (int index) const;
    /** The options page's info-bar feedback flag: the property row auditions by it. */
    bool infoBarFeedbackOption() const;
    /** The info-bar option and the feedback button together. */
    bool feedbackOn() const;

    VQGRiffer& riffer;
    VTPluginExtAPI* processor;
    VQGParameterList& parameterList;
    VGLocalPluginController* pluginController;
    bool playing = false;
    bool autoScroll = true;
    RiffAutoScrollSwitch autoScrollLink;
    std::function<void (int)> measuresChanged;
    std::unique_ptr<juce::FileChooser> importChooser, exportChooser;
    juce::String pendingImportPath;
    std::unique_ptr<juce::PopupMenu> fileMenu;

private:
    void buildPropertyRow();
    void buildBottomBar();
    void buildTransport();
    void buildPositionRow();
    template <typename Button>
    Button* addButton (std::unique_ptr<Button>& holder, const char* image, const char* tooltip, int parameterIndex);
    FXClickButton* addClick (std::unique_ptr<FXClickButton>& holder, const char* image, const char* tooltip);
    VTSimpleImageComponent* addIcon (std::unique_ptr<VTSimpleImageComponent>& holder, const char* image, bool visible);
    VTSimpleCustomComboBox* addCustomBox (std::unique_ptr<VTSimpleCustomComboBox>& holder, const char* tooltip,
                                          std::initializer_list<const char*> translatedItems, bool visible);
    VTTextSlider* addTextSlider (std::unique_ptr<VTTextSlider>& holder, const char* tooltip, double minimum,
                                 double maximum, double interval, bool visible);
    void buildFileMenu();

    // actions (VTRiffPanelActions.cpp)
    bool toolButtonClicked (juce::Button*);
    void playClicked();
    void loopClicked();
    void syncClicked();
    void quantizeVelocityClicked();
    void gridChosen();
    void keyChosen();
    void sliderEnded (juce::Slider*);

    // properties (VTRiffPanelProperties.cpp)
    bool propertyBoxChanged (juce::ComboBox*);
    bool propertySliderStarted (juce::Slider*);
    bool propertySliderChanged (juce::Slider*);
    bool propertySliderEnded (juce::Slider*);
    void stringChosen();
    void articulationChosen();
    void strumReleaseClicked();
    void auditionEarliestStrum();
    void relink (TickRange range);
};

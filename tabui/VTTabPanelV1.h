#pragma once

#include "tabui/VTTabViewer.h"
#include "widgets/CaptionSheets.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXComboBox.h"
#include "widgets/VTExportClickButton.h"
#include "widgets/VTPopUpClickButton.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTTextSlider.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VQGParameterList;
class VTPluginExtAPI;
class VTSequencer;
class VTTabPlayer;

/** What the Tab page asks of the editor that holds it. Message thread. */
class TabPageHost
{
public:
    virtual ~TabPageHost() = default;

    /** Brings the Riffer page to the front, as its menu button does. */
    virtual void switchToRiffPage() = 0;

    /** Loads `midiFile` as a new riff named `name`, asking first when the current riff holds
        unsaved edits (Cancel keeps it). */
    virtual void loadRiffWithUnsavedCheck (const juce::MidiFile& midiFile, const juce::String& name) = 0;

    /** A strum-pattern slot changed: the Strummer page shows the current pattern again. */
    virtual void refreshStrumPage() = 0;
};

/** The Tab page: the tab viewer above one row of controls for loading, transport, the track
    choice, the playback options and the conversions of the track to a MIDI file, a riff or a
    strum pattern. 1280 x 310, the controls on a row 36 above the bottom.

    Transport buttons post tab commands through the controller's event queue (only with a
    song); toggles, sliders and the track list set their parameters through the processor
    with themselves as source; the page follows parameter changes made elsewhere (host
    automation, the player stopping at the song's end) through the bound controls' change
    messages. Loads run the tab player's loader on the message thread; a failed load keeps
    the old song and shows a warning box over the page.

    The editor refreshes the page through update flags 9 (the strip follows the played beat)
    and 10 (a tab was loaded elsewhere, e.g. by a state restore).

    Threads: message thread only. It reads the player's place through the player's atomics
    and never waits for the audio thread.
*/
class VTTabPanelV1 : public juce::Component,
                     public juce::ChangeListener,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::ComboBox::Listener
{
public:
    /** The row's controls in creation order (button ids of the tests and tooltips). */
    enum Control
    {
        exportButton, loadButton, reloadButton, firstBarButton, previousMarkerButton, playToggle,
        nextMarkerButton, lastBarButton, loopToggle, hostSyncToggle, syncToggle, toRiffButton,
        toStrumButton, strumTimeFixedToggle, numButtons
    };

    /** `processor` and `sequencer` may be null (the page then writes parameters straight into
        the list and converts patterns without handing them to the sequencer); `host` may be
        null (conversion to a riff then only fills the page's MIDI file). */
    VTTabPanelV1 (juce::Image background, VTTabPlayer& tabPlayer, VTPluginExtAPI* processor,
                  VQGParameterList& parameterList, VTPluginController* controller, VTSequencer* sequencer,
                  TabPageHost* host);
    ~VTTabPanelV1() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** The captions the page draws over the row's value fields (widgets/PageCaption.h). */
    std::vector<vgk::captions::SheetSpot> captionSpots() const;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** After a load: the header, the play toggle and both conversions, the track list. */
    void refreshAfterLoad();
    /** Marks the playable tracks and selects the played one. */
    void refreshTrackList();
    /** Update flag 9: the strip's highlight follows the played beat. */
    void followPlayPosition();

    /** Load: opens the file chooser at the remembered tab folder. */
    void openLoadDialog();
    /** What the chooser does with its result (empty: cancelled). */
    void loadChosenFile (const juce::File& file);
    /** Reload: the remembered tab file again. */
    void reloadTabFile();
    /** Convert to strum: the current measure into pattern slot `slot` (0..7), then selects it. */
    void convertToStrumSlot (int slot);
    /** Convert to riff: the track into the page's MIDI file, handed to the Riffer page. */
    void convertToRiff();

    /** The folder the load dialog opens at: the remembered "TabPath", else the default tab
        folder. */
    static juce::String loadFolder();

    /** The pop-up entries of convert-to-strum ("Pattern 1" .. "Pattern 8", translated). */
    const std::array<juce::String, 8>& getPatternEntryTexts() const noexcept { return patternTexts; }

    VTTabViewer* getViewer() const noexcept { return viewer.get(); }
    juce::Button* getButton (Control c) const noexcept;
    FXComboBox* getTrackList() const noexcept { return trackList.get(); }
    VTTextSlider* getSwingSlider() const noexcept { return swing.get(); }
    VTTextSlider* getHumaniseSlider() const noexcept { return humanise.get(); }
    VTTextSlider* getVelocityProportionSlider() const noexcept { return velocityProportion.get(); }
    VTTextSlider* getStrumTimeSlider() const noexcept { return strumTimeProportion.get(); }
    VTPopUpClickButtonV1* getStrumMenuButton() const noexcept { return toStrum.get(); }
    const juce::MidiFile& getConvertedMidiFile() const noexcept { return convertedMidi; }
    juce::FileChooser* getFileChooser() const noexcept { return chooser.get(); }

private:
    void buildSliders();
    void buildButtons();
    VTTextSlider* addSlider (ComponentSlot<VTTextSlider>& slot, int index, const char* name, const char* tooltip,
                             const juce::String& suffix);
    FXClickButton* addClickButton (ComponentSlot<FXClickButton>& slot, const char* image, const char* tooltip);
    FXStateButton* addToggle (ComponentSlot<FXStateButton>& slot, const char* image, int index, const char* tooltip);
    void setParameter (int index, float value, VTAutomationControl* source);
    void postTabCommand (int type);
    void updateEnabledStates();
    void updateSyncEnabled();
    void showWarning (const juce::String& title, const juce::String& message);
    void rememberTabFile (const juce::File& file);
    bool isPlayToggleOn() const;

    VTTabPlayer& player;
    VTPluginExtAPI* processor;
    VQGParameterList& list;
    VTPluginController* controller;
    VTSequencer* sequencer;
    TabPageHost* host;

    juce::Image backgroundImage;
    std::array<juce::Image, 4> captionImages;
    std::array<juce::String, 8> patternTexts;

    ComponentSlot<VTTabViewer> viewer;
    ComponentSlot<VTTextSlider> swing, humanise;
    ComponentSlot<FXComboBox> trackList;
    ComponentSlot<VTExportClickButton> exportDrag;
    ComponentSlot<FXClickButton> load, reload, firstBar, previousMarker;
    ComponentSlot<FXStateButton> play;
    ComponentSlot<FXClickButton> nextMarker, lastBar;
    ComponentSlot<FXStateButton> loop, hostSync, sync;
    ComponentSlot<FXClickButton> toRiff;
    ComponentSlot<VTTextSlider> velocityProportion;
    ComponentSlot<VTPopUpClickButtonV1> toStrum;
    ComponentSlot<VTTextSlider> strumTimeProportion;
    ComponentSlot<FXStateButton> strumTimeFixed;

    std::unique_ptr<juce::FileChooser> chooser;
    juce::MidiFile convertedMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTTabPanelV1)
};

#pragma once

#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTTextSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VTRiffer;

/** The six riff-editor options the options page edits. They live in the parameter list (and
    its settings) and the riff editor lends them by pointer, so they outlive the page. A
    pointer left null stands for a value the page keeps for itself. */
struct RifferOptionValues
{
    bool* infoBarFeedback = nullptr;   ///< the Riffer page's info-bar feedback flag
    int* exportMode = nullptr;         ///< 0 none, 1 string assignment, 2 one channel per string
    int* noteDisplay = nullptr;        ///< index into the seven note-display keys
    int* metronomeSound = nullptr;     ///< 0..3, keys 90, 101, 102, 103
    int* metronomeVelocity = nullptr;  ///< 0..127
    int* cursorMode = nullptr;         ///< 0 back to the start after playback, 1 stay
};

/** The option values held by value, for an options page with no parameter list behind it
    (tests, the snapshot tool). */
struct RifferOptionValuesStore
{
    bool infoBarFeedback = false;
    int exportMode = 1, noteDisplay = 1, metronomeSound = 0, metronomeVelocity = 100, cursorMode = 0;

    RifferOptionValues pointers()
    {
        return { &infoBarFeedback, &exportMode, &noteDisplay, &metronomeSound, &metronomeVelocity, &cursorMode };
    }
};

/** The options page of the riff editor's right pane: six labelled controls, top to bottom
    export mode, note display, metronome sound, metronome velocity, cursor mode after playback
    and info-bar feedback.

    Each change writes the lent value and tells the riffer where it plays a part. Export mode,
    note display, cursor mode and the info-bar flag are also stored in the settings store
    (section "info" of the product's store) as texts that do not depend on the language or on
    the order of the lists: "riffExportMode" "None" / "StringAssignment" / "Channel",
    "riffNoteDisp" the untranslated display key, "riffAutoBackToStart" and
    "riffInfoBarFeedbackEnabled" "true" / "false". The metronome sound and velocity belong to
    the plug-in's state instead and are not written there. A note-display change repaints the
    map of every riff viewer among the page's parents (none when the page is shown alone).

    Message thread only. */
class RifferOptionPanel : public juce::Component,
                          public juce::Slider::Listener,
                          public juce::ComboBox::Listener
{
public:
    static constexpr int labelHeight = 28, controlHeight = 26, rowPitch = 58, firstControlY = 30;
    enum Row { exportRow, noteDisplayRow, metronomeRow, velocityRow, cursorRow, feedbackRow, numRows };

    RifferOptionPanel (VTRiffer& riffer, RifferOptionValues values);
    ~RifferOptionPanel() override;

    /** The metronome list and velocity show the stored values again (no notification): the
        frame calls it after a riff or state load changed them underneath. */
    void refreshMetronomeControls();

    VTSimpleCustomComboBox& getExportBox() noexcept { return *exportBox; }
    VTSimpleCustomComboBox& getNoteDisplayBox() noexcept { return *noteDisplayBox; }
    VTSimpleComboBox& getMetronomeBox() noexcept { return *metronomeBox; }
    VTTextSlider& getVelocitySlider() noexcept { return *velocitySlider; }
    VTSimpleCustomComboBox& getCursorBox() noexcept { return *cursorBox; }
    VTSimpleCustomComboBox& getFeedbackBox() noexcept { return *feedbackBox; }
    /** The control of a row (top to bottom). */
    juce::Component& getControl (int row) const;

    /** The settings texts, in list order. */
    static juce::String exportModeText (int index);
    static juce::String noteDisplayText (int index);

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;

private:
    std::unique_ptr<VTSimpleCustomComboBox> makeBox (std::initializer_list<const char*> itemKeys, int selectedIndex);
    void storeSetting (const char* key, const juce::String& value) const;
    void repaintViewers();

    VTRiffer& riffer;
    RifferOptionValuesStore ownValues;   // behind the pointers that were not lent
    RifferOptionValues values;
    std::unique_ptr<VTSimpleCustomComboBox> exportBox, noteDisplayBox;
    std::unique_ptr<VTSimpleComboBox> metronomeBox;
    std::unique_ptr<VTTextSlider> velocitySlider;
    std::unique_ptr<VTSimpleCustomComboBox> cursorBox, feedbackBox;
};

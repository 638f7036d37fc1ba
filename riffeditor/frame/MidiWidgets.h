#pragma once

#include "riff/VTRiff.h"
#include "riffeditor/frame/VTCircleV4.h"
#include "vocabulary/GuitarChord.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTTextSlider.h"
#include "widgets/VTViewport.h"

#include <functional>
#include <memory>

class VTRiffer;
class SortedSelectedElements;

/** The MIDI tools of the riff editor's right pane, one 136 x 620 column:

    - the dice: a chord circle (the dice chord's pitch classes) with the dice button in its
      middle, and the boxes the generation reads: root, velocity variation, note count,
      style and chord type. While the edit cursor lies in a chord block of the chord lane
      the dice follows that block: root and type boxes show its chord and are disabled, and
      the dice plays its shape unchanged. The note-count, style and velocity-variation
      choices are kept in the riffer, so they survive a rebuild of the page;
    - humanize: random offsets of up to the slider values for the selected notes' and strum
      blocks' positions (ticks) and velocities, each press a new undo step;
    - time-stretch: the whole riff by a fixed ratio, growing the riff (never shrinking it)
      so the stretched content fits; refused with nothing changed when it would not fit in
      the longest riff;
    - swing quantize: the owner quantizes the selection onto the grid with every second grid
      point moved by the swing amount.

    Message thread only (clicks, the follow timer, painting). */
class MidiWidgets : public VTViewPortContentComponent,
                    public juce::ComboBox::Listener,
                    public juce::Button::Listener,
                    public juce::Timer,
                    public juce::ChangeListener
{
public:
    static constexpr int contentWidth = 136, contentHeight = 620;
    static constexpr int initialDiceChordType = 18;   // "madd9"
    static constexpr int stretchFactorCount = 6;

    /** The stretch ratios of the factor box's items (numerator, denominator). */
    static constexpr int stretchNumerators[stretchFactorCount] { 1, 3, 2, 4, 3, 2 };
    static constexpr int stretchDenominators[stretchFactorCount] { 2, 4, 3, 3, 2, 1 };

    MidiWidgets (VTRiffer& riffer, SortedSelectedElements& selection,
                 std::function<void()> onToolApplied,
                 std::function<void (int)> onMeasuresChanged,
                 std::function<void (int)> quantizeWithSwing,
                 std::function<void()> onDiceApplied,
                 std::function<ChordBlockPtr()> chordBlockAtCursor,
                 const int* insertPosition);
    ~MidiWidgets() override;

    // ----- the tools --------------------------------------------------------------------------
    /** Follows the chord block under the cursor (or returns to the boxes' chord when there
        is none). With `onlyWhileFollowing`, nothing happens while no block was followed and
        none is found (the timer's cheap path). */
    void updateFromChordBlock (bool onlyWhileFollowing);
    /** Fills the measure under the cursor from the boxes and the dice chord (one undo step). */
    void generateDiceRiff();
    void humanize();
    /** False when nothing was stretched: no factor chosen, or the stretched content would
        end past the longest riff. */
    bool timeStretch();
    void swingQuantize();
    /** Whether stretching by factor `factorIndex` keeps every element of the riff inside
        the longest riff (256 measures). */
    static bool stretchFits (const VTRiff& riff, int ticksPerMeasure, int factorIndex);

    // ----- state the owner and the tests read --------------------------------------------------
    const GuitarChord& getDiceChord() const noexcept { return diceChord; }
    bool isFollowingBlock() const noexcept { return following; }
    const ChordBlockPtr& getFollowedBlock() const noexcept { return followedBlock; }

    VTCircleV4& getCircle() noexcept { return *circle; }
    FXClickButton& getDiceButton() noexcept { return *diceButton; }
    VTSimpleCustomComboBox& getRootBox() noexcept { return *rootBox; }
    VTSimpleCustomComboBox& getVelocityVariationBox() noexcept { return *velocityVariationBox; }
    VTSimpleCustomComboBox& getNoteCountBox() noexcept { return *noteCountBox; }
    VTSimpleCustomComboBox& getStyleBox() noexcept { return *styleBox; }
    VTSimpleCustomComboBox& getChordTypeBox() noexcept { return *chordTypeBox; }
    VTTextSlider& getTimeHumanizeSlider() noexcept { return *timeHumanizeSlider; }
    VTTextSlider& getVelocityHumanizeSlider() noexcept { return *velocityHumanizeSlider; }
    FXClickTextButton& getHumanizeButton() noexcept { return *humanizeButton; }
    VTSimpleCustomComboBox& getStretchFactorBox() noexcept { return *stretchFactorBox; }
    FXClickTextButton& getStretchButton() noexcept { return *stretchButton; }
    VTTextSlider& getGridSwingSlider() noexcept { return *gridSwingSlider; }
    FXClickTextButton& getQuantizeButton() noexcept { return *quantizeButton; }

    // ----- component --------------------------------------------------------------------------
    void paint (juce::Graphics&) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

private:
    void buildDiceControls();
    void buildToolControls();
    std::unique_ptr<VTSimpleCustomComboBox> makeBox (const juce::String& tooltipKey, juce::Rectangle<int> bounds);
    std::unique_ptr<VTTextSlider> makeSlider (const juce::String& name, double maximum, const juce::String& tooltipKey,
                                              juce::Rectangle<int> bounds);
    std::unique_ptr<FXClickTextButton> makeButton (const juce::String& captionKey, const juce::String& tooltipKey,
                                                   int y);
    void onRootChanged();
    void paintRowLines (juce::Graphics&) const;
    void paintRowIcons (juce::Graphics&) const;
    void paintSectionTitles (juce::Graphics&) const;

    VTRiffer& riffer;
    SortedSelectedElements& selection;
    std::function<void()> onToolApplied;
    std::function<void (int)> onMeasuresChanged;
    std::function<void (int)> quantizeWithSwing;
    std::function<void()> onDiceApplied;
    std::function<ChordBlockPtr()> chordBlockAtCursor;
    const int* insertPosition = nullptr;

    juce::Image keyIcon, densityIcon, styleIcon, scaleIcon, timeHumanizeIcon, velocityHumanizeIcon;

    GuitarChord diceChord;
    ChordBlockPtr followedBlock;
    bool following = false;

    std::unique_ptr<VTSimpleCustomComboBox> chordTypeBox, rootBox, noteCountBox, styleBox, velocityVariationBox;
    std::unique_ptr<VTCircleV4> circle;
    std::unique_ptr<FXClickButton> diceButton;
    std::unique_ptr<VTTextSlider> timeHumanizeSlider, velocityHumanizeSlider, gridSwingSlider;
    std::unique_ptr<FXClickTextButton> humanizeButton, stretchButton, quantizeButton;
    std::unique_ptr<VTSimpleCustomComboBox> stretchFactorBox;
};

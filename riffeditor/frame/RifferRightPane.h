#pragma once

#include "riffeditor/frame/HistoryPanel.h"
#include "riffeditor/frame/MidiPanel.h"
#include "riffeditor/frame/RifferOptionPanel.h"
#include "widgets/VTStateButton.h"

#include <array>
#include <functional>
#include <memory>

class SortedSelectedElements;
class VTRiffer;

/** What the pane's pages tell the riff editor, and what they ask of it. */
struct RifferRightPaneHooks
{
    std::function<void()> onHistoryChanged;          ///< after an undo or redo made on the history page
    std::function<void()> onToolApplied;             ///< after humanize or swing quantize changed notes
    std::function<void (int)> onMeasuresChanged;     ///< after a time-stretch grew the riff
    std::function<void (int)> quantizeWithSwing;     ///< the editor's swing quantize of the selection
    std::function<void()> onDiceApplied;             ///< after the dice filled a measure
    std::function<ChordBlockPtr()> chordBlockAtCursor;
};

/** The riff editor's narrow right pane: a 40-pixel bar of three image toggles over three
    pages, the undo history, the MIDI tools and the riff options. Exactly one toggle is on
    and only its page is shown; a click on the toggle that is already on leaves it on.

    The page index is lent by the riff editor (0 history, 1 MIDI tools, 2 options), so the
    chosen page survives the pane being rebuilt; an index outside 0..2 shows no page until a
    toggle is clicked. While the pane is shown the MIDI tools follow the chord block under the
    edit cursor (their 100 ms timer); hidden, they stop. The pane takes no clicks itself; the mouse wheel over it goes to the
    history page or the MIDI tools page, whichever is shown (the options page keeps its own
    wheel for its slider).

    Message thread only. */
class RifferRightPane : public juce::Component,
                        public juce::Button::Listener
{
public:
    static constexpr int barHeight = 40, buttonSize = 26, buttonGap = 5;
    enum Page { historyPage, midiToolsPage, optionsPage, numPages };

    /** `pageIndex`, the selection and `insertPosition` (the edit cursor's tick) are lent and
        must outlive the pane. */
    RifferRightPane (int* pageIndex, VTRiffer& riffer, SortedSelectedElements& selection, RifferRightPaneHooks hooks,
                     const int* insertPosition, RifferOptionValues options);
    ~RifferRightPane() override;

    /** The options page shows the stored metronome values again (after a riff or state load). */
    void refreshOptions();

    VTStateButton& getButton (int page) const;
    juce::Component* getPage (int page) const;
    HistoryPanel& getHistoryPanel() noexcept { return *history; }
    MidiPanel& getMidiPanel() noexcept { return *midiTools; }
    RifferOptionPanel& getOptionPanel() noexcept { return *options; }
    /** The page shown, or -1. */
    int getShownPage() const;

    void buttonClicked (juce::Button*) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;

private:
    std::unique_ptr<VTStateButton> makeButton (const void* imageData, int imageSize, const char* tooltipKey);
    void showPage (int page);

    int* pageIndex;
    int ownPageIndex = 0;   // stands in when no index is lent
    std::unique_ptr<VTStateButton> historyButton;
    std::unique_ptr<HistoryPanel> history;
    std::unique_ptr<VTStateButton> midiButton;
    std::unique_ptr<MidiPanel> midiTools;
    std::unique_ptr<VTStateButton> optionsButton;
    std::unique_ptr<RifferOptionPanel> options;
};

#pragma once

#include "riffeditor/frame/HistoryPanel.h"
#include "riffeditor/frame/RifferOptionPanel.h"
#include "widgets/VTStateButton.h"

#include <array>
#include <functional>
#include <memory>

class VTRiffer;

/** The riff editor's narrow right pane: a 40-pixel bar of three image toggles over three
    pages, the undo history, the MIDI tools and the riff options. Exactly one toggle is on
    and only its page is shown; a click on the toggle that is already on leaves it on.

    The page index is lent by the riff editor (0 history, 1 MIDI tools, 2 options), so the
    chosen page survives the pane being rebuilt; an index outside 0..2 shows no page until a
    toggle is clicked. The pane takes no clicks itself; the mouse wheel over it goes to the
    history page or the MIDI tools page, whichever is shown (the options page keeps its own
    wheel for its slider).

    Message thread only. */
class RifferRightPane : public juce::Component,
                        public juce::Button::Listener
{
public:
    static constexpr int barHeight = 40, buttonSize = 26, buttonGap = 5;
    enum Page { historyPage, midiToolsPage, optionsPage, numPages };

    /** `pageIndex` is lent and must outlive the pane; `onHistoryChanged` runs after every undo
        or redo made on the history page. */
    RifferRightPane (int* pageIndex, VTRiffer& riffer, std::function<void()> onHistoryChanged,
                     RifferOptionValues options);
    ~RifferRightPane() override;

    /** The options page shows the stored metronome values again (after a riff or state load). */
    void refreshOptions();

    VTStateButton& getButton (int page) const;
    juce::Component* getPage (int page) const;
    HistoryPanel& getHistoryPanel() noexcept { return *history; }
    RifferOptionPanel& getOptionPanel() noexcept { return *options; }
    /** The page shown, or -1. */
    int getShownPage() const;

    void buttonClicked (juce::Button*) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    std::unique_ptr<VTStateButton> makeButton (const void* imageData, int imageSize, const char* tooltipKey);
    void showPage (int page);

    int* pageIndex;
    int ownPageIndex = 0;   // stands in when no index is lent
    std::unique_ptr<VTStateButton> historyButton;
    std::unique_ptr<HistoryPanel> history;
    std::unique_ptr<VTStateButton> midiButton;
    std::unique_ptr<juce::Component> midiTools;
    std::unique_ptr<VTStateButton> optionsButton;
    std::unique_ptr<RifferOptionPanel> options;
};

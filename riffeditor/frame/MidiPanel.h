#pragma once

#include "riffeditor/frame/MidiWidgets.h"
#include "riffeditor/frame/RightPanelScrollBar.h"
#include "widgets/VTViewport.h"

/** The MIDI tools page of the riff editor's right pane: the tools column (`MidiWidgets`,
    136 x 620) in a viewport driven by the pane's thin scroll bar. The page takes no clicks
    itself; the wheel goes to the scroll bar.

    The chord-block follow timer of the tools runs only while the owner says the pane is
    shown: call `startFollowTimer` when the pane is made visible and `stopFollowTimer` when
    it is hidden. Message thread only. */
class MidiPanel : public juce::Component,
                  public juce::ScrollBar::Listener
{
public:
    static constexpr int followIntervalMs = 100;

    /** The riffer and the selection are lent and must outlive the page; `insertPosition` is
        the riff editor's edit-cursor tick (read at every dice press and follow step). */
    MidiPanel (VTRiffer& riffer, SortedSelectedElements& selection,
               std::function<void()> onToolApplied,
               std::function<void (int)> onMeasuresChanged,
               std::function<void (int)> quantizeWithSwing,
               std::function<void()> onDiceApplied,
               std::function<ChordBlockPtr()> chordBlockAtCursor,
               const int* insertPosition);
    ~MidiPanel() override;

    MidiWidgets& getWidgets() noexcept { return widgets; }
    RightPanelScrollBar& getScrollBar() noexcept { return scrollBar; }
    VTViewport& getViewport() noexcept { return viewport; }

    /** Starts (stops) following the chord block under the cursor every 100 ms. */
    void startFollowTimer();
    void stopFollowTimer();
    bool isFollowTimerRunning() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;

private:
    MidiWidgets widgets;
    RightPanelScrollBar scrollBar;
    VTViewport viewport;
};

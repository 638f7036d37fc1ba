/*
 * Wraps the tools column in a scrolling page. Wheel movement goes to the scroll bar, whose
 * notification then moves the viewport, so the two stay in step. The callbacks pass straight
 * through to the widgets, which also own the follow timer that this page starts and stops.
 */
#include "riffeditor/frame/MidiPanel.h"

MidiPanel::MidiPanel (VTRiffer& riffer, SortedSelectedElements& selection, std::function<void()> onToolApplied,
                      std::function<void (int)> onMeasuresChanged, std::function<void (int)> quantizeWithSwing,
                      std::function<void()> onDiceApplied, std::function<ChordBlockPtr()> chordBlockAtCursor,
                      const int* insertPosition)
    : widgets (riffer, selection, std::move (onToolApplied), std::move (onMeasuresChanged), std::move (quantizeWithSwing),
               std::move (onDiceApplied), std::move (chordBlockAtCursor), insertPosition),
      viewport (&widgets, nullptr, &scrollBar)
{
    addAndMakeVisible (viewport);
    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    setOpaque (true);
    setInterceptsMouseClicks (false, true);
}

MidiPanel::~MidiPanel()
{
    scrollBar.removeListener (this);
}

void MidiPanel::startFollowTimer()
{
    // Starting a running JUCE timer only restarts its interval, so repeated calls are harmless.
    widgets.startTimer (followIntervalMs);
}

void MidiPanel::stopFollowTimer()
{
    widgets.stopTimer();
}

bool MidiPanel::isFollowTimerRunning() const noexcept
{
    return widgets.isTimerRunning();
}

void MidiPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void MidiPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    viewport.setBounds (0, 0, w - 20, h);
    scrollBar.setBounds (w - 13, 0, 6, h);

    const double contentHeight = MidiWidgets::contentHeight;
    // The limits go in before the visible range, because JUCE fits that range into them. With a
    // content height of 620 and h = 400 the start can reach 220, so a page scrolled to 300 is
    // drawn back to 220.
    scrollBar.setRangeLimits (0.0, contentHeight);
    const auto current = scrollBar.getCurrentRange();
    if (current.getEnd() > contentHeight)
        scrollBar.setCurrentRange (juce::jmax (0.0, contentHeight - current.getLength()), current.getLength());
    else
        scrollBar.setCurrentRange (current.getStart(), (double) h);
}

void MidiPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    scrollBar.mouseWheelMove (e, wheel);
}

void MidiPanel::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollBar)
        viewport.scrollBarMoved (bar, newRangeStart);
}

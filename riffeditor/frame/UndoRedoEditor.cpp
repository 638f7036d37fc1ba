/*
 * Shows the edit model's transactions as rows and turns a click into a run of undos or redos. The
 * model's change messages and the end of a jump both lead to refresh, which resizes the list if
 * the count changed and repaints. Names and the done position are read from the model at paint
 * time; the list keeps just the count, to notice when its height must change.
 */
#include "riffeditor/frame/UndoRedoEditor.h"

#include "riff/RiffEditModel.h"
#include "widgets/UiFonts.h"

UndoRedoEditor::UndoRedoEditor (RiffEditModel& m, std::function<void()> historyChanged)
    : model (m), onHistoryChanged (std::move (historyChanged))
{
    setOpaque (true);
    model.addChangeListener (this);
    // The size is not set here, and refresh resizes only when the count differs from this one, so
    // the first layout needs a call to updateSize.
    cachedCount = model.getNumTransactions();
}

UndoRedoEditor::~UndoRedoEditor()
{
    model.removeChangeListener (this);
}

void UndoRedoEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void UndoRedoEditor::refresh()
{
    const int count = model.getNumTransactions();
    if (count != cachedCount)
    {
        cachedCount = count;
        updateSize();
    }
    repaint();
}

void UndoRedoEditor::updateSize()
{
    auto* viewport = getViewport();
    const int viewHeight = viewport != nullptr ? viewport->getHeight() : 0;
    // The extra row leaves a place to click below the last transaction, which redoes everything.
    // Ten transactions need 26 * 10 + 26 = 286 pixels; a 200-pixel viewport would then scroll.
    const int height = juce::jmax (viewHeight, rowHeight * cachedCount + rowHeight);
    setBounds (getX(), getY(), listWidth, height);

    auto* bar = viewport != nullptr ? viewport->getVerticalScrollBar() : nullptr;
    if (bar == nullptr)
        return;

    const int barHeight = bar->getHeight();
    bar->setRangeLimits (0.0, (double) juce::jmax (height, barHeight), juce::sendNotificationSync);
    // A shorter list can leave the visible range past its end. With a height of 286, a bar of 200
    // and a range of 150 to 350, the start moves back to 86. Otherwise the start is kept and the
    // visible size is matched to the bar.
    if (bar->getCurrentRange().getEnd() > height)
        bar->setCurrentRange (juce::jmax (0, height - barHeight), bar->getCurrentRangeSize(), juce::sendNotificationSync);
    else
        bar->setCurrentRange (bar->getCurrentRangeStart(), barHeight, juce::sendNotificationSync);
}

void UndoRedoEditor::afterJump()
{
    // Refreshes at once instead of waiting for the model's change message, so the list is up to
    // date before the owner's callback runs.
    refresh();
    if (onHistoryChanged)
        onHistoryChanged();
}

void UndoRedoEditor::jumpTo (int target)
{
    const int next = model.getNextIndex();
    // Row `next` is the first undone one, so clicking it already matches the current state.
    if (target == next || target < 0)
        return;

    if (target > next)
    {
        // Each redo that does nothing ends the walk: clicks far below the last row redo all.
        for (int i = next; i < target && model.redo(); ++i) {}
    }
    else
    {
        // The counter just limits the number of steps: from next = 5 to target = 2 it undoes three
        // times, and a failed undo stops it early.
        for (int i = target; i < next && model.undo(); ++i) {}
    }
    afterJump();
}

void UndoRedoEditor::mouseMove (const juce::MouseEvent& e)
{
    const int row = e.y / rowHeight;
    // Repaints when the pointer enters another row, not on every move. The row may lie below the
    // last transaction, where paint finds nothing to highlight.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void UndoRedoEditor::mouseDown (const juce::MouseEvent& e)
{
    jumpTo (e.y / rowHeight);
}

juce::String UndoRedoEditor::getShownName (int index) const
{
    // Steps are recorded by their English names (the history's and the tests' own words);
    // the list reads them in the interface language.
    return juce::translate (model.getTransactionName (index));
}

void UndoRedoEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));

    const int count = model.getNumTransactions();
    const int next = model.getNextIndex();
    auto* viewport = getViewport();
    const int viewHeight = viewport != nullptr ? viewport->getHeight() : getHeight();
    // getY is negative when scrolled. At -100 in a 200-pixel viewport, rows 3 to 12 are drawn,
    // which includes partly visible ones.
    const int first = juce::jmax (0, -getY() / rowHeight);
    const int last = juce::jmin (count, (viewHeight - getY()) / rowHeight + 2);

    for (int i = first; i < last; ++i)
    {
        const int y = rowHeight * i;
        const bool done = i < next;
        if (i == hoveredRow)
        {
            g.setColour (juce::Colour (0xff3c3c3c));
            g.fillRect (0, y, getWidth(), rowHeight);
        }
        else if (i == next)
        {
            g.setColour (juce::Colour (0xff006088));
            g.fillRect (0, y, getWidth(), rowHeight);
        }
        const auto name = getShownName (i);
        g.setColour (done ? juce::Colours::white : juce::Colour (0xff808080));
        // In a face that has the words' glyphs, a little smaller for a long name; only what
        // still does not fit ends in an ellipsis.
        auto font = fontForText (name, getTextFont());
        // At the list width of 136 the room is 127. A name 140 wide shrinks to about 0.91 of its
        // height; one 200 wide stops at 0.85 and is cut.
        const float room = (float) (getWidth() - 9), width = font.getStringWidthFloat (name);
        if (width > room)
            font = font.withHeight (font.getHeight() * juce::jmax (0.85f, room / width));
        g.setFont (font);
        g.drawText (name, 9, y, getWidth() - 9, rowHeight, juce::Justification::centredLeft, true);
    }
}

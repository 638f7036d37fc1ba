/*
 * Shows the riff's undo history and lets the user step through it. The wheel and the thin bar meet
 * in scrollBar, whose notification moves the viewport over the list. The two buttons check the
 * model's position in its transactions, change the model, then bring the list up to date, so the
 * list is refreshed only after the model has moved.
 */
#include "riffeditor/frame/HistoryPanel.h"

#include "resources/VGKResources.h"
#include "riff/RiffEditModel.h"

// historyChanged is copied into onHistoryChanged and only then moved into list. Members are built
// in the order the class declares them, so onHistoryChanged must stay declared before list, and
// scrollBar before the viewport that takes its address.
HistoryPanel::HistoryPanel (RiffEditModel& m, std::function<void()> historyChanged)
    : model (m),
      onHistoryChanged (historyChanged),
      list (m, std::move (historyChanged)),
      viewport (&list, nullptr, &scrollBar)
{
    undoButton = std::make_unique<FXClickButton> (this, vgk::res::PianoUndo_png, vgk::res::PianoUndo_pngSize);
    redoButton = std::make_unique<FXClickButton> (this, vgk::res::PianoRedo_png, vgk::res::PianoRedo_pngSize);
    undoButton->setTooltip (juce::translate ("__RiffUndo"));
    redoButton->setTooltip (juce::translate ("__RiffRedo"));

    addAndMakeVisible (viewport);
    addAndMakeVisible (scrollBar);
    addAndMakeVisible (*undoButton);
    addAndMakeVisible (*redoButton);
    setOpaque (true);
    setInterceptsMouseClicks (false, true);
    scrollBar.addListener (this);
}

HistoryPanel::~HistoryPanel()
{
    scrollBar.removeListener (this);
}

void HistoryPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff282828));
    // The two rectangles together cover the component, as setOpaque (true) requires.
    g.fillRect (0, 0, getWidth(), getHeight() - bottomBarHeight);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (0, getHeight() - bottomBarHeight, getWidth(), bottomBarHeight);
}

void HistoryPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    viewport.setBounds (0, 0, w - 20, h - bottomBarHeight);
    scrollBar.setBounds (w - 13, 0, 6, h - bottomBarHeight);
    undoButton->setBounds (w - 65, h - 29, 26, 26);
    redoButton->setBounds (undoButton->getRight() + 10, h - 29, 26, 26);
    // Runs last, once the viewport has its new bounds.
    list.updateSize();
}

void HistoryPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    scrollBar.mouseWheelMove (e, wheel);
}

void HistoryPanel::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollBar)
        viewport.scrollBarMoved (bar, newRangeStart);
}

void HistoryPanel::buttonClicked (juce::Button* button)
{
    if (button == undoButton.get())
    {
        // An index of 0 means that no transaction is applied, so there is nothing to undo.
        if (model.getNextIndex() <= 0)
            return;
        model.undo();
        list.refresh();
        if (onHistoryChanged)
            onHistoryChanged();
    }
    else if (button == redoButton.get())
    {
        if (model.getNextIndex() >= model.getNumTransactions())
            return;
        model.redo();
        // Unlike undo, this branch does not call onHistoryChanged itself; the list holds the same
        // callback from the constructor.
        list.afterJump();
    }
}

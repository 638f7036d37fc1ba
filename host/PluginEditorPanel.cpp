/*
 * Takes a module's editor from arrival through placement to deletion. Setting an editor sizes the
 * panel at once, then attaches it directly or, at a scale other than 1, when the panel's timer
 * fires. Attaching shows the editor and starts the replacer, whose own timer nudges it several
 * times. Both timers act on the held editor, so they are stopped before it is dropped.
 */
#include "host/PluginEditorPanel.h"

namespace tesselon
{

PluginEditorPanel::PluginEditorPanel()
{
    setSize (emptyWidth, emptyHeight);
}

PluginEditorPanel::~PluginEditorPanel()
{
    stopTimer();
    replacer.stopTimer();
    deleteEditor();
}

juce::Point<int> PluginEditorPanel::getPreferredSize() const
{
    // Two pixels wider than the panel itself: an 800 x 400 editor asks for 810 x 408, while
    // fitToEditor makes the panel 808 x 408.
    if (editor != nullptr)
        return { editor->getWidth() + 10, editor->getHeight() + 8 };
    return { emptyWidth, emptyHeight };
}

void PluginEditorPanel::deleteEditor()
{
    replacer.stopTimer();
    if (editor == nullptr)
        return;
    // The listener goes first, so hiding and removing the editor cannot call back into the panel.
    // For an editor still waiting to be attached, this and the removal do nothing.
    editor->removeComponentListener (this);
    removeChildComponent (editor.get());
    editor->setVisible (false);
    // The processor keeps a pointer to its active editor: tell it first.
    editor->processor.editorBeingDeleted (editor.get());
    editor.reset();
}

void PluginEditorPanel::setEditor (juce::AudioProcessorEditor* newEditor, double scale)
{
    // Cancels a placement still waiting for the previous editor or scale.
    stopTimer();
    if (newEditor != editor.get())
    {
        deleteEditor();
        editor.reset (newEditor);
    }
    if (editor == nullptr)
    {
        repaint();
        return;
    }

    fitToEditor();
    if (scale == 1.0)
        attachEditor();
    else
        startTimer (placementDelayMs);
}

void PluginEditorPanel::clearEditor()
{
    stopTimer();
    deleteEditor();
    repaint();
}

void PluginEditorPanel::setEditorScale (float scale)
{
    if (editor != nullptr)
    {
        editor->setScaleFactor (scale);
        repaint();
    }
}

void PluginEditorPanel::setDropHighlight (bool on)
{
    if (dropHighlight != on)
    {
        dropHighlight = on;
        repaint();
    }
}

void PluginEditorPanel::fitToEditor()
{
    setSize (editor->getWidth() + 8, editor->getHeight() + 8);
}

void PluginEditorPanel::attachEditor()
{
    addChildComponent (editor.get());
    // The same editor can be attached again; removing first keeps a single registration.
    editor->removeComponentListener (this);
    editor->addComponentListener (this);
    editor->setTopLeftPosition (4, 4);
    editor->setVisible (true);
    repaint();
    replacer.start();
}

void PluginEditorPanel::placeAgain()
{
    if (editor == nullptr || editor->getParentComponent() != this)
        return;
    // Setting an unchanged position does nothing in the framework, so the editor moves one pixel
    // away and back.
    editor->setTopLeftPosition (5, 4);
    editor->setTopLeftPosition (4, 4);
}

void PluginEditorPanel::Replacer::start()
{
    next = 0;
    startTimer (replacementDelaysMs[0]);
}

void PluginEditorPanel::Replacer::timerCallback()
{
    panel.placeAgain();
    if (++next >= std::size (replacementDelaysMs))
    {
        stopTimer();
        return;
    }
    // The table counts from the placement, the timer from its last tick: after the tick at 100 ms
    // the next interval is 300 - 100 = 200 ms.
    startTimer (replacementDelaysMs[next] - replacementDelaysMs[next - 1]);
}

void PluginEditorPanel::timerCallback()
{
    // Framework timers repeat until stopped; this one is meant to fire once.
    stopTimer();
    if (editor != nullptr)
        attachEditor();
}

void PluginEditorPanel::resized()
{
    if (editor != nullptr)
        editor->setTopLeftPosition (4, 4);
}

void PluginEditorPanel::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Plain moves are ignored, among them those placeAgain makes.
    if (! wasResized || &component != editor.get())
        return;
    fitToEditor();
    editor->setTopLeftPosition (4, 4);
    if (onEditorResized)
        onEditorResized();
}

void PluginEditorPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto area = [] (int x, int y, int width, int height) { return juce::Rectangle<int> (x, y, juce::jmax (0, width), juce::jmax (0, height)); };

    paintPanelFrame (g, w, h, dropHighlight ? juce::Colour::fromString ("ff00b0ec") : juce::Colour (0xff4b4b4b));
    if (editor != nullptr && editor->getParentComponent() == this)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (area (4, 4, w - 8, h - 8));
    }
}

} // namespace tesselon

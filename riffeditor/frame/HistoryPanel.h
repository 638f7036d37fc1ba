#pragma once

#include "riffeditor/frame/RightPanelScrollBar.h"
#include "riffeditor/frame/UndoRedoEditor.h"
#include "widgets/FXClickButton.h"
#include "widgets/VTViewport.h"

#include <functional>
#include <memory>

class RiffEditModel;

/** The history page of the riff editor's right pane: the list of undo transactions in a
    viewport with the pane's thin scroll bar, and Undo and Redo buttons in a 32-pixel bar at
    the bottom. After every jump, undo or redo it calls `onHistoryChanged` so the editor
    refreshes its views. Message thread only. */
class HistoryPanel : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ScrollBar::Listener
{
public:
    static constexpr int bottomBarHeight = 32;

    HistoryPanel (RiffEditModel& model, std::function<void()> onHistoryChanged);
    ~HistoryPanel() override;

    UndoRedoEditor& getList() noexcept { return list; }
    RightPanelScrollBar& getScrollBar() noexcept { return scrollBar; }
    FXClickButton& getUndoButton() noexcept { return *undoButton; }
    FXClickButton& getRedoButton() noexcept { return *redoButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void buttonClicked (juce::Button*) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;

private:
    RiffEditModel& model;
    std::function<void()> onHistoryChanged;
    RightPanelScrollBar scrollBar;
    UndoRedoEditor list;
    VTViewport viewport;
    std::unique_ptr<FXClickButton> undoButton, redoButton;
};

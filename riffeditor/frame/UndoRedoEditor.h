#pragma once

#include "widgets/VTViewport.h"

#include <functional>

class RiffEditModel;

/** The list of the riff's undo history: one 26-pixel row per transaction of the edit model's
    undo manager, oldest at the top. Done transactions are white, undone ones grey, and the
    first undone one (the one Redo would bring back) lies on the accent band. A click on row k
    undoes or redoes until transactions 0 .. k - 1 are done and the rest undone. It follows
    the undo manager through its change messages, so edits made anywhere appear at once.
    Message thread only. */
class UndoRedoEditor : public VTViewPortContentComponent,
                       public juce::ChangeListener
{
public:
    static constexpr int rowHeight = 26;
    static constexpr int listWidth = 136;

    UndoRedoEditor (RiffEditModel& model, std::function<void()> onHistoryChanged);
    ~UndoRedoEditor() override;

    /** Follows a change of the history: resizes when the count changed, repaints. */
    void refresh();
    /** Height 26 x (count + 1), never less than the viewport; the scroll bar follows. */
    void updateSize();
    /** Undoes or redoes until `target` transactions are done (larger targets redo all). */
    void jumpTo (int target);

    /** What row `index` reads: the step's recorded (English) name in the interface language. */
    juce::String getShownName (int index) const;

    int getHoveredRow() const noexcept { return hoveredRow; }
    int getCachedCount() const noexcept { return cachedCount; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    friend class HistoryPanel;
    void afterJump();

    RiffEditModel& model;
    std::function<void()> onHistoryChanged;
    int cachedCount = 0;
    int hoveredRow = -1;
};

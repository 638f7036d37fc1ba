#pragma once

#include "host/widgets/MouseTransparentComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tesselon
{

/** The first page of the host window: holds the loaded module's editor at (4, 4) inside a
    grey frame, sized to the editor plus 4 pixels on every side, and rings itself in the
    accent while a module is dragged over it. When the editor resizes itself the panel
    follows and calls `onEditorResized` (the main component refits the window).

    Owns the editor. Every editor it deletes is first reported to its processor
    (editorBeingDeleted), so the processor never keeps a pointer to a deleted editor.
    At a window scale other than 1 the editor is placed 100 ms after it arrives, once its
    size has settled after the scale change; the timer runs only for that.

    A VST2 editor on this system is a native window of the module's own, made and put at the
    top-left of the host's window by the module's own connection to the window system, while
    the host places it on its connection: when the module's request comes last, the editor
    stays at the window's top-left, over the strip. So after every placement the panel places
    the editor again a few times within its first ten seconds (`replacementDelaysMs`), more
    sparsely as they go: a module usually settles within two, a busy machine can take several
    times that; a second timer runs only for those. No event could
    take their place: the module's request travels on its own connection, the framework's
    window asks to hear of moves of itself but not of its child windows, and the framework's
    editor tells nothing about the module's window (moved, resized, peer or hierarchy
    callbacks fire for the host's own changes only, which place the editor already).

    Message thread only.
*/
class PluginEditorPanel : public MouseTransparentComponent,
                          private juce::Timer,
                          private juce::ComponentListener
{
public:
    static constexpr int emptyWidth = 1250, emptyHeight = 580;
    static constexpr int placementDelayMs = 100;
    static constexpr int replacementDelaysMs[] = { 100, 300, 700, 1500, 3000, 6000, 10000 };

    PluginEditorPanel();
    ~PluginEditorPanel() override;

    /** Editor size + (10, 8) with an editor, else 1250 x 580. */
    juce::Point<int> getPreferredSize() const;

    /** Takes ownership of `newEditor` (null: only drops the held one). Setting the editor
        already held keeps it and only places it again. */
    void setEditor (juce::AudioProcessorEditor* newEditor, double scale);

    /** Drops (hides, reports and deletes) the held editor. */
    void clearEditor();

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** True only while a placement waits (the panel's one timer runs for nothing else). */
    bool isPlacementPending() const { return isTimerRunning(); }

    /** True while the placements again after a placement are still to come. */
    bool isReplacementPending() const { return replacer.isTimerRunning(); }

    void setEditorScale (float scale);

    void setDropHighlight (bool on);
    bool isDropHighlighted() const noexcept { return dropHighlight; }

    /** Called after the held editor changed its own size and the panel followed. */
    std::function<void()> onEditorResized;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void attachEditor();
    void deleteEditor();
    void fitToEditor();

    /** Places the held editor's native window again: moving the editor and back makes its
        window follow at the editor's place, wherever the module put it. */
    void placeAgain();

    /** Runs the placements again after an editor was placed, then stops. */
    struct Replacer final : juce::Timer
    {
        explicit Replacer (PluginEditorPanel& p) : panel (p) {}
        void start();
        void timerCallback() override;
        PluginEditorPanel& panel;
        size_t next = 0;
    };

    bool dropHighlight = false;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Replacer replacer { *this };
};

} // namespace tesselon

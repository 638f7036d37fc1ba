#pragma once

#include "riffeditor/maps/RiffHorizontalComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The riff editor's scroll bar: dragging either end of the thumb (within 4 px of it) asks the
    owner to zoom the views to the new extent (`onShowRange`), a double click on the thumb
    calls `onDoubleClick`, page clicks, thumb drags, the wheel (50 px a notch) and the Up and
    Down keys scroll. Every range change the bar makes itself reaches its listeners
    synchronously, before the event handler returns, so all views sharing the bar move in
    the same paint.

    The vertical bar scrolls the piano roll; the horizontal form is the base of the bar-
    thumbnail scroll bar. A thumb drag while the riff plays turns auto-scroll off through the
    page's auto-scroll switch (when there is one).

    The thumb is computed from the bar's ranges over its full length L: start = visible start
    / total end x L, end = max (start, start + visible length / total length x L).

    Message thread only. */
class RiffScrollBar : public juce::ScrollBar
{
public:
    /** (mouse position along the bar, current position, thumb size), all in pixels. */
    using DoubleClickHandler = std::function<void (int, int, int)>;
    /** (start and end as fractions of the bar length, true when the start edge moved). */
    using ShowRangeHandler = std::function<void (juce::Range<float>, bool)>;
    /** Pixels of content per Up / Down key step. */
    using StepSizeQuery = std::function<float()>;

    static constexpr int edgeGrip = 4;
    static constexpr int minimumThumb = 8;
    static constexpr int wheelStep = 50;

    /** The vertical bar (no key steps; Up and Down are consumed without action). */
    RiffScrollBar (const bool* isPlaying, RiffAutoScrollSwitch* autoScrollLink,
                   DoubleClickHandler onDoubleClick, ShowRangeHandler onShowRange);
    /** The horizontal bar. */
    RiffScrollBar (const bool* isPlaying, RiffAutoScrollSwitch* autoScrollLink,
                   DoubleClickHandler onDoubleClick, ShowRangeHandler onShowRange, StepSizeQuery stepSize);

    /** The thumb in pixels along the bar, from the bar's ranges. */
    int getThumbStartPixels() const noexcept;
    int getThumbSizePixels() const noexcept;
    /** Length along the scrolling axis (height of a vertical bar, width of a horizontal one). */
    int getBarLength() const noexcept { return isVertical() ? getHeight() : getWidth(); }

    bool isPressed() const noexcept { return pressed; }
    bool isOverStartEdge() const noexcept { return overStartEdge; }
    bool isOverEndEdge() const noexcept { return overEndEdge; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    DoubleClickHandler onDoubleClick;
    ShowRangeHandler onShowRange;
    StepSizeQuery stepSize;

protected:
    /** Mouse over the bar (children included) or pressed: the thumb is drawn lit. */
    bool isLit() const { return pressed || isMouseOver (true); }

private:
    RiffScrollBar (bool vertical, const bool* isPlaying, RiffAutoScrollSwitch* autoScrollLink,
                   DoubleClickHandler onDoubleClick, ShowRangeHandler onShowRange, StepSizeQuery stepSize);

    int positionAlong (const juce::MouseEvent& e) const noexcept;
    void moveVisibleStartBy (double delta);
    void dragEdge (int position);
    void dragThumb (int position);

    const bool* isPlaying = nullptr;
    RiffAutoScrollSwitch* autoScrollLink = nullptr;
    juce::MouseCursor normalCursor, edgeCursor;
    bool overStartEdge = false, overEndEdge = false;
    bool normalCursorShown = true;
    bool dragStartEdge = false, dragEndEdge = false;
    bool draggingThumb = false;
    bool pressed = false;
    int thumbStartAtDown = 0, thumbSizeAtDown = 0;
    int lastMousePos = 0, mouseDownPos = 0;
    float rangeStartAtDown = 0.0f;
};

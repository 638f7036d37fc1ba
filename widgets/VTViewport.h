#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTViewport;

/** The base of a view shown in a VTViewport (maps, lanes, rulers, panes): it moves itself by
    moving its viewport's scroll bars, so every viewport sharing the bars follows. */
class VTViewPortContentComponent : public juce::Component
{
public:
    void paint (juce::Graphics&) override {}

    void setViewport (VTViewport* viewport) noexcept { owner = viewport; }
    VTViewport* getViewport() const noexcept { return owner; }

    /** Scrolls so the view's top (left) edge is at y (x), stopping where the view's end meets
        the bar's extent (or at 0 for a view shorter than the bar). Moves at once. */
    void setViewPositionY (int y);
    void setViewPositionX (int x);

private:
    VTViewport* owner = nullptr;
};

/** A scrolling window driven by scroll bars that live outside it, shared among several
    viewports that scroll together (the riff editor's views). The bars hold the scroll
    position: the content's top-left is always at (-horizontal start, -vertical start). The
    owner registers the viewport with the bars and keeps content and bars alive longer than
    the viewport. Clicks reach the content, not the viewport. Message thread. */
class VTViewport : public juce::Component,
                   public juce::ScrollBar::Listener
{
public:
    VTViewport (VTViewPortContentComponent* content, juce::ScrollBar* horizontal, juce::ScrollBar* vertical);

    void setContentComponent (VTViewPortContentComponent* content);
    VTViewPortContentComponent* getContentComponent() const noexcept { return content; }
    juce::ScrollBar* getHorizontalScrollBar() const noexcept { return horizontalBar; }
    juce::ScrollBar* getVerticalScrollBar() const noexcept { return verticalBar; }

    int getViewPositionX() const;
    int getViewPositionY() const;
    juce::Point<int> getViewPosition() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    /** Places the content at (-x, 0), keeping its size. */
    void setViewPositionXOnly (int x);

    /** Scrolls while a drag nears an edge (10 pixels): at most `maximumStep` pixels a call,
        faster nearer the edge, never past either end. The one-axis forms do nothing when
        the content fits on their axis. */
    void autoScrollVertically (int y, int maximumStep);
    void autoScrollHorizontally (int x);
    void autoScroll (int x, int y);

    /** The step one auto-scroll call takes on one axis (0: none). */
    static int autoScrollStep (int pointer, int viewExtent, int contentPosition, int contentExtent, int maximumStep);

    void paint (juce::Graphics&) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

private:
    void applyStep (juce::ScrollBar& bar, int contentPosition, int step);

    VTViewPortContentComponent* content = nullptr;
    juce::ScrollBar* horizontalBar = nullptr;
    juce::ScrollBar* verticalBar = nullptr;
};

/** One embedded 2x picture shown at half size; it ignores the mouse, so clicks reach what
    lies beneath. */
class VTSimpleImageComponent : public juce::Component
{
public:
    explicit VTSimpleImageComponent (juce::Image image);

    void paint (juce::Graphics&) override;

private:
    juce::Image image;
};

#pragma once

#include "riffeditor/maps/RiffHorizontalComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VTRiffer;

/** The time ruler above the note maps: bar numbers, beat labels and marks; a row where a
    press or drag sets the play position and a row where a drag edits the loop range; it
    follows playback, and it computes the x positions of the bar, beat and grid lines that
    every horizontal view draws from (one grid for all).

    The grid lists are rebuilt by updateBarGrid / updateBeatGrid, which the frame calls when
    the view (scroll, zoom, size) or the riff changes; paint only reads them. A scale that
    makes a bar or a grid step narrower than a pixel counts as one pixel, so the list loops
    always end.

    Timers (20 ms each): 0 scrolls while a drag is outside the viewport, 1 follows playback,
    2 watches for seeks of the riff player. Every mouse handler does nothing while the riff
    player's position is locked.

    Message thread only; the one hand-over to another thread is the riff player's user
    position (VTRiffer::setUserPlayPosition, under the player's spin lock). */
class MapHeadComponent : public RiffHorizontalComponent,
                         public juce::MultiTimer
{
public:
    enum TimerId
    {
        dragScrollTimer = 0,
        followTimer = 1,
        repositionTimer = 2
    };
    static constexpr int timerIntervalMs = 20;
    static constexpr int preferredHeight = 56;

    MapHeadComponent (VTRiffer& riffer, float* pixelsPerTick, float* zoom, const float* iconMinZoom,
                      const bool* autoScrollLinked, RiffAutoScrollSwitch* autoScrollSwitch,
                      int* playPosition, std::function<void()> onPositionChanged);
    ~MapHeadComponent() override;

    /** The rows of the ruler, as [start, end) in y. */
    virtual juce::Range<int> getLoopRowRange() const = 0;
    virtual juce::Range<int> getPositionRowRange() const = 0;

    void updateBarGrid();
    void updateBeatGrid();

    void setPlayPosition (int tick, bool fromPlayer);
    void followPlayPosition();
    void setFollowPlayback (bool on);
    void setRestartWatch (bool on);
    void setLoopStart (int tick);
    void setLoopEnd (int tick);
    /** Takes the loop range from the riff player (the frame, after loading a riff). */
    void loadLoopRange();
    int getLoopStart() const noexcept { return loopStart; }
    int getLoopEnd() const noexcept { return loopEnd; }

    int getPlayPositionX() const noexcept;
    int getPreferredHeight() const noexcept { return preferredHeight; }
    void notifyPositionChangedAndRepaint();
    void setDisplayScale (float scale) noexcept { displayScale = scale; }

    // The grid, in this view's x (read by the maps and the controller lane).
    const std::vector<float>& getBarLineXs() const noexcept { return barLineXs; }
    const std::vector<float>& getBeatLineXs() const noexcept { return beatLineXs; }
    const std::vector<float>& getGridLineXs() const noexcept { return gridLineXs; }
    const std::vector<int>& getBarNumbers() const noexcept { return barNumbers; }
    const std::vector<int>& getBeatLabelBeats() const noexcept { return beatLabelBeats; }
    const std::vector<int>& getGridLineTicks() const noexcept { return gridLineTicks; }
    int getFirstVisibleTick() const noexcept { return firstVisibleTick; }
    int getLastVisibleTick() const noexcept { return lastVisibleTick; }
    int getBarStridePx() const noexcept { return barStridePx; }
    bool showsBeatLabels() const noexcept { return showBeatLabels; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void timerCallback (int timerID) override;

protected:
    /** The loop row is highlighted while the mouse is over it. */
    bool isOverLoopRow() const noexcept { return overLoopRow; }

    VTRiffer& riffer;
    float* zoom;
    const float* iconMinZoom;

private:
    int snapped (int tick) const noexcept;
    int clampToPlayable (int tick) const noexcept;
    int riffLength() const noexcept;
    bool isInsideViewportHorizontally (int x) const noexcept;
    void dragLoopTo (int tick);
    void scrollToKeepVisible (int x, bool movingRight);
    void scrollAfterRelease (int releaseX);
    void timerDragStep();

    const bool* autoScrollLinked;
    RiffAutoScrollSwitch* autoScrollSwitch;
    int* playPosition;
    std::function<void()> onPositionChanged;

    std::vector<float> barLineXs, beatLineXs, gridLineXs;
    std::vector<int> barNumbers, beatLabelBeats, gridLineTicks;
    int firstVisibleTick = 0, lastVisibleTick = 0;
    int barStridePx = 1;
    bool showBeatLabels = false;

    bool overLoopRow = false, overPositionRow = false, draggingPosition = false;
    bool nearLoopStart = false, nearLoopEnd = false, dragHappened = false, mouseInLoopRow = false;
    juce::Point<int> mouseDownPos, dragPos;
    int loopStart = 0, loopEnd = 0;

    juce::MouseCursor normalCursor { juce::MouseCursor::NormalCursor };
    juce::MouseCursor resizeCursor { juce::MouseCursor::LeftRightResizeCursor };
    float displayScale = 1.0f;
};

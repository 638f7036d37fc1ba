#pragma once

#include "widgets/VTViewport.h"

#include <functional>

/** The horizontal scale every time-based view of the riff editor shares (note maps, time
    ruler, controller lane): pixels per tick = zoom x 0.11666667 (56 px per quarter note of
    480 ticks at zoom 1), the zoom within [minimum zoom, 20], a 10 px margin left of tick 0. */
namespace riffScale
{
inline constexpr float pixelsPerTickAtZoom1 = 0.11666667f;
inline constexpr float maximumZoom = 20.0f;
inline constexpr float zoomInStep = 1.2f;
inline constexpr float zoomOutStep = 0.8333333f;
inline constexpr int leftMargin = 10;
/** How close (px) to a view's edge a tick may come before ensureTickVisible scrolls. */
inline constexpr int scrollMargin = 40;
} // namespace riffScale

/** The riff panel's auto-scroll switch as the views see it: its flag and the callback that
    refreshes the panel's "autoScrollBtn". Either may be missing (tests, tools). */
struct RiffAutoScrollSwitch
{
    bool* flag = nullptr;
    std::function<void()> refresh;

    bool isOn() const noexcept { return flag != nullptr && *flag; }
    void set (bool on)
    {
        if (flag != nullptr)
            *flag = on;
        if (refresh)
            refresh();
    }
};

/** The base of the views that lie on the riff's time axis: the mapping between ticks and x
    (x = tick x pixelsPerTick + 10; tick = (x - 10) / pixelsPerTick truncated toward zero) and
    the horizontal scrolling of the viewport that shows the view. The pixels-per-tick value
    belongs to the riff viewer and is shared by pointer; a value that is not a positive finite
    number reads as the smallest usable scale, so no view divides by zero. Message thread. */
class RiffHorizontalComponent : public VTViewPortContentComponent
{
public:
    explicit RiffHorizontalComponent (const float* pixelsPerTick) noexcept : pixelsPerTickSource (pixelsPerTick) {}

    float getPixelsPerTick() const noexcept;
    float tickToX (double tick) const noexcept { return (float) (tick * getPixelsPerTick()) + (float) riffScale::leftMargin; }
    int xToTick (float x) const noexcept;

    /** The width of the viewport showing this view (the view's own width without one). */
    int getViewWidth() const noexcept;
    /** The left edge of the visible part in this view's coordinates. */
    int getViewStart() const noexcept;
    /** Moves the shared horizontal scroll bar so the view starts at x, keeping the visible
        length (the bar keeps it inside its range), with synchronous notification. */
    void setViewStart (int x);

    /** Scrolls so the tick lies at least 40 px inside the view: past the right margin the view
        centres on it (or shows the content's end when the tick is near it); before the left
        margin likewise toward the start. A tick exactly 40 px inside does not scroll. */
    void ensureTickVisible (int tick);

private:
    const float* pixelsPerTickSource;
};

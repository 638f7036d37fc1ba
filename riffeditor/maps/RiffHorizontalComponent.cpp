/*
 * Converts between ticks and pixels and scrolls the surrounding viewport. The scale is read
 * through the shared pointer at each conversion, so a zoom change takes effect at once. Without a
 * viewport, the view counts as fully visible from x = 0 and scroll requests do nothing.
 */
#include "riffeditor/maps/RiffHorizontalComponent.h"

#include <cmath>
#include <limits>

float RiffHorizontalComponent::getPixelsPerTick() const noexcept
{
    // The smallest scale keeps a 16-bar riff at well under a pixel per bar; zero would divide.
    constexpr float smallest = 1.0e-6f;
    if (pixelsPerTickSource == nullptr || ! std::isfinite (*pixelsPerTickSource) || *pixelsPerTickSource < smallest)
        return smallest;
    return *pixelsPerTickSource;
}

int RiffHorizontalComponent::xToTick (float x) const noexcept
{
    const double t = ((double) x - riffScale::leftMargin) / getPixelsPerTick();
    // Converting a double beyond the int range is undefined, so the result is limited first. At
    // the smallest scale, x = 10010 gives about 10,000,000,000 ticks, which is cut to about
    // 1,073,741,823.
    constexpr double limit = (double) std::numeric_limits<int>::max() / 2;
    return (int) juce::jlimit (-limit, limit, t);
}

int RiffHorizontalComponent::getViewWidth() const noexcept
{
    auto* viewport = getViewport();
    return viewport != nullptr ? viewport->getWidth() : getWidth();
}

int RiffHorizontalComponent::getViewStart() const noexcept
{
    auto* viewport = getViewport();
    return viewport != nullptr ? viewport->getViewPositionX() : 0;
}

void RiffHorizontalComponent::setViewStart (int x)
{
    auto* viewport = getViewport();
    if (viewport == nullptr || viewport->getHorizontalScrollBar() == nullptr)
        return;
    auto& bar = *viewport->getHorizontalScrollBar();
    const double length = bar.getCurrentRangeSize();
    bar.setCurrentRange (juce::Range<double> ((double) x, juce::jmax ((double) x, x + length)), juce::sendNotificationSync);
}

void RiffHorizontalComponent::ensureTickVisible (int tick)
{
    const int x = (int) tickToX (tick);
    const int w = getViewWidth();
    const int visibleX = x - getViewStart();
    constexpr int margin = riffScale::scrollMargin;

    // In a view 800 wide starting at 0, a tick at x = 1000 moves the start to 600, centring it.
    // With under 440 px of content after the tick, the start becomes 960.
    if (w - visibleX < margin)
        setViewStart (w / 2 + margin > getWidth() - x ? x - margin : x - w / 2);
    else if (visibleX < margin)
        setViewStart (x < w / 2 + margin ? 0 : x - w / 2);
}

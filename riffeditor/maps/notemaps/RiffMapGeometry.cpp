/*
 * Turns the shared zoom into the map's width and keeps a chosen point of the riff in place while
 * the scale changes. The zoom lives behind ctx.zoom, and the methods that change it work in a
 * fixed order: note the tick to hold, write the zoom, update the width, then scroll. Scrolling
 * last matters because the reachable positions depend on the new width.
 */
#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include <cmath>

float RiffMapBase::noteBarWidth (const VTRiffElementBase& e) const noexcept
{
    // The floor of one pixel keeps very short or zero-length elements visible at low zoom.
    return juce::jmax (1.0f, (float) (e.endTick - e.startTick) * getPixelsPerTick());
}

void RiffMapBase::applyZoomAndWidth (int height)
{
    auto& zoom = *ctx.zoom;
    const float minimum = ctx.minimumZoom != nullptr ? *ctx.minimumZoom : 0.0f;
    // A zoom that is not finite is replaced by 1 first, because clamping cannot repair NaN.
    zoom = juce::jlimit (minimum, riffScale::maximumZoom, std::isfinite (zoom) ? zoom : 1.0f);
    if (ctx.pixelsPerTick != nullptr)
        *ctx.pixelsPerTick = zoom * riffScale::pixelsPerTickAtZoom1;

    const int width = (int) (std::ceil ((double) riffLength() * getPixelsPerTick()) + 2 * riffScale::leftMargin);
    setBounds (getX(), getY(), width, height);

    auto* viewport = getViewport();
    auto* bar = viewport != nullptr ? viewport->getHorizontalScrollBar() : nullptr;
    if (bar == nullptr)
        return;
    const double limit = juce::jmax ((double) width, (double) bar->getWidth());
    bar->setRangeLimits (0.0, limit, juce::sendNotificationSync);
    // After shrinking, the view may reach past the content; it is pulled back to the end. With a
    // width of 800 and a bar of 500, it starts at 300.
    if (bar->getCurrentRange().getEnd() > width)
    {
        const double start = juce::jmax (0.0, (double) (width - bar->getWidth()));
        bar->setCurrentRange (start, bar->getCurrentRangeSize(), juce::sendNotificationSync);
    }
}

void RiffMapBase::centreViewOnTick (bool onPlayPosition)
{
    // The centre tick is worked out before the update, while view start and scale still describe
    // the old view.
    const int w = getViewWidth();
    const double tick = onPlayPosition ? (double) riffer.getPlayPositionInTicks()
                                       : (w * 0.5 + getViewStart() - riffScale::leftMargin) / getPixelsPerTick();
    updateZoomAndWidth();
    int x = (int) (tick * getPixelsPerTick() + riffScale::leftMargin - w * 0.5);
    // If the map is narrower than the view, the upper bound is negative; the last jmax then brings
    // the position back to 0.
    x = juce::jmin (juce::jmax (x, 0), getWidth() - w);
    setViewStart (juce::jmax (0, x));
}

void RiffMapBase::zoomToRange (double startFraction, double endFraction, bool anchorEnd)
{
    const int length = riffLength();
    // An empty or reversed range, or an empty riff, gives no zoom at all.
    if (! (endFraction > startFraction) || length <= 0 || ! std::isfinite (startFraction) || ! std::isfinite (endFraction))
        return;

    const int w = getViewWidth();
    // The range has to fill the view: 0.25 to 0.5 in a 1000 pixel view needs 4000 pixels of
    // content. Both margins come off before dividing by the length.
    const double z = (std::ceil (w / (endFraction - startFraction)) - 2 * riffScale::leftMargin)
                     / length / riffScale::pixelsPerTickAtZoom1;
    const float minimum = ctx.minimumZoom != nullptr ? *ctx.minimumZoom : 0.0f;
    const float zoom = minimum > z ? minimum : (float) juce::jmin (z, (double) riffScale::maximumZoom);
    if (zoom == *ctx.zoom)
        return;

    *ctx.zoom = zoom;
    updateZoomAndWidth();
    const double content = (int) (length * getPixelsPerTick() + 2 * riffScale::leftMargin);
    // w / content is the share of the map that the view shows. With 4000 pixels, a 1000 pixel view
    // and an end at 0.5, the left edge lands at 0.25.
    if (anchorEnd)
        setViewPositionX ((int) ((endFraction - w / content) * getWidth()));
    else
        setViewPositionX ((int) ((startFraction + w / content) * getWidth()) - w);
}

void RiffMapBase::resetZoom()
{
    if (*ctx.zoom == 1.0f)
        return;
    *ctx.zoom = 1.0f;
    centreViewOnTick (false);
}

void RiffMapBase::zoomAtX (int x, float wheelDelta)
{
    const float minimum = ctx.minimumZoom != nullptr ? *ctx.minimumZoom : 0.0f;
    const float old = *ctx.zoom;
    const float zoom = wheelDelta > 0.0f ? juce::jmin (old * riffScale::zoomInStep, riffScale::maximumZoom)
                                         : juce::jmax (old * riffScale::zoomOutStep, minimum);
    if (zoom == old)
        return;
    // Following playback would scroll away from the pointer, so it is switched off, but only once
    // the zoom is known to change.
    if (ctx.playbackRunning != nullptr && *ctx.playbackRunning && ctx.followPlayback != nullptr)
        ctx.followPlayback->set (false);

    // The tick under the pointer, taken on the old scale; it is put back under the pointer after
    // the update.
    const double tick = (x - riffScale::leftMargin) / (double) getPixelsPerTick();
    *ctx.zoom = zoom;
    updateZoomAndWidth();
    // x is in the map's coordinates; its place in the viewport is x + the map's x there.
    const int pointerInView = x + getX();
    setViewStart (juce::jmax (0, (int) (tick * getPixelsPerTick() + riffScale::leftMargin - pointerInView)));
}

void RiffMapBase::refreshAfterZoom()
{
    updateZoomAndWidth();
    if (ctx.playPosition != nullptr)
        ensureTickVisible (*ctx.playPosition);
    repaint();
}

void RiffMapBase::zoomInStep()
{
    *ctx.zoom = juce::jmin (*ctx.zoom * riffScale::zoomInStep, riffScale::maximumZoom);
    centreViewOnTick (true);
    repaint();
}

void RiffMapBase::zoomOutStep()
{
    const float minimum = ctx.minimumZoom != nullptr ? *ctx.minimumZoom : 0.0f;
    *ctx.zoom = juce::jmax (*ctx.zoom * riffScale::zoomOutStep, minimum);
    centreViewOnTick (true);
    repaint();
}

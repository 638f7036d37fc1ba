/*
 * Scrolls a content component by way of scroll bars that the viewport points to but does not
 * create. A scroll request, from the content itself or from a drag near an edge, sets a bar's
 * range with a synchronous notification; scrollBarMoved then places the content at minus the bar's
 * start. This works once the viewport is registered as a listener of its bars, which is not done
 * here. Content and bars may be null, and requests that need a missing one do nothing.
 */
#include "widgets/VTViewport.h"

#include "widgets/ImageLoading.h"

namespace
{
// Width in pixels of the zone along each side of the view in which a drag starts scrolling.
constexpr int edge = 10;
constexpr int defaultMaximumStep = 30;
}

//==============================================================================
void VTViewPortContentComponent::setViewPositionY (int y)
{
    auto* bar = owner != nullptr ? owner->getVerticalScrollBar() : nullptr;
    if (bar == nullptr)
        return;
    // The bar's length stands for the visible extent. With content 1000 high and a bar of 300, a
    // request for 800 becomes 700; content 200 high gives 0.
    int d = y;
    if (getHeight() < y + bar->getHeight())
        d = juce::jmax (0, getHeight() - bar->getHeight());
    // The range keeps its size, so just the position changes. The synchronous notification lets
    // listening viewports move their content before this returns.
    bar->setCurrentRange (juce::Range<double> (d, d + bar->getCurrentRangeSize()), juce::sendNotificationSync);
}

void VTViewPortContentComponent::setViewPositionX (int x)
{
    auto* bar = owner != nullptr ? owner->getHorizontalScrollBar() : nullptr;
    if (bar == nullptr)
        return;
    int d = x;
    if (getWidth() < x + bar->getWidth())
        d = juce::jmax (0, getWidth() - bar->getWidth());
    bar->setCurrentRange (juce::Range<double> (d, d + bar->getCurrentRangeSize()), juce::sendNotificationSync);
}

//==============================================================================
VTViewport::VTViewport (VTViewPortContentComponent* contentToShow, juce::ScrollBar* horizontal, juce::ScrollBar* vertical)
    : content (contentToShow), horizontalBar (horizontal), verticalBar (vertical)
{
    // The content starts at (0, 0) whatever the bars hold; setContentComponent, by contrast, takes
    // up their current position.
    if (content != nullptr)
    {
        content->setViewport (this);
        addAndMakeVisible (content);
        content->setTopLeftPosition (0, 0);
    }
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);
    setOpaque (true);
}

void VTViewport::setContentComponent (VTViewPortContentComponent* newContent)
{
    // The old content is detached, not deleted; its owner still has to free it.
    if (content != nullptr)
        removeChildComponent (content);
    content = newContent;
    if (content == nullptr)
        return;
    content->setViewport (this);
    addAndMakeVisible (content);
    // A bar start of 120 puts the content at -120, so a replaced view appears at the position the
    // bars already show.
    content->setTopLeftPosition (horizontalBar != nullptr ? -(int) horizontalBar->getCurrentRangeStart() : 0,
                                 verticalBar != nullptr ? -(int) verticalBar->getCurrentRangeStart() : 0);
}

int VTViewport::getViewPositionX() const { return content != nullptr ? -content->getX() : 0; }
int VTViewport::getViewPositionY() const { return content != nullptr ? -content->getY() : 0; }
juce::Point<int> VTViewport::getViewPosition() const { return { getViewPositionX(), getViewPositionY() }; }

bool VTViewport::canScrollHorizontally() const
{
    return content != nullptr && (content->getX() < 0 || content->getRight() > getWidth());
}

bool VTViewport::canScrollVertically() const
{
    return content != nullptr && (content->getY() < 0 || content->getBottom() > getHeight());
}

void VTViewport::setViewPositionXOnly (int x)
{
    // Moves the content without telling the bars, so the next notification from the horizontal bar
    // replaces this x.
    if (content != nullptr)
        content->setTopLeftPosition (-x, 0);
}

// Returns the change in content position: positive moves towards the start, negative towards the
// end. The pointer's depth into the edge zone sets the speed, and a pointer beyond the view counts
// as deeper still.
int VTViewport::autoScrollStep (int p, int viewExtent, int c, int contentExtent, int maximumStep)
{
    int d = 0;
    if (p < edge)
        d = edge - p;
    else if (p >= viewExtent - edge)
        d = viewExtent - p - edge;

    // -c is the length hidden before the view: with c = -5 and the pointer at 2, the depth of 8 is
    // cut to 5.
    if (d >= 0)
        return juce::jmin (d, maximumStep, -c);
    // These values are negative, so jmax picks the smallest move. View 200, content 500, c = -290:
    // a pointer at 195 gives -5, while one at 230 gives -40, limited to -10 by what is left to
    // scroll.
    return juce::jmax (d, -maximumStep, viewExtent - contentExtent - c);
}

void VTViewport::applyStep (juce::ScrollBar& bar, int contentPosition, int step)
{
    if (step == 0)
        return;
    // Content position and bar start have opposite signs: position -290 with step -5 gives start
    // 295.
    const double start = -(contentPosition + step);
    bar.setCurrentRange (juce::Range<double> (start, juce::jmax (start, start + bar.getCurrentRangeSize())), juce::sendNotificationSync);
}

void VTViewport::autoScrollVertically (int y, int maximumStep)
{
    if (verticalBar == nullptr || content == nullptr)
        return;
    const int c = content->getY(), extent = content->getHeight();
    if (c >= 0 && c + extent <= getHeight())
        return;
    applyStep (*verticalBar, c, autoScrollStep (y, getHeight(), c, extent, maximumStep));
}

void VTViewport::autoScrollHorizontally (int x)
{
    if (horizontalBar == nullptr || content == nullptr)
        return;
    const int c = content->getX(), extent = content->getWidth();
    if (c >= 0 && c + extent <= getWidth())
        return;
    applyStep (*horizontalBar, c, autoScrollStep (x, getWidth(), c, extent, defaultMaximumStep));
}

void VTViewport::autoScroll (int x, int y)
{
    if (content == nullptr)
        return;
    // Both steps are worked out before either bar moves, because the first bar's notification can
    // already move the content.
    const int cx = content->getX(), cy = content->getY();
    const int sx = horizontalBar != nullptr ? autoScrollStep (x, getWidth(), cx, content->getWidth(), defaultMaximumStep) : 0;
    const int sy = verticalBar != nullptr ? autoScrollStep (y, getHeight(), cy, content->getHeight(), defaultMaximumStep) : 0;
    if (horizontalBar != nullptr)
        applyStep (*horizontalBar, cx, sx);
    if (verticalBar != nullptr)
        applyStep (*verticalBar, cy, sy);
}

void VTViewport::paint (juce::Graphics& g)
{
    // An opaque component must fill its whole area, including where the content does not reach;
    // once made non-opaque, it leaves what lies behind visible.
    if (isOpaque())
        g.fillAll (juce::Colour (0xff282828));
}

void VTViewport::scrollBarMoved (juce::ScrollBar* bar, double)
{
    if (bar == nullptr || content == nullptr)
        return;
    // Each bar changes its own axis and keeps the other. The position is read from the bar, not
    // from the argument, and its fraction is dropped.
    if (bar == horizontalBar)
        content->setTopLeftPosition (-(int) bar->getCurrentRangeStart(), content->getY());
    else if (bar == verticalBar)
        content->setTopLeftPosition (content->getX(), -(int) bar->getCurrentRangeStart());
}

//==============================================================================
VTSimpleImageComponent::VTSimpleImageComponent (juce::Image imageToShow) : image (std::move (imageToShow))
{
    // Integer halving rounds down: an image 25 pixels wide gives a width of 12.
    setSize (image.getWidth() / 2, image.getHeight() / 2);
    setInterceptsMouseClicks (false, false);
}

void VTSimpleImageComponent::paint (juce::Graphics& g)
{
    drawImageAtHalfScale (g, 0, 0, image);
}

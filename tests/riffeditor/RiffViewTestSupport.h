#pragma once

// Shared pieces of the riff editor view tests: a horizontal scroll bar and viewport around a
// view (as the riff viewer arranges them, off the desktop), and hand-built mouse events with
// the click count and dragged flag a test needs.

#include "widgets/VTViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vgk::test::riffviews
{

/** A view inside a viewport of the given size whose horizontal bar spans the view's width. */
struct ViewportHost
{
    juce::ScrollBar horizontal { false };
    std::unique_ptr<VTViewport> viewport;

    ViewportHost (VTViewPortContentComponent& view, int viewWidth, int viewHeight)
    {
        viewport = std::make_unique<VTViewport> (&view, &horizontal, nullptr);
        viewport->setSize (viewWidth, viewHeight);
        horizontal.setSize (viewWidth, 12);
        horizontal.addListener (viewport.get());
        refreshRange (view);
    }
    ~ViewportHost() { horizontal.removeListener (viewport.get()); }

    void refreshRange (const juce::Component& view)
    {
        horizontal.setRangeLimits (0.0, (double) juce::jmax (view.getWidth(), viewport->getWidth()), juce::dontSendNotification);
        horizontal.setCurrentRange (0.0, (double) viewport->getWidth(), juce::sendNotificationSync);
    }
    void scrollTo (int x) { horizontal.setCurrentRangeStart ((double) x, juce::sendNotificationSync); }
    int viewStart() const { return viewport->getViewPositionX(); }
};

/** A mouse event at a position in the component's coordinates. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = {}, int clicks = 1, bool dragged = false,
                                      juce::Point<float> downPosition = { -1.0f, -1.0f })
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             downPosition.x < 0.0f ? position : downPosition, now, clicks, dragged);
}

inline juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

} // namespace vgk::test::riffviews

/*
 * Moves one pick picture among six fixed points on a slanted path. The two animate methods scale
 * the stroke's time and call sweep, which cancels any running movement, jumps to the start and
 * lets the animator glide to the end.
 */
#include "fretboard/VTPick.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
constexpr int xs[6] = { 0, 3, 5, 7, 9, 11 };
constexpr int ys[6] = { 71, 57, 43, 29, 14, 0 };
} // namespace

juce::Point<int> VTPick::positionOf (int p) noexcept
{
    p = juce::jlimit (0, 5, p);
    return { xs[p], ys[p] };
}

VTPick::VTPick()
{
    int size = 0;
    const char* data = vgk::res::getNamedResource ("StrummerPick2_png", size);
    addAndMakeVisible (image.emplace (loadEmbeddedImage (data, size)));
    setInterceptsMouseClicks (false, false);
    // Calls resized, which uses the picture, so the picture must exist by now.
    setSize (58, 126);
}

VTPick::~VTPick()
{
    // Stops the animator before the picture it moves is destroyed.
    animator.cancelAllAnimations (false);
    image.reset();
}

void VTPick::resized()
{
    image->setTopLeftPosition (positionOf (position));
}

void VTPick::setPosition (int p)
{
    position = juce::jlimit (0, 5, p);
    animator.cancelAnimation (image.get(), false);
    image->setTopLeftPosition (positionOf (position));
}

void VTPick::sweep (int from, int to, int milliseconds)
{
    // The time is taken as the stroke's own: the 70 ms floor and the 3/5 apply once.
    lastSweep = milliseconds;
    auto* picture = image.get();
    animator.cancelAnimation (picture, false);
    picture->setTopLeftPosition (positionOf (from));
    const auto target = positionOf (to);
    animator.animateComponent (picture, { target.x, target.y, picture->getWidth(), picture->getHeight() }, 1.0f,
                               milliseconds, false, 1.0, 1.0);
    // Holds the destination while the picture is still travelling, so a resize in mid-sweep places
    // it at the end point.
    position = to;
}

void VTPick::animateToTop (int milliseconds)
{
    sweep (0, 5, sweepMilliseconds (milliseconds));
}

void VTPick::animateToBottom (int milliseconds)
{
    sweep (5, 0, sweepMilliseconds (milliseconds));
}
